#pragma once

// JUCE only looks the window-manager atoms up, never creates them, and a bare Xvfb without a window
// manager has none: a JUCE top-level window (an alert, a plug-in window, a component put on the
// desktop) then dies of a BadAtom error. Call this before JUCE opens its display: it creates them as
// a window manager would and keeps its connection open, since Xvfb forgets its atoms when its last
// client leaves. Does nothing without a display, and then returns false.
bool internWindowManagerAtoms();

// Test processes share one X server: a window of another process can vanish between JUCE's query
// of the window tree and its next request about it. Xlib's default handler ends the process on the
// BadWindow error that follows; this keeps going on that one error (as JUCE's own handler does in
// a standalone application) and leaves every other error to the handler before it.
void ignoreErrorsAboutVanishedWindows();
