/*
 * Lays child widgets out in a row or column that scrolls by dragging along it or by the wheel, and
 * lets an item be dragged out by moving across it. Item events reach eventFilter, which shares
 * gestureState and gestureSamples with mouseMoveEvent: a press resets them, the first moves decide
 * between scrolling and dragging, and the release is swallowed after either. scrollOffset, kept in
 * range by clampOffset, is where relayout places the first item. Drag contents, drop acceptance
 * and the results of a drag are left to the hooks called from startItemDrag, dragEnterEvent and
 * dropEvent.
 */
#include "uielements/kit/ColorContainer.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QWheelEvent>

namespace {

int wheelSteps(int component, int step)
{
    // Only the sign of a wheel component counts: 120 or 15 both give +step.
    return component > 0 ? step : (component < 0 ? -step : 0);
}

} // namespace

ColorContainer::ColorContainer(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

ColorContainer::~ColorContainer()
{
    items.clear();
    gestureSamples.clear();
}

void ColorContainer::adoptItem(QWidget *widget, ColorContainerItem *item, int index)
{
    widget->setParent(this);
    item->installEventFilters(this);
    widget->show();
    // An index that is negative or past the end appends: index -1 with three items puts the widget
    // fourth.
    if (index < 0 || index > items.size())
        items.append(widget);
    else
        items.insert(index, widget);
    relayout();
}

int ColorContainer::lengthOf(const QWidget *item) const
{
    return orientation == Qt::Horizontal ? item->width() : item->height();
}

void ColorContainer::relayout()
{
    beforeLayout();
    clampOffset();
    int position = scrollOffset;
    for (QWidget *item : std::as_const(items)) {
        if (orientation == Qt::Horizontal) {
            // Each item takes its length from its base size and fills the container across the
            // strip.
            item->setGeometry(position, 0, item->baseSize().width(), height());
            position += item->width();
        } else {
            item->setGeometry(0, position, width(), item->baseSize().height());
            position += item->baseSize().height();
        }
    }
    update();
}

void ColorContainer::clampOffset()
{
    int total = 0;
    for (const QWidget *item : std::as_const(items))
        total += lengthOf(item);
    const int visible = orientation == Qt::Horizontal ? width() : height();
    // The offset is never positive, and content shorter than the view always sits at 0.
    if (total < visible || scrollOffset > 0)
        scrollOffset = 0;
    else if (scrollOffset + total < visible)
        scrollOffset = visible - total;
}

void ColorContainer::scrollBy(int delta)
{
    // Only clamps; the caller must relayout to move the items.
    scrollOffset += delta;
    clampOffset();
}

QWidget *ColorContainer::itemFor(QObject *object) const
{
    // Walks up the parent chain so an event from any descendant of an item maps to that item;
    // returns null when none matches.
    for (QObject *candidate = object; candidate; candidate = candidate->parent()) {
        for (QWidget *item : items)
            if (item == candidate)
                return item;
    }
    return nullptr;
}

void ColorContainer::recordGesture(const QPoint &position)
{
    if (gestureState != Undecided)
        return;
    // The first three moves after a press are only collected; the fourth decides the gesture.
    if (gestureSamples.size() < 3) {
        gestureSamples.append(position);
        return;
    }
    gestureState = Ignored;
    const int dx = gestureSamples[0].x() - gestureSamples[2].x();
    const int dy = gestureSamples[0].y() - gestureSamples[2].y();
    // Compares the first and third samples, ties counting as vertical: in a horizontal strip
    // (10,5) then (20,7) gives dx 10 against dy 2, a scroll.
    const Qt::Orientation movement = std::abs(dx) > std::abs(dy) ? Qt::Horizontal : Qt::Vertical;
    if (movement == orientation)
        gestureState = scrollEnabled ? Scroll : Ignored;
    else
        gestureState = dragEnabled ? ItemDrag : Ignored;
}

void ColorContainer::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    recordGesture(position);
    if (gestureState == Scroll) {
        // On the first scrolling move the remaining samples are dropped and the delta is taken
        // from the last one, so the moves spent deciding still scroll.
        if (!gestureSamples.isEmpty()) {
            lastScrollPos = gestureSamples.last();
            gestureSamples.clear();
        }
        const QPoint delta = position - lastScrollPos;
        scrollOffset += orientation == Qt::Horizontal ? delta.x() : delta.y();
        lastScrollPos = position;
        clampOffset();
        relayout();
    }
    event->accept();
}

bool ColorContainer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // Each press starts a new decision and is still passed on to the item.
        gestureSamples.clear();
        gestureState = Undecided;
        event->setAccepted(false);
        return false;
    case QEvent::MouseButtonRelease:
        // After a drag or a scroll the release is consumed so the item does not treat it as a
        // click.
        if (gestureState == ItemDrag || gestureState == Scroll) {
            event->accept();
            return true;
        }
        event->setAccepted(false);
        return false;
    case QEvent::MouseMove:
        if (gestureState == ItemDrag) {
            startItemDrag(watched);
            event->accept();
            return true;
        }
        event->setAccepted(false);
        // Undecided and Scroll: withheld, so the move travels up to the container.
        return gestureState != Ignored;
    case QEvent::Wheel: {
        if (!scrollEnabled) {
            event->setAccepted(false);
            return false;
        }
        const QPoint turn = static_cast<QWheelEvent *>(event)->angleDelta();
        // Both axes are summed: with wheelStep 20, a turn of (0, -120) moves the offset by -20.
        scrollOffset += wheelSteps(turn.x(), wheelStep) + wheelSteps(turn.y(), wheelStep);
        clampOffset();
        relayout();
        event->accept();
        return true;
    }
    case QEvent::DragEnter:
    // Consumed without accepting, so items never handle drag-and-drop themselves.
    case QEvent::Drop:
        event->setAccepted(false);
        return true;
    default:
        event->setAccepted(false);
        return false;
    }
}

void ColorContainer::startItemDrag(QObject *watched)
{
    QWidget *found = itemFor(watched);
    if (!found)
        return;
    // The drop may make the owner delete the item (and with it the drag, its child), or a
    // screen reloaded meanwhile may delete this container: touch only what is still there.
    const QPointer<QWidget> item(found);
    const QPointer<ColorContainer> self(this);
    found->setAttribute(Qt::WA_TranslucentBackground);
    auto *drag = new QDrag(found);
    // The drag picture is grabbed from the container at the item's rectangle, with the hot spot at
    // its centre.
    const QPixmap picture = grab(QRect(found->pos(), found->size()));
    drag->setPixmap(picture);
    drag->setHotSpot(picture.rect().center());
    auto *mime = new QMimeData;
    fillMimeData(found, mime);
    drag->setMimeData(mime);

    const Qt::DropAction result = runDrag(drag);
    // After runDrag the hooks run only when this container still exists, and only for an item
    // still alive.
    if (!self)
        return;
    if (item) {
        if (result != Qt::IgnoreAction)
            dragAccepted(item);
        else
            dragCancelled(item);
        if (!self)
            return;
    }
    relayout();
}

Qt::DropAction ColorContainer::runDrag(QDrag *drag)
{
    // Blocks in the drag's own loop until a drop or a cancel; moving is the only action offered.
    return drag->exec(Qt::MoveAction);
}

void ColorContainer::resizeEvent(QResizeEvent *)
{
    relayout();
}

void ColorContainer::dragEnterEvent(QDragEnterEvent *event)
{
    if (canAcceptData(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ColorContainer::dropEvent(QDropEvent *event)
{
    const QPoint point = event->position().toPoint();
    // -1 when the point is over no item, for example past the last one; dropData receives that
    // index.
    int index = -1;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i]->geometry().contains(point)) {
            index = i;
            break;
        }
    }
    if (dropData(event->mimeData(), index))
        event->acceptProposedAction();
    else
        event->ignore();
}
