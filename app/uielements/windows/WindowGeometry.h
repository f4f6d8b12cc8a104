#pragma once

// The geometry rules of the frameless windows as pure functions of rectangles, so that they can
// be checked for any screen layout: the frame's rectangles, its hit test and cursors, the choice
// of screen to maximise on, and the placement targets.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <optional>

namespace windowgeometry {

// Frame constants, the same for every frameless window.
constexpr int BorderWidth = 7; // the transparent resize margin on every side
constexpr int TitleTextHeight = 15; // height of the title text box
constexpr int TitleBarHeight = 30; // also the side of the icon area and of each title-bar button
constexpr int TitleLineWidth = 2; // the line at the bottom of the title bar
constexpr int MinimumContentWidth = 5 * TitleBarHeight;

// The frame's rectangles by index.
enum FrameArea {
    TopLeftCorner = 0,
    TopEdge = 1,
    TopRightCorner = 2,
    RightEdge = 3,
    BottomRightCorner = 4,
    BottomEdge = 5,
    BottomLeftCorner = 6,
    LeftEdge = 7,
    IconArea = 8,
    TitleArea = 9,
    MinimizeButton = 10,
    MaximizeButton = 11,
    CloseButton = 12,
    ContentArea = 13,
    TitleBarAndContent = 14,
    FrameAreaCount = 15
};
constexpr int ActiveAreaCount = 13; // the hit areas cover rectangles 0 to 12
constexpr int MoveDrag = 8; // the drag state of a move; 0-7 are the resize handles

using FrameRects = std::array<QRect, FrameAreaCount>;

// The 15 rectangles of a window of this size, in window coordinates.
FrameRects frameRects(const QSize &windowSize);

// A point hits a rectangle up to one pixel beyond its right and bottom edges.
bool hits(const QRect &rect, const QPoint &point);

// The override cursor an active area shows on entering, or none (no change). widthFixed and
// heightFixed say whether the content's maximum equals its minimum in that dimension.
std::optional<Qt::CursorShape> frameCursor(int area, bool hasContent, bool widthFixed, bool heightFixed);

// One screen: its full geometry and its work area.
struct ScreenArea
{
    QRect geometry;
    QRect workArea;
};

// The screen a window of geometry g maximises on (an index into screens), or -1 when no screen
// lies under its centre or a corner. Screens are tried in order for each point.
int maximizeScreen(const QRect &g, const QList<ScreenArea> &screens);

// The maximised geometry on a work area: its top-left corner with the constrained size; a
// target narrower (lower) than the work area keeps the restored left (top) edge, moved back
// inside the work area.
QRect maximizedGeometry(const QRect &workArea, const QSize &constrained, const QRect &restoreGeometry);

// The share of r, in percent, that lies inside reference.
double visibleShare(const QRect &r, const QRect &reference);
// A window this little visible is re-centred when shown.
constexpr double VisibilityThreshold = 20.0;
// r centred in reference, size kept.
QRect centredIn(const QRect &r, const QRect &reference);
// Where a window stored at stored goes when shown over reference: the share visible is judged at
// the rule's size (a child window's placement size, top-left kept); below VisibilityThreshold
// the window is centred in reference at the size it is shown at, else it stays where it was
// stored. A content-sized placement size (609 x 533) can thus call for centring that the
// frame's size (623 x 577) would not.
QRect placementOnShow(const QRect &stored, const QSize &ruleSize, const QSize &shownSize,
                      const QRect &reference);

// Placement after a screen change.
constexpr QSize MainWindowPlacementSize{1054, 684};
constexpr int PlacementIntervalMs = 100;
constexpr int PlacementCountdown = 3;
// The immediate target of fitToScreens: the main window at the primary work area's corner,
// scaled by the device pixel ratio d; a child window centred over its parent's size.
QRect fitTarget(bool mainWindow, const QPoint &workTopLeft, float d, const QSize &parentSize,
                const QSize &childSize);
// The target of each tick of the placement run (no device pixel ratio).
QRect tickTarget(bool mainWindow, const QPoint &workTopLeft, const QSize &parentSize, const QSize &childSize);

// The plug-in window's offset from the main window's corner (before the border is added), in
// logical pixels, for the work area of the window's screen.
QPoint pluginWindowOffset(const QSize &workArea);
// Where the plug-in window goes for the main window's rectangle (margin included), in logical pixels.
QPoint pluginWindowPositionFor(const QRect &mainWindowRect, const QSize &workArea);

} // namespace windowgeometry
