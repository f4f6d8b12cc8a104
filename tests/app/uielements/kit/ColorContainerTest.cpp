/*
 * Tests ColorContainer, a scrolling strip that watches mouse events on its items through event
 * filters. After a few moves it decides whether a press is a click, a scroll along its axis, a
 * drag across it, or neither. Item implements ColorContainerItem so that the container's filter
 * sees events on both the item and its inner Recorder, which records what actually gets delivered.
 * Container overrides each hook to append to a log and returns a preset result from runDrag, so no
 * platform drag loop runs. Strip lays out 100-pixel items in a 250-pixel container and plays
 * press, move and release sequences in container coordinates.
 */
#include "uielements/kit/ColorContainer.h"

#include "app/uielements/kit/KitTestSupport.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QWheelEvent>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Records the mouse events it receives (a fader or button inside an item).
class Recorder : public QWidget
{
public:
    using QWidget::QWidget;
    // Event types in arrival order, compared against the sequence the container lets through.
    QList<QEvent::Type> received;

protected:
    void mousePressEvent(QMouseEvent *event) override { record(event); }
    void mouseMoveEvent(QMouseEvent *event) override { record(event); }
    void mouseReleaseEvent(QMouseEvent *event) override { record(event); }

private:
    void record(QMouseEvent *event)
    {
        received.append(event->type());
        // Accepting keeps the event from propagating on to the item behind the fader.
        event->accept();
    }
};

class Item : public QWidget, public ColorContainerItem
{
public:
    // Each item gets a base size of length by length; the strips use 100, and the tests expect the
    // second item to sit 100 pixels after the first.
    explicit Item(int length)
        : fader(new Recorder(this))
    {
        setBaseSize(length, length);
        fader->setGeometry(10, 10, 20, 60);
    }
    // The item and its fader both get the container as an event filter, so the container sees
    // presses on the fader before the fader handles them.
    void installEventFilters(QObject *container) override
    {
        installEventFilter(container);
        fader->installEventFilter(container);
    }
    int moves() const { return int(fader->received.count(QEvent::MouseMove)); }

    Recorder *fader;
};

class Container : public ColorContainer
{
public:
    explicit Container(Qt::Orientation axis = Qt::Horizontal)
    {
        orientation = axis;
        resize(250, 100);
    }
    QStringList log;
    // -2 marks that no drop has happened yet, distinct from the -1 reported for a drop past the
    // items.
    int dropIndex = -2;
    Qt::DropAction dragResult = Qt::IgnoreAction;
    // Run from runDrag with the drag's parent widget, letting a test act while the drag is in
    // progress.
    std::function<void(QWidget *)> duringDrag;

    // The drop handlers, as a drag over the strip reaches them.
    using ColorContainer::dragEnterEvent;
    using ColorContainer::dropEvent;

protected:
    void fillMimeData(QWidget *, QMimeData *mime) override
    {
        log << "fill";
        mime->setData("item", "x");
    }
    void dragAccepted(QWidget *) override { log << "accepted"; }
    void dragCancelled(QWidget *) override { log << "cancelled"; }
    bool dropData(const QMimeData *, int index) override
    {
        dropIndex = index;
        return true;
    }
    bool canAcceptData(const QMimeData *mime) override { return mime->hasFormat("item"); }
    // Logs only once something else is in the log, so the layouts done while building the strip
    // stay out of it.
    void beforeLayout() override
    {
        if (!log.isEmpty())
            log << "layout";
    }
    // Returns dragResult directly; its default, IgnoreAction, is what the tests see logged as
    // cancelled.
    Qt::DropAction runDrag(QDrag *drag) override
    {
        log << "drag";
        if (duringDrag)
            duringDrag(qobject_cast<QWidget *>(drag->parent()));
        return dragResult;
    }
};

struct Strip
{
    explicit Strip(int count, Qt::Orientation axis = Qt::Horizontal)
        : container(axis)
    {
        for (int i = 0; i < count; ++i)
            items << container.insertItem(new Item(100));
        container.show();
    }
    // A press on the first item's fader, then moves by step each (steps in container
    // coordinates, as the pointer moves over the screen while the strip may scroll).
    void gesture(QPoint step, int moves, bool release = true)
    {
        Recorder *fader = items[0]->fader;
        // The position is kept in container coordinates and mapped into the fader for each event.
        // If the strip scrolls under the pointer, the fader still receives the pointer's true
        // position relative to itself.
        QPoint at = fader->mapTo(&container, QPoint(5, 5));
        kittest::mouse(fader, QEvent::MouseButtonPress, fader->mapFrom(&container, at), Qt::LeftButton,
                       Qt::LeftButton);
        for (int i = 0; i < moves; ++i) {
            at += step;
            kittest::mouse(fader, QEvent::MouseMove, fader->mapFrom(&container, at), Qt::NoButton,
                           Qt::LeftButton);
        }
        if (release)
            kittest::release(fader, fader->mapFrom(&container, at));
    }

    Container container;
    QList<Item *> items;
};

// Sends a wheel event at (5,5) whose angle delta carries both components, so horizontal, vertical
// and diagonal turns can be tested.
void wheel(QWidget *widget, QPoint turn)
{
    QWheelEvent event(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(), turn, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

TEST(ColorContainer, AStillPressAndReleaseIsAClick)
{
    Strip strip(3);
    strip.gesture(QPoint(), 0);
    EXPECT_EQ(strip.items[0]->fader->received,
              QList<QEvent::Type>({QEvent::MouseButtonPress, QEvent::MouseButtonRelease}));
}

TEST(ColorContainer, FourMovesAreWithheldAndTheFifthReachesTheItemWhenIgnored)
{
    Strip strip(3);
    strip.container.setScrollEnabled(true);
    strip.gesture(QPoint(0, 2), 4, false); // vertical, dragging off: ignored
    EXPECT_EQ(strip.container.gestureState, ColorContainer::Ignored);
    // None of the four withheld moves reached the fader; no release was sent, so this gesture ends
    // here.
    EXPECT_EQ(strip.items[0]->moves(), 0);
    // A fresh gesture of six moves: the first four are held back, so only the fifth and sixth
    // reach the fader, followed by the release.
    strip.gesture(QPoint(0, 2), 6);
    EXPECT_EQ(strip.items[0]->moves(), 2);
    EXPECT_TRUE(strip.items[0]->fader->received.contains(QEvent::MouseButtonRelease));
}

TEST(ColorContainer, AnAlongGestureScrollsAndTheFaderStays)
{
    Strip strip(3);
    strip.container.setScrollEnabled(true);
    strip.gesture(QPoint(-3, 1), 8);
    EXPECT_EQ(strip.container.gestureState, ColorContainer::Scroll);
    EXPECT_EQ(strip.items[0]->moves(), 0);
    EXPECT_FALSE(strip.items[0]->fader->received.contains(QEvent::MouseButtonRelease));
    // From the deciding (fourth) move on, the strip follows pixel for pixel.
    EXPECT_EQ(strip.container.scrollOffset, -15);
    // Moves four to eight shift by -3 each, giving -15, and every item follows the offset: item 1
    // moves from 100 to 85.
    EXPECT_EQ(strip.items[0]->x(), -15);
    EXPECT_EQ(strip.items[1]->x(), 85);
}

TEST(ColorContainer, ATieCountsAsVertical)
{
    {
        Strip strip(3); // horizontal: across the axis picks the item up
        strip.container.setDragEnabled(true);
        strip.gesture(QPoint(2, 2), 5);
        // Equal components count as vertical, which is across a horizontal strip, so with drag
        // enabled the gesture becomes a drag. The default dragResult cancels it, and a layout
        // follows.
        EXPECT_EQ(strip.container.log, QStringList({"fill", "drag", "cancelled", "layout"}));
    }
    {
        Strip strip(3, Qt::Vertical);
        strip.container.resize(100, 250);
        strip.container.setScrollEnabled(true);
        strip.gesture(QPoint(2, 2), 4);
        // In a vertical strip the same tie runs along the axis, so it scrolls.
        EXPECT_EQ(strip.container.gestureState, ColorContainer::Scroll);
    }
}

TEST(ColorContainer, ClampingLeavesNoGapAtEitherEnd)
{
    Strip strip(3); // 300 pixels of items in 250
    strip.container.scrollBy(-1000);
    // The offset is clamped to [250 - 300, 0] = [-50, 0], so no gap opens past the last item or
    // before the first.
    EXPECT_EQ(strip.container.scrollOffset, -50);
    strip.container.scrollBy(1000);
    EXPECT_EQ(strip.container.scrollOffset, 0);

    Strip fitting(2);
    fitting.container.setScrollEnabled(true);
    wheel(fitting.items[0], QPoint(0, -120));
    fitting.gesture(QPoint(-3, 0), 8);
    // Two items fill only 200 of the 250 pixels, so neither the wheel nor an along gesture moves
    // the offset from 0.
    EXPECT_EQ(fitting.container.scrollOffset, 0);
}

TEST(ColorContainer, AWheelTurnWithBothComponentsMovesTwoSteps)
{
    Strip strip(6); // 600 in 250
    strip.container.setScrollEnabled(true);
    wheel(strip.items[0]->fader, QPoint(-120, -120));
    // Each component of a 120 notch moves the strip 20 pixels and both add up, giving -40. The
    // wheel reaches the container whether it is sent to the fader or to the item.
    EXPECT_EQ(strip.container.scrollOffset, -40);
    wheel(strip.items[1], QPoint(0, 120));
    EXPECT_EQ(strip.container.scrollOffset, -20);
    strip.container.setScrollEnabled(false);
    wheel(strip.items[1], QPoint(0, -120));
    // With scrolling off, the wheel leaves the offset at -20.
    EXPECT_EQ(strip.container.scrollOffset, -20);
}

TEST(ColorContainer, ADropFindsTheItemUnderThePointOrMinusOne)
{
    Strip strip(2);
    QMimeData mime;
    mime.setData("item", "x");
    const struct
    {
        QPointF point;
        int index;
    } cases[] = {{{50, 50}, 0}, {{99.4, 50}, 0}, {{99.5, 50}, 1}, {{150, 50}, 1}, {{220, 50}, -1}};
    for (const auto &c : cases) {
        QDropEvent drop(c.point, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        strip.container.dropEvent(&drop);
        EXPECT_EQ(strip.container.dropIndex, c.index) << c.point.x();
        EXPECT_TRUE(drop.isAccepted());
    }
    QMimeData foreign;
    // Mime data without the item format fails canAcceptData, so the enter is refused.
    QDragEnterEvent enter(QPoint(50, 50), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
    strip.container.dragEnterEvent(&enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST(ColorContainer, AnAcceptedDragCallsDragAcceptedThenRelaysOut)
{
    Strip strip(3);
    strip.container.setDragEnabled(true);
    strip.container.dragResult = Qt::MoveAction;
    strip.gesture(QPoint(0, 3), 5);
    // MoveAction leads to dragAccepted and then a relayout; the fader never sees a release because
    // the gesture became a drag.
    EXPECT_EQ(strip.container.log, QStringList({"fill", "drag", "accepted", "layout"}));
    EXPECT_FALSE(strip.items[0]->fader->received.contains(QEvent::MouseButtonRelease));
}

TEST(ColorContainer, AnItemDeletedDuringItsOwnDragRunsClean)
{
    Strip strip(3);
    strip.container.setDragEnabled(true);
    strip.container.dragResult = Qt::MoveAction;
    QPointer<QWidget> dragged = strip.items[0];
    // The callback removes the dragged item from the container's list and deletes it while runDrag
    // is still on the stack.
    strip.container.duringDrag = [&](QWidget *item) {
        EXPECT_EQ(item, dragged.data());
        strip.container.items.removeOne(item);
        delete item;
    };
    Recorder *fader = strip.items[0]->fader;
    kittest::mouse(fader, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 5; ++i)
        kittest::mouse(fader, QEvent::MouseMove, QPoint(5, 5 + 3 * i), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(dragged.isNull());
    // Neither accepted nor cancelled is logged for the deleted item, yet the relayout still runs
    // and moves the new first item to x 0.
    EXPECT_EQ(strip.container.log, QStringList({"fill", "drag", "layout"}));
    EXPECT_EQ(strip.container.items.size(), 2);
    EXPECT_EQ(strip.container.items[0]->x(), 0);
}
