#pragma once

// Keys pressed through XTest on an X server of the test's own, read by the hotkey poller through
// the X11 keyboard source: keys pressed on a shared server would reach the other tests' windows,
// and theirs would reach this poll.

#include "OwnXServer.h"

#include "platform/KeyboardState.h"
#include "uielements/samplepads/AppSampleHotkeys.h"

#include <QElapsedTimer>
#include <QThread>

#include <memory>

// Last: Xlib's macros have everyday names.
#include <X11/Xlib.h>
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
        AppSampleHotkeys::instance()->setSource(std::make_unique<Watched>(std::move(source), m_lastRead));
        return true;
    }

    // Presses or releases a key on the server; done on the server once this returns.
    void fake(KeySym symbol, bool down)
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, symbol), down ? 1 : 0, 0);
        XSync(m_display, 0);
    }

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
                std::shared_ptr<platform::KeyStateTable> lastRead)
            : m_source(std::move(source))
            , m_lastRead(std::move(lastRead))
        { }
        bool read(platform::KeyStateTable &keys) override
        {
            const bool ok = m_source->read(keys);
            *m_lastRead = keys;
            return ok;
        }

    private:
        std::unique_ptr<platform::KeyboardStateSource> m_source;
        std::shared_ptr<platform::KeyStateTable> m_lastRead;
    };

    OwnXServer m_server;
    Display *m_display = nullptr;
    // The keymap asked of the server at each read: what the poll must come to see.
    std::unique_ptr<platform::KeyboardStateSource> m_truth;
    std::shared_ptr<platform::KeyStateTable> m_lastRead = std::make_shared<platform::KeyStateTable>();
};
