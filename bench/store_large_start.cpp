// The store over a large settings file: about 48 MB of mixer presets (a user's many saved
// layouts, 6 channels each). The file lives in a temporary HOME on the disk of the temporary
// folder, and every run starts from the same file.
//   largeStoreFirstStart   no current layout yet, so the start-up screen writes the first-run
//                          defaults (the factory mixer presets and layout, 32 pads, the
//                          application settings). start: the store opened (the whole file read)
//                          and the defaults written, as the program does before its window
//                          shows; end_s: the store closed, as the program does when it ends
//   largeStoreUsualStart   the built program itself on the usual start (the last screen was the
//                          mixer: the mixer screen is rebuilt from the store and starts the
//                          mixer), offscreen on the simulated hardware. start_s: from the launch
//                          until the Stream endpoint receives sound; then SIGTERM, end_s: until
//                          the program has exited
//   largeStoreSignalDuringStart  the same start, with SIGTERM one second after the launch;
//                          end_s: from the signal until the program has exited
// Counters: start_s and end_s in seconds, file_writes the times the settings file was written
// over the whole run, store_mb the size of the file before the start, exit_code the program's exit status (0
// for a clean end, -1 when a signal's default action ended it, which a shell shows as 143 for SIGTERM).
#include "BenchEnvironment.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "support/FileWrites.h"
#include "uielements/shell/AppStartupScreen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <functional>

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

QString usualStartCopy()
{
    return storeFile() + QStringLiteral(".usual-start");
}

// The files as a start finds them: the settings file alone, as copied.
void putStartFiles(const QString &copy)
{
    const QString file = storeFile();
    for (const QString &path : {file, file + QStringLiteral(".previous"), SettingsStore::journalPath(file),
                                file + QStringLiteral(".lock")})
        QFile::remove(path);
    QFile::copy(copy, file);
}

// The large store after a first start and Next: the current layout on the setup and mixer
// screens, its Stream submix on the Stream endpoint so that the mixer starts.
bool makeUsualStartStore()
{
    putStartFiles(firstStartCopy());
    SettingsStore::createInstance();
    AppStartupScreen::writeFirstRunDefaults();
    SettingsStore::markStartupScreenDone();
    SettingsStore::setSubmixOutputDevice(Submix::Stream, StravonEndpoints::MixEndpoints[Submix::Stream]);
    SettingsStore::destroyInstance();
    QFile::remove(usualStartCopy());
    return QFile::copy(storeFile(), usualStartCopy());
}

// The scenario of the program's runs: the default one, with what the Stream endpoint receives
// written to a WAV file, whose growth tells that the mixer plays.
QString streamCapture()
{
    return QFileInfo(storeFile()).absolutePath() + QStringLiteral("/stream.wav");
}

QString writeScenario()
{
    const QString path = QFileInfo(storeFile()).absolutePath() + QStringLiteral("/rig.ini");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("[sink Stream]\ncapture = wav\nfile = " + QFile::encodeName(streamCapture()) + "\n");
    return path;
}

struct ProgramRun
{
    double startSeconds = 0.0; // until the signal was sent
    double endSeconds = 0.0; // from the signal until the exit
    int exitCode = -1;
};

// Starts the program over the usual-start store, sends SIGTERM once `sendSignal` says so (it is
// asked every few milliseconds with the time since the launch), and waits for the exit.
ProgramRun runProgram(const QString &scenario, const std::function<bool(double seconds)> &sendSignal)
{
    ProgramRun run;
    QFile::remove(streamCapture());
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QUILLON_SIMULATION"), scenario);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setProgram(QStringLiteral(QUILLON_BIN_DIR "/TovaloQuillon"));
    QElapsedTimer clock;
    clock.start();
    program.start();
    if (!program.waitForStarted())
        return run;
    while (program.state() == QProcess::Running && !sendSignal(clock.nsecsElapsed() / 1e9))
        QThread::msleep(2);
    run.startSeconds = clock.nsecsElapsed() / 1e9;
    if (program.state() == QProcess::Running)
        ::kill(pid_t(program.processId()), SIGTERM);
    program.waitForFinished(600000);
    run.endSeconds = clock.nsecsElapsed() / 1e9 - run.startSeconds;
    run.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    return run;
}

struct StartTimes
{
    double start = 0.0; // seconds
    double end = 0.0;
};

// Runs `once` from the store as `storeCopy` holds it, each time, and reports the averages: the
// start and end times `once` gives, and the settings file's writes over the whole run.
void measureRuns(benchmark::State &state, const QString &storeCopy, const std::function<StartTimes()> &once)
{
    double starting = 0.0;
    double ending = 0.0;
    int fileWrites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        putStartFiles(storeCopy);
        FileWrites writes(storeFile());
        state.ResumeTiming();
        const StartTimes times = once();
        starting += times.start;
        ending += times.end;
        fileWrites += writes.count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["start_s"] = starting / runs;
    state.counters["end_s"] = ending / runs;
    state.counters["file_writes"] = fileWrites / runs;
    state.counters["store_mb"] = static_cast<double>(QFileInfo(storeCopy).size()) / (1024.0 * 1024.0);
}

void largeStoreFirstStart(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    using Seconds = std::chrono::duration<double>;
    measureRuns(state, firstStartCopy(), [] {
        const Clock::time_point begun = Clock::now();
        SettingsStore::createInstance();
        AppStartupScreen::writeFirstRunDefaults();
        const Clock::time_point started = Clock::now();
        SettingsStore::destroyInstance();
        const Clock::time_point ended = Clock::now();
        return StartTimes{Seconds(started - begun).count(), Seconds(ended - started).count()};
    });
}
BENCHMARK(largeStoreFirstStart)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// The program's own runs, ended by SIGTERM at the moment `sendSignal` chooses; exit_code is the
// last run's that did not exit with 0, else 0.
void programRuns(benchmark::State &state, const std::function<bool(double seconds)> &sendSignal)
{
    const QString scenario = writeScenario();
    int exitCode = 0;
    measureRuns(state, usualStartCopy(), [&] {
        const ProgramRun run = runProgram(scenario, sendSignal);
        if (run.exitCode != 0)
            exitCode = run.exitCode;
        return StartTimes{run.startSeconds, run.endSeconds};
    });
    state.counters["exit_code"] = exitCode;
}

void largeStoreUsualStart(benchmark::State &state)
{
    // The mixer plays once the Stream endpoint's capture grows past its header.
    programRuns(state, [](double) { return QFileInfo(streamCapture()).size() > 4096; });
}
BENCHMARK(largeStoreUsualStart)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

void largeStoreSignalDuringStart(benchmark::State &state)
{
    programRuns(state, [](double seconds) { return seconds >= 1.0; });
}
BENCHMARK(largeStoreSignalDuringStart)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    const BenchEnvironment environment("store_large", BenchEnvironment::Display::Native);
    if (!environment.isValid())
        return 1;

    QCoreApplication app(argc, argv);
    if (!makeLargeStore() || !makeUsualStartStore())
        return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
