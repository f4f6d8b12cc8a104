/*
 * Keeps the hover flag current, setting it before hoverChanged runs so that call sees the new
 * state.
 */
#include "uielements/samplepads/PadEditorStyle.h"

#include <QEnterEvent>

void PadHoverWidget::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    hoverChanged();
    QWidget::enterEvent(event);
}

void PadHoverWidget::leaveEvent(QEvent *event)
{
    m_hovered = false;
    hoverChanged();
    QWidget::leaveEvent(event);
}
