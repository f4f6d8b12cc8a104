#include "uielements/voicefx/TfxControl.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/kit/ColorStyle.h"
#include "uielements/voicefx/TfxColours.h"

#include <QEvent>
#include <QPainter>

TfxControl::TfxControl(QWidget *parent)
    : QWidget(parent)
{ }

void TfxControl::setActive(bool active)
{
    m_active = active;
    update();
}

std::optional<QColor> TfxControl::overlayColour() const
{
    if (!m_active)
        return TfxColours::inactiveOverlay();
    if (m_hovered)
        return TfxColours::hoverOverlay();
    return std::nullopt;
}

bool TfxControl::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !m_hintPath.isEmpty())
        kit::applyHintTooltip(this, m_hintPath);
    return QWidget::event(event);
}

void TfxControl::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void TfxControl::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

namespace tfxpaint {

QRect centred(const QRect &area, int width, int height)
{
    return QRect(area.left() + (area.width() - width) / 2, area.top() + (area.height() - height) / 2, width,
                 height);
}

void roundedRect(QPainter &painter, const QRect &rect, int radius, const QColor &fill, const QColor &outline,
                 int penWidth)
{
    PaintRoundedRect shape;
    shape.rect = rect;
    shape.radius = radius;
    shape.brush = QBrush(fill, Qt::SolidPattern);
    if (penWidth > 0) {
        shape.pen = QPen(outline);
        shape.setPenWidth(penWidth);
    }
    shape.draw(painter);
}

void overlayRect(QPainter &painter, const TfxControl &control, const QRect &rect, int radius)
{
    if (const auto colour = control.overlayColour())
        roundedRect(painter, rect, radius, *colour);
}

void overlayEllipse(QPainter &painter, const TfxControl &control, const QRect &rect)
{
    if (const auto colour = control.overlayColour()) {
        PaintEllipse circle(rect);
        circle.color = *colour;
        circle.draw(painter);
    }
}

void picture(QPainter &painter, const QWidget &widget, const QPixmap &pixmap, const QRect &rect, float scale,
             const QColor &tint)
{
    PaintPixmap drawn(pixmap);
    drawn.rect = rect;
    drawn.scale = scale;
    drawn.tint = tint.isValid();
    drawn.color = tint;
    drawn.draw(painter, kit::devicePixelRatio(&widget), true);
}

void fittedText(QPainter &painter, const QString &text, const QRect &rect, const QColor &colour,
                int alignment, bool bold)
{
    PaintText line(text);
    line.rect = rect;
    line.color = colour;
    line.alignment = alignment;
    line.bold = bold;
    line.fitPixelSize = true;
    line.draw(painter, true);
}

} // namespace tfxpaint
