// The store's cost per fader move: a drag writes the channel's volumes on every step, and
// every write is on disk before the step returns. The store is filled to a realistic size
// with its own writers (6 channels, 10 presets of each kind, 32 pads) in a temporary HOME on
// the disk of the temporary folder.
//
// A step is the store's part of the mixer screen's "volume" message on the Stream submix: the
// channel's Stream volume, the volumes of the submixes that follow it by link (their link
// flags and offsets read first), and the whole layout read back to set every channel's level
// on the engine, all inside one SettingsStore::WriteBatch. A drag is 100 steps and the fold of
// the journal at its end (the release).
//   faderDrag          a channel without links: one write per step
//   faderDragLinked    a channel linked in all three other submixes: four writes per step,
//                      one flush
//   faderDragWholeFile the first, with every write synced to the whole settings file, as the
//                      store did before the journal (the baseline)
//   diskFlush          one 80-byte append and fdatasync: the floor of a durable step
// Counters: ms_per_step is the wall time of a drag (its fold included) per step; fold_ms the
// fold alone; store_bytes and store_keys the size of the settings file.
#include "BenchEnvironment.h"
#include "common/AudioTypes.h"
#include "settings/ChannelSettings.h"
#include "settings/EqRecords.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "settings/TFXRecords.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include <unistd.h>

namespace {

constexpr int StepsPerDrag = 100;
constexpr int PresetsPerKind = 10;

void fillStore()
{
    SettingsStore::writeDefaultSubmixes();
    SettingsStore::writeFactoryMixerPresets();
    SettingsStore::writeFactorySamplePads();
    // The factory layout holds five virtual channels and the Samples channel; the
    // microphone makes six input channels.
    SettingsStore::addChannel(QStringLiteral("Microphone"), QStringLiteral("Microphone (USB Audio)"),
                              QColor(200, 80, 80), 2, QString(), -1);

    const QStringList delayNames = SettingsStore::factoryDelayPresetNames();
    const QStringList reverbNames = SettingsStore::factoryReverbPresetNames();
    for (int i = 0; i < PresetsPerKind; ++i) {
        const QString suffix = QStringLiteral(" %1").arg(i + 1);
        SettingsStore::saveMixerPreset(QStringLiteral("Mix") + suffix,
                                       SettingsStore::loadCurrentMixerState());
        if (!delayNames.isEmpty())
            SettingsStore::saveDelayPreset(
                QStringLiteral("Delay") + suffix,
                SettingsStore::factoryDelayPresetValues(delayNames.at(i % delayNames.size())));
        if (!reverbNames.isEmpty())
            SettingsStore::saveReverbPreset(
                QStringLiteral("Reverb") + suffix,
                SettingsStore::factoryReverbPresetValues(reverbNames.at(i % reverbNames.size())));
        SettingsStore::addDefaultTFXPreset(QStringLiteral("Voice") + suffix);
        EqPreset eq;
        eq.setFactoryDefault(QStringLiteral("Equaliser") + suffix);
        eq.bands[static_cast<size_t>(i % EqPreset::BandCount)].gain = 3.0f;
        eq.save();
    }
    for (SubmixID submix = 0; submix < Submix::Count; ++submix) {
        for (const QString &device :
             {QStringLiteral("Headset Earphone (USB Audio)"), QStringLiteral("Speakers (Realtek)")})
            SettingsStore::saveCurrentEq(device, submix, false, EqPreset{});
    }
}

QString storeFile()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, SettingsStore::OrganizationName,
                     SettingsStore::ApplicationName)
        .fileName();
}

const QString Unlinked = QStringLiteral("Game");
const QString Linked = QStringLiteral("Chat");

// The channel "Chat" follows its Stream fader in the three other submixes.
void linkChannel()
{
    for (SubmixID n = 1; n < Submix::Count; ++n) {
        SettingsStore::setChannelLinked(n, Linked, true);
        SettingsStore::setChannelLinkedDelta(n, Linked, 10.0f * n);
    }
}

// The store's part of one "volume" step on the Stream submix.
void dragStep(const QString &channel, float volume)
{
    // The step's writes reach the disk together, when it ends.
    SettingsStore::WriteBatch step;
    SettingsStore::setChannelVolume(Submix::Stream, channel, volume);
    for (SubmixID n = 1; n < Submix::Count; ++n) {
        bool linked = false;
        SettingsStore::channelLinked(n, channel, linked);
        if (!linked)
            continue;
        float delta = 0.0f;
        SettingsStore::channelLinkedDelta(n, channel, delta);
        SettingsStore::setChannelVolume(n, channel, std::clamp(volume - delta, 0.0f, 100.0f));
    }
    benchmark::DoNotOptimize(SettingsStore::loadCurrentMixerState());
}

// The same step with the whole file written for every value, as before the journal.
void wholeFileStep(const QString &channel, float volume)
{
    {
        SettingsStore::Access access{LayoutGroups::CurrentSettings, LayoutGroups::Channels, channel};
        access.setValue(ChannelKeys::perSubmix(ChannelKeys::VolumePrefix, Submix::Stream),
                        storedFloatText(volume));
    }
    benchmark::DoNotOptimize(SettingsStore::loadCurrentMixerState());
}

using Step = void (*)(const QString &, float);

void drag(benchmark::State &state, const QString &channel, Step step)
{
    using Clock = std::chrono::steady_clock;
    float volume = 0.0f;
    Clock::duration folding{};
    for (auto _ : state) {
        for (int i = 0; i < StepsPerDrag; ++i) {
            volume = volume >= 100.0f ? 0.0f : volume + 1.0f;
            step(channel, volume);
        }
        // The release.
        const Clock::time_point released = Clock::now();
        SettingsStore::foldJournal();
        folding += Clock::now() - released;
    }
    // Seconds per (iterations x value), inverted: milliseconds per step.
    state.counters["ms_per_step"] = benchmark::Counter(
        StepsPerDrag / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["fold_ms"] = std::chrono::duration<double, std::milli>(folding).count()
        / static_cast<double>(state.iterations());
    state.counters["store_bytes"] = static_cast<double>(QFileInfo(storeFile()).size());
    SettingsStore::Access access{SettingsStore::Access::AtRoot{}};
    state.counters["store_keys"] = static_cast<double>(access.settings().allKeys().size());
}

void faderDrag(benchmark::State &state)
{
    drag(state, Unlinked, dragStep);
}
BENCHMARK(faderDrag)->Unit(benchmark::kMillisecond)->UseRealTime();

void faderDragLinked(benchmark::State &state)
{
    drag(state, Linked, dragStep);
}
BENCHMARK(faderDragLinked)->Unit(benchmark::kMillisecond)->UseRealTime();

void faderDragWholeFile(benchmark::State &state)
{
    drag(state, Unlinked, wholeFileStep);
}
BENCHMARK(faderDragWholeFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor any durable step pays: one 80-byte append flushed with fdatasync, in the folder
// of the settings file.
void diskFlush(benchmark::State &state)
{
    QFile file(QFileInfo(storeFile()).absolutePath() + QStringLiteral("/flush-probe"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        state.SkipWithError("can't create the probe file");
        return;
    }
    const QByteArray record(80, 'x');
    for (auto _ : state) {
        file.write(record);
        file.flush();
        ::fdatasync(file.handle());
    }
    file.remove();
}
BENCHMARK(diskFlush)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    const BenchEnvironment environment("store", BenchEnvironment::Display::Native);
    if (!environment.isValid())
        return 1;

    QCoreApplication app(argc, argv);
    SettingsStore::createInstance();
    fillStore();
    linkChannel();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SettingsStore::destroyInstance();
    return 0;
}
