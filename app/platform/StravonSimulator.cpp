#include "platform/StravonSimulator.h"

#include "engine/AudioTypes.h"
#include "platform/SimulatedAsioDriver.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>
#include <cmath>

namespace {
const char *const ScenarioVariable = "QUILLON_SIMULATION";

float amplitudeOf(double levelDb)
{
    return static_cast<float>(std::pow(10.0, levelDb / 20.0));
}

bool applySignal(SignalSource &source, const SimulationScenario::Signal &signal, QString *error)
{
    switch (signal.kind) {
    case SignalSource::Kind::Silence:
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
        source.setSilence();
        return source.setWavFile(signal.file, error);
    }
    return true;
}

bool applyCapture(SignalSink &sink, const SimulationScenario::Capture &capture, int rate, QString *error)
{
    sink.setMeterOnly();
    sink.resetMeter();
    sink.clearCapture();
    return !capture.toWavFile || sink.captureToWavFile(capture.file, rate, error);
}
} // namespace

StravonSimulator &StravonSimulator::instance()
{
    static StravonSimulator simulator;
    return simulator;
}

StravonSimulator::StravonSimulator()
{
    if (auto *app = QCoreApplication::instance())
        moveToThread(app->thread());
    for (const QString &name : StravonEndpoints::ChannelEndpoints) {
        auto endpoint = std::make_shared<SimulatedEndpoint>();
        endpoint->name = name;
        endpoint->input = false;
        endpoint->hardware = true;
        endpoints.push_back(endpoint);
    }
    for (const QString &name : StravonEndpoints::MixEndpoints) {
        auto endpoint = std::make_shared<SimulatedEndpoint>();
        endpoint->name = name;
        endpoint->input = true;
        endpoint->hardware = true;
        endpoints.push_back(endpoint);
    }
    QString error;
    const SimulationScenario scenario = scenarioFromEnvironment(&error);
    QString applyError;
    if (!applyScenario(scenario, &applyError) && error.isEmpty())
        error = applyError;
    environmentError = error;
    if (!error.isEmpty())
        qWarning("Simulated device: %s", qPrintable(error));
}

StravonSimulator::~StravonSimulator() = default;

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
        return SimulationScenario::defaults();
    }
    return scenario;
}

QString StravonSimulator::environmentScenarioError() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return environmentError;
}

bool StravonSimulator::applyScenario(const SimulationScenario &scenario, QString *error)
{
    QStringList problems;
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        attached = scenario.attached;
        rate = scenario.sampleRate;
        bufferSize = scenario.bufferSize;
        vendorCommandResult = scenario.vendorCommandResult;
        driverErrorMessage = scenario.driverErrorMessage;
        {
            std::lock_guard<std::mutex> logGuard(logLock);
            asioLog.clear();
        }
        {
            std::lock_guard<std::mutex> driversGuard(driversLock);
            armedMessages.clear();
        }
        useSystemDevices = scenario.systemDevices;
        endpoints.erase(
            std::remove_if(endpoints.begin(), endpoints.end(), [](auto &e) { return !e->hardware; }),
            endpoints.end());
        for (const auto &endpoint : endpoints) {
            QString why;
            if (!endpoint->input) {
                const auto signal = scenario.sources.value(endpoint->name);
                if (!applySignal(endpoint->source, signal, &why))
                    problems << why;
            } else if (!applyCapture(endpoint->sink, scenario.sinks.value(endpoint->name), rate, &why)) {
                problems << why;
            }
        }
        for (const auto &device : scenario.extraDevices) {
            auto endpoint = std::make_shared<SimulatedEndpoint>();
            endpoint->name = device.name;
            endpoint->input = device.input;
            endpoint->fixedRate = device.sampleRate;
            QString why;
            if (device.input ? !applySignal(endpoint->source, device.signal, &why)
                             : !applyCapture(endpoint->sink, device.capture, device.sampleRate, &why))
                problems << why;
            endpoints.push_back(endpoint);
        }
        rescanSystemDevices();
    }
    usb.setLoadError(scenario.libraryLoadError);
    usb.setEnumerationError(scenario.enumerationError);
    usb.setOpenDeviceError(TUsbAudio::StatusSuccess);
    usb.setApiVersion(scenario.apiMajor, scenario.apiMinor);
    usb.setDeviceCount(scenario.usbDeviceCount);
    usb.setAttached(scenario.attached);
    usb.clearCalls();
    simClock.setMode(scenario.clock);

    emit audioInputsChanged();
    emit audioOutputsChanged();
    emit presenceChanged(scenario.attached);
    if (error)
        *error = problems.join(QStringLiteral("; "));
    return problems.isEmpty();
}

bool StravonSimulator::isAttached() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return attached;
}

void StravonSimulator::setAttached(bool isAttached)
{
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (attached == isAttached)
            return;
        attached = isAttached;
        usb.setAttached(isAttached);
    }
    if (!isAttached) {
        // A driver whose device goes away asks its host to reset.
        std::lock_guard<std::mutex> guard(driversLock);
        for (auto *driver : asioDrivers)
            driver->postMessage(AsioMessage::ResetRequest, 0);
    }
    emit audioInputsChanged();
    emit audioOutputsChanged();
    emit presenceChanged(isAttached);
}

int StravonSimulator::sampleRate() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return rate;
}

void StravonSimulator::setSampleRate(int newRate)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    rate = newRate;
}

int StravonSimulator::defaultBufferSize() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return bufferSize;
}

void StravonSimulator::setDefaultBufferSize(int frames)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    bufferSize = frames;
}

QStringList StravonSimulator::inputDeviceNames() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    QStringList names;
    for (const auto &endpoint : endpoints)
        if (endpoint->input && (attached || !endpoint->hardware))
            names << endpoint->name;
    if (useSystemDevices)
        names << systemInputs;
    return names;
}

QStringList StravonSimulator::outputDeviceNames() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    QStringList names;
    for (const auto &endpoint : endpoints)
        if (!endpoint->input && (attached || !endpoint->hardware))
            names << endpoint->name;
    if (useSystemDevices)
        names << systemOutputs;
    return names;
}

std::shared_ptr<SimulatedEndpoint> StravonSimulator::findEndpoint(const QString &name, bool input) const
{
    for (const auto &endpoint : endpoints)
        if (endpoint->input == input && endpoint->name == name)
            return endpoint;
    return nullptr;
}

std::shared_ptr<SimulatedEndpoint> StravonSimulator::findEndpointAnyDirection(const QString &name) const
{
    for (const auto &endpoint : endpoints)
        if (endpoint->name == name)
            return endpoint;
    return nullptr;
}

std::shared_ptr<SimulatedEndpoint> StravonSimulator::endpoint(const QString &name, bool input) const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    auto found = findEndpoint(name, input);
    return found && (attached || !found->hardware) ? found : nullptr;
}

int StravonSimulator::endpointRate(const QString &name, bool input) const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    const auto found = findEndpoint(name, input);
    if (!found)
        return 0;
    return found->fixedRate > 0 ? found->fixedRate : rate;
}

SignalSource *StravonSimulator::source(const QString &endpointName)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    const auto found = findEndpointAnyDirection(endpointName);
    return found ? &found->source : nullptr;
}

SignalSink *StravonSimulator::sink(const QString &endpointName)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    const auto found = findEndpointAnyDirection(endpointName);
    return found ? &found->sink : nullptr;
}

bool StravonSimulator::addSystemDevice(const QString &name, bool input, int sampleRate)
{
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (name.isEmpty() || findEndpoint(name, input) || sampleRate <= 0)
            return false;
        auto endpoint = std::make_shared<SimulatedEndpoint>();
        endpoint->name = name;
        endpoint->input = input;
        endpoint->fixedRate = sampleRate;
        endpoints.push_back(endpoint);
    }
    if (input)
        emit audioInputsChanged();
    else
        emit audioOutputsChanged();
    return true;
}

bool StravonSimulator::removeSystemDevice(const QString &name, bool input)
{
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        auto it = std::find_if(endpoints.begin(), endpoints.end(),
                               [&](auto &e) { return !e->hardware && e->input == input && e->name == name; });
        if (it == endpoints.end())
            return false;
        endpoints.erase(it); // devices that still have it open keep their reference
    }
    if (input)
        emit audioInputsChanged();
    else
        emit audioOutputsChanged();
    return true;
}

void StravonSimulator::setSystemDevicesEnabled(bool enabled)
{
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (useSystemDevices == enabled)
            return;
        useSystemDevices = enabled;
        rescanSystemDevices();
    }
    emit audioInputsChanged();
    emit audioOutputsChanged();
}

bool StravonSimulator::systemDevicesEnabled() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return useSystemDevices;
}

QStringList StravonSimulator::systemDeviceNames(bool input) const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return useSystemDevices ? (input ? systemInputs : systemOutputs) : QStringList();
}

void StravonSimulator::rescanSystemDevices()
{
    systemInputs.clear();
    systemOutputs.clear();
    if (!useSystemDevices)
        return;
    if (!systemType)
        systemType.reset(juce::AudioIODeviceType::createAudioIODeviceType_ALSA());
    if (!systemType)
        return;
    systemType->scanForDevices();
    for (const auto &name : systemType->getDeviceNames(true))
        systemInputs << QString::fromStdString(name.toStdString());
    for (const auto &name : systemType->getDeviceNames(false))
        systemOutputs << QString::fromStdString(name.toStdString());
}

void StravonSimulator::setAsioVendorCommandResult(long result)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    vendorCommandResult = result;
}

long StravonSimulator::asioVendorCommandResult() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return vendorCommandResult;
}

void StravonSimulator::setAsioErrorMessage(const QString &message)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    driverErrorMessage = message;
}

QString StravonSimulator::asioErrorMessage() const
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    return driverErrorMessage;
}

QStringList StravonSimulator::asioDriverCalls() const
{
    std::lock_guard<std::mutex> guard(logLock);
    return asioLog;
}

void StravonSimulator::clearAsioDriverCalls()
{
    std::lock_guard<std::mutex> guard(logLock);
    asioLog.clear();
}

int StravonSimulator::liveAsioDriverCount() const
{
    std::lock_guard<std::mutex> guard(driversLock);
    return static_cast<int>(asioDrivers.size());
}

void StravonSimulator::injectAsioMessage(long selector, long value)
{
    std::lock_guard<std::mutex> guard(driversLock);
    for (auto *driver : asioDrivers)
        driver->postMessage(selector, value);
}

void StravonSimulator::injectAsioMessageDuring(const QString &call, long selector, long value, int timeoutMs)
{
    std::lock_guard<std::mutex> guard(driversLock);
    armedMessages.push_back({call, selector, value, timeoutMs});
}

bool StravonSimulator::waitForAsioMessages(int timeoutMs)
{
    // Drivers unregister themselves under this lock before they go, so holding it keeps every
    // listed driver alive; their message delivery does not take it.
    std::lock_guard<std::mutex> guard(driversLock);
    bool idle = true;
    for (auto *driver : asioDrivers)
        idle = driver->waitUntilIdle(timeoutMs) && idle;
    return idle;
}

void StravonSimulator::registerAsioDriver(SimulatedAsioDriver *driver)
{
    std::lock_guard<std::mutex> guard(driversLock);
    asioDrivers.push_back(driver);
}

void StravonSimulator::unregisterAsioDriver(SimulatedAsioDriver *driver)
{
    std::lock_guard<std::mutex> guard(driversLock);
    asioDrivers.erase(std::remove(asioDrivers.begin(), asioDrivers.end(), driver), asioDrivers.end());
}

void StravonSimulator::recordAsioCall(const QString &call)
{
    std::lock_guard<std::mutex> guard(logLock);
    asioLog << call;
}

void StravonSimulator::deliverArmedAsioMessage(SimulatedAsioDriver *driver, const QString &call)
{
    ArmedMessage armed;
    {
        std::lock_guard<std::mutex> guard(driversLock);
        auto it = std::find_if(armedMessages.begin(), armedMessages.end(),
                               [&](const ArmedMessage &m) { return m.call == call; });
        if (it == armedMessages.end())
            return;
        armed = *it;
        armedMessages.erase(it);
    }
    // Without the simulator's lock: the host's callback may run simulator code.
    if (!driver->postMessageAndWait(armed.selector, armed.value, armed.timeoutMs))
        recordAsioCall(QStringLiteral("message(%1, %2) not answered within %3 ms during %4")
                           .arg(armed.selector)
                           .arg(armed.value)
                           .arg(armed.timeoutMs)
                           .arg(call));
}
