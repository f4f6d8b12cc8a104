#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A private X server (Xvfb at 2600 x 1400) for the calling test process while it lives, as DISPLAY: XTest moves
// the server's one real pointer, and on a display shared with other test processes their windows may lie over
// this one's. Create it before anything opens the display. The server ends by itself once its last client has
// disconnected.
class PrivateXServer
{
public:
    PrivateXServer();
    ~PrivateXServer();

    bool isRunning() const { return running; }

private:
    juce::ChildProcess server;
    juce::String previousDisplay;
    bool running = false;

    JUCE_DECLARE_NON_COPYABLE (PrivateXServer)
};

// The X server's own pointer and keyboard, driven as a user would through the XTest extension. Every event is
// flushed to the server and the message loop then runs a little, so the windows of this process see it. While it
// lives it holds the display-wide input lock of the injected test input (support/InjectedInput.h), so that test
// processes that ctest runs side by side never move each other's pointer.
class XTestInput
{
public:
    XTestInput();
    ~XTestInput();

    bool available() const;

    void moveTo (juce::Point<int> screen);
    void button (bool down);
    void click (juce::Point<int> screen);
    // Press at from, move by delta in ten steps, release.
    void drag (juce::Point<int> from, juce::Point<int> delta);
    void keyUp();
    void keyDown();
    void keyReturn();

private:
    void key (unsigned long keySymbol);
    void flush();

    juce::InterProcessLock displayLock;
    bool holdsDisplay = false;
    void* display = nullptr; // the X connection; kept opaque so that Xlib's macros stay in XTestInput.cpp

    JUCE_DECLARE_NON_COPYABLE (XTestInput)
};
