#pragma once

// The kit's click widgets: a text button with an optional picture, a picture toggle, a picture
// push button and an on/off slider switch. None takes the keyboard focus.

#include "uielements/kit/ColorStyle.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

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

class ColorButton : public QWidget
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

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hovered = false;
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
class ColorLightButton : public QWidget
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

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hovered = false;
};

struct ColorLightPushButtonProperties : ColorStyle
{
    QPixmap icon;
    float scaleFactor = 1.0f;
    int radius = 5;
    QString hint;
};

class ColorLightPushButton : public QWidget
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

Q_SIGNALS:
    void clicked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hovered = false;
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
class ColorSwitch : public QWidget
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
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_checked = false;
    bool m_hovered = false;
    QRect m_trackRect;
};
