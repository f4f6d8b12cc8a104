/*
 * Checks the de-esser module against the shared module test helpers. It covers the two crossover
 * frequencies derived from crossover, width and sample rate, and that a range of 1 gives back the
 * plain sum of a two-crossover split. It also checks that a loud tone inside the band is reduced
 * while a low tone passes, that reset restores the meter, and that one long block matches
 * prepared-size blocks. The fixture's run builds a fresh Deesser on the fixture's parameter tree,
 * processes a copy of the signal in 480-sample blocks and keeps the meter value for the test to
 * check.
 */
#include "ModuleTestSupport.h"

#include "processor/Deesser.h"

#include <gtest/gtest.h>

namespace
{
class DeesserTest : public ::testing::Test
{
protected:
    // Takes the signal by value and returns the processed copy. Each call builds a new Deesser, so
    // no filter or envelope state carries over between calls, while parameters set on processor
    // do.
    juce::AudioBuffer<float> run (juce::AudioBuffer<float> signal, double sampleRate = 48000.0)
    {
        Deesser deesser (&processor.apvts);
        deesser.prepareToPlay (sampleRate, 480);
        processInBlocks (deesser, signal, 480);
        lastMeterValue = deesser.getMeterValue();
        return signal;
    }

    ModuleTestProcessor processor;
    float lastMeterValue = -1.0f;
};
}

TEST (DeesserCrossovers, FollowCrossoverWidthAndNyquist)
{
    struct Case
    {
        float crossover, width;
        double sampleRate;
        float low, high;
    };
    // The expected values follow one rule. Width 0 gives a 600 Hz band, 5000 to 5600 Hz. Each unit
    // of width adds 1440 Hz, so width 5 gives 12800 and width 10 gives 20000. Both ends are held
    // one hertz below half the rate: 11025 - 1 = 11024 at 22050 Hz, and 16000 - 1 = 15999 at 32000
    // Hz.
    for (const auto& c : {
             Case { 16000.0f, 0.0f, 22050.0, 11024.0f, 11024.0f }, // both at the limit below Nyquist
             Case { 5000.0f, 5.0f, 48000.0, 5000.0f, 12800.0f }, // 5600 + 5 * 14400 / 10
             Case { 5000.0f, 0.0f, 48000.0, 5000.0f, 5600.0f }, // a 600 Hz band
             Case { 5000.0f, 10.0f, 48000.0, 5000.0f, 20000.0f }, // up to 20 kHz
             Case { 16000.0f, 10.0f, 32000.0, 15999.0f, 15999.0f },
         })
    {
        SCOPED_TRACE (juce::String (c.crossover) + " " + juce::String (c.width) + " " + juce::String (c.sampleRate));
        const auto crossovers = Deesser::computeCrossovers (c.crossover, c.width, c.sampleRate);
        EXPECT_FLOAT_EQ (crossovers.low, c.low);
        EXPECT_FLOAT_EQ (crossovers.high, c.high);
    }
}

TEST_F (DeesserTest, RatioOneLeavesTheSplitAndSumOfTheInput)
{
    // With a range of 1 the test expects no gain change in any band, even at a -60 threshold that
    // the signal exceeds. The output must then equal the three bands summed, and the meter must
    // read 1.
    processor.set ("DEESSER_RANGE", 1.0f);
    processor.set ("DEESSER_THRESHOLD", -60.0f);
    processor.set ("DEESSER_WIDTH", 5.0f);
    const auto input = makeSignal (
        2, 9600,
        [] (int channel, int i)
        { return 0.4f * std::sin (0.9f * (float)i) + 0.3f * std::sin (0.05f * (float)i + (float)channel); });
    const auto output = run (input);

    // The same two crossovers, summed without compression.
    juce::dsp::LinkwitzRileyFilter<float> lowSplit, highSplit;
    const juce::dsp::ProcessSpec spec { 48000.0, 480, 2 };
    lowSplit.prepare (spec);
    highSplit.prepare (spec);
    // DEESSER_CROSSOVERFREQ is left at its default, and the test expects the crossovers 5000 and
    // 12800 Hz that computeCrossovers gives for 5000 Hz at width 5.
    lowSplit.setCutoffFrequency (5000.0f);
    highSplit.setCutoffFrequency (12800.0f);
    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            float low, upper, band, top;
            lowSplit.processSample (channel, input.getSample (channel, i), low, upper);
            // The first split's upper output feeds the second split, giving three bands: below
            // 5000 Hz, 5000 to 12800 Hz and above 12800 Hz.
            highSplit.processSample (channel, upper, band, top);
            ASSERT_NEAR (output.getSample (channel, i), low + band + top, 1.0e-6f) << channel << " " << i;
        }
    }
    EXPECT_NEAR (lastMeterValue, 1.0f, 1.0e-6f);
}

TEST_F (DeesserTest, ReducesSibilanceButNotTheVoice)
{
    processor.set ("DEESSER_THRESHOLD", -30.0f);
    processor.set ("DEESSER_RANGE", 10.0f);
    processor.set ("DEESSER_CROSSOVERFREQ", 5000.0f);
    processor.set ("DEESSER_WIDTH", 5.0f);
    processor.set ("DEESSER_ATTACK", 1.0f);
    processor.set ("DEESSER_RELEASE", 20.0f);

    // 4800 samples, 0.1 s at 48 kHz, passed to tailPeak with each output.
    const auto settled = 4800;
    // An 8 kHz tone at 0.5 lies inside the 5000 to 12800 Hz band and must fall by more than 12 dB,
    // with the meter below 0.25. The 500 Hz tone after it lies below the band and must stay within
    // 0.1 dB, with the meter near 1.
    const auto sibilance = run (makeSignal (2, 24000, sine (8000.0, 48000.0, 0.5f)));
    EXPECT_LT (toDb (tailPeak (sibilance, 0, settled) / 0.5f), -12.0f);
    EXPECT_LT (toDb (tailPeak (sibilance, 1, settled) / 0.5f), -12.0f);
    EXPECT_LT (lastMeterValue, 0.25f);

    const auto voice = run (makeSignal (2, 24000, sine (500.0, 48000.0, 0.5f)));
    EXPECT_NEAR (toDb (tailPeak (voice, 0, settled) / 0.5f), 0.0f, 0.1f);
    EXPECT_NEAR (toDb (tailPeak (voice, 1, settled) / 0.5f), 0.0f, 0.1f);
    EXPECT_NEAR (lastMeterValue, 1.0f, 0.01f);
}

TEST_F (DeesserTest, MeterReadsNoReductionAfterReset)
{
    processor.set ("DEESSER_THRESHOLD", -40.0f);
    processor.set ("DEESSER_WIDTH", 5.0f);
    Deesser deesser (&processor.apvts);
    deesser.prepareToPlay (48000.0, 480);
    auto signal = makeSignal (2, 4800, sine (8000.0, 48000.0, 0.5f));
    processInBlocks (deesser, signal, 480);
    // After 0.1 s of the 8 kHz tone over a -40 threshold the meter reads below 0.5; reset must
    // bring it straight back to 1.
    EXPECT_LT (deesser.getMeterValue(), 0.5f);
    deesser.reset();
    EXPECT_FLOAT_EQ (deesser.getMeterValue(), 1.0f);
}

TEST (DeesserBlocks, LongerBlocksThanPreparedGiveTheSameOutputWithoutAllocating)
{
    ModuleTestProcessor processor;
    processor.set ("DEESSER_THRESHOLD", -40.0f);
    processor.set ("DEESSER_WIDTH", 5.0f);
    processor.set ("DEESSER_RELEASE", 20.0f);
    expectLongBlockMatchesPreparedBlocks<Deesser> (processor);
}
