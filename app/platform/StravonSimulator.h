#pragma once

#include "platform/SignalSink.h"
#include "platform/SignalSource.h"
#include "platform/SimulatedUsbDriver.h"
#include "platform/SimulationScenario.h"
#include "platform/SimulatorClock.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class SimulatedAsioDriver;

namespace juce {
class AudioIODeviceType;
}

// One device of the system's audio device lists that the simulator provides: one of the
// hardware's endpoints or an extra device of the scenario. Its source is what a reader of the
// endpoint hears (for a channel endpoint: what other programs play into it, which the ASIO
// driver delivers on its input pair); its sink is what arrives at it (for a mix endpoint: what
// the program writes to the ASIO output pair).
struct SimulatedEndpoint
{
    QString name;
    bool input = false; // a capture device in the system's lists (else an output device)
    bool hardware = false; // present only while the hardware is attached
    int fixedRate = 0; // native rate of an extra device; 0: the hardware's rate
    SignalSource source;
    SignalSink sink;
    // The device object that plays into this endpoint: like a device in exclusive use, it
    // takes one client at a time, and a second opening fails until the first closes.
    std::atomic<const void *> outputClient{nullptr};
};

// The simulated Tovalo Stravon: one per process. It holds presence, the hardware's sample rate
// and default buffer size, the endpoints with their sources and sinks, the extra system devices
// of the scenario, the clock, the USB driver behind the TUSBAUDIO interface and the live ASIO
// driver objects. Created on first use from QUILLON_SIMULATION or the default scenario; tests
// configure it in process (applyScenario() puts everything back in a known state).
//
// Its signals are emitted on the thread that made the change; connect queued across threads.
// Lock order: the simulator's lock is taken after any lock of the program and released before
// any program code is called.
class StravonSimulator : public QObject
{
    Q_OBJECT

public:
    static StravonSimulator &instance();

    // Resets to the scenario: presence, rates, clock, sources, sinks, extra devices, driver
    // settings; logs are cleared. Returns false with a reason when a WAV file cannot be used
    // (the rest of the scenario is applied).
    bool applyScenario(const SimulationScenario &scenario, QString *error = nullptr);
    // The QUILLON_SIMULATION file, or the default. On a bad file: the default, and the reason.
    static SimulationScenario scenarioFromEnvironment(QString *error);
    // What was wrong with QUILLON_SIMULATION when the simulator was created (empty if nothing).
    QString environmentScenarioError() const;

    // Presence: attaching or detaching changes the USB device count, the ASIO driver, the
    // endpoints in the device lists and emits the list-change signals, all together.
    bool isAttached() const;
    void setAttached(bool attached);

    // The hardware's sample rate and the ASIO driver's default buffer size. Take effect on the
    // next opening of a device.
    int sampleRate() const;
    void setSampleRate(int rate);
    int defaultBufferSize() const;
    void setDefaultBufferSize(int frames);

    // The system device lists (stand-in for the Windows multimedia device lists): the
    // hardware's endpoints while attached, the extra devices, then the system's real ALSA
    // devices when enabled.
    QStringList inputDeviceNames() const;
    QStringList outputDeviceNames() const;
    // An endpoint that is present now (null otherwise). Playback endpoints A..F and extra
    // outputs are outputs; the mix endpoints and extra inputs are inputs.
    std::shared_ptr<SimulatedEndpoint> endpoint(const QString &name, bool input) const;
    // The rate a simulated system device runs at whatever is asked; 0 for an unknown name.
    int endpointRate(const QString &name, bool input) const;
    // The source of a hardware channel endpoint or extra input; the sink of a mix endpoint or
    // extra output. Also for an absent hardware endpoint: the hardware's objects live as long
    // as the process; an extra device's until it is removed or a scenario is applied.
    SignalSource *source(const QString &endpointName);
    SignalSink *sink(const QString &endpointName);

    // Extra simulated system devices; emit the list-change signal of their direction.
    bool addSystemDevice(const QString &name, bool input, int sampleRate);
    bool removeSystemDevice(const QString &name, bool input);
    // Whether the system's real devices (JUCE's ALSA type) join the lists.
    void setSystemDevicesEnabled(bool enabled);
    bool systemDevicesEnabled() const;
    QStringList systemDeviceNames(bool input) const;

    SimulatorClock &clock() { return m_simClock; }
    SimulatedUsbDriver &usbDriver() { return m_usb; }

    // The ASIO driver: what the vendor command answers, the driver's error text, the call log.
    void setAsioVendorCommandResult(long result);
    long asioVendorCommandResult() const;
    void setAsioErrorMessage(const QString &message);
    QString asioErrorMessage() const;
    QStringList asioDriverCalls() const;
    void clearAsioDriverCalls();
    int liveAsioDriverCount() const;
    // Sends a host message from every live driver's own thread (to those whose host callback is
    // installed, others log it as dropped). Returns at once.
    void injectAsioMessage(long selector, long value = 0);
    // Arms a message that the next driver call of that name ("init", "future", "createBuffers",
    // "start") sends from the driver thread while the call waits up to timeoutMs for the
    // host's answer, as a driver that resets itself while being opened. A timeout is logged as
    // "message(...) not answered".
    void injectAsioMessageDuring(const QString &call, long selector, long value = 0, int timeoutMs = 3000);
    // Waits until every live driver delivered its queued messages.
    bool waitForAsioMessages(int timeoutMs = 3000);

    // Used by SimulatedAsioDriver.
    void registerAsioDriver(SimulatedAsioDriver *driver);
    void unregisterAsioDriver(SimulatedAsioDriver *driver);
    void recordAsioCall(const QString &call);
    void deliverArmedAsioMessage(SimulatedAsioDriver *driver, const QString &call);

Q_SIGNALS:
    void presenceChanged(bool attached);
    void audioInputsChanged();
    void audioOutputsChanged();

private:
    StravonSimulator();
    ~StravonSimulator() override;
    std::shared_ptr<SimulatedEndpoint> findEndpoint(const QString &name, bool input) const;
    std::shared_ptr<SimulatedEndpoint> findEndpointAnyDirection(const QString &name) const;
    void rescanSystemDevices();

    // Guards the state below up to the ASIO log (the clock and the USB driver lock themselves).
    mutable std::recursive_mutex m_lock;
    bool m_attached = true;
    int m_rate = 48000;
    int m_bufferSize = 480;
    std::vector<std::shared_ptr<SimulatedEndpoint>> m_endpoints; // hardware first, then extras
    bool m_useSystemDevices = true;
    std::unique_ptr<juce::AudioIODeviceType> m_systemType;
    QStringList m_systemInputs, m_systemOutputs;
    long m_vendorCommandResult = 1;
    QString m_driverErrorMessage;
    // Guards asioLog; taken by the driver threads as they log.
    mutable std::mutex m_logLock;
    QStringList m_asioLog;
    // Guards asioDrivers and armedMessages; never held while a host callback could wait for it.
    mutable std::mutex m_driversLock;
    std::vector<SimulatedAsioDriver *> m_asioDrivers;
    struct ArmedMessage
    {
        QString call;
        long selector;
        long value;
        int timeoutMs;
    };
    std::vector<ArmedMessage> m_armedMessages;
    QString m_environmentError;

    SimulatorClock m_simClock;
    SimulatedUsbDriver m_usb;
};
