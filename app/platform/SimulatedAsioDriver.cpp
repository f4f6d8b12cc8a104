#include "platform/SimulatedAsioDriver.h"

#include "platform/StravonSimulator.h"

namespace {
QString channelList(const juce::BigInteger &channels)
{
    QStringList numbers;
    for (int bit = channels.findNextSetBit(0); bit >= 0; bit = channels.findNextSetBit(bit + 1))
        numbers << QString::number(bit);
    return numbers.join(QLatin1Char(' '));
}
} // namespace

std::unique_ptr<SimulatedAsioDriver> SimulatedAsioDriver::create(const QString &classId)
{
    auto &simulator = StravonSimulator::instance();
    if (classId.compare(QString::fromLatin1(ClassId), Qt::CaseInsensitive) != 0 || !simulator.isAttached())
        return nullptr;
    std::unique_ptr<SimulatedAsioDriver> driver(new SimulatedAsioDriver());
    driver->record(QStringLiteral("create"));
    simulator.registerAsioDriver(driver.get());
    return driver;
}

bool SimulatedAsioDriver::sendExitCommand()
{
    auto driver = create();
    if (!driver)
        return false;
    driver->init(nullptr);
    int exiting = 0;
    driver->future(VendorCommandSelector, &exiting);
    return true;
}

SimulatedAsioDriver::SimulatedAsioDriver()
{
    m_thread = std::thread([this] { run(); });
}

SimulatedAsioDriver::~SimulatedAsioDriver()
{
    StravonSimulator::instance().unregisterAsioDriver(this);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_quitting = true;
    }
    m_wake.notify_all();
    m_thread.join();
    record(QStringLiteral("release"));
}

void SimulatedAsioDriver::record(const QString &call)
{
    StravonSimulator::instance().recordAsioCall(call);
}

bool SimulatedAsioDriver::init(void *)
{
    record(QStringLiteral("init"));
    StravonSimulator::instance().deliverArmedAsioMessage(this, QStringLiteral("init"));
    return StravonSimulator::instance().isAttached();
}

long SimulatedAsioDriver::future(long selector, void *argument)
{
    if (selector != VendorCommandSelector) {
        record(QStringLiteral("future(0x%1)").arg(selector, 0, 16));
        return 0;
    }
    const int value = argument ? *static_cast<int *>(argument) : -1;
    const long result = StravonSimulator::instance().asioVendorCommandResult();
    record(QStringLiteral("future(0x%1, %2) -> %3").arg(selector, 0, 16).arg(value).arg(result));
    StravonSimulator::instance().deliverArmedAsioMessage(this, QStringLiteral("future"));
    return result;
}

QString SimulatedAsioDriver::getDriverName()
{
    record(QStringLiteral("getDriverName"));
    return QStringLiteral("Tovalo Stravon");
}

QString SimulatedAsioDriver::getErrorMessage()
{
    record(QStringLiteral("getErrorMessage"));
    return StravonSimulator::instance().asioErrorMessage();
}

bool SimulatedAsioDriver::createBuffers(const juce::BigInteger &inputChannels,
                                        const juce::BigInteger &outputChannels, int bufferSize,
                                        MessageCallback messageCallback)
{
    record(QStringLiteral("createBuffers(inputs %1; outputs %2; size %3)")
               .arg(channelList(inputChannels), channelList(outputChannels))
               .arg(bufferSize));
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_callback = std::move(messageCallback);
    }
    StravonSimulator::instance().deliverArmedAsioMessage(this, QStringLiteral("createBuffers"));
    return true;
}

void SimulatedAsioDriver::start()
{
    record(QStringLiteral("start"));
    StravonSimulator::instance().deliverArmedAsioMessage(this, QStringLiteral("start"));
}

void SimulatedAsioDriver::stop()
{
    record(QStringLiteral("stop"));
}

void SimulatedAsioDriver::disposeBuffers()
{
    record(QStringLiteral("disposeBuffers"));
    // A message being delivered finishes first (its callback may refer to the host's device
    // object, which goes next); later ones find no callback.
    std::unique_lock<std::mutex> guard(m_lock);
    m_callback = nullptr;
    if (std::this_thread::get_id() != m_thread.get_id())
        m_delivered.wait(guard, [&] { return !m_delivering; });
}

void SimulatedAsioDriver::postMessage(long selector, long value)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.push_back({selector, value, ++m_postedSerial});
    }
    m_wake.notify_all();
}

bool SimulatedAsioDriver::postMessageAndWait(long selector, long value, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    const std::uint64_t serial = ++m_postedSerial;
    m_queue.push_back({selector, value, serial});
    m_wake.notify_all();
    return m_delivered.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                [&] { return m_deliveredSerial >= serial; });
}

bool SimulatedAsioDriver::waitUntilIdle(int timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_delivered.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                [&] { return m_deliveredSerial >= m_postedSerial; });
}

void SimulatedAsioDriver::run()
{
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        m_wake.wait(guard, [&] { return m_quitting || !m_queue.empty(); });
        if (m_quitting)
            return;
        const Message message = m_queue.front();
        m_queue.pop_front();
        // The callback runs without the driver's lock, as the host may call the driver from it.
        MessageCallback current = m_callback;
        m_delivering = true;
        guard.unlock();
        QString line = QStringLiteral("message(%1, %2)").arg(message.selector).arg(message.value);
        if (current)
            line += QStringLiteral(" -> %1").arg(current(message.selector, message.value));
        else
            line += QStringLiteral(" dropped: no host callback");
        record(line);
        guard.lock();
        m_deliveredSerial = message.serial;
        m_delivering = false;
        m_delivered.notify_all();
    }
}
