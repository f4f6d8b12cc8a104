#pragma once

// The visible parts of the mixer presets dialog: the scrolling two-section list of presets
// ("Factory Presets", a separator, "User Presets") and one row of it with its selected and
// hovered looks and its inline name editor. The dialog's view node creates, names, selects
// and deletes the rows; the list only lays them out and paints them.

#include "uielements/kit/ColorStyle.h"
#include "uielements/kit/HoverWidget.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QEventLoop;

// The colour defaults are the kit's: grey bases, light texts and lights, black contrasts.
struct AppPresetListItemProperties : ColorStyle
{
    QString name;
    int spacing = 20; // left inset of the name
};

class AppPresetListItem : public kit::HoverWidget
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(int spacing READ spacing WRITE setSpacing)
    QUILLON_COLOR_STYLE

public:
    // Built without parent; the dialog's view node names it and makes it a child of the list.
    AppPresetListItem();
    ~AppPresetListItem() override;

    AppPresetListItemProperties props;
    bool selected = false;

    QString name() const { return props.name; }
    void setName(const QString &name);
    int spacing() const { return props.spacing; }
    void setSpacing(int spacing);

    // Edits the name in place, in a local event loop, and returns the edited text. Return
    // with an acceptable text, or leaving the field with one, confirms it; Escape, or leaving
    // a field that is not acceptable (empty, say), gives the current name back. The row's own
    // name is not changed here. When the row is destroyed meanwhile the name it had comes
    // back and nothing of the row is touched.
    QString editName();

    // Opens the editor over the row without waiting for it (the first steps of editName; the
    // screenshot program shows it so). Null while no editor is open.
    QLineEdit *openEditor();
    QLineEdit *editor() const { return m_editor; }

    // The area the name is drawn in (and the editor covers).
    QRect textRect() const;
    // The name as drawn: elided with "..." when it is wider than textRect.
    QString shownName() const;

    static constexpr int MaximumNameLength = 255;

Q_SIGNALS:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void finishEditing(bool confirmed);

    QPointer<QLineEdit> m_editor;
    QEventLoop *m_loop = nullptr; // the running editName's loop
    QString m_editResult;
};

class AppPresetsList : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE

public:
    explicit AppPresetsList(QWidget *parent = nullptr);

    ColorStyle props;

    static constexpr int Margin = 10;
    static constexpr int SeparatorHeight = 3;
    static constexpr int RowHeight = 20;
    static constexpr int WheelStep = 20;

    QList<AppPresetListItem *> factoryItems;
    QList<AppPresetListItem *> userItems;

    // Clamps the scroll offset to the content and places the headers, separator and rows.
    void relayout();

    int scrollOffset() const { return m_scrollOffset; }
    // The height of everything the list shows: rows, headers, separator and six margins.
    int contentHeight() const;
    QRect factoryHeaderRect() const { return m_factoryHeaderRect; }
    QRect separatorRect() const { return m_separatorRect; }
    QRect userHeaderRect() const { return m_userHeaderRect; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect m_factoryHeaderRect;
    QRect m_separatorRect;
    QRect m_userHeaderRect;
    int m_scrollOffset = 0; // 0 or negative
};
