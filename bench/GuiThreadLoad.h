#pragma once

// What the GUI thread spends while its event loop runs: its own CPU time (the thread's clock)
// against wall time, the benchmarks' measure of what a screen or a poll costs a core.

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <ctime>

inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Sums the CPU and wall seconds of the stretches the event loop runs.
struct GuiThreadLoad
{
    double cpu = 0.0;
    double wall = 0.0;

    void runFor(QEventLoop &loop, int milliseconds)
    {
        const auto started = std::chrono::steady_clock::now();
        const double cpuStarted = threadCpuSeconds();
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
        cpu += threadCpuSeconds() - cpuStarted;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    double corePercent() const { return wall > 0.0 ? 100.0 * cpu / wall : 0.0; }
};
