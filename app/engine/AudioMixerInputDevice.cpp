// AudioMixerInput: opening and closing its capture device, with the hosted plug-in instances
// of its channel.
#include "engine/AudioMixerInput.h"

#include "common/AudioTypes.h"
#include "engine/AudioDeviceOpening.h"
#include "engine/AudioPluginHost.h"

bool AudioMixerInput::openDevice(const QString &deviceName, AudioCallbacks *callbacks, int latencyMode)
{
    // Rings emptied, meters and reports reset, muted everywhere, old instances gone, disarmed.
    resetForOpening(deviceName, callbacks);
    for (int k = 0; k < Submix::Count; ++k)
        setVolumeDb(k, LevelMeter::SilenceDb);

    juce::AudioDeviceManager &manager = deviceManager();
    const bool opened = DeviceRouting::openRoute(manager, deviceName, true,
                                                 DeviceRouting::inputRoute(deviceName), latencyMode);

    double rate = DeviceRouting::InternalRate;
    int bufferSize = 0;
    if (opened)
        DeviceRouting::currentFormat(manager, rate, bufferSize);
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
