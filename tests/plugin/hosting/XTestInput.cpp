#include "XTestInput.h"

#include "x11/WindowManagerAtoms.h"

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

XTestInput::XTestInput()
    : displayLock ("olvane-test-input-"
                   + juce::File::createLegalFileName (juce::SystemStats::getEnvironmentVariable ("DISPLAY", "none"))),
      holdsDisplay (displayLock.enter (60000)), display (XOpenDisplay (nullptr))
{
    // JUCE's windows need the atoms a window manager would create; a bare Xvfb has none.
    internWindowManagerAtoms();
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
