/*
 * Entry point: installs signal handling, refuses to start when the environment names no display or
 * Qt platform, then picks the platform for the session and hands over to quillonMain.
 */
#include "startup/ProcessSignals.h"
#include "startup/QuillonMain.h"
#include "startup/SessionPlatform.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace {
bool hasDisplayOrPlatform()
{
    // Any one of the three variables is enough, so setting QT_QPA_PLATFORM alone lets a run
    // without a display pass.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}
} // namespace

int main(int argc, char *argv[])
{
    // First: a desktop session that ends the program while it starts must not kill it midway.
    ProcessSignals::catchSignals();
    if (!hasDisplayOrPlatform()) {
        std::fprintf(stderr,
                     "Tovalo Quillon needs a graphical desktop, and none was found (DISPLAY and "
                     "WAYLAND_DISPLAY are not set).\nStart it from a desktop session, or set "
                     "QT_QPA_PLATFORM=offscreen to run it without a window.\n");
        return EXIT_FAILURE;
    }
    startup::choosePlatformForSession();
    return quillonMain(argc, argv);
}
