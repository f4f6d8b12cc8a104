// Opening and closing of the mixer's devices, the hosted plug-in instances they own, and the
// transfer of a stored plug-in state into a running instance.

#include "engine/AudioDeviceOpening.h"

#include "engine/AudioEngine.h"
#include "engine/AudioMixer.h"
#include "engine/AudioMixerInput.h"
#include "engine/AudioOutputStages.h"
#include "engine/AudioPluginHost.h"
#include "engine/AudioSubmixOutput.h"
#include "engine/AudioTypes.h"
#include "platform/SimulatedAudioDevices.h"

#include <QByteArray>
#include <QMutexLocker>

#include <array>
#include <climits>
#include <cmath>

namespace {
constexpr double InternalRate = 48000.0;
constexpr int InitialBufferSize = 480;

struct PairEntry
{
    QString text;
    int firstChannel;
};

// Tested in order; the first text the name contains wins.
const std::array<PairEntry, 4> &outputPairs()
{
    static const std::array<PairEntry, 4> pairs = {{
        {StravonEndpoints::MixEndpoints[Submix::Stream], 14},
        {StravonEndpoints::MixEndpoints[Submix::Monitor], 16},
        {StravonEndpoints::MixEndpoints[Submix::VirtualMix1], 18},
        {StravonEndpoints::MixEndpoints[Submix::VirtualMix2], 20},
    }};
    return pairs;
}

const std::array<PairEntry, 6> &inputPairs()
{
    static const std::array<PairEntry, 6> pairs = {{
        {StravonEndpoints::virtualInputName(0), 10},
        {StravonEndpoints::virtualInputName(1), 12},
        {StravonEndpoints::virtualInputName(2), 14},
        {StravonEndpoints::virtualInputName(3), 16},
        {StravonEndpoints::virtualInputName(4), 18},
        {StravonEndpoints::virtualInputName(5), 20},
    }};
    return pairs;
}

bool containsIgnoringCase(const QString &name, const QString &text)
{
    return name.toLower().contains(text.toLower());
}

template <size_t N> int pairFor(const QString &name, const std::array<PairEntry, N> &pairs)
{
    for (const PairEntry &entry : pairs) {
        if (containsIgnoringCase(name, entry.text))
            return entry.firstChannel;
    }
    return -1;
}

juce::String toJuce(const QString &text)
{
    return juce::String(juce::CharPointer_UTF8(text.toUtf8().constData()));
}

bool applySetup(juce::AudioDeviceManager &manager, const juce::AudioDeviceManager::AudioDeviceSetup &setup)
{
    return manager.setAudioDeviceSetup(setup, true).isEmpty();
}

// The rate and buffer size the manager's device runs at; (48000, 0) without a device, which
// leaves the device object with nothing to process.
void currentFormat(juce::AudioDeviceManager &manager, double &rate, int &bufferSize)
{
    rate = InternalRate;
    bufferSize = 0;
    if (juce::AudioIODevice *device = manager.getCurrentAudioDevice()) {
        rate = device->getCurrentSampleRate();
        bufferSize = device->getCurrentBufferSizeSamples();
    }
    if (rate <= 0.0) {
        rate = InternalRate;
        bufferSize = 0;
    }
}

// Opens the device a route and a latency mode name. An own endpoint without a pair is
// refused before anything is opened.
bool openRoute(juce::AudioDeviceManager &manager, const QString &name, bool input,
               const DeviceRouting::Route &route, int latencyMode)
{
    // The manager creates and scans its device types when they are first asked for.
    manager.getAvailableDeviceTypes();
    if (route.ownEndpoint && route.firstChannel < 0)
        return false;
    auto setup = DeviceRouting::buildSetup(name, input, route);
    return route.ownEndpoint ? setupAsioDevice(manager, setup)
                             : setupWindowsAudioDevice(manager, latencyMode, setup);
}
} // namespace

namespace DeviceRouting {

Route outputRoute(const QString &name)
{
    Route route;
    route.ownEndpoint = AudioEngine::isStravonMixEndpoint(name);
    route.firstChannel = route.ownEndpoint ? pairFor(name, outputPairs()) : 0;
    return route;
}

Route inputRoute(const QString &name)
{
    Route route;
    route.ownEndpoint = AudioEngine::isVirtualInputName(name);
    route.firstChannel = route.ownEndpoint ? pairFor(name, inputPairs()) : 0;
    return route;
}

juce::AudioDeviceManager::AudioDeviceSetup buildSetup(const QString &name, bool input, const Route &route)
{
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    const juce::String deviceName = route.ownEndpoint ? PlatformAudio::StravonAsioDeviceName : toJuce(name);
    setup.outputDeviceName = input ? juce::String() : deviceName;
    setup.inputDeviceName = input ? deviceName : juce::String();
    setup.sampleRate = InternalRate;
    setup.bufferSize = InitialBufferSize;
    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;
    setup.inputChannels.clear();
    setup.outputChannels.clear();
    if (route.firstChannel >= 0) {
        juce::BigInteger &channels = input ? setup.inputChannels : setup.outputChannels;
        channels.setRange(route.firstChannel, 2, true);
    }
    return setup;
}

int firstBufferSize(int latencyMode)
{
    switch (latencyMode) {
    case AudioMixer::UltraLow:
        return 480;
    case AudioMixer::Medium:
        return 14400;
    case AudioMixer::High:
        return 24000;
    default:
        return 4800;
    }
}

juce::String windowsAudioType(int latencyMode)
{
    return latencyMode == AudioMixer::UltraLow ? PlatformAudio::WindowsAudioLowLatencyTypeName
                                               : PlatformAudio::WindowsAudioTypeName;
}

int internalBlockLength(double deviceRate, int deviceBufferSize)
{
    if (static_cast<int>(deviceRate) == static_cast<int>(InternalRate) || deviceRate <= 0.0)
        return deviceBufferSize;
    return roundHalfEven(deviceBufferSize * InternalRate / deviceRate);
}

} // namespace DeviceRouting

bool setupAsioDevice(juce::AudioDeviceManager &manager, juce::AudioDeviceManager::AudioDeviceSetup &setup)
{
    manager.setCurrentAudioDeviceType(PlatformAudio::AsioTypeName, true);
    // 0: the driver's own buffer size.
    setup.bufferSize = 0;
    if (!applySetup(manager, setup))
        return false;
    const auto current = manager.getAudioDeviceSetup();
    if (current.sampleRate == InternalRate)
        return true;
    setup.bufferSize = roundHalfEven(current.bufferSize * current.sampleRate / InternalRate);
    return applySetup(manager, setup);
}

bool setupWindowsAudioDevice(juce::AudioDeviceManager &manager, int latencyMode,
                             juce::AudioDeviceManager::AudioDeviceSetup &setup)
{
    manager.setCurrentAudioDeviceType(DeviceRouting::windowsAudioType(latencyMode), true);
    if (latencyMode == AudioMixer::UltraLow)
        return applySetup(manager, setup);

    const int first = DeviceRouting::firstBufferSize(latencyMode);
    setup.bufferSize = first;
    if (!applySetup(manager, setup))
        return false;
    const auto current = manager.getAudioDeviceSetup();
    if (current.sampleRate == InternalRate)
        return true;
    // The same duration at the rate the device insists on.
    setup.bufferSize = static_cast<int>(current.sampleRate / InternalRate * first);
    return applySetup(manager, setup);
}

bool AudioMixerInput::openDevice(const QString &deviceName, AudioCallbacks *callbacks, int latencyMode)
{
    // Rings emptied, meters and reports reset, muted everywhere, old instances gone, disarmed.
    resetForOpening(deviceName, callbacks);
    for (int k = 0; k < Submix::Count; ++k)
        setVolumeDb(k, LevelMeter::SilenceDb);

    juce::AudioDeviceManager &manager = deviceManager();
    const bool opened
        = openRoute(manager, deviceName, true, DeviceRouting::inputRoute(deviceName), latencyMode);

    double rate = InternalRate;
    int bufferSize = 0;
    if (opened)
        currentFormat(manager, rate, bufferSize);
    prepareCapture(rate, bufferSize);

    // One instance per submix; each output prepares the one of its submix.
    OlvanePluginModule module;
    if (module.hasDescription()) {
        for (int k = 0; k < Submix::Count; ++k)
            setPluginInstance(k, module.createInstance(bufferSize));
    }

    // Added whether or not the device runs: without a device it is simply never called.
    const juce::ScopedLock locker(manager.getAudioCallbackLock());
    manager.addAudioCallback(this);
    return opened;
}

void AudioMixerInput::closeDevice()
{
    juce::AudioDeviceManager &manager = deviceManager();
    {
        const juce::ScopedLock locker(manager.getAudioCallbackLock());
        manager.removeAudioCallback(this);
    }
    manager.closeAudioDevice();
    releasePluginInstances();
}

bool AudioSubmixOutput::openDevice(const QString &deviceName, AudioCallbacks *callbacks, int latencyMode)
{
    // Resampler, filters, meters, reports and the spectrum tap start afresh.
    resetForOpening(deviceName, callbacks);

    juce::AudioDeviceManager &manager = deviceManager();
    const bool opened
        = openRoute(manager, deviceName, false, DeviceRouting::outputRoute(deviceName), latencyMode);

    double rate = InternalRate;
    int bufferSize = 0;
    if (opened)
        currentFormat(manager, rate, bufferSize);
    const int b = prepareBlocks(rate, bufferSize);
    // The submix's blocks at 48000 Hz must split into whole quarters.
    const bool started = opened && b > 0 && b % 4 == 0;

    if (b > 0) {
        if (auto *equaliser = dynamic_cast<AudioOutputEqualiser *>(stages().equaliser))
            equaliser->core().prepare(b);
    }

    OlvanePluginModule module;
    setSamplesInstance(nullptr);
    if (module.hasDescription())
        setSamplesInstance(module.createInstance(bufferSize));

    if (b > 0) {
        prepareSamplesChain(b);
        for (AudioMixerInput *input : inputs())
            input->prepareChain(submix(), b);
    }

    if (!started) {
        if (callbacks != nullptr)
            callbacks->onAudioNotStarted(submix(), deviceName);
        return false;
    }
    const juce::ScopedLock locker(manager.getAudioCallbackLock());
    manager.addAudioCallback(this);
    return true;
}

void AudioSubmixOutput::closeDevice()
{
    juce::AudioDeviceManager &manager = deviceManager();
    {
        const juce::ScopedLock locker(manager.getAudioCallbackLock());
        manager.removeAudioCallback(this);
    }
    manager.closeAudioDevice();
    // Its editor goes first, then releaseResources.
    setSamplesInstance(nullptr);
}

void AudioMixer::setPluginState(SubmixID submix, const QString &name, const QByteArray &state)
{
    if (!m_running.load() || !Submix::isValid(submix) || state.isEmpty() || state.size() > INT_MAX)
        return;
    // Under the lock of the output that processes the instance: the Monitor output's while it
    // renders the submix (taken first), and the output's own.
    const auto transfer = [&](AudioSubmixOutput &target, juce::AudioPluginInstance *instance) {
        AudioSubmixOutput *monitor = monitorRendering(submix);
        const juce::ScopedLock first(monitor != nullptr ? monitor->callbackLock() : target.callbackLock());
        const juce::ScopedLock second(target.callbackLock());
        if (instance != nullptr)
            instance->setStateInformation(state.constData(), static_cast<int>(state.size()));
    };

    if (name == SamplesChannelName) {
        for (const auto &output : m_outputs) {
            if (output->submix() == submix)
                transfer(*output, output->samplesInstance());
        }
        return;
    }
    // An output's name, or one configured both ways, names no channel.
    AudioMixerInput *channel = input(inputIndex(name));
    AudioSubmixOutput *target = output(firstOutputOf(submix));
    if (channel == nullptr || target == nullptr)
        return;
    transfer(*target, channel->pluginInstance(submix));
}

void AudioEngine::callSetOlvaneParams(SubmixID submix, QString deviceName, QByteArray state)
{
    // The caller, blocked until this returns, must not hold the lock (see the header).
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->setPluginState(submix, deviceName, state);
}
