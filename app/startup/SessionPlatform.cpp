/*
 * Chooses "xcb" for a Wayland session that also has an X display, and sets it unless a platform
 * was requested.
 */
#include "startup/SessionPlatform.h"

#include <QtGlobal>

namespace startup {

QByteArray platformForSession(const QByteArray &display, const QByteArray &waylandDisplay,
                              const QByteArray &requested)
{
    // For example, DISPLAY ":0", WAYLAND_DISPLAY "wayland-0" and no QT_QPA_PLATFORM give "xcb".
    if (!requested.isEmpty() || waylandDisplay.isEmpty() || display.isEmpty())
        return QByteArray();
    return QByteArrayLiteral("xcb");
}

void choosePlatformForSession()
{
    const QByteArray platform
        = platformForSession(qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("QT_QPA_PLATFORM"));
    if (!platform.isEmpty())
        qputenv("QT_QPA_PLATFORM", platform);
}

} // namespace startup
