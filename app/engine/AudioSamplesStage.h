#pragma once

// The sample pads in the submix chain: the Samples channel of every output and the recorder.

#include "engine/AudioStages.h"
#include "engine/SampleSlot.h"

// One object serves every output of a mixer: it keeps no state of its own, everything it
// changes lives in the slot tables, the recording and the outputs. Both operations run on an
// output device thread under that output's audio callback lock and allocate nothing.
class AudioSamplesStage : public SamplesChannelRenderer, public SubmixBlockStage
{
public:
    // The Samples channel `source` rendered by `renderer`: the playing slots of the table
    // and the source's preview summed into `samplesBuffer`, then (with `process`) the
    // channel's volume, plug-in and voice effects; added to `mix` when `mixIn` and not
    // muted; then its meter, spectrum tap and level report. Playback ends, progress and the
    // end of the preview are reported for the source's submix.
    void renderSamplesChannel(const SubmixRenderContext &renderer, juce::AudioBuffer<float> &samplesBuffer,
                              SampleSlotTable *slotTable, juce::AudioBuffer<float> &mix,
                              const SamplesChannelContext &source, bool mixIn, bool process) override;

    // The recorder: appends the finished block of the submix to the recording attached to
    // `source`, up to its capacity; a full recording is reported stopped, with its length,
    // one block later and detached.
    void processSubmixBlock(const SubmixRenderContext &renderer, const SamplesChannelContext &source,
                            SubmixID submix, juce::AudioBuffer<float> &block) override;

private:
    // Adds samples `from` to `end` of `audio`, at most the block's length, into the block and
    // returns how many that is; negative when `from` lies beyond `end`.
    static int addAudio(const juce::AudioBuffer<float> &audio, int from, int end,
                        juce::AudioBuffer<float> &samplesBuffer);
    static void renderSlot(SampleSlot &slot, juce::AudioBuffer<float> &samplesBuffer,
                           const SamplesChannelContext &source);
    static void renderPreview(SampleSlot &preview, juce::AudioBuffer<float> &samplesBuffer,
                              const SamplesChannelContext &source);
};
