// The DC filter, the filter band and the pitch shifter run on both sides of a stereo block at
// once: each side must get what its own block gives it alone, whatever the kinds, parameter
// changes, bypass and block lengths.

#include "DspTestSignals.h"
#include "engine/dsp/DCFilter.h"
#include "engine/dsp/PitchShifter.h"
#include "engine/dsp/TFXEqBand.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using DspTest::noise;

// Runs pairA/pairB side by side and aloneA/aloneB one by one over the same two signals in
// blocks of the given lengths (cycled), calling change(block) first; both results must agree.
template <typename Block, typename Change>
void expectSameAsAlone(Block &pairA, Block &pairB, Block &aloneA, Block &aloneB,
                       const std::vector<int> &lengths, Change change)
{
    std::vector<float> left = noise(9600, 1), right = noise(9600, 2);
    std::vector<float> leftAlone = left, rightAlone = right;
    std::size_t offset = 0;
    for (std::size_t block = 0; offset < left.size(); ++block) {
        change(block);
        const int length = std::min(lengths[block % lengths.size()], static_cast<int>(left.size() - offset));
        DSPChannelBlock a{length, left.data() + offset}, b{length, right.data() + offset};
        Block::processPair(pairA, pairB, a, b);
        DSPChannelBlock c{length, leftAlone.data() + offset}, d{length, rightAlone.data() + offset};
        aloneA.process(c);
        aloneB.process(d);
        offset += static_cast<std::size_t>(length);
    }
    EXPECT_EQ(left, leftAlone);
    EXPECT_EQ(right, rightAlone);
}

} // namespace

TEST(SideBySide, DCFilterPairGivesWhatEachGivesAlone)
{
    DCFilter a, b, c, d;
    for (DCFilter *filter : {&a, &b, &c, &d})
        filter->prepare();
    expectSameAsAlone(a, b, c, d, {480, 7, 480, 1}, [&](std::size_t block) {
        // One side bypassed for a while.
        const double bypass = block >= 5 && block < 9 ? 1.0 : 0.0;
        b.setParameter("bypass", bypass);
        d.setParameter("bypass", bypass);
    });
}

TEST(SideBySide, FilterBandPairGivesWhatEachGivesAlone)
{
    struct Setting
    {
        int kind;
        double freq;
        double gain;
    };
    // General forms, a peak, a band at rest and kinds that differ between the sides.
    const std::pair<Setting, Setting> settings[] = {
        {{TFXEqBand::Lowpass, 8000.0, 0.0}, {TFXEqBand::Lowpass, 8000.0, 0.0}},
        {{TFXEqBand::Highpass, 400.0, 0.0}, {TFXEqBand::Highpass, 400.0, 0.0}},
        {{TFXEqBand::Lowpass, 7000.0, 0.0}, {TFXEqBand::Highpass, 300.0, 0.0}},
        {{TFXEqBand::Peak, 1000.0, 6.0}, {TFXEqBand::Lowpass, 2000.0, 0.0}},
        {{TFXEqBand::Peak, 1000.0, 0.0}, {TFXEqBand::Peak, 1000.0, 0.0}},
    };
    for (const auto &setting : settings) {
        TFXEqBand a, b, c, d;
        for (TFXEqBand *band : {&a, &b, &c, &d}) {
            band->prepare();
            band->reset();
        }
        const auto apply = [](TFXEqBand &band, const Setting &s, double freq) {
            band.setParameter("kind", s.kind);
            band.setParameter("q", 0.707);
            band.setParameter("freq", freq);
            band.setParameter("gain", s.gain);
        };
        expectSameAsAlone(a, b, c, d, {480, 480, 33, 4, 480}, [&](std::size_t block) {
            // New coefficients now and then, handed over by the next block.
            const double scale = block % 6 == 3 ? 0.5 : 1.0;
            if (block % 6 == 0 || block % 6 == 3) {
                apply(a, setting.first, setting.first.freq * scale);
                apply(c, setting.first, setting.first.freq * scale);
                apply(b, setting.second, setting.second.freq * scale);
                apply(d, setting.second, setting.second.freq * scale);
            }
            const double bypass = block == 10 ? 1.0 : 0.0;
            a.setParameter("bypass", bypass);
            c.setParameter("bypass", bypass);
        });
    }
}

TEST(SideBySide, PitchShifterPairGivesWhatEachGivesAlone)
{
    BasicPitchShifter a, b, c, d;
    for (BasicPitchShifter *shifter : {&a, &b, &c, &d}) {
        shifter->prepare();
        shifter->prepareForBlockSize(480);
        shifter->reset();
        shifter->setParameter("shift", 4.0);
    }
    std::vector<float> extra = noise(480, 3), extraAlone = extra;
    expectSameAsAlone(a, b, c, d, {480, 480, 17, 480}, [&](std::size_t block) {
        // New shifts and windows, and a block on one side only, after which the two sides are
        // no longer in step.
        if (block == 4) {
            for (BasicPitchShifter *shifter : {&a, &b, &c, &d}) {
                shifter->setParameter("shift", -7.0);
                shifter->setParameter("delay", 300.0);
            }
        }
        if (block == 8) {
            for (BasicPitchShifter *shifter : {&a, &b, &c, &d})
                shifter->setParameter("delay", 1800.0);
        }
        if (block == 12) {
            DSPChannelBlock one{480, extra.data()}, two{480, extraAlone.data()};
            a.process(one);
            c.process(two);
        }
    });
    EXPECT_EQ(extra, extraAlone);
}
