/*
 * Implements the shared control state and the paint helpers. The active and hover flags feed
 * overlayColour, which overlayRect and overlayEllipse paint over a control. TfxToggleButton flips
 * its flag on a mouse release, and TfxValueControl clamps its value and moves it by the wheel;
 * both emit changed unless silent.
 */
#include "uielements/voicefx/TfxControl.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/kit/ColorStyle.h"
#include "uielements/voicefx/TfxColours.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

TfxControl::TfxControl(QWidget *parent)
    : kit::HoverWidget(parent, HoverRule::Always, HintRule::WhenSet)
{ }

void TfxControl::setActive(bool active)
{
    m_active = active;
    update();
}

std::optional<QColor> TfxControl::overlayColour() const
{
    // Inactive is checked first, so a hovered inactive control still shows the dark overlay.
    if (!m_active)
        return TfxColours::inactiveOverlay();
    if (isHovered())
        return TfxColours::hoverOverlay();
    return std::nullopt;
}

// TfxToggleButton

TfxToggleButton::TfxToggleButton(QWidget *parent)
    : TfxControl(parent)
{ }

void TfxToggleButton::setFlag(bool flag)
{
    m_flag = flag;
    update();
}

void TfxToggleButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The release is accepted even while inactive, so it never passes on to the parent.
    event->accept();
    if (!isActive())
        return;
    setFlag(!m_flag);
    if (!m_silent)
        Q_EMIT changed();
}

// TfxValueControl

TfxValueControl::TfxValueControl(QWidget *parent, float maximum, float step)
    : TfxControl(parent)
    , m_maximum(maximum)
    , m_step(step)
{ }

void TfxValueControl::setValue(float value)
{
    // The signal compares the clamped result with the old value. With range 0 to 10 and value 10,
    // setValue(12) stores 10 and emits nothing.
    const float previous = m_value;
    if (value < m_minimum)
        m_value = m_minimum;
    else if (value > m_maximum)
        m_value = m_maximum;
    else
        m_value = value;
    if (m_value != previous && !m_silent)
        Q_EMIT changed();
    update();
}

void TfxValueControl::setMinimum(float minimum)
{
    m_minimum = minimum;
    // Reapplying the current value moves it into the new range, and emits changed only if the
    // clamp alters it.
    setValue(m_value);
}

void TfxValueControl::setMaximumAndStep(float maximum, float stepsInRange)
{
    m_maximum = maximum;
    setValue(m_value);
    // The step is recomputed after the clamp, from the new range: minimum 0, maximum 20 and 40
    // steps give a step of 0.5.
    m_step = (m_maximum - m_minimum) / stepsInRange;
}

float TfxValueControl::fraction() const
{
    const float span = m_maximum - m_minimum;
    return span == 0.0f ? 0.0f : (m_value - m_minimum) / span;
}

void TfxValueControl::resizeEvent(QResizeEvent *event)
{
    event->accept();
}

void TfxValueControl::wheelEvent(QWheelEvent *event)
{
    event->accept();
    if (!isActive())
        return;
    const int delta = event->angleDelta().y();
    // Only the sign of the delta counts, so one event moves one step whatever its size: value 3,
    // step 0.5 and an upward turn give 3.5. A zero vertical delta sets the same value and emits
    // nothing.
    setValue(m_value + float(delta > 0 ? 1 : (delta < 0 ? -1 : 0)) * m_step);
}

namespace tfxpaint {

QRect centred(const QRect &area, int width, int height)
{
    // The odd pixel goes to the right or bottom: width 11 in an area 20 wide starts 4 pixels in.
    return QRect(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2, width,
                 height);
}

void roundedRect(QPainter &painter, const QRect &rect, int radius, const QColor &fill, const QColor &outline,
                 int penWidth)
{
    PaintRoundedRect shape;
    shape.rect = rect;
    shape.radius = radius;
    shape.brush = QBrush(fill, Qt::SolidPattern);
    if (penWidth > 0) {
        shape.pen = QPen(outline);
        shape.setPenWidth(penWidth);
    }
    shape.draw(painter);
}

void overlayRect(QPainter &painter, const TfxControl &control, const QRect &rect, int radius)
{
    if (const auto colour = control.overlayColour())
        roundedRect(painter, rect, radius, *colour);
}

void overlayEllipse(QPainter &painter, const TfxControl &control, const QRect &rect)
{
    if (const auto colour = control.overlayColour()) {
        PaintEllipse circle(rect);
        circle.color = *colour;
        circle.draw(painter);
    }
}

void picture(QPainter &painter, const QWidget &widget, const QPixmap &pixmap, const QRect &rect, float scale,
             const QColor &tint)
{
    PaintPixmap drawn(pixmap);
    drawn.rect = rect;
    drawn.scale = scale;
    // A default, invalid colour turns tinting off.
    drawn.tint = tint.isValid();
    drawn.color = tint;
    drawn.draw(painter, kit::devicePixelRatio(&widget), true);
}

void fittedText(QPainter &painter, const QString &text, const QRect &rect, const QColor &colour,
                int alignment, bool bold)
{
    PaintText line(text);
    line.rect = rect;
    line.color = colour;
    line.alignment = alignment;
    line.bold = bold;
    line.fitPixelSize = true;
    line.draw(painter, true);
}

} // namespace tfxpaint
