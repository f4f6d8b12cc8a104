#pragma once

// The kit's click widgets. None takes the keyboard focus. This header holds:
// - ColorClickButton: what the three buttons share (pointer, hint tooltip, clicked);
// - ColorButton and ColorButtonProperties: a text button with an optional picture;
// - ColorLightButton and ColorLightButtonProperties: a picture that toggles on every click;
// - ColorLightPushButton and ColorLightPushButtonProperties: a picture push button;
// - ColorSwitch and ColorSwitchProperties: an on/off slider switch.

#include "uielements/kit/ColorStyle.h"
#include "uielements/kit/HoverWidget.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

// The three buttons: hovered while the pointer is over them, a tooltip from their hint path, and
// clicked on the release of any mouse button when click() says so. The hint rule is the one
// parameter they differ in.
class ColorClickButton : public kit::HoverWidget
{
    Q_OBJECT

public:
    ColorClickButton(QWidget *parent, HintRule hintRule);

Q_SIGNALS:
    void clicked();

protected:
    // What a release does before clicked is emitted; false suppresses clicked.
    virtual bool click() { return true; }

    void mouseReleaseEvent(QMouseEvent *event) override;
};

struct ColorButtonProperties : ColorStyle
{
    QPixmap icon;
    float iconSize = 12.0f; // exposed only
    int radius = 5;
    int border = 5; // inner margin, and the gap between label and picture
    int textSize = 12; // height of the label area and side of the picture square
    QString label;
    int align = Qt::AlignLeft | Qt::AlignVCenter;
    int iconAlign = Qt::AlignRight; // Qt::AlignLeft puts the picture left of the label
    QString hint;
    bool bold = true;
    bool underscored = false;
    bool active = true; // false draws the inactive colours and suppresses clicked
};

class ColorButton : public ColorClickButton
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(QPixmap, icon, Icon)
    QUILLON_KIT_PROPERTY(float, iconSize, IconSize)
    QUILLON_KIT_PROPERTY(int, radius, Radius)
    QUILLON_KIT_PROPERTY(int, border, Border)
    QUILLON_KIT_PROPERTY(int, textSize, TextSize)
    QUILLON_KIT_PROPERTY(QString, label, Label)
    QUILLON_KIT_PROPERTY(int, align, Align)
    QUILLON_KIT_PROPERTY(int, iconAlign, IconAlign)
    QUILLON_KIT_PROPERTY(QString, hint, Hint)
    QUILLON_KIT_PROPERTY(bool, bold, Bold)
    QUILLON_KIT_PROPERTY(bool, underscored, Underscored)
    QUILLON_KIT_PROPERTY(bool, active, Active)

public:
    explicit ColorButton(QWidget *parent = nullptr);

    ColorButtonProperties props;

    QRect labelRect() const { return m_labelRect; }
    QRect iconRect() const { return m_iconRect; }

protected:
    QString hintPath() const override { return props.hint; }
    bool click() override { return props.active; }
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect m_labelRect;
    QRect m_iconRect;
};

struct ColorLightButtonProperties : ColorStyle
{
    QPixmap onPixmap;
    QPixmap offPixmap;
    float iconRatio = 0.75f;
    int radius = 5;
    QString hint;
    bool checked = false;
};

// A picture that toggles between a checked and an unchecked picture on every click.
class ColorLightButton : public ColorClickButton
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(QPixmap, onPixmap, OnPixmap)
    QUILLON_KIT_PROPERTY(QPixmap, offPixmap, OffPixmap)
    QUILLON_KIT_PROPERTY(float, iconRatio, IconRatio)
    QUILLON_KIT_PROPERTY(int, radius, Radius)
    QUILLON_KIT_PROPERTY(QString, hint, Hint)
    QUILLON_KIT_PROPERTY(bool, checked, Checked)

public:
    explicit ColorLightButton(QWidget *parent = nullptr);

    ColorLightButtonProperties props;

protected:
    QString hintPath() const override { return props.hint; }
    bool click() override;
    void paintEvent(QPaintEvent *event) override;
};

struct ColorLightPushButtonProperties : ColorStyle
{
    QPixmap icon;
    float scaleFactor = 1.0f;
    int radius = 5;
    QString hint;
};

class ColorLightPushButton : public ColorClickButton
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(QPixmap, icon, Icon)
    QUILLON_KIT_PROPERTY(float, scaleFactor, ScaleFactor)
    QUILLON_KIT_PROPERTY(int, radius, Radius)
    QUILLON_KIT_PROPERTY(QString, hint, Hint)

public:
    explicit ColorLightPushButton(QWidget *parent = nullptr);

    ColorLightPushButtonProperties props;

protected:
    QString hintPath() const override { return props.hint; }
    void paintEvent(QPaintEvent *event) override;
};

struct ColorSwitchProperties : ColorStyle
{
    ColorSet circleColors{Palette::White, Palette::Grey160, Palette::Grey105}; // knob while on
    ColorSet negativeCircleColors = ColorStyle::light(); // knob while off
    int switchWidth = 30;
    int switchHeight = 15;
};

// A switch's knob set followed by its three single colours.
#define QUILLON_SWITCH_KNOB_COLORS(name, Name)                                                               \
    QUILLON_COLOR_SET(name, Name)                                                                            \
    QUILLON_COLOR_SINGLES(name, Name)

// An on/off slider switch: a click on its track toggles it.
class ColorSwitch : public kit::HoverWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_SWITCH_KNOB_COLORS(circle, Circle)
    QUILLON_SWITCH_KNOB_COLORS(negativeCircle, NegativeCircle)
    QUILLON_KIT_PROPERTY(int, switchWidth, SwitchWidth)
    QUILLON_KIT_PROPERTY(int, switchHeight, SwitchHeight)

public:
    explicit ColorSwitch(QWidget *parent = nullptr);

    ColorSwitchProperties props;
    // Off draws the inactive colours and ignores clicks. Owners assign it and call update().
    bool active = true;

    bool isChecked() const { return m_checked; }
    QRect trackRect() const { return m_trackRect; }

public Q_SLOTS:
    void setChecked(bool chk);

Q_SIGNALS:
    void checkedChanged(bool chk);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_checked = false;
    QRect m_trackRect;
};
