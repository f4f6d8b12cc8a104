// The whole mix under full load on the simulated hardware's manual clock (the set-up of
// tests/support/FullLoadMix.h): six channels into all four submixes, every voice effect on for
// every channel (the Samples channel too), an Olvane instance in its worst-case settings on every
// channel of every submix, the four output equalisers on, the spectrum taps read every 100 ms and
// the Stream submix monitored.
// One iteration is one second of audio; the clock runs every device's callback on this thread.
// fullLoadSilentSecond is the same mix gone quiet after a signal: every source silent and
// every channel muted, the Samples channel idle, with six seconds for the filters' tails to die
// away first. Silence must cost no more than sound.
// Counters: core_percent is the share of one core that one second of audio costs;
// realtime_factor how many seconds of audio one second of this core renders.
// Needs Olvane.vst3 next to the program (build target Olvane_VST3).
#include "support/FullLoadMix.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int StepMs = 100;

// Reports nothing: the benchmark looks only at the time the callbacks take.
class SilentCallbacks : public AudioCallbacks
{
public:
    void onLevelUpdate(int, const QString &, float, float, bool) override { }
    void onMonoBufferReady(SubmixID, const QString &) override { }
    void onSampleLoaded(const QString &, bool) override { }
    void onSamplePlaybackStopped(const QString &, AudioSampleStatus, SubmixID) override { }
    void onSamplePlaybackProgress(const QString &, SubmixID, AudioSampleStatus) override { }
    void onSampleRecordingProgress(SubmixID, int) override { }
    void onSampleRecordingStopped(SubmixID, int) override { }
    void onSamplePreviewPlaybackStopped(SubmixID) override { }
    void onVstWindowClose() override { }
    void onAudioNotStarted(SubmixID, const QString &name) override
    {
        std::fprintf(stderr, "output did not start: %s\n", qPrintable(name));
    }
};

// One second of audio in 100 ms steps, the taps read after each as the screen does.
// Not inlined, so that callgrind can count its instructions alone (--toggle-collect).
[[gnu::noinline]] void runOneSecond(fullload::FullLoadMix &load)
{
    for (int t = 0; t < 1000; t += StepMs) {
        fullload::FullLoadMix::advance(std::chrono::milliseconds(StepMs));
        for (SubmixID submix = 0; submix < Submix::Count; ++submix) {
            benchmark::DoNotOptimize(
                load.mixer
                    .readSpectrumTap(submix, StravonEndpoints::MixEndpoints[static_cast<size_t>(submix)])
                    .getNumSamples());
            benchmark::DoNotOptimize(load.mixer.readSpectrumTap(submix, SamplesChannelName).getNumSamples());
        }
    }
}

// The measured seconds alone, so that callgrind can count them without the set-up's
// (--toggle-collect='*measuredSecond*'), the loud and the silent case alike.
[[gnu::noinline]] void measuredSecond(fullload::FullLoadMix &load)
{
    runOneSecond(load);
}

void measureFullLoad(benchmark::State &state, bool silent)
{
    SilentCallbacks callbacks;
    fullload::FullLoadMix load;
    if (!load.start(&callbacks)) {
        state.SkipWithError("the full-load mix did not start");
        load.stop();
        return;
    }
    // One second to fill the rings and settle the effects.
    runOneSecond(load);
    if (silent) {
        load.silence();
        for (int second = 0; second < 6; ++second)
            runOneSecond(load);
    }
    for (auto _ : state)
        measuredSecond(load);
    // Seconds of CPU per second of audio, as percent of one core, and its inverse.
    state.counters["core_percent"] = benchmark::Counter(
        0.01, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"]
        = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    load.stop();
}

void fullLoadSecond(benchmark::State &state)
{
    measureFullLoad(state, false);
}
BENCHMARK(fullLoadSecond)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void fullLoadSilentSecond(benchmark::State &state)
{
    measureFullLoad(state, true);
}
BENCHMARK(fullLoadSilentSecond)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
