/*
 * Renders one submix to an output device. On each device callback it reads every input's ring for
 * the submix and runs that channel's plug-in, effects, mute, volume and meters. It sums the
 * channels into the mix, adds the Samples channel, then applies the output volume, the equaliser
 * and the recorder. The result is either copied straight to the device or low-pass filtered and
 * interpolated from 48000 Hz to the device rate, keeping unused samples in a carry for the next
 * block. resetForOpening and prepareBlocks must run before the callback, because every buffer is
 * sized from the prepared lengths. Monitoring lets this output play another output's submix, using
 * that output's Samples channel and recorder, all under this output's audio callback lock.
 */
#include "engine/AudioSubmixOutput.h"

#include "engine/AudioMixerInput.h"
#include "engine/RealtimeFaults.h"
#include "platform/PlatformAudioDeviceManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// The anti-alias low-pass runs only when the internal rate exceeds the device rate by more than
// this ratio. A 44100 Hz device gives 48000/44100 ≈ 1.088 and is filtered; a 96000 Hz device gives
// 0.5 and is not.
constexpr double FilterRatioThreshold = 1.0001;
// Room in the carry beyond 2b: the interpolator leaves at most a sample or two.
constexpr int CarryHeadroom = 16;

} // namespace

// Only stores the input list and slot table and creates the device manager; no buffer is sized
// until prepareBlocks.
AudioSubmixOutput::AudioSubmixOutput(SubmixID submix, const QList<AudioMixerInput *> &inputs,
                                     SampleSlotTable *sampleSlots)
    : m_submix(submix)
    , m_inputs(inputs)
    , m_sampleSlots(sampleSlots)
    , m_deviceManager(std::make_unique<PlatformAudioDeviceManager>())
{ }

AudioSubmixOutput::~AudioSubmixOutput()
{
    // The callback is removed before the device closes, and the Samples instance is released only
    // after the manager is gone, so no render can still be using it.
    m_deviceManager->removeAudioCallback(this);
    m_deviceManager->closeAudioDevice();
    m_deviceManager.reset();
    setSamplesInstance(nullptr);
}

void AudioSubmixOutput::resetForOpening(const QString &deviceName, AudioCallbacks *callbacks)
{
    // Clears the state of the previous opening (resampler, filter memory, meters, reports, tap);
    // buffer sizes are left to prepareBlocks.
    m_callbacks = callbacks;
    m_name = deviceName;
    m_interpolatorLeft.reset();
    m_interpolatorRight.reset();
    m_antiAliasStateLeft = {};
    m_antiAliasStateRight = {};
    m_meter.reset();
    m_lastReported.reset();
    m_samplesLastReported.reset();
    m_tapEnabled.store(false);
    m_tap.reset();
}

// Worked example: a 44100 Hz device with 512-sample blocks gives ratio ≈ 1.0884, filtering on, b =
// roundHalfEven(557.28) = 557, a carry of 2·557 + 16 = 1130, zeros of 557 and a device scratch of
// 512.
int AudioSubmixOutput::prepareBlocks(double deviceRate, int deviceBlockLength)
{
    const int n = std::max(deviceBlockLength, 0);
    m_deviceRate = deviceRate;
    m_preparedDeviceBlockLength = n;
    // Rates are compared as whole numbers, so a device rate within a fraction of a hertz of 48000
    // plays unresampled.
    m_resampling = static_cast<int>(deviceRate) != static_cast<int>(InternalRate);
    // A zero or negative device rate falls back to a ratio of 1 instead of dividing by zero.
    m_ratio = m_resampling && deviceRate > 0.0 ? InternalRate / deviceRate : 1.0;
    m_filtering = m_resampling && m_ratio > FilterRatioThreshold;
    m_blockLength = m_resampling ? roundHalfEven(n * m_ratio) : n;
    const int b = m_blockLength;

    // One block per input, in the order of m_inputs; renderChannels and renderBlock index these
    // blocks by the same position.
    m_inputBlocks.clear();
    for (int i = 0; i < m_inputs.size(); ++i) {
        auto block = std::make_unique<juce::AudioBuffer<float>>(2, b);
        block->clear();
        m_inputBlocks.push_back(std::move(block));
    }
    m_mixBuffer.setSize(2, b);
    m_mixBuffer.clear();
    m_samplesBuffer.setSize(2, b);
    m_samplesBuffer.clear();
    m_monitoredSamplesBuffer.setSize(2, b);
    m_monitoredSamplesBuffer.clear();
    m_tapBlock.setSize(1, b);
    m_tapBlock.clear();
    // The carry exists only when resampling: it must hold the leftover of one block plus a whole
    // new block.
    m_carry.setSize(2, m_resampling ? 2 * b + CarryHeadroom : 0);
    m_carry.clear();
    m_carryCount = 0;
    // renderSilence meters a view of these zeros at the device length, and that length can exceed
    // b, so the buffer takes the larger of the two.
    m_zeros.setSize(2, std::max(n, b));
    m_zeros.clear();
    // Stands in for a device channel whose pointer is missing, so the interpolator and meter
    // always have somewhere to write.
    m_deviceScratch.setSize(2, n);
    m_deviceScratch.clear();

    m_interpolatorLeft.reset();
    m_interpolatorRight.reset();
    m_antiAliasStateLeft = {};
    m_antiAliasStateRight = {};
    // The coefficients depend on the ratio, so they are recomputed on every prepare that filters.
    if (m_filtering) {
        computeButterworthLowpass(m_antiAliasLeft, static_cast<float>(m_ratio));
        computeButterworthLowpass(m_antiAliasRight, static_cast<float>(m_ratio));
    }
    return b;
}

// Points viewBuffer at storage's channels with a shorter length, without copying, so a short block
// is processed and metered only for its own length; numSamples must not exceed storage's length.
juce::AudioBuffer<float> &AudioSubmixOutput::view(juce::AudioBuffer<float> &viewBuffer,
                                                  juce::AudioBuffer<float> &storage, int numSamples)
{
    viewBuffer.setDataToReferTo(storage.getArrayOfWritePointers(), storage.getNumChannels(), numSamples);
    return viewBuffer;
}

void AudioSubmixOutput::audioDeviceIOCallbackWithContext(const float *const *, int,
                                                         float *const *outputChannelData,
                                                         int numOutputChannels, int numSamples,
                                                         const juce::AudioIODeviceCallbackContext &)
{
    // Flush-to-zero and denormals-are-zero: decaying filter states on silence would otherwise
    // compute on subnormal numbers, many times slower, for as long as the silence lasts.
    const juce::ScopedNoDenormals noDenormals;
    // The same lock guards the stage pointers and the Samples setters, so they cannot change
    // during a block.
    const juce::ScopedLock locker(m_deviceManager->getAudioCallbackLock());
    // Before prepareBlocks, or for a zero-length device block, the device gets silence and nothing
    // is rendered.
    if (m_preparedDeviceBlockLength <= 0 || m_blockLength <= 0) {
        for (int ch = 0; ch < numOutputChannels; ++ch) {
            if (outputChannelData != nullptr && outputChannelData[ch] != nullptr)
                juce::FloatVectorOperations::clear(outputChannelData[ch], numSamples);
        }
        return;
    }
    // A device that asks for more than the prepared block is served in prepared-size pieces,
    // so every buffer sized by the opening holds.
    for (int offset = 0; offset < numSamples; offset += m_preparedDeviceBlockLength) {
        // For example, 1000 requested samples with 512 prepared become pieces of 512 and 488 at
        // offsets 0 and 512.
        const int n = std::min(m_preparedDeviceBlockLength, numSamples - offset);
        renderBlock(outputChannelData, numOutputChannels, offset, n);
    }
}

void AudioSubmixOutput::renderSilence(float *const *out, int numOut, int offset, int n, SubmixID belongsTo)
{
    for (int ch = 0; ch < numOut; ++ch) {
        if (out != nullptr && out[ch] != nullptr)
            juce::FloatVectorOperations::clear(out[ch] + offset, n);
    }
    // Metering zeros lets the meter fall naturally while the output is silenced.
    m_meter.update(view(m_deviceView, m_zeros, n));
    // Report once that this output went silent. The meter is still falling, but what the
    // output plays is silence, and no later report would correct a decaying value.
    if (m_lastReported.take(LevelMeter::SilenceDb, LevelMeter::SilenceDb) && m_callbacks != nullptr)
        m_callbacks->onLevelUpdate(belongsTo, m_name, LevelMeter::SilenceDb, LevelMeter::SilenceDb, false);
}

// Fills each input's block with its processed audio for submix s, b samples at 48000 Hz.
void AudioSubmixOutput::renderChannels(SubmixID s, int b)
{
    for (int i = 0; i < m_inputs.size(); ++i) {
        AudioMixerInput &input = *m_inputs.at(i);
        juce::AudioBuffer<float> &block = view(m_channelView, *m_inputBlocks[static_cast<size_t>(i)], b);
        input.arm();

        SampleRingPair &ring = input.ring(s);
        const size_t want = static_cast<size_t>(b);
        // An underrun silences the whole block rather than playing a partial one.
        if (ring.available() < want) {
            block.clear();
        } else {
            // Exactly this block's b samples: a block shorter than the device's usual one
            // must not leave the previous block's audio in place.
            ring.read(0, block.getWritePointer(0), want);
            ring.read(1, block.getWritePointer(1), want);
        }

        if (auto *instance = input.pluginInstance(s))
            instance->processBlock(block, m_midiBuffer);
        input.runEffects(s, block);
        // The plug-in and effects still run on a muted channel, so their state keeps advancing;
        // only their result is cleared.
        if (input.isMuted(s)) {
            block.clear(0, 0, b);
            block.clear(1, 0, b);
        }
        block.applyGain(gainFromDb(input.volumeDb(s)));

        // While monitoring, this output's own submix meter of the channel also follows the audio
        // being played.
        if (m_monitoring)
            input.meter(m_submix).update(block);
        LevelMeter &meter = input.meter(s);
        meter.update(block);
        const float left = meter.leftDb();
        const float right = meter.rightDb();
        // A level is reported only when take says it differs enough from the last one, or a report
        // was forced.
        if (input.lastReported(s).take(left, right) && m_callbacks != nullptr)
            m_callbacks->onLevelUpdate(s, input.name(), left, right, true);
    }
}

void AudioSubmixOutput::reportOutputLevel(SubmixID s)
{
    const float left = m_meter.leftDb();
    const float right = m_meter.rightDb();
    if (!m_lastReported.take(left, right) || m_callbacks == nullptr)
        return;
    m_callbacks->onLevelUpdate(s, m_name, left, right, false);
    // While monitoring, the same output level is also reported under this output's own submix.
    if (m_monitoring)
        m_callbacks->onLevelUpdate(m_submix, m_name, left, right, false);
}

void AudioSubmixOutput::forceLevelReports(SubmixID s)
{
    m_lastReported.forceNext();
    // A silenced output reports only its own silence: the Monitor output renders its submix
    // and owns that submix's channel reports meanwhile.
    if (m_silenced)
        return;
    for (AudioMixerInput *input : std::as_const(m_inputs)) {
        input->lastReported(s).forceNext();
        // While monitoring, nobody else reports the Monitor submix's own channels either.
        input->lastReported(m_submix).forceNext();
    }
    m_samplesLastReported.forceNext();
    if (m_monitoring && m_monitoredSource != nullptr)
        m_monitoredSource->m_samplesLastReported.forceNext();
}

SubmixRenderContext AudioSubmixOutput::renderContext()
{
    // Built for each block; every field refers to this output's own members.
    return {m_submix, m_name, m_callbacks, m_midiBuffer, m_tapBlock, m_tap, m_tapEnabled};
}

SamplesChannelContext AudioSubmixOutput::samplesContext()
{
    // Refers to this output's members, so stages that change the meter, the reports or m_recorder
    // change them here.
    return {m_submix,          m_callbacks,         m_samplesVolumeDb, m_samplesMuted,
            m_samplesInstance, m_samplesEffects,    m_samplesMeter,    m_samplesLastReported,
            m_samplesTap,      m_samplesTapEnabled, m_recorder,        m_preview};
}

void AudioSubmixOutput::renderBlock(float *const *outputChannelData, int numOutputChannels, int offset,
                                    int deviceSamples)
{
    // deviceSamples at the device's rate become internalSamples at 48000 Hz; `rendered` is the
    // submix this block plays (the monitored one while monitoring).
    const SubmixID rendered = m_monitoring ? m_monitoredSubmix : m_submix;
    if (m_callbacks != nullptr) {
        // A new round from the callbacks forces one fresh report from every meter this output
        // owns.
        const quint32 round = m_callbacks->levelReportRound();
        if (round != m_levelReportRound) {
            m_levelReportRound = round;
            forceLevelReports(rendered);
        }
    }
    if (m_silenced) {
        renderSilence(outputChannelData, numOutputChannels, offset, deviceSamples, rendered);
        return;
    }
    // Example: 488 device samples at 44100 Hz give roundHalfEven(531.2) = 531; the cap at
    // m_blockLength keeps every view within its buffer.
    const int internalSamples
        = m_resampling ? std::min(roundHalfEven(deviceSamples * m_ratio), m_blockLength) : deviceSamples;
    if (internalSamples <= 0)
        return;

    renderChannels(rendered, internalSamples);

    // The submix: the sum of the channel blocks.
    juce::AudioBuffer<float> &mix = view(m_mixView, m_mixBuffer, internalSamples);
    mix.clear();
    // The full input blocks are summed, but only over the current internalSamples.
    for (int i = 0; i < m_inputs.size(); ++i) {
        const juce::AudioBuffer<float> &block = *m_inputBlocks[static_cast<size_t>(i)];
        mix.addFrom(0, 0, block, 0, 0, internalSamples);
        mix.addFrom(1, 0, block, 1, 0, internalSamples);
    }

    const SubmixRenderContext context = renderContext();

    // The Samples channel. While monitoring, the monitored submix's is heard; this output's
    // own keeps playing and reporting, unheard.
    if (SamplesChannelRenderer *samples = m_stages.samples) {
        // The monitored output's Samples channel is heard and processed here; this output's own is
        // rendered without mixing or processing, so its slots still advance and report.
        if (m_monitoring && m_monitoredSource != nullptr) {
            samples->renderSamplesChannel(
                context, view(m_monitoredSamplesView, m_monitoredSamplesBuffer, internalSamples),
                m_monitoredSlots, mix, m_monitoredSource->samplesContext(), true, true);
            samples->renderSamplesChannel(context, view(m_samplesView, m_samplesBuffer, internalSamples),
                                          m_sampleSlots, mix, samplesContext(), false, false);
        } else if (!m_monitoredElsewhere) {
            samples->renderSamplesChannel(context, view(m_samplesView, m_samplesBuffer, internalSamples),
                                          m_sampleSlots, mix, samplesContext(), true, true);
        }
    }

    // The output volume comes before the equaliser and recorder, so a recording carries it.
    mix.applyGain(gainFromDb(m_outputVolumeDb.load()));

    // While monitoring, the monitored output's recorder and Samples context receive the block, so
    // its recording keeps following its submix.
    AudioSubmixOutput &sourceOutput
        = m_monitoring && m_monitoredSource != nullptr ? *m_monitoredSource : *this;
    const SamplesChannelContext source = sourceOutput.samplesContext();
    if (m_stages.equaliser != nullptr)
        m_stages.equaliser->processSubmixBlock(context, source, rendered, mix);
    if (SubmixBlockStage *recorder = sourceOutput.m_stages.recorder)
        recorder->processSubmixBlock(context, source, rendered, mix);

    // A device with fewer than two channels writes the missing side into the scratch block.
    float *left = numOutputChannels > 0 && outputChannelData != nullptr && outputChannelData[0] != nullptr
        ? outputChannelData[0] + offset
        : m_deviceScratch.getWritePointer(0);
    float *right = numOutputChannels > 1 && outputChannelData != nullptr && outputChannelData[1] != nullptr
        ? outputChannelData[1] + offset
        : m_deviceScratch.getWritePointer(1);

    // Without resampling the device and internal lengths match, so the mix is copied whole.
    if (!m_resampling) {
        m_meter.update(mix);
        reportOutputLevel(rendered);
        std::memcpy(left, mix.getReadPointer(0), static_cast<size_t>(deviceSamples) * sizeof(float));
        std::memcpy(right, mix.getReadPointer(1), static_cast<size_t>(deviceSamples) * sizeof(float));
    } else {
        // Filtering before interpolation removes content above the device's Nyquist frequency
        // while the signal is still at 48000 Hz.
        if (m_filtering) {
            applyBiquad(m_antiAliasLeft, mix.getWritePointer(0), internalSamples, m_antiAliasStateLeft);
            applyBiquad(m_antiAliasRight, mix.getWritePointer(1), internalSamples, m_antiAliasStateRight);
        }
        // Leftover samples from the last block sit at the front of the carry and the new block is
        // appended behind them, so the interpolator reads one continuous stream; for example, a
        // carry of 1 plus 557 new samples gives a total of 558.
        int carried = m_carryCount;
        if (carried + internalSamples > m_carry.getNumSamples()) {
            // Cannot happen with the prepared sizes; a lost carry is a tiny glitch, not an overrun.
            carried = 0;
            RealtimeFaults::carryResets.fetch_add(1, std::memory_order_relaxed);
        }
        const float *sourceLeft = mix.getReadPointer(0);
        const float *sourceRight = mix.getReadPointer(1);
        if (carried > 0) {
            std::memcpy(m_carry.getWritePointer(0) + carried, sourceLeft,
                        static_cast<size_t>(internalSamples) * sizeof(float));
            std::memcpy(m_carry.getWritePointer(1) + carried, sourceRight,
                        static_cast<size_t>(internalSamples) * sizeof(float));
            sourceLeft = m_carry.getReadPointer(0);
            sourceRight = m_carry.getReadPointer(1);
        }
        const int total = carried + internalSamples;
        // As on the capture side: the carry is already counted in the interpolator's
        // fractional position, so the speed is the block's own ratio.
        const double speed = static_cast<double>(internalSamples) / deviceSamples;
        const int used = m_interpolatorLeft.process(speed, sourceLeft, left, deviceSamples, total, 0);
        // Both channels share the same speed and lengths; only the left channel's consumption is
        // used to size the carry.
        m_interpolatorRight.process(speed, sourceRight, right, deviceSamples, total, 0);
        if (used < total) {
            // Samples the interpolator did not consume are moved to the carry's start for the next
            // block.
            const int rest = total - used;
            // The rest may sit in the mix block or already in the carry; memmove covers both.
            std::memmove(m_carry.getWritePointer(0), sourceLeft + used,
                         static_cast<size_t>(rest) * sizeof(float));
            std::memmove(m_carry.getWritePointer(1), sourceRight + used,
                         static_cast<size_t>(rest) * sizeof(float));
            m_carryCount = rest;
        } else {
            m_carryCount = 0;
        }
        float *deviceChannels[2] = {left, right};
        m_deviceView.setDataToReferTo(deviceChannels, 2, deviceSamples);
        // When resampling, the output meter measures what the device actually receives, at the
        // device rate.
        m_meter.update(m_deviceView);
        reportOutputLevel(rendered);
    }

    // The spectrum tap gets the mix at 48000 Hz after the block has gone to the device.
    if (m_stages.spectrumTap != nullptr)
        m_stages.spectrumTap->processSubmixBlock(context, source, rendered, mix);
}

// Ignored while already monitoring or without a source; the source's inputs are prepared for the
// monitored submix with this output's block length.
void AudioSubmixOutput::beginMonitoring(SubmixID monitored, SampleSlotTable *slotTable,
                                        AudioSubmixOutput *source)
{
    if (m_monitoring || source == nullptr)
        return;
    m_monitoring = true;
    m_monitoredSubmix = monitored;
    m_monitoredSlots = slotTable;
    m_monitoredSource = source;
    for (AudioMixerInput *input : source->inputs())
        input->prepareChain(monitored, m_blockLength, true);
}

void AudioSubmixOutput::endMonitoring()
{
    if (m_monitoredSource == nullptr)
        return;
    // The source's chains go back to the source's own block length before the monitoring fields
    // are cleared.
    const int sourceBlockLength = m_monitoredSource->blockLength();
    for (AudioMixerInput *input : m_monitoredSource->inputs())
        input->prepareChain(m_monitoredSubmix, sourceBlockLength, true);
    m_monitoredSubmix = m_submix;
    m_monitoring = false;
    m_monitoredSlots = nullptr;
    m_monitoredSource = nullptr;
    // Nothing read this submix's rings while it monitored, so they filled with old audio;
    // playing it would replay that and keep the delay for good.
    for (AudioMixerInput *input : m_inputs)
        input->ring(m_submix).reset();
}

void AudioSubmixOutput::setSilenced(bool silenced)
{
    // Both flags are set together: a silenced output plays nothing and leaves its Samples channel
    // to the output monitoring it.
    m_silenced = silenced;
    m_monitoredElsewhere = silenced;
}

// Prepares the Samples channel's plug-in and each present effect for blocks of up to blockLength
// samples.
void AudioSubmixOutput::prepareSamplesChain(int blockLength)
{
    if (m_samplesInstance != nullptr)
        preparePluginInstance(*m_samplesInstance, blockLength);
    for (auto &effect : m_samplesEffects) {
        if (effect != nullptr)
            effect->prepare(blockLength);
    }
}

void AudioSubmixOutput::setSamplesInstance(std::unique_ptr<juce::AudioPluginInstance> instance)
{
    if (m_samplesInstance != nullptr) {
        // The open editor is deleted before the instance releases its resources; passing null just
        // removes the current instance, as the destructor does.
        if (auto *editor = m_samplesInstance->getActiveEditor())
            delete editor;
        m_samplesInstance->releaseResources();
    }
    m_samplesInstance = std::move(instance);
}

void AudioSubmixOutput::setSamplesEffect(ChannelEffect::Slot slot, std::unique_ptr<ChannelEffectStage> effect)
{
    // Replaces the effect in that slot, destroying the previous one; slot must be below
    // ChannelEffect::Count.
    m_samplesEffects[static_cast<size_t>(slot)] = std::move(effect);
}

ChannelEffectStage *AudioSubmixOutput::samplesEffect(ChannelEffect::Slot slot) const
{
    return m_samplesEffects[static_cast<size_t>(slot)].get();
}
