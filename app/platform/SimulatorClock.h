#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A simulated device that the clock drives one buffer at a time.
class ClockedDevice
{
public:
    virtual ~ClockedDevice() = default;
    virtual int clockSampleRate() const = 0;
    virtual int clockBlockSize() const = 0;
    // Runs one buffer: reads the sources, calls the program's callback, feeds the sinks.
    virtual void clockTick() = 0;
};

// The simulated hardware's time. In real time a thread of its own ticks every attached device
// at its buffer period. In manual mode a test calls advance(); every attached device then runs
// as many whole buffers as fit into the time since it was attached, in the order their buffers
// end, so devices at different rates stay in step.
class SimulatorClock
{
public:
    enum class Mode { RealTime, Manual };

    SimulatorClock();
    ~SimulatorClock();

    Mode mode() const;
    // Switching restarts every attached device's count from the current time.
    void setMode(Mode mode);

    void attach(ClockedDevice *device);
    // After detach() returns, the device is not ticked any more (a running tick is waited for).
    void detach(ClockedDevice *device);

    // Manual mode only (does nothing in real time). Runs the due buffers on the caller's thread.
    void advance(std::chrono::nanoseconds duration);
    // Convenience: advance by frames at a given rate (exact for whole-millisecond periods).
    void advanceFrames(std::int64_t frames, int sampleRate);
    std::chrono::nanoseconds manualTime() const;

private:
    struct Entry
    {
        ClockedDevice *device = nullptr;
        // Held while the device ticks; detach() takes it to wait for a running tick.
        std::mutex tickLock;
        bool active = true;
        int rate = 48000;
        int blockSize = 480;
        std::int64_t startNs = 0; // on the manual or steady timeline, per mode
        std::int64_t blocksDone = 0;
        std::int64_t nextBlockEndNs() const;
    };

    void run();
    void tick(const std::shared_ptr<Entry> &entry);
    static std::int64_t steadyNowNs();

    // Guards everything below.
    mutable std::mutex m_listLock;
    std::condition_variable m_changed;
    std::vector<std::shared_ptr<Entry>> m_entries;
    Mode m_currentMode = Mode::RealTime;
    std::int64_t m_manualNowNs = 0;
    bool m_quitting = false;
    std::thread m_thread;
};
