#include "startup/ProcessSignals.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace {
bool hasDisplayOrPlatform()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}
} // namespace

int main(int argc, char *argv[])
{
    if (!hasDisplayOrPlatform()) {
        std::fprintf(stderr,
                     "Tovalo Quillon needs a graphical desktop, and none was found (DISPLAY and "
                     "WAYLAND_DISPLAY are not set).\nStart it from a desktop session, or set "
                     "QT_QPA_PLATFORM=offscreen to run it without a window.\n");
        return EXIT_FAILURE;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovalo Quillon"));

    ProcessSignals processSignals;
    QObject::connect(&processSignals, &ProcessSignals::quitRequested, &app, &QApplication::quit);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Tovalo Quillon"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Tovalo Quillon"), &window));
    window.resize(480, 320);
    window.show();

    return app.exec();
}
