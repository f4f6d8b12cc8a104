/*
 * Checks how ColorSliderFloat maps values to its handle and filled groove and how it answers mouse
 * buttons, and how ColorVUMeter maps decibels onto its scale, holds and drops its peak and times
 * its repaints. Sliders are rendered once at their size before their rectangles or values are
 * read, and events go straight to the widget through kittest::mouse, whose result is whether the
 * widget accepted the event. Meter time advances only through direct calls to tick().
 */
#include "uielements/kit/ColorSliderMeter.h"

#include "app/uielements/kit/KitTestSupport.h"

#include <QSignalSpy>

#include <cmath>

#include <gtest/gtest.h>

using kittest::mouse;
using kittest::pixel;
using kittest::render;

namespace {

bool press(ColorSliderFloat &slider, QPoint at, Qt::MouseButton button)
{
    // A press names the changed button and also lists it as held.
    return mouse(&slider, QEvent::MouseButtonPress, at, button, button);
}

bool move(ColorSliderFloat &slider, QPoint at, Qt::MouseButtons held)
{
    // A move changes no button, so only held tells which buttons are down.
    return mouse(&slider, QEvent::MouseMove, at, Qt::NoButton, held);
}

} // namespace

TEST(ColorSliderFloat, ValuesMapToTheHandlesLeadingEdge)
{
    struct Case
    {
        const char *name;
        Qt::Orientation orientation;
        QSize size;
        float value;
        QRect handle;
        QRect filled;
    };
    // The handle is 10 along the track and 28 across, so 210 pixels give 200 of travel: 70 of the
    // default max 100 puts its leading edge at 140, and the 4-pixel groove centred in the 40
    // height is filled up to it; vertically the fill runs from the handle's edge at 60 to the
    // bottom.
    const Case cases[] = {
        {"horizontal at 70", Qt::Horizontal, QSize(210, 40), 70.0f, QRect(140, 6, 10, 28),
         QRect(0, 18, 140, 4)},
        {"horizontal at 0", Qt::Horizontal, QSize(210, 40), 0.0f, QRect(0, 6, 10, 28), QRect(0, 18, 0, 4)},
        {"horizontal above max is max", Qt::Horizontal, QSize(210, 40), 250.0f, QRect(200, 6, 10, 28),
         QRect(0, 18, 200, 4)},
        {"negative is 0", Qt::Horizontal, QSize(210, 40), -3.0f, QRect(0, 6, 10, 28), QRect(0, 18, 0, 4)},
        {"vertical at 70 fills from the bottom", Qt::Vertical, QSize(40, 210), 70.0f, QRect(6, 60, 28, 10),
         QRect(18, 60, 4, 150)},
        {"vertical at 100", Qt::Vertical, QSize(40, 210), 100.0f, QRect(6, 0, 28, 10), QRect(18, 0, 4, 210)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ColorSliderFloat slider;
        slider.props.orientation = c.orientation;
        slider.resize(c.size);
        render(&slider);
        QSignalSpy changed(&slider, &ColorSliderFloat::valueChanged);
        slider.setValue(c.value);
        // setValue moves the handle without emitting valueChanged.
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(slider.handleRect(), c.handle);
        EXPECT_EQ(slider.filledRect(), c.filled);
    }
}

TEST(ColorSliderFloat, MouseButtonsSetTheValue)
{
    struct Case
    {
        const char *name;
        float max;
        bool isPress;
        QPoint at;
        Qt::MouseButton button;
        Qt::MouseButtons held;
        bool accepted;
        float value; // after starting from 10
    };
    // 210 wide: the handle travels 200 pixels.
    const Case cases[] = {
        {"left press takes the pointer", 100.0f, true, QPoint(50, 20), Qt::LeftButton, Qt::LeftButton, true,
         25.0f},
        {"right press resets to 70", 100.0f, true, QPoint(5, 20), Qt::RightButton, Qt::RightButton, true,
         70.0f},
        {"right wins over left on a press", 100.0f, true, QPoint(5, 20), Qt::LeftButton,
         Qt::LeftButton | Qt::RightButton, true, 70.0f},
        {"reset is clamped to a smaller max", 50.0f, true, QPoint(5, 20), Qt::RightButton, Qt::RightButton,
         true, 50.0f},
        {"middle press propagates", 100.0f, true, QPoint(50, 20), Qt::MiddleButton, Qt::MiddleButton, false,
         10.0f},
        {"left move takes the pointer", 100.0f, false, QPoint(300, 20), Qt::NoButton, Qt::LeftButton, true,
         100.0f},
        {"left wins over right on a move", 100.0f, false, QPoint(20, 20), Qt::NoButton,
         Qt::LeftButton | Qt::RightButton, true, 10.0f},
        {"right move keeps resetting", 100.0f, false, QPoint(20, 20), Qt::NoButton, Qt::RightButton, true,
         70.0f},
        {"a move with no button is ignored", 100.0f, false, QPoint(20, 20), Qt::NoButton, Qt::NoButton, false,
         10.0f},
        {"left of the track clamps to 0", 100.0f, false, QPoint(-40, 20), Qt::NoButton, Qt::LeftButton, true,
         0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ColorSliderFloat slider;
        slider.props.max = c.max;
        slider.resize(210, 40);
        render(&slider);
        slider.setValue(10.0f);
        QSignalSpy changed(&slider, &ColorSliderFloat::valueChanged);
        // Presses send the case's button and moves only the held set; x maps linearly over 200
        // pixels, so 50 gives 25 and 20 gives 10, clamped to 0 and max.
        const bool accepted = c.isPress ? mouse(&slider, QEvent::MouseButtonPress, c.at, c.button, c.held)
                                        : move(slider, c.at, c.held);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_FLOAT_EQ(slider.value(), c.value);
        // An accepted event emits once even when the value stays put, as in the move at x 20 that
        // lands on the starting 10.
        ASSERT_EQ(changed.count(), c.accepted ? 1 : 0);
        if (c.accepted) {
            EXPECT_FLOAT_EQ(changed.first().first().toFloat(), c.value);
        }
    }
}

TEST(ColorSliderFloat, ASliderWithNoTravelIgnoresThePointer)
{
    // A 10-pixel slider has no travel beyond its 10-pixel handle, and a 6-pixel one less than
    // none; both refuse presses and moves.
    for (const int width : {10, 6}) {
        SCOPED_TRACE(width);
        ColorSliderFloat slider;
        slider.resize(width, 40);
        render(&slider);
        slider.setValue(30.0f);
        QSignalSpy changed(&slider, &ColorSliderFloat::valueChanged);
        EXPECT_FALSE(press(slider, QPoint(3, 20), Qt::LeftButton));
        EXPECT_FALSE(move(slider, QPoint(4, 20), Qt::LeftButton));
        EXPECT_FALSE(press(slider, QPoint(3, 20), Qt::RightButton));
        EXPECT_EQ(changed.count(), 0);
        EXPECT_FLOAT_EQ(slider.value(), 30.0f);
    }
}

TEST(ColorSliderFloat, HoverLightsTheHandle)
{
    ColorSliderFloat slider;
    slider.resize(210, 40);
    slider.setValue(70.0f);
    // x 145 is inside the handle at 140 to 150; unhovered it shows the light set's faded green,
    // hovered its regular green.
    EXPECT_EQ(pixel(render(&slider), 145, 20), QColor(78, 185, 108));
    kittest::hover(&slider, true);
    EXPECT_EQ(pixel(render(&slider), 145, 20), QColor(156, 204, 86));
}

TEST(ColorVUMeter, DecibelsMapOntoTheScale)
{
    struct Case
    {
        float db;
        float value;
        int bar; // pixels of a 200 pixel meter
    };
    // From -60 dB up, the value is the level plus 40 capped at 40, and barLength scales it over
    // the length: 34 of 40 gives 170 of 200, and a negative value gives no bar.
    const Case cases[] = {
        {3.0f, 40.0f, 200}, {0.0f, 40.0f, 200},  {-6.0f, 34.0f, 170}, {-20.0f, 20.0f, 100},
        {-40.0f, 0.0f, 0},  {-60.0f, -20.0f, 0}, {-100.0f, 0.0f, 0},  {-140.0f, 0.0f, 0},
    };
    ColorVUMeter meter;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.db);
        meter.setValueDB(c.db);
        EXPECT_FLOAT_EQ(meter.value(), c.value);
        EXPECT_EQ(meter.barLength(meter.value(), 200), c.bar);
    }
}

TEST(ColorVUMeter, ThePeakHoldsTenTicksThenFalls)
{
    ColorVUMeter meter;
    // The first tick takes the peak from the level; that tick and nine more hold it although the
    // level has dropped to 0.
    meter.setValue(39.0f);
    meter.tick();
    EXPECT_FLOAT_EQ(meter.peak(), 39.0f);
    meter.setValue(0.0f);
    for (int tick = 2; tick <= 10; ++tick) {
        meter.tick();
        ASSERT_FLOAT_EQ(meter.peak(), 39.0f) << "tick " << tick;
    }
    float expected = 39.0f;
    // After the hold each tick lowers the peak by 0.4 until it meets the level, which takes 98
    // ticks from 39.
    for (int tick = 11; expected > 0.0f; ++tick) {
        meter.tick();
        expected = std::max(0.0f, expected - 0.4f);
        ASSERT_NEAR(meter.peak(), expected, 1e-3) << "tick " << tick;
    }
    meter.tick();
    EXPECT_FLOAT_EQ(meter.peak(), 0.0f) << "never below the level";
}

TEST(ColorVUMeter, DrawsTheLevelTheOverscaleAndThePeak)
{
    ColorVUMeter meter;
    meter.props.orientation = Qt::Vertical;
    meter.resize(4, 200);
    meter.setValueDB(-3.0f); // 37 of 40: 185 pixels, red above 170
    meter.tick();
    meter.setValueDB(-20.0f); // 100 pixels; the peak stays at 185
    meter.tick();
    const QImage image = render(&meter);
    // The empty track is drawn in the faded base colour.
    EXPECT_EQ(pixel(image, 1, 10), QColor(34, 34, 34)) << "empty track";
    // The peak marker is two pixels tall at the held 185, rows 15 and 16 from the top of the
    // 200-pixel meter.
    EXPECT_EQ(pixel(image, 1, 200 - 185), QColor(Qt::white)) << "peak marker";
    EXPECT_EQ(pixel(image, 1, 200 - 184), QColor(Qt::white));
    EXPECT_EQ(pixel(image, 1, 200 - 120), QColor(34, 34, 34)) << "above the level";
    const QColor low = pixel(image, 1, 199), high = pixel(image, 1, 101);
    EXPECT_NEAR(low.green(), 204, 2) << "the gradient starts green at the bottom";
    EXPECT_GT(high.red(), low.red()) << "and turns yellow upwards";
}

TEST(ColorVUMeter, SettingALevelWaitsForTheNextTickToRepaint)
{
    ColorVUMeter meter;
    meter.resize(200, 4);
    // Counts the meter's repaints from here on.
    UpdateCounter paints(&meter);
    meter.setValueDB(-10.0f);
    EXPECT_EQ(paints.count(), 0);
    // The first tick draws the level set before it; the second finds nothing changed and draws
    // nothing.
    meter.tick();
    EXPECT_EQ(paints.count(), 1);
    meter.tick();
    EXPECT_EQ(paints.count(), 1) << "nothing moved";
}

TEST(ColorVUMeter, AMeterInAWindowWhoseRepaintsAreHeldTakesLevelsWithoutRepainting)
{
    QWidget window;
    window.resize(200, 4);
    window.show();
    auto *meter = new ColorVUMeter(&window);
    meter->resize(200, 4);
    UpdateCounter paints(meter);
    // While the window's live repaints are held, ticks still take the level and move the peak but
    // request no repaint; -10 dB gives 30.
    kit::holdLiveRepaints(&window, true);
    meter->setValueDB(-10.0f);
    meter->tick();
    EXPECT_EQ(paints.count(), 0);
    EXPECT_FLOAT_EQ(meter->peak(), 30.0f) << "the peak follows the level all the same";

    // Released without a repaint of the window: the next tick draws what changed meanwhile.
    kit::holdLiveRepaints(&window, false);
    // The first tick after release repaints once even though the level has not changed since the
    // held tick.
    meter->tick();
    EXPECT_EQ(paints.count(), 1);
}
