// What a repaint of the equaliser graph costs the GUI thread: the whole 956 x 255 view drawn
// offscreen (grid, response curve of the factory bands with one peak, five handles and the live
// spectrum of noise with a 1 kHz tone, analysed from the engine's tap on the simulated hardware's
// manual clock). The spectrum repaints every 33 ms, and the view repaints whole each time.
//   wholeRepaint   one synchronous repaint of the viewport, the spectrum refreshed between
// Counters: ms_per_repaint (GUI thread CPU time of one repaint), core_percent (that time at one
// repaint every 33 ms).
#include "BenchEnvironment.h"
#include "BenchMixerLayout.h"
#include "GuiThreadLoad.h"
#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "engine/AudioPluginHost.h"
#include "platform/StravonSimulator.h"
#include "settings/SettingsStore.h"
#include "uielements/equalizer/EqGraphConfig.h"
#include "uielements/mixer/AppMixerScreen.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace {

// Audio on the manual clock, then the graph's tap drained as the spectrum's tick drains it; the
// new spectrum is drawn by the repaint measured next.
void play(EqGraphConfig &graph, int ms)
{
    for (int t = 0; t < ms; t += 10) {
        StravonSimulator::instance().clock().advance(std::chrono::milliseconds(10));
        QApplication::processEvents();
    }
    EqSignalSpectrumCurveConfig *spectrum = graph.spectrum();
    spectrum->monoChannelSamplesReady(spectrum->sourceSubmix(), spectrum->sourceDevice());
}

void wholeRepaint(benchmark::State &state)
{
    benchMixerLayout().saveAsCurrent();
    AppMixerScreen screen;
    screen.reloadFromSettings();
    if (!AudioEngine::instance()->isMixerRunning()) {
        state.SkipWithError("the mixer did not start");
        return;
    }
    EqGraphConfig graph;
    EqPreset preset;
    preset.setFactoryDefault(QStringLiteral("Bench"));
    preset.bands[2].gain = 9.0f;
    graph.setFilter(preset);
    graph.resize(956, 255);
    graph.show();
    graph.setSpectrumSource(Submix::Stream, StravonEndpoints::MixEndpoints[Submix::Stream]);
    play(graph, 300);

    double cpu = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        play(graph, 40); // a new spectrum now and then, as in the window
        state.ResumeTiming();
        const double started = threadCpuSeconds();
        graph.viewport()->repaint();
        const double spent = threadCpuSeconds() - started;
        cpu += spent;
        state.SetIterationTime(spent);
    }
    const double msPerRepaint = 1000.0 * cpu / double(state.iterations());
    state.counters["ms_per_repaint"] = msPerRepaint;
    state.counters["core_percent"] = 100.0 * msPerRepaint / EqSignalSpectrumCurveConfig::RepaintIntervalMs;
    AudioEngine::instance()->stopMixer();
}
BENCHMARK(wholeRepaint)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    const BenchEnvironment environment("eq_graph", BenchEnvironment::Display::Offscreen);
    if (!environment.isValid())
        return 1;

    QApplication app(argc, argv);
    AppTextTable::useEnglish();
    SettingsStore::createInstance();
    StravonSimulator &simulator = applyBenchHardware(SimulatorClock::Mode::Manual);
    simulator.source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, 0.3f);
    simulator.source(StravonEndpoints::ChannelEndpoints[1])->setNoise(0.05f);
    OlvanePluginModule::setModuleFileOverride(QStringLiteral("/nonexistent/Olvane.vst3"));
    AudioEngine::createInstance();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AudioEngine::destroyInstance();
    SettingsStore::destroyInstance();
    return 0;
}
