#include "processor/Compressor.h"

#include "processor/DynamicsMath.h"
#include "processor/ParameterLayout.h"

namespace
{
using Sundrop::readPlainValue;

float makeupFactor (float gainDb)
{
    return DynamicsMath::gainFromDb (gainDb);
}
}

//==============================================================================
CompressorCore::CompressorCore()
{
    envelopeFilter.setLaw (EnvelopeFollower::Law::peak);
    update();
}

void CompressorCore::update()
{
    threshold = thresholdDb <= -200.0f ? 0.0f : std::pow (10.0f, thresholdDb / 20.0f);
    thresholdInverse = 1.0f / threshold;
    ratioInverse = 1.0f / ratio;
    envelopeFilter.setAttackTime (attackMs);
    envelopeFilter.setReleaseTime (releaseMs);
    kneeLow = threshold - kneeWidth * 0.5f;
    kneeHigh = threshold + kneeWidth * 0.5f;

    softKneeActive = kneeWidth > 0.0f && ratioInverse < 1.0f && threshold > 0.0f;
    // Levels are magnitudes, so a knee reaching below silence starts at silence.
    kneeStart = kneeWidth > 0.0f ? juce::jmax (kneeLow, 0.0f) : kneeLow;

    if (softKneeActive)
    {
        // End of the knee on the hard curve y = T (x/T)^(1/ratio), and the curve's slope there.
        const auto endGain = std::pow (kneeHigh * thresholdInverse, ratioInverse - 1.0f);
        const auto endSlope = ratioInverse * endGain;
        kneeEndOutput = kneeHigh * endGain;
        // The tangent at the end meets the unity line between the threshold and kneeHigh.
        kneeControl = juce::jlimit (threshold, kneeHigh, (kneeEndOutput - endSlope * kneeHigh) / (1.0f - endSlope));
    }
}

float CompressorCore::softKneeGain (float level) const noexcept
{
    // Parameter s of the Bezier point whose input coordinate is `level`: x(s) is increasing, so the root in
    // 0..1 is unique. The form below stays stable when the quadratic term vanishes.
    const auto a = kneeStart - 2.0f * kneeControl + kneeHigh;
    const auto b = 2.0f * (kneeControl - kneeStart);
    const auto d = level - kneeStart;
    const auto denominator = b + std::sqrt (juce::jmax (0.0f, b * b + 4.0f * a * d));
    const auto s = denominator > 0.0f ? juce::jlimit (0.0f, 1.0f, 2.0f * d / denominator) : 1.0f;
    const auto r = 1.0f - s;
    const auto output = r * r * kneeStart + 2.0f * s * r * kneeControl + s * s * kneeEndOutput;
    return juce::jmin (1.0f, output / level);
}

void CompressorCore::applySoftKnee (const float* levels, float* gains, int numSamples) const noexcept
{
    // A fading detector level stays inside a knee that reaches down to silence for as long as the silence
    // lasts, so silence would cost a square root and a division per sample, one at a time, where sound above
    // the knee costs neither.
    int i = 0;
#if OLVANE_DYNAMICS_SSE2
    const auto start = _mm_set1_ps (kneeStart);
    const auto high = _mm_set1_ps (kneeHigh);
    const auto a = _mm_set1_ps (kneeStart - 2.0f * kneeControl + kneeHigh);
    const auto b = _mm_set1_ps (2.0f * (kneeControl - kneeStart));
    const auto zero = _mm_setzero_ps();
    const auto one = _mm_set1_ps (1.0f);
    const auto two = _mm_set1_ps (2.0f);
    const auto four = _mm_set1_ps (4.0f);
    for (; i + 4 <= numSamples; i += 4)
    {
        const auto level = _mm_loadu_ps (levels + i);
        const auto inside = _mm_and_ps (_mm_cmpgt_ps (level, start), _mm_cmplt_ps (level, high));
        if (_mm_movemask_ps (inside) == 0)
            continue;
        // softKneeGain, lane by lane: jmax (0, x) is max (x, 0), jlimit (0, 1, v) is min (max (v, 0), 1) for the
        // positive v here, and jmin (1, q) is min (q, 1).
        const auto d = _mm_sub_ps (level, start);
        const auto root
            = _mm_sqrt_ps (_mm_max_ps (_mm_add_ps (_mm_mul_ps (b, b), _mm_mul_ps (_mm_mul_ps (four, a), d)), zero));
        const auto denominator = _mm_add_ps (b, root);
        const auto limited = _mm_min_ps (_mm_max_ps (_mm_div_ps (_mm_mul_ps (two, d), denominator), zero), one);
        const auto s = _mm_or_ps (_mm_and_ps (_mm_cmpgt_ps (denominator, zero), limited),
                                  _mm_andnot_ps (_mm_cmpgt_ps (denominator, zero), one));
        const auto r = _mm_sub_ps (one, s);
        const auto output
            = _mm_add_ps (_mm_add_ps (_mm_mul_ps (_mm_mul_ps (r, r), start),
                                      _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (two, s), r), _mm_set1_ps (kneeControl))),
                          _mm_mul_ps (_mm_mul_ps (s, s), _mm_set1_ps (kneeEndOutput)));
        const auto knee = _mm_min_ps (_mm_div_ps (output, level), one);
        const auto hard = _mm_loadu_ps (gains + i);
        _mm_storeu_ps (gains + i, _mm_or_ps (_mm_and_ps (inside, knee), _mm_andnot_ps (inside, hard)));
    }
#endif
    for (; i < numSamples; ++i)
        if (levels[i] > kneeStart && levels[i] < kneeHigh)
            gains[i] = softKneeGain (levels[i]);
}

//==============================================================================
Compressor::Compressor (juce::AudioProcessorValueTreeState* state) : apvts (state)
{
    if (apvts != nullptr)
    {
        thresholdParameter = apvts->getRawParameterValue (ParameterId::compressorThreshold);
        attackParameter = apvts->getRawParameterValue (ParameterId::compressorAttack);
        releaseParameter = apvts->getRawParameterValue (ParameterId::compressorRelease);
        ratioParameter = apvts->getRawParameterValue (ParameterId::compressorRatio);
        makeupParameter = apvts->getRawParameterValue (ParameterId::compressorMakeupGain);
        kneeParameter = apvts->getRawParameterValue (ParameterId::compressorKnee);
    }
    makeup.setRampDurationSeconds (0.0);
    makeup.setGainLinear (makeupFactor (readPlainValue (makeupParameter, 0.0f)));
}

Compressor::~Compressor() = default;

void Compressor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    preparedChannels = 2;
    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32)juce::jmax (1, maximumExpectedSamplesPerBlock),
                                        (juce::uint32)preparedChannels };
    core.sampleRate = sampleRate;
    core.envelopeFilter.prepare (sampleRate);
    core.update();
    core.envelopeFilter.reset();
    makeup.prepare (spec);
    scratch.setSize (2 * preparedChannels, (int)spec.maximumBlockSize);
}

void Compressor::reset()
{
    if (preparedChannels > 0)
        makeup.reset();
    core.envelopeFilter.reset();
    inputFollower.setCurrentAndTargetValue (1.0f);
    outputFollower.setCurrentAndTargetValue (1.0f);
    publishMeterValue();
}

float Compressor::getMeterValue()
{
    return meterValue.load (std::memory_order_relaxed);
}

void Compressor::publishMeterValue()
{
    meterValue.store (
        DynamicsMath::reductionMeterValue (inputFollower.getCurrentValue(), outputFollower.getCurrentValue()),
        std::memory_order_relaxed);
}

void Compressor::readParameters()
{
    const auto attack = readPlainValue (attackParameter, core.attackMs);
    const auto release = readPlainValue (releaseParameter, core.releaseMs);
    const auto thresholdDb = readPlainValue (thresholdParameter, core.thresholdDb);
    const auto ratio = juce::jmax (1.0f, readPlainValue (ratioParameter, core.ratio));
    // Only a knee setting of exactly 0 selects the soft knee.
    const auto kneeWidth = readPlainValue (kneeParameter, 0.0f) == 0.0f ? 0.1f : 0.0f;

    // The core's update costs a few transcendental calls, so it runs only on a change.
    if (attack != core.attackMs || release != core.releaseMs || thresholdDb != core.thresholdDb || ratio != core.ratio
        || kneeWidth != core.kneeWidth)
    {
        core.attackMs = attack;
        core.releaseMs = release;
        core.thresholdDb = thresholdDb;
        core.ratio = ratio;
        core.kneeWidth = kneeWidth;
        core.update();
    }
}

void Compressor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numChannels = juce::jmin (buffer.getNumChannels(), preparedChannels);
    const auto numSamples = buffer.getNumSamples();
    if (numChannels == 0)
        return;

    measureBlockLevel (buffer, inputFollower);
    makeup.setGainLinear (makeupFactor (readPlainValue (makeupParameter, 0.0f)));
    readParameters();

    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto chunkSize = scratch.getNumSamples();
    const auto exponent = core.ratioInverse - 1.0f;

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto length = juce::jmin (chunkSize, numSamples - start);

        // Detector, the channels side by side so that their recurrences overlap.
        auto* const* rows = scratch.getArrayOfWritePointers();
        const float* inputs[2] = { channels[0] + start, channels[numChannels - 1] + start };
        float* levels[2] = { rows[0], rows[2 * (numChannels - 1)] };
        core.envelopeFilter.processBlock (inputs, levels, numChannels, length);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* levels = scratch.getReadPointer (2 * channel);
            auto* gains = scratch.getWritePointer (2 * channel + 1);
            // The hard law for the whole block; levels inside a soft knee are then recomputed.
            DynamicsMath::gainsFromLevels (levels, gains, length, core.thresholdInverse, exponent);
            if (core.softKneeActive)
                core.applySoftKnee (levels, gains, length);

            juce::FloatVectorOperations::multiply (channels[channel] + start, gains, length);
        }
    }

    measureBlockLevel (buffer, outputFollower);
    publishMeterValue();

    if (makeup.getGainLinear() != 1.0f)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        makeup.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
}

void Compressor::addParameters (ParameterList& parameters)
{
    addCompressorParameters (parameters);
}

void Compressor::addMappingRanges (MappingRangeTable& ranges)
{
    ParameterList parameters;
    addCompressorParameters (parameters);
    setDefaultMappingRanges (ranges, parameters,
                             [] (const juce::String& id)
                             {
                                 return std::find (compressorParameterIds.begin(), compressorParameterIds.end(), id)
                                     != compressorParameterIds.end();
                             });
}
