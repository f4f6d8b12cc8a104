/*
 * Tests BandsFilterCore both as a curve and as sound at 48 kHz. The curve is the frequency grid
 * bands are evaluated on, the summed dB response and each band's magnitudes. The sound is the
 * audio produced when buffers run through process in 480-sample blocks. Helpers build a
 * 0.25-amplitude sine and seeded noise, split buffers into blocks and measure the largest sample
 * difference from the input. Cases cover a flat new bank, a 2x peak at 1000 Hz, disabled bands,
 * refused indexes and types, degenerate parameters that must stay finite, a reset through
 * initBands, and which channels and samples process touches.
 */
#include "engine/BandsFilterCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr int BlockLength = 480;

juce::AudioBuffer<float> sine(double frequency, int numSamples)
{
    juce::AudioBuffer<float> buffer(2, numSamples);
    for (int i = 0; i < numSamples; ++i) {
        // The same sample goes to both channels, so left and right can be compared against one
        // input RMS.
        const float s = 0.25f * static_cast<float>(std::sin(2.0 * Pi * frequency * i / 48000.0));
        buffer.setSample(0, i, s);
        buffer.setSample(1, i, s);
    }
    return buffer;
}

juce::AudioBuffer<float> noise(int numSamples)
{
    juce::AudioBuffer<float> buffer(2, numSamples);
    // The fixed seed gives the same noise on every run, so exact equality checks are repeatable.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample(channel, i, dist(random));
    return buffer;
}

void processInBlocks(BandsFilterCore &core, juce::AudioBuffer<float> &buffer)
{
    for (int offset = 0; offset < buffer.getNumSamples(); offset += BlockLength) {
        // The last block is shorter when the length is not a multiple of 480; 1000 samples would
        // run as 480, 480 and 40.
        const int count = std::min(BlockLength, buffer.getNumSamples() - offset);
        juce::dsp::AudioBlock<float> block(buffer);
        auto part = block.getSubBlock(static_cast<size_t>(offset), static_cast<size_t>(count));
        core.process(juce::dsp::ProcessContextReplacing<float>(part));
    }
}

// Takes the largest absolute difference over all of a's channels and samples; b must be at least
// as large.
float maxDifference(const juce::AudioBuffer<float> &a, const juce::AudioBuffer<float> &b)
{
    float worst = 0.0f;
    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max(worst, std::fabs(a.getSample(channel, i) - b.getSample(channel, i)));
    return worst;
}

size_t indexOf(const std::vector<double> &grid, double frequency)
{
    // A 1e-3 Hz tolerance allows for rounding in computed grid points. grid.size() is returned
    // when nothing matches, which callers check.
    for (size_t i = 0; i < grid.size(); ++i)
        if (std::fabs(grid[i] - frequency) < 1e-3)
            return i;
    return grid.size();
}

TEST(BandsFilterCore, TheGridHas705PointsFrom20HzToHalfTheRate)
{
    const auto grid = BandsFilterCore::frequencyGrid(48000.0);
    ASSERT_EQ(grid.size(), 705u);
    EXPECT_EQ(grid.front(), 20.0);
    EXPECT_EQ(grid.back(), 24000.0);
    // Each segment starts where the previous one's step would have ended.
    EXPECT_NEAR(grid[98], 98.4, 1e-4);
    EXPECT_EQ(grid[99], 100.0);
    EXPECT_EQ(grid[198], 1000.0);
    EXPECT_EQ(grid[317], 5000.0);
    EXPECT_EQ(grid[436], 10000.0);
    EXPECT_EQ(grid[555], 15000.0);
    // Point 703 is 148 steps of 60 Hz past 15000, which is 23880 Hz, and the last point is exactly
    // 24000, half the rate.
    EXPECT_DOUBLE_EQ(grid[703], 15000.0 + 148.0 * 60.0);
    // Strictly increasing, so no point repeats where two segments meet.
    for (size_t i = 1; i < grid.size(); ++i)
        ASSERT_GT(grid[i], grid[i - 1]) << i;
}

TEST(BandsFilterCore, ANewFilterBankIsFlatInCurveAndSound)
{
    // The second argument decides whether a curve is kept. true fills the 705-point grid, while
    // false, the output's instance, leaves frequencies and response empty.
    BandsFilterCore core(48000.0f, true);
    core.initBands();
    ASSERT_EQ(core.frequencies().size(), 705u);
    ASSERT_EQ(core.response().size(), 705u);
    for (double db : core.response())
        ASSERT_EQ(db, 0.0);

    core.prepare(BlockLength);
    const auto input = noise(BlockLength * 8);
    auto output = input;
    processInBlocks(core, output);
    // The difference must be exactly zero, with no tolerance: flat bands pass samples through
    // unchanged.
    EXPECT_EQ(maxDifference(output, input), 0.0f);

    // The output's instance has no curve and plays flat as well.
    BandsFilterCore outputEq(48000.0f, false);
    outputEq.initBands();
    EXPECT_TRUE(outputEq.frequencies().empty());
    EXPECT_TRUE(outputEq.response().empty());
    outputEq.prepare(BlockLength);
    auto played = input;
    processInBlocks(outputEq, played);
    EXPECT_EQ(maxDifference(played, input), 0.0f);
}

TEST(BandsFilterCore, APeakOfGainTwoAt1000HzShowsInCurveAndSound)
{
    BandsFilterCore core(48000.0f, true);
    core.initBands();
    // The gain is a linear factor: 2.0 is 20·log10(2) ≈ 6.0206 dB at the centre, seen in both the
    // response and the band's own magnitude.
    ASSERT_TRUE(core.setBand(2, true, BandsFilterCore::Peak, 1000.0f, 0.707f, 2.0f));

    const size_t at1000 = indexOf(core.frequencies(), 1000.0);
    ASSERT_LT(at1000, core.frequencies().size());
    EXPECT_NEAR(core.response()[at1000], 6.0206, 0.01);
    EXPECT_NEAR(core.band(2).magnitudes[at1000], 2.0, 0.002);
    // At the grid ends, 20 Hz and 24000 Hz, the peak adds about 0 dB.
    EXPECT_NEAR(core.response().front(), 0.0, 0.1);
    EXPECT_NEAR(core.response().back(), 0.0, 0.1);
    EXPECT_EQ(core.band(2).type, BandsFilterCore::Peak);
    EXPECT_EQ(core.band(2).frequency, 1000.0f);

    core.prepare(BlockLength);
    auto signal = sine(1000.0, BlockLength * 40);
    // The RMS covers the second half, samples 9600 to 19199, after the filter has settled from its
    // start.
    const float inputRms = signal.getRMSLevel(0, BlockLength * 20, BlockLength * 20);
    processInBlocks(core, signal);
    const float gainDb
        = 20.0f * std::log10(signal.getRMSLevel(0, BlockLength * 20, BlockLength * 20) / inputRms);
    EXPECT_NEAR(gainDb, 6.02f, 0.05f);
    // The right channel gets the same gain, an RMS ratio of 2.
    EXPECT_NEAR(signal.getRMSLevel(1, BlockLength * 20, BlockLength * 20) / inputRms, 2.0f, 0.01f);
}

TEST(BandsFilterCore, ADisabledBandKeepsItsCurveButIsLeftOutOfResponseAndSound)
{
    BandsFilterCore core(48000.0f, true);
    core.initBands();
    ASSERT_TRUE(core.setBand(2, false, BandsFilterCore::Peak, 1000.0f, 0.707f, 2.0f));
    const size_t at1000 = indexOf(core.frequencies(), 1000.0);
    EXPECT_FALSE(core.band(2).enabled);
    // Disabling keeps the band's gain and magnitudes, so only the summed response and the audio
    // skip it.
    EXPECT_EQ(core.band(2).gain, 2.0f);
    EXPECT_NEAR(core.band(2).magnitudes[at1000], 2.0, 0.002);
    EXPECT_TRUE(core.isBandBypassed(2));
    for (double db : core.response())
        ASSERT_EQ(db, 0.0);

    core.prepare(BlockLength);
    const auto input = noise(BlockLength * 4);
    auto output = input;
    processInBlocks(core, output);
    EXPECT_EQ(maxDifference(output, input), 0.0f);

    // Enabled again, the same coefficients sound.
    ASSERT_TRUE(core.setBand(2, true, BandsFilterCore::Peak, 1000.0f, 0.707f, 2.0f));
    EXPECT_FALSE(core.isBandBypassed(2));
    EXPECT_NEAR(core.response()[at1000], 6.0206, 0.01);
}

TEST(BandsFilterCore, BandsOutsideZeroToFourAndUnknownTypesAreRefused)
{
    BandsFilterCore core(48000.0f, true);
    core.initBands();
    // A 4x low shelf is set first, so the refused calls can be seen to leave it and the response
    // unchanged.
    ASSERT_TRUE(core.setBand(1, true, BandsFilterCore::LowShelf, 200.0f, 1.0f, 4.0f));
    const auto before = core.response();

    // Bands 0 to 4 are valid. Index 5, index -1, type 4 and type -1 all return false.
    EXPECT_FALSE(core.setBand(5, true, BandsFilterCore::Peak, 1000.0f, 1.0f, 2.0f));
    EXPECT_FALSE(core.setBand(-1, true, BandsFilterCore::Peak, 1000.0f, 1.0f, 2.0f));
    EXPECT_FALSE(core.setBand(1, true, 4, 1000.0f, 1.0f, 2.0f));
    EXPECT_FALSE(core.setBand(1, false, -1, 1000.0f, 1.0f, 2.0f));
    // An unknown type yields no coefficients at all.
    EXPECT_EQ(core.designCoefficients(4, 1000.0f, 1.0f, 2.0f), nullptr);

    EXPECT_EQ(core.response(), before);
    EXPECT_EQ(core.band(1).type, BandsFilterCore::LowShelf);
    EXPECT_EQ(core.band(1).frequency, 200.0f);
    EXPECT_TRUE(core.band(1).enabled);
}

TEST(BandsFilterCore, DegenerateBandsStayFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        const char *what;
        int type;
        float frequency, width, gain;
        bool flat; // a non-finite value leaves the band flat
    } cases[] = {
        {"peak with gain 0", BandsFilterCore::Peak, 1000.0f, 1.0f, 0.0f, false},
        {"negative gain factor", BandsFilterCore::Peak, 1000.0f, 1.0f, -2.0f, false},
        {"width 0", BandsFilterCore::Peak, 1000.0f, 0.0f, 2.0f, false},
        {"negative width", BandsFilterCore::LowShelf, 1000.0f, -1.0f, 2.0f, false},
        {"frequency 0", BandsFilterCore::LowShelf, 0.0f, 0.7f, 2.0f, false},
        {"negative frequency", BandsFilterCore::HighShelf, -100.0f, 0.7f, 0.5f, false},
        {"half the rate", BandsFilterCore::HighShelf, 24000.0f, 0.7f, 2.0f, false},
        {"above half the rate", BandsFilterCore::Peak, 1e9f, 0.7f, 2.0f, false},
        {"shelf with gain 0", BandsFilterCore::HighShelf, 5000.0f, 0.7f, 0.0f, false},
        {"NaN frequency", BandsFilterCore::Peak, nan, 0.7f, 2.0f, true},
        {"NaN width", BandsFilterCore::LowShelf, 100.0f, nan, 2.0f, true},
        {"NaN gain", BandsFilterCore::Peak, 1000.0f, 0.7f, nan, true},
        {"infinite gain", BandsFilterCore::Peak, 1000.0f, 0.7f, inf, true},
        {"infinite frequency", BandsFilterCore::HighShelf, inf, 0.7f, 2.0f, true},
    };
    const auto input = noise(BlockLength * 4);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BandsFilterCore core(48000.0f, true);
        core.initBands();
        core.prepare(BlockLength);
        // setBand still accepts these values. The test requires the curve, the magnitudes and the
        // processed audio to stay finite.
        ASSERT_TRUE(core.setBand(0, true, c.type, c.frequency, c.width, c.gain));
        EXPECT_TRUE(std::all_of(core.response().begin(), core.response().end(),
                                [](double db) { return std::isfinite(db); }));
        EXPECT_TRUE(std::all_of(core.band(0).magnitudes.begin(), core.band(0).magnitudes.end(),
                                [](double m) { return std::isfinite(m); }));
        auto output = input;
        processInBlocks(core, output);
        bool finite = true;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < output.getNumSamples(); ++i)
                finite = finite && std::isfinite(output.getSample(channel, i));
        EXPECT_TRUE(finite) << "processed audio";
        // Non-finite inputs leave the band Flat and the audio unchanged. Finite degenerate values
        // may change the sound but must not produce NaN or infinity.
        if (c.flat) {
            EXPECT_EQ(maxDifference(output, input), 0.0f);
            EXPECT_EQ(core.band(0).type, BandsFilterCore::Flat);
        }
    }
}

TEST(BandsFilterCore, InitBandsMakesCurveAndSoundFlatAgain)
{
    BandsFilterCore core(48000.0f, true);
    core.initBands();
    core.prepare(BlockLength);
    ASSERT_TRUE(core.setBand(0, true, BandsFilterCore::LowShelf, 100.0f, 0.7f, 4.0f));
    ASSERT_TRUE(core.setBand(4, true, BandsFilterCore::HighShelf, 8000.0f, 0.7f, 0.25f));
    // initBands after prepare resets every band to an enabled Flat band, and the sound is
    // unchanged again without a new prepare.
    core.initBands();
    for (double db : core.response())
        ASSERT_EQ(db, 0.0);
    for (int band = 0; band < BandsFilterCore::BandCount; ++band) {
        EXPECT_EQ(core.band(band).type, BandsFilterCore::Flat);
        EXPECT_TRUE(core.band(band).enabled);
    }
    const auto input = noise(BlockLength * 4);
    auto output = input;
    processInBlocks(core, output);
    EXPECT_EQ(maxDifference(output, input), 0.0f);
}

TEST(BandsFilterCore, OnlyTheFirstTwoChannelsAndTheGivenSamplesAreFiltered)
{
    BandsFilterCore core(48000.0f, false);
    core.initBands();
    // An 8x peak at 3000 Hz makes any filtering visible. This instance keeps no curve but still
    // filters.
    core.setBand(3, true, BandsFilterCore::Peak, 3000.0f, 1.0f, 8.0f);
    const auto input = noise(BlockLength);
    juce::AudioBuffer<float> wide(3, BlockLength);
    for (int channel = 0; channel < 3; ++channel)
        wide.copyFrom(channel, 0, input, channel % 2, 0, BlockLength);

    auto unprepared = wide;
    // Before prepare, process leaves the whole buffer untouched.
    core.process(unprepared, BlockLength);
    EXPECT_EQ(maxDifference(unprepared, wide), 0.0f) << "nothing is filtered before prepare";

    core.prepare(BlockLength);
    auto output = wide;
    // Only the first 240 samples of channels 0 and 1 are filtered. Samples 240 to 479 of channel
    // 0, and all of channel 2, stay exactly as they were.
    core.process(output, BlockLength / 2);
    EXPECT_GT(std::fabs(output.getSample(0, 10) - wide.getSample(0, 10)), 0.0f);
    for (int i = BlockLength / 2; i < BlockLength; ++i)
        ASSERT_EQ(output.getSample(0, i), wide.getSample(0, i));
    for (int i = 0; i < BlockLength; ++i)
        ASSERT_EQ(output.getSample(2, i), wide.getSample(2, i));
}

} // namespace
