// Placement: on show, after a screen change with its timer run, the modal widget over the main
// window, and where the plug-in window goes.
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QMetaObject>

#include <memory>

using namespace windowgeometry;
using namespace windowtest;

namespace {

void tick(AppCustomWindow &window)
{
    // Calls the onTimerEvent slot at once through the meta-object, as one timer tick; the
    // assertion fails if no slot of that name exists.
    ASSERT_TRUE(QMetaObject::invokeMethod(&window, "onTimerEvent", Qt::DirectConnection));
}

TEST(PlacementTest, AWindowLessThanAFifthVisibleIsCentredWhenShown)
{
    const QRect reference(0, 0, 1000, 800);
    const QRect tenPercent(1000 - 40, 100, 400, 300);
    const QRect fifth(1000 - 80, 100, 400, 300);
    // visibleShare is the percentage of the first rectangle's area inside the second: 40 x 300 of
    // 400 x 300 is 10, 80 x 300 is 20, no overlap is 0.
    EXPECT_DOUBLE_EQ(visibleShare(tenPercent, reference), 10.0);
    EXPECT_DOUBLE_EQ(visibleShare(fifth, reference), 20.0);
    EXPECT_DOUBLE_EQ(visibleShare(QRect(5000, 5000, 10, 10), reference), 0.0);
    // centredIn keeps the size and centres it: (1000 - 400) / 2 = 300 and (800 - 300) / 2 = 250.
    EXPECT_EQ(centredIn(tenPercent, reference), QRect(300, 250, 400, 300));
    // Odd leftovers round down and the reference's offset is added: -10 + 599 / 2 = 289 and 499 /
    // 2 = 249.
    EXPECT_EQ(centredIn(QRect(0, 0, 401, 301), QRect(-10, 0, 1000, 800)), QRect(289, 249, 401, 301));

    // The main window against its screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    AppCustomWindow main(nullptr, nullptr, true);
    main.setGeometry(screen.right() + 1 - 40, screen.top() + 10, 400, 300);
    // Only 40 pixels, 10 percent, are on screen, so showing centres the window and stores the
    // centred geometry.
    main.show();
    EXPECT_EQ(main.geometry(), centredIn(QRect(0, 0, 400, 300), screen));
    EXPECT_EQ(main.storedGeometry, main.geometry());
    main.hide();
    // 80 pixels is exactly a fifth, which is enough: the stored geometry is shown as it is.
    const QRect kept(screen.right() + 1 - 80, screen.top() + 10, 400, 300);
    main.storedGeometry = kept;
    main.show();
    EXPECT_EQ(main.geometry(), kept);
}

// The voice-effect window: stored at the corner, over a main window centred on a 1920 x 1080
// screen. At its placement size 18.2% of it lies over the main window, at its frame's 20.03%:
// the placement size decides, and the window is centred as it is shown, frame included.
TEST(PlacementTest, ThePlacementSizeDecidesAndTheShownSizeIsCentred)
{
    const QRect main(433, 198, 1054, 684);
    const QRect stored(0, 0, 1024, 610);
    const QSize placement(609, 533), shown(623, 577);
    // 609 x 533 at the origin overlaps the main window by 176 x 335, 18.16 percent of its area;
    // 623 x 577 overlaps by 190 x 379, 20.03 percent.
    EXPECT_NEAR(visibleShare(QRect(QPoint(), placement), main), 18.16, 0.01);
    EXPECT_NEAR(visibleShare(QRect(QPoint(), shown), main), 20.03, 0.01);
    // The placement size is under a fifth, so the shown size is centred in the main window: 433 +
    // 431 / 2 = 648 and 198 + 107 / 2 = 251.
    EXPECT_EQ(placementOnShow(stored, placement, shown, main), QRect(648, 251, 623, 577));
    EXPECT_EQ(placementOnShow(stored, shown, shown, main), stored) << "a fifth visible stays";
}

TEST(PlacementTest, ChildWindowIsPlacedWithItsSizeOverItsParentsWindow)
{
    AppCustomWindow main(nullptr, content(QSize(500, 400)), true);
    QRect r(20, 30, 700, 500);
    main.show();
    // applySizeConstraints is used here to give the main window the geometry r, from which the
    // child's expected position is worked out.
    main.applySizeConstraints(r);
    AppCustomWindow child(main.content());
    child.childSize = QSize(300, 200);
    // The far off-screen position is ignored on show; the child's 300 x 200 is centred in the main
    // window's 700 x 500: 20 + 400 / 2 and 30 + 300 / 2.
    child.setGeometry(-2000, -2000, 300, 200); // remembered on a screen that is gone
    child.show();
    EXPECT_EQ(child.geometry(), QRect(20 + 200, 30 + 150, 300, 200));
}

TEST(PlacementTest, ChildRunCentresOverTheParentWithItsPlacementSize)
{
    RecordingPluginLink plugin;
    AppCustomWindow main(nullptr, content(QSize(500, 400)), true);
    main.resize(700, 500);
    const QPoint work = primaryWorkArea().topLeft();
    // The invalid size -1 x -1 gives a child without a placement size, which keeps its own 250 x
    // 150.
    for (const QSize &placement : {QSize(300, 200), QSize(-1, -1)}) {
        SCOPED_TRACE(placement.width());
        AppCustomWindow child(main.content());
        child.childSize = placement;
        child.resize(250, 150); // a window without a placement size keeps its own
        child.show();
        const QSize expected = placement.isValid() ? placement : QSize(250, 150);
        child.fitToScreens();
        // Four ticks finish the run that fitToScreens started, after which the timer has stopped.
        for (int i = 0; i < 4; ++i)
            tick(child);
        EXPECT_FALSE(child.placementTimer().isActive());
        const QSize parent = main.content()->size();
        // The child ends centred against the parent content's size, measured from the primary work
        // area's top-left rather than from the parent's position.
        EXPECT_EQ(child.geometry(),
                  QRect(work.x() + (parent.width() - expected.width()) / 2,
                        work.y() + (parent.height() - expected.height()) / 2, expected.width(),
                        expected.height()));
    }
    EXPECT_EQ(plugin.movesToCoords(), 0) << "only the main window's run moves the plug-in window";
}

TEST(PlacementTest, FitTargetsScaleByThePrimaryScreensRatio)
{
    // The main target is the base 1054 x 684 scaled by the ratio with the fraction dropped: 1317.5
    // becomes 1317, 855 is exact; the given position is kept, even one left of the primary screen.
    EXPECT_EQ(fitTarget(true, QPoint(0, 0), 1.25f, QSize(), QSize()), QRect(0, 0, 1317, 855));
    EXPECT_EQ(fitTarget(true, QPoint(-1920, 30), 1.0f, QSize(), QSize()), QRect(-1920, 30, 1054, 684));
    // The equaliser window over a 1054 x 684 main window.
    EXPECT_EQ(fitTarget(false, QPoint(0, 0), 1.0f, QSize(1054, 684), QSize(1020, 600)),
              QRect(17, 42, 1020, 600));
    // At ratio 1.5 both size and offset scale: 17 x 1.5 = 25.5 added to 10 lands at 35, 42 x 1.5 =
    // 63, and 1020 x 600 becomes 1530 x 900.
    EXPECT_EQ(fitTarget(false, QPoint(10, 0), 1.5f, QSize(1054, 684), QSize(1020, 600)),
              QRect(35, 63, 1530, 900));
    // tickTarget places the same way without scaling: (1054 - 609) / 2 = 222 and (684 - 533) / 2 =
    // 75.
    EXPECT_EQ(tickTarget(true, QPoint(5, 6), QSize(), QSize()), QRect(5, 6, 1054, 684));
    EXPECT_EQ(tickTarget(false, QPoint(0, 0), QSize(1054, 684), QSize(609, 533)), QRect(222, 75, 609, 533));
}

TEST(PlacementTest, PluginWindowOffsetsFollowTheWorkAreaInLogicalPixels)
{
    struct Case
    {
        QSize work;
        QPoint offset;
    };
    // A work area of 3840 x 2100 device pixels at ratio 2 is 1920 x 1050 logical pixels, where
    // Qt and JUCE place windows: the offset is the one of ratio 1, not twice it.
    for (const Case &c : {Case{QSize(1920, 1050), QPoint(125, 80)}, Case{QSize(1920, 1080), QPoint(122, 77)},
                          Case{QSize(1536, 840), QPoint(125, 80)}, Case{QSize(0, 0), QPoint(0, 0)}}) {
        SCOPED_TRACE(testing::Message() << c.work.width() << "x" << c.work.height());
        // A zero work area gives no offset, and 1536 x 840, in the same proportion as 1920 x 1050,
        // gives the same offset.
        EXPECT_EQ(pluginWindowOffset(c.work), c.offset);
    }
    // The position is the main window's top-left plus 7 on each axis plus the offset: 100 + 7 +
    // 125 = 232 and 50 + 7 + 80 = 137.
    EXPECT_EQ(pluginWindowPositionFor(QRect(100, 50, 1054, 684), QSize(1920, 1050)), QPoint(232, 137));
}

TEST(PlacementTest, PluginWindowPositionIsTakenFromTheMainWindow)
{
    AppCustomWindow child;
    // Without a main window the position is the origin.
    EXPECT_EQ(child.pluginWindowPosition(), QPoint(0, 0)) << "no main window";
    AppCustomWindow main(nullptr, mainContent(), true);
    main.show();
    QRect r(100, 50, 1054, 684);
    main.applySizeConstraints(r);
    const QScreen *screen = child.screen();
    // Any window's answer comes from the main window, here at 100,50, plus 7, plus the offset for
    // the available area of the asking window's screen.
    EXPECT_EQ(child.pluginWindowPosition(),
              QPoint(107, 57) + pluginWindowOffset(screen->availableGeometry().size()));
}

TEST(PlacementTest, RunEndsOnItsFourthTickAndAScreenChangeRestartsIt)
{
    RecordingPluginLink plugin;
    AppCustomWindow main(nullptr, mainContent(), true);
    main.show();
    QRect r(300, 200, 1054, 684);
    main.applySizeConstraints(r);
    // Maximizing first lets the run's effect on the frame's maximized state be checked.
    main.toggleMaximized();
    ASSERT_TRUE(main.isMaximizedByFrame());

    // fitToScreens ends the maximized state, puts the window at the primary work area's top-left
    // at base size, and starts a countdown of 3 on a 100 ms timer.
    main.fitToScreens();
    const QRect work = primaryWorkArea();
    EXPECT_FALSE(main.isMaximizedByFrame());
    EXPECT_EQ(main.geometry(), QRect(work.topLeft(), QSize(1054, 684)));
    EXPECT_TRUE(main.placementRunning());
    EXPECT_EQ(main.placementTicks(), 3);
    EXPECT_TRUE(main.placementTimer().isActive());
    EXPECT_EQ(main.placementTimer().interval(), 100);
    // A second change before the first tick changes nothing.
    main.fitToScreens();
    EXPECT_EQ(main.placementTicks(), 3);

    tick(main);
    tick(main);
    // Two ticks bring the count from 3 to 1, and placementRunning already reads false.
    EXPECT_EQ(main.placementTicks(), 1);
    EXPECT_FALSE(main.placementRunning());
    main.fitToScreens();
    EXPECT_EQ(main.placementTicks(), 3) << "a change after a tick restarts the countdown";

    // After the restart, three ticks leave the timer running with no move request sent; the fourth
    // ends the run.
    for (int i = 0; i < 3; ++i)
        tick(main);
    EXPECT_TRUE(main.placementTimer().isActive());
    EXPECT_EQ(plugin.movesToCoords(), 0);
    tick(main);
    EXPECT_FALSE(main.placementTimer().isActive());
    EXPECT_EQ(main.geometry(), QRect(work.topLeft(), QSize(1054, 684)));
    // The run's end sends exactly one move-to-coordinates request, at pluginWindowPosition, and
    // leaves the geometry as it was.
    ASSERT_EQ(plugin.movesToCoords(), 1);
    const MoveRequest &last = plugin.requests.back();
    EXPECT_TRUE(last.moveToCoords);
    EXPECT_EQ(QPoint(last.x, last.y), main.pluginWindowPosition());

    // The run's end makes the next resize restore the stored geometry.
    main.storedGeometry = QRect(work.topLeft() + QPoint(40, 30), QSize(1054, 684));
    // After the run, a resize, here to 1100 wide, is replaced by the stored geometry.
    main.resize(1100, 684);
    EXPECT_EQ(main.geometry(), main.storedGeometry);
}

TEST(PlacementTest, ActivationAsksThePluginWindowToComeForwardWithoutMoving)
{
    RecordingPluginLink plugin;
    AppCustomWindow main(nullptr, mainContent(), true);
    main.show();
    // Requests from showing are cleared so only the activation's is counted.
    plugin.requests.clear();
    QEvent activate(QEvent::WindowActivate);
    // A WindowActivate sent directly gives one request that does not move but carries the current
    // plug-in position.
    QCoreApplication::sendEvent(&main, &activate);
    ASSERT_EQ(plugin.requests.size(), 1u);
    EXPECT_FALSE(plugin.requests[0].moveToCoords);
    EXPECT_EQ(QPoint(plugin.requests[0].x, plugin.requests[0].y), main.pluginWindowPosition());
}

TEST(PlacementTest, ModalWidgetIsCentredOverTheMainWindow)
{
    AppCustomWindow main(nullptr, mainContent(), true);
    main.show();
    QRect r(100, 50, 1054, 684);
    main.applySizeConstraints(r);
    QDialog dialog;
    dialog.setModal(true);
    dialog.resize(301, 200);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    // Centres the active modal widget on the main window: 100 + (1054 - 301) / 2 = 476 and 50 +
    // (684 - 200) / 2 = 292.
    main.centreModalWidget();
    EXPECT_EQ(dialog.geometry(), QRect(100 + 376, 50 + 242, 301, 200));
    // Only the main window places it.
    AppCustomWindow other;
    other.show();
    dialog.resize(100, 100);
    // A window without the main flag leaves the dialog alone; the resize kept its top-left at
    // 476,292.
    other.centreModalWidget();
    EXPECT_EQ(dialog.geometry().topLeft(), QPoint(476, 292));
}

} // namespace
