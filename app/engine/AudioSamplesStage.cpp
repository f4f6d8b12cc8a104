#include "engine/AudioSamplesStage.h"

#include "engine/AudioOutputStages.h"
#include "engine/LevelMeter.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>

int AudioSamplesStage::addAudio(const juce::AudioBuffer<float> &audio, int from, int end,
                                juce::AudioBuffer<float> &samplesBuffer)
{
    const int left = end - from;
    if (left < 0)
        return left;
    const int n = std::min(samplesBuffer.getNumSamples(), left);
    if (n > 0 && audio.getNumChannels() > 0 && samplesBuffer.getNumChannels() > 0) {
        // The first contribution is copied into the cleared block, later ones summed; audio
        // marked clear adds nothing.
        const int right = std::min(1, audio.getNumChannels() - 1);
        samplesBuffer.addFrom(0, 0, audio, 0, from, n);
        if (samplesBuffer.getNumChannels() > 1)
            samplesBuffer.addFrom(1, 0, audio, right, from, n);
    }
    return n;
}

void AudioSamplesStage::renderSlot(SampleSlot &slot, juce::AudioBuffer<float> &samplesBuffer,
                                   const SamplesChannelContext &source)
{
    if (slot.buffer == nullptr)
        return;
    const int length = slot.buffer->getNumSamples();
    const int n = addAudio(*slot.buffer, slot.position, length, samplesBuffer);
    if (n < 0)
        return;
    AudioCallbacks *callbacks = source.callbacks;
    slot.position += n;
    if (slot.position >= length) {
        // A looping sample starts again with the next block, not within this one.
        slot.position = 0;
        slot.lastReportedPosition = 0;
        if (!slot.loop) {
            slot.playing = false;
            if (callbacks != nullptr)
                callbacks->onSamplePlaybackStopped(slot.sampleId, sampleStatusOf(slot), source.submix);
        }
    }
    if (slot.playing && slot.position - slot.lastReportedPosition >= SampleTiming::ProgressIntervalSamples) {
        slot.lastReportedPosition = slot.position;
        if (callbacks != nullptr)
            callbacks->onSamplePlaybackProgress(slot.sampleId, source.submix, sampleStatusOf(slot));
    }
}

void AudioSamplesStage::renderPreview(SampleSlot &preview, juce::AudioBuffer<float> &samplesBuffer,
                                      const SamplesChannelContext &source)
{
    if (!preview.playing || preview.buffer == nullptr)
        return;
    // The recorded length is the preview's end; the preview position runs up to it.
    const int n = addAudio(*preview.buffer, preview.lastReportedPosition, preview.position, samplesBuffer);
    if (n > 0)
        preview.lastReportedPosition += n;
    // Also when the recording was cut shorter than the preview position (cancelled while it
    // played): the preview ends instead of waiting for a length it will not reach.
    if (preview.lastReportedPosition >= preview.position) {
        preview.playing = false;
        if (AudioCallbacks *callbacks = source.callbacks)
            callbacks->onSamplePreviewPlaybackStopped(source.submix);
    }
}

void AudioSamplesStage::renderSamplesChannel(const SubmixRenderContext &renderer,
                                             juce::AudioBuffer<float> &samplesBuffer,
                                             SampleSlotTable *slotTable, juce::AudioBuffer<float> &mix,
                                             const SamplesChannelContext &source, bool mixIn, bool process)
{
    juce::AudioBuffer<float> &block = samplesBuffer;
    block.clear();

    // The table is never shared with another container, so iterating it for writing does
    // not copy it; an empty one is not touched, as writing to a table that never held a slot
    // would allocate its storage here.
    if (slotTable != nullptr && !slotTable->isEmpty()) {
        for (auto it = slotTable->begin(); it != slotTable->end(); ++it) {
            if (it->playing)
                renderSlot(*it, block, source);
        }
    }
    if (SampleSlot *preview = source.preview)
        renderPreview(*preview, block, source);

    if (process) {
        block.applyGain(gainFromDb(source.volumeDb.load()));
        if (juce::AudioPluginInstance *instance = source.instance.get())
            instance->processBlock(block, renderer.midiBuffer);
        for (const auto &effect : source.effects) {
            if (effect != nullptr)
                effect->process(block);
        }
    }

    const bool muted = source.muted.load();
    const int count = std::min(block.getNumSamples(), mix.getNumSamples());
    if (mixIn && !muted) {
        mix.addFrom(0, 0, block, 0, 0, count);
        if (mix.getNumChannels() > 1 && block.getNumChannels() > 1)
            mix.addFrom(1, 0, block, 1, 0, count);
    }
    // What is not heard is not metered: the meter of a muted or unheard channel falls.
    if (muted || !process)
        block.clear();

    LevelMeter &meter = source.meter;
    meter.update(block);
    feedSamplesSpectrumTap(renderer, source, block);

    const float leftDb = meter.leftDb();
    const float rightDb = meter.rightDb();
    if (source.lastReported.take(leftDb, rightDb)) {
        if (AudioCallbacks *callbacks = source.callbacks)
            callbacks->onLevelUpdate(source.submix, SamplesChannelName, leftDb, rightDb, true);
    }
}

void AudioSamplesStage::processSubmixBlock(const SubmixRenderContext &, const SamplesChannelContext &source,
                                           SubmixID, juce::AudioBuffer<float> &block)
{
    SampleSlot *recording = source.recorder;
    if (recording == nullptr || recording->buffer == nullptr)
        return;
    juce::AudioBuffer<float> &audio = *recording->buffer;
    const int capacity = audio.getNumSamples();
    AudioCallbacks *callbacks = source.callbacks;
    if (recording->position >= capacity) {
        if (callbacks != nullptr)
            callbacks->onSampleRecordingStopped(source.submix,
                                                SampleTiming::msFromSamples(recording->position));
        source.recorder = nullptr;
        return;
    }

    const int n = std::min(block.getNumSamples(), capacity - recording->position);
    if (n > 0 && block.getNumChannels() > 0) {
        // Copied, not added: the part past the recorded length is never read, so the
        // buffer needs no clearing when a recording starts.
        audio.copyFrom(0, recording->position, block, 0, 0, n);
        audio.copyFrom(1, recording->position, block, std::min(1, block.getNumChannels() - 1), 0, n);
    }
    recording->position += std::max(n, 0);
    if (recording->position - recording->lastReportedPosition >= SampleTiming::ProgressIntervalSamples) {
        recording->lastReportedPosition = recording->position;
        if (callbacks != nullptr)
            callbacks->onSampleRecordingProgress(source.submix,
                                                 SampleTiming::msFromSamples(recording->position));
    }
}
