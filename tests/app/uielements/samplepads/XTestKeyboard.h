#pragma once

// Keys pressed through XTest on an X server of the test's own, read by the hotkey poller through
// the X11 keyboard source: keys pressed on a shared server would reach the other tests' windows,
// and theirs would reach this poll.

#include "OwnXServer.h"

#include "platform/KeyboardState.h"
#include "uielements/samplepads/AppSampleHotkeys.h"

#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <csignal>
#include <sys/types.h>

// Last: Xlib's macros have everyday names.
#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef FocusIn
#undef FocusOut
#undef KeyPress
#undef KeyRelease
#undef None
#undef Bool
#undef Status

class XTestKeyboard
{
public:
    ~XTestKeyboard()
    {
        AppSampleHotkeys::instance()->setSource(nullptr);
        if (m_display)
            XCloseDisplay(m_display);
    }

    // Starts the server and connects to it; false, with the reason, without Xvfb or XTest.
    bool start(QString *whyNot)
    {
        if (!m_server.start()) {
            *whyNot = QStringLiteral("no X server of our own (Xvfb)");
            return false;
        }
        m_display = XOpenDisplay(m_server.name().constData());
        int event = 0, error = 0, major = 0, minor = 0;
        if (!m_display || !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
            *whyNot = QStringLiteral("no XTest");
            return false;
        }
        m_truth = platform::openX11KeyboardState(m_server.name(), platform::X11KeyboardMode::QueryEachRead);
        return m_truth != nullptr;
    }

    // Hands the poller an X11 source of that mode on the server; false when it does not open.
    bool attach(platform::X11KeyboardMode mode)
    {
        std::unique_ptr<platform::KeyboardStateSource> source
            = platform::openX11KeyboardState(m_server.name(), mode);
        if (!source)
            return false;
        AppSampleHotkeys::instance()->setSource(
            std::make_unique<Watched>(std::move(source), m_lastRead, m_reads));
        return true;
    }

    // Presses or releases a key on the server; done on the server once this returns.
    void fake(KeySym symbol, bool down) { fakeCode(XKeysymToKeycode(m_display, symbol), down); }
    void fakeCode(KeyCode code, bool down)
    {
        XTestFakeKeyEvent(m_display, code, down ? 1 : 0, 0);
        XSync(m_display, 0);
    }

    // Runs the work while the server is stopped (SIGSTOP); false when the work was still waiting
    // after 10 s, for the server no doubt, and the server had to be resumed for it to end.
    bool whileServerStopped(const std::function<void()> &work)
    {
        const pid_t server = pid_t(m_server.processId());
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false, resumed = false;
        ::kill(server, SIGSTOP);
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!done.wait_for(lock, std::chrono::seconds(10), [&] { return finished; })) {
                resumed = true;
                ::kill(server, SIGCONT);
            }
        });
        work();
        {
            const std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_one();
        watchdog.join();
        ::kill(server, SIGCONT);
        return !resumed;
    }

    // Reads the poller made through this keyboard's source.
    int reads() const { return *m_reads; }

    // The same, then polls until the poll has seen the keyboard as the server has it (the
    // events reach the poller's connection a moment after the server made them); false when
    // it has not within 10 s.
    bool key(KeySym symbol, bool down)
    {
        fake(symbol, down);
        platform::KeyStateTable truth{};
        m_truth->read(truth);
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            AppSampleHotkeys::instance()->poll();
            if (*m_lastRead == truth)
                return true;
            if (waited.elapsed() > 10000)
                return false;
            QThread::usleep(200);
        }
    }

    Display *display() const { return m_display; }

private:
    // Passes the reads through and keeps the last table read.
    class Watched : public platform::KeyboardStateSource
    {
    public:
        Watched(std::unique_ptr<platform::KeyboardStateSource> source,
                std::shared_ptr<platform::KeyStateTable> lastRead, std::shared_ptr<int> reads)
            : m_source(std::move(source))
            , m_lastRead(std::move(lastRead))
            , m_reads(std::move(reads))
        { }
        bool read(platform::KeyStateTable &keys) override
        {
            ++*m_reads;
            const bool ok = m_source->read(keys);
            *m_lastRead = keys;
            return ok;
        }
        int wakeDescriptor() const override { return m_source->wakeDescriptor(); }

    private:
        std::unique_ptr<platform::KeyboardStateSource> m_source;
        std::shared_ptr<platform::KeyStateTable> m_lastRead;
        std::shared_ptr<int> m_reads;
    };

    OwnXServer m_server;
    Display *m_display = nullptr;
    // The keymap asked of the server at each read: what the poll must come to see.
    std::unique_ptr<platform::KeyboardStateSource> m_truth;
    std::shared_ptr<platform::KeyStateTable> m_lastRead = std::make_shared<platform::KeyStateTable>();
    std::shared_ptr<int> m_reads = std::make_shared<int>(0);
};
