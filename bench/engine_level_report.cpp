// Cost of a level report on an output device thread: once per block per channel, one level
// lock and one map write; the screen takes the whole map per signal.
#include "engine/AudioEngine.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

const QStringList ChannelNames = {
    QStringLiteral("A - Channel Tovalo Quillon"),
    QStringLiteral("B - Channel Tovalo Quillon"),
    QStringLiteral("C - Channel Tovalo Quillon"),
    QStringLiteral("Microphone (USB Audio)"),
    QStringLiteral("Samples"),
    QStringLiteral("Stream Mix - Tovalo Quillon"),
};

// A key the map already holds: the steady state between two reads of the screen.
void levelReportKnownKey(benchmark::State &state)
{
    AudioEngine engine;
    for (const QString &name : ChannelNames)
        engine.onLevelUpdate(Submix::Stream, name, -20.f, -20.f, true);
    float level = -20.f;
    for (auto _ : state) {
        for (const QString &name : ChannelNames)
            engine.onLevelUpdate(Submix::Stream, name, level, level, true);
        level = level < -90.f ? -20.f : level - 0.5f;
    }
    state.SetItemsProcessed(state.iterations() * ChannelNames.size());
}
BENCHMARK(levelReportKnownKey);

// Every report after a read: a new key each time, and a signal.
void levelReportAfterRead(benchmark::State &state)
{
    AudioEngine engine;
    for (auto _ : state) {
        for (const QString &name : ChannelNames)
            engine.onLevelUpdate(Submix::Stream, name, -20.f, -20.f, true);
        benchmark::DoNotOptimize(engine.getLevels(Submix::Stream));
    }
    state.SetItemsProcessed(state.iterations() * ChannelNames.size());
}
BENCHMARK(levelReportAfterRead);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
