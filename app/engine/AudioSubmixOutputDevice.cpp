// AudioSubmixOutput: opening and closing its output device, with the Samples channel's hosted
// plug-in instance.
#include "engine/AudioSubmixOutput.h"

#include "common/AudioTypes.h"
#include "engine/AudioDeviceOpening.h"
#include "engine/AudioMixerInput.h"
#include "engine/AudioOutputStages.h"
#include "engine/AudioPluginHost.h"

bool AudioSubmixOutput::openDevice(const QString &deviceName, AudioCallbacks *callbacks, int latencyMode)
{
    // Resampler, filters, meters, reports and the spectrum tap start afresh.
    resetForOpening(deviceName, callbacks);

    juce::AudioDeviceManager &manager = deviceManager();
    const bool opened = DeviceRouting::openRoute(manager, deviceName, false,
                                                 DeviceRouting::outputRoute(deviceName), latencyMode);

    double rate = InternalRate;
    int bufferSize = 0;
    if (opened)
        DeviceRouting::currentFormat(manager, rate, bufferSize);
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
