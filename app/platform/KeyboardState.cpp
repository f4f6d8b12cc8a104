#include "platform/KeyboardState.h"

#include <QGuiApplication>
#include <QLibrary>

#include <cstdio>
#include <utility>
#include <vector>

// Last: Xlib's macros have everyday names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace platform {

const QString WaylandHotkeysMessage
    = QStringLiteral("Global hotkeys are not available under Wayland. The pads still play with the mouse.");
const QString XWaylandHotkeysMessage
    = QStringLiteral("Under Wayland, hotkeys work only while a window of Tovalo Quillon has the focus. "
                     "The pads still play with the mouse.");

bool ScriptedKeyboardState::read(KeyStateTable &keys)
{
    if (failing)
        return false;
    keys = m_keys;
    return true;
}

KeyboardStateChoice chooseKeyboardState(const QByteArray &display, const QByteArray &waylandDisplay,
                                        const QString &qtPlatform)
{
    KeyboardStateChoice choice;
    if (qtPlatform.startsWith(QLatin1String("wayland"))) {
        choice.message = WaylandHotkeysMessage;
        return choice;
    }
    if (display.isEmpty())
        return choice;
    choice.kind = KeyboardStateChoice::Kind::X11;
    if (!waylandDisplay.isEmpty())
        choice.message = XWaylandHotkeysMessage;
    return choice;
}

namespace {

// The keys the poll reads, by virtual-key code and X keysym.
std::vector<std::pair<int, KeySym>> polledKeys()
{
    std::vector<std::pair<int, KeySym>> keys;
    for (int i = 0; i < 12; ++i)
        keys.emplace_back(VirtualKey::F1 + i, XK_F1 + i);
    for (int i = 0; i < 10; ++i) {
        keys.emplace_back(VirtualKey::Digit0 + i, XK_0 + i);
        keys.emplace_back(VirtualKey::Keypad0 + i, XK_KP_0 + i);
    }
    for (int i = 0; i < 26; ++i)
        keys.emplace_back(VirtualKey::LetterA + i, XK_a + i);
    keys.emplace_back(VirtualKey::Space, XK_space);
    keys.emplace_back(VirtualKey::LeftShift, XK_Shift_L);
    keys.emplace_back(VirtualKey::RightShift, XK_Shift_R);
    keys.emplace_back(VirtualKey::LeftControl, XK_Control_L);
    keys.emplace_back(VirtualKey::RightControl, XK_Control_R);
    keys.emplace_back(VirtualKey::LeftAlt, XK_Alt_L);
    keys.emplace_back(VirtualKey::RightAlt, XK_Alt_R);
    return keys;
}

class X11KeyboardState : public KeyboardStateSource
{
public:
    using OpenDisplay = Display *(*)(const char *);
    using CloseDisplay = int (*)(Display *);
    using QueryKeymap = int (*)(Display *, char *);
    using KeysymToKeycode = KeyCode (*)(Display *, KeySym);

    X11KeyboardState(Display *display, CloseDisplay close, QueryKeymap query, KeysymToKeycode toKeycode)
        : m_display(display)
        , m_close(close)
        , m_query(query)
    {
        for (const auto &[virtualKey, keysym] : polledKeys()) {
            const KeyCode code = toKeycode(display, keysym);
            if (code != 0)
                m_codes.emplace_back(virtualKey, code);
        }
    }
    ~X11KeyboardState() override { m_close(m_display); }

    bool read(KeyStateTable &keys) override
    {
        char map[32] = {};
        if (m_query(m_display, map) == 0)
            return false;
        for (const auto &[virtualKey, code] : m_codes)
            if (map[code / 8] & (1 << (code % 8)))
                keys[static_cast<size_t>(virtualKey)] = VirtualKey::Pressed;
        return true;
    }

private:
    Display *m_display;
    CloseDisplay m_close;
    QueryKeymap m_query;
    std::vector<std::pair<int, KeyCode>> m_codes;
};

} // namespace

std::unique_ptr<KeyboardStateSource> openX11KeyboardState(const QByteArray &display)
{
    // Looked up rather than linked, like the rest of the X11 access: Qt's platform plug-in has
    // it loaded already wherever there is an X server.
    QLibrary x11(QStringLiteral("X11"), 6);
    const auto open = reinterpret_cast<X11KeyboardState::OpenDisplay>(x11.resolve("XOpenDisplay"));
    const auto close = reinterpret_cast<X11KeyboardState::CloseDisplay>(x11.resolve("XCloseDisplay"));
    const auto query = reinterpret_cast<X11KeyboardState::QueryKeymap>(x11.resolve("XQueryKeymap"));
    const auto toKeycode
        = reinterpret_cast<X11KeyboardState::KeysymToKeycode>(x11.resolve("XKeysymToKeycode"));
    if (!open || !close || !query || !toKeycode)
        return nullptr;
    Display *connection = open(display.constData());
    if (connection == nullptr)
        return nullptr;
    return std::make_unique<X11KeyboardState>(connection, close, query, toKeycode);
}

std::unique_ptr<KeyboardStateSource> systemKeyboardState(QString *message)
{
    const KeyboardStateChoice choice = chooseKeyboardState(qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
                                                           QGuiApplication::platformName());
    if (message)
        *message = choice.message;
    if (choice.kind == KeyboardStateChoice::Kind::X11)
        if (std::unique_ptr<KeyboardStateSource> x11 = openX11KeyboardState(qgetenv("DISPLAY")))
            return x11;
    return std::make_unique<UnavailableKeyboardState>();
}

} // namespace platform
