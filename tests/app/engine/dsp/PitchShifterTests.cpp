// The two-tap pitch shifter: its delay at shift 0, octave shifts, the window weights, bypass,
// the block length it processes, and the block loop against the plain per-sample form.

#include "DspTestSignals.h"
#include "engine/dsp/PitchShifter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <random>

using namespace DspTest;

namespace {

// Serves both as the prepared block length and as the size of the blocks the tests feed, so the
// prepared limit never cuts a block short.
constexpr int BlockLength = 256;

// The voice changer's sequence: prepare, size, reset, shift.
void prepareShifter(BasicPitchShifter &shifter, double shift, int blockLength = BlockLength)
{
    // prepare leaves shift at 0 and the window at 1000, so the shift is set last.
    // prepareForBlockSize fixes how many samples each process call may handle.
    shifter.prepare();
    shifter.prepareForBlockSize(blockLength);
    shifter.reset();
    shifter.setParameter("shift", shift);
}

} // namespace

TEST(BasicPitchShifter, ShiftZeroIsAPureDelayOfHalfTheWindowLessOne)
{
    BasicPitchShifter shifter;
    prepareShifter(shifter, 0.0);
    const std::vector<float> input = noise(BlockLength * 12);
    std::vector<float> output = input;
    runBlocks(shifter, output, BlockLength);

    // At shift 0 the increment 1 − 2^0 is 0, so tap1 stays at 0 with weight 0, while tap2 sits
    // half a window away at 500 with weight 1. Reading 500 back from the already advanced write
    // index lands on the sample written 499 steps before the newest, and the ring's initial zeros
    // fill the first 499 outputs.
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
    // The expected frequency is the input times 2^(shift/12): 300 Hz × 2 = 600 for +12, and 300 ×
    // 0.5 = 150 for −12.
    for (const Case c : {Case{12.0, 600.0}, Case{-12.0, 150.0}}) {
        SCOPED_TRACE(c.shift);
        BasicPitchShifter shifter;
        prepareShifter(shifter, c.shift);
        std::vector<float> signal = sine(InputFrequency, 48000);
        runBlocks(shifter, signal, BlockLength);

        // The first 4800 samples, a tenth of a second, are left out as start-up. The expected tone
        // must carry 20 times the power of both the input tone and a second check frequency, 900
        // Hz when shifting up or 75 Hz when shifting down.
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
        // Earlier samples are skipped because the taps can still read the zeros the ring starts
        // with.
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
    // While bypassed, the block comes back bit for bit as it went in.
    EXPECT_EQ(ignored, ignoredInput);
    bypassed.setParameter("bypass", 0.0);

    runBlocks(plain, second, BlockLength);
    runBlocks(bypassed, secondCopy, BlockLength);
    // The bypassed block must not have advanced the ring or the taps: its output on the next input
    // matches the shifter that never saw the ignored block.
    EXPECT_EQ(second, secondCopy);
}

TEST(BasicPitchShifter, ProcessesTheSmallerOfTheBlockAndThePreparedLength)
{
    BasicPitchShifter shifter;
    // Prepared for 64 samples at shift 0, so the output is the input delayed by 499 samples.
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
    // 80 + 419 = 499 samples are written before next, so next[0] is output sample 499, the first
    // whose delay reaches the 0.5 written first.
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
        // The bound of 1.0001 holds because every output is two interpolated reads of a unit sine,
        // weighted by g1 + g2 = 1.
        ASSERT_LE(std::fabs(x), 1.0001f);
    }
}

TEST(BasicPitchShifter, WindowTableIsAHannWindowClosedAtBothEnds)
{
    const auto &table = BasicPitchShifter::windowTable();
    EXPECT_EQ(table[0], 0.0f);
    // table[512] is read, so the table holds at least 513 entries, the last equal to the first.
    EXPECT_EQ(table[512], table[0]);
    EXPECT_FLOAT_EQ(table[256], 1.0f);
    // Entries 256 apart sum to 1. The two taps, half a window apart, map to table positions 256
    // apart, which is what keeps their weights summing to 1.
    for (int k = 0; k < 256; ++k)
        ASSERT_NEAR(table[static_cast<std::size_t>(k)] + table[static_cast<std::size_t>(k + 256)], 1.0f,
                    1e-6f);
}

namespace {

// The shifter written plainly, one sample and one tap at a time: what the block loop must give.
struct ReferenceShifter
{
    // Writes and reads wrap at 2000 samples.
    std::array<float, BasicPitchShifter::RingLength> ring{};
    int writeIndex = 0;
    float tap1 = 0.0f;
    float increment = 0.0f;
    float upper = 1000.0f; // the window after prepare; the lower bound stays 0

    // The tap moves by 1 − 2^(semitones/12) per sample, with 0.083333336f being 1/12 as a float.
    // +12 gives −1, so the delay shrinks by one sample each step; −12 gives +0.5.
    void setShift(float semitones) { increment = 1.0f - std::exp2(semitones * 0.083333336f); }

    // Maps a tap in [0, upper) onto table positions with scale = 512 / upper and interpolates
    // linearly. k is capped at 511 so that k + 1 never passes 512. With upper at 1000, tap 500
    // lands on position 256 and gets weight 1.
    float weight(float tap, float scale) const
    {
        const auto &window = BasicPitchShifter::windowTable();
        const float m = std::clamp(tap * scale, 0.0f, 512.0f);
        const int k = std::min(static_cast<int>(m), 511);
        const float f = m - static_cast<float>(k);
        return (1.0f - f) * window[static_cast<std::size_t>(k)] + f * window[static_cast<std::size_t>(k + 1)];
    }

    // Reads tap samples behind the write index, which already points past the newest sample. A
    // single add of 2000 wraps a negative position, and the fraction blends slot j with the next
    // slot, also wrapped at 2000.
    float read(float tap) const
    {
        float t = static_cast<float>(writeIndex) - tap;
        if (t < 0.0f)
            t += 2000.0f;
        const int j = static_cast<int>(t) % 2000;
        const float f = t - static_cast<float>(static_cast<int>(t));
        return (1.0f - f) * ring[static_cast<std::size_t>(j)]
            + f * ring[static_cast<std::size_t>((j + 1) % 2000)];
    }

    void process(std::vector<float> &signal, std::size_t begin, std::size_t end)
    {
        const float span = upper;
        const float scale = 512.0f / span;
        // When the window has shrunk below tap1, tap1 is first folded back into it with fmod, the
        // case the bounded-output test provokes.
        if (tap1 >= upper)
            tap1 = std::fmod(tap1, span);
        for (std::size_t i = begin; i < end; ++i) {
            ring[static_cast<std::size_t>(writeIndex)] = signal[i];
            writeIndex = (writeIndex + 1) % 2000;
            tap1 += increment;
            // A single add or subtract of span is enough to wrap tap1 while the step is smaller
            // than the window; the step is at most 1 for shifts within ±12.
            if (tap1 < 0.0f)
                tap1 += span;
            else if (tap1 >= upper)
                tap1 -= span;
            // tap2 trails tap1 by half a window and is wrapped into the window as well.
            float tap2 = tap1 - span * 0.5f;
            if (tap2 < 0.0f)
                tap2 += span;
            const float g1 = weight(tap1, scale), s1 = read(tap1);
            const float g2 = weight(tap2, scale), s2 = read(tap2);
            signal[i] = s2 * g2 + s1 * g1;
        }
    }
};

} // namespace

TEST(BasicPitchShifter, BlockLoopGivesWhatThePerSampleFormGives)
{
    // Shifts and window lengths changing between blocks, blocks of several lengths.
    struct Change
    {
        float shift;
        int window;
    };
    // Every 20 blocks, the shifter and the reference get the next shift and window together,
    // cycling through the six changes.
    const Change changes[]
        = {{4.0f, 1000}, {-6.0f, 1000}, {12.0f, 1500}, {-12.0f, 2000}, {0.7f, 300}, {6.0f, 1000}};
    const int lengths[] = {480, 1, 37, 256, 480};
    BasicPitchShifter shifter;
    // Prepared for 480, the largest of the lengths, so each block is processed whole.
    prepareShifter(shifter, 0.0, 480);
    ReferenceShifter reference;
    const std::vector<float> input = noise(480 * 120, 11);
    std::vector<float> output = input, expected = input;
    std::size_t offset = 0;
    for (std::size_t block = 0; offset < input.size(); ++block) {
        if (block % 20 == 0) {
            const Change &change = changes[(block / 20) % std::size(changes)];
            shifter.setParameter("shift", change.shift);
            shifter.setParameter("delay", change.window);
            reference.setShift(change.shift);
            reference.upper = static_cast<float>(change.window);
        }
        // The lengths cycle through five sizes, and the last block is trimmed to the samples that
        // remain.
        const std::size_t length = std::min<std::size_t>(
            static_cast<std::size_t>(lengths[block % std::size(lengths)]), input.size() - offset);
        DSPChannelBlock channel{static_cast<int>(length), output.data() + offset};
        shifter.process(channel);
        reference.process(expected, offset, offset + length);
        offset += length;
    }
    for (std::size_t i = 0; i < output.size(); ++i)
        ASSERT_NEAR(output[i], expected[i], 1e-6f) << "sample " << i; // rounding only
}
