/*
 * Places a target rectangle by arithmetic on Qt's inclusive edges. RectAnchor sends its four
 * public placements into one vertical and one horizontal routine. Each routine takes the size from
 * the target or the anchor, derives the coordinate on the placement axis from the anchor edge, the
 * gap and the inside flag, and derives the other coordinate from the alignment. RectBetween sorts
 * two rectangles' edges to find the gap between them and aligns or stretches the target in it.
 */
#include "uielements/kit/LayoutRecords.h"

#include <algorithm>
#include <array>

namespace {

// Plain ints, so that the records' int alignment fields compare with them directly.
constexpr int AlignLeft = Qt::AlignLeft;
constexpr int AlignRight = Qt::AlignRight;
constexpr int AlignTop = Qt::AlignTop;
constexpr int AlignBottom = Qt::AlignBottom;
constexpr int AlignCentre = Qt::AlignCenter;

} // namespace

void RectAnchor::placeBelow()
{
    placeVertically(true);
}

void RectAnchor::placeAbove()
{
    placeVertically(false);
}

void RectAnchor::placeLeft()
{
    placeHorizontally(true);
}

void RectAnchor::placeRight()
{
    placeHorizontally(false);
}

void RectAnchor::placeVertically(bool below)
{
    if (anchor.isNull() || target == nullptr)
        return;
    const int w = widthFromAnchor ? anchor.width() : target->width();
    const int h = heightFromAnchor ? anchor.height() : target->height();

    int top;
    if (below)
        top = inside ? anchor.bottom() - h - vGap + 1 : anchor.bottom() + vGap + 1;
    else
        top = inside ? anchor.top() + vGap : anchor.top() - h - vGap;

    int left = 0;
    // The alignment must equal one flag exactly; a combination such as AlignLeft|AlignTop matches
    // no branch.
    if (alignment == AlignLeft)
        left = anchor.left() + hGap;
    else if (alignment == AlignRight)
        left = anchor.right() - hGap - w + 1;
    else if (alignment == AlignCentre)
        left = (anchor.left() + anchor.right()) / 2 - w / 2;

    *target = QRect(left, top, w, h);
}

void RectAnchor::placeHorizontally(bool left)
{
    if (anchor.isNull() || target == nullptr)
        return;
    const int w = widthFromAnchor ? anchor.width() : target->width();
    const int h = heightFromAnchor ? anchor.height() : target->height();

    int x;
    if (left)
        x = inside ? anchor.left() + hGap : anchor.left() - w - hGap;
    else
        x = inside ? anchor.right() - w - hGap + 1 : anchor.right() + hGap + 1;

    int top = 0;
    if (alignment == AlignTop)
        top = anchor.top() + vGap;
    else if (alignment == AlignBottom)
        top = anchor.bottom() - vGap - h;
    else if (alignment == AlignCentre)
        top = (anchor.top() + anchor.bottom()) / 2 - h / 2;

    *target = QRect(x, top, w, h);
}

void RectBetween::place()
{
    if (a.isNull() || b.isNull() || target == nullptr)
        return;
    // Sorting puts the inner pair at indices 1 and 2: for a spanning x 0 to 39 and b spanning 60
    // to 99, xs is {0, 39, 60, 99}, so the gap runs from 39 to 60.
    std::array<int, 4> xs{a.left(), a.right(), b.left(), b.right()};
    std::array<int, 4> ys{a.top(), a.bottom(), b.top(), b.bottom()};
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());

    // A filled width is the gap less both margins, 21 - 2 × hMargin in that example.
    const int w = fillWidth ? xs[2] - xs[1] - 2 * hMargin : target->width();
    const int h = fillHeight ? ys[2] - ys[1] - 2 * vMargin : target->height();

    int left = 0;
    if (hAlignment == AlignLeft)
        left = xs[1] + hMargin;
    else if (hAlignment == AlignRight)
        left = xs[2] - hMargin - w;
    else if (hAlignment == AlignCentre)
        left = xs[1] + (xs[2] - xs[1]) / 2 - w / 2;

    int top = 0;
    if (vAlignment == AlignTop)
        top = ys[1] + vMargin;
    else if (vAlignment == AlignBottom)
        top = ys[2] - h - vMargin;
    else if (vAlignment == AlignCentre)
        top = ys[1] + (ys[2] - ys[1]) / 2 - h / 2;

    // The move comes before the resize so that setWidth and setHeight shift only the right and
    // bottom edges, keeping the computed left and top.
    target->moveLeft(left);
    target->moveTop(top);
    target->setWidth(w);
    target->setHeight(h);
}
