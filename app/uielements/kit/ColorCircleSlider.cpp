/*
 * Draws a round dial for a float value and lets the user change it by dragging, turning the wheel
 * or typing into the field in its centre. Every change goes through setValue, which rounds the
 * value to the set decimals, clamps it to the range, emits valueChanged and rewrites the field's
 * text; the field's focusOut routes typed text back through setValue. resizeEvent computes the
 * dial, ring, text and caption rectangles that paintEvent draws into, so it must run before
 * painting. The static valueArc and zeroTick helpers build the arcs in Qt's sixteenths of a
 * degree.
 */
#include "uielements/kit/ColorCircleSlider.h"

#include <QDoubleValidator>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Degrees from scaleMin to v on a scale of one full turn.
double degrees(float v, float scaleMin, float scaleMax)
{
    // Linear in v: with scaleMin 0 and scaleMax 40000, v = 10000 gives 90 degrees; v = scaleMin
    // gives 0.
    return 360.0 / (double(scaleMax) - double(scaleMin)) * (double(v) - double(scaleMin));
}

// Qt's angle of the six o'clock start as PaintEllipse takes it (it adds a quarter turn).
constexpr float SixOClock = 2880.0f;

// Height of one bold caption line at textSize, with sizes below 1 raised to 1.
int captionHeightFor(QFont font, int textSize)
{
    font.setPointSize(std::max(1, textSize));
    font.setBold(true);
    return QFontMetrics(font).height();
}

} // namespace

// ColorValueInput

ColorValueInput::ColorValueInput(ColorCircleSlider *owner)
    : QLineEdit(owner)
    , m_validator(new QDoubleValidator(this))
{
    // Without an owner the field stays a plain line edit with no validator, palette or signal
    // wiring.
    if (owner == nullptr) {
        setValidator(nullptr);
        return;
    }
    setPalette(owner->inputPalette(palette(), false));
    // The value is shown and read in the C locale whatever the user's: the field takes only
    // what it can read back ("1,5" under a German locale would otherwise pass and read as 0).
    QLocale numbers = QLocale::c();
    numbers.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    m_validator->setLocale(numbers);

    setFocusPolicy(Qt::StrongFocus);
    setFrame(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QFont textFont = font();
    textFont.setPixelSize(std::max(1, owner->props.textSize));
    textFont.setBold(false);
    setFont(textFont);
    setValidator(m_validator);
    setReadOnly(false);

    // Losing focus is what commits, so Return commits by dropping focus rather than by reading the
    // text here.
    connect(this, &QLineEdit::returnPressed, this, [this] { clearFocus(); });
    connect(this, &ColorValueInput::focusOut, owner, &ColorCircleSlider::textUpdate);
}

void ColorValueInput::focusOutEvent(QFocusEvent *event)
{
    Q_EMIT focusOut();
    QLineEdit::focusOutEvent(event);
}

// Dropping focus on hide fires focusOut when the field had focus, so pending text is committed
// before the dial disappears.
void ColorValueInput::hideEvent(QHideEvent *event)
{
    clearFocus();
    event->accept();
}

// ColorCircleSlider

ColorCircleSlider::ColorCircleSlider(QWidget *parent)
    : kit::HoverWidget(parent, HoverRule::WhileEnabled)
    , m_input(nullptr)
{
    kit::registerColorSet();
    m_input = new ColorValueInput(this);
    m_input->setText(formatted(m_value));
    // Measured once here from the default text size; resizeEvent reuses it to reserve the
    // caption's strip.
    m_captionHeight = captionHeightFor(font(), props.textSize);
}

QString ColorCircleSlider::formatted(float v) const
{
    // Fixed-point with m_decimals digits: 1.23456 with 3 decimals gives "1.235".
    return QString::number(double(v), 'f', m_decimals);
}

void ColorCircleSlider::setDecimals(int decimals)
{
    // Negative counts are treated as 0; only the shown text is reformatted, the stored value is
    // left as it was.
    m_decimals = std::max(0, decimals);
    m_input->setText(formatted(m_value));
    update();
}

void ColorCircleSlider::setValue(float val)
{
    // Rounds through the text form, so the stored value equals what the field shows: 12.34567 at 3
    // decimals becomes 12.346.
    float x = formatted(val).toFloat();
    if (x > props.scaleMax)
        x = props.scaleMax;
    if (!(x > props.scaleMin))
        x = props.scaleMin;
    m_value = x;
    Q_EMIT valueChanged(m_value);
    m_input->setText(formatted(m_value));
    update();
}

void ColorCircleSlider::textUpdate()
{
    setValue(m_input->text().toFloat()); // 0 when the text is not a number
}

QPalette ColorCircleSlider::inputPalette(QPalette colors, bool hovered) const
{
    // Transparent base lets the dial's own background show behind the text.
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, props.textColors.pick(hovered));
    colors.setColor(QPalette::Highlight, props.lightColors.pick(hovered));
    colors.setColor(QPalette::HighlightedText, props.lightContrastColors.pick(hovered));
    return colors;
}

PaintEllipse ColorCircleSlider::valueArc(const QRect &rect, float value, float scaleMin, float scaleMax)
{
    // Where the range's zero lies on the turn; for a range of -100 to 100 it is 180 degrees.
    const double zero = degrees(0.0f, scaleMin, scaleMax);
    const double at = degrees(value, scaleMin, scaleMax);
    PaintEllipse arc(rect);
    arc.kind = PaintEllipse::Arc;
    arc.anchor = PaintEllipse::EndsAtAngle;
    arc.offset = float(16.0 * at);
    // Signed span back from the value to the zero point: with -100 to 100 and value 50, at is 270,
    // offset 4320 and span -1440, a quarter turn.
    arc.span = float(16.0 * (zero - at));
    arc.angle = SixOClock;
    return arc;
}

PaintEllipse ColorCircleSlider::zeroTick(const QRect &rect, float scaleMin, float scaleMax)
{
    PaintEllipse tick(rect);
    tick.kind = PaintEllipse::Arc;
    tick.anchor = PaintEllipse::CentredOnAngle;
    tick.offset = float(16.0 * degrees(0.0f, scaleMin, scaleMax));
    // 48 sixteenths of a degree is the 3-degree tick.
    tick.span = 48.0f;
    tick.angle = SixOClock;
    return tick;
}

void ColorCircleSlider::resizeEvent(QResizeEvent *event)
{
    const int w = width(), h = height();
    const int ch = props.caption.isEmpty() ? 0 : m_captionHeight;
    // The dial is the largest square that fits above the caption strip; never negative on tiny
    // sizes.
    const int side = std::max(0, std::min(w, h - ch));

    m_knobRect = QRect(0, 0, side, side);
    PaintPlacement knob(&m_knobRect);
    knob.area = rect();
    knob.vAlign = Qt::AlignTop;
    knob.hAlign = Qt::AlignCenter;
    knob.apply();

    m_ringRect = m_knobRect.adjusted(props.border, props.border, -props.border, -props.border);
    // Side of the square inscribed in a circle of radius half the dial minus the scale thickness:
    // side 100 and thickness 3 give (50 - 3) / 0.7071 = 66.
    const int m = std::max(0, int((side * 0.5 - props.scaleThickness) / 0.707106781185));
    const QPoint centre = m_knobRect.center();
    m_innerRect = QRect(centre.x() - m / 2, centre.y() - m / 2, m, m);
    // The top half of that square holds the editable value and the bottom half the units.
    m_valueRect = QRect(m_innerRect.left(), m_innerRect.top(), m_innerRect.width(), m / 2);
    m_unitsRect
        = QRect(m_innerRect.left(), m_valueRect.bottom() + 1, m_innerRect.width(), m_valueRect.height());

    if (!props.caption.isEmpty()) {
        m_captionRect = QRect(0, 0, w, m_captionHeight);
        PaintPlacement caption(&m_captionRect);
        caption.area = rect();
        caption.vAlign = Qt::AlignBottom;
        caption.hAlign = Qt::AlignCenter;
        caption.apply();
    }
    m_input->setGeometry(m_valueRect);
    event->accept();
}

void ColorCircleSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    kit::fillBackground(painter, this, props);

    PaintEllipse ring(m_ringRect);
    ring.kind = PaintEllipse::Ellipse;
    ring.color = Qt::transparent;
    // The full ring in the base colour; the value arc and zero tick are then drawn over it in the
    // light colour.
    ring.pen = QPen(props.baseColors.pick(isHovered()));
    ring.setPenWidth(props.scaleThickness);
    ring.draw(painter);

    const QColor &textColor = props.textColors.pick(isHovered());
    PaintText units(props.units);
    units.rect = m_unitsRect;
    units.color = textColor;
    units.alignment = Qt::AlignHCenter | Qt::AlignTop;
    units.pixelSize = props.textSize;
    units.draw(painter, true);

    const QPen lightPen(props.lightColors.pick(isHovered()));
    PaintEllipse arc = valueArc(m_ringRect, m_value, props.scaleMin, props.scaleMax);
    arc.pen = lightPen;
    arc.setPenWidth(2);
    arc.draw(painter);
    PaintEllipse tick = zeroTick(m_ringRect, props.scaleMin, props.scaleMax);
    tick.pen = lightPen;
    tick.setPenWidth(2);
    tick.draw(painter);

    if (!props.caption.isEmpty()) {
        PaintText caption(props.caption);
        caption.rect = m_captionRect;
        caption.color = textColor;
        caption.alignment = Qt::AlignHCenter | Qt::AlignTop;
        caption.pixelSize = props.textSize;
        caption.draw(painter, true);
    }
}

void ColorCircleSlider::mousePressEvent(QMouseEvent *event)
{
    // Dragging is measured from the press, so each move recomputes from the start value instead of
    // adding rounded steps.
    m_pressValue = m_value;
    m_pressPos = event->position().toPoint();
    event->accept();
}

void ColorCircleSlider::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const float step = props.scrollStep;
    // Up and right both raise the value: with step 0.1, moving 20 pixels up and 5 left adds (20 -
    // 5) x 0.1 = 1.5.
    setValue(float(m_pressPos.y() - at.y()) * step + m_pressValue + float(at.x() - m_pressPos.x()) * step);
    event->accept();
}

void ColorCircleSlider::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Only the sign of the vertical turn counts: one step per event whatever its size; horizontal
    // turns leave the value unchanged.
    setValue(delta > 0 ? m_value + props.scrollStep : (delta < 0 ? m_value - props.scrollStep : m_value));
    event->accept();
}

void ColorCircleSlider::hoverChanged(bool hovered)
{
    m_input->setPalette(inputPalette(m_input->palette(), hovered));
}
