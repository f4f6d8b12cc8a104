// The store's part of a first start and of the end over a large settings file: about 48 MB of
// mixer presets (a user's many saved layouts, 6 channels each) and no current layout yet, so
// the start-up screen writes the first-run defaults (the factory mixer presets and layout, 32
// pads, the application settings). The file lives in a temporary HOME on the disk of the
// temporary folder, and every run starts from the same file.
//   largeStoreFirstStart  start: the store opened (the whole file read) and the first-run
//                         defaults written, as the program does before its window shows;
//                         end_s: the store closed, as the program does when it ends
// Counters: start_s and end_s in seconds, file_writes the times the settings file was written
// during the start, store_mb the size of the file before the start.
#include "BenchEnvironment.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "support/FileWrites.h"
#include "uielements/shell/AppStartupScreen.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr qint64 TargetBytes = 48LL * 1024 * 1024;

QString storeFile()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, SettingsStore::OrganizationName,
                     SettingsStore::ApplicationName)
        .fileName();
}

QString firstStartCopy()
{
    return storeFile() + QStringLiteral(".first-start");
}

// The factory "Stravon" layout (six channels) saved under as many names as make the file
// TargetBytes long, and nothing else: no current layout, pads or application settings. Written
// at once through a QSettings of its own, as the store would take hours to save them one by one.
bool makeLargeStore()
{
    SettingsStore::createInstance();
    SettingsStore::writeFactoryMixerPresets();
    SettingsStore::destroyInstance();

    const QString presets = QStringLiteral("V2/") + LayoutGroups::MixerPresets;
    QSettings file(storeFile(), QSettings::IniFormat);
    QVariantMap layout;
    file.beginGroup(presets + QStringLiteral("/Stravon"));
    for (const QString &key : file.allKeys())
        layout.insert(key, file.value(key));
    file.endGroup();
    file.sync();
    const qint64 bytesPerPreset = QFileInfo(storeFile()).size() / 2;
    file.clear();

    const int count = static_cast<int>(TargetBytes / bytesPerPreset);
    file.beginWriteArray(QStringLiteral("V2/") + LayoutGroups::MixerPresetsOrder, count);
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Stream layout %1").arg(i + 1);
        file.setArrayIndex(i);
        file.setValue(LayoutGroups::OrderEntryName, name);
    }
    file.endArray();
    for (int i = 0; i < count; ++i) {
        file.beginGroup(presets + QStringLiteral("/Stream layout %1").arg(i + 1));
        for (auto it = layout.cbegin(); it != layout.cend(); ++it)
            file.setValue(it.key(), it.value());
        file.endGroup();
    }
    file.sync();
    if (file.status() != QSettings::NoError)
        return false;

    QFile::remove(firstStartCopy());
    return QFile::copy(storeFile(), firstStartCopy());
}

// The files as the first start finds them: the large settings file alone.
void putFirstStartFiles()
{
    const QString file = storeFile();
    for (const QString &path : {file, file + QStringLiteral(".previous"), SettingsStore::journalPath(file),
                                file + QStringLiteral(".lock")})
        QFile::remove(path);
    QFile::copy(firstStartCopy(), file);
}

void largeStoreFirstStart(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    using Seconds = std::chrono::duration<double>;
    double starting = 0.0;
    double ending = 0.0;
    int fileWrites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        putFirstStartFiles();
        FileWrites writes(storeFile());
        state.ResumeTiming();

        const Clock::time_point begun = Clock::now();
        SettingsStore::createInstance();
        AppStartupScreen::writeFirstRunDefaults();
        const Clock::time_point started = Clock::now();
        fileWrites += writes.count();
        SettingsStore::destroyInstance();
        const Clock::time_point ended = Clock::now();
        starting += Seconds(started - begun).count();
        ending += Seconds(ended - started).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["start_s"] = starting / runs;
    state.counters["end_s"] = ending / runs;
    state.counters["file_writes"] = fileWrites / runs;
    state.counters["store_mb"] = static_cast<double>(QFileInfo(firstStartCopy()).size()) / (1024.0 * 1024.0);
}
BENCHMARK(largeStoreFirstStart)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    const BenchEnvironment environment("store_large", BenchEnvironment::Display::Native);
    if (!environment.isValid())
        return 1;

    QCoreApplication app(argc, argv);
    if (!makeLargeStore())
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
