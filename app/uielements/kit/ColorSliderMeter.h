#pragma once

// The kit's value widgets: a straight float fader with a shadowed handle, and a bar level meter
// fed with decibels whose peak marker holds and then falls.

#include "uielements/kit/ColorStyle.h"
#include "uielements/kit/HoverWidget.h"

#include <QBrush>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>

struct ColorSliderFloatProperties : ColorStyle
{
    ColorSliderFloatProperties() { lightColors = ColorStyle::green(); }

    QColor shadowColor = Palette::Black;
    int shadowIntensivity = 21; // alpha of the shadow at the handle's edge
    int shadowRadius = 8;
    int barWidth = 10; // handle size along the travel axis
    int barHeight = 28; // handle size across the travel axis
    int lineThickness = 4;
    Qt::Orientation orientation = Qt::Horizontal; // anything else behaves as vertical
    float max = 100.0f; // the lower end is always 0
    QString hint;
};

// A fader for a value from 0 to max. The left button sets the value from the pointer, the right
// button sets the reset value; both emit valueChanged on every press and move.
class ColorSliderFloat : public kit::HoverWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(QColor, shadowColor, ShadowColor)
    QUILLON_KIT_PROPERTY(int, shadowIntensivity, ShadowIntensivity)
    QUILLON_KIT_PROPERTY(int, shadowRadius, ShadowRadius)
    QUILLON_KIT_PROPERTY(int, barWidth, BarWidth)
    QUILLON_KIT_PROPERTY(int, barHeight, BarHeight)
    QUILLON_KIT_PROPERTY(int, lineThickness, LineThickness)
    QUILLON_KIT_PROPERTY(Qt::Orientation, orientation, Orientation)
    QUILLON_KIT_PROPERTY(float, max, Max)
    QUILLON_KIT_PROPERTY(QString, hint, Hint)

public:
    explicit ColorSliderFloat(QWidget *parent = nullptr);

    ColorSliderFloatProperties props;
    int tickLength = 10;
    int tickWidth = 2;
    float resetValue = 70.0f; // set by the right button

    // Clamps to [0, max], lays out and repaints; emits nothing.
    void setValue(float newValue);
    float value() const { return m_value; }

    QRect handleRect() const { return m_handleRect; }
    QRect filledRect() const { return m_filledRect; }
    QRect trackRect() const { return m_trackRect; }

Q_SIGNALS:
    void valueChanged(float newValue);

protected:
    QString hintPath() const override { return props.hint; }
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool horizontal() const { return props.orientation == Qt::Horizontal; }
    // Pixels the handle's leading edge can travel; 0 or less when the slider is no longer than
    // its handle.
    int travel() const;
    int position(float v) const;
    float valueAt(QPointF point) const;
    void layout();
    // Applies a press or move; false when the event is not the slider's.
    bool handlePointer(QMouseEvent *event, bool press);

    float m_value = 0.0f;
    QRect m_handleRect;
    QRect m_filledRect;
    QRect m_trackRect;
};

struct ColorVUMeterProperties : ColorStyle
{
    ColorVUMeterProperties()
    {
        lightColors = ColorStyle::green();
        negativeLightColors = ColorStyle::uniform(Palette::Red);
    }

    uint indicatorWidth = 2; // exposed only
    uint ticks = 10; // timer periods the peak marker holds before it falls
    uint barSize = 2; // thickness of the peak marker
    float fallSpeed = 0.01f; // fall per period, as a share of (max - min)
    int overscaleColorIntensivity = 255; // exposed only
    Qt::Orientation orientation = Qt::Horizontal; // Qt::Vertical fills bottom-up
    float min = 0.0f; // drawn as an empty bar
    float max = 40.0f; // drawn as a full bar
    float overscale = 34.0f; // the bar turns red above it
};

// A level meter. Levels arrive at any rate; the meter draws them on a 50 ms tick. Every meter of
// the program ticks on one shared clock, so that a window's meters repaint in one pass of its
// window instead of one pass each. A meter in a window whose repaints are held
// (kit::holdLiveRepaints) goes on ticking but schedules no repaint.
class ColorVUMeter : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(uint, indicatorWidth, IndicatorWidth)
    QUILLON_KIT_PROPERTY(uint, ticks, Ticks)
    QUILLON_KIT_PROPERTY(uint, barSize, BarSize)
    QUILLON_KIT_PROPERTY(float, fallSpeed, FallSpeed)
    QUILLON_KIT_PROPERTY(int, overscaleColorIntensivity, OverscaleColorIntensivity)
    QUILLON_KIT_PROPERTY(Qt::Orientation, orientation, Orientation)
    QUILLON_KIT_PROPERTY(float, min, Min)
    QUILLON_KIT_PROPERTY(float, max, Max)
    QUILLON_KIT_PROPERTY(float, overscale, Overscale)

public:
    explicit ColorVUMeter(QWidget *parent = nullptr);
    ~ColorVUMeter() override;

    ColorVUMeterProperties props;
    static constexpr int interval = 50; // timer period in milliseconds

    float value() const { return m_value; }
    float peak() const { return m_peak; }

    // Bar length in pixels of a value, for a meter length of L pixels.
    int barLength(float x, int length) const;

    // One timer period: the peak follows a rise, holds, then falls; the meter repaints when what
    // it draws changed, unless its window's repaints are held. The clock calls it; tests drive it
    // by hand.
    void tick();

    // Runs work once, at the next tick of the meters' clock and before the meters tick, unless
    // context is gone by then; at once while no meter exists, as no clock runs. Levels set by
    // such work are the latest the tick draws, however many came since the last one.
    static void atNextTick(QObject *context, std::function<void()> work);

public Q_SLOTS:
    // Stores the level; the next tick draws it.
    void setValue(float val);
    // max at 0 dB and above, min at -100 dB and below, dB + max between (not clamped to min).
    void setValueDB(float db);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int meterLength() const;

    float m_value = 0.0f;
    float m_peak = 0.0f;
    uint m_holdCount = 0;
    // What the last paint drew, so that a tick that changes nothing repaints nothing.
    int m_paintedBar = -1;
    int m_paintedPeak = -1;
    // The level gradient, rebuilt when the size or the orientation changes.
    QBrush m_gradient;
    QSize m_gradientSize;
    Qt::Orientation m_gradientOrientation = Qt::Horizontal;
};
