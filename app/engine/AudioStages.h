#pragma once

// Seams between the signal path (capture, rings, submix output callback) and the stages that
// other parts of the engine put into it: the voice effects of a channel, the Samples
// channel, the output equaliser, the recorder and the spectrum tap. Where a stage is absent
// the signal path skips it and the audio passes unchanged.

#include <juce_audio_basics/juce_audio_basics.h>

#include <QHash>
#include <QString>

#include "common/AudioTypes.h"
#include "engine/SampleRingBuffer.h"

#include <array>
#include <atomic>
#include <memory>

class LevelMeter;
struct LevelReport;
struct SampleSlot;

namespace juce {
class AudioPluginInstance;
}

// What a stage gets of the output whose callback renders the block, and no more: its name and
// reports, the empty MIDI buffer for hosted instances, and the scratch and FIFO of its spectrum
// tap. Built by the output callback for each block; refers to the output's own members.
// [device thread], under the renderer's audio callback lock.
struct SubmixRenderContext
{
    // The renderer's own submix and device name: its taps report under them, also while it
    // renders another submix (monitoring).
    SubmixID submix;
    const QString &name;
    AudioCallbacks *callbacks;
    juce::MidiBuffer &midiBuffer;
    // The mono scratch block of the spectrum taps, as long as the renderer's blocks.
    juce::AudioBuffer<float> &tapBlock;
    SampleTapFifo &tap;
    const std::atomic<bool> &tapEnabled;
};

// The playback slots of one submix by sample id; owned by the mixer, rendered by one output
// callback at a time under that output's audio callback lock.
using SampleSlotTable = QHash<QString, SampleSlot>;

// One voice effect of a channel (or of a Samples channel) in one submix. Both operations run
// under the audio callback lock of the output that renders the submix: prepare on the engine
// thread, process on that output's device thread.
class ChannelEffectStage
{
public:
    virtual ~ChannelEffectStage() = default;
    virtual void prepare(int blockLength) = 0;
    // Processes the stereo block at 48000 Hz in place; its length is at most the prepared one.
    virtual void process(juce::AudioBuffer<float> &block) = 0;
};

// The voice effects of a channel in one submix, in chain order.
namespace ChannelEffect {
enum Slot { Delay = 0, Reverb, Telephone, VoiceChanger, Count };
}

// What a stage gets of the output whose submix the block is (the source: the renderer itself,
// or the output it monitors), and no more: its Samples channel (volume, mute, plug-in
// instance, voice effects, meter, spectrum tap) and the recording attached to it. Built by the
// output callback for each stage call; refers to the source's own members, so a value read
// through it is the one the source holds at that moment, and what a stage changes (the
// slots, the meter, a recording that detaches itself) changes the source.
// [device thread], under the renderer's audio callback lock.
struct SamplesChannelContext
{
    // The source's submix, which its reports name, and its callbacks.
    SubmixID submix;
    AudioCallbacks *callbacks;
    // Written by the GUI thread without the lock.
    const std::atomic<float> &volumeDb;
    const std::atomic<bool> &muted;
    const std::unique_ptr<juce::AudioPluginInstance> &instance;
    const std::array<std::unique_ptr<ChannelEffectStage>, ChannelEffect::Count> &effects;
    LevelMeter &meter;
    LevelReport &lastReported;
    SampleTapFifo &tap;
    const std::atomic<bool> &tapEnabled;
    // The mixer's recording while the source records its submix, and while the source
    // previews it on its Samples channel; the recorder detaches a full recording itself.
    SampleSlot *&recorder;
    SampleSlot *const &preview;
};

// Renders a Samples channel into a submix block (the sample-pad code). Called by the output
// callback of `renderer` (its render context) under its audio callback lock: `source` is the
// Samples channel of the output it belongs to (the renderer itself, or the output it
// monitors); `slotTable` the table to play; `mix` the submix block to add to when `mixIn`;
// `process` whether the channel's volume, plug-in and effects run.
class SamplesChannelRenderer
{
public:
    virtual ~SamplesChannelRenderer() = default;
    virtual void renderSamplesChannel(const SubmixRenderContext &renderer,
                                      juce::AudioBuffer<float> &samplesBuffer, SampleSlotTable *slotTable,
                                      juce::AudioBuffer<float> &mix, const SamplesChannelContext &source,
                                      bool mixIn, bool process)
        = 0;
};

// A step of the submix chain after the channels and the Samples channel are mixed: the output
// equaliser, the recorder, the spectrum tap. Called by the output callback of `renderer` (its
// render context) under its audio callback lock, with the block of the submix `submix` (the one the block
// belongs to, which differs from the renderer's own while it monitors another submix) and
// `source`, the Samples channel of that submix's output.
class SubmixBlockStage
{
public:
    virtual ~SubmixBlockStage() = default;
    virtual void processSubmixBlock(const SubmixRenderContext &renderer, const SamplesChannelContext &source,
                                    SubmixID submix, juce::AudioBuffer<float> &block)
        = 0;
};

// The stages an output runs, not owned; their owner keeps them alive while the output
// exists and changes them under the output's audio callback lock.
struct SubmixStages
{
    SamplesChannelRenderer *samples = nullptr;
    // On the renderer's own block, after the output volume.
    SubmixBlockStage *equaliser = nullptr;
    // The recorder of the source output, after the equaliser, before the rate conversion.
    SubmixBlockStage *recorder = nullptr;
    // Last, after the block went to the device.
    SubmixBlockStage *spectrumTap = nullptr;
};
