// The de-esser's crossover against juce::dsp::LinkwitzRileyFilter's two-output form, whose samples it keeps:
// both channels, one at a time and side by side, cutoff changes while running, a reset and a new rate.

#include "processor/CrossoverSplit.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

TEST (CrossoverSplit, GivesTheSamplesOfJuceLinkwitzRiley)
{
    // Fixed seed, so every run feeds the same noise and a failing sample repeats at the same
    // place.
    std::mt19937 generator (5);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);

    // Two crossovers are compared with one reference. split is driven one channel at a time
    // through state(channel); lanes carries both channels packed in one Lanes value. Each keeps
    // its own filter state.
    CrossoverSplit split, lanes;
    juce::dsp::LinkwitzRileyFilter<float> reference;
    const auto prepare = [&] (double rate)
    {
        split.prepare (rate);
        lanes.prepare (rate);
        // The reference is prepared for 2 channels and 480-sample blocks, but it is only ever fed
        // one sample at a time here.
        reference.prepare ({ rate, 480, 2 });
    };
    prepare (48000.0);

    struct Step
    {
        float cutoff;
        bool reset;
        double rate;
    };
    // Each step runs 4800 samples, 0.1 s at 48 kHz. The cutoffs span 60 Hz to 23000 Hz, close to
    // Nyquist at 48 kHz. The fifth step resets all three objects, and the sixth re-prepares them
    // at 44100 Hz. A rate of 0.0 keeps the current rate.
    const Step steps[] = { { 5000.0f, false, 0.0 },  { 12800.0f, false, 0.0 }, { 60.0f, false, 0.0 },
                           { 23000.0f, false, 0.0 }, { 3000.0f, true, 0.0 },   { 9000.0f, false, 44100.0 } };
    // The worst absolute difference of any low or high output, over every step, both channels and
    // both forms.
    float largest = 0.0f;
    for (const auto& step : steps)
    {
        if (step.rate > 0.0)
            prepare (step.rate);
        if (step.reset)
        {
            split.reset();
            lanes.reset();
            reference.reset();
        }
        split.setCutoffFrequency (step.cutoff);
        lanes.setCutoffFrequency (step.cutoff);
        reference.setCutoffFrequency (step.cutoff);
        for (int i = 0; i < 4800; ++i)
        {
            const float inputs[2] = { distribution (generator), distribution (generator) };
            float expectedLow[2], expectedHigh[2];
            for (int channel = 0; channel < 2; ++channel)
            {
                float low, high;
                // The state is chosen per channel, matching the reference's channel index, so
                // channel 0 and channel 1 never share filter memory.
                split.processSample (split.state (channel), inputs[channel], low, high);
                reference.processSample (channel, inputs[channel], expectedLow[channel], expectedHigh[channel]);
                largest = std::max (
                    { largest, std::abs (low - expectedLow[channel]), std::abs (high - expectedHigh[channel]) });
            }
            // The two channels side by side.
            auto state = lanes.lanes();
            CrossoverSplit::Lanes low, high;
            // The lane state is read with lanes(), advanced by processLanes and stored back with
            // setLanes on every sample, so the next sample continues from it. The two lanes fed
            // 0.0f are never checked.
            lanes.processLanes (state, CrossoverSplit::Lanes { inputs[0], inputs[1], 0.0f, 0.0f }, low, high);
            lanes.setLanes (state);
            float lows[4], highs[4];
            // sizeof lows is 4 floats, so each copy reads a Lanes value as four floats; only lanes
            // 0 and 1 are compared below.
            std::memcpy (lows, &low, sizeof lows);
            std::memcpy (highs, &high, sizeof highs);
            for (int channel = 0; channel < 2; ++channel)
                largest = std::max ({ largest, std::abs (lows[channel] - expectedLow[channel]),
                                      std::abs (highs[channel] - expectedHigh[channel]) });
        }
    }
    // Rounding only: the parts reach about 1.
    EXPECT_LE (largest, 1.0e-6f);
}
