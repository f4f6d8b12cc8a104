// The feedback delay and the plain delay line: delay times, echoes, the fade-out, muted
// refill and fade-in of a delay change, and the block length they process; the DC filter.

#include "DspTestSignals.h"
#include "engine/dsp/DCFilter.h"
#include "engine/dsp/DelayLines.h"

#include <gtest/gtest.h>

#include <memory>

using namespace DspTest;

namespace {

// The delay effect's sequence: prepare, the derived members from the stored time, reset,
// the user's values, then the block length.
void prepareFeedbackDelay(FeedbackDelay &line, double time, double feedback, int blockSize)
{
    line.prepare();
    line.targetDelay = 0; // the stored time is 0 right after prepare
    line.refillLength = line.blockSize + line.targetDelay + DelayLine::FeedbackRefillMargin;
    line.reset();
    line.setParameter("time", time);
    line.setParameter("feedback", feedback);
    line.blockSize = blockSize;
}

// The reverb's predelay sequence.
void prepareDelay(Delay &line, double time, int blockSize)
{
    line.prepare();
    line.targetDelay = 0;
    line.refillLength = line.targetDelay + DelayLine::DelayRefillMargin;
    line.setParameter("time", time);
    line.blockSize = blockSize;
}

} // namespace

TEST(FeedbackDelay, TimeBecomesDelayInSamples)
{
    struct Case
    {
        double milliseconds;
        int samples;
    };
    for (const Case c :
         {Case{250.0, 12000}, Case{2000.0, 96000}, Case{10.0, 480}, Case{0.2, 48}, Case{5000.0, 96000}}) {
        SCOPED_TRACE(c.milliseconds);
        FeedbackDelay line;
        prepareFeedbackDelay(line, c.milliseconds, 0.0, 480);
        EXPECT_EQ(line.targetDelay, c.samples);
        // The refill uses the block length the line held when the time was set (0 for a new
        // line).
        EXPECT_EQ(line.refillLength, c.samples + 4096);
    }
}

TEST(FeedbackDelay, EachEchoIsTheFeedbackTimesThePreviousOne)
{
    constexpr int BlockSize = 480;
    FeedbackDelay line;
    prepareFeedbackDelay(line, 250.0, 0.5, BlockSize);

    // The switch from delay 0 to 12000: fade-out, muted refill, fade-in.
    std::vector<float> settle(BlockSize * 60, 0.0f);
    runBlocks(line, settle, BlockSize);
    ASSERT_EQ(line.currentDelay(), 12000);
    ASSERT_EQ(line.fadeGain(), 1.0f);

    std::vector<float> signal(BlockSize * 100, 0.0f);
    signal[100] = 1.0f;
    runBlocks(line, signal, BlockSize);
    for (std::size_t i = 0; i < signal.size(); ++i) {
        float expected = 0.0f;
        if (i == 12100)
            expected = 1.0f;
        else if (i == 24100)
            expected = 0.5f;
        else if (i == 36100)
            expected = 0.25f;
        else if (i == 48100)
            expected = 0.125f;
        ASSERT_EQ(signal[i], expected) << "sample " << i;
    }
}

TEST(Delay, ChangeFadesOutMutesWhileRefillingAndFadesIn)
{
    constexpr int BlockSize = 64;
    Delay line;
    prepareDelay(line, 10.0, BlockSize);
    ASSERT_EQ(line.targetDelay, 480);
    ASSERT_EQ(line.refillLength, 480 + 4224);

    std::vector<float> signal(BlockSize * 150, 1.0f);
    runBlocks(line, signal, BlockSize);

    // Fade-out at delay 0 (the input itself) by 0.992 per sample, until the block in which
    // the gain falls to 0.0001: 0.992^1148 is the first below it, so 18 blocks.
    constexpr std::size_t FadeOutEnd = 18 * BlockSize;
    float gain = 1.0f;
    for (std::size_t i = 0; i < FadeOutEnd; ++i) {
        ASSERT_FLOAT_EQ(signal[i], gain) << "sample " << i;
        gain *= 0.992f;
    }
    // Muted for 480 + 4224 samples rounded up to whole blocks: 74 blocks.
    constexpr std::size_t MutedEnd = FadeOutEnd + 74 * BlockSize;
    for (std::size_t i = FadeOutEnd; i < MutedEnd; ++i)
        ASSERT_EQ(signal[i], 0.0f) << "sample " << i;
    // Fade-in from 0 towards 1, reaching exactly 1 at the end of the block where it passes
    // 0.9999.
    EXPECT_EQ(signal[MutedEnd], 0.0f);
    for (std::size_t i = MutedEnd + 1; i < MutedEnd + 1100; ++i)
        ASSERT_GT(signal[i], signal[i - 1]) << "sample " << i;
    EXPECT_EQ(signal.back(), 1.0f);
    EXPECT_EQ(line.currentDelay(), 480);

    // The same time again starts no fade.
    EXPECT_TRUE(line.setParameter("time", 10.0));
    std::vector<float> steady(BlockSize * 4, 1.0f);
    runBlocks(line, steady, BlockSize);
    for (float x : steady)
        ASSERT_EQ(x, 1.0f);
}

TEST(Delay, SettledLineDelaysByItsTime)
{
    constexpr int BlockSize = 128;
    Delay line;
    prepareDelay(line, 10.0, BlockSize);
    std::vector<float> settle(BlockSize * 80, 0.0f);
    runBlocks(line, settle, BlockSize);
    ASSERT_EQ(line.fadeGain(), 1.0f);

    // Long enough to wrap the 131072-sample ring.
    std::vector<float> signal(140000, 0.0f);
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] = static_cast<float>(i % 1000) * 0.001f;
    const std::vector<float> input = signal;
    runBlocks(line, signal, BlockSize);
    for (std::size_t i = 480; i < signal.size() - 32; ++i)
        ASSERT_EQ(signal[i], input[i - 480]) << "sample " << i;
}

TEST(DelayLines, ProcessTheSmallerOfBlockSizeAndTheBlock)
{
    const auto check = [](DSPBlock &line, int &blockSize) {
        blockSize = 32;
        std::vector<float> buffer(64, 0.75f);
        DSPChannelBlock longer{64, buffer.data()};
        line.process(longer);
        for (std::size_t i = 32; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0.75f) << "sample " << i;

        blockSize = 1024;
        std::fill(buffer.begin(), buffer.end(), 0.75f);
        DSPChannelBlock shorter{16, buffer.data()};
        line.process(shorter);
        for (std::size_t i = 16; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0.75f) << "sample " << i;
    };
    auto feedback = std::make_unique<FeedbackDelay>();
    prepareFeedbackDelay(*feedback, 100.0, 0.3, 32);
    check(*feedback, feedback->blockSize);
    auto plain = std::make_unique<Delay>();
    prepareDelay(*plain, 100.0, 32);
    check(*plain, plain->blockSize);
}

TEST(DCFilter, StepResponseDecaysWithTimeConstantOf2048Samples)
{
    DCFilter filter;
    filter.prepare();
    std::vector<float> step(8192, 1.0f);
    runBlocks(filter, step, 256);
    EXPECT_EQ(step[0], 1.0f - 1.0f / 2048.0f);
    EXPECT_NEAR(step[2047], std::exp(-1.0f), 1e-3f);
    EXPECT_NEAR(step[8191], std::exp(-4.0f), 1e-3f);
    for (std::size_t i = 1; i < step.size(); ++i)
        ASSERT_LT(step[i], step[i - 1]);

    // reset and prepare clear the estimate.
    for (int restart = 0; restart < 2; ++restart) {
        if (restart == 0)
            filter.reset();
        else
            filter.prepare();
        std::vector<float> again(4, 1.0f);
        runBlocks(filter, again, 4);
        EXPECT_EQ(again[0], 1.0f - 1.0f / 2048.0f);
    }
}

// Silence after a signal ends in exact zeros, alone and in pairs, so that no filter after it
// is left computing on subnormal numbers (this runs without flush-to-zero).
TEST(DCFilter, SilenceAfterASignalSettlesToExactZero)
{
    constexpr int FiveSeconds = 5 * 48000;
    auto signalThenSilence = [] {
        std::vector<float> samples = sine(50.0, 4800, 0.5);
        samples.resize(samples.size() + FiveSeconds, 0.0f);
        for (std::size_t i = 0; i < 4800; ++i)
            samples[i] += 0.25f; // an offset for the estimate to follow
        return samples;
    };
    DCFilter alone;
    alone.prepare();
    std::vector<float> single = signalThenSilence();
    runBlocks(alone, single, 480);
    EXPECT_EQ(single.back(), 0.0f);

    DCFilter left, right;
    left.prepare();
    right.prepare();
    std::vector<float> l = signalThenSilence(), r = signalThenSilence();
    for (std::size_t at = 0; at < l.size(); at += 480) {
        DSPChannelBlock lb{480, l.data() + at};
        DSPChannelBlock rb{480, r.data() + at};
        DCFilter::processPair(left, right, lb, rb);
    }
    EXPECT_EQ(l.back(), 0.0f);
    EXPECT_EQ(r.back(), 0.0f);
    EXPECT_EQ(l, single);
}

TEST(DCFilter, BypassAndSourceIndexLeaveTheSignalAsItIs)
{
    DCFilter filter;
    filter.prepare();
    filter.setParameter("bypass", 1);
    std::vector<float> signal(64, 0.5f);
    runBlocks(filter, signal, 64);
    EXPECT_EQ(signal, std::vector<float>(64, 0.5f));

    DCFilter withSource;
    withSource.prepare();
    withSource.setParameter("src", 3);
    DCFilter plain;
    plain.prepare();
    std::vector<float> a = sine(50.0, 512);
    std::vector<float> b = a;
    runBlocks(withSource, a, 64);
    runBlocks(plain, b, 64);
    EXPECT_EQ(a, b);
}
