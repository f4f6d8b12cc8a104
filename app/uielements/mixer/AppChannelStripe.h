#pragma once

// The mixer screen's column of controls for one input channel: the channel header on top, the
// OLVANE and T-FX buttons under it, the fader between two level meters, and solo, mute and
// link at the bottom. An offline strip shows only its header, its frame and a grey
// disconnected picture. The strip holds no audio state: its owner sets its values and
// connects to its children's signals.

#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorContainer.h"
#include "uielements/kit/ColorSliderMeter.h"
#include "uielements/mixer/AppChannelHeader.h"
#include "uielements/mixer/AppSynchronizedSlider.h"

#include <QRect>
#include <QWidget>

struct AppChannelStripeProperties : AppChannelColorStyle
{
    int defaultWidth = 124; // not used by the strip
    int defaultHeight = 242; // not used by the strip
    int extBorder = 4; // inset of the frame from the widget's edge
    int frameRadius = 12;
    int frameThickness = 2;
    int border = 10; // inner spacing
    int headerWidth = 96; // only in the base size
    int headerHeight = 96;
    int buttonsHeight = 24; // OLVANE and T-FX
    int controlsHeight = 40; // the solo and mute row
    int VUMeterWidth = 4;
};

// An own property of the strip: stores the value, then re-applies the state.
#define QUILLON_STRIPE_PROPERTY(Type, name, Name)                                                            \
    Q_PROPERTY(Type name READ name WRITE set##Name)                                                          \
public:                                                                                                      \
    Type name() const                                                                                        \
    {                                                                                                        \
        return props.name;                                                                                   \
    }                                                                                                        \
    void set##Name(const Type &value)                                                                        \
    {                                                                                                        \
        props.name = value;                                                                                  \
        applyState();                                                                                        \
    }

class AppChannelStripeElement : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_STRIPE_PROPERTY(int, defaultWidth, DefaultWidth)
    QUILLON_STRIPE_PROPERTY(int, defaultHeight, DefaultHeight)
    QUILLON_STRIPE_PROPERTY(int, extBorder, ExtBorder)
    QUILLON_STRIPE_PROPERTY(int, frameRadius, FrameRadius)
    QUILLON_STRIPE_PROPERTY(int, frameThickness, FrameThickness)
    QUILLON_STRIPE_PROPERTY(int, border, Border)
    QUILLON_STRIPE_PROPERTY(int, headerWidth, HeaderWidth)
    QUILLON_STRIPE_PROPERTY(int, headerHeight, HeaderHeight)
    QUILLON_STRIPE_PROPERTY(int, buttonsHeight, ButtonsHeight)
    QUILLON_STRIPE_PROPERTY(int, controlsHeight, ControlsHeight)
    QUILLON_STRIPE_PROPERTY(int, VUMeterWidth, VUMeterWidth)
    Q_PROPERTY(AppChannelState state READ state WRITE setState)
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(QString devname READ devname WRITE setDevname)
    Q_PROPERTY(QPixmap icon READ icon WRITE setIcon)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    // The width and height of the area the disconnected picture is drawn into.
    static constexpr int DisconnectedWidth = 50;
    static constexpr int DisconnectedHeight = 178;

    AppChannelStripeElement();

    // Children, in stacking order; they die with the strip.
    AppChannelHeader *const header;
    ColorVUMeter *const leftMeter;
    ColorVUMeter *const rightMeter;
    AppSynchronizedSlider *const fader;
    ColorLightButton *const muteButton;
    ColorLightButton *const soloButton;
    ColorLightButton *const linkButton;
    ColorButton *const olvaneButton;
    ColorButton *const tfxButton;

    AppChannelStripeProperties props;

    // State, name, device name, icon and colour live in the header.
    AppChannelState state() const { return header->state(); }
    void setState(AppChannelState value);
    QString name() const { return header->name(); }
    void setName(const QString &value);
    QString devname() const { return header->devname(); }
    void setDevname(const QString &value);
    QPixmap icon() const { return header->icon(); }
    void setIcon(const QPixmap &value);
    QColor color() const { return header->color(); }
    void setColor(const QColor &value);

    // Shows or hides the controls for the state (the link button keeps its visibility; the
    // header always shows) and repaints.
    void applyState();

    QRect frameRect() const { return m_frameRect; }
    QRect headerRect() const { return m_headerRect; }
    QRect bodyRect() const { return m_bodyRect; }
    QRect faderAreaRect() const { return m_faderAreaRect; }
    QRect controlsRect() const { return m_controlsRect; }
    QRect disconnectedRect() const { return m_disconnectedRect; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildControls();

    QRect m_frameRect;
    QRect m_headerRect;
    QRect m_bodyRect;
    QRect m_tfxRect;
    QRect m_olvaneRect;
    QRect m_faderAreaRect;
    QRect m_meterAreaRect;
    QRect m_leftMeterRect;
    QRect m_rightMeterRect;
    QRect m_faderRect;
    QRect m_controlsRect;
    QRect m_soloRect;
    QRect m_muteRect;
    QRect m_linkRect;
    QRect m_disconnectedRect;
};

// A strip in the mixer screen's scrolling row of strips.
class AppChannelStripeContainerItem : public AppChannelStripeElement, public ColorContainerItem
{
    Q_OBJECT

public:
    AppChannelStripeContainerItem() = default;

    // Watches the strip and every child that takes the mouse, except the link button.
    void installEventFilters(QObject *container) override;
};
