/*
 * Carries out the output-side stages: the equaliser filters each block in place, and both spectrum
 * taps downmix a block to mono in the renderer's scratch buffer, push it to a tap FIFO and then
 * notify the callbacks. The install functions give inputs and Samples channels fresh effect
 * objects. attach() only swaps the equaliser and tap pointers into an output's stage table.
 */
#include "engine/AudioOutputStages.h"

#include "engine/AudioMixerInput.h"
#include "engine/AudioSubmixOutput.h"
#include "engine/TFXEffects.h"

#include <algorithm>
#include <memory>

namespace {

// tapBlock := (left + right) / 2 over the block, and the tap's view of it; false when the
// block gives nothing to tap.
bool monoMix(juce::AudioBuffer<float> &tapBlock, const juce::AudioBuffer<float> &block,
             juce::AudioBuffer<float> &view)
{
    // The shorter length wins, so a block longer than the scratch buffer is cut rather than
    // overrun: a 512-sample block with a 256-sample tapBlock taps 256 samples.
    const int count = std::min(block.getNumSamples(), tapBlock.getNumSamples());
    if (count <= 0 || block.getNumChannels() < 1 || tapBlock.getNumChannels() < 1)
        return false;
    // Only the first channel of tapBlock is written; its earlier contents are overwritten.
    float *mono = tapBlock.getWritePointer(0);
    const float *left = block.getReadPointer(0);
    if (block.getNumChannels() > 1) {
        // Sum, then halve: left 0.4 and right 0.2 give 0.6, then 0.3.
        juce::FloatVectorOperations::add(mono, left, block.getReadPointer(1), count);
        juce::FloatVectorOperations::multiply(mono, 0.5f, count);
    } else {
        // A mono block is tapped unchanged, with no halving.
        juce::FloatVectorOperations::copy(mono, left, count);
    }
    // One channel: the buffer's own pointer space holds it, nothing is allocated.
    view.setDataToReferTo(tapBlock.getArrayOfWritePointers(), 1, count);
    return true;
}

} // namespace

AudioOutputEqualiser::AudioOutputEqualiser(int maximumBlockLength)
    : m_core(48000.0f, false)
{
    m_core.initBands();
    m_core.prepare(maximumBlockLength);
}

void AudioOutputEqualiser::processSubmixBlock(const SubmixRenderContext &, const SamplesChannelContext &,
                                              SubmixID, juce::AudioBuffer<float> &block)
{
    // Filters in place over the block's own sample count, so later stages see the equalised
    // signal.
    m_core.process(block, block.getNumSamples());
}

void AudioSpectrumTapStage::processSubmixBlock(const SubmixRenderContext &renderer,
                                               const SamplesChannelContext &, SubmixID,
                                               juce::AudioBuffer<float> &block)
{
    // The flag is checked before the downmix, so a disabled tap costs no work.
    if (!renderer.tapEnabled.load())
        return;
    juce::AudioBuffer<float> view;
    if (!monoMix(renderer.tapBlock, block, view))
        return;
    // The pushed view holds only count samples of channel 0.
    renderer.tap.push(view);
    // While it monitors another submix, the output still names its own.
    if (AudioCallbacks *callbacks = renderer.callbacks)
        callbacks->onMonoBufferReady(renderer.submix, renderer.name);
}

void feedSamplesSpectrumTap(const SubmixRenderContext &renderer, const SamplesChannelContext &source,
                            const juce::AudioBuffer<float> &samples)
{
    // A muted Samples channel feeds nothing, even while its tap is on.
    if (!source.tapEnabled.load() || source.muted.load())
        return;
    juce::AudioBuffer<float> view;
    if (!monoMix(renderer.tapBlock, samples, view))
        return;
    source.tap.push(view);
    if (AudioCallbacks *callbacks = renderer.callbacks)
        callbacks->onMonoBufferReady(source.submix, SamplesChannelName);
}

void AudioOutputStages::installVoiceEffects(AudioMixerInput &input)
{
    // New objects for every submix, so no two submixes share effect state.
    for (SubmixID submix = 0; submix < Submix::Count; ++submix) {
        input.setEffect(submix, ChannelEffect::Delay, std::make_unique<TFXDelay>());
        input.setEffect(submix, ChannelEffect::Reverb, std::make_unique<TFXReverb>());
        input.setEffect(submix, ChannelEffect::Telephone, std::make_unique<TFXTelephone>());
        input.setEffect(submix, ChannelEffect::VoiceChanger, std::make_unique<TFXVoiceChanger>());
    }
}

void AudioOutputStages::installSamplesEffects(AudioSubmixOutput &output)
{
    output.setSamplesEffect(ChannelEffect::Delay, std::make_unique<TFXDelay>());
    output.setSamplesEffect(ChannelEffect::Reverb, std::make_unique<TFXReverb>());
    output.setSamplesEffect(ChannelEffect::Telephone, std::make_unique<TFXTelephone>());
    output.setSamplesEffect(ChannelEffect::VoiceChanger, std::make_unique<TFXVoiceChanger>());
}

void AudioOutputStages::attach(AudioSubmixOutput &output, AudioOutputStageSet &stages)
{
    // Copying the current table keeps the samples and recorder stages set elsewhere.
    SubmixStages current = output.stages();
    current.equaliser = &stages.equaliser;
    current.spectrumTap = &stages.spectrumTap;
    output.setStages(current);
}
