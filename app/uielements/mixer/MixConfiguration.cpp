/*
 * Builds the mixer configuration that a stored layout wants from the devices present now, and
 * compares it with the running one. Submix outputs and channel inputs that are present go into the
 * devices to open. Absent ones still go into the watched lists. Virtual inputs are always opened
 * and never watched.
 */
#include "uielements/mixer/MixConfiguration.h"

#include "engine/AudioEngine.h"

WantedMixConfiguration wantedMixConfiguration(const MixerState &state, const QStringList &presentInputs,
                                              const QStringList &presentOutputs)
{
    WantedMixConfiguration wanted;
    // Submixes are walked in index order from Stream, so each output stays paired with its submix
    // id by position.
    for (SubmixID j = Submix::Stream; j < Submix::Count; ++j) {
        const QString &output = state.submixes[j].outputAudioDeviceName;
        if (presentOutputs.contains(output)) {
            wanted.devices.outputs.append(output);
            wanted.devices.submixes.append(j);
        }
        wanted.watchedOutputs.append(output);
    }
    for (const ChannelSettings &channel : state.channels) {
        const QString &device = channel.inputAudioDeviceName;
        if (AudioEngine::isVirtualInputName(device)) {
            wanted.devices.inputs.append(device);
            continue;
        }
        // A device named by two channels is appended once for each of them.
        if (presentInputs.contains(device))
            wanted.devices.inputs.append(device);
        wanted.watchedInputs.append(device);
    }
    return wanted;
}

bool mixConfigurationDiffers(const MixDevices &wanted, const MixDevices &running, const MixerState &stored)
{
    // Sizes are compared first, then membership, so the order of the devices does not matter.
    if (wanted.inputs.size() != running.inputs.size() || wanted.outputs.size() != running.outputs.size())
        return true;
    for (const QString &input : wanted.inputs) {
        if (!running.inputs.contains(input))
            return true;
    }
    for (const QString &output : wanted.outputs) {
        if (!running.outputs.contains(output))
            return true;
    }
    // The k-th running output plays the k-th running submix. A pair whose submix is invalid, or
    // whose stored output name differs, counts as a change even when the device sets match.
    for (int k = 0; k < running.outputs.size() && k < running.submixes.size(); ++k) {
        const SubmixID runs = running.submixes[k];
        if (!Submix::isValid(runs) || stored.submixes[runs].outputAudioDeviceName != running.outputs[k])
            return true;
    }
    return false;
}
