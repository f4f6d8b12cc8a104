/*
 * Brings up the settings store and, once per run, the audio engine. The simulator gets its
 * scenario before the engine is created, so the engine starts on it. A post routine destroys both
 * when the application is torn down.
 */
#include "ScreenshotBackends.h"

#include "engine/AudioEngine.h"
#include "engine/AudioPluginHost.h"
#include "platform/StravonSimulator.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QString>

namespace screenshots {

namespace {
void quitBackends()
{
    AudioEngine::destroyInstance();
    SettingsStore::destroyInstance();
}
} // namespace

void ensureBackends()
{
    // The store is checked on its own, so a store destroyed by an earlier state is made again even
    // when the engine already runs.
    if (!SettingsStore::instance())
        SettingsStore::createInstance();
    if (AudioEngine::instance())
        return;
    SimulationScenario scenario = SimulationScenario::defaults();
    scenario.sources.clear();
    scenario.clock = SimulatorClock::Mode::Manual;
    scenario.systemDevices = false;
    StravonSimulator::instance().applyScenario(scenario);
    OlvanePluginModule::setModuleFileOverride(QStringLiteral("/nonexistent/Olvane.vst3"));
    AudioEngine::createInstance();
    qAddPostRoutine(quitBackends);
}

} // namespace screenshots
