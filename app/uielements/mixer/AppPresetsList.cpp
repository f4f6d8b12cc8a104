/*
 * Draws the presets list: one scrolling column with a factory header and rows, a separator, then a
 * user header and rows. The dialog fills factoryItems and userItems and calls relayout, which
 * places every row from the scroll offset; wheel turns move that offset and relayout again. Each
 * row paints its own name and selection, sends clicked on any mouse release, and can open an
 * inline editor. editName blocks in a local loop that finishEditing ends when the editor confirms,
 * Escape is pressed or focus leaves.
 */
#include "uielements/mixer/AppPresetsList.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/kit/LocalLoop.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QWheelEvent>

namespace {

const QString FactoryHeader = QStringLiteral("Factory Presets");
const QString UserHeader = QStringLiteral("User Presets");
// A name starts with neither white space nor a path separator and holds no separator.
const QString NamePattern = QStringLiteral("^([^\\s/\\\\]+)[^/\\\\]*");
const QColor EditorHighlight = Palette::Emerald;
constexpr int NamePixelSize = 12;

} // namespace

// AppPresetListItem

AppPresetListItem::AppPresetListItem()
    : kit::HoverWidget(nullptr)
{
    kit::registerColorSet();
}

AppPresetListItem::~AppPresetListItem()
{
    // A running editName returns the name without touching the row again.
    if (m_loop)
        m_loop->exit(0);
}

void AppPresetListItem::setName(const QString &name)
{
    props.name = name;
    update();
}

void AppPresetListItem::setSpacing(int spacing)
{
    props.spacing = spacing;
    update();
}

QString AppPresetListItem::shownName() const
{
    // A long name ends in "..." at a whole letter rather than being clipped through one.
    return PaintText::elided(QFontMetrics(PaintText::fontFor(font(), NamePixelSize)), props.name,
                             textRect().width());
}

// Starts after the left spacing and fills the row's height; painting, eliding and the editor all
// use it, so the editor covers exactly the painted name.
QRect AppPresetListItem::textRect() const
{
    return QRect(props.spacing, 0, width() - props.spacing, height());
}

QLineEdit *AppPresetListItem::openEditor()
{
    // A second call returns the open editor, leaving its text as it is.
    if (m_editor)
        return m_editor;
    auto *editor = new QLineEdit(this);
    editor->setMaxLength(MaximumNameLength);
    // The validator is parented to the editor and goes with it.
    editor->setValidator(new QRegularExpressionValidator(QRegularExpression(NamePattern), editor));
    editor->setGeometry(textRect());
    editor->setFrame(false);
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, props.baseColors.regular);
    palette.setColor(QPalette::Text, props.textColors.regular);
    palette.setColor(QPalette::Highlight, EditorHighlight);
    palette.setColor(QPalette::HighlightedText, props.lightContrastColors.regular);
    editor->setPalette(palette);
    editor->setText(props.name);
    editor->selectAll();
    editor->installEventFilter(this);
    // Qt confirms on Return and on leaving the field, but only with an acceptable text;
    // Escape and leaving with anything else are handled in eventFilter.
    connect(editor, &QLineEdit::editingFinished, this, [this] { finishEditing(true); });
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
    m_editor = editor;
    return editor;
}

QString AppPresetListItem::editName()
{
    const QString current = props.name;
    // A nested call returns the current name instead of opening a second loop.
    if (m_loop)
        return current; // already editing
    openEditor();
    // Preset to the old name, so a loop that ends without finishEditing returns the name
    // unchanged.
    m_editResult = current;
    const std::optional<int> ended = kit::runLocalLoop(this, &m_loop);
    // When the loop gives no value, the old name is returned and the editor is not removed here.
    if (!ended)
        return current;
    if (m_editor) {
        m_editor->removeEventFilter(this);
        m_editor->hide();
        m_editor->deleteLater();
    }
    m_editor = nullptr;
    setFocus(Qt::OtherFocusReason);
    return m_editResult;
}

void AppPresetListItem::finishEditing(bool confirmed)
{
    if (!m_loop || !m_editor)
        return;
    // Only a confirmed, acceptable text is taken; otherwise the old name comes back.
    m_editResult = confirmed && m_editor->hasAcceptableInput() ? m_editor->text() : props.name;
    QEventLoop *loop = m_loop;
    // Cleared before exiting, so a later editingFinished or FocusOut for the same edit returns
    // early.
    m_loop = nullptr;
    loop->exit(0);
}

bool AppPresetListItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor) {
        // Escape is consumed so the editor does not handle it as well. FocusOut still reaches the
        // editor after confirming.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            finishEditing(false);
            return true;
        }
        if (event->type() == QEvent::FocusOut)
            finishEditing(true);
    }
    return QWidget::eventFilter(watched, event);
}

void AppPresetListItem::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT clicked();
}

void AppPresetListItem::resizeEvent(QResizeEvent *event)
{
    event->accept();
}

void AppPresetListItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    kit::fillBackground(painter, this, props);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor nameColor = props.lightColors.faded;
    // Selected rows get the full base colour, hovered ones the faded shade, and the name is
    // brighter in both cases.
    if (selected || isHovered()) {
        PaintRoundedRect fill;
        fill.rect = rect();
        fill.brush = QBrush(selected ? props.baseColors.regular : props.baseColors.faded, Qt::SolidPattern);
        fill.draw(painter);
        nameColor = props.lightColors.regular;
    }
    PaintText name(shownName());
    name.rect = textRect();
    name.alignment = Qt::AlignLeft;
    name.pixelSize = NamePixelSize;
    name.color = nameColor;
    name.draw(painter, true);
}

// AppPresetsList

AppPresetsList::AppPresetsList(QWidget *parent)
    : QWidget(parent)
{
    kit::registerColorSet();
}

int AppPresetsList::contentHeight() const
{
    const int rows = int(factoryItems.size() + userItems.size());
    // Two header rows are added to the item rows. Example: 3 factory and 2 user presets give 7 *
    // RowHeight + SeparatorHeight + 6 * Margin.
    return (rows + 2) * RowHeight + SeparatorHeight + 6 * Margin;
}

void AppPresetsList::relayout()
{
    const int w = width();
    const int h = height();
    const int content = contentHeight();
    // The content's end may scroll up to the list's bottom, never further; a short list
    // does not scroll at all.
    if (content < h || m_scrollOffset > 0)
        m_scrollOffset = 0;
    else if (content + m_scrollOffset < h)
        m_scrollOffset = h - content;

    int y = m_scrollOffset + Margin;
    m_factoryHeaderRect = QRect(Margin, y, w - 2 * Margin, RowHeight);
    y += RowHeight;
    for (AppPresetListItem *item : std::as_const(factoryItems)) {
        item->setGeometry(0, y, w, RowHeight);
        y += RowHeight;
    }
    m_separatorRect = QRect(0, y + Margin, w, SeparatorHeight);
    y += Margin + SeparatorHeight + Margin;
    m_userHeaderRect = QRect(Margin, y, w - 2 * Margin, RowHeight);
    y += RowHeight;
    for (AppPresetListItem *item : std::as_const(userItems)) {
        item->setGeometry(0, y, w, RowHeight);
        y += RowHeight;
    }
}

void AppPresetsList::resizeEvent(QResizeEvent *)
{
    relayout();
}

void AppPresetsList::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Each event moves by one fixed WheelStep whatever the size of the turn; relayout then clamps
    // the offset.
    if (delta > 0)
        m_scrollOffset += WheelStep;
    else if (delta < 0)
        m_scrollOffset -= WheelStep;
    relayout();
    update();
    event->accept();
}

void AppPresetsList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    kit::fillBackground(painter, this, props);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Headers and separator use the rectangles from the last relayout; the rows are child widgets
    // and paint themselves.
    PaintRoundedRect ground;
    ground.rect = rect();
    ground.brush = QBrush(props.baseColors.inactive, Qt::SolidPattern);
    ground.draw(painter);

    PaintRoundedRect separator;
    separator.rect = m_separatorRect;
    separator.brush = QBrush(props.baseColors.faded, Qt::SolidPattern);
    separator.draw(painter);

    for (const auto &[header, area] :
         {std::pair{FactoryHeader, m_factoryHeaderRect}, std::pair{UserHeader, m_userHeaderRect}}) {
        PaintText text(header);
        text.rect = area;
        text.alignment = Qt::AlignLeft;
        text.bold = true;
        text.pixelSize = NamePixelSize;
        text.color = props.textColors.inactive;
        text.draw(painter, true);
    }
}
