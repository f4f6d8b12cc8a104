// The mixer's voice-effect, output equaliser and spectrum tap operations.

#include "engine/AudioMixer.h"

#include "engine/AudioMixerInput.h"
#include "engine/AudioOutputStages.h"
#include "engine/AudioSubmixOutput.h"
#include "engine/TFXEffects.h"

// Scans outputs in index order and returns the index of the first one bound to the submix, or -1
// when none is; every caller checks for that negative result before using the index.
int AudioMixer::firstOutputOf(SubmixID submix) const
{
    for (int j = 0; j < outputCount(); ++j) {
        if (m_outputs[static_cast<size_t>(j)]->submix() == submix)
            return j;
    }
    return -1;
}

// Only when the output currently being monitored belongs to this submix does this return the last
// Monitor output; in every other case the result is null, and callers fall back to the target's
// own lock.
AudioSubmixOutput *AudioMixer::monitorRendering(SubmixID submix) const
{
    const AudioSubmixOutput *monitored = output(m_monitoredOutput);
    if (monitored == nullptr || monitored->submix() != submix)
        return nullptr;
    return output(lastOutputOf(Submix::Monitor));
}

void AudioMixer::changeEffect(SubmixID submix, const QString &channel, ChannelEffect::Slot slot,
                              const std::function<void(ChannelEffectStage &)> &change)
{
    if (!m_running.load() || !Submix::isValid(submix))
        return;
    // The Monitor output's lock first while it renders the submix, then the output's own.
    const auto underLocks = [&](int j, ChannelEffectStage *effect) {
        AudioSubmixOutput &target = *m_outputs[static_cast<size_t>(j)];
        AudioSubmixOutput *monitor = monitorRendering(submix);
        // When nothing monitors the submix, both locks are the target's own; JUCE's
        // CriticalSection is re-entrant, so taking it a second time does not block.
        const juce::ScopedLock first(monitor != nullptr ? monitor->callbackLock() : target.callbackLock());
        const juce::ScopedLock second(target.callbackLock());
        // An empty slot still takes the locks but leaves the change unapplied.
        if (effect != nullptr)
            change(*effect);
    };

    if (channel == SamplesChannelName) {
        // Every output of the submix has a Samples channel of its own.
        for (int j = 0; j < outputCount(); ++j) {
            // Each matching output's own Samples stage is changed, so one call can touch several
            // outputs.
            if (m_outputs[static_cast<size_t>(j)]->submix() == submix)
                underLocks(j, m_outputs[static_cast<size_t>(j)]->samplesEffect(slot));
        }
        return;
    }
    // An output's name, or one configured both ways, addresses no channel.
    AudioMixerInput *source = input(inputIndex(channel));
    // The first output of the submix only supplies the lock; the stage itself belongs to the input
    // and is shared by that submix's outputs.
    const int j = firstOutputOf(submix);
    // An unknown channel or a submix with no output changes nothing, silently.
    if (source == nullptr || j < 0)
        return;
    underLocks(j, source->effect(submix, slot));
}

void AudioMixer::setVoiceFx(SubmixID submix, const QString &channel, bool on, int mode, float pitch,
                            float intensity, int robotSize)
{
    changeEffect(submix, channel, ChannelEffect::VoiceChanger, [&](ChannelEffectStage &stage) {
        // A slot holding a stage of another type fails the cast and is left unchanged; the other
        // setters below follow the same rule.
        if (auto *effect = dynamic_cast<TFXVoiceChanger *>(&stage))
            effect->setParameters(on, mode, pitch, intensity, robotSize);
    });
}

void AudioMixer::setTelephoneFx(SubmixID submix, const QString &channel, bool on, float intensity)
{
    changeEffect(submix, channel, ChannelEffect::Telephone, [&](ChannelEffectStage &stage) {
        if (auto *effect = dynamic_cast<TFXTelephone *>(&stage))
            effect->setParameters(on, intensity);
    });
}

void AudioMixer::setReverbFx(SubmixID submix, const QString &channel, bool on, float predelay, float decay,
                             float lowpass, float level)
{
    changeEffect(submix, channel, ChannelEffect::Reverb, [&](ChannelEffectStage &stage) {
        if (auto *effect = dynamic_cast<TFXReverb *>(&stage))
            effect->setParameters(on, predelay, decay, lowpass, level);
    });
}

void AudioMixer::setDelayFx(SubmixID submix, const QString &channel, bool on, float time, float feedback,
                            float lowpass, float level)
{
    changeEffect(submix, channel, ChannelEffect::Delay, [&](ChannelEffectStage &stage) {
        if (auto *effect = dynamic_cast<TFXDelay *>(&stage))
            effect->setParameters(on, time, feedback, lowpass, level);
    });
}

void AudioMixer::setOutputEqBand(SubmixID submix, const QString &outputName, int band, bool enabled, int type,
                                 float frequency, float width, float gain)
{
    // The name is checked only to exist; it does not choose the output that receives the band.
    if (!m_running.load() || outputIndex(outputName) < 0)
        return;
    // The band goes to the first output of the submix, whichever output the name is.
    const int j = firstOutputOf(submix);
    // The index must also fall inside the stage list, which is indexed in parallel with the
    // outputs.
    if (j < 0 || static_cast<size_t>(j) >= m_outputStages.size())
        return;
    AudioSubmixOutput &target = *m_outputs[static_cast<size_t>(j)];
    // Holding the output's callback lock keeps a band change from landing halfway through a
    // rendered block.
    const juce::ScopedLock lock(target.callbackLock());
    m_outputStages[static_cast<size_t>(j)]->equaliser.core().setBand(band, enabled, type, frequency, width,
                                                                     gain);
}

void AudioMixer::switchSpectrumTap(SubmixID submix, const QString &name, bool on)
{
    if (!m_running.load())
        return;
    // The Samples name is accepted without an output lookup; any other name must be a known
    // output.
    const bool samples = name == SamplesChannelName;
    if (!samples && outputIndex(name) < 0)
        return;
    // A submix with no output gives index -1, and the null check below rejects that case.
    AudioSubmixOutput *target = output(firstOutputOf(submix));
    if (target == nullptr)
        return;
    // The flags are atomic: the callback reads them once per block without this thread
    // taking its lock.
    if (samples) {
        target->samplesTapEnabled().store(on);
        // The FIFO is emptied on both enabling and disabling, so the first read after a switch
        // starts from fresh data.
        target->samplesTap().reset();
    } else {
        target->tapEnabled().store(on);
        target->tap().reset();
    }
}

void AudioMixer::enableSpectrumTap(SubmixID submix, const QString &name)
{
    switchSpectrumTap(submix, name, true);
}

void AudioMixer::disableSpectrumTap(SubmixID submix, const QString &name)
{
    switchSpectrumTap(submix, name, false);
}

const juce::AudioBuffer<float> &AudioMixer::readSpectrumTap(SubmixID submix, const QString &name)
{
    // Every rejected request returns the same empty buffer, so callers always receive a valid
    // reference and never null.
    if (!m_running.load())
        return m_emptyTapBuffer;
    const bool samples = name == SamplesChannelName;
    if (!samples && outputIndex(name) < 0)
        return m_emptyTapBuffer;
    AudioSubmixOutput *target = output(firstOutputOf(submix));
    if (target == nullptr)
        return m_emptyTapBuffer;
    // Only the FIFO's own lock: feeding and draining meet in the ring alone.
    return samples ? target->samplesTap().popAll() : target->tap().popAll();
}
