/*
 * Builds the preset drop-down list, its menu button and an inline name editor. The list is a
 * hidden, parentless widget whose rows are three action rows, the factory names, the user names,
 * then the Import and Export All rows. Its release handler turns the pointer's y into a row index
 * using the row height and the scroll offset, then emits one signal per action. Each user row has
 * a three-dot icon that opens a small Delete/Rename/Export panel over the rows. File dialogs run
 * through runListDialog, and a QPointer check after every emit or dialog stops the handler if the
 * list was deleted. runNameEditor puts a name field over a button and waits in a local loop until
 * an exit code arrives from Return, Escape, the window closing or a watched object being
 * destroyed.
 */
#include "uielements/voicefx/AppTFXTopMenu.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/kit/ColorChannelChoosers.h"
#include "uielements/kit/FileDialogs.h"
#include "uielements/kit/LocalLoop.h"
#include "uielements/voicefx/TfxColours.h"
#include "uielements/voicefx/TfxPixmaps.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

namespace {

// The rows before the factory names, and the two after the user names.
const QString SaveText = QStringLiteral("Save Preset");
const QString SaveAsText = QStringLiteral("Save as New Preset");
const QString DefaultText = QStringLiteral("Reset to Default Preset");
const QString ImportText = QStringLiteral("Import Preset...");
const QString ExportAllText = QStringLiteral("Export All Presets...");
// With 2 factory and 3 user presets, rowCount is 3 + 2 + 3 + 2 = 10.
constexpr int ActionRowsBefore = 3;
constexpr int ActionRowsAfter = 2;
const QStringList PanelTexts = {QStringLiteral("Delete"), QStringLiteral("Rename"), QStringLiteral("Export")};
// These values are indexes into PanelTexts and into the panel's three stacked items, so the two
// orders must match.
enum PanelItem { DeleteItem = 0, RenameItem, ExportItem };

// Calls onClose when the watched widget's window is closed or hidden by the program (not when
// the desktop minimises it), for as long as the watch lives.
class WindowCloseWatch : public QObject
{
public:
    // Watches the window the widget had when the watch was made; a later reparent to another
    // window is not followed.
    WindowCloseWatch(QWidget *widget, std::function<void()> onClose, QObject *parent = nullptr)
        : QObject(parent)
        , m_window(widget->window())
        , m_onClose(std::move(onClose))
    {
        m_window->installEventFilter(this);
    }
    // The QPointer becomes null if the window is destroyed first, so no filter is removed from a
    // dead object.
    ~WindowCloseWatch() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide && !event->spontaneous())
            m_onClose();
        // Never consumes the event, so the hide goes ahead as usual.
        return false;
    }

private:
    QPointer<QWidget> m_window;
    std::function<void()> m_onClose;
};

// Runs one of the list's file dialogs, a child of the list with its filter; the dialog ends as
// if cancelled when the list's window closes.
template <typename Dialog>
auto runListDialog(AppTFXTopMenuList *list, const Dialog &dialog, const QString &caption)
{
    // The watch lives only for this call, so its filter is removed as soon as the dialog returns.
    const WindowCloseWatch closing(list, [list] { list->endOpenDialog(); });
    return dialog({list, caption, QString(), list->fileFilter()});
}

} // namespace

// AppTFXTopMenuList

AppTFXTopMenuList::AppTFXTopMenuList()
    : QWidget(nullptr)
{
    // Tracking delivers move events with no button held, which the hover highlight needs.
    setMouseTracking(true);
    hide();
}

void AppTFXTopMenuList::setFactoryPresets(const QStringList &names)
{
    m_factoryPresets = names;
}

void AppTFXTopMenuList::setFileFilter(const QString &filter)
{
    m_fileFilter = filter;
}

int AppTFXTopMenuList::rowCount() const
{
    return ActionRowsBefore + int(m_factoryPresets.size()) + int(userPresets.size()) + ActionRowsAfter;
}

int AppTFXTopMenuList::rowHeight() const
{
    // Integer division, so leftover pixels are unused; a rowArea 245 high with 12 rows gives 20.
    // Zero visible rows gives 0 rather than dividing by zero.
    return visibleRows > 0 ? rowArea.height() / visibleRows : 0;
}

int AppTFXTopMenuList::shownRows() const
{
    // A list of 5 rows with 12 visible shows 5, and the list rectangle shrinks to match.
    return std::min(visibleRows, rowCount());
}

QRect AppTFXTopMenuList::listRect() const
{
    // Covers only the rows shown, so a release below the last row counts as outside.
    return QRect(rowArea.topLeft(), QSize(rowArea.width(), shownRows() * rowHeight()));
}

QRect AppTFXTopMenuList::visibleRowRect(int position) const
{
    const int h = rowHeight();
    // position is the slot on screen, not the row index; the scroll offset is added by the
    // callers.
    return QRect(rowArea.left(), rowArea.top() + position * h, rowArea.width(), h);
}

QRect AppTFXTopMenuList::dotsRect(int position) const
{
    const QRect row = visibleRowRect(position);
    const int side = int(0.7 * row.height());
    // Worked example: for a row 20 high, side is 14 and the square starts 28 pixels left of the
    // row's right edge, centred vertically.
    return QRect(row.left() + row.width() - 2 * side, row.top() + (row.height() - side) / 2, side, side);
}

QRect AppTFXTopMenuList::panelPaintRect(const QRect &panel)
{
    // The panel's outline is centred on its edge and reaches a pixel outside it.
    return panel.adjusted(-1, -1, 1, 1);
}

void AppTFXTopMenuList::endOpenDialog()
{
    // Only direct children are found, which are the dialogs runListDialog parents to this list.
    for (QFileDialog *dialog : findChildren<QFileDialog *>(Qt::FindDirectChildrenOnly))
        dialog->reject();
}

void AppTFXTopMenuList::clampScrollOffset()
{
    // The minimum comes first so that a list shorter than visibleRows ends at 0. With 10 rows and
    // 12 visible, min gives -2 and max then gives 0.
    m_scrollOffset = std::min(m_scrollOffset, rowCount() - visibleRows);
    m_scrollOffset = std::max(m_scrollOffset, 0);
}

void AppTFXTopMenuList::closePanel()
{
    // Does not repaint; callers call repaintMenu or hide the list.
    m_panelOpen = false;
}

void AppTFXTopMenuList::hideList()
{
    hide();
}

void AppTFXTopMenuList::repaintMenu()
{
    // m_panelRect keeps its last place after closing, so this also erases a panel that was just
    // closed.
    update(listRect().united(panelPaintRect(m_panelRect)));
}

void AppTFXTopMenuList::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (!isVisible())
        return;
    const int delta = event->angleDelta().y();
    // Each wheel event moves one row whatever its size, and positive y scrolls up. The offset is
    // left unclamped here and is clamped at paint and release.
    if (delta > 0)
        --m_scrollOffset;
    else if (delta < 0)
        ++m_scrollOffset;
    // The panel is anchored to a screen position, so it closes when the rows under it move.
    closePanel();
    repaintMenu();
}

void AppTFXTopMenuList::resizeEvent(QResizeEvent *)
{
    const int h = rowHeight();
    // Panel size: five rows wide, three rows high, one row per item.
    m_panelRect.setSize(QSize(5 * h, 3 * h));
    closePanel();
}

void AppTFXTopMenuList::mouseMoveEvent(QMouseEvent *event)
{
    if (!isVisible())
        return;
    m_hoverPosition = event->position().toPoint();
    // Until the first move the hover point is unknown, so the default point (0,0) must not
    // highlight the top row.
    m_hoverKnown = true;
    repaintMenu();
}

void AppTFXTopMenuList::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (!isVisible())
        return;
    const QPoint at = event->position().toPoint();
    // A wheel turn may have left the offset out of range, and hit testing needs the clamped value.
    clampScrollOffset();
    // The panel is drawn above the rows: a release on it is its alone, and ends the list.
    if (m_panelOpen && m_panelRect.contains(at)) {
        // false means the list is gone, so no member may be touched.
        if (!releaseOnPanel(at))
            return;
        closePanel();
        hideList();
        return;
    }
    // A release outside the shown rows closes the panel and dismisses the list.
    if (!listRect().contains(at)) {
        closePanel();
        hideList();
        return;
    }
    releaseOnRow(at);
}

bool AppTFXTopMenuList::releaseOnPanel(QPoint at)
{
    const QPointer<AppTFXTopMenuList> alive(this);
    // max(1) avoids dividing by zero, and the clamp keeps a release on the bottom edge on the last
    // item. A panel 60 high with y 45 below its top gives 45 / 20 = 2, Export.
    const int itemHeight = std::max(1, m_panelRect.height() / 3);
    const int item = std::clamp((at.y() - m_panelRect.top()) / itemHeight, 0, 2);
    // Copied because receivers may change m_panelName or delete the list.
    const QString name = m_panelName;
    if (item == DeleteItem || item == RenameItem) {
        if (item == DeleteItem)
            Q_EMIT deleteClicked(name);
        else
            Q_EMIT renameClicked(name);
        if (!alive)
            return false;
        // After Delete or Rename the list stays shown and only the panel closes.
        closePanel();
        repaintMenu();
        return true;
    }
    // On return true the caller closes the panel and hides the list, whether a file was picked or
    // not.
    const QString file = runListDialog(this, FileDialogs::saveFile, QStringLiteral("Save"));
    if (!alive)
        return false;
    if (!file.isEmpty()) {
        // Hidden before the emit, so the list is out of sight while receivers run.
        hideList();
        Q_EMIT exportOneClicked(file, name);
        if (!alive)
            return false;
    }
    return true;
}

void AppTFXTopMenuList::releaseOnRow(QPoint at)
{
    const int h = rowHeight();
    // A zero row height means no layout yet, so nothing can be hit.
    if (h <= 0)
        return;
    // The caller checked the release lies inside the list rectangle, so position is below
    // shownRows. Example: offset 4, row height 20, y 45 below the top gives position 2 and index
    // 6.
    const int position = (at.y() - rowArea.top()) / h;
    const int index = m_scrollOffset + position;
    const int factoryCount = int(m_factoryPresets.size());
    const int userCount = int(userPresets.size());
    // Rows from importRow on are the two trailing actions.
    const int importRow = ActionRowsBefore + factoryCount + userCount;
    const QPointer<AppTFXTopMenuList> alive(this);

    if (index == 0) {
        hideList();
        closePanel();
        // State is settled before the emit; after it the list may no longer exist.
        Q_EMIT saveClicked();
    } else if (index == 1) {
        hideList();
        Q_EMIT saveAsClicked();
        // Here the panel is closed only after the emit, and only if the list survived it.
        if (alive)
            closePanel();
    } else if (index == 2) {
        hideList();
        closePanel();
        Q_EMIT defaultClicked();
    } else if (index < ActionRowsBefore + factoryCount) {
        // Stored before the emit so receivers can read chosenName().
        m_chosenName = m_factoryPresets.at(index - ActionRowsBefore);
        hideList();
        closePanel();
        Q_EMIT factoryClicked(m_chosenName);
    } else if (index < importRow) {
        const QString name = userPresets.at(index - ActionRowsBefore - factoryCount);
        // The dots hit area is live on every user row, even though the icon is only drawn on a
        // highlighted row.
        if (dotsRect(position).contains(at)) {
            const QRect icon = dotsRect(position);
            const QRect before = panelPaintRect(m_panelRect);
            m_panelRect
                = QRect(QPoint(icon.right() + int(0.1 * icon.height()) + 1, icon.top()), QSize(5 * h, 3 * h));
            // repaintMenu covers only the new panel place, so the old one is repainted here.
            update(before);
            m_panelOpen = true;
            m_panelName = name;
            repaintMenu();
            return;
        }
        m_chosenName = name;
        hideList();
        closePanel();
        Q_EMIT changed(m_chosenName);
    } else if (index == importRow) {
        const QStringList files = runListDialog(this, FileDialogs::existingFiles, QStringLiteral("Open"));
        if (!alive)
            return;
        // An empty result leaves the list shown, with the panel closed and the rows repainted.
        if (!files.isEmpty()) {
            hideList();
            Q_EMIT importClicked(files);
            if (!alive)
                return;
        }
        closePanel();
        repaintMenu();
    } else if (index == importRow + 1) {
        const QString folder = runListDialog(this, FileDialogs::folder, QStringLiteral("Export Directory"));
        if (!alive)
            return;
        if (!folder.isEmpty()) {
            hideList();
            Q_EMIT exportClicked(folder);
            if (!alive)
                return;
        }
        closePanel();
        repaintMenu();
    }
}

void AppTFXTopMenuList::paintItem(QPainter &painter, const QRect &item, bool highlighted, const QString &text,
                                  int textInset)
{
    const int h = item.height();
    // The background is 0.1 row-heights narrower and 0.9 row-heights high with corner radius 5;
    // textInset narrows only the text box.
    tfxpaint::roundedRect(painter, tfxpaint::centred(item, int(item.width() - 0.1 * h), int(0.9 * h)), 5,
                          highlighted ? TfxColours::darkGrey() : TfxColours::listGround());
    tfxpaint::fittedText(painter, text, tfxpaint::centred(item, item.width() - textInset, int(0.7 * h)),
                         TfxColours::dimGrey(), Qt::AlignLeft | Qt::AlignVCenter, false);
}

void AppTFXTopMenuList::paintEvent(QPaintEvent *)
{
    // Also clamped here, since a wheel turn may have moved the offset before this paint.
    clampScrollOffset();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool hovering = m_hoverKnown;

    painter.fillRect(listRect(), TfxColours::listGround());
    const int h = rowHeight();
    const int factoryCount = int(m_factoryPresets.size());
    const int userCount = int(userPresets.size());
    const int firstUser = ActionRowsBefore + factoryCount;
    const int importRow = firstUser + userCount;
    // The index of the user name whose panel is open. It is -1 when the panel is closed or the
    // name was removed, and with duplicate names it is the first match.
    const int panelUser = m_panelOpen ? int(userPresets.indexOf(m_panelName)) : -1;
    for (int position = 0; position < shownRows(); ++position) {
        const int index = m_scrollOffset + position;
        const QRect row = visibleRowRect(position);
        const bool isUser = index >= firstUser && index < importRow;
        QString text;
        if (index == 0)
            text = SaveText;
        else if (index == 1)
            text = SaveAsText;
        else if (index == 2)
            text = DefaultText;
        else if (index < firstUser)
            text = m_factoryPresets.at(index - ActionRowsBefore);
        else if (isUser)
            text = userPresets.at(index - firstUser);
        else if (index == importRow)
            text = ImportText;
        else
            text = ExportAllText;
        const bool highlighted
            = (hovering && row.contains(m_hoverPosition)) || (isUser && panelUser == index - firstUser);
        paintItem(painter, row, highlighted, text, int(0.7 * h));

        const QRect textRect = tfxpaint::centred(row, row.width() - int(0.7 * h), int(0.7 * h));
        const auto separator = [&](int y) {
            PaintLine line;
            line.start = QPoint(textRect.left(), y);
            line.end = QPoint(textRect.right(), y);
            line.color = TfxColours::dimGrey();
            line.width = 1;
            line.draw(painter);
        };
        // Lines separate the three action rows from the factory names and the factory names from
        // the user names. Without factory presets the first test alone applies.
        if (index == 2 || (factoryCount > 0 && index == firstUser - 1))
            separator(row.bottom());
        // A line over Import separates it from the user names, which exist only when userCount is
        // above 0.
        if (index == importRow && userCount > 0)
            separator(row.top());
        if (isUser && highlighted)
            tfxpaint::picture(painter, *this, TfxPixmaps::get(TfxPixmaps::Dots3), dotsRect(position), 1.0f,
                              TfxColours::dimGrey());
    }

    // The panel starts beside the three dots, over the rows: drawn last, its texts read whole.
    if (m_panelOpen) {
        // The panel is painted after the rows so it covers them.
        tfxpaint::roundedRect(painter, m_panelRect, 0, TfxColours::listGround(), TfxColours::darkGrey(), 1);
        const int itemHeight = m_panelRect.height() / 3;
        for (int i = 0; i < 3; ++i) {
            const QRect item(m_panelRect.left(), m_panelRect.top() + i * itemHeight, m_panelRect.width(),
                             itemHeight);
            paintItem(painter, item, hovering && item.contains(m_hoverPosition), PanelTexts.at(i),
                      int(0.3 * itemHeight));
        }
    }
}

// AppTFXTopMenuButton

AppTFXTopMenuButton::AppTFXTopMenuButton(QWidget *parent)
    : TfxControl(parent)
{ }

void AppTFXTopMenuButton::setText(const QString &text)
{
    m_text = text;
    // Emitted even when the text is the same, so every call reports.
    Q_EMIT valueChanged();
    update();
}

void AppTFXTopMenuButton::setChanged(bool changed)
{
    m_changed = changed;
    update();
}

void AppTFXTopMenuButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A click is reported only while the button is active; the event is accepted either way.
    if (isActive())
        Q_EMIT clicked();
}

void AppTFXTopMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), TfxColours::menuButtonGround());
    const QRect inner = tfxpaint::centred(rect(), width() - 5, height() - 5);
    const int textHeight = int(0.9 * inner.height());
    // The text box is 90% of the inner height and 20 pixels short of its width on the right,
    // leaving room for the arrow.
    const QRect textRect(inner.left(), inner.top() + (inner.height() - textHeight) / 2, inner.width() - 20,
                         textHeight);
    tfxpaint::fittedText(painter, m_text, textRect, TfxColours::lightGrey(), Qt::AlignCenter, false);

    // The arrow is a square as high as the text, placed 10 pixels from the right edge and 5% of
    // the height up from the bottom.
    QRect arrow(0, 0, textRect.height(), textRect.height());
    PaintPlacement placement(&arrow);
    placement.area = rect();
    placement.hAlign = Qt::AlignRight;
    placement.marginH = 10;
    placement.vAlign = Qt::AlignBottom;
    placement.marginV = int(0.05 * height());
    placement.apply();
    tfxpaint::picture(painter, *this, TfxPixmaps::get(TfxPixmaps::MenuClosed), arrow, 0.7f,
                      TfxColours::darkGrey());

    tfxpaint::overlayRect(painter, *this, rect(), 0);
}

// runNameEditor

namespace {

// Exit codes for the editor's local loop; EditorGone leaves the result's default outcome, Gone.
constexpr int EditorAccepted = 1;
constexpr int EditorCancelled = 2;
constexpr int EditorGone = 3;

// Ends the editor's loop: on Escape (cancelled), and as gone when its window closes.
class NameEditorWatch : public QObject
{
public:
    // Parented to the editor, so it is deleted with it; the window watch is in turn a child of
    // this object. running points at runNameEditor's local loop pointer.
    NameEditorWatch(QWidget *editor, QEventLoop **running)
        : QObject(editor)
        , m_running(running)
    {
        editor->installEventFilter(this);
        new WindowCloseWatch(
            editor, [this] { end(EditorGone); }, this);
    }

    void end(int code)
    {
        // While no loop is running the pointer is null, so an end before or after the loop does
        // nothing.
        if (*m_running)
            (*m_running)->exit(code);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            end(EditorCancelled);
            // Consumed so the line edit never sees the Escape.
            return true;
        }
        return false;
    }

private:
    QEventLoop **m_running;
};

} // namespace

QLineEdit *makeNameEditor(QWidget *over, const QString &proposal)
{
    // The kit's name field: its validator and length limit, in the menu's colours.
    auto *editor = new ColorNameInput(over);
    editor->props.baseColors.inactive = TfxColours::listGround();
    editor->props.textColors.regular = TfxColours::lightGrey();
    editor->props.lightColors.regular = TfxColours::nameEditorHighlight();
    editor->props.lightContrastColors.regular = TfxColours::listGround();
    editor->applyPalette();
    editor->setGeometry(over->rect());
    editor->setAlignment(Qt::AlignCenter);
    QFont font = QApplication::font();
    // Text is 60% of the button height, at least 1 pixel; a 30-pixel button gets 18.
    font.setPixelSize(std::max(1, int(0.6 * over->height())));
    editor->setFont(font);
    editor->setText(proposal);
    return editor;
}

NameEditorResult runNameEditor(QWidget *over, const QString &proposal, const QList<QObject *> &endsWith)
{
    // A null target gives the default result, Gone.
    if (over == nullptr)
        return {};
    QLineEdit *editor = makeNameEditor(over, proposal);
    QEventLoop *running = nullptr;
    auto *watch = new NameEditorWatch(editor, &running);
    QObject::connect(editor, &QLineEdit::editingFinished, watch, [watch] { watch->end(EditorAccepted); });
    // Each non-null object in endsWith ends the loop as Gone when it is destroyed.
    for (QObject *other : endsWith)
        if (other != nullptr)
            QObject::connect(other, &QObject::destroyed, watch, [watch] { watch->end(EditorGone); });
    editor->show();
    editor->setFocus();

    const std::optional<int> code = kit::runLocalLoop(editor, &running);
    // Without an exit code the editor is neither read nor deleted, and the result is Gone.
    if (!code)
        return {};
    NameEditorResult result;
    // The text is read before the editor is deleted.
    result.name = editor->text();
    delete editor;
    if (*code == EditorAccepted)
        result.outcome = NameEditorResult::Accepted;
    else if (*code == EditorCancelled)
        result.outcome = NameEditorResult::Cancelled;
    // Only an accepted result keeps a name.
    if (result.outcome != NameEditorResult::Accepted)
        result.name.clear();
    return result;
}
