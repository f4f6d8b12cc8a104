// The block-processed reverb pair against juce::Reverb's per-sample mono reverb, whose sound it
// keeps: both sides, ramps after parameter changes, freeze, blocks of any length, a mono block
// that leaves the right side where it was, reset and a change of rate.

#include "engine/dsp/ReverbPair.h"

#include "DspTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using DspTest::noise;

juce::Reverb::Parameters parameters(float roomSize, float damping, float wet, float dry, float freeze = 0.0f)
{
    juce::Reverb::Parameters p;
    p.roomSize = roomSize;
    p.damping = damping;
    p.wetLevel = wet;
    p.dryLevel = dry;
    p.width = 1.0f;
    p.freezeMode = freeze;
    return p;
}

// Runs the pair and two juce reverbs over the same stereo signal in blocks of the given
// lengths (cycled), applying a parameter change before the blocks listed, and returns the
// largest difference. stereoEvery: every how many blocks both sides run (the others are mono).
struct Comparison
{
    ReverbPair pair;
    juce::Reverb left, right;
    float largest = 0.0f;
    int compared = 0;

    Comparison(double rate, const juce::Reverb::Parameters &start)
    {
        for (juce::Reverb *reverb : {&left, &right}) {
            reverb->setSampleRate(rate);
            reverb->setParameters(start);
        }
        pair.setSampleRate(rate);
        pair.setParameters(start);
    }

    void setParameters(const juce::Reverb::Parameters &p)
    {
        left.setParameters(p);
        right.setParameters(p);
        pair.setParameters(p);
    }

    void run(const std::vector<float> &l, const std::vector<float> &r, const std::vector<int> &lengths,
             bool monoEveryThird)
    {
        std::vector<float> pairLeft = l, pairRight = r, juceLeft = l, juceRight = r;
        std::size_t offset = 0;
        for (std::size_t block = 0; offset < l.size(); ++block) {
            const int length = std::min(lengths[block % lengths.size()], static_cast<int>(l.size() - offset));
            const bool mono = monoEveryThird && block % 3 == 2;
            pair.process(pairLeft.data() + offset, mono ? nullptr : pairRight.data() + offset, length);
            left.processMono(juceLeft.data() + offset, length);
            if (!mono)
                right.processMono(juceRight.data() + offset, length);
            offset += static_cast<std::size_t>(length);
        }
        for (std::size_t i = 0; i < l.size(); ++i) {
            largest = std::max(largest, std::fabs(pairLeft[i] - juceLeft[i]));
            largest = std::max(largest, std::fabs(pairRight[i] - juceRight[i]));
            ++compared;
        }
    }
};

// Differences of rounding only: the reverb's output reaches about 1.
constexpr float Tolerance = 1e-6f;

} // namespace

TEST(ReverbPair, SoundsAsJuceReverbAcrossBlockLengthsRampsAndMonoBlocks)
{
    const auto l = noise(48000, 1, 0.5f), r = noise(48000, 2, 0.5f);
    struct Case
    {
        std::vector<int> lengths;
        bool monoEveryThird;
    };
    const Case cases[]
        = {{{480}, false}, {{480}, true}, {{1, 7, 255, 256, 257, 1000, 3000}, false}, {{33, 480, 2}, true}};
    for (const Case &c : cases) {
        Comparison comparison(48000.0, parameters(0.5f, 0.5f, 1.0f, 0.0f));
        // The T-FX reverb's own values, then changes mid-signal that ramp over 10 ms.
        comparison.setParameters(parameters(0.9f * 10.0f / 8000.0f, 0.6f, 1.0f, 0.0f));
        comparison.run(l, r, c.lengths, c.monoEveryThird);
        comparison.setParameters(parameters(0.9f, 0.0f, 0.33f, 0.4f));
        comparison.run(r, l, c.lengths, c.monoEveryThird);
        comparison.setParameters(parameters(0.3f, 1.0f, 0.5f, 0.2f, 1.0f)); // frozen
        comparison.run(l, l, c.lengths, c.monoEveryThird);
        comparison.setParameters(parameters(0.7f, 0.25f, 1.0f, 0.0f));
        comparison.run(r, l, c.lengths, c.monoEveryThird);
        EXPECT_LE(comparison.largest, Tolerance) << "block lengths from " << c.lengths.front();
        EXPECT_EQ(comparison.compared, 4 * 48000);
    }
}

TEST(ReverbPair, ResetAndANewRateClearTheTailAsJuceReverbDoes)
{
    const auto l = noise(12000, 3, 0.5f), r = noise(12000, 4, 0.5f);
    const std::vector<float> silence(12000, 0.0f);
    Comparison comparison(44100.0, parameters(0.8f, 0.2f, 1.0f, 0.0f));
    comparison.run(l, r, {480}, false);
    comparison.pair.reset();
    comparison.left.reset();
    comparison.right.reset();
    comparison.run(silence, silence, {480}, false);
    comparison.run(l, r, {480}, false);
    comparison.pair.setSampleRate(48000.0);
    comparison.left.setSampleRate(48000.0);
    comparison.right.setSampleRate(48000.0);
    comparison.run(r, l, {512}, false);
    EXPECT_LE(comparison.largest, Tolerance);

    // After a reset the reverb of silence is silence.
    ReverbPair pair;
    pair.setSampleRate(48000.0);
    pair.setParameters(parameters(0.9f, 0.0f, 1.0f, 0.0f));
    std::vector<float> a = l, b = r;
    pair.process(a.data(), b.data(), static_cast<int>(a.size()));
    pair.reset();
    std::vector<float> quietLeft(4800, 0.0f), quietRight(4800, 0.0f);
    pair.process(quietLeft.data(), quietRight.data(), 4800);
    for (std::size_t i = 0; i < quietLeft.size(); ++i) {
        ASSERT_EQ(quietLeft[i], 0.0f) << i;
        ASSERT_EQ(quietRight[i], 0.0f) << i;
    }
}
