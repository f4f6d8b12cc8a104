#pragma once

// Mouse, wheel and key input injected through a component's window peer, as if the window system had sent it:
// JUCE's own hit testing, mouse capture during drags, double-click detection and key routing run on it.
// The component under test must be on the desktop (see DesktopWindow).
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace testsupport
{

// Puts a component on the desktop as a top-level window while it exists.
class DesktopWindow
{
public:
    explicit DesktopWindow (juce::Component& componentToShow, juce::Point<int> position = { 40, 40 })
        : component (componentToShow)
    {
        component.setTopLeftPosition (position);
        component.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        component.setVisible (true);
    }

    ~DesktopWindow()
    {
        if (component.isOnDesktop())
            component.removeFromDesktop();
    }

private:
    juce::Component& component;
    JUCE_DECLARE_NON_COPYABLE (DesktopWindow)
};

class InjectedInput
{
public:
    // Events reach whatever lies under the given points of the window that holds target components.
    explicit InjectedInput (juce::Component& window) : top (window)
    {
        // The pointer and the keyboard focus are one per X display, and ctest runs test processes side by side
        // on one display: while an injector lives, no other process's injector moves them (knob drags put the
        // pointer back where they began).
        EXPECT_TRUE (displayLock.enter (60000)) << "another test held the display for a minute";

        // Each injector starts far from any earlier one, so no click of an earlier test counts as a double
        // click.
        time = nextTime;
        nextTime += 1000000;
    }

    ~InjectedInput() { juce::ModifierKeys::currentModifiers = juce::ModifierKeys(); }

    void move (juce::Component& target, juce::Point<float> local) { send (target, local, {}); }

    void press (juce::Component& target, juce::Point<float> local,
                juce::ModifierKeys buttons = juce::ModifierKeys::leftButtonModifier)
    {
        pressedButtons = buttons;
        send (target, local, buttons);
    }

    void dragTo (juce::Component& target, juce::Point<float> local) { send (target, local, pressedButtons); }

    void release (juce::Component& target, juce::Point<float> local)
    {
        pressedButtons = {};
        send (target, local, {});
    }

    // A click at least a double-click interval after the last one, so it counts as a single click.
    void click (juce::Component& target, juce::Point<float> local)
    {
        time += 1000;
        move (target, local);
        press (target, local);
        release (target, local);
    }

    void click (juce::Component& target) { click (target, target.getLocalBounds().getCentre().toFloat()); }

    void doubleClick (juce::Component& target, juce::Point<float> local)
    {
        click (target, local);
        press (target, local);
        release (target, local);
    }

    // Press, move in steps by delta, release; the pointer ends where the drag ended.
    void drag (juce::Component& target, juce::Point<float> from, juce::Point<float> delta, int steps = 8)
    {
        time += 1000;
        move (target, from);
        press (target, from);
        for (int step = 1; step <= steps; ++step)
            dragTo (target, from + delta * ((float)step / (float)steps));
        release (target, from + delta);
    }

    void wheel (juce::Component& target, juce::Point<float> local, float deltaY)
    {
        juce::MouseWheelDetails details;
        details.deltaX = 0.0f;
        details.deltaY = deltaY;
        details.isReversed = false;
        details.isSmooth = false;
        details.isInertial = false;
        time += 20;
        peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (target, local), time, details);
    }

    // Gives the component the keyboard focus, then sends the key through the window; true when a component
    // reported it used.
    bool key (juce::Component& focusTarget, const juce::KeyPress& keyPress)
    {
        focusTarget.setWantsKeyboardFocus (true);
        focusTarget.grabKeyboardFocus();
        EXPECT_TRUE (focusTarget.hasKeyboardFocus (false)) << "the window did not take the keyboard focus";
        return peer().handleKeyPress (keyPress);
    }

private:
    juce::ComponentPeer& peer()
    {
        auto* windowPeer = top.getPeer();
        jassert (windowPeer != nullptr);
        return *windowPeer;
    }

    juce::Point<float> toPeer (juce::Component& target, juce::Point<float> local)
    {
        return peer().getComponent().getLocalPoint (&target, local);
    }

    void send (juce::Component& target, juce::Point<float> local, juce::ModifierKeys buttons)
    {
        time += 20;
        juce::ModifierKeys::currentModifiers = buttons;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (target, local), buttons,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 time);
    }

    static juce::String displayLockName()
    {
        const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", "none");
        return "olvane-test-input-" + juce::File::createLegalFileName (display);
    }

    juce::InterProcessLock displayLock { displayLockName() };
    juce::Component& top;
    juce::ModifierKeys pressedButtons;
    juce::int64 time = 0;
    static inline juce::int64 nextTime = juce::Time::currentTimeMillis();
};

} // namespace testsupport
