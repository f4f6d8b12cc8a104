// The frame's own behaviour: hit test, cursors, moving and resizing by the mouse, the title-bar
// buttons, the size constraints and maximising.
#include "WindowTestSupport.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>

#include <memory>

using namespace windowgeometry;
using namespace windowtest;

namespace {

class DragTest : public ::testing::Test
{
protected:
    // A shown window of w x h at (x, y) with the content given.
    AppCustomWindow &make(QWidget *inner, QRect geometry)
    {
        window = std::make_unique<AppCustomWindow>(nullptr, inner);
        window->storedGeometry = geometry;
        window->show();
        QCoreApplication::processEvents();
        QRect r = geometry;
        window->applySizeConstraints(r);
        return *window;
    }
    void TearDown() override
    {
        window.reset();
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    }

    std::unique_ptr<AppCustomWindow> window;
};

TEST(FrameHitTest, OnePixelBeyondTheRightAndBottomEdgesStillHits)
{
    const QRect close(1017, 7, 30, 30);
    EXPECT_TRUE(hits(close, QPoint(1017, 7)));
    EXPECT_TRUE(hits(close, QPoint(1047, 37)));
    EXPECT_FALSE(hits(close, QPoint(1048, 20)));
    EXPECT_FALSE(hits(close, QPoint(1030, 38)));
    EXPECT_FALSE(hits(close, QPoint(1016, 20)));
}

TEST(FrameCursorTest, EveryAreaAndContentLimitGivesItsCursor)
{
    struct Case
    {
        int area;
        bool hasContent;
        bool widthFixed;
        bool heightFixed;
        std::optional<Qt::CursorShape> cursor;
    };
    const std::optional<Qt::CursorShape> none;
    const Case cases[] = {
        {TopLeftCorner, true, false, false, Qt::SizeFDiagCursor},
        {TopRightCorner, true, false, false, Qt::SizeBDiagCursor},
        {BottomRightCorner, true, false, false, Qt::SizeFDiagCursor},
        {BottomLeftCorner, true, false, false, Qt::SizeBDiagCursor},
        {BottomRightCorner, true, true, true, Qt::ArrowCursor},
        {BottomRightCorner, true, true, false, Qt::SizeVerCursor},
        {TopLeftCorner, true, false, true, Qt::SizeHorCursor},
        {BottomLeftCorner, false, true, true, Qt::SizeBDiagCursor},
        {TopEdge, true, false, false, Qt::SizeVerCursor},
        {BottomEdge, true, false, true, none},
        {BottomEdge, false, false, true, Qt::SizeVerCursor},
        {RightEdge, true, false, true, Qt::SizeHorCursor},
        {LeftEdge, true, true, false, none},
        {LeftEdge, false, true, false, Qt::SizeHorCursor},
        {IconArea, true, false, false, none},
        {CloseButton, false, false, false, none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area << " content " << c.hasContent << " fixed "
                                        << c.widthFixed << c.heightFixed);
        EXPECT_EQ(frameCursor(c.area, c.hasContent, c.widthFixed, c.heightFixed), c.cursor);
    }
}

TEST_F(DragTest, EnteringAreasReplacesOneOverrideCursorAndLeavingShowsTheArrow)
{
    // Content of fixed width: the right edge shows nothing, a corner the vertical cursor.
    AppCustomWindow &w = make(content(QSize(300, 200), QSize(300, -1)), QRect(100, 100, 314, 244));
    const auto enter = [&](int area) {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(w.activeArea(area), &event);
    };
    const auto leave = [&](int area) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(w.activeArea(area), &event);
    };
    const auto shape = [] {
        return QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape()
                                                 : Qt::BlankCursor;
    };

    enter(BottomRightCorner);
    EXPECT_EQ(shape(), Qt::SizeVerCursor);
    leave(BottomRightCorner);
    EXPECT_EQ(shape(), Qt::ArrowCursor);
    enter(RightEdge);
    EXPECT_EQ(shape(), Qt::ArrowCursor);
    enter(BottomEdge);
    EXPECT_EQ(shape(), Qt::SizeVerCursor);

    // The title area: hover flags and no cursor change.
    enter(TitleArea);
    EXPECT_TRUE(w.titleHovered);
    EXPECT_TRUE(w.iconHovered);
    EXPECT_EQ(shape(), Qt::SizeVerCursor);
    enter(CloseButton);
    EXPECT_TRUE(w.closeHovered);
    leave(CloseButton);
    EXPECT_FALSE(w.closeHovered);
    EXPECT_FALSE(w.titleHovered);

    // A disabled button hovers the title bar instead; a blocked window shows no resize cursor.
    w.setMxzEnable(false);
    enter(MaximizeButton);
    EXPECT_FALSE(w.maximizeHovered);
    EXPECT_TRUE(w.titleHovered);
    w.setBlocked(true);
    enter(BottomEdge);
    EXPECT_EQ(shape(), Qt::ArrowCursor);

    // However many areas were entered, the cursor stack holds one entry.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DragTest, DisabledButtonsAndTheTitleStartAMoveThatFollowsThePointer)
{
    AppCustomWindow &w = make(content(QSize(300, 200)), QRect(100, 100, 314, 244));
    for (int area : {IconArea, TitleArea, MinimizeButton, MaximizeButton, CloseButton}) {
        SCOPED_TRACE(area);
        w.setMmzEnable(area != MinimizeButton);
        w.setMxzEnable(area != MaximizeButton);
        w.setClsEnable(area != CloseButton);
        press(&w, centre(w.frameRect(area)));
        EXPECT_TRUE(w.dragState(MoveDrag).active);
        release(&w, centre(w.frameRect(area)));
    }

    w.setClsEnable(true);
    const QRect before = w.geometry();
    const QPoint start = before.topLeft() + centre(w.frameRect(TitleArea));
    press(&w, centre(w.frameRect(TitleArea)));
    moveGlobal(&w, start + QPoint(30, 12));
    moveGlobal(&w, start + QPoint(45, -8));
    EXPECT_EQ(w.geometry(), before.translated(45, -8));
    release(&w, w.mapFromGlobal(start + QPoint(45, -8)));
    EXPECT_EQ(w.geometry(), before.translated(45, -8));

    // A press on an enabled button starts nothing.
    press(&w, centre(w.frameRect(CloseButton)));
    for (int i = 0; i <= MoveDrag; ++i)
        EXPECT_FALSE(w.dragState(i).active) << i;

    // A double-click on the title bar does not maximise.
    mouse(&w, QEvent::MouseButtonDblClick, centre(w.frameRect(TitleArea)));
    EXPECT_FALSE(w.isMaximizedByFrame());
}

TEST_F(DragTest, TheWindowSystemTakesMovesAndResizesWhereItCan)
{
    // Wayland ignores positions a program sets: there the window system must carry the drags.
    const AppCustomWindow::SystemDrag original = AppCustomWindow::systemDrag;
    bool accepts = true;
    QList<Qt::Edges> offered;
    AppCustomWindow::systemDrag = [&](QWindow *handle, Qt::Edges edges) {
        EXPECT_NE(handle, nullptr);
        offered.append(edges);
        return accepts;
    };
    AppCustomWindow &w = make(content(QSize(300, 200), QSize(600, 400)), QRect(100, 100, 414, 344));
    const QRect before = w.geometry();

    press(&w, centre(w.frameRect(TitleArea)));
    EXPECT_EQ(offered, QList<Qt::Edges>{Qt::Edges()});
    EXPECT_FALSE(w.dragState(MoveDrag).active) << "the window system moves it";
    moveGlobal(&w, before.topLeft() + centre(w.frameRect(TitleArea)) + QPoint(30, 20));
    EXPECT_EQ(w.geometry(), before);
    release(&w, centre(w.frameRect(TitleArea)));

    offered.clear();
    press(&w, centre(w.frameRect(BottomRightCorner)));
    press(&w, centre(w.frameRect(LeftEdge)));
    EXPECT_EQ(offered, (QList<Qt::Edges>{Qt::BottomEdge | Qt::RightEdge, Qt::LeftEdge}));
    EXPECT_FALSE(w.dragState(LeftEdge).active);
    // Its resize keeps the content's limits, margins and title bar included.
    EXPECT_EQ(w.minimumSize(), QSize(314, 244));
    EXPECT_EQ(w.maximumSize(), QSize(614, 444));

    // Disabled handles and windows that keep an aspect ratio resize by the frame alone.
    offered.clear();
    w.setOptions({false, 1.0f, true, true, true, false});
    press(&w, centre(w.frameRect(BottomRightCorner)));
    w.setOptions({true, 1.5f, true, true, true, true});
    press(&w, centre(w.frameRect(BottomRightCorner)));
    EXPECT_TRUE(w.dragState(BottomRightCorner).active);
    EXPECT_TRUE(offered.isEmpty());
    release(&w, QPoint(0, 0));

    // Without a window system that moves windows (no window manager, the offscreen platform),
    // the frame moves the window by the pointer itself.
    w.setOptions({false, 1.0f, true, true, true, true});
    accepts = false;
    AppCustomWindow::systemDrag = original;
    const QRect start = w.geometry();
    const QPoint grip = start.topLeft() + centre(w.frameRect(TitleArea));
    press(&w, centre(w.frameRect(TitleArea)));
    EXPECT_TRUE(w.dragState(MoveDrag).active);
    moveGlobal(&w, grip + QPoint(25, -10));
    EXPECT_EQ(w.geometry(), start.translated(25, -10));
    release(&w, w.mapFromGlobal(grip + QPoint(25, -10)));
}

TEST_F(DragTest, ButtonsActOnTheReleasePositionAlone)
{
    AppCustomWindow &w = make(content(QSize(300, 200)), QRect(100, 100, 314, 244));
    press(&w, centre(w.frameRect(CloseButton)));
    release(&w, centre(w.frameRect(TitleArea)));
    EXPECT_TRUE(w.isVisible());

    press(&w, centre(w.frameRect(MinimizeButton)));
    release(&w, centre(w.frameRect(CloseButton)));
    EXPECT_FALSE(w.isVisible());

    // One pixel beyond the close button's right edge (over the margin) is still the button.
    w.show();
    const QRect close = w.frameRect(CloseButton);
    release(&w, QPoint(close.right() + 1, close.bottom() + 1));
    EXPECT_FALSE(w.isVisible());
    w.show();
    release(&w, QPoint(close.right() + 2, close.center().y()));
    EXPECT_TRUE(w.isVisible());

    release(&w, centre(w.frameRect(MinimizeButton)));
    EXPECT_TRUE(w.isMinimized());
    w.showNormal();

    press(&w, centre(w.frameRect(TitleArea)) + QPoint(0, 100)); // content: nothing
    release(&w, centre(w.frameRect(MaximizeButton)));
    EXPECT_TRUE(w.isMaximizedByFrame());
    press(&w, centre(w.frameRect(CloseButton)));
    release(&w, centre(w.frameRect(MaximizeButton)));
    EXPECT_FALSE(w.isMaximizedByFrame());
}

TEST_F(DragTest, BlockedWindowStartsNoResizeAndItsButtonsDoNotAct)
{
    AppCustomWindow &w = make(content(QSize(300, 200)), QRect(100, 100, 314, 244));
    w.setBlocked(true);
    EXPECT_TRUE(w.overlay()->isVisible());
    for (int area = 0; area < IconArea; ++area) {
        press(&w, centre(w.frameRect(area)));
        EXPECT_FALSE(w.dragState(area).active) << area;
        release(&w, centre(w.frameRect(area)));
    }
    for (int area : {CloseButton, MinimizeButton, MaximizeButton}) {
        press(&w, centre(w.frameRect(area)));
        release(&w, centre(w.frameRect(area)));
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isMaximizedByFrame());
    // The title still moves it (the overlay covers it on screen).
    press(&w, centre(w.frameRect(TitleArea)));
    EXPECT_TRUE(w.dragState(MoveDrag).active);

    w.setBlocked(false);
    EXPECT_FALSE(w.overlay()->isVisible());
    press(&w, centre(w.frameRect(RightEdge)));
    EXPECT_TRUE(w.dragState(RightEdge).active);
}

TEST_F(DragTest, ConstrainSizeKeepsLimitsTheFloorAndTheRatio)
{
    AppCustomWindow &w = make(content(QSize(100, 50), QSize(800, 600)), QRect(100, 100, 314, 244));
    EXPECT_EQ(w.constrainSize(QSize(114, 200)), QSize(164, 200)) << "at least 150 pixels of content";
    EXPECT_EQ(w.constrainSize(QSize(2000, 2000)), QSize(814, 644));
    EXPECT_EQ(w.constrainSize(QSize(300, 10)), QSize(300, 94));

    // The voice-effects window's ratio: the dimension that moved more leads.
    AppCustomWindow tfx(nullptr, content(QSize(0, 0)));
    tfx.setOptions({true, 1.1450381f, false, true, false, true});
    QRect start(0, 0, 614, 568); // a content of 600 x 524
    tfx.applySizeConstraints(start);
    EXPECT_EQ(tfx.lastGeometry(), start);
    EXPECT_EQ(tfx.constrainSize(QSize(714, 570)), QSize(714, 611 + 44)); // 700 / 1.1450381 = 611.3
    EXPECT_EQ(tfx.constrainSize(QSize(616, 668)), QSize(714 + 14, 668)); // 624 x 1.1450381 = 714.5
    EXPECT_EQ(tfx.constrainSize(QSize(624, 578)), QSize(624, 578)); // both by 10: unchanged
}

TEST_F(DragTest, ResizeDragsMoveTheirEdgesWithinTheLimits)
{
    // A left-edge drag inward past the minimum width keeps the left edge.
    AppCustomWindow &w = make(content(QSize(300, 100)), QRect(100, 100, 514, 300));
    w.setOptions({false, 1.0f, true, true, true, true});
    QPoint start = w.geometry().topLeft() + centre(w.frameRect(LeftEdge));
    press(&w, centre(w.frameRect(LeftEdge)));
    moveGlobal(&w, start + QPoint(100, 0));
    EXPECT_EQ(w.geometry(), QRect(200, 100, 414, 300));
    moveGlobal(&w, start + QPoint(400, 0));
    EXPECT_EQ(w.geometry(), QRect(200, 100, 314, 300));
    release(&w, QPoint(3, 150));

    // The right edge of a window whose content has a fixed width changes nothing; the
    // bottom-right corner only the height.
    AppCustomWindow fixed(nullptr, content(QSize(400, 100), QSize(400, -1)));
    fixed.show();
    QRect r(50, 60, 414, 200);
    fixed.applySizeConstraints(r);
    start = fixed.geometry().topLeft() + centre(fixed.frameRect(BottomRightCorner));
    press(&fixed, centre(fixed.frameRect(BottomRightCorner)));
    moveGlobal(&fixed, start + QPoint(50, 40));
    EXPECT_EQ(fixed.geometry(), QRect(50, 60, 414, 240));
    release(&fixed, QPoint(0, 0));

    // Disabled handles do not resize.
    fixed.setOptions({false, 1.0f, false, true, false, true});
    start = fixed.geometry().topLeft() + centre(fixed.frameRect(TopEdge));
    press(&fixed, centre(fixed.frameRect(TopEdge)));
    moveGlobal(&fixed, start + QPoint(0, -30));
    EXPECT_EQ(fixed.geometry(), QRect(50, 60, 414, 240));
}

TEST(MaximizeScreenTest, TheScreenWithTheLargerPartWinsTheSecondOnATie)
{
    const QList<ScreenArea> sideBySide = {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1050)},
                                          {QRect(1920, 0, 1920, 1080), QRect(1920, 0, 1920, 1050)}};
    // Mostly on the left screen, mostly on the right one.
    EXPECT_EQ(maximizeScreen(QRect(1400, 100, 1000, 600), sideBySide), 0);
    EXPECT_EQ(maximizeScreen(QRect(1500, 100, 1000, 600), sideBySide), 1);
    EXPECT_EQ(maximizeScreen(QRect(100, 100, 1000, 600), sideBySide), 0);

    // The centre below both screens: the top corners decide along the shared edge.
    const QList<ScreenArea> pair = {{QRect(0, 0, 1000, 1000), QRect(0, 0, 1000, 1000)},
                                    {QRect(1000, 0, 1000, 1000), QRect(1000, 0, 1000, 1000)}};
    EXPECT_EQ(maximizeScreen(QRect(500, 900, 1000, 400), pair), 1) << "a tie takes the second";
    EXPECT_EQ(maximizeScreen(QRect(490, 900, 1000, 400), pair), 0);
    EXPECT_EQ(maximizeScreen(QRect(520, 900, 1000, 400), pair), 1);

    // Stacked screens, the window over the shared edge with its centre in neither.
    const QList<ScreenArea> stacked = {{QRect(0, 0, 1000, 1000), QRect(0, 0, 1000, 1000)},
                                       {QRect(0, 1000, 1000, 1000), QRect(0, 1000, 1000, 1000)}};
    EXPECT_EQ(maximizeScreen(QRect(-500, 800, 800, 600), stacked), 1); // 200 above, 400 below
    EXPECT_EQ(maximizeScreen(QRect(-500, 500, 800, 600), stacked), 0); // 500 above, 100 below
    // Nothing under any point.
    EXPECT_EQ(maximizeScreen(QRect(5000, 5000, 100, 100), pair), -1);
}

TEST(MaximizeScreenTest, FixedHeightContentFillsTheWidthAtItsHeightInsideTheWorkArea)
{
    const QRect work(0, 0, 1920, 1050);
    EXPECT_EQ(maximizedGeometry(work, QSize(1920, 684), QRect(300, 200, 1054, 684)),
              QRect(0, 200, 1920, 684));
    EXPECT_EQ(maximizedGeometry(work, QSize(1920, 684), QRect(300, 700, 1054, 684)),
              QRect(0, 366, 1920, 684));
    EXPECT_EQ(maximizedGeometry(work, QSize(1920, 684), QRect(300, -50, 1054, 684)), QRect(0, 0, 1920, 684));
    EXPECT_EQ(maximizedGeometry(work, QSize(1920, 1050), QRect(300, 200, 100, 100)), work);
}

TEST_F(DragTest, MaximiseRestoreAndATitlePressOnAMaximisedWindow)
{
    AppCustomWindow &w = make(content(QSize(100, 100)), QRect(50, 40, 400, 300));
    const QRect screen = w.screen()->geometry();
    const QRect work = w.screen()->availableGeometry();
    w.toggleMaximized();
    EXPECT_TRUE(w.isMaximizedByFrame());
    EXPECT_EQ(w.geometry(), work);
    EXPECT_EQ(w.restoreGeometryOfFrame(), QRect(50, 40, 400, 300));
    w.toggleMaximized();
    EXPECT_FALSE(w.isMaximizedByFrame());
    EXPECT_EQ(w.geometry(), QRect(50, 40, 400, 300));

    // While maximised resize drags are ignored; a title press restores at the screen's left edge.
    w.toggleMaximized();
    press(&w, centre(w.frameRect(RightEdge)));
    moveGlobal(&w, QPoint(10, 300));
    EXPECT_EQ(w.geometry(), work);
    press(&w, centre(w.frameRect(TitleArea)));
    EXPECT_FALSE(w.isMaximizedByFrame());
    EXPECT_TRUE(w.dragState(MoveDrag).active);
    EXPECT_EQ(w.geometry(), QRect(screen.left(), 40, 400, 300));
}

} // namespace
