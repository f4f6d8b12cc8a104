/*
 * Implements the rotary knob and two horizontal sliders of the voice-effect window on top of
 * TfxValueControl's value range. The knob maps a pointer position to an angle on a 270-degree live
 * arc around its face and draws an indicator at the angle for fraction(). The sliders turn an x
 * coordinate into a value through valueAtX, which TfxSliderControl's mouse handlers pass to
 * setValue. AppTFXSlider runs left to right from the minimum; AppTFXCenteredSlider is symmetric
 * around zero, with its handle in the middle at 0.
 */
#include "uielements/voicefx/AppTFXKnob.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/voicefx/TfxColours.h"
#include "uielements/voicefx/TfxPixmaps.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <cmath>

namespace {

// The knob's angles use pi as 3.14, and the indicator turns by a quarter of 3.14 too.
constexpr double Pi = 3.14;
constexpr double QuarterTurn = 1.57;
// The live arc of the knob. The 90 degrees left over are the bottom quadrant, where valueAt gives
// no value.
constexpr double LiveDegrees = 270.0;

// The groove of both sliders (3/16 of the height, vertically centred) with its shadow.
QRect drawGroove(QPainter &painter, int width, int height)
{
    // For a height of 32, the groove is 6 high at y 13.
    const int grooveHeight = int(0.1875 * height);
    const QRect groove(0, (height - grooveHeight) / 2, width, grooveHeight);
    painter.fillRect(groove, TfxColours::darkGrey());
    PaintShadow shadow;
    shadow.rect = groove;
    shadow.color = TfxColours::black();
    shadow.alpha = 255;
    shadow.width = grooveHeight;
    shadow.draw(painter);
    return groove;
}

void drawTick(QPainter &painter, int x, int height)
{
    PaintLine tick;
    tick.start = QPoint(x, 0);
    tick.end = QPoint(x, height);
    tick.color = TfxColours::darkGrey();
    // The tick width is 3/32 of the height, for example 3 for a height of 32.
    tick.width = int(0.09375 * height);
    tick.draw(painter);
}

void drawHandle(QPainter &painter, const TfxControl &control, const QRect &handle)
{
    PaintEllipse circle(handle);
    circle.color = TfxColours::sliderHandle();
    circle.draw(painter);
    tfxpaint::overlayEllipse(painter, control, handle);
}

} // namespace

// AppTFXKnob

AppTFXKnob::AppTFXKnob(QWidget *parent)
    : TfxValueControl(parent, 100.0f, 5.0f)
{ }

QRect AppTFXKnob::faceRect() const
{
    // The face is a square 0.7 of the width on a side; the placement moves it within the control
    // using the given margins.
    const int side = int(0.7 * width());
    QRect face(0, 0, side, side);
    PaintPlacement placement(&face);
    placement.area = rect();
    placement.marginH = int(0.1425 * width());
    placement.marginV = int(0.15 * height());
    placement.apply();
    return face;
}

std::optional<float> AppTFXKnob::valueAt(QPointF position) const
{
    const QPoint centre = faceRect().center();
    const double dx = position.x() - centre.x();
    const double dy = centre.y() - position.y();
    const double distance = std::sqrt(dx * dx + dy * dy);
    // A press exactly on the centre has no direction, so it gives no value, and dividing by zero
    // is avoided.
    if (distance == 0.0)
        return std::nullopt;
    const double r = std::asin(dy / distance) * 180.0 / Pi;
    // y grows upwards here. Zero lies at the lower left and the angle rises clockwise: lower left
    // 0, left 45, straight up about 135, right about 225, lower right about 270. Straight down
    // gives about 315, which is in the dead zone.
    double t = (dx >= 0.0 ? 180.0 - r : r) + 45.0;
    if (t < 0.0)
        t += 360.0;
    while (t >= 360.0)
        t -= 360.0;
    // In the dead quadrant turnTo leaves the value unchanged.
    if (t > LiveDegrees)
        return std::nullopt;
    // For example, t = 135 (straight up) gives the value halfway between minimum and maximum.
    return float(m_minimum + (m_maximum - m_minimum) * t / LiveDegrees);
}

void AppTFXKnob::turnTo(QPointF position)
{
    if (const auto value = valueAt(position))
        setValue(*value);
}

void AppTFXKnob::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!isActive())
        return;
    // The first button pressed owns the gesture. A left press turns the knob to the pointer, and a
    // right press resets it to the minimum.
    if (m_heldButton == Qt::NoButton)
        m_heldButton = event->button();
    if (m_heldButton == Qt::LeftButton)
        turnTo(event->position());
    else if (m_heldButton == Qt::RightButton)
        setValue(m_minimum);
}

void AppTFXKnob::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (isActive() && m_heldButton == Qt::LeftButton)
        turnTo(event->position());
}

void AppTFXKnob::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The gesture ends only once neither the left nor the right button is still held.
    if (!(event->buttons() & (Qt::LeftButton | Qt::RightButton)))
        m_heldButton = Qt::NoButton;
}

void AppTFXKnob::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    tfxpaint::picture(painter, *this, TfxPixmaps::get(TfxPixmaps::Knob), rect(), 1.0f);

    const QRect face = faceRect();
    const int side = face.width();
    const QPoint centre = face.center();
    // This mirrors valueAt. Fraction 0 gives 135°+90°, which is the lower left; 0.5 points
    // straight up; 1 gives -135°+90°, which is the lower right.
    const double angle = (135.0 - LiveDegrees * fraction()) * Pi / 180.0 + QuarterTurn;
    const auto at = [&](double radius) {
        // The sine is subtracted because screen y grows downwards.
        return QPoint(int(centre.x() + std::cos(angle) * radius), int(centre.y() - std::sin(angle) * radius));
    };
    // The indicator runs from 0.2 to 0.34 of the side out from the centre, for example from 14 to
    // 23.8 pixels on a face 70 wide.
    const double inner = 0.5 * 0.4 * side;
    PaintLine indicator;
    indicator.start = at(inner);
    indicator.end = at(inner + 0.7 * inner);
    indicator.color = TfxColours::lightGrey();
    indicator.width = int(0.06 * side);
    indicator.draw(painter);

    tfxpaint::overlayEllipse(painter, *this, face);
}

// TfxSliderControl

void TfxSliderControl::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!isActive())
        return;
    // A right press jumps to resetValue(); any other button jumps to the value under the pointer.
    if (event->button() == Qt::RightButton)
        setValue(resetValue());
    else
        setValue(valueAtX(event->position().toPoint().x()));
}

void TfxSliderControl::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // Moves follow the pointer whatever button is held.
    if (isActive())
        setValue(valueAtX(event->position().toPoint().x()));
}

// AppTFXSlider

AppTFXSlider::AppTFXSlider(QWidget *parent)
    : TfxSliderControl(parent, 100.0f, 10.0f)
{ }

float AppTFXSlider::valueAtX(int x) const
{
    // A zero width gives the minimum. Otherwise x = 0 maps to the minimum and x = width to the
    // maximum.
    const float across = width() > 0 ? float(x) / float(width()) : 0.0f;
    return m_minimum + across * (m_maximum - m_minimum);
}

void AppTFXSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width(), h = height();
    const int diameter = int(0.75 * h);
    const int a = diameter / 2;
    const int offset = int(fraction() * float(w - diameter));
    // For w=200 and h=32: the diameter is 24, a=12 and q=47, so the ticks sit at 12, 59, 100, 147
    // and 188. At fraction 0.5 the offset is 88, the handle spans 88 to 112 and the fill is 100
    // wide.
    const int q = (w - a) / 4;
    for (const int x : {a, a + q, w / 2, w / 2 + q, w - a})
        drawTick(painter, x, h);
    const QRect groove = drawGroove(painter, w, h);
    painter.fillRect(QRect(groove.left(), groove.top(), a + offset, groove.height()), TfxColours::voiceFx());
    tfxpaint::overlayRect(painter, *this, groove, 0);
    drawHandle(painter, *this, QRect(offset, (h - diameter) / 2, diameter, diameter));
}

// AppTFXCenteredSlider

AppTFXCenteredSlider::AppTFXCenteredSlider(QWidget *parent)
    : TfxSliderControl(parent, 100.0f, 10.0f)
{
    // The range is symmetric, -maximum to +maximum.
    m_minimum = -m_maximum;
}

void AppTFXCenteredSlider::setRange(float range)
{
    m_minimum = -range;
    m_maximum = range;
    m_step = range / 10.0f;
    // The current value is passed to setValue again against the new range.
    setValue(m_value);
}

float AppTFXCenteredSlider::valueAtX(int x) const
{
    const int centre = width() / 2;
    // The centre gives 0. For w=200, x=150 gives 50/100 of the maximum and x=0 gives minus the
    // maximum.
    return centre > 0 ? float(x - centre) / float(centre) * m_maximum : 0.0f;
}

void AppTFXCenteredSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width(), h = height();
    const int centre = w / 2;
    const int diameter = int(0.75 * h);
    const float share = m_maximum == 0.0f ? 0.0f : std::fabs(m_value) / m_maximum;
    // The handle's travel each way is (w - diameter)/2. For w=200 and h=32 that is 88, so half the
    // maximum gives d=44: the handle centre sits at 144, or 56 for a negative value, and the fill
    // runs 44 pixels from the centre outwards.
    const int d = int(share * (w - 0.75 * h) * 0.5);
    const bool positive = m_value > 0.0f;
    const int handleCentre = positive ? centre + d : centre - d;
    drawTick(painter, centre, h);
    const QRect groove = drawGroove(painter, w, h);
    painter.fillRect(QRect(positive ? centre : centre - d, groove.top(), d, groove.height()),
                     TfxColours::voiceFx());
    tfxpaint::overlayRect(painter, *this, groove, 0);
    drawHandle(painter, *this,
               QRect(int(handleCentre - diameter * 0.5), (h - diameter) / 2, diameter, diameter));
}
