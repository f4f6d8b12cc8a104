/*
 * Tests the fader's mapping between pointer height and value, on a 46 by 210 widget whose handle
 * leaves 200 pixels of travel. They cover left presses and drags that set the value, the right
 * button's reset to 70, and snapping to the ghost marker only when Linkable and linked. They also
 * cover property writes that neither clamp nor emit, and the geometry of the track, fill, handle
 * and unity ticks. Further cases check colours by mode, mute and hover, and heights or scales that
 * leave nothing to move. Rectangles are read only after an explicit layout(), since presses alone
 * do not recompute them.
 */
#include "uielements/mixer/AppSynchronizedSlider.h"

#include "app/uielements/kit/KitTestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using kittest::mouse;
using kittest::pixel;
using kittest::render;

namespace {

// A fader of the channel strip's proportions: H = 210, so S = 200.
class FaderTest : public ::testing::Test
{
protected:
    // 210 pixels less the 10-pixel handle gives the 200 of travel that every expected y and value
    // below relies on; showing and processing events lets the widget settle before the first mouse
    // event.
    void SetUp() override
    {
        fader.resize(46, 210);
        fader.show();
        QCoreApplication::processEvents();
    }
    // The button goes both as the event's button and as the held set, as a real press reports it.
    bool press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        return mouse(&fader, QEvent::MouseButtonPress, at, button, button);
    }
    // A move carries no button of its own; only the held set tells whether a drag is under way.
    bool move(QPoint at, Qt::MouseButtons held)
    {
        return mouse(&fader, QEvent::MouseMove, at, Qt::NoButton, held);
    }
    // Events aim at the track's horizontal centre so they land on the fader whatever the handle's
    // width.
    QPoint onTrack(int y) const { return QPoint(fader.trackRect().center().x(), y); }

    AppSynchronizedSlider fader;
};

} // namespace

TEST_F(FaderTest, ALeftPressPutsTheHandleTopAtThePointer)
{
    EXPECT_EQ(fader.travel(), 200);
    const struct
    {
        int y;
        float value;
        int handleTop;
    } cases[] = {{60, 70.0f, 60}, {0, 100.0f, 0}, {205, 0.0f, 200}, {200, 0.0f, 200}, {-30, 100.0f, 0}};
    for (const auto &c : cases) {
        // A fresh spy per case, so each press must emit exactly once, with the new value as its
        // argument.
        QSignalSpy changed(&fader, &AppSynchronizedSlider::valueChanged);
        EXPECT_TRUE(press(onTrack(c.y)));
        EXPECT_FLOAT_EQ(fader.props.value, c.value) << c.y;
        ASSERT_EQ(changed.size(), 1);
        EXPECT_FLOAT_EQ(changed.at(0).at(0).toFloat(), c.value);
        // Geometry changes only through layout(), so it runs before the handle is read.
        fader.layout();
        EXPECT_EQ(fader.handleRect().top(), c.handleTop) << c.y;
    }
    // A move with the button held follows; a move without a button does nothing.
    QSignalSpy changed(&fader, &AppSynchronizedSlider::valueChanged);
    // y 100 is halfway up the travel, so the held move gives 50.
    EXPECT_TRUE(move(onTrack(100), Qt::LeftButton));
    EXPECT_FLOAT_EQ(fader.props.value, 50.0f);
    EXPECT_FALSE(move(onTrack(0), Qt::NoButton));
    EXPECT_FLOAT_EQ(fader.props.value, 50.0f);
    EXPECT_EQ(changed.size(), 1);
    // Releases and other buttons are not the fader's.
    EXPECT_FALSE(mouse(&fader, QEvent::MouseButtonRelease, onTrack(0), Qt::LeftButton, Qt::NoButton));
    EXPECT_FALSE(press(onTrack(0), Qt::MiddleButton));
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(FaderTest, TheRightButtonResetsToUnityAndAlwaysEmits)
{
    fader.props.value = 70.0f;
    fader.props.maxVal = 60.0f; // not clamped to the scale
    QSignalSpy changed(&fader, &AppSynchronizedSlider::valueChanged);
    // The press and the held move each set 70 and emit, though the value does not change between
    // them.
    EXPECT_TRUE(press(onTrack(10), Qt::RightButton));
    EXPECT_TRUE(move(onTrack(150), Qt::RightButton));
    ASSERT_EQ(changed.size(), 2);
    for (const auto &arguments : changed)
        EXPECT_FLOAT_EQ(arguments.at(0).toFloat(), 70.0f);
    EXPECT_FLOAT_EQ(fader.props.value, 70.0f);
    // With both held, the left button wins.
    EXPECT_TRUE(mouse(&fader, QEvent::MouseButtonPress, onTrack(0), Qt::RightButton,
                      Qt::LeftButton | Qt::RightButton));
    // With maxVal 60 the top of the track (y 0) maps to 60, showing that the left button's drag
    // handling took over.
    EXPECT_FLOAT_EQ(fader.props.value, 60.0f);
}

TEST_F(FaderTest, APressSnapsToTheGhostOnlyWhenLinkable)
{
    fader.props.ghostValue = 40.0f;
    const struct
    {
        AppSynchronizedSlider::Mode mode;
        bool linked;
        float value;
    } cases[] = {
        {AppSynchronizedSlider::Linkable, true, 40.0f},
        {AppSynchronizedSlider::Linkable, false, 39.0f},
        {AppSynchronizedSlider::Plain, true, 39.0f},
        {AppSynchronizedSlider::Plain, false, 39.0f},
    };
    // Place the ghost marker first: the Plain mode keeps the last geometry.
    fader.props.mode = AppSynchronizedSlider::Linkable;
    fader.layout();
    // A ghost of 40 on a 100 scale sits at (1 - 0.4) * 200 = 120.
    ASSERT_EQ(fader.ghostRect().top(), 120);
    for (const auto &c : cases) {
        fader.props.mode = c.mode;
        fader.linked = c.linked;
        fader.layout();
        // y 122 gives (200 - 122) / 200 * 100 = 39; only a Linkable, linked fader pressed on the
        // marker (top 120) snaps to the ghost's 40.
        EXPECT_TRUE(press(onTrack(122)));
        EXPECT_FLOAT_EQ(fader.props.value, c.value) << c.mode << " " << c.linked;
        // A move over the marker never snaps.
        EXPECT_TRUE(move(onTrack(122), Qt::LeftButton));
        // The move recomputes from position, so even the snapped case drops back to 39.
        EXPECT_FLOAT_EQ(fader.props.value, 39.0f);
    }
}

TEST_F(FaderTest, PropertyWritesStoreWithoutClampingOrEmitting)
{
    QSignalSpy changed(&fader, &AppSynchronizedSlider::valueChanged);
    // Each write goes straight into props and returns true for a declared property.
    EXPECT_TRUE(fader.setProperty("ghostValue", 150.0f));
    EXPECT_TRUE(fader.setProperty("value", 150.0f));
    EXPECT_TRUE(fader.setProperty("mode", QVariant::fromValue(AppSynchronizedSlider::Linkable)));
    EXPECT_FLOAT_EQ(fader.props.ghostValue, 150.0f);
    fader.layout();
    // layout() clamps the ghost to [minVal, maxVal], here 150 down to 100, but leaves the value at
    // 150.
    EXPECT_FLOAT_EQ(fader.props.ghostValue, 100.0f);
    EXPECT_FLOAT_EQ(fader.props.value, 150.0f);
    // A value of 150 on a 100 scale puts the top at (1 - 1.5) * 200 = -100.
    EXPECT_EQ(fader.handleRect().top(), -100); // drawn above the top
    EXPECT_EQ(fader.ghostRect().top(), 0);
    fader.setProperty("ghostValue", -5.0f);
    fader.setProperty("minVal", 10.0f);
    fader.layout();
    // Raising minVal to 10 makes the next layout clamp -5 up to 10.
    EXPECT_FLOAT_EQ(fader.props.ghostValue, 10.0f);
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(FaderTest, LayoutOfTrackFillAndHandle)
{
    fader.props.value = 70.0f;
    fader.layout();
    EXPECT_EQ(fader.trackRect(), QRect(20, 0, 4, 210));
    // Filled from the bottom less one pixel to the handle's centre.
    EXPECT_EQ(fader.fillRect(), QRect(20, 64, 4, 145));
    // The handle's top is the value's y, (1 - 0.7) * 200 = 60; it is 30 by 10.
    EXPECT_EQ(fader.handleRect(), QRect(7, 60, 30, 10));
}

TEST_F(FaderTest, TheUnityTicksStayAtSeventyWhateverTheScale)
{
    for (const float maxVal : {100.0f, 200.0f, 140.0f, 80.0f}) {
        fader.props.maxVal = maxVal;
        fader.props.value = 70.0f;
        fader.layout();
        const QRect handle = fader.handleRect();
        // Each tick is 10 by 2, centred on the handle's middle row, so with the value set to 70 on
        // every scale the ticks mark 70 wherever the handle lands.
        const int centre = handle.top() + handle.height() / 2 - 1;
        EXPECT_EQ(fader.leftUnityTick(), QRect(handle.left() - 4, centre, 10, 2)) << maxVal;
        EXPECT_EQ(fader.rightUnityTick(), QRect(handle.right() - 5, centre, 10, 2)) << maxVal;
    }
    fader.props.maxVal = 200.0f;
    fader.props.value = 0.0f;
    const QImage image = render(&fader);
    // On a 200 scale, 70 lies at (1 - 70 / 200) * 200 = 130, so the tick's middle row is 130 + 5 -
    // 1 = 134; value 0 keeps the handle far from it.
    const QColor tick = pixel(image, fader.leftUnityTick().left(), 134);
    // A grey near 105, checked as red equal to blue.
    EXPECT_NEAR(tick.red(), 105, 12);
    EXPECT_EQ(tick.red(), tick.blue());
}

TEST_F(FaderTest, HandleColoursByModeMuteAndGhostOutline)
{
    fader.props.value = 50.0f;
    const struct
    {
        const char *name;
        AppSynchronizedSlider::Mode mode;
        bool muted;
        bool hovered;
        QColor handle;
    } cases[] = {
        {"plain", AppSynchronizedSlider::Plain, false, false, QColor(78, 102, 43)},
        {"plain hovered", AppSynchronizedSlider::Plain, false, true, QColor(156, 204, 86)},
        {"plain muted", AppSynchronizedSlider::Plain, true, true, QColor(238, 53, 36)},
        {"linkable", AppSynchronizedSlider::Linkable, false, false, QColor(105, 105, 105)},
        {"linkable hovered", AppSynchronizedSlider::Linkable, false, true, QColor(160, 160, 160)},
        {"linkable muted", AppSynchronizedSlider::Linkable, true, false, QColor(238, 53, 36)},
    };
    // Every muted case expects the same red, whatever its mode or hover.
    for (const auto &c : cases) {
        fader.props.mode = c.mode;
        fader.muted = c.muted;
        kittest::hover(&fader, c.hovered);
        fader.layout();
        EXPECT_EQ(pixel(render(&fader), fader.handleRect().center().x(), fader.handleRect().center().y()),
                  c.handle)
            << c.name;
    }
    fader.props.mode = AppSynchronizedSlider::Linkable;
    fader.props.ghostValue = 20.0f;
    fader.linked = false;
    fader.layout();
    const QPoint ghostEdge(fader.ghostRect().left() + 8, fader.ghostRect().top());
    // Unlinked, the ghost marker's top edge 8 pixels in is left transparent; once linked it is
    // drawn in the Plain handle's green.
    EXPECT_EQ(pixel(render(&fader), ghostEdge.x(), ghostEdge.y()).alpha(), 0);
    fader.linked = true;
    EXPECT_EQ(pixel(render(&fader), ghostEdge.x(), ghostEdge.y()), QColor(78, 102, 43));
}

TEST(Fader, PressesWithoutTravelAreIgnored)
{
    // A strip at its base height leaves the fader no taller than its handle (or no height).
    for (const int height : {10, 4, 0}) {
        AppSynchronizedSlider fader;
        fader.resize(46, height);
        fader.props.value = 30.0f;
        QSignalSpy changed(&fader, &AppSynchronizedSlider::valueChanged);
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            // With no travel, presses and drags of either button are refused and the value stays
            // 30.
            EXPECT_FALSE(mouse(&fader, QEvent::MouseButtonPress, QPoint(20, 0), button, button)) << height;
            EXPECT_FALSE(mouse(&fader, QEvent::MouseMove, QPoint(20, 2), Qt::NoButton, button)) << height;
        }
        EXPECT_TRUE(changed.isEmpty()) << height;
        EXPECT_FLOAT_EQ(fader.props.value, 30.0f);
        fader.layout();
        // layout() must still yield a finite ghost when the travel is zero or negative.
        EXPECT_TRUE(std::isfinite(fader.props.ghostValue));
    }
}

TEST(Fader, AnEmptyScaleDrawsEverythingAtTheBottom)
{
    AppSynchronizedSlider fader;
    fader.resize(46, 210);
    fader.props.maxVal = 0.0f;
    fader.props.value = 50.0f;
    fader.layout();
    // With maxVal 0 the handle goes to the bottom of travel, 200, and the render must still
    // complete.
    EXPECT_EQ(fader.handleRect().top(), 200);
    render(&fader);
}
