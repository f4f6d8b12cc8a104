#include "uielements/samplepads/AppSampleHotkeys.h"

#include "settings/SamplePadSettings.h"
#include "uielements/samplepads/PadHost.h"

#include <QTimerEvent>

#include <cstdio>

namespace {

AppSampleHotkeys *s_poller = nullptr;

// A byte holding more than the toggle bit is a key held down (a lit Caps Lock alone is not).
bool isDown(const platform::KeyStateTable &keys, int virtualKey)
{
    return (keys[static_cast<size_t>(virtualKey)] & 0xFE) != 0;
}

bool neverFires(int code)
{
    return (code & ~AppSampleHotkeys::ModifierBits) == SamplePadSettings::NoHotkey;
}

} // namespace

AppSampleHotkey::AppSampleHotkey()
    : code(SamplePadSettings::NoHotkey)
{ }

AppSampleHotkey::~AppSampleHotkey()
{
    if (s_poller)
        s_poller->removeHotkey(this);
}

AppSampleHotkeys::AppSampleHotkeys()
    : m_source(std::make_unique<platform::UnavailableKeyboardState>())
{ }

AppSampleHotkeys *AppSampleHotkeys::instance()
{
    if (!s_poller) {
        s_poller = new AppSampleHotkeys;
        QString message;
        std::unique_ptr<platform::KeyboardStateSource> source = platform::systemKeyboardState(&message);
        if (!message.isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(message));
        s_poller->setSource(std::move(source), message);
    }
    return s_poller;
}

AppSampleHotkeys *AppSampleHotkeys::existing()
{
    return s_poller;
}

AppSampleHotkeys *AppSampleHotkeys::addHotkey(AppSampleHotkey *hotkey)
{
    if (hotkey && !m_hotkeys.contains(hotkey))
        m_hotkeys.append(hotkey);
    return this;
}

void AppSampleHotkeys::removeHotkey(AppSampleHotkey *hotkey)
{
    m_hotkeys.removeAll(hotkey);
}

void AppSampleHotkeys::setSource(std::unique_ptr<platform::KeyboardStateSource> source,
                                 const QString &message)
{
    m_wake.reset(); // before the old source closes its descriptor
    m_source = source ? std::move(source) : std::make_unique<platform::UnavailableKeyboardState>();
    m_message = message;
    m_told = false;
    if (const int descriptor = m_source->wakeDescriptor(); descriptor >= 0) {
        m_wake = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
        connect(m_wake.get(), &QSocketNotifier::activated, this, &AppSampleHotkeys::poll);
    }
    // A keyboard that announces its changes is read when it does, one that never changes once.
    setTicking(!m_wake && m_source->canChange());
    if (!isTicking())
        poll();
}

void AppSampleHotkeys::setTicking(bool ticking)
{
    if (ticking && m_timer == 0) {
        m_timer = startTimer(PollMs, Qt::CoarseTimer);
    } else if (!ticking && m_timer != 0) {
        killTimer(m_timer);
        m_timer = 0;
    }
}

void AppSampleHotkeys::tellUserOnce()
{
    if (m_told || m_message.isEmpty())
        return;
    m_told = true;
    PadHost::tell(m_message);
}

int AppSampleHotkeys::chordOf(const platform::KeyStateTable &keys, bool readOk)
{
    if (!readOk)
        return SamplePadSettings::NoHotkey;
    namespace Vk = platform::VirtualKey;
    int modifier = 0;
    if (isDown(keys, Vk::LeftControl) || isDown(keys, Vk::RightControl))
        modifier = ControlBit;
    else if (isDown(keys, Vk::LeftAlt) || isDown(keys, Vk::RightAlt))
        modifier = AltBit;
    else if (isDown(keys, Vk::LeftShift) || isDown(keys, Vk::RightShift))
        modifier = ShiftBit;

    // Runs of keys in the order they are tested; the last key down in this order wins.
    static constexpr struct
    {
        int firstVirtualKey;
        int count;
        int firstKey;
    } runs[] = {
        {Vk::F1, 12, Qt::Key_F1},     {Vk::Digit0, 10, Qt::Key_0},   {Vk::Keypad0, 10, Qt::Key_0},
        {Vk::LetterA, 26, Qt::Key_A}, {Vk::Space, 1, Qt::Key_Space},
    };
    int key = SamplePadSettings::NoHotkey;
    for (const auto &run : runs)
        for (int i = 0; i < run.count; ++i)
            if (isDown(keys, run.firstVirtualKey + i))
                key = run.firstKey + i;
    return key | modifier;
}

void AppSampleHotkeys::poll()
{
    platform::KeyStateTable keys{};
    const bool ok = m_source->read(keys);
    m_chord = chordOf(keys, ok);
    // A pad's action runs inside the signal. It may destroy hotkeys, so walk a copy and skip
    // those gone meanwhile; and it may run an event loop (a message box) in which the poll runs
    // again, so each hotkey takes the latest read and is marked before it is told.
    const QList<AppSampleHotkey *> hotkeys = m_hotkeys;
    for (AppSampleHotkey *hotkey : hotkeys) {
        if (!m_hotkeys.contains(hotkey))
            continue;
        // A modifier with no key (left by a capture that lost the focus) is no hotkey either.
        if (neverFires(hotkey->code)) {
            hotkey->active = false;
            hotkey->previous = false;
            continue;
        }
        hotkey->active = hotkey->code == m_chord;
        if (hotkey->active == hotkey->previous)
            continue;
        hotkey->previous = hotkey->active;
        Q_EMIT hotkey->triggered(hotkey->active);
    }
}

void AppSampleHotkeys::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timer)
        poll();
    else
        QObject::timerEvent(event);
}
