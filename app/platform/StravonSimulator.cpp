/*
 * Implements the process-wide simulated audio interface as a lazily built singleton whose
 * constructor creates the fixed hardware endpoints and then applies the scenario named by an
 * environment variable, or the default one. applyScenario() resets presence, rates, driver
 * settings, the call log, armed messages, every hardware source and sink, and rebuilds the extra
 * devices; the USB driver and clock are then set outside the main lock. Three mutexes split the
 * state: a recursive one for configuration and endpoints, one for the ASIO call log and one for
 * the registered drivers and armed messages, the latter two taken only inside or after the first.
 * Device-list and presence signals are emitted only after the main lock is released.
 */
#include "platform/StravonSimulator.h"

#include "common/AudioTypes.h"
#include "platform/SimulatedAsioDriver.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>
#include <cmath>

namespace {
// Environment variable holding the scenario file path; unset or empty means the default scenario.
const char *const ScenarioVariable = "QUILLON_SIMULATION";

// Converts a decibel level to linear amplitude as 10^(dB/20): 0 dB gives 1.0, -20 dB gives 0.1, -6
// dB about 0.501.
float amplitudeOf(double levelDb)
{
    return static_cast<float>(std::pow(10.0, levelDb / 20.0));
}

// Puts a source into the state a scenario signal asks for; only a WAV file can fail, and then its
// error text is passed back through error.
bool applySignal(SignalSource &source, const SimulationScenario::Signal &signal, QString *error)
{
    switch (signal.kind) {
    case SignalSource::Kind::Silence:
    // A Pushed signal is configured here exactly like Silence.
    case SignalSource::Kind::Pushed:
        source.setSilence();
        return true;
    case SignalSource::Kind::Sine:
        source.setSine(signal.frequencyHz, amplitudeOf(signal.levelDb));
        return true;
    case SignalSource::Kind::Noise:
        source.setNoise(amplitudeOf(signal.levelDb));
        return true;
    case SignalSource::Kind::WavFile:
        // Silenced first, so the previous signal is replaced before the file is tried.
        source.setSilence();
        return source.setWavFile(signal.file, error);
    }
    // Reached only for a kind value outside the enumerators, which counts as success.
    return true;
}

// Always resets the sink to metering only with a cleared meter and capture; only when the scenario
// asks for a WAV file does it start recording, at the given rate, and only that step can return
// false.
bool applyCapture(SignalSink &sink, const SimulationScenario::Capture &capture, int rate, QString *error)
{
    sink.setMeterOnly();
    sink.resetMeter();
    sink.clearCapture();
    return !capture.toWavFile || sink.captureToWavFile(capture.file, rate, error);
}
} // namespace

// Built on first call with thread-safe static initialization and kept until program exit.
StravonSimulator &StravonSimulator::instance()
{
    static StravonSimulator simulator;
    return simulator;
}

StravonSimulator::StravonSimulator()
{
    // Gives the object the application thread's affinity even when first use happens on another
    // thread; without an application instance it stays on the creating thread.
    if (auto *app = QCoreApplication::instance())
        moveToThread(app->thread());
    // Channel endpoints are output devices in the system lists and mix endpoints are input
    // devices; all are flagged hardware, so they are listed only while attached and survive
    // applyScenario()'s removal of extras.
    for (const QString &name : StravonEndpoints::ChannelEndpoints) {
        auto endpoint = std::make_shared<SimulatedEndpoint>();
        endpoint->name = name;
        endpoint->input = false;
        endpoint->hardware = true;
        m_endpoints.push_back(endpoint);
    }
    for (const QString &name : StravonEndpoints::MixEndpoints) {
        auto endpoint = std::make_shared<SimulatedEndpoint>();
        endpoint->name = name;
        endpoint->input = true;
        endpoint->hardware = true;
        m_endpoints.push_back(endpoint);
    }
    // The hardware's own microphone input: a capture device whose source is what it picks up.
    auto microphone = std::make_shared<SimulatedEndpoint>();
    // An input like the mix endpoints, but applyScenario() gives it a source instead of a sink
    // because of its name.
    microphone->name = StravonEndpoints::HardwareInput;
    microphone->input = true;
    microphone->hardware = true;
    m_endpoints.push_back(microphone);
    QString error;
    const SimulationScenario scenario = scenarioFromEnvironment(&error);
    QString applyError;
    // A failure to read the scenario file wins: the apply error is kept only when loading reported
    // nothing.
    if (!applyScenario(scenario, &applyError) && error.isEmpty())
        error = applyError;
    // Written without the lock because no other thread can reach the object before construction
    // ends.
    m_environmentError = error;
    if (!error.isEmpty())
        qWarning("Simulated device: %s", qPrintable(error));
}

StravonSimulator::~StravonSimulator() = default;

// An empty variable returns the defaults and leaves error untouched; a load failure fills error,
// if given, with the reason.
SimulationScenario StravonSimulator::scenarioFromEnvironment(QString *error)
{
    const QString path = qEnvironmentVariable(ScenarioVariable);
    SimulationScenario scenario = SimulationScenario::defaults();
    if (path.isEmpty())
        return scenario;
    QString why;
    if (!SimulationScenario::load(path, &scenario, &why)) {
        if (error)
            *error = QStringLiteral("%1; using the default scenario").arg(why);
        // A fresh default rather than the scenario object load() was given to fill.
        return SimulationScenario::defaults();
    }
    return scenario;
}

QString StravonSimulator::environmentScenarioError() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_environmentError;
}

// Runs under the main lock for all endpoint and setting changes, nesting the log and driver locks
// inside it in that order; WAV problems are collected rather than stopping the loop, so the rest
// of the scenario still applies.
bool StravonSimulator::applyScenario(const SimulationScenario &scenario, QString *error)
{
    QStringList problems;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        m_attached = scenario.attached;
        m_rate = scenario.sampleRate;
        m_bufferSize = scenario.bufferSize;
        m_vendorCommandResult = scenario.vendorCommandResult;
        m_driverErrorMessage = scenario.driverErrorMessage;
        {
            std::lock_guard<std::mutex> logGuard(m_logLock);
            m_asioLog.clear();
        }
        {
            std::lock_guard<std::mutex> driversGuard(m_driversLock);
            m_armedMessages.clear();
        }
        m_useSystemDevices = scenario.systemDevices;
        // Drops every non-hardware endpoint, extras and added system devices alike; a device
        // object still holding one keeps it alive through its shared pointer.
        m_endpoints.erase(
            std::remove_if(m_endpoints.begin(), m_endpoints.end(), [](auto &e) { return !e->hardware; }),
            m_endpoints.end());
        for (const auto &endpoint : m_endpoints) {
            QString why;
            // Sources: the channel endpoints and the microphone (silent unless the scenario
            // says otherwise); sinks: the mix endpoints.
            if (!endpoint->input || endpoint->name == StravonEndpoints::HardwareInput) {
                const auto signal = scenario.sources.value(endpoint->name);
                if (!applySignal(endpoint->source, signal, &why))
                    problems << why;
            } else if (!applyCapture(endpoint->sink, scenario.sinks.value(endpoint->name), m_rate, &why)) {
                problems << why;
            }
        }
        // Extra devices are rebuilt from scratch: inputs get a source, outputs a capture at their
        // own rate, and each is added even when its WAV file fails.
        for (const auto &device : scenario.extraDevices) {
            auto endpoint = std::make_shared<SimulatedEndpoint>();
            endpoint->name = device.name;
            endpoint->input = device.input;
            endpoint->fixedRate = device.sampleRate;
            QString why;
            if (device.input ? !applySignal(endpoint->source, device.signal, &why)
                             : !applyCapture(endpoint->sink, device.capture, device.sampleRate, &why))
                problems << why;
            m_endpoints.push_back(endpoint);
        }
        // Runs with the new system-devices flag already set, so the lists are cleared and not
        // rescanned when the scenario disables them.
        rescanSystemDevices();
    }
    // The USB driver and clock lock themselves, so they are set after the main lock is released;
    // the open-device error is always reset to success.
    m_usb.setLoadError(scenario.libraryLoadError);
    m_usb.setEnumerationError(scenario.enumerationError);
    m_usb.setOpenDeviceError(TUsbAudio::StatusSuccess);
    m_usb.setApiVersion(scenario.apiMajor, scenario.apiMinor);
    m_usb.setDeviceCount(scenario.usbDeviceCount);
    m_usb.setAttached(scenario.attached);
    m_usb.clearCalls();
    // Switching restarts the count of every device attached to the clock.
    m_simClock.setMode(scenario.clock);

    Q_EMIT audioInputsChanged();
    Q_EMIT audioOutputsChanged();
    Q_EMIT presenceChanged(scenario.attached);
    // Joined with "; "; an empty string when nothing failed.
    if (error)
        *error = problems.join(QStringLiteral("; "));
    return problems.isEmpty();
}

bool StravonSimulator::isAttached() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_attached;
}

// An unchanged value returns early without signals; otherwise the USB driver changes under the
// same lock as the flag.
void StravonSimulator::setAttached(bool isAttached)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_attached == isAttached)
            return;
        m_attached = isAttached;
        m_usb.setAttached(isAttached);
    }
    // Only detaching asks every live driver to reset, with the main lock already released.
    if (!isAttached) {
        // A driver whose device goes away asks its host to reset.
        std::lock_guard<std::mutex> guard(m_driversLock);
        for (auto *driver : m_asioDrivers)
            driver->postMessage(AsioMessage::ResetRequest, 0);
    }
    Q_EMIT audioInputsChanged();
    Q_EMIT audioOutputsChanged();
    Q_EMIT presenceChanged(isAttached);
}

int StravonSimulator::sampleRate() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_rate;
}

// No range check: any value is stored as given.
void StravonSimulator::setSampleRate(int newRate)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_rate = newRate;
}

int StravonSimulator::defaultBufferSize() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_bufferSize;
}

void StravonSimulator::setDefaultBufferSize(int frames)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_bufferSize = frames;
}

// Hardware endpoints appear only while attached, extras always, in list order, followed by the
// scanned ALSA names when enabled.
QStringList StravonSimulator::inputDeviceNames() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    QStringList names;
    for (const auto &endpoint : m_endpoints)
        if (endpoint->input && (m_attached || !endpoint->hardware))
            names << endpoint->name;
    if (m_useSystemDevices)
        names << m_systemInputs;
    return names;
}

QStringList StravonSimulator::outputDeviceNames() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    QStringList names;
    for (const auto &endpoint : m_endpoints)
        if (!endpoint->input && (m_attached || !endpoint->hardware))
            names << endpoint->name;
    if (m_useSystemDevices)
        names << m_systemOutputs;
    return names;
}

// Caller holds the main lock; the first endpoint matching name and direction wins, whatever the
// presence.
std::shared_ptr<SimulatedEndpoint> StravonSimulator::findEndpoint(const QString &name, bool input) const
{
    for (const auto &endpoint : m_endpoints)
        if (endpoint->input == input && endpoint->name == name)
            return endpoint;
    return nullptr;
}

// Caller holds the main lock; ignores direction, so if a name exists in both directions the
// earlier endpoint is returned.
std::shared_ptr<SimulatedEndpoint> StravonSimulator::findEndpointAnyDirection(const QString &name) const
{
    for (const auto &endpoint : m_endpoints)
        if (endpoint->name == name)
            return endpoint;
    return nullptr;
}

// Hides hardware endpoints while detached, unlike source(), sink() and endpointRate().
std::shared_ptr<SimulatedEndpoint> StravonSimulator::endpoint(const QString &name, bool input) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    auto found = findEndpoint(name, input);
    return found && (m_attached || !found->hardware) ? found : nullptr;
}

// A fixed rate of 0 falls back to the hardware rate: an extra device at 44100 returns 44100, a
// channel endpoint returns the current hardware rate.
int StravonSimulator::endpointRate(const QString &name, bool input) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const auto found = findEndpoint(name, input);
    if (!found)
        return 0;
    return found->fixedRate > 0 ? found->fixedRate : m_rate;
}

// The returned pointer outlives the lock; it stays valid while some holder keeps the endpoint.
SignalSource *StravonSimulator::source(const QString &endpointName)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const auto found = findEndpointAnyDirection(endpointName);
    return found ? &found->source : nullptr;
}

SignalSink *StravonSimulator::sink(const QString &endpointName)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    const auto found = findEndpointAnyDirection(endpointName);
    return found ? &found->sink : nullptr;
}

// Rejects an empty name, a rate of zero or below, and any existing endpoint of the same name and
// direction, hardware ones included even while detached.
bool StravonSimulator::addSystemDevice(const QString &name, bool input, int sampleRate)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (name.isEmpty() || findEndpoint(name, input) || sampleRate <= 0)
            return false;
        auto endpoint = std::make_shared<SimulatedEndpoint>();
        endpoint->name = name;
        endpoint->input = input;
        endpoint->fixedRate = sampleRate;
        m_endpoints.push_back(endpoint);
    }
    if (input)
        Q_EMIT audioInputsChanged();
    else
        Q_EMIT audioOutputsChanged();
    return true;
}

// Only non-hardware endpoints can be removed.
bool StravonSimulator::removeSystemDevice(const QString &name, bool input)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        auto it = std::find_if(m_endpoints.begin(), m_endpoints.end(),
                               [&](auto &e) { return !e->hardware && e->input == input && e->name == name; });
        if (it == m_endpoints.end())
            return false;
        m_endpoints.erase(it); // devices that still have it open keep their reference
    }
    if (input)
        Q_EMIT audioInputsChanged();
    else
        Q_EMIT audioOutputsChanged();
    return true;
}

// No signals when the flag is unchanged; the lists are rebuilt under the lock before both signals
// fire.
void StravonSimulator::setSystemDevicesEnabled(bool enabled)
{
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        if (m_useSystemDevices == enabled)
            return;
        m_useSystemDevices = enabled;
        rescanSystemDevices();
    }
    Q_EMIT audioInputsChanged();
    Q_EMIT audioOutputsChanged();
}

bool StravonSimulator::systemDevicesEnabled() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_useSystemDevices;
}

QStringList StravonSimulator::systemDeviceNames(bool input) const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_useSystemDevices ? (input ? m_systemInputs : m_systemOutputs) : QStringList();
}

// Caller holds the main lock. The ALSA device type is created once and kept; if creation yields
// null, the lists stay empty and creation is retried on the next call.
void StravonSimulator::rescanSystemDevices()
{
    m_systemInputs.clear();
    m_systemOutputs.clear();
    if (!m_useSystemDevices)
        return;
    if (!m_systemType)
        m_systemType.reset(juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
    if (!m_systemType)
        return;
    m_systemType->scanForDevices();
    for (const auto &name : m_systemType->getDeviceNames(true))
        m_systemInputs << QString::fromStdString(name.toStdString());
    for (const auto &name : m_systemType->getDeviceNames(false))
        m_systemOutputs << QString::fromStdString(name.toStdString());
}

void StravonSimulator::setAsioVendorCommandResult(long result)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_vendorCommandResult = result;
}

long StravonSimulator::asioVendorCommandResult() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_vendorCommandResult;
}

void StravonSimulator::setAsioErrorMessage(const QString &message)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_driverErrorMessage = message;
}

QString StravonSimulator::asioErrorMessage() const
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_driverErrorMessage;
}

QStringList StravonSimulator::asioDriverCalls() const
{
    std::lock_guard<std::mutex> guard(m_logLock);
    return m_asioLog;
}

void StravonSimulator::clearAsioDriverCalls()
{
    std::lock_guard<std::mutex> guard(m_logLock);
    m_asioLog.clear();
}

int StravonSimulator::liveAsioDriverCount() const
{
    std::lock_guard<std::mutex> guard(m_driversLock);
    return static_cast<int>(m_asioDrivers.size());
}

void StravonSimulator::injectAsioMessage(long selector, long value)
{
    std::lock_guard<std::mutex> guard(m_driversLock);
    for (auto *driver : m_asioDrivers)
        driver->postMessage(selector, value);
}

// Each armed entry is consumed by one matching driver call; several armings of the same call are
// used one per call in arming order.
void StravonSimulator::injectAsioMessageDuring(const QString &call, long selector, long value, int timeoutMs)
{
    std::lock_guard<std::mutex> guard(m_driversLock);
    m_armedMessages.push_back({call, selector, value, timeoutMs});
}

// Each driver is waited for up to timeoutMs in turn, so the total wait can reach the driver count
// times the timeout; putting the call first keeps waiting on the others after one times out.
bool StravonSimulator::waitForAsioMessages(int timeoutMs)
{
    // Drivers unregister themselves under this lock before they go, so holding it keeps every
    // listed driver alive; their message delivery does not take it.
    std::lock_guard<std::mutex> guard(m_driversLock);
    bool idle = true;
    for (auto *driver : m_asioDrivers)
        idle = driver->waitUntilIdle(timeoutMs) && idle;
    return idle;
}

void StravonSimulator::registerAsioDriver(SimulatedAsioDriver *driver)
{
    std::lock_guard<std::mutex> guard(m_driversLock);
    m_asioDrivers.push_back(driver);
}

void StravonSimulator::unregisterAsioDriver(SimulatedAsioDriver *driver)
{
    std::lock_guard<std::mutex> guard(m_driversLock);
    m_asioDrivers.erase(std::remove(m_asioDrivers.begin(), m_asioDrivers.end(), driver), m_asioDrivers.end());
}

void StravonSimulator::recordAsioCall(const QString &call)
{
    std::lock_guard<std::mutex> guard(m_logLock);
    m_asioLog << call;
}

// Takes the first armed entry for this call and removes it under the lock, so only one driver
// sends it; does nothing if none is armed.
void StravonSimulator::deliverArmedAsioMessage(SimulatedAsioDriver *driver, const QString &call)
{
    ArmedMessage armed;
    {
        std::lock_guard<std::mutex> guard(m_driversLock);
        auto it = std::find_if(m_armedMessages.begin(), m_armedMessages.end(),
                               [&](const ArmedMessage &m) { return m.call == call; });
        if (it == m_armedMessages.end())
            return;
        armed = *it;
        m_armedMessages.erase(it);
    }
    // Without the simulator's lock: the host's callback may run simulator code.
    if (!driver->postMessageAndWait(armed.selector, armed.value, armed.timeoutMs))
        recordAsioCall(QStringLiteral("message(%1, %2) not answered within %3 ms during %4")
                           .arg(armed.selector)
                           .arg(armed.value)
                           .arg(armed.timeoutMs)
                           .arg(call));
}
