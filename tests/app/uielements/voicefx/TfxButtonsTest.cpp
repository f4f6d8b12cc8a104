/*
 * Tests four voice-effect button classes that share the TfxControl base. A table of factory,
 * getter and setter lambdas lets each behaviour test loop over all four buttons. The tests cover
 * toggling on release, when the changed signal fires, and tooltips taken from the hint table. They
 * also cover the frame colours for selection, hover and the inactive dimming overlay. The pixmap
 * cache's sizes and identity, and PaintLine's handling of painter state, are tested here as well.
 * The kittest helpers send the mouse releases, render the widgets and read pixels back.
 */
#include "uielements/PaintPrimitives.h"
#include "uielements/base/AppHints.h"
#include "uielements/voicefx/AppTFXButtons.h"
#include "uielements/voicefx/TfxColours.h"
#include "uielements/voicefx/TfxPixmaps.h"

#include "app/uielements/kit/KitTestSupport.h"

#include <QHelpEvent>
#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using kittest::pixel;
using kittest::release;
using kittest::render;

namespace {

// One of the four buttons, seen through what the tests need: its flag and its signal.
struct ButtonUnderTest
{
    // Passed to SCOPED_TRACE, so a failing check names the button it failed for.
    const char *name;
    // Returns a new button owned by the caller, which each test wraps in a unique_ptr.
    std::function<TfxControl *()> make;
    // The static_cast is sound only because each entry's make builds that same class.
    std::function<bool(TfxControl *)> flag;
    std::function<void(TfxControl *, bool)> setFlag;
};

// Four entries, one per button class; within an entry, make, flag and setFlag all use the same
// class.
const ButtonUnderTest Buttons[] = {
    {"on/off switch", [] { return new AppTFXOnOffButton; },
     [](TfxControl *c) { return static_cast<AppTFXOnOffButton *>(c)->isOn(); },
     [](TfxControl *c, bool on) { static_cast<AppTFXOnOffButton *>(c)->setOn(on); }},
    {"tab", [] { return new AppTFXTabButton; },
     [](TfxControl *c) { return static_cast<AppTFXTabButton *>(c)->isSelected(); },
     [](TfxControl *c, bool on) { static_cast<AppTFXTabButton *>(c)->setSelected(on); }},
    {"mode button", [] { return new AppTFXVoiceFxButton; },
     [](TfxControl *c) { return static_cast<AppTFXVoiceFxButton *>(c)->isChecked(); },
     [](TfxControl *c, bool on) { static_cast<AppTFXVoiceFxButton *>(c)->setChecked(on); }},
    {"robot size", [] { return new AppTFXVoiceFxRobotButton; },
     [](TfxControl *c) { return static_cast<AppTFXVoiceFxRobotButton *>(c)->isSelected(); },
     [](TfxControl *c, bool on) { static_cast<AppTFXVoiceFxRobotButton *>(c)->setSelected(on); }},
};

QSignalSpy changedSpy(TfxControl *control)
{
    // The string-based SIGNAL macro finds changed() by name at run time, so one helper serves
    // whichever of the four classes the control is.
    return QSignalSpy(control, SIGNAL(changed()));
}

} // namespace

TEST(TfxButtons, ReleasesToggleOnlyWhileActiveAndEveryReleaseEmits)
{
    for (const ButtonUnderTest &b : Buttons) {
        SCOPED_TRACE(b.name);
        std::unique_ptr<TfxControl> button(b.make());
        button->resize(60, 30);
        QSignalSpy changed = changedSpy(button.get());

        // An inactive button still accepts the release, but leaves its flag and its signal
        // untouched.
        EXPECT_TRUE(release(button.get(), QPoint(5, 5)));
        EXPECT_FALSE(b.flag(button.get())) << "an inactive button ignores the mouse";
        EXPECT_EQ(changed.count(), 0);

        // Called with no argument this makes the button respond to the mouse; the frame test also
        // passes a bool.
        button->setActive();
        release(button.get(), QPoint(5, 5));
        EXPECT_TRUE(b.flag(button.get()));
        release(button.get(), QPoint(5, 5));
        // Every release toggles; keeping only one tab or size selected is left to the widget that
        // owns the buttons.
        EXPECT_FALSE(b.flag(button.get())) << "a second release flips back: exclusivity is the owner's";
        // Two toggles give two signals, and the earlier inactive release added none.
        EXPECT_EQ(changed.count(), 2);
    }
}

TEST(TfxButtons, SettersDoNotEmitButTheSwitchReportsAChangeUnlessSilent)
{
    for (const ButtonUnderTest &b : Buttons) {
        SCOPED_TRACE(b.name);
        std::unique_ptr<TfxControl> button(b.make());
        QSignalSpy changed = changedSpy(button.get());
        // The second identical set is no change, so the switch reports once and the other three
        // report nothing.
        b.setFlag(button.get(), true);
        b.setFlag(button.get(), true);
        EXPECT_TRUE(b.flag(button.get()));
        // qobject_cast yields null for the three buttons that are not the switch.
        const bool isSwitch = qobject_cast<AppTFXOnOffButton *>(button.get()) != nullptr;
        EXPECT_EQ(changed.count(), isSwitch ? 1 : 0) << "only the switch reports, and only a real change";
    }

    AppTFXOnOffButton silent;
    silent.setActive();
    // While silent, the state still changes on a release and through setOn, but changed is never
    // emitted.
    silent.setSilent(true);
    QSignalSpy changed(&silent, &AppTFXOnOffButton::changed);
    release(&silent, QPoint(2, 2));
    EXPECT_TRUE(silent.isOn());
    silent.setOn(false);
    EXPECT_FALSE(silent.isOn());
    EXPECT_EQ(changed.count(), 0);
}

TEST(TfxButtons, ToolTipComesFromTheHintTableOnlyWithAHintPath)
{
    // Hints are switched on only while the help events are delivered, then off again so the global
    // setting does not leak into other tests.
    AppHints::setEnabled(true);
    AppTFXTabButton withPath;
    withPath.setHint(QStringLiteral("T-FX/reverb tab"));
    AppTFXTabButton withoutPath;
    // With no hint path set, a tooltip set directly must survive the help event.
    withoutPath.setToolTip(QStringLiteral("kept"));
    for (QWidget *widget : {static_cast<QWidget *>(&withPath), static_cast<QWidget *>(&withoutPath)}) {
        // A ToolTip help event, the kind Qt sends when the pointer rests on a widget, triggers the
        // lookup.
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), widget->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(widget, &event);
    }
    AppHints::setEnabled(false);
    EXPECT_EQ(withPath.toolTip(), QStringLiteral("Selects reverb effect"));
    EXPECT_EQ(withoutPath.toolTip(), QStringLiteral("kept"));
}

TEST(TfxButtons, FramesShowSelectionAndTheDimmingOverlay)
{
    // A point of the tab's frame that no text reaches.
    const QPoint framePoint(6, 40);
    // Selection alone decides the frame colour of an active, unhovered tab: light grey when
    // selected, dark grey otherwise.
    const QColor selected = TfxColours::lightGrey();
    const QColor idle = TfxColours::darkGrey();
    // Composites a translucent colour over an opaque one per channel: under times (1 - a) plus
    // over times a; with a = 0.5, black under white gives qRound(127.5) = 128.
    const auto blend = [](const QColor &under, const QColor &over) {
        const double a = over.alphaF();
        return QColor(qRound(under.red() * (1 - a) + over.red() * a),
                      qRound(under.green() * (1 - a) + over.green() * a),
                      qRound(under.blue() * (1 - a) + over.blue() * a));
    };
    struct Case
    {
        const char *name;
        bool active;
        bool hovered;
        bool isSelected;
        QColor expected;
    };
    // Hover lights only an active tab; an inactive tab gets the dimming overlay over its selected
    // frame, even while hovered.
    const Case cases[] = {
        {"active, selected", true, false, true, selected},
        {"active, idle", true, false, false, idle},
        {"hovered: lit", true, true, false, blend(idle, TfxColours::hoverOverlay())},
        {"inactive: dimmed, also when hovered", false, true, true,
         blend(selected, TfxColours::inactiveOverlay())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppTFXTabButton tab;
        tab.resize(135, 50);
        tab.setText(QStringLiteral("Reverb"));
        tab.setColor(TfxColours::reverb());
        tab.setActive(c.active);
        tab.setSelected(c.isSelected);
        kittest::hover(&tab, c.hovered);
        const QColor got = pixel(render(&tab), framePoint.x(), framePoint.y());
        // A tolerance of 1 per channel absorbs rounding differences between blend and the
        // painter's compositing.
        EXPECT_NEAR(got.red(), c.expected.red(), 1);
        EXPECT_NEAR(got.green(), c.expected.green(), 1);
        EXPECT_NEAR(got.blue(), c.expected.blue(), 1);
    }
}

TEST(TfxPixmaps, EveryPictureLoadsAtItsSize)
{
    // The expected sizes are in pixels; the three glyphs share one size and the four backgrounds
    // share another.
    const QSize glyph(300, 300);
    const QSize page(1875, 1556);
    const std::pair<TfxPixmaps::Index, QSize> expected[] = {
        {TfxPixmaps::Knob, QSize(600, 625)},
        {TfxPixmaps::Power, glyph},
        {TfxPixmaps::Dots3, glyph},
        {TfxPixmaps::LogoReverb, QSize(1000, 130)},
        {TfxPixmaps::LogoDelay, QSize(1000, 110)},
        {TfxPixmaps::LogoTelephone, QSize(1000, 286)},
        {TfxPixmaps::LogoVoiceFx, QSize(1000, 328)},
        {TfxPixmaps::VoicePitch, glyph},
        {TfxPixmaps::VoiceDisguise, glyph},
        {TfxPixmaps::VoiceRobot, glyph},
        {TfxPixmaps::BackgroundReverb, page},
        {TfxPixmaps::BackgroundDelay, page},
        {TfxPixmaps::BackgroundTelephone, page},
        {TfxPixmaps::BackgroundVoiceFx, page},
    };
    for (const auto &[index, size] : expected) {
        // The resource path names the failing picture in the trace.
        SCOPED_TRACE(TfxPixmaps::resourcePath(index).toStdString());
        EXPECT_EQ(TfxPixmaps::get(index).size(), size);
    }
    // The menu arrow is the kit's own picture, drawn scaled.
    EXPECT_FALSE(TfxPixmaps::get(TfxPixmaps::MenuClosed).isNull());
    // Two calls returning the same address show that get hands out a cached pixmap instead of
    // loading it again.
    EXPECT_EQ(&TfxPixmaps::get(TfxPixmaps::Knob), &TfxPixmaps::get(TfxPixmaps::Knob)) << "loaded once";
}

TEST(PaintLine, DrawsRoundCapsAndLeavesPenAndBrush)
{
    QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QPen pen(Qt::red, 3);
    const QBrush brush(Qt::blue);
    painter.setPen(pen);
    painter.setBrush(brush);
    PaintLine line;
    line.start = QPoint(10, 10);
    line.end = QPoint(30, 10);
    line.color = Qt::white;
    line.width = 6;
    line.draw(painter);
    // draw must leave the caller's red pen and blue brush in place, even though it draws in its
    // own colour and width.
    EXPECT_EQ(painter.pen(), pen);
    EXPECT_EQ(painter.brush(), brush);
    painter.end();
    EXPECT_EQ(pixel(image, 20, 10), QColor(Qt::white));
    // x 8 lies two pixels before the start point: a round cap of radius 3 covers it, a flat cap
    // would not.
    EXPECT_GT(pixel(image, 8, 10).alpha(), 0) << "the round cap reaches past the end point";
}
