#pragma once

// JUCE's Linux run loop served from a Qt event loop. JUCE keeps its message queue and the X11
// connection of its windows behind file descriptors, each with a callback; nothing in a Qt
// event loop reads them. Polling them from a timer wakes the thread hundreds of times a second
// while nothing happens, so this watches each descriptor with a QSocketNotifier instead (as a
// VST3 host's run loop does) and runs its callback when it becomes readable: the thread sleeps
// until JUCE has work (a posted message, a timer's tick, an X event).
//
// Thread: the one it lives on, which must run a Qt event loop and be JUCE's message thread.
// JUCE may add or remove descriptors on any thread; the watch then rebuilds its notifiers on
// its own thread.

#include <QHash>
#include <QObject>

#include <atomic>
#include <memory>

class QSocketNotifier;

class JuceRunLoopWatch : public QObject
{
    Q_OBJECT
public:
    explicit JuceRunLoopWatch(QObject *parent = nullptr);
    ~JuceRunLoopWatch() override;

    // Starts watching the descriptors of JUCE's run loop, which must exist (a message manager
    // was created), and serves what is already pending. Stop before the message manager goes.
    void start();
    void stop();
    bool isWatching() const { return m_listener != nullptr; }

    // Descriptor callbacks run so far: how often JUCE's work woke the thread.
    quint64 wakeCount() const { return m_wakes; }

private:
    class Listener;

    void refresh();
    void serve(int fd);

    std::unique_ptr<Listener> m_listener;
    QHash<int, QSocketNotifier *> m_notifiers;
    quint64 m_wakes = 0;
};
