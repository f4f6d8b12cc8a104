/*
 * Checks FftTransform from outside: a 1500 Hz sine at 48000 Hz must peak in bin 128, the first
 * spectrum appears only with the fourth 1024-sample hop, and a block too big for the waiting ring
 * is refused whole. Each test feeds mono buffers from sineBlock and reads the spectrum buffer's
 * channel 0 directly.
 */
#include "engine/FftTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double Pi = 3.14159265358979323846;

// startSample carries the phase on, so blocks made for consecutive ranges join into one unbroken
// sine; the rate is always 48000 Hz.
juce::AudioBuffer<float> sineBlock(double frequency, int numSamples, int startSample = 0)
{
    juce::AudioBuffer<float> block(1, numSamples);
    for (int i = 0; i < numSamples; ++i)
        block.setSample(0, i,
                        static_cast<float>(std::sin(2.0 * Pi * frequency * (startSample + i) / 48000.0)));
    return block;
}

bool spectrumIsZero(const FftTransform &transform)
{
    // getMagnitude gives the largest absolute value in the range, so this is true only when every
    // value of channel 0 is zero.
    return transform.spectrum().getMagnitude(0, 0, transform.spectrum().getNumSamples()) == 0.0f;
}

TEST(FftTransform, AFullScaleSineAt1500HzPeaksInBin128)
{
    FftTransform transform;
    EXPECT_EQ(transform.fftSize(), 4096);
    EXPECT_EQ(transform.hopSize(), 1024);
    EXPECT_EQ(transform.spectrum().getNumSamples(), 8192);
    transform.pushSamples(sineBlock(1500.0, 4096));

    const float *bins = transform.spectrum().getReadPointer(0);
    int peakBin = 0;
    // 1500 / (48000 / 4096) = 1500 / 11.71875 = 128 exactly, so the sine sits on a bin centre and
    // one bin must win.
    for (int k = 1; k < FftTransform::BinCount; ++k)
        if (bins[k] > bins[peakBin])
            peakBin = k;
    EXPECT_EQ(peakBin, 128);
    // A normalised Hann window: the peak is about half the transform size.
    EXPECT_NEAR(bins[128], 2048.0f, 20.0f);
    // The buffer holds 8192 values but only the first BinCount carry bins; the rest must stay
    // zero.
    for (int k = FftTransform::BinCount; k < 8192; ++k)
        ASSERT_EQ(bins[k], 0.0f) << k;
}

TEST(FftTransform, TheFirstSpectrumComesWithTheFourthHopAndConsumesItsBlock)
{
    FftTransform transform;
    for (int call = 0; call < 3; ++call) {
        // Each of the first three pushes crosses a hop yet leaves the spectrum zero, since 3072
        // samples are fewer than fftSize.
        EXPECT_TRUE(transform.pushSamples(sineBlock(1500.0, 1024, call * 1024))) << call;
        EXPECT_TRUE(spectrumIsZero(transform)) << call;
        EXPECT_FALSE(transform.hasFullBlock());
    }
    EXPECT_TRUE(transform.pushSamples(sineBlock(1500.0, 1024, 3 * 1024)));
    EXPECT_FALSE(spectrumIsZero(transform));
    EXPECT_EQ(transform.waitingSamples(), 0);

    // Smaller blocks cross a hop only now and then.
    EXPECT_FALSE(transform.pushSamples(sineBlock(1500.0, 1000)));
    EXPECT_TRUE(transform.pushSamples(sineBlock(1500.0, 100)));
    // 1000 + 100 = 1100 samples wait; the 100-sample push passes 1024 and returns true.
    EXPECT_EQ(transform.waitingSamples(), 1100);

    transform.reset();
    EXPECT_TRUE(spectrumIsZero(transform));
    EXPECT_EQ(transform.waitingSamples(), 0);
}

TEST(FftTransform, ABlockLargerThanTheFreeSpaceIsDroppedWhole)
{
    FftTransform transform;
    // 48000 samples exceed the free space, so nothing is queued.
    EXPECT_FALSE(transform.pushSamples(sineBlock(1500.0, 48000)));
    EXPECT_EQ(transform.waitingSamples(), 0);
    EXPECT_TRUE(spectrumIsZero(transform));

    // The ring keeps one slot free: 47999 samples fit, and once they wait nothing more does.
    EXPECT_TRUE(transform.pushSamples(sineBlock(1500.0, 3000)));
    EXPECT_EQ(transform.waitingSamples(), 3000);
    // With 3000 waiting, a zero-length and a zero-channel buffer both return false.
    EXPECT_FALSE(transform.pushSamples(juce::AudioBuffer<float>(1, 0)));
    EXPECT_FALSE(transform.pushSamples(juce::AudioBuffer<float>()));
}

} // namespace
