#pragma once

#include <QString>

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The selectors of the ASIO host message callback.
namespace AsioMessage {
constexpr long SelectorSupported = 1;
constexpr long EngineVersion = 2;
constexpr long ResetRequest = 3;
constexpr long BufferSizeChange = 4;
constexpr long ResyncRequest = 5;
constexpr long LatenciesChanged = 6;
constexpr long Overload = 15;
} // namespace AsioMessage

// Stand-in for the Tovalo Stravon ASIO driver's COM object: one per created instance, as
// CoCreateInstance gives. Every call is recorded in the simulator's ASIO call log. The host's
// message callback is called on a thread that belongs to the driver, as a real driver does.
class SimulatedAsioDriver
{
public:
    using MessageCallback = std::function<long(long selector, long value)>;

    // The vendor command: the argument points to an int, 1 at driver start-up, 0 at program exit.
    static constexpr long VendorCommandSelector = 0x10234126;
    static constexpr const char *ClassId = "{9B0D9D84-33C4-4DE9-900F-7BF3BF113D4A}";

    // Creates the driver object by class id; null while the hardware is detached or for
    // another class id.
    static std::unique_ptr<SimulatedAsioDriver> create(const QString &classId = QString::fromLatin1(ClassId));
    ~SimulatedAsioDriver(); // the object's release

    // What the program does at exit: create the driver object, init it without a window, send
    // the vendor command with 0 and release it. False when no driver object could be created.
    static bool sendExitCommand();

    bool init(void *systemHandle);
    // Answers the vendor command with the simulator's configured result; 0 for anything else.
    long future(long selector, void *argument);
    QString getDriverName();
    QString getErrorMessage();

    // The host's buffers and its message callback (kept until disposeBuffers()).
    bool createBuffers(const juce::BigInteger &inputChannels, const juce::BigInteger &outputChannels,
                       int bufferSize, MessageCallback callback);
    void start();
    void stop();
    void disposeBuffers();

    // Queues a message for the driver thread; returns at once.
    void postMessage(long selector, long value);
    // Queues a message and waits up to timeoutMs until the callback returned. False on timeout.
    bool postMessageAndWait(long selector, long value, int timeoutMs);
    // True when nothing is queued or being delivered.
    bool waitUntilIdle(int timeoutMs);
    std::thread::id driverThreadId() const { return m_thread.get_id(); }

private:
    SimulatedAsioDriver();
    void run();
    void record(const QString &call);

    // Guards the queue, the callback and the counters below.
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_delivered;
    struct Message
    {
        long selector;
        long value;
        std::uint64_t serial;
    };
    std::deque<Message> m_queue;
    std::uint64_t m_postedSerial = 0;
    std::uint64_t m_deliveredSerial = 0;
    MessageCallback m_callback;
    bool m_delivering = false;
    bool m_quitting = false;
    std::thread m_thread;
};
