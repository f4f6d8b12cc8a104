/*
 * Gets a bare X server ready for JUCE windows: the window-manager atoms are created on a display
 * connection that is never closed, and an Xlib error handler drops BadWindow errors while handing
 * every other error on.
 */
#include "WindowManagerAtoms.h"

#include <X11/Xlib.h>

#include <initializer_list>

bool internWindowManagerAtoms()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    for (const auto* name :
         { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING",
           "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_WINDOW_TYPE",
           "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS",
           "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_WIN_HINTS", "KWM_WIN_DECORATION", "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE" })
        XInternAtom (display, name, False);

    // XSync returns only after the server has handled every request sent on this connection.
    XSync (display, False);
    return true;
}

namespace
{
XErrorHandler previousErrorHandler = nullptr;

int skipVanishedWindows (Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow)
        return 0;
    // With no earlier handler recorded, any other error is dropped as well.
    return previousErrorHandler != nullptr ? previousErrorHandler (display, error) : 0;
}
} // namespace

void ignoreErrorsAboutVanishedWindows()
{
    // Installed once: a second call must not make the handler its own predecessor.
    const auto previous = XSetErrorHandler (skipVanishedWindows);
    if (previous != skipVanishedWindows)
        previousErrorHandler = previous;
}
