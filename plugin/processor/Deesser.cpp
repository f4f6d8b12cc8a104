/*
 * Splits each channel into three parts with two crossovers in series, compresses the middle part
 * and sums the three back into the buffer. The first splitter cuts at the low cutoff, and its
 * upper output is split again at the high cutoff. The band is then run through the band
 * compressor's detector into levels, and the levels are turned into gains in place. Each block
 * first passes changed parameter values on to the splitters and the compressor, then works in
 * chunks of the scratch length. Channel-0 peaks of band + top, before and after the gain, drive
 * two followers whose ratio becomes the meter value. prepareToPlay must come first: until then
 * preparedChannels is 0 and processBlock leaves the buffer untouched.
 */
#include "processor/Deesser.h"

#include "processor/ParameterLayout.h"

namespace
{
using Sundrop::readPlainValue;

// The modules' level rule for a block whose channel-0 peak is already known.
void followPeak (juce::LinearSmoothedValue<float>& follower, int numSamples, float peak)
{
    // skip advances the ramp by the block length. A peak below the current value becomes a target
    // to glide down to, and a higher peak is taken at once. For example, with current 0.5, a peak
    // of 0.2 starts a ramp, while a peak of 0.8 sets 0.8 immediately.
    follower.skip (numSamples);
    if (follower.getCurrentValue() > peak)
        follower.setTargetValue (peak);
    else
        follower.setCurrentAndTargetValue (peak);
}
}

void BandCompressor::setThreshold (float newThresholdDb)
{
    thresholdDb = newThresholdDb;
    // Each setter stores its value and reruns the whole update, so any one change costs the full
    // recomputation.
    update();
}

void BandCompressor::setRatio (float newRatio)
{
    // The ratio is held at 1 or more, so the exponent ratioInverse - 1 is never positive.
    ratio = juce::jmax (1.0f, newRatio);
    update();
}

void BandCompressor::setAttack (float newAttackMs)
{
    attackMs = newAttackMs;
    update();
}

void BandCompressor::setRelease (float newReleaseMs)
{
    releaseMs = newReleaseMs;
    update();
}

void BandCompressor::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The detector is prepared for the rate first, then given its times by update, then cleared by
    // reset.
    detector.prepare (spec.sampleRate);
    update();
    reset();
}

void BandCompressor::update()
{
    // Thresholds at or below -200 dB give a linear threshold of 0.
    threshold = juce::Decibels::decibelsToGain (thresholdDb, -200.0f);
    thresholdInverse = 1.0f / threshold;
    ratioInverse = 1.0f / ratio;
    detector.setAttackTime (attackMs);
    detector.setReleaseTime (releaseMs);
}

//==============================================================================
Deesser::Deesser (juce::AudioProcessorValueTreeState* state) : apvts (state)
{
    // With no state the pointers stay null, and every read in applyParameters supplies its own
    // fallback value.
    if (apvts != nullptr)
    {
        thresholdParameter = apvts->getRawParameterValue (ParameterId::deEsserThreshold);
        attackParameter = apvts->getRawParameterValue (ParameterId::deEsserAttack);
        releaseParameter = apvts->getRawParameterValue (ParameterId::deEsserRelease);
        rangeParameter = apvts->getRawParameterValue (ParameterId::deEsserRange);
        crossoverParameter = apvts->getRawParameterValue (ParameterId::deEsserCrossover);
        widthParameter = apvts->getRawParameterValue (ParameterId::deEsserWidth);
    }
}

Deesser::~Deesser() = default;

Deesser::Crossovers Deesser::computeCrossovers (float crossoverFrequency, float width, double sampleRate)
{
    // Both cutoffs stay below Nyquist, where the splitters are defined.
    const auto limit = (float)(sampleRate * 0.5 - 1.0);
    // For example, at 48000 Hz the limit is 23999. A crossover of 5000 and width 5 give bandStart
    // 5600 and high = 5600 + 5 * 14400 / 10 = 12800. Width 0 gives 5600 and width 10 gives 20000.
    const auto low = juce::jmin (crossoverFrequency, limit);
    const auto bandStart = low + 600.0f;
    const auto high = juce::jmin (bandStart + width * (20000.0f - bandStart) / 10.0f, limit);
    return { low, high };
}

void Deesser::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;
    // Two channels are always prepared; the scratch holds four rows per channel: low, band, top,
    // and level turned gain.
    preparedChannels = 2;
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32)juce::jmax (1, maximumExpectedSamplesPerBlock),
                                        (juce::uint32)preparedChannels };
    bandCompressor.prepare (spec);
    lowSplit.prepare (sampleRate);
    highSplit.prepare (sampleRate);
    // Back to NaN, which compares unequal to everything, so the next applyParameters passes every
    // value on again.
    settings = {};
    scratch.setSize (4 * preparedChannels, (int)spec.maximumBlockSize);
}

void Deesser::reset()
{
    bandCompressor.reset();
    lowSplit.reset();
    highSplit.reset();
    // Both followers start equal, so the meter starts from matching levels before and after
    // compression.
    unprocessedFollower.setCurrentAndTargetValue (1.0f);
    processedFollower.setCurrentAndTargetValue (1.0f);
    publishMeterValue();
}

float Deesser::getMeterValue()
{
    return meterValue.load (std::memory_order_relaxed);
}

void Deesser::publishMeterValue()
{
    meterValue.store (
        DynamicsMath::reductionMeterValue (unprocessedFollower.getCurrentValue(), processedFollower.getCurrentValue()),
        std::memory_order_relaxed);
}

void Deesser::applyParameters()
{
    const auto crossovers = computeCrossovers (readPlainValue (crossoverParameter, 5000.0f),
                                               readPlainValue (widthParameter, 0.0f), currentSampleRate);
    if (crossovers.low != settings.lowCutoff)
        lowSplit.setCutoffFrequency (settings.lowCutoff = crossovers.low);
    if (crossovers.high != settings.highCutoff)
        highSplit.setCutoffFrequency (settings.highCutoff = crossovers.high);

    // The compressor recomputes its coefficients on every setter, so only changes are passed on.
    const auto attack = readPlainValue (attackParameter, 0.0f);
    const auto release = readPlainValue (releaseParameter, 0.0f);
    const auto threshold = readPlainValue (thresholdParameter, -18.0f);
    // The range setting serves as the band compressor's ratio.
    const auto ratio = juce::jmax (1.0f, readPlainValue (rangeParameter, 10.0f));
    if (attack != settings.attack)
        bandCompressor.setAttack (settings.attack = attack);
    if (release != settings.release)
        bandCompressor.setRelease (settings.release = release);
    if (threshold != settings.threshold)
        bandCompressor.setThreshold (settings.threshold = threshold);
    if (ratio != settings.ratio)
        bandCompressor.setRatio (settings.ratio = ratio);
}

template <int numChannels>
void Deesser::split (float* const* channels, int start, int length, float* const* parts) noexcept
{
    static_assert (numChannels == 1 || numChannels == 2);
    // The crossover states in locals, so that the stores into the parts do not send them back to memory on
    // every sample; two channels run side by side in the lanes of one vector.
    if constexpr (numChannels == 1)
    {
        auto lowState = lowSplit.state (0);
        // The copies must be written back after the loop, or the next chunk would start from the
        // old filter state.
        auto highState = highSplit.state (0);
        for (int i = 0; i < length; ++i)
        {
            float low, upper, band, top;
            lowSplit.processSample (lowState, channels[0][start + i], low, upper);
            // The upper output of the first split is split again, so band lies between the two
            // cutoffs and top above the high one.
            highSplit.processSample (highState, upper, band, top);
            parts[0][i] = low;
            parts[1][i] = band;
            parts[2][i] = top;
        }
        lowSplit.state (0) = lowState;
        highSplit.state (0) = highState;
    }
    else
    {
        auto lowState = lowSplit.lanes();
        auto highState = highSplit.lanes();
        const auto* left = channels[0] + start;
        const auto* right = channels[1] + start;
        for (int i = 0; i < length; ++i)
        {
            CrossoverSplit::Lanes low, upper, band, top;
            // Lanes 2 and 3 carry zeros and are never copied out.
            lowSplit.processLanes (lowState, CrossoverSplit::Lanes { left[i], right[i], 0.0f, 0.0f }, low, upper);
            highSplit.processLanes (highState, upper, band, top);
            float lows[4], bands[4], tops[4];
            std::memcpy (lows, &low, sizeof lows);
            std::memcpy (bands, &band, sizeof bands);
            std::memcpy (tops, &top, sizeof tops);
            for (int channel = 0; channel < 2; ++channel)
            {
                // Channel c's low, band and top go to rows 4c, 4c + 1 and 4c + 2; row 4c + 3 is
                // left for the detector levels.
                parts[4 * channel][i] = lows[channel];
                parts[4 * channel + 1][i] = bands[channel];
                parts[4 * channel + 2][i] = tops[channel];
            }
        }
        lowSplit.setLanes (lowState);
        highSplit.setLanes (highState);
    }
}

void Deesser::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    const auto numSamples = buffer.getNumSamples();
    if (numChannels == 0)
        return;

    applyParameters();

    auto unprocessedPeak = 0.0f;
    auto processedPeak = 0.0f;

    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto chunkSize = scratch.getNumSamples();

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto length = juce::jmin (chunkSize, numSamples - start);

        auto* const* parts = scratch.getArrayOfWritePointers();
        if (numChannels == 2)
            split<2> (channels, start, length, parts);
        else
            split<1> (channels, start, length, parts);
        // With one channel both entries point at channel 0's rows, and detectBlock is told to use
        // one channel.
        const float* bands[2] = { parts[1], parts[4 * numChannels - 3] };
        float* levels[2] = { parts[3], parts[4 * numChannels - 1] };
        bandCompressor.detectBlock (bands, levels, numChannels, length);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* low = scratch.getReadPointer (4 * channel);
            const auto* band = scratch.getReadPointer (4 * channel + 1);
            const auto* top = scratch.getReadPointer (4 * channel + 2);
            auto* gains = scratch.getWritePointer (4 * channel + 3);
            // The level row is overwritten with the gains in place.
            bandCompressor.gainsFromLevels (gains, length);

            auto* output = channels[channel] + start;
            for (int i = 0; i < length; ++i)
                output[i] = low[i] + gains[i] * band[i] + top[i];

            if (channel == 0)
            {
                // The low part is left out, so the meter shows reduction above the crossover,
                // measured on channel 0 only.
                for (int i = 0; i < length; ++i)
                {
                    unprocessedPeak = juce::jmax (unprocessedPeak, std::abs (band[i] + top[i]));
                    processedPeak = juce::jmax (processedPeak, std::abs (gains[i] * band[i] + top[i]));
                }
            }
        }
    }

    // The followers move once per block, by its full length, after all chunks are done.
    followPeak (processedFollower, numSamples, processedPeak);
    followPeak (unprocessedFollower, numSamples, unprocessedPeak);
    publishMeterValue();
    updateLevel (buffer);
}

void Deesser::addParameters (ParameterList& parameters)
{
    addDeesserParameters (parameters);
}

void Deesser::addMappingRanges (MappingRangeTable& ranges)
{
    ParameterList parameters;
    addDeesserParameters (parameters);
    setDefaultMappingRanges (ranges, parameters,
                             [] (const juce::String& id) {
                                 return std::find (deEsserParameterIds.begin(), deEsserParameterIds.end(), id)
                                     != deEsserParameterIds.end();
                             });
}
