/*
 * Tests the voice-effect knob and its two sliders through mouse and wheel events delivered
 * directly with QCoreApplication::sendEvent. The knob maps the pointer's angle around the centre
 * of faceRect onto a live arc of 270 degrees running clockwise from the lower left, with a dead
 * wedge at the bottom. The plain slider maps x over the whole width, while the centred slider maps
 * the distance from the middle onto plus or minus its range. The tests check that inactive
 * controls ignore input and that a right press sets the knob and slider to their minimum and the
 * centred slider to zero. They also check that range setters clamp the value and emit unless
 * silent, that the step is a sixth or a twelfth of the range, and that wheel notches move by one
 * step and stop at the ends.
 */
#include "uielements/voicefx/AppTFXKnob.h"
#include "uielements/voicefx/TfxColours.h"

#include "app/uielements/kit/KitTestSupport.h"

#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

using kittest::pixel;
using kittest::render;

namespace {

// Uses the same button as both the cause and the held state, and returns whether the widget
// accepted the press.
bool press(QWidget *widget, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

void move(QWidget *widget, QPointF at, Qt::MouseButtons held = Qt::LeftButton)
{
    // A move has no causing button, so NoButton is passed and held lists the buttons down during
    // the drag.
    QMouseEvent event(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void releaseAll(QWidget *widget, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// One wheel notch away from the user (+1) or towards (-1).
bool wheel(QWidget *widget, int notches)
{
    // 120 is one wheel notch in Qt's angle-delta units, and a positive y means away from the user.
    QWheelEvent event(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Qt events start out accepted, so this reset makes the return value reflect only what the
    // widget did.
    event.setAccepted(false);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

// A point at a distance from the knob's turning centre, at an angle counted anticlockwise
// from the right horizontal (so 90 is straight up, -90 straight down).
QPointF around(const AppTFXKnob &knob, double degrees, double distance = 40.0)
{
    const QPoint centre = knob.faceRect().center();
    const double radians = degrees * M_PI / 180.0;
    // y is subtracted because widget coordinates grow downward; for example, 90 degrees at
    // distance 40 gives a point 40 pixels above the centre.
    return QPointF(centre.x() + std::cos(radians) * distance, centre.y() - std::sin(radians) * distance);
}

// A knob whose value is its angle in degrees from the lower left: 0 to 270.
struct DegreeKnob
{
    DegreeKnob()
    {
        // With maximum 270, one unit of value is one degree of turn, apart from the pi fudge
        // explained in the angle test.
        knob.resize(200, 208);
        knob.setMaximum(270);
        // Without this call, presses are accepted but ignored.
        knob.setActive();
    }
    AppTFXKnob knob;
};

} // namespace

TEST(TfxKnob, AbsoluteAngleMapsToTheValue)
{
    // Angles run clockwise from the lower left over 270 degrees; pi is taken as 3.14, so every
    // angle comes out 0.05% wider than a true degree.
    const double degree = M_PI / 3.14;
    struct Case
    {
        const char *name;
        double pointerAngle;
        double expected;
    };
    // Each expectation counts the clockwise turn from the lower left (-135): left is 45 units and
    // right is 225; -140 lies 5 degrees into the arc, giving 45 - 40 x degree, about 4.98; -40
    // gives about 265.02.
    const Case cases[] = {
        {"lower left, just inside the live range: about the minimum", -135 - 5, 45 - 40 * degree},
        {"left", 180, 45},
        {"straight up: the middle", 90, 180 - 90 * degree + 45},
        {"right", 0, 225},
        {"lower right, just inside: about the maximum", -45 + 5, 180 + 40 * degree + 45},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DegreeKnob fixture;
        QSignalSpy changed(&fixture.knob, &AppTFXKnob::changed);
        // A press alone sets the value from the angle and reports it once.
        EXPECT_TRUE(press(&fixture.knob, around(fixture.knob, c.pointerAngle)));
        EXPECT_NEAR(fixture.knob.value(), c.expected, 0.01);
        EXPECT_EQ(changed.count(), 1);
    }
    // The fudged middle, about 134.95, must stay within 0.05 of the true 135.
    EXPECT_NEAR(180 - 90 * degree + 45, 135, 0.05) << "straight up is the middle, near enough";
}

TEST(TfxKnob, DeadWedgeAndExactCentreChangeNothing)
{
    DegreeKnob fixture;
    fixture.knob.setValue(100);
    QSignalSpy changed(&fixture.knob, &AppTFXKnob::changed);
    // -60, -90 and -120 lie in the dead wedge between lower right (-45) and lower left (-135), and
    // the exact centre has no angle at all.
    for (const QPointF at : {around(fixture.knob, -90), around(fixture.knob, -60), around(fixture.knob, -120),
                             QPointF(fixture.knob.faceRect().center())}) {
        press(&fixture.knob, at);
        releaseAll(&fixture.knob, at);
    }
    EXPECT_EQ(fixture.knob.value(), 100.0f);
    EXPECT_EQ(changed.count(), 0);
}

TEST(TfxKnob, DragThroughTheWedgeStopsThenJumpsToTheOtherSide)
{
    DegreeKnob fixture;
    AppTFXKnob &knob = fixture.knob;
    // -40 is just inside the top end of the arc, which puts the value above 260.
    press(&knob, around(knob, -40));
    const float nearMaximum = knob.value();
    EXPECT_GT(nearMaximum, 260.0f);
    move(&knob, around(knob, -90));
    move(&knob, around(knob, -130));
    EXPECT_EQ(knob.value(), nearMaximum) << "inside the wedge the value stays";
    // -140 leaves the wedge on the minimum side, so the value jumps to about 5.
    move(&knob, around(knob, -140));
    EXPECT_LT(knob.value(), 10.0f) << "leaving the wedge on the far side jumps there";
    releaseAll(&knob, around(knob, -140));
    // The release ended the drag, so this move changes nothing even though it reports the left
    // button held.
    move(&knob, around(knob, 90));
    EXPECT_LT(knob.value(), 10.0f) << "after the release moves do nothing";
}

TEST(TfxKnob, RightButtonSetsTheMinimumAndHoldsTheDrag)
{
    AppTFXKnob knob;
    knob.resize(200, 208);
    knob.setMinimum(20);
    knob.setMaximum(20000);
    knob.setActive();
    knob.setValue(5000);
    // A right press sets the minimum of 20 whatever the angle, although angle 0 would otherwise
    // map near the top.
    press(&knob, around(knob, 0), Qt::RightButton);
    EXPECT_EQ(knob.value(), 20.0f);
    // The drag stays with the right button even after the left joins it, so the knob does not
    // turn.
    move(&knob, around(knob, 90), Qt::RightButton | Qt::LeftButton);
    EXPECT_EQ(knob.value(), 20.0f) << "a drag started by the right button does not turn the knob";
}

TEST(TfxKnob, RangeSettersClampEmitUnlessSilentAndSetTheStep)
{
    AppTFXKnob knob;
    // A new knob starts with a step of 5.
    EXPECT_EQ(knob.step(), 5.0f);
    knob.setMaximum(2000);
    // The step is the range divided by 6: 2000 / 6 is about 333.3, 1200 gives 200 and 600 gives
    // 100.
    EXPECT_FLOAT_EQ(knob.step(), 2000.0f / 6);
    knob.setValue(1500);

    QSignalSpy changed(&knob, &AppTFXKnob::changed);
    // Lowering the maximum below the value of 1500 clamps the value to 1200 and reports the change
    // once.
    knob.setMaximum(1200);
    EXPECT_EQ(knob.value(), 1200.0f);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FLOAT_EQ(knob.step(), 200.0f);

    knob.setSilent(true);
    knob.setMaximum(600);
    EXPECT_EQ(knob.value(), 600.0f);
    EXPECT_EQ(changed.count(), 1) << "silent: clamped without a report";
    knob.setSilent(false);

    knob.setMinimum(300);
    // The step stays at 100, which is 600 / 6, not (600 - 300) / 6 = 50.
    EXPECT_FLOAT_EQ(knob.step(), 100.0f) << "setMinimum keeps the step of the old range";
    // The value of 600 is raised to the new minimum of 700 and reported, which brings the count to
    // 2.
    knob.setMinimum(700);
    EXPECT_EQ(knob.value(), 700.0f);
    EXPECT_EQ(changed.count(), 2);
}

TEST(TfxValueControls, WheelStepsStopAtTheEndsAndAStuckNotchIsSilent)
{
    AppTFXKnob knob;
    knob.setMaximum(1); // step 1/6
    AppTFXSlider slider;
    slider.setMaximum(1); // step 1/12
    AppTFXCenteredSlider pitch;
    pitch.setRange(12); // step 1.2
    struct Case
    {
        const char *name;
        TfxControl *control;
        std::function<float()> value;
        float step;
        float top;
        float bottom;
    };
    const Case cases[] = {
        {"knob", &knob, [&] { return knob.value(); }, 1.0f / 6, 1, 0},
        {"slider", &slider, [&] { return slider.value(); }, 1.0f / 12, 1, 0},
        {"pitch slider", &pitch, [&] { return pitch.value(); }, 1.2f, 12, -12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy changed(c.control, SIGNAL(changed()));
        // The inactive control still accepts the wheel event but leaves its value and signal
        // alone.
        EXPECT_TRUE(wheel(c.control, 1));
        EXPECT_EQ(changed.count(), 0) << "inactive: the wheel is accepted and ignored";

        c.control->setActive();
        const float start = c.value();
        wheel(c.control, 1);
        EXPECT_FLOAT_EQ(c.value(), start + c.step);
        // Thirty notches are more than any control needs to reach its top (6, 12 or 10 steps), so
        // each one ends pinned there.
        for (int notch = 0; notch < 30; ++notch)
            wheel(c.control, 1);
        EXPECT_FLOAT_EQ(c.value(), c.top);
        // The count is taken at the top so the next notch can be shown to add nothing.
        const int atTop = int(changed.count());
        wheel(c.control, 1);
        EXPECT_EQ(changed.count(), atTop) << "a notch that cannot move emits nothing";
        // Forty notches cover even the pitch slider's 20 steps from 12 down to -12.
        for (int notch = 0; notch < 40; ++notch)
            wheel(c.control, -1);
        EXPECT_FLOAT_EQ(c.value(), c.bottom);
    }
}

TEST(TfxValueControls, SlidersFollowTheWholeWidthAndRightClickResets)
{
    AppTFXSlider slider;
    slider.resize(200, 32);
    slider.setMaximum(1);
    slider.setActive();
    // 49.6 rounds to 50, and 50 / 200 = 0.25, which shows x is mapped over the full width;
    // likewise 150 gives 0.75.
    press(&slider, QPointF(49.6, 10));
    EXPECT_FLOAT_EQ(slider.value(), 0.25f) << "the pointer's x is taken to the nearest pixel";
    // Unlike the knob, the slider follows a move that has only the right button held.
    move(&slider, QPointF(150, 10), Qt::RightButton);
    EXPECT_FLOAT_EQ(slider.value(), 0.75f) << "moves follow with any button";
    press(&slider, QPointF(150, 10), Qt::RightButton);
    EXPECT_EQ(slider.value(), 0.0f);
    // The slider's step is the range divided by 12, here 1 / 12.
    EXPECT_FLOAT_EQ(slider.step(), 1.0f / 12);

    AppTFXCenteredSlider pitch;
    pitch.resize(200, 32);
    pitch.setRange(12);
    pitch.setActive();
    // The value is (x - 100) / 100 x 12: x 125 gives 3, x 101 gives 0.12, and x 25 gives -9.
    press(&pitch, QPointF(125, 10));
    EXPECT_FLOAT_EQ(pitch.value(), 3.0f);
    press(&pitch, QPointF(101, 10));
    EXPECT_FLOAT_EQ(pitch.value(), 0.12f) << "any fraction of a semitone from the mouse";
    press(&pitch, QPointF(25, 10));
    EXPECT_FLOAT_EQ(pitch.value(), -9.0f);
    // A right press returns the centred slider to 0, its middle.
    press(&pitch, QPointF(25, 10), Qt::RightButton);
    EXPECT_EQ(pitch.value(), 0.0f);

    AppTFXSlider inactive;
    inactive.resize(200, 32);
    // This slider is never made active, so both the press and the move leave its value at 0.
    press(&inactive, QPointF(100, 10));
    move(&inactive, QPointF(150, 10));
    EXPECT_EQ(inactive.value(), 0.0f);
}

TEST(TfxValueControls, HandlesSitWhereTheValueSays)
{
    const QColor handle = TfxColours::sliderHandle();
    // 200 x 32: handle diameter 24; the slider's handle runs from x 0 to 176.
    struct Case
    {
        const char *name;
        float value;
        int handleCentreX;
    };
    // The handle centre is 12 + value / maximum x 176: value 0 gives 12 and value 1 gives 188.
    const Case sliderCases[] = {{"minimum", 0, 12}, {"maximum", 1, 188}};
    for (const Case &c : sliderCases) {
        SCOPED_TRACE(c.name);
        AppTFXSlider slider;
        slider.resize(200, 32);
        slider.setMaximum(1);
        slider.setValue(c.value);
        slider.setActive();
        EXPECT_EQ(pixel(render(&slider), c.handleCentreX, 16), handle);
    }
    // Centred: d = |v| / R x (200 - 24) x 0.5.
    const Case pitchCases[] = {{"centre", 0, 100}, {"+R", 12, 188}, {"-R", -12, 12}};
    // At full range d = 88, so +12 puts the handle at 100 + 88 = 188 and -12 puts it at 100 - 88 =
    // 12.
    for (const Case &c : pitchCases) {
        SCOPED_TRACE(c.name);
        AppTFXCenteredSlider pitch;
        pitch.resize(200, 32);
        pitch.setRange(12);
        pitch.setValue(c.value);
        pitch.setActive();
        EXPECT_EQ(pixel(render(&pitch), c.handleCentreX, 16), handle);
    }
}

TEST(TfxValueControls, AnEmptyRangeIsDrawnAndMappedAtItsMinimum)
{
    AppTFXKnob empty;
    empty.resize(140, 146);
    empty.setMinimum(5);
    empty.setMaximum(5);
    empty.setActive();
    AppTFXKnob atMinimum;
    atMinimum.resize(140, 146);
    atMinimum.setMinimum(5);
    atMinimum.setMaximum(10);
    atMinimum.setActive();
    // A knob whose minimum equals its maximum must render pixel for pixel like a knob sitting at
    // the minimum of a real range.
    EXPECT_EQ(render(&empty), render(&atMinimum));
    // A press at the top of the arc still leaves the empty-range knob at 5.
    press(&empty, around(empty, 90));
    EXPECT_EQ(empty.value(), 5.0f);

    AppTFXSlider flat;
    flat.resize(200, 32);
    flat.setMinimum(1);
    flat.setMaximum(1);
    flat.setActive();
    // The flat slider draws its handle at x 12, the minimum position.
    EXPECT_EQ(pixel(render(&flat), 12, 16), TfxColours::sliderHandle());

    AppTFXCenteredSlider still;
    still.resize(200, 32);
    still.setRange(0);
    still.setActive();
    // With a range of 0, a press to the right of centre keeps the value at 0 and the handle in the
    // middle.
    press(&still, QPointF(150, 10));
    EXPECT_EQ(still.value(), 0.0f);
    EXPECT_EQ(pixel(render(&still), 100, 16), TfxColours::sliderHandle());
}
