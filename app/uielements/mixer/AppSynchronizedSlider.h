#pragma once

// The vertical volume fader of a channel strip. Values run from minVal to maxVal (0 to 100;
// 70 is unity gain, marked by two ticks and set by a right click). On a submix that can be
// linked to Stream, a hollow ghost marker shows the channel's Stream volume and a click on it
// snaps the handle there. A muted channel's handle is red. Only the mouse emits valueChanged;
// the owner writes the value and the looks directly and repaints.

#include "uielements/kit/ColorStyle.h"
#include "uielements/kit/HoverWidget.h"

#include <QRect>
#include <QString>
#include <QWidget>

struct AppSynchronizedSliderProperties : ColorStyle
{
    int mode = 1; // AppSynchronizedSlider::Mode
    float value = 0.0f;
    float ghostValue = 0.0f;
    float maxVal = 100.0f; // top of the scale
    float minVal = 0.0f; // limits values; the scale's bottom stays 0
    int barWidth = 30; // handle width
    int barHeight = 10; // handle height
    QString hint;
};

class AppSynchronizedSlider : public kit::HoverWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    Q_PROPERTY(Mode mode READ mode WRITE setMode)
    QUILLON_KIT_PROPERTY(float, value, Value)
    QUILLON_KIT_PROPERTY(float, ghostValue, GhostValue)
    QUILLON_KIT_PROPERTY(float, maxVal, MaxVal)
    QUILLON_KIT_PROPERTY(float, minVal, MinVal)
    QUILLON_KIT_PROPERTY(int, barWidth, BarWidth)
    QUILLON_KIT_PROPERTY(int, barHeight, BarHeight)
    QUILLON_KIT_PROPERTY(QString, hint, Hint)

public:
    // Linkable: the fader of a submix that can follow Stream (grey handle, ghost marker).
    // Plain: the Stream fader (green handle, no ghost).
    enum Mode { Linkable = 0, Plain = 1 };
    Q_ENUM(Mode)

    explicit AppSynchronizedSlider(QWidget *parent = nullptr);

    AppSynchronizedSliderProperties props;
    const int trackWidth = 4;
    const int tickWidth = 10;
    const int tickHeight = 2;
    const int resetValue = 70; // set by the right button
    bool muted = false; // red handle
    bool linked = false; // ghost marker shown and clickable (Linkable mode)

    Mode mode() const { return Mode(props.mode); }
    void setMode(Mode value)
    {
        props.mode = value;
        update();
    }

    // Recomputes the rectangles; runs on every resize and paint. Clamps ghostValue into range.
    void layout();
    // Pixels the handle's top travels over the whole scale: the height less the handle's.
    int travel() const { return height() - props.barHeight; }

    QRect trackRect() const { return m_trackRect; }
    QRect fillRect() const { return m_fillRect; }
    QRect handleRect() const { return m_handleRect; }
    QRect ghostRect() const { return m_ghostRect; }
    // The two marks of the value 70, whatever maxVal is: left, then right.
    QRect leftUnityTick() const;
    QRect rightUnityTick() const;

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
    // int(S * v / maxVal), saturated to the int range; 0 on an empty scale.
    int scaled(float v) const;
    int unityTickTop() const;
    // Applies a press (snap allowed) or a move; false when the event is not the fader's.
    bool handlePointer(QMouseEvent *event, bool press);

    QRect m_trackRect;
    QRect m_fillRect;
    QRect m_handleRect;
    QRect m_ghostRect;
};
