#pragma once

// Level metering of channels, Samples channels and submix outputs.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

// Left and right levels with instant attack and a linear release: each block's RMS per
// channel; a level below the current value is reached by a linear ramp over 2400 samples
// (0.05 s at 48000 Hz). Owned and updated by one output callback at a time (the one that
// renders the meter's submix), under that output's audio callback lock.
class LevelMeter
{
public:
    static constexpr int ReleaseSteps = 2400;
    static constexpr float SilenceDb = -100.0f;

    LevelMeter();

    // Both ramps at their targets, the release length set again.
    void reset();
    // Advances both ramps by the block's length, then measures it. A channel the block lacks,
    // or a block marked clear or empty, measures 0.
    void update(const juce::AudioBuffer<float> &block);

    float leftDb() const { return toDb(m_left.getCurrentValue()); }
    float rightDb() const { return toDb(m_right.getCurrentValue()); }
    float leftValue() const { return m_left.getCurrentValue(); }
    float rightValue() const { return m_right.getCurrentValue(); }

    // 20·log10(value), at least -100; -100 for 0.
    static float toDb(float value);

private:
    static void follow(juce::SmoothedValue<float> &ramp, float level);

    juce::SmoothedValue<float> m_left;
    juce::SmoothedValue<float> m_right;
};

// The program's one rule from decibels to a gain factor: 10^(dB/20), 0 at LevelMeter::SilenceDb
// and below (the meters' floor).
inline float gainFromDb(float db)
{
    return db > LevelMeter::SilenceDb ? std::pow(10.0f, db * 0.05f) : 0.0f;
}

// The report rule of every level: a pair is reported when one side moved by more than
// 0.25 dB from the pair last reported, which then becomes the pair last reported.
struct LevelReport
{
    static constexpr float ThresholdDb = 0.25f;

    float leftDb = 0.0f;
    float rightDb = 0.0f;

    // True when (left, right) is to be reported; stores it as last reported then.
    bool take(float left, float right);
    // The level after a reset: 0 dB on both sides, so the first measured level reports.
    void reset() { leftDb = rightDb = 0.0f; }
    // The next pair is reported whatever its change: its reader has forgotten the levels.
    void forceNext() { forced = true; }

    bool forced = false;
};
