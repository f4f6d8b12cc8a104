// The two-tap pitch shifter: its delay at shift 0, octave shifts, the window weights, bypass
// and the block length it processes.

#include "DspTestSignals.h"
#include "engine/dsp/PitchShifter.h"

#include <gtest/gtest.h>

#include <random>

using namespace DspTest;

namespace {

constexpr int BlockLength = 256;

// The voice changer's sequence: prepare, size, reset, shift.
void prepareShifter(BasicPitchShifter &shifter, double shift, int blockLength = BlockLength)
{
    shifter.prepare();
    shifter.prepareForBlockSize(blockLength);
    shifter.reset();
    shifter.setParameter("shift", shift);
}

std::vector<float> noise(int count, unsigned seed = 7)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
    std::vector<float> out(static_cast<std::size_t>(count));
    for (float &x : out)
        x = distribution(generator);
    return out;
}

} // namespace

TEST(BasicPitchShifter, ShiftZeroIsAPureDelayOfHalfTheWindowLessOne)
{
    BasicPitchShifter shifter;
    prepareShifter(shifter, 0.0);
    const std::vector<float> input = noise(BlockLength * 12);
    std::vector<float> output = input;
    runBlocks(shifter, output, BlockLength);

    constexpr std::size_t Delay = 499; // window 1000 after prepare
    for (std::size_t i = 0; i < output.size(); ++i) {
        const float expected = i < Delay ? 0.0f : input[i - Delay];
        ASSERT_FLOAT_EQ(output[i], expected) << "sample " << i;
    }
}

TEST(BasicPitchShifter, TwelveSemitonesShiftByAnOctave)
{
    struct Case
    {
        double shift;
        double expectedFrequency;
    };
    constexpr double InputFrequency = 300.0;
    for (const Case c : {Case{12.0, 600.0}, Case{-12.0, 150.0}}) {
        SCOPED_TRACE(c.shift);
        BasicPitchShifter shifter;
        prepareShifter(shifter, c.shift);
        std::vector<float> signal = sine(InputFrequency, 48000);
        runBlocks(shifter, signal, BlockLength);

        const double atExpected = powerAt(signal, 4800, signal.size(), c.expectedFrequency);
        EXPECT_GT(atExpected, 20.0 * powerAt(signal, 4800, signal.size(), InputFrequency));
        EXPECT_GT(atExpected, 20.0 * powerAt(signal, 4800, signal.size(), c.shift > 0 ? 900.0 : 75.0));
    }
}

TEST(BasicPitchShifter, TheTwoWeightsAlwaysAddUpToOne)
{
    // With a constant input both taps read 1, so every output sample is g1 + g2; the taps
    // sweep the whole window over the run.
    for (double shift : {-12.0, -7.0, -0.5, 0.0, 3.3, 7.0, 12.0}) {
        SCOPED_TRACE(shift);
        BasicPitchShifter shifter;
        prepareShifter(shifter, shift);
        std::vector<float> signal(BlockLength * 40, 1.0f);
        runBlocks(shifter, signal, BlockLength);
        for (std::size_t i = 2048; i < signal.size(); ++i)
            ASSERT_NEAR(signal[i], 1.0f, 2e-6f) << "sample " << i;
    }
}

TEST(BasicPitchShifter, BypassLeavesTheBlockAndTheStateUntouched)
{
    BasicPitchShifter plain;
    BasicPitchShifter bypassed;
    prepareShifter(plain, 5.0);
    prepareShifter(bypassed, 5.0);
    std::vector<float> first = noise(BlockLength * 4, 1);
    std::vector<float> second = noise(BlockLength * 4, 2);
    std::vector<float> firstCopy = first;
    std::vector<float> secondCopy = second;

    runBlocks(plain, first, BlockLength);
    runBlocks(bypassed, firstCopy, BlockLength);

    bypassed.setParameter("bypass", 1.0);
    std::vector<float> ignored = noise(BlockLength, 3);
    const std::vector<float> ignoredInput = ignored;
    runBlocks(bypassed, ignored, BlockLength);
    EXPECT_EQ(ignored, ignoredInput);
    bypassed.setParameter("bypass", 0.0);

    runBlocks(plain, second, BlockLength);
    runBlocks(bypassed, secondCopy, BlockLength);
    EXPECT_EQ(second, secondCopy);
}

TEST(BasicPitchShifter, ProcessesTheSmallerOfTheBlockAndThePreparedLength)
{
    BasicPitchShifter shifter;
    prepareShifter(shifter, 0.0, 64);
    std::vector<float> buffer(128, 0.5f);

    // A longer block: only the prepared 64 samples are processed.
    DSPChannelBlock longer{128, buffer.data()};
    shifter.process(longer);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(buffer[static_cast<std::size_t>(i)], 0.0f); // still inside the delay
    for (int i = 64; i < 128; ++i)
        EXPECT_EQ(buffer[static_cast<std::size_t>(i)], 0.5f);

    // A shorter block: the samples past it are not touched.
    std::fill(buffer.begin(), buffer.end(), 0.25f);
    DSPChannelBlock shorter{16, buffer.data()};
    shifter.process(shorter);
    for (int i = 16; i < 128; ++i)
        EXPECT_EQ(buffer[static_cast<std::size_t>(i)], 0.25f);

    // 80 samples in: the sample written 499 samples before has not arrived yet.
    std::vector<float> rest(499 - 80, 1.0f);
    runBlocks(shifter, rest, 64);
    std::vector<float> next(64, 1.0f);
    runBlocks(shifter, next, 64);
    EXPECT_FLOAT_EQ(next[0], 0.5f); // the first sample ever written, 499 samples later
}

TEST(BasicPitchShifter, ShorteningTheWindowKeepsTheOutputBounded)
{
    BasicPitchShifter shifter;
    prepareShifter(shifter, -5.0);
    std::vector<float> signal = sine(440.0, 4096);
    runBlocks(shifter, signal, BlockLength);

    // The taps sit beyond the new window for a moment.
    shifter.setParameter("delay", 100);
    EXPECT_EQ(shifter.getParameter("delay"), 100.0);
    std::vector<float> after = sine(440.0, 8192);
    runBlocks(shifter, after, BlockLength);
    for (float x : after) {
        ASSERT_TRUE(std::isfinite(x));
        ASSERT_LE(std::fabs(x), 1.0001f);
    }
}

TEST(BasicPitchShifter, WindowTableIsAHannWindowClosedAtBothEnds)
{
    const auto &table = BasicPitchShifter::windowTable();
    EXPECT_EQ(table[0], 0.0f);
    EXPECT_EQ(table[512], table[0]);
    EXPECT_FLOAT_EQ(table[256], 1.0f);
    for (int k = 0; k < 256; ++k)
        ASSERT_NEAR(table[static_cast<std::size_t>(k)] + table[static_cast<std::size_t>(k + 256)], 1.0f,
                    1e-6f);
}
