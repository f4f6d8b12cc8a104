#pragma once

// What every voice-effect control shares: the geometry record its owner's layout writes, the
// active flag that gates all mouse handling, the hover flag with its dimming overlay, and the
// hint path shown as the tool tip. Written once here for the buttons, knobs, sliders and the
// preset-name button.

#include <QColor>
#include <QRect>
#include <QString>
#include <QWidget>

#include <optional>

class TfxControl : public QWidget
{
    Q_OBJECT

public:
    explicit TfxControl(QWidget *parent = nullptr);

    // The owner's record of this control's rectangle; the owner writes and applies it.
    QRect geometryRecord;

    // An inactive control ignores the mouse and the wheel and is dimmed.
    void setActive(bool active = true);
    bool isActive() const { return m_active; }
    bool isHovered() const { return m_hovered; }
    void setHint(const QString &path) { m_hintPath = path; }
    QString hint() const { return m_hintPath; }

    // Black at alpha 64 while inactive, white at alpha 64 while hovered, otherwise nothing.
    std::optional<QColor> overlayColour() const;

protected:
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hovered = false;
    bool m_active = false;
    QString m_hintPath;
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
