// What the mixer screen's meters cost the GUI thread: six channels in four submixes on the
// simulated hardware's real-time clock, a sine on every channel endpoint, the screen shown
// (offscreen) with its meters ticking every 50 ms and the level map taken just before the tick
// that follows an engine signal. The figure is the GUI thread's own CPU time per second of wall time.
//   meteringSecond   one second of the running mix on screen
// Counters: core_percent (GUI thread CPU time / wall time), level_signals and paints per
// second.
#include "BenchEnvironment.h"
#include "BenchMixerLayout.h"
#include "BenchSignals.h"
#include "GuiThreadLoad.h"
#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "engine/AudioPluginHost.h"
#include "platform/StravonSimulator.h"
#include "settings/SettingsStore.h"
#include "support/PaintCounter.h"
#include "uielements/mixer/AppMixerScreen.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

void meteringSecond(benchmark::State &state)
{
    Modulator modulator;
    benchMixerLayout().saveAsCurrent();
    AppMixerScreen screen;
    screen.resize(1600, 640);
    screen.show();
    screen.reloadFromSettings();
    if (!AudioEngine::instance()->isMixerRunning()) {
        state.SkipWithError("the mixer did not start");
        return;
    }
    PaintCounter counter;
    int signalsSeen = 0;
    QObject::connect(AudioEngine::instance(), &AudioEngine::audioDeviceLevelUpdated, &counter,
                     [&signalsSeen] { ++signalsSeen; });
    for (QWidget *child : screen.findChildren<QWidget *>())
        child->installEventFilter(&counter);

    // Settle: the first second fills the rings and the meters.
    QEventLoop loop;
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();

    GuiThreadLoad load;
    int levelSignals = 0, paints = 0;
    for (auto _ : state) {
        signalsSeen = 0;
        counter.paints = 0;
        load.runFor(loop, 1000);
        levelSignals += signalsSeen;
        paints += counter.paints;
    }
    state.counters["core_percent"] = load.corePercent();
    state.counters["level_signals"] = levelSignals / load.wall;
    state.counters["paints"] = paints / load.wall;
    AudioEngine::instance()->stopMixer();
}
BENCHMARK(meteringSecond)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    const BenchEnvironment environment("meters", BenchEnvironment::Display::Offscreen);
    if (!environment.isValid())
        return 1;

    QApplication app(argc, argv);
    startMeterBenchEngine();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AudioEngine::destroyInstance();
    SettingsStore::destroyInstance();
    return 0;
}
