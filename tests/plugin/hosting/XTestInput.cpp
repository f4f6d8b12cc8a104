#include "XTestInput.h"

#include "x11/WindowManagerAtoms.h"

#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{
Display* connection (void* display)
{
    return static_cast<Display*> (display);
}
} // namespace

PrivateXServer::PrivateXServer() : previousDisplay (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}))
{
    // The first display number no other server holds; a server that loses the race for it exits, and the next
    // number is tried.
    for (int number = 150; number < 250 && !running; ++number)
    {
        const juce::File socket ("/tmp/.X11-unix/X" + juce::String (number));
        if (socket.exists() || juce::File ("/tmp/.X" + juce::String (number) + "-lock").exists())
            continue;
        if (!server.start (juce::StringArray { "Xvfb", ":" + juce::String (number), "-screen", "0", "2600x1400x24",
                                               "-nolisten", "tcp", "-terminate" },
                           0))
            return;
        for (int i = 0; i < 100 && server.isRunning() && !socket.exists(); ++i)
            juce::Thread::sleep (20);
        if (server.isRunning() && socket.exists())
        {
            setenv ("DISPLAY", (":" + juce::String (number)).toRawUTF8(), 1);
            running = true;
        }
    }
}

PrivateXServer::~PrivateXServer()
{
    // The server is not killed here: connections that JUCE keeps open until it shuts down would die with it, and
    // Xlib ends a process whose connection breaks. Started with -terminate, it ends by itself as its last client
    // disconnects, at the latest when this process exits.
    if (running)
        setenv ("DISPLAY", previousDisplay.toRawUTF8(), 1);
}

XTestInput::XTestInput()
    : displayLock ("olvane-test-input-"
                   + juce::File::createLegalFileName (juce::SystemStats::getEnvironmentVariable ("DISPLAY", "none"))),
      holdsDisplay (displayLock.enter (60000)), display (XOpenDisplay (nullptr))
{
    // JUCE's windows need the atoms a window manager would create; a bare Xvfb has none.
    internWindowManagerAtoms();
    ignoreErrorsAboutVanishedWindows();
}

XTestInput::~XTestInput()
{
    if (display != nullptr)
        XCloseDisplay (connection (display));
}

bool XTestInput::available() const
{
    if (!holdsDisplay)
        return false;
    int event = 0, error = 0, major = 0, minor = 0;
    return display != nullptr && XTestQueryExtension (connection (display), &event, &error, &major, &minor);
}

void XTestInput::moveTo (juce::Point<int> screen)
{
    XTestFakeMotionEvent (connection (display), -1, screen.x, screen.y, CurrentTime);
    flush();
}

void XTestInput::button (bool down)
{
    XTestFakeButtonEvent (connection (display), 1, down ? True : False, CurrentTime);
    flush();
}

void XTestInput::click (juce::Point<int> screen)
{
    moveTo (screen);
    button (true);
    button (false);
}

void XTestInput::drag (juce::Point<int> from, juce::Point<int> delta)
{
    moveTo (from);
    button (true);
    for (int step = 1; step <= 10; ++step)
        moveTo (from + delta * step / 10);
    button (false);
}

void XTestInput::keyUp()
{
    key (XK_Up);
}

void XTestInput::keyDown()
{
    key (XK_Down);
}

void XTestInput::keyReturn()
{
    key (XK_Return);
}

void XTestInput::key (unsigned long keySymbol)
{
    const auto code = XKeysymToKeycode (connection (display), keySymbol);
    XTestFakeKeyEvent (connection (display), code, True, CurrentTime);
    XTestFakeKeyEvent (connection (display), code, False, CurrentTime);
    flush();
}

void XTestInput::flush()
{
    XSync (connection (display), False);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
}
