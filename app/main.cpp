#include "engine/AudioEngine.h"
#include "platform/StravonSimulator.h"
#include "settings/SettingsStore.h"
#include "startup/ProcessSignals.h"
#include "startup/StatusWindow.h"
#include "uielements/AppTextTable.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {
bool hasDisplayOrPlatform()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

void reportHardware(StatusWindow &window, bool present)
{
    window.setHardwarePresent(present);
    std::fprintf(stderr, "Tovalo Stravon: %s\n", present ? "connected" : "not found");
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

    AppTextTable::useEnglish();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tovalo Quillon"));

    ProcessSignals processSignals;
    QObject::connect(&processSignals, &ProcessSignals::quitRequested, &app, &QApplication::quit);

    SettingsStore::createInstance();
    AudioEngine *engine = AudioEngine::createInstance();

    StatusWindow window;
    const QString scenarioError = StravonSimulator::instance().environmentScenarioError();
    if (!scenarioError.isEmpty()) {
        window.setNotice(QStringLiteral("The simulation scenario could not be used, so the default "
                                        "simulated device runs: ")
                         + scenarioError);
        std::fprintf(stderr, "QUILLON_SIMULATION: %s\n", qPrintable(scenarioError));
    }
    reportHardware(window, engine->isStravonDevicePresent());
    QObject::connect(engine, &AudioEngine::stravonDeviceStatusChanged, &window,
                     [&window, engine] { reportHardware(window, engine->isStravonDevicePresent()); });
    window.show();

    const int status = app.exec();

    // The engine goes first (it stops the mixer and may still save plug-in states), then the
    // store.
    AudioEngine::destroyInstance();
    SettingsStore::destroyInstance();
    return status;
}
