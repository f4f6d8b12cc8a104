#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// The device manager every device object of the engine uses: it offers the device types the
// engine asks for by name ("ASIO", "Windows Audio", "Windows Audio (Low Latency Mode)"), served
// by the simulated hardware and the system's real devices.
class PlatformAudioDeviceManager : public juce::AudioDeviceManager
{
public:
    // Creates and scans the device types at once, so that a type can be selected by name before
    // any device was opened (JUCE scans them lazily, and its scan is private).
    PlatformAudioDeviceManager();

    void createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType> &types) override;
};
