#include "ModuleTestSupport.h"

#include "processor/Gate.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;

class GateTest : public ::testing::Test
{
protected:
    GateTest()
    {
        // Fast detector, so that levels are easy to predict.
        processor.set ("GATE_ATTACK", 0.0f);
        processor.set ("GATE_RELEASE", 0.0f);
        processor.set ("GATE_THRESHOLD", -20.0f);
        processor.set ("GATE_RANGE", -12.0f);
        processor.set ("GATE_HOLD", 100.0f);
    }

    // Runs a fresh gate over the signal and returns the output.
    juce::AudioBuffer<float> run (juce::AudioBuffer<float> signal, int blockSize = 480)
    {
        Gate gate (&processor.apvts);
        gate.prepareToPlay (sampleRate, blockSize);
        processInBlocks (gate, signal, blockSize);
        lastMeterValue = gate.getMeterValue();
        return signal;
    }

    // A loud burst of `burstFrames` frames on channel 0 over a quiet floor on every channel: the floor shows
    // which gain the gate applies on each frame.
    static juce::AudioBuffer<float> burstOverFloor (int numChannels, int burstFrames, int totalFrames)
    {
        return makeSignal (numChannels, totalFrames,
                           [burstFrames] (int channel, int i)
                           { return channel == 0 && i < burstFrames ? 0.5f : 0.001f; });
    }

    // First frame at or after `from` where the gate applies its closed gain on the channel.
    static int firstClosedFrame (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                                 int channel, int from)
    {
        for (int i = from; i < input.getNumSamples(); ++i)
            if (output.getSample (channel, i) < 0.5f * input.getSample (channel, i))
                return i;
        return -1;
    }

    ModuleTestProcessor processor;
    float lastMeterValue = -1.0f;
};
}

TEST_F (GateTest, ClosedGainFollowsRange)
{
    struct Case
    {
        float rangeDb;
        float expectedGain;
    };
    for (const auto& c : { Case { -60.0f, 0.001f }, Case { -12.0f, 0.2511886f }, Case { 0.0f, 1.0f } })
    {
        SCOPED_TRACE (c.rangeDb);
        processor.set ("GATE_RANGE", c.rangeDb);
        const auto input = makeSignal (2, 4800, [] (int, int) { return 0.01f; }); // -40 dB, below the threshold
        const auto output = run (input);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_FLOAT_EQ (output.getSample (channel, i), 0.01f * c.expectedGain) << i;
        EXPECT_FLOAT_EQ (lastMeterValue, c.expectedGain);
    }
}

TEST_F (GateTest, OpensOnlyAboveTheThreshold)
{
    processor.set ("GATE_THRESHOLD", 0.0f);
    processor.set ("GATE_RANGE", -60.0f);

    // A detector level of exactly 1.0 is not above a 0 dB threshold.
    const auto atThreshold = run (makeSignal (2, 960, [] (int, int) { return 1.0f; }));
    EXPECT_FLOAT_EQ (tailPeak (atThreshold, 0, 0), 0.001f);
    EXPECT_FLOAT_EQ (lastMeterValue, 0.001f);

    const auto aboveThreshold = run (makeSignal (2, 960, [] (int, int) { return 1.1f; }));
    for (int i = 0; i < 960; ++i)
        ASSERT_FLOAT_EQ (aboveThreshold.getSample (0, i), 1.1f) << i;
    EXPECT_FLOAT_EQ (lastMeterValue, 1.0f);
}

TEST_F (GateTest, AttackDelaysOpening)
{
    // A step to 0.5 against a threshold of 0.1: with a 10 ms attack the envelope 0.5 (1 - c^(n+1)) passes the
    // threshold on frame 17, c = exp (-2 pi 1000 / (48000 * 10)).
    processor.set ("GATE_ATTACK", 10.0f);
    const auto input = makeSignal (2, 480, [] (int, int) { return 0.5f; });
    const auto output = run (input);

    int firstOpenFrame = -1;
    for (int i = 0; i < input.getNumSamples() && firstOpenFrame < 0; ++i)
        if (output.getSample (0, i) == input.getSample (0, i))
            firstOpenFrame = i;
    EXPECT_EQ (firstOpenFrame, 17);
    EXPECT_FLOAT_EQ (output.getSample (0, 16), 0.5f * 0.2511886f);

    // With no attack it opens on the first frame.
    processor.set ("GATE_ATTACK", 0.0f);
    EXPECT_FLOAT_EQ (run (input).getSample (0, 0), 0.5f);
}

TEST_F (GateTest, HoldIsCountedInFrames)
{
    const auto closingFrame = [this] (int numChannels, float holdMs)
    {
        processor.set ("GATE_HOLD", holdMs);
        const auto input = burstOverFloor (numChannels, 4800, 48000);
        return firstClosedFrame (input, run (input), 0, 4800);
    };

    const auto closesAfter100 = closingFrame (2, 100.0f);
    ASSERT_GT (closesAfter100, 4800);
    // 100 ms more hold keeps the gate open for exactly 4800 more frames, in stereo as in mono.
    EXPECT_EQ (closingFrame (2, 200.0f), closesAfter100 + 4800);
    EXPECT_EQ (closingFrame (1, 100.0f), closesAfter100);
}

TEST_F (GateTest, BothChannelsShareOneGainWhateverTheBlockSize)
{
    // Signal on channel 0 only: channel 1 must take the same gain on every frame.
    const auto input = burstOverFloor (2, 2000, 24000);
    const auto reference = run (input, 4096);
    const auto closedAt = firstClosedFrame (input, reference, 0, 2000);
    ASSERT_GT (closedAt, 2000);
    EXPECT_EQ (firstClosedFrame (input, reference, 1, 0), closedAt);

    for (const auto blockSize : { 1, 64, 480, 1000 })
    {
        SCOPED_TRACE (blockSize);
        const auto output = run (input, blockSize);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (channel, i), reference.getSample (channel, i)) << channel << " " << i;
    }
}

TEST_F (GateTest, MixDoesNotChangeTheOutput)
{
    const auto input = burstOverFloor (2, 2000, 9600);
    processor.set ("GATE_MIX", 100.0f);
    const auto full = run (input);
    processor.set ("GATE_MIX", 0.0f);
    const auto none = run (input);
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (full.getSample (1, i), none.getSample (1, i)) << i;
}

TEST_F (GateTest, StereoGivesWhatTheGeneralLoopGives)
{
    // Two channels take the stereo loop; a third, undetected channel sends the same two through the general
    // loop. Attack and release slow enough that both coefficients and the hold are used.
    processor.set ("GATE_ATTACK", 5.0f);
    processor.set ("GATE_RELEASE", 40.0f);
    const auto stereo
        = makeSignal (2, 24000,
                      [] (int channel, int i)
                      {
                          const auto loud = (i / 3000) % 2 == 0;
                          return (loud ? 0.4f : 0.002f) * std::sin (0.01f * (float)i * (float)(channel + 1));
                      });
    juce::AudioBuffer<float> three (3, stereo.getNumSamples());
    three.clear();
    for (int channel = 0; channel < 2; ++channel)
        three.copyFrom (channel, 0, stereo, channel, 0, stereo.getNumSamples());
    const auto expected = run (three);
    const auto output = run (stereo);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < stereo.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), expected.getSample (channel, i)) << channel << " " << i;
}
