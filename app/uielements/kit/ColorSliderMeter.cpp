/*
 * Implements the fader and the level meter. The fader keeps one value in [0, max] and derives its
 * track, filled and handle rectangles from it in layout, which setValue, resizes and pointer
 * handling each call before repainting. Every meter joins one shared MeterClock when it is built
 * and leaves it when it is destroyed. Each clock tick first runs the work queued through
 * atNextTick, then calls every meter's tick, which moves the peak and asks for a repaint only when
 * the drawn bar or peak length in pixels changed and repaints are not held. paintEvent records
 * those lengths for the next tick to compare against.
 */
#include "uielements/kit/ColorSliderMeter.h"

#include "uielements/PaintPrimitives.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QColor TickColor = Palette::Grey105;
const QColor GradientLow = Palette::Green;
const QColor GradientHigh = Palette::Yellow;
const QColor OverscaleRed = Palette::Red;

// Fills rect with brush through PaintRoundedRect without setting a radius; the ticks, track, fill,
// handle, bars and peak marker are all drawn with it.
void fill(QPainter &painter, const QRect &rect, const QBrush &brush)
{
    PaintRoundedRect area;
    area.rect = rect;
    area.brush = brush;
    area.draw(painter);
}

// The one 50 ms clock of every meter. Meters on timers of their own each repainted in a pass of
// their window of their own, every one of them 20 times a second; on one clock a window's meters
// repaint together. It runs while a meter exists and belongs to the application object.
class MeterClock : public QObject
{
public:
    // The first meter creates the clock, and the timer is restarted whenever the list was empty,
    // so a later meter reuses the clock object that remove left without a timer.
    static void add(ColorVUMeter *meter)
    {
        if (!s_clock)
            s_clock = new MeterClock;
        s_clock->m_meters.append(meter);
        if (s_clock->m_timerId == 0)
            s_clock->m_timerId = s_clock->startTimer(ColorVUMeter::interval, Qt::PreciseTimer);
    }

    // Without a running timer no tick would come, so the work runs at once. Otherwise the context
    // is kept as a QPointer, so an item whose context is destroyed before the tick is skipped.
    static void atNextTick(QObject *context, std::function<void()> work)
    {
        if (!s_clock || s_clock->m_timerId == 0) {
            work();
            return;
        }
        s_clock->m_beforeTick.append({QPointer<QObject>(context), std::move(work)});
    }

    // The timer stops with the last meter, so nothing wakes every 50 ms while no meter exists;
    // atNextTick then runs work at once.
    static void remove(ColorVUMeter *meter)
    {
        if (!s_clock)
            return;
        s_clock->m_meters.removeOne(meter);
        if (s_clock->m_meters.isEmpty() && s_clock->m_timerId != 0) {
            s_clock->killTimer(s_clock->m_timerId);
            s_clock->m_timerId = 0;
        }
    }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        // Other timers on this object go to the base class.
        if (event->timerId() != m_timerId) {
            QObject::timerEvent(event);
            return;
        }
        // The queue is swapped out before it runs, so work queued by a running item waits for the
        // next tick instead of lengthening this loop.
        const QList<Work> work = std::exchange(m_beforeTick, {});
        // Work runs before the meters tick, so levels it sets are drawn in this same tick.
        for (const Work &item : work)
            if (item.context)
                item.run();
        // A tick neither creates nor deletes meters.
        for (ColorVUMeter *meter : std::as_const(m_meters))
            meter->tick();
    }

private:
    // Its parent, the application object, deletes it at exit; s_clock, a QPointer, then reads
    // null.
    MeterClock()
        : QObject(QCoreApplication::instance())
    { }

    struct Work
    {
        QPointer<QObject> context;
        std::function<void()> run;
    };

    static inline QPointer<MeterClock> s_clock;
    QList<ColorVUMeter *> m_meters;
    QList<Work> m_beforeTick;
    int m_timerId = 0;
};

} // namespace

// ColorSliderFloat

ColorSliderFloat::ColorSliderFloat(QWidget *parent)
    : kit::HoverWidget(parent, HoverRule::Always, HintRule::Always)
{
    kit::registerColorSet();
}

void ColorSliderFloat::setValue(float newValue)
{
    // The lower end is always 0; with max 100, setValue(120) stores 100 and setValue(-5) stores 0.
    m_value = std::max(0.0f, std::min(props.max, newValue));
    layout();
    update();
}

int ColorSliderFloat::travel() const
{
    // A 200 px wide horizontal slider with a 10 px handle has 190 px of travel.
    return (horizontal() ? width() : height()) - props.barWidth;
}

int ColorSliderFloat::position(float v) const
{
    // A range with no length puts every value at the low end.
    const float share = props.max > 0.0f ? v / props.max : 0.0f;
    // Example: max 100, value 25, travel 200 gives 50 px from the left; a vertical slider counts
    // from the bottom, so the handle sits at 200 - 50 = 150 from the top.
    const int along = int(float(travel()) * share);
    return horizontal() ? along : travel() - along;
}

float ColorSliderFloat::valueAt(QPointF point) const
{
    // Only handlePointer calls this, after it has checked that travel is positive. Example: travel
    // 200, max 100, pointer x 50 gives 25.
    const float t = float(travel());
    const float v
        = horizontal() ? float(point.x()) / t * props.max : props.max - float(point.y()) / t * props.max;
    return std::max(0.0f, std::min(props.max, v));
}

void ColorSliderFloat::layout()
{
    // Every rectangle follows from the stored value and the current size, so layout has to run
    // again after a change to either.
    const int w = width(), h = height(), t = props.lineThickness;
    const int p = position(m_value);
    if (horizontal()) {
        m_trackRect = QRect(0, h / 2 - t / 2, w, t);
        m_filledRect = QRect(0, h / 2 - t / 2, p, t);
        m_handleRect = QRect(p, h / 2 - props.barHeight / 2, props.barWidth, props.barHeight);
    } else {
        m_trackRect = QRect(w / 2 - t / 2, 0, t, h);
        // position counts from the top, so the vertical fill runs from the handle down to the
        // bottom edge.
        m_filledRect = QRect(w / 2 - t / 2, p, t, h - p);
        m_handleRect = QRect(w / 2 - props.barHeight / 2, p, props.barHeight, props.barWidth);
    }
}

void ColorSliderFloat::resizeEvent(QResizeEvent *)
{
    layout();
}

void ColorSliderFloat::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The background is drawn without antialiasing and the shapes with it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    kit::fillBackground(painter, this, props);
    painter.setRenderHint(QPainter::Antialiasing, true);

    // The two marks where 0 dB (the value 70) sits.
    const int c = position(70.0f) + props.barWidth / 2 - 1;
    const QRect &handle = m_handleRect;
    const int lead = tickLength;
    QRect before, after;
    if (horizontal()) {
        before = QRect(QPoint(c, handle.top() - 5), QPoint(c + tickWidth - 1, handle.top() + lead - 6));
        after = QRect(QPoint(c, handle.bottom() - 4), QPoint(c + tickWidth - 1, handle.bottom() + lead - 5));
    } else {
        before = QRect(QPoint(handle.left() - 5, c), QPoint(handle.left() + lead - 6, c + tickWidth - 1));
        after = QRect(QPoint(handle.right() - 4, c), QPoint(handle.right() + lead - 5, c + tickWidth - 1));
    }
    // The marks are drawn first, so the track, fill and handle paint over any overlap.
    fill(painter, before, TickColor);
    fill(painter, after, TickColor);

    fill(painter, m_trackRect, props.baseColors.pick(isHovered()));
    fill(painter, m_filledRect, props.neutralLightColors.pick(isHovered()));
    fill(painter, m_handleRect, props.lightColors.pick(isHovered()));

    PaintShadow shadow;
    shadow.rect = m_handleRect;
    shadow.color = props.shadowColor;
    shadow.alpha = props.shadowIntensivity;
    shadow.width = props.shadowRadius;
    shadow.draw(painter, false);
}

bool ColorSliderFloat::handlePointer(QMouseEvent *event, bool press)
{
    // A slider no longer than its handle has no travel to map the pointer onto.
    if (travel() <= 0)
        return false;
    const Qt::MouseButtons held = event->buttons();
    // When both buttons are held, a press takes the right one and a move takes the left one.
    const Qt::MouseButton first = press ? Qt::RightButton : Qt::LeftButton;
    const Qt::MouseButton second = press ? Qt::LeftButton : Qt::RightButton;
    const Qt::MouseButton chosen = held & first ? first : (held & second ? second : Qt::NoButton);
    if (chosen == Qt::NoButton)
        return false;
    // The reset value is clamped like setValue, so resetValue 70 with max 40 gives 40.
    // valueChanged is emitted even when the value did not change.
    m_value = chosen == Qt::RightButton ? std::max(0.0f, std::min(props.max, resetValue))
                                        : valueAt(event->position());
    layout();
    update();
    Q_EMIT valueChanged(m_value);
    return true;
}

void ColorSliderFloat::mousePressEvent(QMouseEvent *event)
{
    // An event that is not accepted goes on to the parent widget.
    event->setAccepted(handlePointer(event, true));
}

void ColorSliderFloat::mouseMoveEvent(QMouseEvent *event)
{
    event->setAccepted(handlePointer(event, false));
}

void ColorSliderFloat::mouseReleaseEvent(QMouseEvent *event)
{
    // Releases are never taken, so they always reach the parent.
    event->ignore();
}

// ColorVUMeter

ColorVUMeter::ColorVUMeter(QWidget *parent)
    : QWidget(parent)
{
    kit::registerColorSet();
    // The meter starts at min, so the first paint shows no bar and a peak at the empty end.
    m_value = m_peak = props.min;
    MeterClock::add(this);
}

ColorVUMeter::~ColorVUMeter()
{
    MeterClock::remove(this);
}

void ColorVUMeter::atNextTick(QObject *context, std::function<void()> work)
{
    MeterClock::atNextTick(context, std::move(work));
}

void ColorVUMeter::setValue(float val)
{
    m_value = val;
}

void ColorVUMeter::setValueDB(float db)
{
    // With max 40, -6 dB gives 34, the default overscale, and -60 dB gives -20, which lies below
    // min and draws as an empty bar.
    if (db >= 0.0f)
        m_value = props.max;
    else if (db <= -100.0f)
        m_value = props.min;
    else
        m_value = db + props.max;
}

int ColorVUMeter::meterLength() const
{
    return props.orientation == Qt::Vertical ? height() : width();
}

int ColorVUMeter::barLength(float x, int length) const
{
    // Zero below min and for an empty or inverted range. Example: min 0, max 40, length 200: the
    // value 34 gives round(0.85 × 200) = 170.
    if (x < props.min || !(props.max > props.min))
        return 0;
    if (x > props.max)
        return length;
    return int(std::roundf((x - props.min) / (props.max - props.min) * float(length)));
}

void ColorVUMeter::tick()
{
    // A rise resets the hold count. The peak holds for ticks periods counting the rising one, then
    // falls every tick, never below the current value. With the defaults it falls by 40 × 0.01 =
    // 0.4 per tick from the eleventh tick on.
    if (m_value > m_peak) {
        m_peak = m_value;
        m_holdCount = 0;
    }
    m_holdCount += 1;
    if (m_holdCount > props.ticks) {
        m_holdCount = props.ticks;
        m_peak -= (props.max - props.min) * props.fallSpeed;
        if (m_value > m_peak)
            m_peak = m_value;
    }
    const int length = meterLength();
    // Pixel lengths are compared, not values, so a level change smaller than a pixel causes no
    // repaint.
    if ((barLength(m_value, length) != m_paintedBar || barLength(m_peak, length) != m_paintedPeak)
        && !kit::liveRepaintsHeld(this))
        update();
}

void ColorVUMeter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    kit::fillBackground(painter, this, props);
    fill(painter, rect(), props.baseColors.faded);

    const bool vertical = props.orientation == Qt::Vertical;
    const int w = width(), h = height();
    // The gradient spans the whole meter with its low colour at the empty end. A bar shows it only
    // up to its own length, so the colour at any pixel does not depend on the level.
    if (m_gradientSize != size() || m_gradientOrientation != props.orientation) {
        QLinearGradient gradient(vertical ? QPointF(0, h - 1) : QPointF(0, 0),
                                 vertical ? QPointF(0, 0) : QPointF(w - 1, 0));
        gradient.setColorAt(0, GradientLow);
        gradient.setColorAt(1, GradientHigh);
        m_gradient = QBrush(gradient);
        m_gradientSize = size();
        m_gradientOrientation = props.orientation;
    }

    const int length = meterLength();
    const int a = barLength(m_value, length);
    // b is where overscale falls; the red part covers the bar from b out to its end at a.
    const int b = barLength(props.overscale, length);
    const int c = barLength(m_peak, length);
    const int marker = int(props.barSize);
    if (vertical) {
        fill(painter, QRect(0, h - a, w, a), m_gradient);
        if (b < a)
            fill(painter, QRect(0, h - a, w, a - b), OverscaleRed);
        // The peak marker is barSize thick and starts at the peak's pixel; on a vertical meter it
        // reaches down from h - c.
        fill(painter, QRect(0, h - c, w, marker), Palette::White);
    } else {
        fill(painter, QRect(0, 0, a, h), m_gradient);
        if (b < a)
            fill(painter, QRect(b, 0, a - b, h), OverscaleRed);
        fill(painter, QRect(c, 0, marker, h), Palette::White);
    }
    // These are kept for tick's comparison.
    m_paintedBar = a;
    m_paintedPeak = c;
}
