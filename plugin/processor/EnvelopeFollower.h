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

private:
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
