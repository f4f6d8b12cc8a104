#pragma once

// The voice-effect window's preset menus:
//   AppTFXTopMenuList    the drop-down list of actions and preset names, a view and hit tester
//                        that reports every action with a signal and never touches the store
//   AppTFXTopMenuButton  the bar that shows the current preset name and opens the list
//   runNameEditor        an inline one-line editor over a menu button, in a local loop
//
// GUI thread only. The list's signals are emitted from its release handler, and receivers may
// run nested loops (the name editor, message boxes) or delete the list meanwhile: the handler
// checks after every emit and every file dialog that it still exists.

#include "uielements/voicefx/TfxControl.h"

#include <QStringList>

class QLineEdit;

class AppTFXTopMenuList : public QWidget
{
    Q_OBJECT

public:
    // Parentless, hidden, with mouse tracking on; the owner reparents, fills and shows it.
    AppTFXTopMenuList();

    // The user preset names, one row each; the owner fills and edits them.
    QStringList userPresets;
    // Where the rows are laid out, in list coordinates.
    QRect rowArea;
    // The owner's record of the list's own rectangle; the list never reads it.
    QRect geometryRecord;
    int visibleRows = 12;

    void setFactoryPresets(const QStringList &names);
    QStringList factoryPresets() const { return m_factoryPresets; }
    void setFileFilter(const QString &filter);
    QString fileFilter() const { return m_fileFilter; }

    // The name the last factory or user row chose.
    QString chosenName() const { return m_chosenName; }
    int scrollOffset() const { return m_scrollOffset; }
    bool isPanelOpen() const { return m_panelOpen; }
    QString panelName() const { return m_panelName; }
    QRect panelRect() const { return m_panelRect; }

    // The layout (geometry in list coordinates).
    int rowCount() const;
    int rowHeight() const;
    int shownRows() const;
    QRect listRect() const;
    QRect visibleRowRect(int position) const;
    // The three-dot icon square of a user row shown at that position.
    QRect dotsRect(int position) const;

    // Ends a file dialog this list has open (its handler then goes on as if it was cancelled).
    // The list does so itself when its window closes.
    void endOpenDialog();

Q_SIGNALS:
    void changed(const QString &name);
    void saveClicked();
    void saveAsClicked();
    void defaultClicked();
    void importClicked(const QStringList &files);
    void exportClicked(const QString &folder);
    void renameClicked(const QString &name);
    void exportOneClicked(const QString &file, const QString &name);
    void deleteClicked(const QString &name);
    void factoryClicked(const QString &name);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // A release on the open panel acts on its item; false when the list went away meanwhile.
    bool releaseOnPanel(QPoint at);
    void releaseOnRow(QPoint at);
    void clampScrollOffset();
    void closePanel();
    void hideList();
    // Repaints the rows and the panel's place.
    void repaintMenu();
    static QRect panelPaintRect(const QRect &panel);
    void paintItem(QPainter &painter, const QRect &item, bool highlighted, const QString &text,
                   int textInset);

    QStringList m_factoryPresets;
    QPoint m_hoverPosition;
    bool m_hoverKnown = false;
    QString m_chosenName;
    int m_scrollOffset = 0;
    QString m_panelName;
    bool m_panelOpen = false;
    QRect m_panelRect;
    QString m_fileFilter;
};

class AppTFXTopMenuButton : public TfxControl
{
    Q_OBJECT

public:
    explicit AppTFXTopMenuButton(QWidget *parent = nullptr);

    // Stores the text, emits valueChanged (also for the same text) and repaints.
    void setText(const QString &text);
    QString text() const { return m_text; }
    // The owner's record of whether the preset was edited; not drawn.
    void setChanged(bool changed);
    bool isChanged() const { return m_changed; }

Q_SIGNALS:
    void clicked();
    void valueChanged();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_changed = false;
    QString m_text;
};

struct NameEditorResult
{
    enum Outcome {
        Accepted, // the user confirmed an acceptable name
        Cancelled, // Escape: store nothing
        Gone, // the button, its window or a watched object went away: touch nothing, return
    };
    Outcome outcome = Gone;
    QString name; // with Accepted
};

// The editor runNameEditor shows: a child of over covering it, filled with proposal.
QLineEdit *makeNameEditor(QWidget *over, const QString &proposal);

// Shows a one-line editor over `over` (a menu button) filled with proposal and waits in a local
// loop until the user confirms a name the validator accepts (Return, or leaving the field after
// an edit), cancels with Escape, or `over`, its window (closed or deleted) or one of endsWith is
// gone. The editor is deleted before it returns.
NameEditorResult runNameEditor(QWidget *over, const QString &proposal, const QList<QObject *> &endsWith = {});
