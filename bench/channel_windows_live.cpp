// What a user's desktop sees the GUI thread spend: the main window on an X server (the real
// frameless, translucent window with its frame) showing the mixer screen over the real engine on
// the simulated hardware's real-time clock, six channels in four submixes with every meter moving;
// alone, and with a channel window open over it (the T-EQ window of the Stream output with its
// live spectrum, or the first channel's T-FX window), the blocked main window behind it.
//
//   build/bin/bench_channel_windows_live [--seconds 10] [--runs 3] [--only mixer|teq|tfx]
//
// Per case, the medians of the runs: the GUI thread's CPU time per second of wall time
// (CLOCK_THREAD_CPUTIME_ID), and the threads of Qt's pool (named "Thread (pooled)", to which the
// raster engine hands large fills) alive at the end and their CPU time from /proc/self/task.
// Without an X server it refuses to run: offscreen painting is not what a desktop shows.
#include "BenchEnvironment.h"
#include "BenchMixerLayout.h"
#include "BenchSignals.h"
#include "GuiThreadLoad.h"
#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "engine/AudioPluginHost.h"
#include "platform/StravonSimulator.h"
#include "settings/SettingsStore.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/mixer/AppChannelStripe.h"
#include "uielements/mixer/AppMixerScreen.h"
#include "uielements/windows/AppCustomWindow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

// Qt's pool threads now: how many, and their CPU time so far in seconds.
struct PoolThreads
{
    int count = 0;
    double cpuSeconds = 0.0;
};

PoolThreads poolThreads()
{
    PoolThreads pool;
    const double tick = double(sysconf(_SC_CLK_TCK));
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "Thread (pooled)")
            continue;
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // After the name in brackets: state is field 3, utime 14 and stime 15.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            continue;
        ++pool.count;
        pool.cpuSeconds += double(fields[11].toLongLong() + fields[12].toLongLong()) / tick;
    }
    return pool;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

enum class Case { Mixer, TeqWindow, TfxWindow };

struct Figures
{
    double guiPercent = 0.0;
    double poolPercent = 0.0;
    int poolThreads = 0;
};

// The main window as the program builds it: the mixer screen fills its content, which names it.
std::unique_ptr<AppCustomWindow> buildMainWindow()
{
    auto *content = new QWidget;
    content->setWindowTitle(AppCustomWindow::MainWindowTitle);
    content->setMinimumSize(1040, 640);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppMixerScreen(content));
    auto window = std::make_unique<AppCustomWindow>(nullptr, nullptr, true);
    window->setContent(content);
    return window;
}

bool measure(Case which, double seconds, Figures &figures)
{
    benchMixerLayout().saveAsCurrent();
    std::unique_ptr<AppCustomWindow> window = buildMainWindow();
    AppMixerScreen *screen = window->content()->findChild<AppMixerScreen *>();
    window->resize(1054, 684);
    window->show();
    screen->reloadFromSettings();
    if (!AudioEngine::instance()->isMixerRunning()) {
        std::fprintf(stderr, "the mixer did not start\n");
        return false;
    }
    if (which == Case::TeqWindow)
        Q_EMIT screen->teqButton->clicked();
    else if (which == Case::TfxWindow && !screen->strips().isEmpty())
        Q_EMIT screen->strips().first()->tfxButton->clicked();
    // Settle: the windows mapped and painted, the rings and the meters filled.
    runFor(1500);

    const PoolThreads poolBefore = poolThreads();
    QEventLoop loop;
    GuiThreadLoad load;
    load.runFor(loop, int(seconds * 1000.0));
    const PoolThreads poolAfter = poolThreads();
    figures.guiPercent = load.corePercent();
    figures.poolPercent = 100.0 * std::max(0.0, poolAfter.cpuSeconds - poolBefore.cpuSeconds) / load.wall;
    figures.poolThreads = poolAfter.count;

    if (screen->eqWindow)
        screen->eqWindow->close();
    if (screen->tfxWindow)
        screen->tfxWindow->close();
    runFor(200);
    AudioEngine::instance()->stopMixer();
    window.reset();
    runFor(100);
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = 10.0;
    int runs = 3;
    QString only;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (option == QLatin1String("--seconds"))
            seconds = std::max(0.5, value.toDouble());
        else if (option == QLatin1String("--runs"))
            runs = std::max(1, value.toInt());
        else if (option == QLatin1String("--only"))
            only = value;
    }

    const BenchEnvironment environment("live", BenchEnvironment::Display::Native);
    if (!environment.isValid())
        return 1;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr,
                     "bench_channel_windows_live measures windows on an X server: set DISPLAY "
                     "(source tools/display.sh starts Xvfb)\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    startMeterBenchEngine();
    const Modulator modulator;

    const struct
    {
        Case which;
        const char *name;
    } cases[] = {{Case::Mixer, "mixer"}, {Case::TeqWindow, "teq"}, {Case::TfxWindow, "tfx"}};
    std::printf(
        "case   GUI thread %% of one core, Qt pool threads (alive, %% of one core); median of %d x %.0f s\n",
        runs, seconds);
    int status = 0;
    for (const auto &c : cases) {
        if (!only.isEmpty() && only != QLatin1String(c.name))
            continue;
        std::vector<double> gui, pool, threads;
        for (int run = 0; run < runs; ++run) {
            Figures figures;
            if (!measure(c.which, seconds, figures)) {
                status = 1;
                break;
            }
            gui.push_back(figures.guiPercent);
            pool.push_back(figures.poolPercent);
            threads.push_back(figures.poolThreads);
        }
        if (gui.empty())
            continue;
        std::printf("%-6s %.2f (min %.2f, max %.2f)   pool %.0f threads, %.2f\n", c.name, median(gui),
                    *std::min_element(gui.begin(), gui.end()), *std::max_element(gui.begin(), gui.end()),
                    median(threads), median(pool));
        std::fflush(stdout);
    }
    AudioEngine::destroyInstance();
    SettingsStore::destroyInstance();
    return status;
}
