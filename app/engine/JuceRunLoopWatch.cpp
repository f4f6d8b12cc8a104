#include "engine/JuceRunLoopWatch.h"

#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>

#include <juce_events/juce_events.h>
// JUCE's hook for hosts that serve its descriptors from their own run loop.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <algorithm>
#include <vector>

namespace juce {
// Serves JUCE's pending descriptor callbacks; false when nothing was pending. Defined in
// JUCE's event module.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace {
// Bounds the first round, so a message that keeps posting itself cannot hold the thread.
constexpr int MaxPendingAtStart = 1000;
} // namespace

// Told by JUCE, on whatever thread adds or removes a descriptor, that the set changed.
class JuceRunLoopWatch::Listener : public juce::LinuxEventLoopInternal::Listener
{
public:
    explicit Listener(JuceRunLoopWatch *watch)
        : m_watch(watch)
    { }
    void fdCallbacksChanged() override
    {
        QMetaObject::invokeMethod(m_watch, &JuceRunLoopWatch::refresh, Qt::QueuedConnection);
    }

private:
    JuceRunLoopWatch *m_watch;
};

JuceRunLoopWatch::JuceRunLoopWatch(QObject *parent)
    : QObject(parent)
{ }

JuceRunLoopWatch::~JuceRunLoopWatch()
{
    stop();
}

void JuceRunLoopWatch::start()
{
    if (m_listener)
        return;
    m_listener = std::make_unique<Listener>(this);
    juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*m_listener);
    refresh();
    // What was posted before the notifiers existed may already sit in a descriptor that does
    // not become readable again.
    for (int n = 0; n < MaxPendingAtStart; ++n)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            break;
}

void JuceRunLoopWatch::stop()
{
    if (!m_listener)
        return;
    juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*m_listener);
    m_listener.reset();
    qDeleteAll(m_notifiers);
    m_notifiers.clear();
}

void JuceRunLoopWatch::refresh()
{
    // A change queued before a stop arrives after it.
    if (!m_listener)
        return;
    const std::vector<int> fds = juce::LinuxEventLoopInternal::getRegisteredFds();
    for (auto it = m_notifiers.begin(); it != m_notifiers.end();) {
        if (std::find(fds.begin(), fds.end(), it.key()) == fds.end()) {
            delete it.value();
            it = m_notifiers.erase(it);
        } else {
            ++it;
        }
    }
    for (const int fd : fds) {
        if (m_notifiers.contains(fd))
            continue;
        auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this, fd] { serve(fd); });
        m_notifiers.insert(fd, notifier);
    }
}

void JuceRunLoopWatch::serve(int fd)
{
    ++m_wakes;
    // The callback may remove descriptors, this one too; their notifiers go when the queued
    // refresh runs, after this call.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
}
