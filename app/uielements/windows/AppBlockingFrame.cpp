/*
 * A shade drawn over other widgets while active. It paints a black fill at the chosen alpha and
 * swallows presses, moves and wheel turns so nothing beneath reacts, and it reports releases and
 * double clicks as clicked.
 */
#include "uielements/windows/AppBlockingFrame.h"

#include "uielements/PaintPrimitives.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

AppBlockingFrame::AppBlockingFrame(QWidget *parent)
    : QWidget(parent)
{
    hide();
}

AppBlockingFrame::~AppBlockingFrame() = default;

void AppBlockingFrame::fade(int internsivity)
{
    // The alpha is kept in 1 to 255: fade(0) gives 1, and fade(300) gives 255.
    intensity = std::clamp(internsivity, 1, 255);
    update();
}

void AppBlockingFrame::activate()
{
    raise();
    show();
    // repaint paints at once rather than at the next pass of the event loop, so the shade shows
    // before control returns to the loop.
    repaint();
}

void AppBlockingFrame::deactivate()
{
    hide();
}

void AppBlockingFrame::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void AppBlockingFrame::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT clicked();
}

void AppBlockingFrame::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT clicked();
}

void AppBlockingFrame::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void AppBlockingFrame::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

void AppBlockingFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintRoundedRect shade;
    shade.rect = rect();
    shade.brush = QBrush(Palette::withAlpha(Palette::Black, intensity), Qt::SolidPattern);
    shade.draw(painter);
}

void AppBlockingFrame::resizeEvent(QResizeEvent *event)
{
    event->accept();
}
