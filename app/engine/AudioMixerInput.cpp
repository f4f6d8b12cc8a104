#include "engine/AudioMixerInput.h"

#include "engine/RealtimeFaults.h"
#include "platform/PlatformAudioDeviceManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double InternalRate = 48000.0;
// Ratios this close to 1 are treated as no conversion for the anti-alias filter.
constexpr double FilterRatioThreshold = 1.0001;
// Room in the carry beyond one device block: the interpolator leaves at most a sample or two.
constexpr int CarryHeadroom = 16;
} // namespace

int roundHalfEven(double value)
{
    // The default floating-point rounding mode rounds halves to even.
    return static_cast<int>(std::nearbyint(value));
}

void preparePluginInstance(juce::AudioPluginInstance &instance, int blockLength)
{
    instance.setRateAndBufferSizeDetails(InternalRate, 14400);
    instance.prepareToPlay(InternalRate, blockLength);
}

AudioMixerInput::AudioMixerInput(int ringCapacity)
    : m_deviceManager(std::make_unique<PlatformAudioDeviceManager>())
{
    const size_t capacity = static_cast<size_t>(std::max(ringCapacity, 1));
    for (auto &ring : m_rings)
        ring = std::make_unique<SampleRingPair>(capacity);
    for (auto &volume : m_volumeDb)
        volume.store(LevelMeter::SilenceDb);
    for (auto &muted : m_muted)
        muted.store(false);
}

AudioMixerInput::~AudioMixerInput()
{
    // No callback may run into a half-destroyed object.
    m_deviceManager->removeAudioCallback(this);
    m_deviceManager->closeAudioDevice();
    m_deviceManager.reset();
    releasePluginInstances();
}

void AudioMixerInput::resetForOpening(const QString &deviceName, AudioCallbacks *callbacks)
{
    m_callbacks = callbacks;
    m_name = deviceName;
    m_interpolatorLeft.reset();
    m_interpolatorRight.reset();
    m_antiAliasStateLeft = {};
    m_antiAliasStateRight = {};
    for (int k = 0; k < Submix::Count; ++k) {
        m_rings[static_cast<size_t>(k)]->reset();
        m_meters[static_cast<size_t>(k)].reset();
        m_lastReported[static_cast<size_t>(k)].reset();
        m_muted[static_cast<size_t>(k)].store(true);
    }
    // An instance left from an earlier opening goes; the opening creates fresh ones.
    releasePluginInstances();
    m_armed.store(false);
}

void AudioMixerInput::prepareCapture(double deviceRate, int deviceBlockLength)
{
    m_deviceRate = deviceRate;
    m_preparedBlockLength = std::max(deviceBlockLength, 0);
    m_resampling = static_cast<int>(deviceRate) != static_cast<int>(InternalRate);
    m_ratio = m_resampling ? deviceRate / InternalRate : 1.0;
    m_filtering = m_resampling && m_ratio > FilterRatioThreshold;
    m_interpolatorLeft.reset();
    m_interpolatorRight.reset();
    m_antiAliasStateLeft = {};
    m_antiAliasStateRight = {};
    m_carryCount = 0;

    int converted = m_preparedBlockLength;
    if (m_resampling) {
        converted = roundHalfEven(m_preparedBlockLength / m_ratio) + 1;
        m_carry.setSize(2, m_preparedBlockLength + CarryHeadroom);
        m_carry.clear();
        m_work.setSize(2, converted);
        m_work.clear();
    } else {
        m_carry.setSize(2, 0);
        m_work.setSize(2, 0);
    }
    if (m_filtering) {
        computeButterworthLowpass(m_antiAliasLeft, static_cast<float>(m_ratio));
        computeButterworthLowpass(m_antiAliasRight, static_cast<float>(m_ratio));
    }
    m_silence.setSize(1, std::max(converted, m_preparedBlockLength));
    m_silence.clear();
}

void AudioMixerInput::audioDeviceIOCallbackWithContext(const float *const *inputChannelData,
                                                       int numInputChannels, float *const *, int,
                                                       int numSamples,
                                                       const juce::AudioIODeviceCallbackContext &)
{
    // Flush-to-zero and denormals-are-zero: decaying filter states on silence would otherwise
    // compute on subnormal numbers, many times slower, for as long as the silence lasts.
    const juce::ScopedNoDenormals noDenormals;
    const juce::ScopedLock locker(m_deviceManager->getAudioCallbackLock());
    if (!m_armed.load(std::memory_order_acquire))
        return;
    if (inputChannelData == nullptr || numInputChannels < 1 || inputChannelData[0] == nullptr
        || m_preparedBlockLength <= 0)
        return;
    const float *left = inputChannelData[0];
    const bool stereo = numInputChannels >= 2 && inputChannelData[1] != nullptr;
    const float *right = stereo ? inputChannelData[1] : nullptr;

    // A device that delivers more than the prepared block is taken in prepared-size pieces,
    // so every buffer sized by the opening holds.
    for (int offset = 0; offset < numSamples; offset += m_preparedBlockLength) {
        const int n = std::min(m_preparedBlockLength, numSamples - offset);
        captureBlock(left + offset, stereo ? right + offset : nullptr, n);
    }
}

void AudioMixerInput::captureBlock(const float *left, const float *right, int n)
{
    if (!m_resampling) {
        distributeToSubmixes(left, right != nullptr ? right : left, n);
        return;
    }

    const int c = roundHalfEven(n / m_ratio);
    if (c <= 0)
        return;
    int d = m_carryCount;
    if (d + n > m_carry.getNumSamples()) {
        // Cannot happen with the prepared sizes; a lost carry is a tiny glitch, not an overrun.
        d = 0;
        RealtimeFaults::carryResets.fetch_add(1, std::memory_order_relaxed);
    }
    const int channels = right != nullptr ? 2 : 1;

    // The device's block is read-only: the carry takes a copy, which is filtered in place.
    std::memcpy(m_carry.getWritePointer(0) + d, left, static_cast<size_t>(n) * sizeof(float));
    if (channels == 2)
        std::memcpy(m_carry.getWritePointer(1) + d, right, static_cast<size_t>(n) * sizeof(float));
    if (m_filtering) {
        applyBiquad(m_antiAliasLeft, m_carry.getWritePointer(0) + d, n, m_antiAliasStateLeft);
        if (channels == 2)
            applyBiquad(m_antiAliasRight, m_carry.getWritePointer(1) + d, n, m_antiAliasStateRight);
    }

    const int total = d + n;
    // The interpolator keeps its fractional position between blocks, and the carry holds
    // only the samples it has not yet pushed into its history: those are already counted
    // in that position. So the speed is the block's own ratio; counting the carry into it
    // would stretch each block by up to one device sample and jitter the phase.
    const double speed = static_cast<double>(n) / c;
    const int used = m_interpolatorLeft.process(speed, m_carry.getReadPointer(0), m_work.getWritePointer(0),
                                                c, total, 0);
    if (channels == 2)
        m_interpolatorRight.process(speed, m_carry.getReadPointer(1), m_work.getWritePointer(1), c, total, 0);

    if (used < total) {
        const int rest = total - used;
        for (int ch = 0; ch < channels; ++ch) {
            float *samples = m_carry.getWritePointer(ch);
            std::memmove(samples, samples + used, static_cast<size_t>(rest) * sizeof(float));
        }
        m_carryCount = rest;
    } else {
        m_carryCount = 0;
    }

    const float *workLeft = m_work.getReadPointer(0);
    distributeToSubmixes(workLeft, channels == 2 ? m_work.getReadPointer(1) : workLeft, c);
}

void AudioMixerInput::distributeToSubmixes(const float *left, const float *right, int numSamples)
{
    if (numSamples <= 0)
        return;
    const size_t n = static_cast<size_t>(numSamples);
    // One reading of the mute flags per block, so a mute that changes meanwhile cannot give a
    // submix both the audio and the silence, or neither.
    std::array<bool, Submix::Count> muted;
    for (size_t k = 0; k < muted.size(); ++k)
        muted[k] = m_muted[k].load();

    for (size_t k = 0; k < muted.size(); ++k) {
        if (muted[k])
            continue;
        SampleRingPair &pair = *m_rings[k];
        if (pair.freeSpace() < n)
            continue; // full: nobody reads this submix; drop until an output does
        pair.write(0, left, n);
        pair.write(1, right, n);
    }
    // Muted rings are fed with silence so their reader keeps its timing; a full one is emptied.
    const float *zeros = m_silence.getReadPointer(0);
    const bool zerosFit = n <= static_cast<size_t>(m_silence.getNumSamples());
    for (size_t k = 0; k < muted.size(); ++k) {
        if (!muted[k])
            continue;
        SampleRingPair &pair = *m_rings[k];
        if (pair.freeSpace() < n || !zerosFit) {
            pair.reset();
            continue;
        }
        pair.write(0, zeros, n);
        pair.write(1, zeros, n);
    }
}

void AudioMixerInput::setPluginInstance(SubmixID submix, std::unique_ptr<juce::AudioPluginInstance> instance)
{
    auto &slot = m_pluginInstances[static_cast<size_t>(submix)];
    if (slot != nullptr) {
        if (auto *editor = slot->getActiveEditor())
            delete editor;
        slot->releaseResources();
    }
    slot = std::move(instance);
}

void AudioMixerInput::releasePluginInstances()
{
    for (int k = 0; k < Submix::Count; ++k)
        setPluginInstance(k, nullptr);
}

void AudioMixerInput::setEffect(SubmixID submix, ChannelEffect::Slot slot,
                                std::unique_ptr<ChannelEffectStage> effect)
{
    m_effects[static_cast<size_t>(submix)][static_cast<size_t>(slot)] = std::move(effect);
}

ChannelEffectStage *AudioMixerInput::effect(SubmixID submix, ChannelEffect::Slot slot) const
{
    return m_effects[static_cast<size_t>(submix)][static_cast<size_t>(slot)].get();
}

void AudioMixerInput::prepareChain(SubmixID submix, int blockLength, bool reverseEffectOrder)
{
    if (auto *instance = pluginInstance(submix))
        preparePluginInstance(*instance, blockLength);
    auto &effects = m_effects[static_cast<size_t>(submix)];
    for (int i = 0; i < ChannelEffect::Count; ++i) {
        const int slot = reverseEffectOrder ? ChannelEffect::Count - 1 - i : i;
        if (auto &effect = effects[static_cast<size_t>(slot)])
            effect->prepare(blockLength);
    }
}

void AudioMixerInput::runEffects(SubmixID submix, juce::AudioBuffer<float> &block)
{
    for (auto &effect : m_effects[static_cast<size_t>(submix)]) {
        if (effect != nullptr)
            effect->process(block);
    }
}
