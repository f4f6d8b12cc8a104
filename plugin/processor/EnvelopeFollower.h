#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

// Level detector of the dynamics modules: a one-pole follower per channel on |x| (peak) or on x² with the
// output square-rooted (RMS), using the attack coefficient while the input is above the stored value and the
// release coefficient otherwise. A coefficient is exp (-2 pi 1000 / (sampleRate t)) for a time t in ms, and 0
// (instant) below 0.001 ms. Inline, because the modules run it once per sample and channel. Audio thread only.
class EnvelopeFollower
{
public:
    enum class Law
    {
        peak,
        rms
    };

    static constexpr int maxChannels = 2;

    void setLaw (Law newLaw)
    {
        law = newLaw;
        reset();
    }

    void setAttackTime (float attackMs)
    {
        attackTime = attackMs;
        attackCoefficient = coefficientFor (attackMs);
    }

    void setReleaseTime (float releaseMs)
    {
        releaseTime = releaseMs;
        releaseCoefficient = coefficientFor (releaseMs);
    }

    // Takes the sample rate, recomputes both coefficients and clears the states.
    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        setAttackTime (attackTime);
        setReleaseTime (releaseTime);
        reset();
    }

    void reset() { states.fill (0.0f); }

    float processSample (int channel, float sample) noexcept
    {
        jassert (juce::isPositiveAndBelow (channel, maxChannels));
        const auto input = law == Law::rms ? sample * sample : std::abs (sample);
        auto& state = states[(size_t)channel];
        const auto coefficient = input > state ? attackCoefficient : releaseCoefficient;
        state = input + coefficient * (state - input);
        return law == Law::rms ? std::sqrt (state) : state;
    }

    // A channel's state, for a caller that runs step on a copy held in a local over a block.
    float& state (int channel) noexcept { return states[(size_t)channel]; }

    // processSample on a state held by the caller.
    float step (float& state, float sample) const noexcept
    {
        const auto input = law == Law::rms ? sample * sample : std::abs (sample);
        const auto coefficient = input > state ? attackCoefficient : releaseCoefficient;
        state = input + coefficient * (state - input);
        return law == Law::rms ? std::sqrt (state) : state;
    }

    // processSample over a block of each channel, the channels side by side so that their recurrences overlap
    // and with the states in locals: levels[c][i] is the level of inputs[c][i]. levels may be inputs.
    void processBlock (const float* const* inputs, float* const* levels, int numChannels, int numSamples) noexcept
    {
        jassert (numChannels >= 0 && numChannels <= maxChannels);
        if (numChannels == 2)
            law == Law::rms ? runBlock<2, true> (inputs, levels, numSamples)
                            : runBlock<2, false> (inputs, levels, numSamples);
        else if (numChannels == 1)
            law == Law::rms ? runBlock<1, true> (inputs, levels, numSamples)
                            : runBlock<1, false> (inputs, levels, numSamples);
    }

private:
    template <int numChannels, bool rms>
    void runBlock (const float* const* inputs, float* const* levels, int numSamples) noexcept
    {
        const auto attack = attackCoefficient;
        const auto release = releaseCoefficient;
        const auto step = [attack, release] (float& state, float sample)
        {
            const auto input = rms ? sample * sample : std::abs (sample);
            const auto coefficient = input > state ? attack : release;
            state = input + coefficient * (state - input);
            return rms ? std::sqrt (state) : state;
        };
        auto first = states[0];
        auto second = states[(size_t)(numChannels - 1)];
        const auto* in0 = inputs[0];
        const auto* in1 = inputs[numChannels - 1];
        auto* out0 = levels[0];
        auto* out1 = levels[numChannels - 1];
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x0 = in0[i];
            const auto x1 = in1[i];
            out0[i] = step (first, x0);
            if constexpr (numChannels == 2)
                out1[i] = step (second, x1);
        }
        states[0] = first;
        if constexpr (numChannels == 2)
            states[1] = second;
    }

    float coefficientFor (float timeMs) const
    {
        return timeMs < 1.0e-3f
            ? 0.0f
            : (float)std::exp (-2.0 * juce::MathConstants<double>::pi * 1000.0 / sampleRate / (double)timeMs);
    }

    Law law = Law::peak;
    double sampleRate = 44100.0;
    float attackTime = 1.0f, releaseTime = 100.0f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    std::array<float, maxChannels> states {};
};
