// What the pads' hotkey poll costs the GUI thread on an X server: the poller with 32 registered
// hotkeys (four banks of eight pads), reading the keyboard of the X server that DISPLAY names,
// the GUI thread's event loop otherwise idle. The figure is the GUI thread's own CPU time
// (CLOCK_THREAD_CPUTIME_ID) per second of wall time, in % of a core; nothing else runs on that
// thread, and the X server's own work is not counted. Without an X server it refuses to run.
//   pollSecond/<way>/<typing>
//     way 0 "events": the X11 source follows the server's key events and the poll runs when
//       the server announces one (the program's way);
//     way 1 "keymap each tick": the whole keymap asked of the server at every 10 ms tick (the
//       fallback where XInput 2.1 is missing, and the way before);
//     way 2 "ticks alone": the 10 ms ticks over a keyboard that is never read, the floor of a
//       poll that never rests;
//     typing: keys pressed (30 ms each) and released a second, through XTest from a connection
//       of its own, one key in five a registered hotkey's.
// Counters: core_percent; polls a second (100 while the 10 ms ticks run, one per key event
// while following events); reports a second (hotkeys that fired or released); read_us, the GUI
// thread's CPU time of one keyboard read in microseconds (the rest of core_percent is the event
// loop waking for the tick or the event; two clock readings of about 2 us each included).
//   source tools/display.sh && build/bin/bench_hotkey_poll
#include "platform/KeyboardState.h"
#include "uielements/samplepads/AppSampleHotkeys.h"

#include "BenchEnvironment.h"
#include "GuiThreadLoad.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <list>
#include <thread>

// Last: Xlib's macros have everyday names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Passes the reads through and counts them.
class CountedReads : public platform::KeyboardStateSource
{
public:
    explicit CountedReads(std::unique_ptr<platform::KeyboardStateSource> source)
        : m_source(std::move(source))
    { }
    bool read(platform::KeyStateTable &keys) override
    {
        ++reads;
        const double started = threadCpuSeconds();
        const bool ok = m_source->read(keys);
        readCpu += threadCpuSeconds() - started;
        return ok;
    }
    int wakeDescriptor() const override { return m_source->wakeDescriptor(); }
    int reads = 0;
    double readCpu = 0.0; // seconds of the GUI thread's CPU time in the reads

private:
    std::unique_ptr<platform::KeyboardStateSource> m_source;
};

// Presses and releases keys on the server at a steady pace until stopped: F5 (a registered
// hotkey's) and then four letters that no hotkey uses.
class Typist
{
public:
    Typist(int keysPerSecond)
    {
        if (keysPerSecond <= 0)
            return;
        m_thread = std::thread([this, keysPerSecond] {
            Display *display = XOpenDisplay(nullptr);
            if (!display)
                return;
            const KeySym keys[] = {XK_F5, XK_w, XK_x, XK_y, XK_z};
            auto due = std::chrono::steady_clock::now();
            for (int n = 0; m_running; ++n) {
                const KeyCode code = XKeysymToKeycode(display, keys[n % 5]);
                XTestFakeKeyEvent(display, code, 1, 0);
                XFlush(display);
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                XTestFakeKeyEvent(display, code, 0, 0);
                XSync(display, 0);
                due += std::chrono::microseconds(1000000 / keysPerSecond);
                std::this_thread::sleep_until(due);
            }
            XCloseDisplay(display);
        });
    }
    ~Typist()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_running{true};
    std::thread m_thread;
};

void pollSecond(benchmark::State &state)
{
    std::unique_ptr<platform::KeyboardStateSource> x11;
    const int way = int(state.range(0));
    if (way == 2)
        x11 = std::make_unique<platform::UnavailableKeyboardState>();
    else
        x11 = platform::openX11KeyboardState(qgetenv("DISPLAY"),
                                             way == 0 ? platform::X11KeyboardMode::FollowEvents
                                                      : platform::X11KeyboardMode::QueryEachRead);
    state.SetLabel(way == 0 ? "events" : way == 1 ? "keymap each tick" : "ticks alone");
    if (!x11) {
        state.SkipWithError("the X11 keyboard source did not open this way");
        return;
    }
    auto counted = std::make_unique<CountedReads>(std::move(x11));
    CountedReads *reads = counted.get();
    AppSampleHotkeys *poller = AppSampleHotkeys::instance();
    poller->setSource(std::move(counted));

    // The four banks' hotkeys: F1..F8 plain and with Control, Alt and Shift.
    std::list<AppSampleHotkey> hotkeys;
    int reports = 0;
    for (int modifier :
         {0, AppSampleHotkeys::ControlBit, AppSampleHotkeys::AltBit, AppSampleHotkeys::ShiftBit})
        for (int key = Qt::Key_F1; key <= Qt::Key_F8; ++key) {
            AppSampleHotkey &hotkey = hotkeys.emplace_back();
            hotkey.code = key | modifier;
            QObject::connect(&hotkey, &AppSampleHotkey::triggered, [&reports] { ++reports; });
            poller->addHotkey(&hotkey);
        }

    const Typist typist(int(state.range(1)));
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();

    GuiThreadLoad load;
    reads->readCpu = 0.0;
    int polls = 0, reported = 0;
    for (auto _ : state) {
        reads->reads = 0;
        reports = 0;
        load.runFor(loop, 1000);
        polls += reads->reads;
        reported += reports;
    }
    state.counters["core_percent"] = load.corePercent();
    state.counters["polls"] = polls / load.wall;
    state.counters["reports"] = reported / load.wall;
    state.counters["read_us"] = polls > 0 ? 1e6 * reads->readCpu / polls : 0.0;
    for (AppSampleHotkey &hotkey : hotkeys)
        poller->removeHotkey(&hotkey);
    poller->setSource(nullptr);
}
BENCHMARK(pollSecond)
    ->ArgsProduct({{0, 1, 2}, {0, 10}})
    ->ArgNames({"way", "typing"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // The poll reads the X server's keyboard: without one there is nothing to measure.
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr,
                     "bench_hotkey_poll measures the hotkey poll on an X server: set DISPLAY to one "
                     "(source tools/display.sh starts Xvfb).\n");
        return 1;
    }
    XCloseDisplay(display);

    // The poll alone on the GUI thread: Qt draws nothing and needs no server of its own.
    BenchEnvironment environment("hotkey_poll", BenchEnvironment::Display::Offscreen);
    if (!environment.isValid())
        return 1;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
