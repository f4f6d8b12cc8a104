#pragma once

// The pads' global keyboard chords: the process-wide poller that reads the whole keyboard, every
// 10 ms or whenever the keyboard announces a change, and reduces it to one chord, and the hotkey
// entry each pad registers with it. A chord is a Qt key code ORed with at most one Qt modifier
// bit. GUI thread only: the poll runs also inside nested event loops and signals the pads
// directly.

#include "platform/KeyboardState.h"

#include <QList>
#include <QObject>
#include <QSocketNotifier>
#include <QString>

#include <memory>

class AppSampleHotkey : public QObject
{
    Q_OBJECT

public:
    AppSampleHotkey();
    // Leaves the poller's list: a destroyed pad's hotkey is never polled.
    ~AppSampleHotkey() override;

    // The chord that fires it; a code whose key part is the no-key code never fires.
    int code;
    bool active = false; // the chord matched at the last poll
    bool previous = false; // active of the poll before

Q_SIGNALS:
    void triggered(bool value);
};

class AppSampleHotkeys : public QObject
{
    Q_OBJECT

public:
    static constexpr int PollMs = 10;
    static constexpr int ShiftBit = Qt::ShiftModifier;
    static constexpr int ControlBit = Qt::ControlModifier;
    static constexpr int AltBit = Qt::AltModifier;
    static constexpr int ModifierBits = ShiftBit | ControlBit | AltBit;

    // The poller, created parentless on the first call; never deleted.
    // It reads the desktop's keyboard (platform::systemKeyboardState); where that is
    // unavailable it says so once on standard error.
    static AppSampleHotkeys *instance();
    // The poller if it exists, without creating it.
    static AppSampleHotkeys *existing();

    // Appends the hotkey unless it is null or listed already.
    AppSampleHotkeys *addHotkey(AppSampleHotkey *hotkey);
    void removeHotkey(AppSampleHotkey *hotkey);
    const QList<AppSampleHotkey *> &hotkeys() const { return m_hotkeys; }

    // Replaces the keyboard source (tests script one); the message is what the user is told
    // about it (empty: nothing).
    void setSource(std::unique_ptr<platform::KeyboardStateSource> source, const QString &message = QString());
    // Why hotkeys are limited or off on this desktop; empty where they work.
    QString unavailableMessage() const { return m_message; }
    // Shows the message in the mixer screen's message dialog, the first time it is asked to
    // (when a user first starts a capture); later calls do nothing.
    void tellUserOnce();

    // One poll: reads the keyboard and reports every hotkey whose match changed.
    void poll();
    // Whether the 10 ms ticks run: only for a keyboard that can change without announcing it.
    // One that announces its changes (the source's wake descriptor) is polled when it does.
    bool isTicking() const { return m_timer != 0; }
    // The chord of a key-state table: no key (and no modifier) for a failed read.
    static int chordOf(const platform::KeyStateTable &keys, bool readOk);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    AppSampleHotkeys();
    void setTicking(bool ticking);

    QList<AppSampleHotkey *> m_hotkeys;
    std::unique_ptr<platform::KeyboardStateSource> m_source;
    std::unique_ptr<QSocketNotifier> m_wake; // on the source's wake descriptor
    int m_chord = 0; // of the latest read
    QString m_message;
    bool m_told = false;
    int m_timer = 0;
};
