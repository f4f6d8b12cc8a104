/*
 * Drives the simulated devices' buffer callbacks, either from one background thread in real time
 * or from explicit advance calls in manual mode. Each attached device has a shared Entry holding
 * its start time, rate, block size and blocks done. The end of its next buffer is recomputed from
 * these rather than accumulated, so rounding never drifts. Ticks run with m_listLock released but
 * under the entry's tickLock, which detach also takes, so no tick reaches a device after detach
 * returns.
 */
#include "platform/SimulatorClock.h"

#include <algorithm>

#include <pthread.h>

namespace {
constexpr std::int64_t NsPerSecond = 1000000000;
// A real-time clock that falls this far behind (a stalled machine) starts counting afresh
// instead of running a burst of buffers.
constexpr std::int64_t MaxLagNs = 250000000;
} // namespace

std::int64_t SimulatorClock::Entry::nextBlockEndNs() const
{
    const std::int64_t frames = (blocksDone + 1) * blockSize;
    // Rounds up. At 44100 Hz with 512-frame blocks, the first buffer ends 512e9/44100 = 11609977.3
    // ns after start, which gives 11609978.
    return startNs + (frames * NsPerSecond + rate - 1) / rate;
}

SimulatorClock::SimulatorClock()
{
    m_thread = std::thread([this] { run(); });
}

SimulatorClock::~SimulatorClock()
{
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        m_quitting = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

SimulatorClock::Mode SimulatorClock::mode() const
{
    std::lock_guard<std::mutex> guard(m_listLock);
    return m_currentMode;
}

void SimulatorClock::setMode(Mode mode)
{
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        if (mode == m_currentMode)
            return;
        m_currentMode = mode;
        // Switching mode restarts every entry's count from the new mode's current time, so manual
        // and steady timestamps are never mixed.
        const std::int64_t now = mode == Mode::Manual ? m_manualNowNs : steadyNowNs();
        for (auto &entry : m_entries) {
            entry->startNs = now;
            entry->blocksDone = 0;
        }
    }
    m_changed.notify_all();
}

void SimulatorClock::attach(ClockedDevice *device)
{
    auto entry = std::make_shared<Entry>();
    entry->device = device;
    // Clamped to at least 1 so nextBlockEndNs never divides by zero or schedules empty blocks.
    entry->rate = std::max(1, device->clockSampleRate());
    entry->blockSize = std::max(1, device->clockBlockSize());
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        entry->startNs = m_currentMode == Mode::Manual ? m_manualNowNs : steadyNowNs();
        m_entries.push_back(entry);
    }
    m_changed.notify_all();
}

void SimulatorClock::detach(ClockedDevice *device)
{
    std::shared_ptr<Entry> removed;
    {
        std::lock_guard<std::mutex> guard(m_listLock);
        auto it
            = std::find_if(m_entries.begin(), m_entries.end(), [&](auto &e) { return e->device == device; });
        if (it == m_entries.end())
            return;
        removed = *it;
        m_entries.erase(it);
    }
    // Taking tickLock waits for a tick already running on another thread. Clearing active then
    // makes any later tick through a retained shared pointer skip the device.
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
    std::unique_lock<std::mutex> guard(m_listLock);
    if (m_currentMode != Mode::Manual)
        return;
    m_manualNowNs += duration.count();
    const std::int64_t until = m_manualNowNs;
    for (;;) {
        // The attached device whose next buffer ends first, if it ends by now.
        std::shared_ptr<Entry> due;
        for (auto &entry : m_entries)
            if (entry->nextBlockEndNs() <= until && (!due || entry->nextBlockEndNs() < due->nextBlockEndNs()))
                due = entry;
        // Mode is checked again because setMode may run while the lock is released for a tick.
        if (!due || m_currentMode != Mode::Manual)
            return;
        // Counted before unlocking so the same buffer is not chosen again.
        ++due->blocksDone;
        guard.unlock();
        tick(due);
        guard.lock();
    }
}

void SimulatorClock::advanceFrames(std::int64_t frames, int sampleRate)
{
    // Integer division truncates: advanceFrames(1, 48000) moves the clock by 20833 ns. sampleRate
    // must be nonzero.
    advance(std::chrono::nanoseconds(frames * NsPerSecond / sampleRate));
}

std::chrono::nanoseconds SimulatorClock::manualTime() const
{
    std::lock_guard<std::mutex> guard(m_listLock);
    return std::chrono::nanoseconds(m_manualNowNs);
}

std::int64_t SimulatorClock::steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SimulatorClock::run()
{
    // The simulated devices' audio thread, told apart in tools that list threads.
    pthread_setname_np(pthread_self(), "StravonClock");
    std::unique_lock<std::mutex> guard(m_listLock);
    while (!m_quitting) {
        // Sleeps with no timeout until setMode, attach or the destructor notifies.
        if (m_currentMode != Mode::RealTime || m_entries.empty()) {
            m_changed.wait(guard);
            continue;
        }
        std::shared_ptr<Entry> due;
        for (auto &entry : m_entries)
            if (!due || entry->nextBlockEndNs() < due->nextBlockEndNs())
                due = entry;
        const std::int64_t now = steadyNowNs();
        const std::int64_t end = due->nextBlockEndNs();
        if (end > now) {
            m_changed.wait_for(guard, std::chrono::nanoseconds(end - now));
            continue;
        }
        // Restarts the count from now when more than 250 ms late, so a device one second behind
        // gets one tick instead of a hundred 10 ms buffers.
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
