#pragma once

// The value controls of the voice-effect window:
//   AppTFXKnob            a rotary knob over an absolute angle (the bottom 90 degrees are dead)
//   AppTFXSlider          a horizontal slider over [minimum, maximum]
//   AppTFXCenteredSlider  a bipolar slider over [-R, +R]
// Each reports a change of its value with changed (no arguments); the owner reads value().
// A control whose range is empty (minimum equal to maximum, R = 0) shows and maps its minimum.

#include "uielements/voicefx/TfxControl.h"

#include <QPointF>

class AppTFXKnob : public TfxControl
{
    Q_OBJECT

public:
    explicit AppTFXKnob(QWidget *parent = nullptr);

    // The value clamped into [minimum, maximum]; changed when it moved and the knob is not silent.
    void setValue(float value);
    float value() const { return m_value; }
    // Leaves the wheel step as it was.
    void setMinimum(float minimum);
    // Then sets the wheel step to a sixth of the range.
    void setMaximum(float maximum);
    float minimum() const { return m_minimum; }
    float maximum() const { return m_maximum; }
    void setStep(float step) { m_step = step; }
    float step() const { return m_step; }
    void setSilent(bool silent) { m_silent = silent; }

    // The face: a square of side 0.7 W at (0.1425 W, 0.15 H); the mouse turns about its centre.
    QRect faceRect() const;
    // The value the pointer at position points to, or nothing (the dead wedge, the exact centre).
    std::optional<float> valueAt(QPointF position) const;

Q_SIGNALS:
    void changed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void turnTo(QPointF position);

    bool m_silent = false;
    float m_value = 0.0f;
    float m_minimum = 0.0f;
    float m_maximum = 100.0f;
    float m_step = 5.0f;
    Qt::MouseButton m_heldButton = Qt::NoButton;
};

class AppTFXSlider : public TfxControl
{
    Q_OBJECT

public:
    explicit AppTFXSlider(QWidget *parent = nullptr);

    void setValue(float value);
    float value() const { return m_value; }
    // Leaves the wheel step as it was.
    void setMinimum(float minimum);
    // Then sets the wheel step to a twelfth of the range.
    void setMaximum(float maximum);
    float minimum() const { return m_minimum; }
    float maximum() const { return m_maximum; }
    void setStep(float step) { m_step = step; }
    float step() const { return m_step; }

Q_SIGNALS:
    void changed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followPointer(QPointF position);

    float m_value = 0.0f;
    float m_minimum = 0.0f;
    float m_maximum = 100.0f;
    float m_step = 10.0f;
};

class AppTFXCenteredSlider : public TfxControl
{
    Q_OBJECT

public:
    explicit AppTFXCenteredSlider(QWidget *parent = nullptr);

    void setValue(float value);
    float value() const { return m_value; }
    // R = range, the wheel step a tenth of it.
    void setRange(float range);
    float range() const { return m_range; }
    void setStep(float step) { m_step = step; }
    float step() const { return m_step; }

Q_SIGNALS:
    void changed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followPointer(QPointF position);

    float m_value = 0.0f;
    float m_range = 100.0f;
    float m_step = 10.0f;
};
