/*
 * Implements the in-window dialog and its buttons. The setters fill the header, text, pictures and
 * buttons. relayout() stacks the parts that are present from top to bottom inside a box centred on
 * the dialog, stores a rectangle for each part and places each button. paintEvent then draws the
 * shade, the box and the content into those stored rectangles. Releasing a button calls finish()
 * with its 1-based number, which exits the local loop that exec() entered through
 * kit::runLocalLoop, so exec() returns that number. The stored rectangles are only current after
 * relayout(), which exec(), resizeEvent, updateGeometry and addButton call.
 */
#include "uielements/kit/ColorDialog.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/kit/LocalLoop.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Measures text in a copy of the widget's font at the given pixel size and weight. A size below 1
// is raised to 1, so a zero or negative property still yields a usable font and a width.
int textWidth(const QFont &base, int pixelSize, bool bold, const QString &text)
{
    QFont font = base;
    font.setPixelSize(std::max(pixelSize, 1));
    font.setBold(bold);
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

ColorDialogButton::ColorDialogButton(ColorDialog *dialog, const QString &label, int index,
                                     const ColorSet &colors)
    : kit::HoverWidget(nullptr)
    , colors(colors)
    , dialog(dialog)
    , label(label)
    , index(index)
{ }

ColorDialogButton::~ColorDialogButton() = default;

// Hands this button's number to the dialog. Without a dialog the release is still accepted and
// nothing else happens.
void ColorDialogButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (dialog)
        dialog->finish(index);
    event->accept();
}

// The background uses the dialog's base colours and the label uses this button's own colour set,
// both picked by hover state. The label is inset by buttonsBorder on every side and drawn with
// fitPixelSize set.
void ColorDialogButton::paintEvent(QPaintEvent *)
{
    if (!dialog)
        return;
    const ColorDialogProperties &style = dialog->props;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintRoundedRect background;
    background.rect = rect();
    background.radius = style.radius;
    background.brush = QBrush(style.baseColors.pick(isHovered()), Qt::SolidPattern);
    background.draw(painter);

    PaintText text(label);
    const int border = style.buttonsBorder;
    text.rect = rect().adjusted(border, border, -border, -border);
    text.alignment = Qt::AlignCenter;
    text.bold = true;
    text.pixelSize = style.buttonsFontSize;
    text.fitPixelSize = true;
    text.color = colors.pick(isHovered());
    text.draw(painter, true);
}

// The dialog's relayout() sets this button's geometry, so there is nothing to recompute here.
void ColorDialogButton::resizeEvent(QResizeEvent *event)
{
    event->accept();
}

// Starts hidden, with a translucent background so that only what paintEvent draws is visible. The
// dialog covers its parent only after updateGeometry().
ColorDialog::ColorDialog(QWidget *parent)
    : QWidget(parent)
{
    kit::registerColorSet();
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

ColorDialog::~ColorDialog()
{
    // A running exec() returns 0 without touching the dialog again (kit::runLocalLoop).
    qDeleteAll(m_buttons);
}

// Resets both heights to 0 so that the next relayout() applies its defaults again. It returns
// *this so calls chain, e.g. clear().setText(t).addButton(l, c). It does not relayout; exec() does
// that before showing.
ColorDialog &ColorDialog::clear()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_header.clear();
    m_text.clear();
    m_pixmap = QPixmap();
    m_picture = QPixmap();
    m_pixmapHeight = 0;
    m_pictureHeight = 0;
    return *this;
}

ColorDialog &ColorDialog::setHeader(const QString &header)
{
    m_header = header;
    update();
    return *this;
}

ColorDialog &ColorDialog::setText(const QString &text)
{
    m_text = text;
    update();
    return *this;
}

ColorDialog &ColorDialog::setPixmap(const QPixmap &pixmap)
{
    m_pixmap = pixmap;
    update();
    return *this;
}

// Sets the side of the small pixmap's square. 0 lets relayout() choose 40. Nothing repaints until
// the next relayout().
ColorDialog &ColorDialog::setPixmapHeight(int height)
{
    m_pixmapHeight = height;
    return *this;
}

ColorDialog &ColorDialog::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    return *this;
}

// Numbers the new button one past the current count, so the first button is 1 and 0 stays free for
// "no button". The new button has no parent until the relayout() below adopts it.
ColorDialog &ColorDialog::addButton(const QString &label, const ColorSet &colors)
{
    m_buttons.append(new ColorDialogButton(this, label, int(m_buttons.size()) + 1, colors));
    relayout();
    return *this;
}

// Builds the box from top to bottom, adding each part's leading spacing and its height only when
// the part is present. With the defaults, one text line and one button: the text adds 10+12
// (y=22), and the buttons add 10 and then 10+2*10+15, so boxHeight is 77.
void ColorDialog::relayout()
{
    const ColorDialogProperties &p = props;
    int y = 0;
    int pixmapTop = 0;
    int headerTop = 0;
    int pictureTop = 0;
    int textTop = 0;
    int textHeight = 0;
    int buttonsTop = 0;
    // The small pixmap always comes first, so y is assigned rather than added to.
    if (!m_pixmap.isNull()) {
        if (m_pixmapHeight == 0)
            m_pixmapHeight = 40;
        pixmapTop = p.spacingBeforeHeader;
        y = p.spacingBeforeHeader + m_pixmapHeight;
    }
    if (!m_header.isEmpty()) {
        y += p.spacingBeforeHeader;
        headerTop = y;
        y += p.headerFontSize;
    }
    if (!m_picture.isNull()) {
        if (m_pictureHeight == 0)
            m_pictureHeight = 80;
        y += p.spacingBeforeHeader;
        pictureTop = y;
        y += m_pictureHeight;
    }
    // Empty lines count: "a\n\nb" is three lines high.
    const QStringList lines = m_text.split(QLatin1Char('\n'));
    if (!m_text.isEmpty()) {
        y += p.spacingBeforeText;
        textTop = y;
        textHeight = int(lines.size()) * p.textFontSize;
        y += textHeight;
    }
    // A button row is as tall as its label size plus a border above and below. spacingAfterButtons
    // then pads the box's bottom.
    if (!m_buttons.isEmpty()) {
        y += p.spacingBeforeButtons;
        buttonsTop = y;
        y += p.spacingAfterButtons + 2 * p.buttonsBorder + p.buttonsFontSize;
    }
    const int boxHeight = y;

    // The header is measured bold although it is painted regular, which leaves a little room.
    const int headerWidth = textWidth(font(), p.headerFontSize, true, m_header);
    int widestLine = 0;
    if (!m_text.isEmpty())
        for (const QString &line : lines)
            widestLine = std::max(widestLine, textWidth(font(), p.textFontSize, false, line));
    QList<int> labelWidths;
    int buttonsWidth = 0;
    for (const ColorDialogButton *button : std::as_const(m_buttons)) {
        labelWidths.append(textWidth(font(), p.buttonsFontSize, true, button->label));
        buttonsWidth += labelWidths.last() + 2 * p.buttonsBorder;
    }
    if (!m_buttons.isEmpty())
        buttonsWidth += p.buttonsHorizontalSpacing * int(m_buttons.size() - 1);
    // Keeps the picture's aspect ratio at m_pictureHeight: a 200x100 picture at the default 80
    // gets 160. A zero-height picture counts as 0 wide instead of being divided by.
    const int pictureWidth = m_picture.isNull() || m_picture.height() == 0
        ? 0
        : int(float(m_pictureHeight) * (float(m_picture.width()) / float(m_picture.height())));
    const int boxWidth
        = std::max({headerWidth, widestLine, buttonsWidth, pictureWidth}) + 2 * p.horizontalSpacing;

    const int w = width();
    const int h = height();
    // Everything is centred against the dialog's current size, which is why a resize must lay out
    // again.
    m_boxRect = QRect((w - boxWidth) / 2, (h - boxHeight) / 2, boxWidth, boxHeight);
    m_pixmapRect
        = QRect((w - m_pixmapHeight) / 2, m_boxRect.top() + pixmapTop, m_pixmapHeight, m_pixmapHeight);
    m_headerRect = QRect(m_boxRect.left(), m_boxRect.top() + headerTop, boxWidth, p.headerFontSize);
    m_textRect = QRect(m_boxRect.left(), m_boxRect.top() + textTop, boxWidth, textHeight);
    m_pictureRect
        = QRect((w - pictureWidth) / 2, m_boxRect.top() + pictureTop, pictureWidth, m_pictureHeight);

    // Centres the row in the box. For a box 200 wide and buttons 100 wide, the first button starts
    // 50 in.
    int x = m_boxRect.left() + (boxWidth - buttonsWidth) / 2;
    for (int i = 0; i < m_buttons.size(); ++i) {
        ColorDialogButton *button = m_buttons[i];
        // Adopting the buttons here is what gives a button created by addButton its parent.
        if (button->parentWidget() != this)
            button->setParent(this);
        const int buttonWidth = labelWidths[i] + 2 * p.buttonsBorder;
        button->setGeometry(x, m_boxRect.top() + buttonsTop, buttonWidth,
                            p.buttonsFontSize + 2 * p.buttonsBorder);
        button->show();
        x += buttonWidth + p.buttonsHorizontalSpacing;
    }
}

// Without a running exec() this does nothing, so a button on a dialog shown only as a notice has
// no effect.
void ColorDialog::finish(int result)
{
    if (m_loop)
        m_loop->exit(result);
}

// Refusing while running keeps a nested message from clearing the text and buttons that the
// running exec() is showing.
bool ColorDialog::tell(const QString &text)
{
    if (isRunning())
        return false;
    clear();
    setText(text);
    addButton(QStringLiteral("Ok"), ColorStyle::light());
    exec();
    return true;
}

// A call made while the loop runs returns 0 at once. An empty loop result returns 0 without
// hide(), because the dialog may already be gone.
int ColorDialog::exec()
{
    if (m_loop)
        return 0; // already running
    relayout();
    raise();
    show();
    const std::optional<int> result = kit::runLocalLoop(this, &m_loop);
    if (!result)
        return 0;
    hide();
    return *result;
}

void ColorDialog::updateGeometry()
{
    // Without a parent there is nothing to cover.
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    // A hidden dialog gets its resize event only when shown: lay it out now.
    relayout();
}

// Paints in this order: the shade over the whole parent, the box, the tinted small pixmap, the
// untinted large picture, the header, then each text line. Each text line is drawn in its own
// textFontSize-high row, matching the count relayout() made.
void ColorDialog::paintEvent(QPaintEvent *)
{
    if (!parentWidget())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const float dpr = kit::devicePixelRatio(this);

    PaintRoundedRect shade;
    shade.rect = rect();
    shade.brush = QBrush(Palette::withAlpha(Palette::Black, props.shadowIntensivity), Qt::SolidPattern);
    shade.draw(painter);

    PaintRoundedRect box;
    box.rect = m_boxRect;
    box.radius = props.radius;
    box.brush = QBrush(props.baseColors.inactive, Qt::SolidPattern);
    box.draw(painter);

    // A pixmap whose height is still 0 is skipped until relayout() gives it the default.
    if (!m_pixmap.isNull() && m_pixmapHeight != 0) {
        PaintPixmap small(m_pixmap);
        small.rect = m_pixmapRect;
        small.tint = true;
        small.color = props.textColors.regular;
        small.draw(painter, dpr, true);
    }
    if (!m_picture.isNull()) {
        PaintPixmap large(m_picture);
        large.rect = m_pictureRect;
        large.draw(painter, dpr, true);
    }

    PaintText header(m_header);
    header.rect = m_headerRect;
    header.alignment = Qt::AlignCenter;
    header.pixelSize = props.headerFontSize;
    header.color = props.lightColors.regular;
    header.growHeight = true;
    header.draw(painter, true);

    if (m_text.isEmpty())
        return;
    const QStringList lines = m_text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        PaintText line(lines[i]);
        line.rect = QRect(m_textRect.left(), m_textRect.top() + i * props.textFontSize, m_textRect.width(),
                          props.textFontSize);
        line.alignment = Qt::AlignCenter;
        line.pixelSize = props.textFontSize;
        line.color = props.textColors.regular;
        line.growHeight = true;
        line.draw(painter, true);
    }
}

void ColorDialog::resizeEvent(QResizeEvent *event)
{
    relayout();
    event->accept();
}
