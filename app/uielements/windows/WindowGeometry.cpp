/*
 * Computes the frameless windows' geometry from plain rectangles and sizes: the frame's hit
 * rectangles and resize cursors, which screen a window maximises on and where, how much of it
 * shows, and the targets for placement on show, after a screen change and for the plug-in window.
 * No function reads a widget or a screen.
 */
#include "uielements/windows/WindowGeometry.h"

#include <cmath>

namespace windowgeometry {

FrameRects frameRects(const QSize &windowSize)
{
    const int b = BorderWidth;
    const int t = TitleBarHeight;
    const int w = windowSize.width();
    const int h = windowSize.height();
    // For a 623 x 577 window: content 609 wide and 577 - 14 - 30 = 533 high.
    const int contentWidth = w - 2 * b;
    const int contentHeight = h - 2 * b - t;
    FrameRects r;
    r[TopLeftCorner] = QRect(0, 0, b, b);
    r[TopEdge] = QRect(b, 0, contentWidth, b);
    r[TopRightCorner] = QRect(w - b, 0, b, b);
    // The side edges run between the corners: contentHeight + t equals h - 2b.
    r[RightEdge] = QRect(w - b, b, b, contentHeight + t);
    r[BottomRightCorner] = QRect(w - b, h - b, b, b);
    r[BottomEdge] = QRect(b, h - b, contentWidth, b);
    r[BottomLeftCorner] = QRect(0, h - b, b, b);
    r[LeftEdge] = QRect(0, b, b, contentHeight + t);
    r[IconArea] = QRect(b, b, t, t);
    // The title starts after the icon and leaves room for the icon and three buttons, hence 4 * t
    // less.
    r[TitleArea] = QRect(b + t, b, contentWidth - 4 * t, t);
    r[MinimizeButton] = QRect(w - b - 3 * t, b, t, t);
    r[MaximizeButton] = QRect(w - b - 2 * t, b, t, t);
    r[CloseButton] = QRect(w - b - t, b, t, t);
    r[ContentArea] = QRect(b, b + t, contentWidth, contentHeight);
    r[TitleBarAndContent] = QRect(b, b, contentWidth, contentHeight + t);
    return r;
}

bool hits(const QRect &rect, const QPoint &point)
{
    // Compares with left + width rather than right(), which is left + width - 1, so a 7-pixel
    // corner at 0 is hit for x from 0 to 7.
    return point.x() >= rect.left() && point.x() <= rect.left() + rect.width() && point.y() >= rect.top()
        && point.y() <= rect.top() + rect.height();
}

std::optional<Qt::CursorShape> frameCursor(int area, bool hasContent, bool widthFixed, bool heightFixed)
{
    switch (area) {
    case TopLeftCorner:
    case TopRightCorner:
    case BottomRightCorner:
    case BottomLeftCorner: {
        const Qt::CursorShape diagonal = (area == TopLeftCorner || area == BottomRightCorner)
            ? Qt::SizeFDiagCursor
            : Qt::SizeBDiagCursor;
        // Without content the fixed flags are ignored; with one dimension fixed a corner resizes
        // along the free axis only, so width fixed gives the vertical cursor.
        if (!hasContent || (!widthFixed && !heightFixed))
            return diagonal;
        if (widthFixed && heightFixed)
            return Qt::ArrowCursor;
        return widthFixed ? Qt::SizeVerCursor : Qt::SizeHorCursor;
    }
    case TopEdge:
    case BottomEdge:
        // An edge whose only axis is fixed leaves the cursor unchanged.
        if (hasContent && heightFixed)
            return std::nullopt;
        return Qt::SizeVerCursor;
    case RightEdge:
    case LeftEdge:
        if (hasContent && widthFixed)
            return std::nullopt;
        return Qt::SizeHorCursor;
    default:
        return std::nullopt;
    }
}

namespace {

int screenAt(const QList<ScreenArea> &screens, const QPoint &point)
{
    // With overlapping screens the first one listed wins.
    for (int i = 0; i < screens.size(); ++i)
        if (screens[i].geometry.contains(point))
            return i;
    return -1;
}

} // namespace

int maximizeScreen(const QRect &g, const QList<ScreenArea> &screens)
{
    const int c = screenAt(screens, g.center());
    const int tl = screenAt(screens, g.topLeft());
    const int tr = screenAt(screens, g.topRight());
    const int bl = screenAt(screens, g.bottomLeft());
    const int br = screenAt(screens, g.bottomRight());
    const auto work = [&](int i) { return screens[i].workArea; };

    // First rule: the screen under the centre wins if it also holds a corner.
    if (c >= 0 && (c == tl || c == tr || c == bl || c == br))
        return c;
    if (tl >= 0 && tr >= 0)
        return (work(tl).right() - g.left()) > (g.right() - work(tr).left()) ? tl : tr;
    if (tl >= 0 && bl >= 0)
        return (work(tl).bottom() - g.top()) > (g.bottom() - work(bl).top()) ? tl : bl;
    // The bottom pair decides only when the top-left corner lies on no screen.
    if (tl < 0 && bl >= 0 && br >= 0)
        return (work(bl).right() - g.left()) > (g.right() - work(br).left()) ? bl : br;
    if (tr >= 0 && br >= 0)
        return (work(tr).bottom() - g.top()) > (g.bottom() - work(br).top()) ? tr : br;
    // Fallback: any point on a screen, corners before the centre.
    for (int candidate : {tl, tr, br, bl, c})
        if (candidate >= 0)
            return candidate;
    return -1;
}

QRect maximizedGeometry(const QRect &workArea, const QSize &constrained, const QRect &restoreGeometry)
{
    QRect r(workArea.topLeft(), constrained);
    if (r.width() < workArea.width()) {
        r.moveLeft(restoreGeometry.left());
        // Example: work area 1920 wide, width 800, restored left 1500 gives right 2299, which
        // moves back to 1919, so left 1120.
        if (r.right() > workArea.right())
            r.moveRight(workArea.right());
        else if (r.left() < workArea.left())
            r.moveLeft(workArea.left());
    }
    if (r.height() < workArea.height()) {
        r.moveTop(restoreGeometry.top());
        if (r.bottom() > workArea.bottom())
            r.moveBottom(workArea.bottom());
        else if (r.top() < workArea.top())
            r.moveTop(workArea.top());
    }
    return r;
}

double visibleShare(const QRect &r, const QRect &reference)
{
    const double area = double(r.width()) * double(r.height());
    // Checked so that an empty rectangle gives 0 instead of a division by a zero area.
    if (r.width() <= 0 || r.height() <= 0)
        return 0.0;
    const QRect visible = r.intersected(reference);
    return double(visible.width()) * double(visible.height()) * 100.0 / area;
}

QRect centredIn(const QRect &r, const QRect &reference)
{
    // Integer halves; a rectangle larger than the reference starts before it, e.g. 1200 wide in
    // 1000 starts 100 to the left.
    return QRect(reference.left() + (reference.width() - r.width()) / 2,
                 reference.top() + (reference.height() - r.height()) / 2, r.width(), r.height());
}

QRect placementOnShow(const QRect &stored, const QSize &ruleSize, const QSize &shownSize,
                      const QRect &reference)
{
    // The share is judged at ruleSize, but centring uses shownSize, so the two can differ.
    if (visibleShare(QRect(stored.topLeft(), ruleSize), reference) >= VisibilityThreshold)
        return stored;
    return centredIn(QRect(stored.topLeft(), shownSize), reference);
}

QRect fitTarget(bool mainWindow, const QPoint &workTopLeft, float d, const QSize &parentSize,
                const QSize &childSize)
{
    // The main window's fixed size scales by d: at 1.5 it becomes 1581 x 1026.
    if (mainWindow)
        return QRect(workTopLeft,
                     QSize(int(float(MainWindowPlacementSize.width()) * d),
                           int(float(MainWindowPlacementSize.height()) * d)));
    const float cw = float(childSize.width());
    const float ch = float(childSize.height());
    const float pw = float(int(float(parentSize.width()) * d));
    const float ph = float(int(float(parentSize.height()) * d));
    // Parent and child are both scaled: parent 1000 x 700, child 600 x 400, d 1 gives an offset of
    // (200, 150) from the work area's corner.
    const int left = int((pw - cw * d) * 0.5f + float(workTopLeft.x()));
    const int top = int((ph - ch * d) * 0.5f + float(workTopLeft.y()));
    return QRect(left, top, int(cw * d), int(ch * d));
}

QRect tickTarget(bool mainWindow, const QPoint &workTopLeft, const QSize &parentSize, const QSize &childSize)
{
    // The same rules as fitTarget without d, so at a ratio above 1 each tick moves back to the
    // unscaled size.
    if (mainWindow)
        return QRect(workTopLeft, MainWindowPlacementSize);
    return QRect(workTopLeft.x() + (parentSize.width() - childSize.width()) / 2,
                 workTopLeft.y() + (parentSize.height() - childSize.height()) / 2, childSize.width(),
                 childSize.height());
}

QPoint pluginWindowOffset(const QSize &workArea)
{
    // The offsets were chosen for a work area of this aspect ratio; wider areas push the
    // plug-in window further right and down. Qt and JUCE both place windows in logical
    // pixels, so the screen's pixel ratio is already in the coordinates and must not
    // scale the offset again.
    constexpr double AspectReference = 1.82857144;
    // A zero-height area gives aspect 0 and so a zero offset.
    const float aspect = workArea.height() > 0 ? float(workArea.width()) / float(workArea.height()) : 0.0f;
    const int dx = int(double(aspect * 126.0f) / AspectReference);
    // For 1920 x 1080 the aspect is about 1.778: dx = int(122.5) = 122 and dy = int(77.8) = 77.
    const int dy = int(double(aspect * 80.0f) / AspectReference);
    return QPoint(dx, dy);
}

QPoint pluginWindowPositionFor(const QRect &mainWindowRect, const QSize &workArea)
{
    // The border is added first, so the offset is measured from inside the transparent resize
    // margin.
    return mainWindowRect.topLeft() + QPoint(BorderWidth, BorderWidth) + pluginWindowOffset(workArea);
}

} // namespace windowgeometry
