#include "platform/SimulatorClock.h"

#include <algorithm>

namespace {
constexpr std::int64_t NsPerSecond = 1000000000;
// A real-time clock that falls this far behind (a stalled machine) starts counting afresh
// instead of running a burst of buffers.
constexpr std::int64_t MaxLagNs = 250000000;
} // namespace

std::int64_t SimulatorClock::Entry::nextBlockEndNs() const
{
    const std::int64_t frames = (blocksDone + 1) * blockSize;
    return startNs + (frames * NsPerSecond + rate - 1) / rate;
}

SimulatorClock::SimulatorClock()
{
    thread = std::thread([this] { run(); });
}

SimulatorClock::~SimulatorClock()
{
    {
        std::lock_guard<std::mutex> guard(listLock);
        quitting = true;
    }
    changed.notify_all();
    thread.join();
}

SimulatorClock::Mode SimulatorClock::mode() const
{
    std::lock_guard<std::mutex> guard(listLock);
    return currentMode;
}

void SimulatorClock::setMode(Mode mode)
{
    {
        std::lock_guard<std::mutex> guard(listLock);
        if (mode == currentMode)
            return;
        currentMode = mode;
        const std::int64_t now = mode == Mode::Manual ? manualNowNs : steadyNowNs();
        for (auto &entry : entries) {
            entry->startNs = now;
            entry->blocksDone = 0;
        }
    }
    changed.notify_all();
}

void SimulatorClock::attach(ClockedDevice *device)
{
    auto entry = std::make_shared<Entry>();
    entry->device = device;
    entry->rate = std::max(1, device->clockSampleRate());
    entry->blockSize = std::max(1, device->clockBlockSize());
    {
        std::lock_guard<std::mutex> guard(listLock);
        entry->startNs = currentMode == Mode::Manual ? manualNowNs : steadyNowNs();
        entries.push_back(entry);
    }
    changed.notify_all();
}

void SimulatorClock::detach(ClockedDevice *device)
{
    std::shared_ptr<Entry> removed;
    {
        std::lock_guard<std::mutex> guard(listLock);
        auto it = std::find_if(entries.begin(), entries.end(), [&](auto &e) { return e->device == device; });
        if (it == entries.end())
            return;
        removed = *it;
        entries.erase(it);
    }
    std::lock_guard<std::mutex> wait(removed->tickLock);
    removed->active = false;
}

void SimulatorClock::tick(const std::shared_ptr<Entry> &entry)
{
    std::lock_guard<std::mutex> guard(entry->tickLock);
    if (entry->active)
        entry->device->clockTick();
}

void SimulatorClock::advance(std::chrono::nanoseconds duration)
{
    std::unique_lock<std::mutex> guard(listLock);
    if (currentMode != Mode::Manual)
        return;
    manualNowNs += duration.count();
    const std::int64_t until = manualNowNs;
    for (;;) {
        // The attached device whose next buffer ends first, if it ends by now.
        std::shared_ptr<Entry> due;
        for (auto &entry : entries)
            if (entry->nextBlockEndNs() <= until && (!due || entry->nextBlockEndNs() < due->nextBlockEndNs()))
                due = entry;
        if (!due || currentMode != Mode::Manual)
            return;
        ++due->blocksDone;
        guard.unlock();
        tick(due);
        guard.lock();
    }
}

void SimulatorClock::advanceFrames(std::int64_t frames, int sampleRate)
{
    advance(std::chrono::nanoseconds(frames * NsPerSecond / sampleRate));
}

std::chrono::nanoseconds SimulatorClock::manualTime() const
{
    std::lock_guard<std::mutex> guard(listLock);
    return std::chrono::nanoseconds(manualNowNs);
}

std::int64_t SimulatorClock::steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SimulatorClock::run()
{
    std::unique_lock<std::mutex> guard(listLock);
    while (!quitting) {
        if (currentMode != Mode::RealTime || entries.empty()) {
            changed.wait(guard);
            continue;
        }
        std::shared_ptr<Entry> due;
        for (auto &entry : entries)
            if (!due || entry->nextBlockEndNs() < due->nextBlockEndNs())
                due = entry;
        const std::int64_t now = steadyNowNs();
        const std::int64_t end = due->nextBlockEndNs();
        if (end > now) {
            changed.wait_for(guard, std::chrono::nanoseconds(end - now));
            continue;
        }
        if (now - end > MaxLagNs) {
            due->startNs = now;
            due->blocksDone = 0;
        } else {
            ++due->blocksDone;
        }
        guard.unlock();
        tick(due);
        guard.lock();
    }
}
