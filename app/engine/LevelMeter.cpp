/*
 * Tracks left and right levels per block as each channel's RMS, rising at once and falling along a
 * linear ramp counted in samples, and converts levels to decibels. LevelReport passes on a level
 * pair only when it moves beyond a threshold.
 */
#include "engine/LevelMeter.h"

#include <cmath>

LevelMeter::LevelMeter()
{
    reset();
}

void LevelMeter::reset()
{
    m_left.reset(ReleaseSteps);
    m_right.reset(ReleaseSteps);
    // Snaps each ramp to its target, so no release is left half done.
    m_left.setCurrentAndTargetValue(m_left.getTargetValue());
    m_right.setCurrentAndTargetValue(m_right.getTargetValue());
}

namespace {
float blockRms(const juce::AudioBuffer<float> &block, int channel)
{
    const int n = block.getNumSamples();
    if (channel >= block.getNumChannels() || block.hasBeenCleared() || n <= 0)
        return 0.0f;
    const float *samples = block.getReadPointer(channel);
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += static_cast<double>(samples[i]) * static_cast<double>(samples[i]);
    return static_cast<float>(std::sqrt(sum / n));
}
} // namespace

void LevelMeter::update(const juce::AudioBuffer<float> &block)
{
    const int n = block.getNumSamples();
    if (n > 0) {
        // The ramps advance by the block's samples before the new level is applied, so a release
        // of 2400 steps lasts 2400 samples whatever the block size.
        m_left.skip(n);
        m_right.skip(n);
    }
    follow(m_left, blockRms(block, 0));
    follow(m_right, blockRms(block, 1));
}

void LevelMeter::follow(juce::SmoothedValue<float> &ramp, float level)
{
    if (level < ramp.getCurrentValue()) {
        // A release already heading for this level goes on.
        if (!juce::approximatelyEqual(level, ramp.getTargetValue()))
            ramp.setTargetValue(level);
    } else {
        ramp.setCurrentAndTargetValue(level);
    }
}

float LevelMeter::toDb(float value)
{
    // The negated test also catches negative and NaN values; 1e-6 would give -120 dB and is held
    // at -100.
    if (!(value > 0.0f))
        return SilenceDb;
    return std::max(SilenceDb, 20.0f * std::log10(value));
}

bool LevelReport::take(float left, float right)
{
    // Example: with 0 dB last reported, a new -0.2 dB is not reported, while -0.3 dB is.
    if (forced || std::abs(leftDb - left) > ThresholdDb || std::abs(rightDb - right) > ThresholdDb) {
        forced = false;
        leftDb = left;
        rightDb = right;
        return true;
    }
    return false;
}
