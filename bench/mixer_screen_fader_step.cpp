// A fader drag through the mixer screen: each step is the "volume" message a strip's fader
// posts on the mixer bus, handled as on screen: the store writes of the step (the Stream
// volume and the volumes of the linked submixes, in one SettingsStore::WriteBatch, on disk
// when the step returns), the layout read back, every channel's four levels set on the
// running engine, and the strip repainted. A drag is 100 steps and the release, which folds
// the journal. The engine runs on the simulated hardware with its manual clock, so no device
// callback competes for the engine lock.
//   screenFaderDrag        a channel without links
//   screenFaderDragLinked  a channel linked in the three other submixes
// Counters: ms_per_step (the release included) and fold_ms.
#include "BenchEnvironment.h"
#include "BenchMixerLayout.h"
#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "engine/AudioPluginHost.h"
#include "platform/StravonSimulator.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "uielements/mixer/AppMixerScreen.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int StepsPerDrag = 100;

void writeLayout()
{
    MixerState state = benchMixerLayout();
    // "Channel 2" follows its Stream fader everywhere.
    for (SubmixID n = Submix::Monitor; n < Submix::Count; ++n) {
        state.channels[1].linked[n] = true;
        state.channels[1].linkedDelta[n] = 10.0f * n;
    }
    state.saveAsCurrent();
}

void drag(benchmark::State &state, const QString &channel)
{
    using Clock = std::chrono::steady_clock;
    AppMixerScreen screen;
    screen.show();
    screen.reloadFromSettings();
    if (!AudioEngine::instance()->isMixerRunning()) {
        state.SkipWithError("the mixer did not start");
        return;
    }
    const QString device = StravonEndpoints::virtualInputName(channel.back().digitValue() - 1);
    float volume = 0.0f;
    Clock::duration folding{};
    for (auto _ : state) {
        for (int i = 0; i < StepsPerDrag; ++i) {
            volume = volume >= 100.0f ? 0.0f : volume + 1.0f;
            mBus::Message(AppMixerScreen::mixerBus()) << "volume" << channel << device << volume;
        }
        const Clock::time_point released = Clock::now();
        SettingsStore::foldJournal();
        folding += Clock::now() - released;
    }
    state.counters["ms_per_step"] = benchmark::Counter(
        StepsPerDrag / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["fold_ms"] = std::chrono::duration<double, std::milli>(folding).count()
        / static_cast<double>(state.iterations());
    AudioEngine::instance()->stopMixer();
}

void screenFaderDrag(benchmark::State &state)
{
    drag(state, QStringLiteral("Channel 1"));
}
BENCHMARK(screenFaderDrag)->Unit(benchmark::kMillisecond)->UseRealTime();

void screenFaderDragLinked(benchmark::State &state)
{
    drag(state, QStringLiteral("Channel 2"));
}
BENCHMARK(screenFaderDragLinked)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    const BenchEnvironment environment("screen_fader", BenchEnvironment::Display::Offscreen);
    if (!environment.isValid())
        return 1;

    QApplication app(argc, argv);
    AppTextTable::useEnglish();
    SettingsStore::createInstance();
    SettingsStore::writeFactoryMixerPresets();
    SettingsStore::writeFactorySamplePads();
    writeLayout();
    SimulationScenario scenario = SimulationScenario::defaults();
    scenario.clock = SimulatorClock::Mode::Manual;
    scenario.systemDevices = false;
    StravonSimulator::instance().applyScenario(scenario);
    OlvanePluginModule::setModuleFileOverride(QStringLiteral("/nonexistent/Olvane.vst3"));
    AudioEngine::createInstance();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AudioEngine::destroyInstance();
    SettingsStore::destroyInstance();
    return 0;
}
