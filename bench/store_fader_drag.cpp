// The store's cost per fader move: a drag writes one channel volume per step, and every write
// is synced to the settings file before the step returns. The store is filled to a realistic
// size with its own writers (6 channels, 10 presets of each kind, 32 pads) in a temporary HOME
// on the disk of the temporary folder.
// Counters: ms_per_step is the wall time of one step; store_bytes and store_keys the size of
// the settings file.
#include "engine/AudioTypes.h"
#include "settings/EqRecords.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "settings/TFXRecords.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

// One drag: 100 volume steps of one channel on the Stream submix, each synced.
void faderDrag(benchmark::State &state)
{
    float volume = 0.0f;
    for (auto _ : state) {
        for (int step = 0; step < StepsPerDrag; ++step) {
            volume = volume >= 100.0f ? 0.0f : volume + 1.0f;
            SettingsStore::setChannelVolume(Submix::Stream, QStringLiteral("Game"), volume);
        }
    }
    // Seconds per (iterations x value), inverted: milliseconds per step.
    state.counters["ms_per_step"] = benchmark::Counter(
        StepsPerDrag / 1000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["store_bytes"] = static_cast<double>(QFileInfo(storeFile()).size());
    SettingsStore::Access access{SettingsStore::Access::AtRoot{}};
    state.counters["store_keys"] = static_cast<double>(access.settings().allKeys().size());
}
BENCHMARK(faderDrag)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The store lives in a fresh HOME; QStandardPaths reads these before the first store.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/bench_store_XXXXXX"));
    if (!home.isValid())
        return 1;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.filePath(QString::fromLatin1(name)).toLocal8Bit());
    QDir().mkpath(home.filePath(QStringLiteral("XDG_CONFIG_HOME")));

    QCoreApplication app(argc, argv);
    SettingsStore::createInstance();
    fillStore();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SettingsStore::destroyInstance();
    return 0;
}
