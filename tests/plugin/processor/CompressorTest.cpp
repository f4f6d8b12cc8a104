/*
 * Tests the compressor's gain law directly on a CompressorCore and the whole Compressor module
 * through a parameter-driven fixture. makeCore sets threshold, ratio and knee width, then calls
 * update(). The fixture sets parameters on a ModuleTestProcessor and builds a fresh Compressor for
 * each run, prepared at 48 kHz with 480-sample blocks. The last test rebuilds every output sample
 * from the core's envelope filter, DynamicsMath and the soft-knee gain, and requires the module's
 * output to match bit for bit.
 */
#include "ModuleTestSupport.h"

#include "processor/Compressor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
CompressorCore makeCore (float thresholdDb, float ratio, bool softKnee)
{
    CompressorCore core;
    core.thresholdDb = thresholdDb;
    core.ratio = ratio;
    // The tests below treat the soft knee as spanning the threshold ± 0.05 in linear level.
    core.kneeWidth = softKnee ? 0.1f : 0.0f;
    // update() recomputes what computeGain and the block law read from these fields, so it has to
    // follow every change, as it does again after attack and release are set further down.
    core.update();
    return core;
}

class CompressorTest : public ::testing::Test
{
protected:
    CompressorTest()
    {
        // These defaults are a -20 dB threshold, ratio 4 and knee 1, which is hard since only knee
        // 0 selects the soft one. Attack 0 lets the level settle at once.
        processor.set ("COMPRESSOR_THRESHOLD", -20.0f);
        processor.set ("COMPRESSOR_RATIO", 4.0f);
        processor.set ("COMPRESSOR_KNEE", 1.0f);
        processor.set ("COMPRESSOR_ATTACK", 0.0f);
    }

    juce::AudioBuffer<float> run (juce::AudioBuffer<float> signal)
    {
        // A new Compressor on each run means no envelope state carries over between runs of the
        // same test.
        Compressor compressor (&processor.apvts);
        compressor.prepareToPlay (48000.0, 480);
        processInBlocks (compressor, signal, 480);
        lastMeterValue = compressor.getMeterValue();
        return signal;
    }

    ModuleTestProcessor processor;
    float lastMeterValue = -1.0f;
};
}

TEST (CompressorCoreTest, HardKneeStaticGains)
{
    const auto core = makeCore (-20.0f, 4.0f, false);
    struct Case
    {
        float level, gain;
    };
    // The threshold is 0.1 (-20 dB), so 0.05, 0.1 and 0 keep gain 1. A level of 1.0 is 20 dB over,
    // giving an output of -20 + 20/4 = -15 dB and a gain of 10^(-15/20) = 0.1778279. A level of
    // 0.5 is 5 × the threshold, giving a gain of 5^(1/4 - 1) = 5^-0.75.
    for (const auto& c : { Case { 0.05f, 1.0f }, Case { 0.1f, 1.0f }, Case { 1.0f, 0.1778279f },
                           Case { 0.5f, std::pow (5.0f, -0.75f) }, Case { 0.0f, 1.0f } })
    {
        SCOPED_TRACE (c.level);
        EXPECT_NEAR (core.computeGain (c.level), c.gain, 1.0e-5f);
    }
}

TEST (CompressorCoreTest, SoftKneeIsContinuousAndNeverAboveUnity)
{
    for (const auto thresholdDb : { -60.0f, -40.0f, -26.0f, -20.0f, -6.0f, 0.0f })
    {
        for (const auto ratio : { 1.0f, 1.5f, 4.0f, 10.0f })
        {
            SCOPED_TRACE (juce::String (thresholdDb) + " dB, ratio " + juce::String (ratio));
            const auto soft = makeCore (thresholdDb, ratio, true);
            const auto hard = makeCore (thresholdDb, ratio, false);

            // Levels from -120 dB up in steps of 0.0009 dB.
            auto previousLevel = 1.0e-6f;
            auto previousGain = soft.computeGain (previousLevel);
            // This is about 140,000 steps up to 1.2. The ASSERTs end the whole test at the first
            // failure, not just this combination.
            for (auto level = previousLevel * 1.0001f; level < 1.2f; level *= 1.0001f)
            {
                const auto gain = soft.computeGain (level);
                ASSERT_LE (gain, 1.0f) << level;
                ASSERT_GT (gain, 0.0f) << level;
                // Small level steps give small gain steps: no jump anywhere, the knee edges included.
                ASSERT_NEAR (gain, previousGain, 2.0e-3f) << level;
                // The output level never falls as the input rises.
                ASSERT_GE (level * gain, previousLevel * previousGain * (1.0f - 1.0e-6f)) << level;
                previousLevel = level;
                previousGain = gain;
            }

            // Across each knee edge the gain does not step.
            const auto threshold = std::pow (10.0f, thresholdDb / 20.0f);
            for (const auto edge : { threshold - 0.05f, threshold + 0.05f })
            {
                // Edges at or below zero are skipped: at -40 and -60 dB the threshold (0.01 and
                // 0.001) minus 0.05 is negative.
                if (edge > 1.0e-3f)
                {
                    EXPECT_NEAR (soft.computeGain (edge * 0.99999f), soft.computeGain (edge * 1.00001f), 1.0e-3f)
                        << edge;
                }
            }

            // Outside the knee the soft law is the hard one.
            for (const auto level : { threshold + 0.06f, 1.2f })
                EXPECT_FLOAT_EQ (soft.computeGain (level), hard.computeGain (level)) << level;
            // Of the thresholds listed, this holds for -20, -6 and 0 dB. At -26 dB the threshold
            // is about 0.0501, under 0.06.
            if (threshold > 0.06f)
            {
                EXPECT_EQ (soft.computeGain (threshold - 0.06f), 1.0f);
            }
        }
    }
}

TEST (CompressorCoreTest, SoftKneeStartsCompressingBelowTheThreshold)
{
    const auto soft = makeCore (-6.0f, 4.0f, true);
    const auto threshold = std::pow (10.0f, -6.0f / 20.0f);
    // The threshold is about 0.501, so the knee runs from about 0.451 to 0.551. A level of 0.491
    // is below the threshold yet inside the knee.
    EXPECT_LT (soft.computeGain (threshold - 0.01f), 1.0f);
    EXPECT_LT (soft.computeGain (threshold), 1.0f);
    // With ratio 1 nothing is compressed, inside the knee or out.
    const auto unity = makeCore (-6.0f, 1.0f, true);
    EXPECT_EQ (unity.computeGain (threshold), 1.0f);
}

TEST_F (CompressorTest, SteadyFullScaleInputAtRatioFour)
{
    const auto output = run (makeSignal (2, 4800, [] (int, int) { return 1.0f; }));
    EXPECT_NEAR (output.getSample (0, 4799), 0.1778279f, 1.0e-4f);
    EXPECT_NEAR (output.getSample (1, 4799), 0.1778279f, 1.0e-4f);
    // For a 0 dB input, both the output level and the gain are -15 dB, and the meter reads that.
    EXPECT_NEAR (toDb (lastMeterValue), -15.0f, 0.01f);
}

TEST_F (CompressorTest, MakeupScalesTheOutputButNotTheMeter)
{
    processor.set ("COMPRESSOR_MAKEUP_GAIN", 12.0f);
    const auto output = run (makeSignal (2, 4800, [] (int, int) { return 1.0f; }));
    // A 12 dB makeup is a factor of 3.981072. The tolerance is widened because the error scales by
    // the same factor.
    EXPECT_NEAR (output.getSample (0, 4799), 0.1778279f * 3.981072f, 5.0e-4f);
    EXPECT_NEAR (toDb (lastMeterValue), -15.0f, 0.01f);
}

TEST_F (CompressorTest, OnlyKneeZeroSelectsTheSoftKnee)
{
    // A level just below the threshold: untouched by the hard knee, compressed inside the soft knee.
    const auto level = 0.09f;
    const auto input = makeSignal (2, 4800, [level] (int, int) { return level; });

    // Any knee value other than 0, here 0.01, gives the hard law, so the level passes exactly.
    processor.set ("COMPRESSOR_KNEE", 0.01f);
    EXPECT_FLOAT_EQ (run (input).getSample (0, 4799), level);

    processor.set ("COMPRESSOR_KNEE", 0.0f);
    const auto soft = run (input).getSample (0, 4799);
    EXPECT_LT (soft, level);
    EXPECT_GT (soft, level * 0.8f);
}

TEST (CompressorBlocks, LongerBlocksThanPreparedGiveTheSameOutputWithoutAllocating)
{
    ModuleTestProcessor processor;
    processor.set ("COMPRESSOR_THRESHOLD", -30.0f);
    processor.set ("COMPRESSOR_KNEE", 0.0f);
    processor.set ("COMPRESSOR_RELEASE", 50.0f);
    expectLongBlockMatchesPreparedBlocks<Compressor> (processor);
}

// The block path applies to each sample its law bit for bit, through sound and through silence: the detector's
// level per sample, the hard law over the block, the soft knee (four levels at a time) inside it, while the
// detector's level fades through a knee that, at a low threshold, reaches down to silence.
TEST (CompressorBlocks, OutputIsTheLawBitForBitThroughSoundAndSilence)
{
    constexpr int length = 48000;
    // A -10 dB tone for 0.2 s, a fade over 0.2 s, 0.3 s of silence, 0.2 s of a -50 dB tone with every other
    // sample zero (the right channel silent throughout it), a burst that ends mid-block, then silence.
    const auto signal = makeSignal (2, length,
                                    [] (int channel, int i)
                                    {
                                        // At 48 kHz, 0.0571 rad per sample is about 436 Hz. Adding
                                        // the channel number shifts the phase, so the two channels
                                        // differ.
                                        const auto tone = std::sin (0.0571f * (float)i + (float)channel);
                                        if (i < 9600)
                                            return 0.316f * tone;
                                        if (i < 19200)
                                            return 0.316f * tone * (float)(19200 - i) / 9600.0f;
                                        if (i < 33600)
                                            return 0.0f;
                                        if (i < 43200)
                                            return channel == 0 && i % 2 == 0 ? 0.00316f * tone : 0.0f;
                                        // The burst starts at 43200, the edge of block 90 of 480
                                        // samples, and ends at 43900, partway through block 91.
                                        return i < 43200 + 700 ? 0.1f * tone : 0.0f;
                                    });
    struct Setting
    {
        const char* name;
        float thresholdDb, ratio, knee;
    };
    // Knee 0 is soft and knee 1 hard. At -40 dB the threshold is 0.01, so the knee's lower edge
    // falls below zero.
    for (const auto& setting :
         { Setting { "soft knee reaching silence", -40.0f, 4.0f, 0.0f }, Setting { "soft knee", -20.0f, 10.0f, 0.0f },
           Setting { "hard knee", -30.0f, 4.0f, 1.0f }, Setting { "lowest threshold", -60.0f, 2.0f, 0.0f } })
    {
        SCOPED_TRACE (setting.name);
        ModuleTestProcessor processor;
        processor.set ("COMPRESSOR_THRESHOLD", setting.thresholdDb);
        processor.set ("COMPRESSOR_RATIO", setting.ratio);
        processor.set ("COMPRESSOR_KNEE", setting.knee);
        processor.set ("COMPRESSOR_ATTACK", 1.0f);
        processor.set ("COMPRESSOR_RELEASE", 100.0f);
        Compressor compressor (&processor.apvts);
        compressor.prepareToPlay (48000.0, 480);
        auto output = signal;
        processInBlocks (compressor, output, 480);

        // Attack, release and sample rate below match the module's, so the rebuilt envelope
        // follows the same path.
        auto law = makeCore (setting.thresholdDb, setting.ratio, setting.knee == 0.0f);
        law.attackMs = 1.0f;
        law.releaseMs = 100.0f;
        law.envelopeFilter.prepare (48000.0);
        law.update();
        std::vector<float> levels (length), gains (length);
        // Each channel's envelope is run over the whole signal first, and then the block gains are
        // computed from those levels.
        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < length; ++i)
                levels[(size_t)i] = law.envelopeFilter.processSample (channel, signal.getSample (channel, i));
            // The arguments are the inverse threshold and the exponent 1/ratio - 1, for example
            // 0.25 - 1 = -0.75 at ratio 4.
            DynamicsMath::gainsFromLevels (levels.data(), gains.data(), length, law.thresholdInverse,
                                           law.ratioInverse - 1.0f);
            for (int i = 0; i < length; ++i)
            {
                const auto level = levels[(size_t)i];
                // Only inside the open interval between kneeStart and kneeHigh does the soft gain
                // replace the block gain.
                const auto gain = law.softKneeActive && level > law.kneeStart && level < law.kneeHigh
                    ? law.softKneeGain (level)
                    : gains[(size_t)i];
                const auto expected = signal.getSample (channel, i) * gain;
                const auto actual = output.getSample (channel, i);
                // memcmp compares the bit patterns, so even a last-bit rounding difference or -0
                // against 0 fails. ASSERT stops at the first mismatch.
                ASSERT_EQ (std::memcmp (&actual, &expected, sizeof actual), 0)
                    << "channel " << channel << ", sample " << i << ": " << actual << " against " << expected;
            }
        }
    }
}
