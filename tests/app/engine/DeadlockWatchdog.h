#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// Ends the whole test process when a scope does not finish in time: a deadlocked thread
// cannot be unwound, and the suite must not hang.
class DeadlockWatchdog
{
public:
    explicit DeadlockWatchdog(const char *what, std::chrono::seconds limit = std::chrono::seconds(20))
        : m_thread([this, what, limit] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                std::fprintf(stderr, "DEADLOCK: %s did not finish\n", what);
                std::_Exit(EXIT_FAILURE);
            }
        })
    { }
    ~DeadlockWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};
