/*
 * Keeps the hover flag in step with enter and leave events, filtered by the hover rule. On tooltip
 * events it fills the tooltip from the widget's hint path before QWidget's default handling shows
 * it; subclasses supply the path and react through hoverChanged.
 */
#include "uielements/kit/HoverWidget.h"

#include "uielements/kit/ColorStyle.h"

#include <QEnterEvent>
#include <QEvent>

namespace kit {

HoverWidget::HoverWidget(QWidget *parent, HoverRule hoverRule, HintRule hintRule)
    : QWidget(parent)
    , m_hoverRule(hoverRule)
    , m_hintRule(hintRule)
{
    // Starts with an empty tooltip; the tooltip handler fills it on each event.
    if (hintRule != HintRule::None)
        setToolTip(QString());
}

void HoverWidget::setHovered(bool hovered)
{
    m_hovered = hovered;
    update();
}

bool HoverWidget::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && m_hintRule != HintRule::None) {
        const QString path = hintPath();
        if (m_hintRule == HintRule::Always || !path.isEmpty())
            applyHintTooltip(this, path);
    }
    return QWidget::event(event);
}

void HoverWidget::enterEvent(QEnterEvent *event)
{
    // Re-evaluated on every enter, so a widget enabled while the pointer is already inside stays
    // unhovered until the next enter.
    m_hovered = m_hoverRule == HoverRule::Always || isEnabled();
    if (m_hovered)
        hoverChanged(true);
    update();
    event->accept();
}

void HoverWidget::leaveEvent(QEvent *event)
{
    m_hovered = false;
    hoverChanged(false);
    update();
    event->accept();
}

} // namespace kit
