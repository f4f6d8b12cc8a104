#include "platform/PlatformAudioDeviceManager.h"

#include "platform/SimulatedAudioDevices.h"

PlatformAudioDeviceManager::PlatformAudioDeviceManager()
{
    getAvailableDeviceTypes();
}

void PlatformAudioDeviceManager::createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType> &types)
{
    types.add(new SimulatedAsioDeviceType());
    types.add(new SimulatedWindowsAudioType(PlatformAudio::WindowsAudioTypeName));
    types.add(new SimulatedWindowsAudioType(PlatformAudio::WindowsAudioLowLatencyTypeName));
}
