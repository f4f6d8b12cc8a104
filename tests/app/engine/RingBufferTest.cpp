/*
 * Checks the engine's real-time building blocks through their public calls: a lock-guarded sample
 * ring, a two-sided ring pair, a tap FIFO that stores whole blocks, the Butterworth anti-alias
 * biquad, the level meter, the change-filtered level report and gainFromDb. The ring tests write
 * and read through a SpinLock and the ring's own functions. They check counts, refused calls and
 * sample order against runs made by counting(). The filter tests measure a designed biquad's
 * magnitude on the unit circle and run an impulse through applyBiquad.
 */
#include "engine/AntiAliasFilter.h"
#include "engine/LevelMeter.h"
#include "engine/SampleRingBuffer.h"
#include "support/TestLabels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>
#include <vector>

namespace {

// Builds count consecutive floats starting at from, for example counting(5, 3) gives 5, 6, 7, so
// any reordering or loss in a ring shows up in a vector comparison.
std::vector<float> counting(int from, int count)
{
    std::vector<float> values(static_cast<size_t>(count));
    std::iota(values.begin(), values.end(), static_cast<float>(from));
    return values;
}

QUILLON_TEST_LABELS(SampleRingBuffer, realtime);

TEST(SampleRingBuffer, WrapsAroundTheEndAndKeepsOrder)
{
    juce::SpinLock lock;
    SampleRingBuffer ring(10);
    std::vector<float> out(10);

    ASSERT_TRUE(ring.write(lock, counting(0, 7).data(), 7));
    ASSERT_TRUE(ring.read(lock, out.data(), 5));
    // Writes 7..14: three at the end, five from the start.
    ASSERT_TRUE(ring.write(lock, counting(7, 8).data(), 8));
    EXPECT_EQ(ring.count(), 10u);
    ASSERT_TRUE(ring.read(lock, out.data(), 10));
    // After the first read, 5 and 6 remain. The wrapped write appends 7..14, so a full read must
    // give 5..14 in that order.
    EXPECT_EQ(out, counting(5, 10));
    EXPECT_EQ(ring.count(), 0u);
}

TEST(SampleRingBuffer, RefusesWhatDoesNotFitAndLeavesTheRingUntouched)
{
    juce::SpinLock lock;
    SampleRingBuffer ring(8);
    std::vector<float> out(8, -1.0f);

    EXPECT_FALSE(ring.read(lock, out.data(), 1)) << "empty ring";
    ASSERT_TRUE(ring.write(lock, counting(0, 6).data(), 6));
    EXPECT_FALSE(ring.write(lock, counting(100, 3).data(), 3)) << "2 free, 3 asked";
    EXPECT_FALSE(ring.read(lock, out.data(), 7)) << "6 stored, 7 asked";
    // Every refused call returned false without copying anything: out still holds its -1 fill and
    // the ring still counts the six stored samples.
    EXPECT_EQ(out, std::vector<float>(8, -1.0f));
    EXPECT_EQ(ring.count(), 6u);
    ASSERT_TRUE(ring.write(lock, counting(6, 2).data(), 2)) << "exactly full fits";
    ASSERT_TRUE(ring.read(lock, out.data(), 8));
    EXPECT_EQ(out, counting(0, 8));
}

QUILLON_TEST_LABELS(SampleRingPair, realtime);

TEST(SampleRingPair, AvailableIsTheSmallerSideAndResetEmptiesBoth)
{
    SampleRingPair pair(100);
    const auto left = counting(0, 40);
    const auto right = counting(1000, 30);
    ASSERT_TRUE(pair.write(0, left.data(), 40));
    ASSERT_TRUE(pair.write(1, right.data(), 30));
    // available() follows the emptier side (30 of 40 and 30), and freeSpace() follows the fuller
    // one: 100 - 40 = 60.
    EXPECT_EQ(pair.available(), 30u);
    EXPECT_EQ(pair.freeSpace(), 60u);

    std::vector<float> out(30);
    ASSERT_TRUE(pair.read(1, out.data(), 30));
    EXPECT_EQ(out, right);
    // Side 0 still holds its 40 samples here, so the reset alone brings available() to 0 and
    // freeSpace() back to 100.
    pair.reset();
    EXPECT_EQ(pair.available(), 0u);
    EXPECT_EQ(pair.freeSpace(), 100u);
}

QUILLON_TEST_LABELS(SampleTapFifo, realtime);

TEST(SampleTapFifo, TakesWholeBlocksOnlyAndHandsOutEverythingStored)
{
    SampleTapFifo fifo;
    // Popping before any push yields a one-channel, zero-length buffer rather than nothing.
    const auto &empty = fifo.popAll();
    EXPECT_EQ(empty.getNumChannels(), 1);
    EXPECT_EQ(empty.getNumSamples(), 0);

    juce::AudioBuffer<float> block(2, 4096);
    for (int i = 0; i < 4096; ++i)
        block.setSample(0, i, static_cast<float>(i));
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(fifo.push(block)) << k;
    EXPECT_FALSE(fifo.push(block)) << "a full tap drops further blocks";
    EXPECT_FALSE(fifo.push(juce::AudioBuffer<float>())) << "a block without a channel";

    const auto &all = fifo.popAll();
    ASSERT_EQ(all.getNumSamples(), SampleTapFifo::Capacity);
    // Index 4096 + 17 falls in the second block at offset 17, so blocks are stored back to back in
    // push order.
    EXPECT_EQ(all.getSample(0, 4096 + 17), 17.0f);
    EXPECT_EQ(fifo.popAll().getNumSamples(), 0) << "a second read gets only new samples";
}

// Evaluates |H(z)| of the biquad at z = e^(-j·2π·fractionOfRate). A fraction of 0 gives the gain
// at DC, and a Butterworth low-pass gives sqrt(0.5), about -3 dB, at its cut-off.
double magnitudeAt(const BiquadCoefficients &q, double fractionOfRate)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * fractionOfRate);
    const std::complex<double> z2 = z1 * z1;
    const double b0 = q.b0, b1 = q.b1, b2 = q.b2, a1 = q.a1, a2 = q.a2;
    return std::abs((b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2));
}

TEST(AntiAliasFilter, ButterworthCutOffSitsAtHalfTheLowerRate)
{
    const struct
    {
        float ratio;
        double cutOff; // fraction of the filtered rate
    } cases[]
        = {{2.0f, 0.25}, {48000.0f / 44100.0f, 0.5 * 44100.0 / 48000.0}, {0.5f, 0.25}, {5000.0f, 0.001}};
    for (const auto &c : cases) {
        BiquadCoefficients q;
        computeButterworthLowpass(q, c.ratio);
        EXPECT_NEAR(magnitudeAt(q, 0.0), 1.0, 1e-3) << c.ratio; // single-precision design
        EXPECT_NEAR(magnitudeAt(q, c.cutOff), std::sqrt(0.5), 1e-3) << c.ratio;
    }
}

TEST(AntiAliasFilter, TailsEndInTrueZero)
{
    BiquadCoefficients q;
    computeButterworthLowpass(q, 2.0f);
    BiquadState state;
    // A unit impulse followed by silence: the response must be audible right after it and exactly
    // zero by the end.
    std::vector<float> samples(4000, 0.0f);
    samples[0] = 1.0f;
    applyBiquad(q, samples.data(), static_cast<int>(samples.size()), state);
    EXPECT_GT(std::abs(samples[1]), 0.01f);
    EXPECT_EQ(samples.back(), 0.0f);
    // The feedback state must also be exactly zero, not a tiny leftover value that would keep the
    // filter busy on silence.
    EXPECT_EQ(state.y1, 0.0f);
}

QUILLON_TEST_LABELS(LevelMeter, realtime);

TEST(LevelMeter, AttacksAtOnceAndReleasesLinearlyOver2400Samples)
{
    LevelMeter meter;
    juce::AudioBuffer<float> loud(2, 480);
    for (int i = 0; i < 480; ++i) {
        // The left channel alternates ±0.5, so the meter must read the peak magnitude 0.5 rather
        // than an average near zero.
        loud.setSample(0, i, (i % 2) ? 0.5f : -0.5f);
        loud.setSample(1, i, 0.25f);
    }
    meter.update(loud);
    EXPECT_FLOAT_EQ(meter.leftValue(), 0.5f);
    EXPECT_FLOAT_EQ(meter.rightValue(), 0.25f);
    EXPECT_NEAR(meter.leftDb(), 20.0 * std::log10(0.5), 1e-4);

    juce::AudioBuffer<float> silent(2, 480);
    silent.clear();
    meter.update(silent); // the release starts here
    const float expected[] = {0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f};
    // The release is linear from the held peak to zero over 2400 samples, five blocks of 480. Left
    // falls 0.1 per block and right, starting at 0.25, falls 0.05.
    for (int k = 1; k < 6; ++k) {
        meter.update(silent);
        EXPECT_NEAR(meter.leftValue(), expected[k], 1e-5) << k;
        EXPECT_NEAR(meter.rightValue(), expected[k] / 2, 1e-5) << k;
    }
    // At zero level the decibel reading floors at -100 rather than minus infinity.
    EXPECT_EQ(meter.leftDb(), -100.0f);
}

QUILLON_TEST_LABELS(LevelReport, realtime);

// The program's one rule from decibels to gain, used by every volume and equaliser band.
TEST(LevelMeter, GainFromDbFloorsAtSilence)
{
    struct GainCase
    {
        float db;
        float factor;
    };
    // Gain is 10^(dB/20), so -20 dB gives 0.1 and +6 dB gives 10^0.3. -99 dB still follows the
    // formula, while -100 dB and below give exactly 0.
    for (const GainCase &c : {GainCase{0.0f, 1.0f}, GainCase{6.0f, std::pow(10.0f, 0.3f)},
                              GainCase{-20.0f, 0.1f}, GainCase{-99.0f, std::pow(10.0f, -99.0f * 0.05f)},
                              GainCase{-100.0f, 0.0f}, GainCase{-140.0f, 0.0f}}) {
        SCOPED_TRACE(c.db);
        EXPECT_FLOAT_EQ(gainFromDb(c.db), c.factor);
    }
}

TEST(LevelReport, ReportsOnlyMovesAboveAQuarterDecibel)
{
    LevelReport last;
    // A move of exactly 0.25 dB on the left, and 0.2 dB on the right, does not count, because only
    // moves above a quarter decibel are reported.
    EXPECT_FALSE(last.take(-0.25f, 0.2f)) << "fresh reports sit at 0 dB";
    EXPECT_TRUE(last.take(-6.0f, 0.0f));
    EXPECT_FALSE(last.take(-6.2f, 0.1f));
    // The comparison is against the last reported values (-6.0, 0.0), not the refused -6.2/0.1, so
    // the right side's 0.3 dB move is reported and stored.
    EXPECT_TRUE(last.take(-6.0f, -0.3f));
    EXPECT_EQ(last.rightDb, -0.3f);
}

} // namespace
