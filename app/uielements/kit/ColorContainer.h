#pragma once

// The kit's scrolling strip of item widgets. Items are laid out one after another along one
// axis; the user scrolls the strip by dragging or with the wheel, picks an item up and drags
// it elsewhere, and drops such items on the strip. The container watches the mouse on every
// item and its children through an event filter: it withholds the first moves after a press
// until it knows the gesture (scroll, item drag, or neither, which hands the gesture to the
// widget under the mouse). Derived containers decide what a drag carries and what a drop does.

#include <QList>
#include <QPoint>
#include <QWidget>

class QDrag;
class QMimeData;

// Implemented by every item widget (QWidget first base, this second).
class ColorContainerItem
{
public:
    // Installs the container as event filter on the item and on its children that take mouse
    // input.
    virtual void installEventFilters(QObject *container) = 0;
};

class ColorContainer : public QWidget
{
public:
    enum GestureState { Undecided = 0, ItemDrag = 1, Scroll = 2, Ignored = 3 };

    explicit ColorContainer(QWidget *parent = nullptr);
    ~ColorContainer() override;

    void setScrollEnabled(bool enabled)
    {
        scrollEnabled = enabled;
        update();
    }
    void setDragEnabled(bool enabled)
    {
        dragEnabled = enabled;
        update();
    }
    void setWheelStep(int step)
    {
        wheelStep = step;
        update();
    }

    // Adopts the item, watches it, shows it and inserts it at index (-1 appends).
    template <typename Item> Item *insertItem(Item *item, int index = -1)
    {
        adoptItem(item, item, index);
        return item;
    }
    void relayout();
    void clampOffset();
    // Adds delta to the offset and clamps; no relayout.
    void scrollBy(int delta);
    // The item that is the object or one of its ancestors; null when none is.
    QWidget *itemFor(QObject *object) const;

    bool scrollEnabled = false;
    bool dragEnabled = false;
    int wheelStep = 20;
    Qt::Orientation orientation = Qt::Horizontal;
    QList<QWidget *> items;
    int gestureState = Undecided;
    QList<QPoint> gestureSamples;
    QPoint lastScrollPos;
    int scrollOffset = 0;

protected:
    virtual void fillMimeData(QWidget *item, QMimeData *mime) = 0;
    virtual void dragAccepted(QWidget *item) = 0;
    virtual void dragCancelled(QWidget *item) = 0;
    virtual bool dropData(const QMimeData *mime, int index) = 0;
    virtual bool canAcceptData(const QMimeData *mime) = 0;
    virtual void beforeLayout() = 0;

    // Runs the drag until it ends and returns its result. The item, the drag and this
    // container may all be deleted while it runs (a drop that reloads a screen).
    virtual Qt::DropAction runDrag(QDrag *drag);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void adoptItem(QWidget *widget, ColorContainerItem *item, int index);
    void recordGesture(const QPoint &position);
    void startItemDrag(QObject *watched);
    int lengthOf(const QWidget *item) const;
};
