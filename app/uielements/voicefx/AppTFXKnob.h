#pragma once

// The value controls of the voice-effect window:
//   AppTFXKnob            a rotary knob over an absolute angle (the bottom 90 degrees are dead)
//   AppTFXSlider          a horizontal slider over [minimum, maximum]
//   AppTFXCenteredSlider  a bipolar slider over [-R, +R]
// (the two sliders' mouse handling is TfxSliderControl's).
// Each reports a change of its value with changed (no arguments); the owner reads value().
// A control whose range is empty (minimum equal to maximum, R = 0) shows and maps its minimum.

#include "uielements/voicefx/TfxControl.h"

#include <QPointF>

class AppTFXKnob : public TfxValueControl
{
    Q_OBJECT

public:
    explicit AppTFXKnob(QWidget *parent = nullptr);

    // Then sets the wheel step to a sixth of the range.
    void setMaximum(float maximum) { setMaximumAndStep(maximum, 6.0f); }
    // While silent, changes are not reported (the owner restoring a stored state).
    void setSilent(bool silent) { m_silent = silent; }

    // The face: a square of side 0.7 W at (0.1425 W, 0.15 H); the mouse turns about its centre.
    QRect faceRect() const;
    // The value the pointer at position points to, or nothing (the dead wedge, the exact centre).
    std::optional<float> valueAt(QPointF position) const;

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void turnTo(QPointF position);

    Qt::MouseButton m_heldButton = Qt::NoButton;
};

// What both sliders share: while active, a press or a move takes the value under the pointer,
// and a right press resets it.
class TfxSliderControl : public TfxValueControl
{
    Q_OBJECT

protected:
    using TfxValueControl::TfxValueControl;

    // The value at pixel column x, and the value a right press gives.
    virtual float valueAtX(int x) const = 0;
    virtual float resetValue() const = 0;

    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

class AppTFXSlider : public TfxSliderControl
{
    Q_OBJECT

public:
    explicit AppTFXSlider(QWidget *parent = nullptr);

    // Then sets the wheel step to a twelfth of the range.
    void setMaximum(float maximum) { setMaximumAndStep(maximum, 12.0f); }

protected:
    float valueAtX(int x) const override;
    float resetValue() const override { return m_minimum; }
    void paintEvent(QPaintEvent *event) override;
};

class AppTFXCenteredSlider : public TfxSliderControl
{
    Q_OBJECT

public:
    explicit AppTFXCenteredSlider(QWidget *parent = nullptr);

    // R = range, the wheel step a tenth of it.
    void setRange(float range);
    float range() const { return m_maximum; }

protected:
    float valueAtX(int x) const override;
    float resetValue() const override { return 0.0f; }
    void paintEvent(QPaintEvent *event) override;
};
