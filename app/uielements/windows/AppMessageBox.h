#pragma once

// The program's one way to ask a question or report an error. Built on the stack, filled,
// executed once: exec() returns the label of the button clicked. When the box belongs to a
// visible frameless window it is drawn inside that window, over the window's overlay, and runs
// a local event loop; otherwise (and when that loop ends without a button) a standard
// application-modal QMessageBox asks instead.
//
// The local loop keeps queued engine signals running: a caller whose own object may be deleted
// meanwhile checks it (a QPointer) when exec() returns.

#include "uielements/kit/ColorDialog.h"
#include "uielements/kit/ColorStyle.h"
#include "uielements/windows/AppCustomWindow.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

class QWidget;

class AppMessageBox
{
public:
    // Finds the frameless window the parent belongs to; a visible one gets the box's dialog.
    explicit AppMessageBox(QWidget *parent);
    ~AppMessageBox();
    AppMessageBox(const AppMessageBox &) = delete;
    AppMessageBox &operator=(const AppMessageBox &) = delete;

    AppMessageBox &setTitle(const QString &title);
    AppMessageBox &setText(const QString &text);
    AppMessageBox &addButton(const QString &label, const ColorSet &colors);
    AppMessageBox &setPixmap(const QPixmap &picture);
    AppMessageBox &hideIcon();

    // Shows the box modally; the clicked label, or an empty string when none was clicked.
    QString exec();

    // Fills the dialog and shows it over the blocked window, as exec() does before its loop;
    // false when the box has no dialog in a window. The screenshot program shows boxes so.
    bool showInWindow();

    ColorDialog *dialog() const { return m_dialog; }
    AppCustomWindow *window() const { return m_window; }

    // The colour set of the default "Ok" button and of the close question's buttons.
    static ColorSet defaultButtonColors();

private:
    QString execStandardBox() const;
    void completeButtons();

    bool m_hasButtons = false;
    bool m_hideIcon = false;
    QString m_title;
    QString m_text;
    QList<QString> m_labels;
    QList<ColorSet> m_colourSets;
    QPixmap m_icon;
    QPixmap m_picture;
    QPointer<ColorDialog> m_dialog;
    QPointer<AppCustomWindow> m_window;
};
