#pragma once

// Records that resize handlers fill on the stack to place one child rectangle relative to
// others. Rectangles follow Qt's inclusive convention; a null rectangle is not placed yet.

#include <QRect>

// Places *target next to (or, with inside, within) the anchor against the named edge.
// Alignment along the other axis: Qt::AlignLeft, AlignRight, AlignTop, AlignBottom or AlignCenter; any other
// value puts the target at coordinate 0. A null anchor leaves the target untouched.
struct RectAnchor
{
    QRect *target = nullptr;
    QRect anchor;
    int vGap = 0;
    int hGap = 0;
    bool inside = false;
    bool widthFromAnchor = false;
    bool heightFromAnchor = false;
    int alignment = 0;

    void placeBelow();
    void placeAbove();
    void placeLeft();
    void placeRight();

private:
    void placeVertically(bool below);
    void placeHorizontally(bool left);
};

// Places *target in the gap between a and b: the middle two of their four left/right edges
// horizontally, and of their four top/bottom edges vertically. A null a or b leaves the
// target untouched.
struct RectBetween
{
    QRect *target = nullptr;
    QRect a;
    QRect b;
    int vAlignment = 0; // Qt::AlignTop, AlignBottom or AlignCenter
    int hAlignment = 0; // Qt::AlignLeft, AlignRight or AlignCenter
    bool fillHeight = false;
    bool fillWidth = false;
    int vMargin = 0;
    int hMargin = 0;

    void place();
};
