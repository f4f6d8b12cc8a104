// How the mixer's devices open: the routes of device names, the JUCE device setups and the
// ASIO and Windows audio types. The devices' own opening and closing are in
// AudioMixerInputDevice.cpp and AudioSubmixOutputDevice.cpp.

#include "engine/AudioDeviceOpening.h"

#include "common/AudioTypes.h"
#include "engine/AudioEngine.h"
#include "engine/AudioMixer.h"
#include "engine/AudioMixerInput.h"
#include "platform/SimulatedAudioDevices.h"

#include <array>
#include <cmath>

namespace {
using DeviceRouting::InternalRate;
// Every setup starts at 480 samples, which is 10 ms at 48000 Hz; the ASIO path swaps it for 0 and
// the Windows path for its mode's size, except in ultra-low mode, which keeps it.
constexpr int InitialBufferSize = 480;

// A text to look for in a device name, and the first channel of the stereo pair it selects (that
// channel and the next).
struct PairEntry
{
    QString text;
    int firstChannel;
};

// Tested in order; the first text the name contains wins.
const std::array<PairEntry, 4> &outputPairs()
{
    // The table is built once, on the first call; the search goes in this order, so a name
    // containing two of these texts takes the earlier pair.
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
    // Virtual inputs 0 to 5 take pairs two channels apart, starting at 10: input 2 gets channels
    // 14 and 15.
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
    // Both sides are lowered, so the match ignores case and can fall anywhere in the name.
    return name.toLower().contains(text.toLower());
}

template <size_t N> int pairFor(const QString &name, const std::array<PairEntry, N> &pairs)
{
    for (const PairEntry &entry : pairs) {
        if (containsIgnoringCase(name, entry.text))
            return entry.firstChannel;
    }
    // -1 means no pair; openRoute refuses an own endpoint that gets it.
    return -1;
}

juce::String toJuce(const QString &text)
{
    // Goes through UTF-8 so non-ASCII device names keep their characters; the temporary byte array
    // lives until the end of the statement, while juce::String reads it.
    return juce::String(juce::CharPointer_UTF8(text.toUtf8().constData()));
}

bool applySetup(juce::AudioDeviceManager &manager, const juce::AudioDeviceManager::AudioDeviceSetup &setup)
{
    // The manager reports failure as an error text, so an empty text means the setup was applied.
    return manager.setAudioDeviceSetup(setup, true).isEmpty();
}

} // namespace

namespace DeviceRouting {

Route outputRoute(const QString &name)
{
    Route route;
    route.ownEndpoint = AudioEngine::isStravonMixEndpoint(name);
    // Any other device uses its first two channels.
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
    // An own endpoint always opens the hardware's ASIO device by that fixed name; the pair, not
    // the name, picks its channels.
    const juce::String deviceName = route.ownEndpoint ? PlatformAudio::StravonAsioDeviceName : toJuce(name);
    setup.outputDeviceName = input ? juce::String() : deviceName;
    setup.inputDeviceName = input ? deviceName : juce::String();
    setup.sampleRate = InternalRate;
    setup.bufferSize = InitialBufferSize;
    // Default channels are off, so only the pair set below is enabled; with no pair (-1), both
    // channel sets stay empty.
    setup.useDefaultInputChannels = false;
    setup.useDefaultOutputChannels = false;
    setup.inputChannels.clear();
    setup.outputChannels.clear();
    if (route.firstChannel >= 0) {
        juce::BigInteger &channels = input ? setup.inputChannels : setup.outputChannels;
        // Sets two bits from the first channel: 16 enables channels 16 and 17.
        channels.setRange(route.firstChannel, 2, true);
    }
    return setup;
}

int firstBufferSize(int latencyMode)
{
    // At 48000 Hz these are 10 ms (ultra-low), 300 ms (medium), 500 ms (high) and 100 ms for every
    // other mode.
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
    // Only the integer parts are compared, and a non-positive rate keeps the buffer size; at 44100
    // Hz, 441 samples give 441 × 48000 / 44100 = 480.
    if (static_cast<int>(deviceRate) == static_cast<int>(InternalRate) || deviceRate <= 0.0)
        return deviceBufferSize;
    return roundHalfEven(deviceBufferSize * InternalRate / deviceRate);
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
    // A device that reports no usable rate is treated like no device: its buffer size is dropped
    // too.
    if (rate <= 0.0) {
        rate = InternalRate;
        bufferSize = 0;
    }
}

// Opens the device a route and a latency mode name. An own endpoint without a pair is
// refused before anything is opened.
bool openRoute(juce::AudioDeviceManager &manager, const QString &name, bool input, const Route &route,
               int latencyMode)
{
    // The manager creates and scans its device types when they are first asked for.
    manager.getAvailableDeviceTypes();
    // Checked before any device type is chosen, so the manager's current device is left alone.
    if (route.ownEndpoint && route.firstChannel < 0)
        return false;
    auto setup = buildSetup(name, input, route);
    return route.ownEndpoint ? setupAsioDevice(manager, setup)
                             : setupWindowsAudioDevice(manager, latencyMode, setup);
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
    // The rate is compared exactly, so only a driver that accepted 48000 Hz keeps its own buffer
    // size.
    if (current.sampleRate == InternalRate)
        return true;
    // The driver's buffer is scaled by its rate over 48000 and the setup is applied again; a
    // driver at 96000 Hz with 512 samples gets 1024.
    setup.bufferSize = roundHalfEven(current.bufferSize * current.sampleRate / InternalRate);
    return applySetup(manager, setup);
}

bool setupWindowsAudioDevice(juce::AudioDeviceManager &manager, int latencyMode,
                             juce::AudioDeviceManager::AudioDeviceSetup &setup)
{
    manager.setCurrentAudioDeviceType(DeviceRouting::windowsAudioType(latencyMode), true);
    // Ultra-low mode uses the low-latency type with buildSetup's 480 samples and no second
    // attempt.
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
