#pragma once

// How a configured device name becomes a JUCE device setup: the hardware's own endpoints go
// through its ASIO driver on fixed channel pairs, every other device through Windows audio in
// one of four latency modes.

#include <juce_audio_devices/juce_audio_devices.h>

#include <QString>

namespace DeviceRouting {

// The mixer's own rate, which every opening asks for first.
constexpr double InternalRate = 48000.0;

// Where a device name leads. An own endpoint that names no known pair has no channel and
// cannot be opened.
struct Route
{
    bool ownEndpoint = false;
    // First channel of the pair (bit number in the channel set), or -1.
    int firstChannel = -1;
};

// The hardware's own endpoints are known by AudioEngine's name rules: mix endpoints for
// outputs, virtual inputs for inputs.
Route outputRoute(const QString &name);
Route inputRoute(const QString &name);

// The setup the opening starts from: 48000 Hz, 480 samples, one pair of the device's
// channels in the given direction; the ASIO device for an own endpoint, else the name.
juce::AudioDeviceManager::AudioDeviceSetup buildSetup(const QString &name, bool input, const Route &route);

// The first buffer size of a latency mode for Windows audio (a mode outside 0 to 3 counts as
// mode 1), and the device type it uses.
int firstBufferSize(int latencyMode);
juce::String windowsAudioType(int latencyMode);

// The device's block at 48000 Hz: the buffer size itself at 48000 Hz, otherwise
// N x 48000 / rate, halves to even.
int internalBlockLength(double deviceRate, int deviceBufferSize);

// The rate and buffer size the manager's device runs at; (48000, 0) without a device.
void currentFormat(juce::AudioDeviceManager &manager, double &rate, int &bufferSize);
// Opens the device of a route in a latency mode. An own endpoint without a pair is refused
// before anything is opened.
bool openRoute(juce::AudioDeviceManager &manager, const QString &name, bool input, const Route &route,
               int latencyMode);

} // namespace DeviceRouting

// Select the device type on the manager and apply the setup (treated as the chosen device).
// The setup's buffer size is changed to the one that was applied last. False when a setup
// was refused.
bool setupAsioDevice(juce::AudioDeviceManager &manager, juce::AudioDeviceManager::AudioDeviceSetup &setup);
bool setupWindowsAudioDevice(juce::AudioDeviceManager &manager, int latencyMode,
                             juce::AudioDeviceManager::AudioDeviceSetup &setup);
