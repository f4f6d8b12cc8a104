// The de-esser's crossover against juce::dsp::LinkwitzRileyFilter's two-output form, whose samples it keeps:
// both channels, cutoff changes while running, a reset and a new rate.

#include "processor/CrossoverSplit.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <random>

TEST (CrossoverSplit, GivesTheSamplesOfJuceLinkwitzRiley)
{
    std::mt19937 generator (5);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);

    CrossoverSplit split;
    juce::dsp::LinkwitzRileyFilter<float> reference;
    const auto prepare = [&] (double rate)
    {
        split.prepare (rate);
        reference.prepare ({ rate, 480, 2 });
    };
    prepare (48000.0);

    struct Step
    {
        float cutoff;
        bool reset;
        double rate;
    };
    const Step steps[] = { { 5000.0f, false, 0.0 },  { 12800.0f, false, 0.0 }, { 60.0f, false, 0.0 },
                           { 23000.0f, false, 0.0 }, { 3000.0f, true, 0.0 },   { 9000.0f, false, 44100.0 } };
    float largest = 0.0f;
    for (const auto& step : steps)
    {
        if (step.rate > 0.0)
            prepare (step.rate);
        if (step.reset)
        {
            split.reset();
            reference.reset();
        }
        split.setCutoffFrequency (step.cutoff);
        reference.setCutoffFrequency (step.cutoff);
        for (int i = 0; i < 4800; ++i)
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                const auto input = distribution (generator);
                float low, high, expectedLow, expectedHigh;
                split.processSample (split.state (channel), input, low, high);
                reference.processSample (channel, input, expectedLow, expectedHigh);
                largest = std::max ({ largest, std::abs (low - expectedLow), std::abs (high - expectedHigh) });
            }
        }
    }
    // Rounding only: the parts reach about 1.
    EXPECT_LE (largest, 1.0e-6f);
}
