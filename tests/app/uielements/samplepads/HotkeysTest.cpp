// The pads' global hotkeys: the poll over a scripted keyboard, the capture field, the choice of
// keyboard source, and the real X11 source under Xvfb driven through XTest.
#include "settings/SamplePadSettings.h"
#include "support/TestLabels.h"
#include "uielements/samplepads/AppSampleHotkeySelector.h"
#include "uielements/samplepads/AppSampleHotkeys.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

// Last: it brings Xlib, whose macros have everyday names.
#include "XTestKeyboard.h"

namespace {

// Chords are a Qt key code ORed with at most one modifier bit, as in Ctrl | F1. NoKey is the
// settings' value for no key.
constexpr int NoKey = SamplePadSettings::NoHotkey;
constexpr int Ctrl = AppSampleHotkeys::ControlBit;
constexpr int Alt = AppSampleHotkeys::AltBit;
constexpr int Shift = AppSampleHotkeys::ShiftBit;
constexpr int F1 = Qt::Key_F1;
constexpr int F5 = Qt::Key_F5;

// Virtual-key codes of the keyboard table.
namespace Vk = platform::VirtualKey;
// Indexes into a KeyStateTable. A key counts as held when its entry is Vk::Pressed.
constexpr int VkF1 = Vk::F1;
constexpr int VkA = Vk::LetterA;
constexpr int VkSpace = Vk::Space;
constexpr int VkLeftControl = Vk::LeftControl;

// A registered hotkey that notes what it reports.
struct NotingHotkey
{
    // Sets the chord, then registers the hotkey with the shared poller, so it is polled from
    // construction on.
    explicit NotingHotkey(int chord)
    {
        hotkey.code = chord;
        // No context object is given, so the connection lives as long as the hotkey, which is a
        // member destroyed with this struct.
        QObject::connect(&hotkey, &AppSampleHotkey::triggered, [this](bool value) { reports.append(value); });
        AppSampleHotkeys::instance()->addHotkey(&hotkey);
    }
    AppSampleHotkey hotkey;
    QList<bool> reports;
};

// Gives the shared poller a scripted keyboard. The poller owns it, and the fixture keeps a raw
// pointer to press and release keys.
class HotkeyPollTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto scripted = std::make_unique<platform::ScriptedKeyboardState>();
        // Taken before the move, because after setSource the unique_ptr is empty.
        keys = scripted.get();
        AppSampleHotkeys::instance()->setSource(std::move(scripted));
    }
    // Leaves the poller with no source, so the next test starts from none.
    void TearDown() override { AppSampleHotkeys::instance()->setSource(nullptr); }

    void poll() { AppSampleHotkeys::instance()->poll(); }

    platform::ScriptedKeyboardState *keys = nullptr;
};

QUILLON_TEST_LABELS(HotkeyPollTest, unit);

TEST_F(HotkeyPollTest, TheChordOfAKeyboardFollowsModifierPriorityAndKeyOrder)
{
    // Each case lists the held keys and the expected chord. Modifiers rank Control over Alt over
    // Shift. Where several ordinary keys are held, the case names which one wins.
    const struct
    {
        const char *name;
        std::initializer_list<int> down;
        int chord;
    } cases[] = {
        {"nothing", {}, NoKey},
        {"F1", {VkF1}, F1},
        {"left Control + F1", {Vk::LeftControl, VkF1}, Ctrl | F1},
        {"right Control + F1", {Vk::RightControl, VkF1}, Ctrl | F1},
        {"left Alt", {Vk::LeftAlt, VkF1}, Alt | F1},
        {"right Alt", {Vk::RightAlt, VkF1}, Alt | F1},
        {"left Shift", {Vk::LeftShift, VkF1}, Shift | F1},
        {"right Shift", {Vk::RightShift, VkF1}, Shift | F1},
        {"Control wins over Alt", {Vk::LeftAlt, Vk::LeftControl, VkF1}, Ctrl | F1},
        {"Alt wins over Shift", {Vk::LeftShift, Vk::LeftAlt, VkF1}, Alt | F1},
        {"a modifier alone", {Vk::LeftControl}, Ctrl | NoKey},
        {"A then space: space", {VkA, VkSpace}, Qt::Key_Space},
        {"F1 and a letter: the letter", {VkF1, Vk::LetterA + 25}, Qt::Key_Z},
        {"a digit", {Vk::Digit0 + 7}, Qt::Key_7},
        {"a keypad digit as the digit", {Vk::Keypad0 + 5}, Qt::Key_5},
        {"a keypad digit after a digit", {Vk::Digit0 + 9, Vk::Keypad0 + 1}, Qt::Key_1},
        {"F12", {Vk::F1 + 11}, Qt::Key_F12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Value-initialised: every key up.
        platform::KeyStateTable table{};
        for (int key : c.down)
            table[size_t(key)] = Vk::Pressed;
        // The second argument says whether the read succeeded.
        EXPECT_EQ(AppSampleHotkeys::chordOf(table, true), c.chord);
    }
    // A lit Caps Lock (the toggle bit alone) is not a key held; a failed read is an idle keyboard.
    platform::KeyStateTable toggled{};
    // Only the toggle bit set: not a held key, so no chord.
    toggled[Vk::LetterA] = 0x01;
    EXPECT_EQ(AppSampleHotkeys::chordOf(toggled, true), NoKey);
    // Held and toggled, but the read is marked failed, so the table is ignored and the keyboard
    // counts as idle.
    toggled[VkA] = Vk::Pressed | 0x01;
    EXPECT_EQ(AppSampleHotkeys::chordOf(toggled, false), NoKey);
}

TEST_F(HotkeyPollTest, ControlPressedOverAHeldF1ReleasesF1AndFiresControlF1)
{
    // Two hotkeys on one key: the plain chord and the Control chord.
    NotingHotkey plain(F1), withControl(Ctrl | F1);
    keys->press(Vk::F1);
    poll();
    poll(); // held: no second report
    EXPECT_EQ(plain.reports, QList<bool>({true}));
    EXPECT_TRUE(withControl.reports.isEmpty());

    // Adding Control changes the chord. In one poll the plain hotkey gets its release and the
    // Control chord its press.
    keys->press(Vk::LeftControl);
    poll();
    EXPECT_EQ(plain.reports, QList<bool>({true, false}));
    EXPECT_EQ(withControl.reports, QList<bool>({true}));

    // With everything up, Control+F1 is released. Plain F1 was already released, so it gets no
    // third report.
    keys->releaseAll();
    poll();
    EXPECT_EQ(withControl.reports, QList<bool>({true, false}));
    EXPECT_EQ(plain.reports.size(), 2);
}

TEST_F(HotkeyPollTest, SpacePressedOverAHeldAReleasesA)
{
    NotingHotkey letter(Qt::Key_A), space(Qt::Key_Space);
    keys->press(VkA);
    poll();
    // Only one chord is live at a time: Space, pressed later, replaces A, which gets its release.
    keys->press(Vk::Space);
    poll();
    EXPECT_EQ(letter.reports, QList<bool>({true, false}));
    EXPECT_EQ(space.reports, QList<bool>({true}));
}

// A capture that lost the focus used to leave a modifier with no key, which then fired on
// every press of that modifier; neither it nor the plain no-key code ever fires.
TEST_F(HotkeyPollTest, NoKeyCodesNeverFireWhateverIsHeld)
{
    // Codes that mean no key, alone and with Control or Shift; the presses below try to match
    // each.
    NotingHotkey none(NoKey), loneControl(Ctrl | NoKey), loneShift(Shift | NoKey);
    poll();
    keys->press(Vk::LeftControl);
    poll();
    keys->releaseAll();
    keys->press(Vk::LeftShift);
    poll();
    keys->press(Vk::F1);
    poll();
    EXPECT_TRUE(none.reports.isEmpty());
    EXPECT_TRUE(loneControl.reports.isEmpty());
    EXPECT_TRUE(loneShift.reports.isEmpty());
}

TEST_F(HotkeyPollTest, TwoPadsWithOneChordFireTogether)
{
    // Both hotkeys with the same chord get the press, so the poll does not stop at the first
    // match.
    NotingHotkey first(Alt | Qt::Key_Q), second(Alt | Qt::Key_Q);
    keys->press(Vk::RightAlt);
    // LetterA + 16 is Q, counting A as 0 in the consecutive letter codes, to match Qt::Key_Q.
    keys->press(Vk::LetterA + 16);
    poll();
    EXPECT_EQ(first.reports, QList<bool>({true}));
    EXPECT_EQ(second.reports, QList<bool>({true}));
}

TEST_F(HotkeyPollTest, AFailedReadReleasesEverythingUntilTheKeyboardReadsAgain)
{
    NotingHotkey plain(F1);
    keys->press(Vk::F1);
    poll();
    // A failing read counts as an idle keyboard. The first failing poll releases F1, and the
    // second has nothing new to report.
    keys->failing = true;
    poll();
    poll();
    EXPECT_EQ(plain.reports, QList<bool>({true, false}));
    keys->failing = false;
    // F1 is still held in the script, so the first good read presses it again.
    poll();
    EXPECT_EQ(plain.reports, QList<bool>({true, false, true}));
}

TEST_F(HotkeyPollTest, ADestroyedHotkeyIsNeitherListedNorPolled)
{
    auto gone = std::make_unique<NotingHotkey>(F1);
    // Kept only to compare against the poller's list; never dereferenced.
    AppSampleHotkey *address = &gone->hotkey;
    gone.reset();
    EXPECT_FALSE(AppSampleHotkeys::instance()->hotkeys().contains(address));

    // A pad's action runs inside the poll and may destroy another pad's hotkey on the way.
    auto victim = std::make_unique<NotingHotkey>(F1);
    NotingHotkey first(F1);
    // Re-adding moves the victim behind first, so first's action destroys it before the poll
    // reaches it.
    AppSampleHotkeys::instance()->removeHotkey(&victim->hotkey);
    AppSampleHotkeys::instance()->addHotkey(&victim->hotkey); // after first in the list
    // Runs inside the poll, on each report of first.
    QObject::connect(&first.hotkey, &AppSampleHotkey::triggered, [&victim] { victim.reset(); });
    keys->press(Vk::F1);
    poll();
    EXPECT_EQ(first.reports, QList<bool>({true}));
    EXPECT_EQ(victim, nullptr);
    // Another poll with F1 still held, over the list without the victim.
    poll();
}

// A pad's action may run an event loop (a message box) in which the poll runs again: the key let
// go meanwhile is reported there, and the outer poll goes on from that latest read, so nothing is
// left pressed until the keyboard changes once more.
TEST_F(HotkeyPollTest, APollInsideAPadsActionReportsTheLatestKeyboardOnce)
{
    NotingHotkey first(F1), second(F1);
    // On the press only, lets F1 go and polls again from inside first's report, as a nested event
    // loop would.
    QObject::connect(&first.hotkey, &AppSampleHotkey::triggered, [this](bool pressed) {
        if (!pressed)
            return;
        keys->release(Vk::F1);
        poll();
    });
    keys->press(Vk::F1);
    poll();
    // first gets the press and then the release from the inner poll. second comes after first in
    // the list, so the outer poll resumes from the inner read, where F1 is already up, and second
    // never sees a press.
    EXPECT_EQ(first.reports, QList<bool>({true, false}));
    EXPECT_TRUE(second.reports.isEmpty());
    // Neither flag set on either hotkey: nothing is left pressed.
    EXPECT_FALSE(first.hotkey.active || first.hotkey.previous || second.hotkey.active
                 || second.hotkey.previous);
}

// The capture field, driven by key events as Qt delivers them to it.
class HotkeyCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppSampleHotkeys::instance()->setSource(nullptr); // nothing to tell the user
        // Shown and exposed, so clicks and key events reach a real window.
        field.resize(160, 18);
        field.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    }

    // A capture starts only from a click on the icon; the next test clicks the text and starts
    // nothing.
    void startCapture() { QTest::mouseClick(&field, Qt::LeftButton, {}, field.iconRect().center()); }

    AppSampleHotkeySelector field;
};

QUILLON_TEST_LABELS(HotkeyCaptureTest, gui);

TEST_F(HotkeyCaptureTest, KeysPressedDuringACaptureMakeTheChordAndTheFirstReleaseEndsIt)
{
    // Press and Release send key events; FocusLost sends a focus-out event, and its key and
    // modifiers are not used.
    enum Kind { Press, Release, FocusLost };
    struct Step
    {
        Kind kind;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const struct
    {
        const char *name;
        std::initializer_list<Step> steps;
        int modifier;
        int hotkey;
    } cases[] = {
        {"Control, F5, release F5",
         {{Press, Qt::Key_Control, {}}, {Press, Qt::Key_F5, Qt::ControlModifier}, {Release, Qt::Key_F5, {}}},
         Ctrl,
         F5},
        {"a later modifier replaces the earlier",
         {{Press, Qt::Key_Control, {}},
          {Press, Qt::Key_Alt, {}},
          {Press, Qt::Key_F5, {}},
          {Release, Qt::Key_F5, {}}},
         Alt,
         F5},
        {"Control alone", {{Press, Qt::Key_Control, {}}, {Release, Qt::Key_Control, {}}}, 0, NoKey},
        {"Escape after the clearing click", {{Press, Qt::Key_Escape, {}}}, 0, NoKey},
        {"keypad Enter clears both",
         {{Press, Qt::Key_Shift, {}}, {Press, Qt::Key_Q, {}}, {Press, Qt::Key_Enter, Qt::KeypadModifier}},
         0,
         NoKey},
        {"a keypad digit is the digit",
         {{Press, Qt::Key_5, Qt::KeypadModifier}, {Release, Qt::Key_5, {}}},
         0,
         Qt::Key_5},
        {"focus lost while Control is held",
         {{Press, Qt::Key_Control, {}}, {FocusLost, Qt::Key_unknown, {}}},
         0,
         NoKey},
        {"a key that cannot be a hotkey", {{Press, Qt::Key_Control, {}}, {Press, Qt::Key_Tab, {}}}, 0, NoKey},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A stored chord that the clearing click removes.
        field.setModifier(Shift);
        // Each case starts from a stored Shift+A, so a leftover value would show in the checks.
        field.setHotkey(Qt::Key_A);
        startCapture();
        ASSERT_TRUE(field.isCapturing());
        // The clearing click removes the stored key before any key arrives.
        EXPECT_EQ(field.hotkey(), NoKey);
        for (const Step &step : c.steps) {
            if (step.kind == Press) {
                // The modifiers are the ones the key event carries, such as KeypadModifier for
                // keypad keys.
                QTest::keyPress(&field, step.key, step.modifiers);
            } else if (step.kind == Release) {
                QTest::keyRelease(&field, step.key, step.modifiers);
            } else {
                // A focus-out sent directly, since the shown field never loses real focus in the
                // test.
                QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                QApplication::sendEvent(&field, &lost);
            }
        }
        // Every case ends the capture, whether by a release, Escape, Enter, focus loss or a key
        // the field refuses.
        EXPECT_FALSE(field.isCapturing());
        EXPECT_EQ(field.modifier(), c.modifier);
        EXPECT_EQ(field.hotkey(), c.hotkey);
    }
}

TEST_F(HotkeyCaptureTest, EscapeAndReturnKeepTheValuesAndKeysOutsideACaptureDoNothing)
{
    field.setModifier(Ctrl);
    field.setHotkey(F5);
    // Outside a capture the key is ignored, and the stored chord and its text stay.
    QTest::keyClick(&field, Qt::Key_A);
    EXPECT_EQ(field.hotkey(), F5);
    EXPECT_EQ(field.chordText(), QStringLiteral("Ctrl+F5"));

    startCapture();
    QTest::keyPress(&field, Qt::Key_Alt);
    // Return ends the capture and keeps what it has: Alt, with no key, because the click cleared
    // it.
    QTest::keyPress(&field, Qt::Key_Return);
    EXPECT_FALSE(field.isCapturing());
    EXPECT_EQ(field.modifier(), Alt);
    EXPECT_EQ(field.hotkey(), NoKey);

    // Outside the icon a click starts nothing.
    QTest::mouseClick(&field, Qt::LeftButton, {}, field.textRect().center());
    EXPECT_FALSE(field.isCapturing());
    // With no modifier and no key, the text is the prompt.
    field.setModifier(0);
    EXPECT_EQ(field.chordText(), QStringLiteral("Press key..."));
}

TEST(KeyboardSourceChoice, X11WhereADisplayOpensUnavailableOnWaylandOrWithoutADisplay)
{
    using Kind = platform::KeyboardStateChoice::Kind;
    const struct
    {
        const char *name;
        const char *display;
        const char *waylandDisplay;
        const char *platform;
        Kind kind;
        QString message;
    } cases[] = {
        {"an X display", ":0", "", "xcb", Kind::X11, {}},
        {"an X display, drawing offscreen", ":0", "", "offscreen", Kind::X11, {}},
        {"the Wayland platform", "", "wayland-0", "wayland", Kind::Unavailable,
         platform::WaylandHotkeysMessage},
        {"the Wayland platform beside XWayland", ":1", "wayland-0", "wayland", Kind::Unavailable,
         platform::WaylandHotkeysMessage},
        {"XWayland", ":1", "wayland-0", "xcb", Kind::X11, platform::XWaylandHotkeysMessage},
        {"no display", "", "", "offscreen", Kind::Unavailable, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Chosen from the X display name, the Wayland display name and the Qt platform name. The
        // Wayland platform gives no source, even with an X display beside it. xcb with both
        // displays is XWayland: an X11 source with its own message.
        const platform::KeyboardStateChoice choice
            = platform::chooseKeyboardState(c.display, c.waylandDisplay, QString::fromLatin1(c.platform));
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.message, c.message);
    }
    EXPECT_EQ(platform::WaylandHotkeysMessage,
              QStringLiteral(
                  "Global hotkeys are not available under Wayland. The pads still play with the mouse."));
    // A display that does not open gives no X11 source.
    for (auto mode : {platform::X11KeyboardMode::FollowEvents, platform::X11KeyboardMode::QueryEachRead})
        EXPECT_EQ(platform::openX11KeyboardState(":4711", mode), nullptr);
}

// The real X11 source reads what XTest presses, in each of its two ways: following the server's
// key events, and asking for the keymap at each read.
class X11HotkeysTest : public ::testing::TestWithParam<platform::X11KeyboardMode>
{
protected:
    void SetUp() override
    {
        QString whyNot;
        // Skips with the reason where the XTest keyboard cannot start, so the tests need a
        // reachable X server.
        if (!keyboard.start(&whyNot))
            GTEST_SKIP() << whyNot.toStdString();
    }

    XTestKeyboard keyboard;
};

QUILLON_TEST_LABELS(X11HotkeysTest, gui);

TEST_P(X11HotkeysTest, XTestPressesFireAndReleaseRegisteredHotkeys)
{
    // Each check follows a key() call with no wait in between, in both modes.
    ASSERT_TRUE(keyboard.attach(GetParam()));
    NotingHotkey plain(F5), withControl(Ctrl | F5);
    ASSERT_TRUE(keyboard.key(XK_F5, true));
    EXPECT_EQ(plain.reports, QList<bool>({true}));
    // Control over a held F5 behaves as with the scripted keyboard: F5 released, Control+F5
    // pressed.
    ASSERT_TRUE(keyboard.key(XK_Control_L, true));
    EXPECT_EQ(plain.reports, QList<bool>({true, false}));
    EXPECT_EQ(withControl.reports, QList<bool>({true}));
    // F5 goes up first, which leaves Control alone, a no-key chord. Control+F5 is released, and
    // plain F5 gets nothing new.
    ASSERT_TRUE(keyboard.key(XK_F5, false));
    ASSERT_TRUE(keyboard.key(XK_Control_L, false));
    EXPECT_EQ(withControl.reports, QList<bool>({true, false}));
    EXPECT_EQ(plain.reports, QList<bool>({true, false}));
}

TEST_P(X11HotkeysTest, KeysHeldWhenTheSourceOpensCountFromTheFirstPoll)
{
    // Pressed before the source is attached. The first explicit poll must see them as already
    // down.
    keyboard.fake(XK_Alt_R, true);
    keyboard.fake(XK_q, true);
    ASSERT_TRUE(keyboard.attach(GetParam()));
    NotingHotkey held(Alt | Qt::Key_Q);
    AppSampleHotkeys::instance()->poll();
    EXPECT_EQ(held.reports, QList<bool>({true}));
    ASSERT_TRUE(keyboard.key(XK_q, false));
    EXPECT_EQ(held.reports, QList<bool>({true, false}));
    // Lets go of the Alt still held, so it does not carry into later tests.
    keyboard.fake(XK_Alt_R, false);
}

// Keys reach the poll whichever window has the focus, also while another program grabs the
// keyboard, as they do on Windows.
TEST_P(X11HotkeysTest, KeysCountWhateverWindowHasTheFocusOrAGrab)
{
    ASSERT_TRUE(keyboard.attach(GetParam()));
    Display *display = keyboard.display();
    const Window root = DefaultRootWindow(display);
    // Two plain windows to move the input focus between.
    const Window first = XCreateSimpleWindow(display, root, 0, 0, 50, 50, 0, 0, 0);
    const Window second = XCreateSimpleWindow(display, root, 60, 0, 50, 50, 0, 0, 0);
    XMapWindow(display, first);
    XMapWindow(display, second);
    XSetInputFocus(display, first, RevertToParent, CurrentTime);
    XSync(display, 0);

    NotingHotkey plain(F5), withShift(Shift | Qt::Key_Space);
    ASSERT_TRUE(keyboard.key(XK_F5, true));
    // Focus moves while F5 is down, and its release is still reported.
    XSetInputFocus(display, second, RevertToParent, CurrentTime);
    ASSERT_TRUE(keyboard.key(XK_F5, false));
    EXPECT_EQ(plain.reports, QList<bool>({true, false}));

    // A keyboard grab on the first window; keys pressed during it must still be seen.
    ASSERT_EQ(XGrabKeyboard(display, first, 0, GrabModeAsync, GrabModeAsync, CurrentTime), GrabSuccess);
    ASSERT_TRUE(keyboard.key(XK_Shift_L, true));
    ASSERT_TRUE(keyboard.key(XK_space, true));
    EXPECT_EQ(withShift.reports, QList<bool>({true}));
    ASSERT_TRUE(keyboard.key(XK_space, false));
    ASSERT_TRUE(keyboard.key(XK_Shift_L, false));
    XUngrabKeyboard(display, CurrentTime);
    EXPECT_EQ(withShift.reports, QList<bool>({true, false}));
}

// Following the server's key events: the poll runs when the server announces a key, asks the
// server nothing when it runs, and keeps up with keys moved to other key codes.
class X11KeyEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString whyNot;
        if (!keyboard.start(&whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        // Only the event-following mode: these tests count server reads and wait for announced
        // keys.
        ASSERT_TRUE(keyboard.attach(platform::X11KeyboardMode::FollowEvents));
    }

    // Runs the event loop until the hotkey has reported that many times.
    static bool reported(const NotingHotkey &hotkey, int count)
    {
        // Runs the event loop for up to 10 s and is true once the reports reach the count.
        return QTest::qWaitFor([&] { return hotkey.reports.size() >= count; }, 10000);
    }

    XTestKeyboard keyboard;
    // The same shared instance the NotingHotkeys register with.
    AppSampleHotkeys *poller = AppSampleHotkeys::instance();
};

QUILLON_TEST_LABELS(X11KeyEventsTest, gui);

TEST_F(X11KeyEventsTest, ThePollRunsOnlyWhenTheServerAnnouncesAKey)
{
    NotingHotkey plain(F5);
    // No timer runs while no key is held.
    EXPECT_FALSE(poller->isTicking());
    // Counts the server reads made during 100 ms of event loop.
    const auto readsOver100Ms = [this] {
        const int before = keyboard.reads();
        QTest::qWait(100);
        return keyboard.reads() - before;
    };
    EXPECT_EQ(readsOver100Ms(), 0);

    keyboard.fake(XK_F5, true);
    ASSERT_TRUE(reported(plain, 1));
    EXPECT_EQ(readsOver100Ms(), 0); // held: nothing new to read
    keyboard.fake(XK_F5, false);
    ASSERT_TRUE(reported(plain, 2));
    EXPECT_EQ(plain.reports, QList<bool>({true, false}));
    EXPECT_FALSE(poller->isTicking());
}

TEST_F(X11KeyEventsTest, ATickWaitsForNothingFromTheServer)
{
    NotingHotkey plain(F5);
    ASSERT_TRUE(keyboard.key(XK_F5, true));
    // Three polls with F5 held must complete while the server is stopped, so a poll uses only what
    // the source has already received.
    EXPECT_TRUE(keyboard.whileServerStopped([this] {
        for (int tick = 0; tick < 3; ++tick)
            poller->poll();
    }));
    ASSERT_TRUE(keyboard.key(XK_F5, false));
    EXPECT_EQ(plain.reports, QList<bool>({true, false}));
}

TEST_F(X11KeyEventsTest, KeysMovedToOtherKeyCodesFireByTheirNewCodes)
{
    Display *display = keyboard.display();
    // Swaps the keysyms of the F5 and F6 keycodes, one keysym per code.
    const KeyCode oldF5 = XKeysymToKeycode(display, XK_F5), oldF6 = XKeysymToKeycode(display, XK_F6);
    KeySym f5 = XK_F5, f6 = XK_F6;
    XChangeKeyboardMapping(display, oldF5, 1, &f6, 1);
    XChangeKeyboardMapping(display, oldF6, 1, &f5, 1);
    XSync(display, 0);

    NotingHotkey plain(F5), six(Qt::Key_F6);
    // The old F6 keycode now carries F5, so it fires the F5 hotkey.
    keyboard.fakeCode(oldF6, true);
    ASSERT_TRUE(reported(plain, 1));
    keyboard.fakeCode(oldF6, false);
    ASSERT_TRUE(reported(plain, 2));
    keyboard.fakeCode(oldF5, true);
    ASSERT_TRUE(reported(six, 1));
    keyboard.fakeCode(oldF5, false);
    ASSERT_TRUE(reported(six, 2));
    EXPECT_EQ(plain.reports, QList<bool>({true, false}));
    EXPECT_EQ(six.reports, QList<bool>({true, false}));
}

// Two keyboards hold one key: it is up only when both have let it go.
TEST_F(X11KeyEventsTest, AKeyHeldOnTwoKeyboardsIsUpWhenBothLetItGo)
{
    // A second keyboard: the XTest keyboard of a second master device.
    Display *display = keyboard.display();
    // Asks for XInput 2.2; the call rewrites major and minor with what the server supports.
    int major = 2, minor = 2;
    ASSERT_EQ(XIQueryVersion(display, &major, &minor), Success);
    char name[] = "second";
    // A new master pair named "second", with send-core and enable set. Its slave XTest keyboard is
    // then found by the name the loop below matches.
    XIAddMasterInfo addMaster{XIAddMaster, name, 1, 1};
    XIChangeHierarchy(display, reinterpret_cast<XIAnyHierarchyChangeInfo *>(&addMaster), 1);
    XSync(display, 0);
    int count = 0;
    XID second = 0;
    XIDeviceInfo *devices = XIQueryDevice(display, XIAllDevices, &count);
    for (int i = 0; i < count; ++i)
        if (devices[i].use == XISlaveKeyboard && QByteArray(devices[i].name) == "second XTEST keyboard")
            second = XID(devices[i].deviceid);
    XIFreeDeviceInfo(devices);
    // A zero id means no device was found, which the assertion below reports.
    XDevice *secondKeyboard = second != 0 ? XOpenDevice(display, second) : nullptr;
    ASSERT_NE(secondKeyboard, nullptr);
    // Sends the F5 keycode from the second keyboard and syncs, so the server has it before the
    // next step.
    const auto f5OnSecond = [&](bool down) {
        XTestFakeDeviceKeyEvent(display, secondKeyboard, XKeysymToKeycode(display, XK_F5), down ? 1 : 0,
                                nullptr, 0, 0);
        XSync(display, 0);
    };

    NotingHotkey plain(F5), withControl(Ctrl | F5);
    keyboard.fake(XK_F5, true);
    ASSERT_TRUE(reported(plain, 1));
    f5OnSecond(true);
    // F5 goes up on the first keyboard only; the second still holds it, so no release is reported.
    keyboard.fake(XK_F5, false);
    // F5 is still held on the second keyboard: Control makes Control+F5.
    keyboard.fake(XK_Control_L, true);
    ASSERT_TRUE(reported(withControl, 1));
    keyboard.fake(XK_Control_L, false);
    // Control is let go while F5 is still held on the second keyboard, so plain F5 is pressed
    // again, its third report.
    ASSERT_TRUE(reported(plain, 3));
    f5OnSecond(false);
    // Both keyboards have now let F5 go, giving the final release.
    ASSERT_TRUE(reported(plain, 4));
    EXPECT_EQ(plain.reports, QList<bool>({true, false, true, false}));
    EXPECT_EQ(withControl.reports, QList<bool>({true, false}));
    XCloseDevice(display, secondKeyboard);
}

// Runs every X11HotkeysTest in both modes and names each instance after its mode.
INSTANTIATE_TEST_SUITE_P(Modes, X11HotkeysTest,
                         ::testing::Values(platform::X11KeyboardMode::FollowEvents,
                                           platform::X11KeyboardMode::QueryEachRead),
                         [](const ::testing::TestParamInfo<platform::X11KeyboardMode> &info) {
                             return info.param == platform::X11KeyboardMode::FollowEvents ? "FollowEvents"
                                                                                          : "QueryEachRead";
                         });

} // namespace
