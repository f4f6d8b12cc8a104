#include "uielements/kit/ColorButtons.h"

#include "uielements/PaintPrimitives.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QString DefaultButtonIcon = QStringLiteral(":/resources/rect_arrow.png");
const QString DefaultPicture = QStringLiteral(":/resources/cube.png");

void fillBody(QPainter &painter, const QRect &rect, int radius, const QColor &color)
{
    kit::fillRounded(painter, rect, radius, color);
}

void drawPicture(QPainter &painter, const QWidget *widget, const QPixmap &picture, const QRect &rect,
                 float scale, const QColor &tint)
{
    kit::drawPicture(painter, widget, picture, rect, scale, tint);
}

} // namespace

// ColorButton

ColorButton::ColorButton(QWidget *parent)
    : QWidget(parent)
{
    kit::registerColorSet();
    props.icon = QPixmap(DefaultButtonIcon);
    setToolTip(QString());
}

bool ColorButton::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && !props.hint.isEmpty())
        kit::applyHintTooltip(this, props.hint);
    return QWidget::event(event);
}

void ColorButton::resizeEvent(QResizeEvent *)
{
    const int w = width(), h = height();
    const bool withIcon = !props.icon.isNull();
    const bool iconLeft = props.iconAlign == Qt::AlignLeft;
    const int labelLeft = withIcon && iconLeft ? props.textSize + 2 * props.border : props.border;
    const int labelTop = (h - props.textSize) / 2;
    const int labelWidth = withIcon ? w - 3 * props.border - props.textSize : w - 2 * props.border;
    m_labelRect = QRect(labelLeft, labelTop, labelWidth, props.textSize);
    const int iconLeftEdge = iconLeft ? props.border : w - props.textSize - props.border;
    m_iconRect = QRect(iconLeftEdge, labelTop, props.textSize, props.textSize);
}

void ColorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    kit::fillBackground(painter, this, props);
    painter.setRenderHint(QPainter::Antialiasing, true);
    fillBody(painter, rect(), props.radius, props.baseColors.pick(props.active, m_hovered));

    const QColor &textColor = props.textColors.pick(props.active, m_hovered);
    PaintText text(props.label);
    text.rect = m_labelRect;
    text.color = textColor;
    text.bold = props.bold;
    text.underline = props.underscored;
    text.alignment = props.align;
    text.elide = true;
    text.fitPixelSize = true;
    text.draw(painter, true);

    if (!props.icon.isNull())
        drawPicture(painter, this, props.icon, m_iconRect, 1.0f, textColor);
}

void ColorButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (props.active)
        Q_EMIT clicked();
    event->accept();
}

void ColorButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    event->accept();
}

void ColorButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    event->accept();
}

// ColorLightButton

ColorLightButton::ColorLightButton(QWidget *parent)
    : QWidget(parent)
{
    kit::registerColorSet();
    props.onPixmap = QPixmap(DefaultPicture);
    props.offPixmap = props.onPixmap;
    setToolTip(QString());
}

bool ColorLightButton::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        kit::applyHintTooltip(this, props.hint);
    return QWidget::event(event);
}

void ColorLightButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    kit::fillBackground(painter, this, props);
    painter.setRenderHint(QPainter::Antialiasing, true);
    fillBody(painter, rect(), props.radius, props.baseColors.pick(m_hovered));
    const QColor &tint
        = props.checked ? props.lightColors.pick(m_hovered) : props.neutralLightColors.pick(m_hovered);
    drawPicture(painter, this, props.checked ? props.onPixmap : props.offPixmap, rect(), props.iconRatio,
                tint);
}

void ColorLightButton::mouseReleaseEvent(QMouseEvent *event)
{
    props.checked = !props.checked;
    update();
    Q_EMIT clicked();
    event->accept();
}

void ColorLightButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    event->accept();
}

void ColorLightButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    event->accept();
}

// ColorLightPushButton

ColorLightPushButton::ColorLightPushButton(QWidget *parent)
    : QWidget(parent)
{
    kit::registerColorSet();
    props.icon = QPixmap(DefaultPicture);
    setToolTip(QString());
}

bool ColorLightPushButton::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        kit::applyHintTooltip(this, props.hint);
    return QWidget::event(event);
}

void ColorLightPushButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    kit::fillBackground(painter, this, props);
    painter.setRenderHint(QPainter::Antialiasing, true);
    fillBody(painter, rect(), props.radius, props.baseColors.pick(m_hovered));
    drawPicture(painter, this, props.icon, rect(), props.scaleFactor, props.lightColors.pick(m_hovered));
}

void ColorLightPushButton::mouseReleaseEvent(QMouseEvent *event)
{
    Q_EMIT clicked();
    event->accept();
}

void ColorLightPushButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    event->accept();
}

void ColorLightPushButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    event->accept();
}

// ColorSwitch

ColorSwitch::ColorSwitch(QWidget *parent)
    : QWidget(parent)
{
    kit::registerColorSet();
    setEnabled(true);
}

void ColorSwitch::setChecked(bool chk)
{
    if (chk == m_checked)
        return;
    m_checked = chk;
    Q_EMIT checkedChanged(chk);
    update();
}

void ColorSwitch::resizeEvent(QResizeEvent *event)
{
    m_trackRect = QRect((width() - props.switchWidth) / 2, (height() - props.switchHeight) / 2,
                        props.switchWidth, props.switchHeight);
    event->accept();
}

void ColorSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    kit::fillBackground(painter, this, props);

    const bool on = m_checked && isEnabled();
    const int radius = int(props.switchHeight * 0.5);
    fillBody(painter, m_trackRect, radius,
             (on ? props.lightColors : props.negativeLightColors).pick(active, m_hovered));

    const int knobLeft = on ? m_trackRect.right() - props.switchHeight + 1 : m_trackRect.left();
    const QRect knob(knobLeft, m_trackRect.top(), props.switchHeight, props.switchHeight);
    fillBody(painter, knob, radius,
             (on ? props.circleColors : props.negativeCircleColors).pick(active, m_hovered));
}

void ColorSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    if (active) {
        const QPoint at = event->position().toPoint();
        if (at.x() < m_trackRect.left() || at.x() > m_trackRect.right() || at.y() < m_trackRect.top()
            || at.y() > m_trackRect.bottom()) {
            event->ignore();
            return;
        }
        setChecked(!m_checked);
    }
    event->accept();
}

void ColorSwitch::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    event->accept();
}

void ColorSwitch::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    event->accept();
}
