#include "platform/KeyboardState.h"

#include <QGuiApplication>
#include <QLibrary>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// Last: Xlib's macros have everyday names.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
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

// The Xlib and XInput 2 calls the source makes, looked up rather than linked: Qt's platform
// plug-in has libX11 loaded already wherever there is an X server, and libXi may be missing.
struct X11Calls
{
    Display *(*openDisplay)(const char *) = nullptr;
    int (*closeDisplay)(Display *) = nullptr;
    int (*queryKeymap)(Display *, char *) = nullptr;
    KeyCode (*keysymToKeycode)(Display *, KeySym) = nullptr;
    // For FollowEvents only.
    int (*queryExtension)(Display *, const char *, int *, int *, int *) = nullptr;
    int (*eventsQueued)(Display *, int) = nullptr;
    int (*nextEvent)(Display *, XEvent *) = nullptr;
    int (*getEventData)(Display *, XGenericEventCookie *) = nullptr;
    void (*freeEventData)(Display *, XGenericEventCookie *) = nullptr;
    int (*refreshKeyboardMapping)(XMappingEvent *) = nullptr;
    int (*queryVersion)(Display *, int *, int *) = nullptr;
    int (*selectEvents)(Display *, Window, XIEventMask *, int) = nullptr;

    template <typename Function> static bool resolve(QLibrary &library, const char *name, Function &function)
    {
        function = reinterpret_cast<Function>(library.resolve(name));
        return function != nullptr;
    }

    bool resolveCore()
    {
        QLibrary x11(QStringLiteral("X11"), 6);
        return resolve(x11, "XOpenDisplay", openDisplay) && resolve(x11, "XCloseDisplay", closeDisplay)
            && resolve(x11, "XQueryKeymap", queryKeymap) && resolve(x11, "XKeysymToKeycode", keysymToKeycode);
    }

    bool resolveEvents()
    {
        QLibrary x11(QStringLiteral("X11"), 6);
        QLibrary xi(QStringLiteral("Xi"), 6);
        return resolve(x11, "XQueryExtension", queryExtension) && resolve(x11, "XEventsQueued", eventsQueued)
            && resolve(x11, "XNextEvent", nextEvent) && resolve(x11, "XGetEventData", getEventData)
            && resolve(x11, "XFreeEventData", freeEventData)
            && resolve(x11, "XRefreshKeyboardMapping", refreshKeyboardMapping)
            && resolve(xi, "XIQueryVersion", queryVersion) && resolve(xi, "XISelectEvents", selectEvents);
    }
};

class X11KeyboardState : public KeyboardStateSource
{
public:
    X11KeyboardState(Display *display, const X11Calls &calls)
        : m_display(display)
        , m_calls(calls)
    {
        mapKeys();
    }
    ~X11KeyboardState() override { m_calls.closeDisplay(m_display); }

    // Switches to following the server's raw key events; false when the server has no XInput
    // 2.1 or later, which alone delivers them whatever window has the focus or a grab.
    bool followEvents()
    {
        int event = 0, error = 0;
        if (m_calls.queryExtension(m_display, "XInputExtension", &m_inputOpcode, &event, &error) == 0)
            return false;
        int major = 2, minor = 2;
        if (m_calls.queryVersion(m_display, &major, &minor) != Success || major < 2
            || (major == 2 && minor < 1))
            return false;
        unsigned char keyBits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(keyBits, XI_RawKeyPress);
        XISetMask(keyBits, XI_RawKeyRelease);
        unsigned char hierarchyBits[XIMaskLen(XI_LASTEVENT)] = {};
        XISetMask(hierarchyBits, XI_HierarchyChanged);
        XIEventMask masks[] = {{XIAllMasterDevices, int(sizeof keyBits), keyBits},
                               {XIAllDevices, int(sizeof hierarchyBits), hierarchyBits}};
        m_calls.selectEvents(m_display, DefaultRootWindow(m_display), masks, 2);
        if (!askKeymap())
            return false;
        m_following = true;
        return true;
    }

    bool read(KeyStateTable &keys) override
    {
        if (m_following)
            takeEvents();
        else if (!askKeymap())
            return false;
        for (const auto &[virtualKey, code] : m_codes)
            if (m_holders[code] != 0)
                keys[static_cast<size_t>(virtualKey)] = VirtualKey::Pressed;
        return true;
    }

    // Every read drains what the connection holds, so new events make it readable again.
    int wakeDescriptor() const override { return m_following ? ConnectionNumber(m_display) : -1; }

private:
    // Who holds a key: one bit per keyboard (XInput source device), and bit 0 for a key seen
    // down in the keymap, whose keyboard is not known. With two keyboards holding one key, the
    // key is up only when both have let it go.
    using Holders = uint64_t;
    static constexpr Holders UnknownHolder = 1;
    static Holders holderBit(int sourceDevice) { return Holders(1) << std::clamp(sourceDevice, 1, 63); }

    void mapKeys()
    {
        m_codes.clear();
        for (const auto &[virtualKey, keysym] : polledKeys()) {
            const KeyCode code = m_calls.keysymToKeycode(m_display, keysym);
            if (code != 0)
                m_codes.emplace_back(virtualKey, code);
        }
    }

    // The whole keymap, asked of the server (a round trip). Key events that the server made
    // before it answered carry an older request number, and the keymap holds them already.
    bool askKeymap()
    {
        m_keymapSerial = NextRequest(m_display);
        char map[32] = {};
        if (m_calls.queryKeymap(m_display, map) == 0)
            return false;
        for (size_t code = 0; code < m_holders.size(); ++code)
            m_holders[code] = (map[code / 8] & (1 << (code % 8))) != 0 ? UnknownHolder : 0;
        return true;
    }

    // The events that have arrived. The connection is read once, without waiting; the events
    // that read brought, and any a keymap question below queues on the way, are then taken from
    // the queue. Each further read would be one more system call that finds nothing.
    void takeEvents()
    {
        for (int queued = m_calls.eventsQueued(m_display, QueuedAfterReading); queued > 0;
             queued = m_calls.eventsQueued(m_display, QueuedAlready)) {
            XEvent event;
            m_calls.nextEvent(m_display, &event);
            if (event.type == MappingNotify) {
                // Keys moved to other key codes: look the polled keys up again.
                m_calls.refreshKeyboardMapping(&event.xmapping);
                if (event.xmapping.request == MappingKeyboard)
                    mapKeys();
                continue;
            }
            XGenericEventCookie *cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != m_inputOpcode
                || !m_calls.getEventData(m_display, cookie))
                continue;
            if (cookie->evtype == XI_HierarchyChanged) {
                // A keyboard came or went (perhaps with keys held): start again from the keymap.
                m_calls.freeEventData(m_display, cookie);
                askKeymap();
                continue;
            }
            const auto *raw = static_cast<const XIRawEvent *>(cookie->data);
            if (cookie->serial >= m_keymapSerial && raw->detail >= 0 && raw->detail < int(m_holders.size())) {
                Holders &holders = m_holders[size_t(raw->detail)];
                if (cookie->evtype == XI_RawKeyPress)
                    holders |= holderBit(raw->sourceid);
                else if (cookie->evtype == XI_RawKeyRelease)
                    holders &= ~(holderBit(raw->sourceid) | UnknownHolder);
            }
            m_calls.freeEventData(m_display, cookie);
        }
    }

    Display *m_display;
    X11Calls m_calls;
    std::vector<std::pair<int, KeyCode>> m_codes; // virtual key, X key code
    std::array<Holders, 256> m_holders{}; // by X key code
    bool m_following = false;
    int m_inputOpcode = -1;
    unsigned long m_keymapSerial = 0;
};

} // namespace

std::unique_ptr<KeyboardStateSource> openX11KeyboardState(const QByteArray &display, X11KeyboardMode mode)
{
    X11Calls calls;
    if (!calls.resolveCore() || (mode == X11KeyboardMode::FollowEvents && !calls.resolveEvents()))
        return nullptr;
    Display *connection = calls.openDisplay(display.constData());
    if (connection == nullptr)
        return nullptr;
    auto source = std::make_unique<X11KeyboardState>(connection, calls);
    if (mode == X11KeyboardMode::FollowEvents && !source->followEvents())
        return nullptr;
    return source;
}

std::unique_ptr<KeyboardStateSource> systemKeyboardState(QString *message)
{
    const KeyboardStateChoice choice = chooseKeyboardState(qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"),
                                                           QGuiApplication::platformName());
    if (message)
        *message = choice.message;
    if (choice.kind == KeyboardStateChoice::Kind::X11)
        for (X11KeyboardMode mode : {X11KeyboardMode::FollowEvents, X11KeyboardMode::QueryEachRead})
            if (std::unique_ptr<KeyboardStateSource> x11 = openX11KeyboardState(qgetenv("DISPLAY"), mode))
                return x11;
    return std::make_unique<UnavailableKeyboardState>();
}

} // namespace platform
