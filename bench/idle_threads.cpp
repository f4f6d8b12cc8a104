// What an idle running mixer costs the threads that neither carry audio nor draw: six
// channels and the Samples channel in the four submixes on the simulated hardware's
// real-time clock, an Olvane instance on every channel of every submix (28), silent sources,
// the mixer screen shown offscreen and left alone. The figure is the CPU time of every thread
// but the GUI thread (which draws) and the simulator's clock thread "StravonClock" (which
// runs every device callback, the audio), per second of wall time, each read from the
// thread's own CPU clock: the engine thread (JUCE's message thread on the program's side),
// the JUCE timer threads, and the rest (the Olvane module's own message thread, which JUCE
// cannot name, the driver's thread, thread pools).
//   idleSecond   one second of the idle mixer
// Counters: core_percent (every counted thread), engine_percent, timers_percent,
// other_percent, and the wakes per second of each kind (voluntary context switches, which do
// not depend on the machine's load). QUILLON_BENCH_THREADS=1 prints every thread's share.
#include "BenchEnvironment.h"
#include "BenchMixerLayout.h"
#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "engine/AudioPluginHost.h"
#include "platform/StravonSimulator.h"
#include "settings/SettingsStore.h"
#include "uielements/mixer/AppMixerScreen.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The kinds of thread. Threads inherit their creator's name unless they set one, so the
// engine thread is found by its id, not by its name "AudioEngine".
enum class Kind { Engine, Timer, Other, Audio, Gui };

Kind kindOf(pid_t tid, const QByteArray &name, pid_t engineThread)
{
    if (tid == getpid())
        return Kind::Gui;
    if (tid == engineThread)
        return Kind::Engine;
    if (name == "StravonClock")
        return Kind::Audio;
    if (name == "JUCE Timer")
        return Kind::Timer;
    return Kind::Other;
}

// Linux's CPU clock of another thread of this process, as glibc builds it for a thread id.
double threadCpuSeconds(pid_t tid)
{
    const clockid_t clock = clockid_t((~unsigned(tid) << 3) | 6u);
    timespec now{};
    if (clock_gettime(clock, &now) != 0)
        return 0.0;
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct ThreadTime
{
    QByteArray name;
    double seconds = 0.0;
    qint64 wakes = 0; // times the thread went to sleep and was woken again
};

qint64 voluntarySwitches(const QString &tid)
{
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(tid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    return 0;
}

QMap<pid_t, ThreadTime> threadTimes()
{
    QMap<pid_t, ThreadTime> times;
    const QStringList tids
        = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : tids) {
        const pid_t tid = pid_t(entry.toInt());
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(entry));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        times.insert(tid, {comm.readAll().trimmed(), threadCpuSeconds(tid), voluntarySwitches(entry)});
    }
    return times;
}

void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void idleSecond(benchmark::State &state)
{
    benchMixerLayout().saveAsCurrent();
    AppMixerScreen screen;
    screen.resize(1600, 640);
    screen.show();
    screen.reloadFromSettings();
    if (!AudioEngine::instance()->isMixerRunning()) {
        state.SkipWithError("the mixer did not start");
        return;
    }
    // Settle: the instances are made, their first timers and messages served.
    runFor(2000);

    pid_t engineThread = 0;
    QMetaObject::invokeMethod(
        AudioEngine::instance(), [&engineThread] { engineThread = gettid(); }, Qt::BlockingQueuedConnection);
    QMap<pid_t, double> spent;
    QMap<pid_t, qint64> woken;
    double wall = 0.0;
    QMap<pid_t, ThreadTime> last;
    for (auto _ : state) {
        const QMap<pid_t, ThreadTime> before = threadTimes();
        const auto started = std::chrono::steady_clock::now();
        runFor(1000);
        const QMap<pid_t, ThreadTime> after = threadTimes();
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (before.contains(it.key())) {
                spent[it.key()] += it->seconds - before[it.key()].seconds;
                woken[it.key()] += it->wakes - before[it.key()].wakes;
            }
        last = after;
    }
    double byKind[5] = {};
    double wakesByKind[5] = {};
    for (auto it = spent.cbegin(); it != spent.cend(); ++it) {
        const int kind = int(kindOf(it.key(), last[it.key()].name, engineThread));
        byKind[kind] += it.value();
        wakesByKind[kind] += double(woken[it.key()]);
    }
    const auto percent = [wall](double seconds) { return 100.0 * seconds / wall; };
    state.counters["engine_percent"] = percent(byKind[int(Kind::Engine)]);
    state.counters["timers_percent"] = percent(byKind[int(Kind::Timer)]);
    state.counters["other_percent"] = percent(byKind[int(Kind::Other)]);
    state.counters["core_percent"]
        = percent(byKind[int(Kind::Engine)] + byKind[int(Kind::Timer)] + byKind[int(Kind::Other)]);
    state.counters["engine_wakes"] = wakesByKind[int(Kind::Engine)] / wall;
    state.counters["timers_wakes"] = wakesByKind[int(Kind::Timer)] / wall;
    state.counters["other_wakes"] = wakesByKind[int(Kind::Other)] / wall;
    if (qEnvironmentVariableIntValue("QUILLON_BENCH_THREADS") == 1)
        for (auto it = spent.cbegin(); it != spent.cend(); ++it)
            std::fprintf(stderr, "%8d %-16s %-6s %6.2f%% %8.1f wakes/s\n", int(it.key()),
                         last[it.key()].name.constData(), it.key() == engineThread ? "engine" : "",
                         percent(it.value()), double(woken[it.key()]) / wall);
    AudioEngine::instance()->stopMixer();
}
BENCHMARK(idleSecond)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    const BenchEnvironment environment("idle", BenchEnvironment::Display::Offscreen);
    if (!environment.isValid())
        return 1;

    QApplication app(argc, argv);
    AppTextTable::useEnglish();
    SettingsStore::createInstance();
    applyBenchHardware(SimulatorClock::Mode::RealTime);
    // The plug-in built beside this program, as the program loads it.
    OlvanePluginModule::setModuleFileOverride(QStringLiteral(QUILLON_BIN_DIR "/Olvane.vst3"));
    AudioEngine::createInstance();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AudioEngine::destroyInstance();
    SettingsStore::destroyInstance();
    return 0;
}
