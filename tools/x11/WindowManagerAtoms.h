#pragma once

// JUCE only looks the window-manager atoms up, never creates them, and a bare Xvfb without a window
// manager has none: a JUCE top-level window (an alert, a plug-in window, a component put on the
// desktop) then dies of a BadAtom error. Call this before JUCE opens its display: it creates them as
// a window manager would and keeps its connection open, since Xvfb forgets its atoms when its last
// client leaves. Does nothing without a display.
void internWindowManagerAtoms();
