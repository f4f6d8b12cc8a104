#pragma once

// What every voice-effect control shares: the geometry record its owner's layout writes, the
// active flag that gates all mouse handling, the dimming overlay by the active and hover flags,
// and the hint path shown as the tool tip (hover and hint through the kit's HoverWidget).
// Written once here for the buttons, knobs, sliders and the preset-name button.

#include "uielements/kit/HoverWidget.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <optional>

class TfxControl : public kit::HoverWidget
{
    Q_OBJECT

public:
    explicit TfxControl(QWidget *parent = nullptr);

    // The owner's record of this control's rectangle; the owner writes and applies it.
    QRect geometryRecord;

    // An inactive control ignores the mouse and the wheel and is dimmed.
    void setActive(bool active = true);
    bool isActive() const { return m_active; }
    void setHint(const QString &path) { m_hintPath = path; }
    QString hint() const { return m_hintPath; }

    // Black at alpha 64 while inactive, white at alpha 64 while hovered, otherwise nothing.
    std::optional<QColor> overlayColour() const;

protected:
    QString hintPath() const override { return m_hintPath; }

private:
    bool m_active = false;
    QString m_hintPath;
};

// A button with one flag that a mouse release while active toggles, reporting it with changed
// (unless silent); the flag's setter emits nothing.
class TfxToggleButton : public TfxControl
{
    Q_OBJECT

Q_SIGNALS:
    void changed();

protected:
    explicit TfxToggleButton(QWidget *parent = nullptr);

    bool flag() const { return m_flag; }
    void setFlag(bool flag);
    void mouseReleaseEvent(QMouseEvent *event) override;

    bool m_silent = false;

private:
    bool m_flag = false;
};

// A value kept in [minimum, maximum] (below the minimum gives the minimum, else above the
// maximum the maximum), changed by the wheel in steps; every change is reported with changed
// unless the control is silent.
class TfxValueControl : public TfxControl
{
    Q_OBJECT

public:
    void setValue(float value);
    float value() const { return m_value; }
    // Clamps the value again; leaves the wheel step as it was.
    void setMinimum(float minimum);
    float minimum() const { return m_minimum; }
    float maximum() const { return m_maximum; }
    void setStep(float step) { m_step = step; }
    float step() const { return m_step; }

Q_SIGNALS:
    void changed();

protected:
    TfxValueControl(QWidget *parent, float maximum, float step);

    // Clamps the value again, then makes the wheel step the range divided by stepsInRange.
    void setMaximumAndStep(float maximum, float stepsInRange);

    // Where the value lies in its range, 0 to 1; an empty range is drawn at its minimum.
    float fraction() const;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

    float m_value = 0.0f;
    float m_minimum = 0.0f;
    float m_maximum;
    float m_step;
    bool m_silent = false;
};

// Paint helpers of the controls.
namespace tfxpaint {

// The rectangle of the given size centred in area (integer offsets, remainder dropped).
QRect centred(const QRect &area, int width, int height);
// A flat rounded rectangle; with an outline of penWidth pixels when penWidth > 0.
void roundedRect(QPainter &painter, const QRect &rect, int radius, const QColor &fill,
                 const QColor &outline = {}, int penWidth = 0);
// The control's dimming overlay as a rounded rectangle, or nothing.
void overlayRect(QPainter &painter, const TfxControl &control, const QRect &rect, int radius);
// The control's dimming overlay as a filled circle inside rect, or nothing.
void overlayEllipse(QPainter &painter, const TfxControl &control, const QRect &rect);
// A picture stretched into rect at scale, tinted when tint is valid.
void picture(QPainter &painter, const QWidget &widget, const QPixmap &pixmap, const QRect &rect, float scale,
             const QColor &tint = {});
// Text fitted to the rectangle's height.
void fittedText(QPainter &painter, const QString &text, const QRect &rect, const QColor &colour,
                int alignment, bool bold);

} // namespace tfxpaint
