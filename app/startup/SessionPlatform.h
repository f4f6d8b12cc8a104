#pragma once

// The Qt platform the program asks for in a desktop session. Wayland ignores the positions a
// program gives its windows, which the frameless windows' placement, the plug-in window beside
// the main window and the channel popups rely on; XWayland, the X server of a Wayland
// session, honours them. So where a Wayland session offers XWayland (DISPLAY set too), the
// program runs on it; a platform the user chose (QT_QPA_PLATFORM) is kept.

#include <QByteArray>

namespace startup {

// The value for QT_QPA_PLATFORM, or empty to leave Qt's own choice, for the session's
// DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM.
QByteArray platformForSession(const QByteArray &display, const QByteArray &waylandDisplay,
                              const QByteArray &requested);

// Sets QT_QPA_PLATFORM from the process's environment as platformForSession says. Before the
// QApplication is built.
void choosePlatformForSession();

} // namespace startup
