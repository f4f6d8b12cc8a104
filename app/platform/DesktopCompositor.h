#pragma once

// Whether the desktop composes windows: only then do the translucent parts of a window show
// what lies beneath it. Without a compositor (an X server with a plain window manager, or
// none) an X server shows translucent pixels as black.

#include <functional>

namespace platform {

// Asks the display: on X11 whether a compositing manager owns the screen's _NET_WM_CM_S
// selection; Wayland always composes. Platforms without a display (offscreen) count as
// composing: grabbed pictures blend translucency themselves. GUI thread.
bool compositorRunning();

// Replaces what compositorRunning answers (tests); an empty function restores the real query.
void setCompositorQuery(std::function<bool()> query);

} // namespace platform
