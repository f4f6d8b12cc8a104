#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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
