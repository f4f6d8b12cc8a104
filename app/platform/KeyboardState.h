#pragma once

// The whole keyboard's state as one table, for the pads' global hotkeys: 256 bytes indexed by
// Windows virtual-key codes (VirtualKey below). A byte with bit 7 set is a key held down.
// GUI thread.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace platform {

using KeyStateTable = std::array<uint8_t, 256>;

// The virtual-key codes the hotkey poll reads: the first of each run of keys (F1..F12,
// digits 0..9, keypad digits 0..9, letters A..Z) and the left and right modifiers.
namespace VirtualKey {
constexpr int Space = 0x20;
constexpr int Digit0 = 0x30;
constexpr int LetterA = 0x41;
constexpr int Keypad0 = 0x60;
constexpr int F1 = 0x70;
constexpr int LeftShift = 0xA0;
constexpr int RightShift = 0xA1;
constexpr int LeftControl = 0xA2;
constexpr int RightControl = 0xA3;
constexpr int LeftAlt = 0xA4;
constexpr int RightAlt = 0xA5;
constexpr int Pressed = 0x80;
} // namespace VirtualKey

class KeyboardStateSource
{
public:
    virtual ~KeyboardStateSource() = default;
    // Fills the table (zeroed by the caller); false when the state cannot be read.
    virtual bool read(KeyStateTable &keys) = 0;
    // A descriptor that turns readable when the state may have changed since the last read, so
    // that the poll reads only then; -1 when the state changes unannounced and is read at every
    // tick.
    virtual int wakeDescriptor() const { return -1; }
    // False for a source whose state never changes, which the poll then reads once and no more.
    virtual bool canChange() const { return true; }
};

// A keyboard that a test presses and releases by virtual-key code; its reads fail while
// `failing` is set.
class ScriptedKeyboardState : public KeyboardStateSource
{
public:
    void press(int virtualKey) { m_keys[static_cast<uint8_t>(virtualKey)] = 0x80; }
    void release(int virtualKey) { m_keys[static_cast<uint8_t>(virtualKey)] = 0; }
    // Sets a byte as it stands (0x01 is a toggle bit alone: a lit Caps Lock).
    void setByte(int virtualKey, uint8_t value) { m_keys[static_cast<uint8_t>(virtualKey)] = value; }
    void releaseAll() { m_keys.fill(0); }
    bool failing = false;

    bool read(KeyStateTable &keys) override;

private:
    KeyStateTable m_keys{};
};

// No global keyboard state on this desktop: every read fails, so the poll sees an idle keyboard.
class UnavailableKeyboardState : public KeyboardStateSource
{
public:
    bool read(KeyStateTable &) override { return false; }
    bool canChange() const override { return false; }
};

// Which source the poll gets, and what the user is told about it (empty: nothing to say).
struct KeyboardStateChoice
{
    enum class Kind { X11, Unavailable };
    Kind kind = Kind::Unavailable;
    QString message;
};

// The rule: X11 when an X display is named and Qt's platform is not Wayland's; under a Wayland
// session through XWayland X11 still works, but only while a window of the program has the
// focus, which the user is told; on Wayland itself there is no global state. No display at
// all (offscreen, a terminal) is unavailable without a word.
KeyboardStateChoice chooseKeyboardState(const QByteArray &display, const QByteArray &waylandDisplay,
                                        const QString &qtPlatform);

// The messages of the choice.
extern const QString WaylandHotkeysMessage;
extern const QString XWaylandHotkeysMessage;

// How the X11 source learns the keyboard's state.
enum class X11KeyboardMode {
    // One read of the whole keymap when the source opens, then the server's raw key events
    // (XInput 2.1 or later, on the root window: seen whatever window has the focus or a grab): a
    // read only takes the events that have arrived, without a round trip to the server, and the
    // connection is the wake descriptor.
    FollowEvents,
    // The whole keymap asked of the server at every read (XQueryKeymap): a round trip each time.
    QueryEachRead,
};

// Reads the keyboard of an X server through a connection of its own, libX11 (and libXi for
// FollowEvents) being loaded at run time. Null when a library is missing, the display does not
// open, or (FollowEvents) the server lacks XInput 2.1.
std::unique_ptr<KeyboardStateSource> openX11KeyboardState(const QByteArray &display, X11KeyboardMode mode);

// The source for this process: by chooseKeyboardState over the environment and Qt's
// platform name; X11 follows the server's events where it can and asks for the keymap at each
// read where it cannot; X11 that fails to open falls back to unavailable. message receives the
// choice's message.
std::unique_ptr<KeyboardStateSource> systemKeyboardState(QString *message);

} // namespace platform
