#pragma once

// The voice effects, the output equaliser and the spectrum taps as stages of the signal path:
// what the mixer installs into its device objects when a configuration creates them.

#include "engine/AudioStages.h"
#include "engine/BandsFilterCore.h"

#include <juce_audio_basics/juce_audio_basics.h>

class AudioMixerInput;
class AudioSubmixOutput;

// The output equaliser of one submix output. Its bands are changed under the output's audio
// callback lock and processed by that output's callback, on the renderer's own block.
class AudioOutputEqualiser : public SubmixBlockStage
{
public:
    // Flat, and prepared for blocks of up to maximumBlockLength (the filters keep no buffers,
    // so any later block length works too).
    explicit AudioOutputEqualiser(int maximumBlockLength);

    void processSubmixBlock(const SubmixRenderContext &renderer, const SamplesChannelContext &source,
                            SubmixID submix, juce::AudioBuffer<float> &block) override;

    BandsFilterCore &core() { return m_core; }

private:
    BandsFilterCore m_core;
};

// The spectrum tap of a submix output, last in its chain: while the output's tap is on, the
// block's (left + right) / 2 goes into the output's tap FIFO and the engine hears of it.
class AudioSpectrumTapStage : public SubmixBlockStage
{
public:
    void processSubmixBlock(const SubmixRenderContext &renderer, const SamplesChannelContext &source,
                            SubmixID submix, juce::AudioBuffer<float> &block) override;
};

// The same step for a Samples channel, for its renderer after the Samples meter: while the
// source's Samples tap is on and its Samples channel not muted, the channel's mono mix goes
// into the source's Samples tap, announced as the source's submix and "Samples".
// [device thread], under the renderer's audio callback lock; allocates nothing.
void feedSamplesSpectrumTap(const SubmixRenderContext &renderer, const SamplesChannelContext &source,
                            const juce::AudioBuffer<float> &samples);

// The stages a configuration gives one output; the mixer owns them for as long as the output
// exists.
struct AudioOutputStageSet
{
    explicit AudioOutputStageSet(int maximumBlockLength)
        : equaliser(maximumBlockLength)
    { }

    AudioOutputEqualiser equaliser;
    AudioSpectrumTapStage spectrumTap;
};

namespace AudioOutputStages {
// The four voice effects of a channel in each submix, switched off.
void installVoiceEffects(AudioMixerInput &input);
// The four voice effects of an output's Samples channel, switched off.
void installSamplesEffects(AudioSubmixOutput &output);
// Makes the output run the set's equaliser and spectrum tap; other stages stay as they are.
// Engine thread, before the output's device runs.
void attach(AudioSubmixOutput &output, AudioOutputStageSet &stages);
} // namespace AudioOutputStages
