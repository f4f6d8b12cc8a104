// The effect EQ band: magnitudes of every filter kind, the identity of a fresh band, the
// four-sample groups and the hand-over of new coefficients.

#include "DspTestSignals.h"
#include "engine/dsp/TFXEqBand.h"

#include <gtest/gtest.h>

using namespace DspTest;

namespace {

constexpr int BlockLength = 64;

void prepareBand(TFXEqBand &band, int kind, double freq, double q, double gain = 0.0)
{
    band.prepare();
    band.reset();
    band.setParameter("kind", kind);
    band.setParameter("q", q);
    band.setParameter("freq", freq);
    band.setParameter("gain", gain);
}

// Gain in dB at one frequency, from the steady-state RMS over whole periods.
double measuredGainDb(TFXEqBand &band, double frequency)
{
    constexpr int Settle = 48000;
    constexpr int Window = 4800; // whole periods of every frequency measured below
    std::vector<float> signal = sine(frequency, Settle + Window, 0.5);
    const std::vector<float> input = signal;
    runBlocks(band, signal, BlockLength);
    return 20.0 * std::log10(rms(signal, Settle, signal.size()) / rms(input, Settle, input.size()));
}

} // namespace

TEST(TFXEqBand, MagnitudeOfEveryKind)
{
    struct Case
    {
        const char *label;
        int kind;
        double freq;
        double q;
        double gain;
        double at;
        double expectedDb;
        double toleranceDb;
    };
    const Case cases[] = {
        // The telephone's pass band: -3 dB at both corners.
        {"lowpass at its corner", TFXEqBand::Lowpass, 7000, 0.707, 0, 7000, -3.0, 0.05},
        {"lowpass pass band", TFXEqBand::Lowpass, 7000, 0.707, 0, 100, 0.0, 0.01},
        {"highpass at its corner", TFXEqBand::Highpass, 400, 0.707, 0, 400, -3.0, 0.05},
        {"highpass pass band", TFXEqBand::Highpass, 400, 0.707, 0, 10000, 0.0, 0.01},
        {"lowpass ignores gain", TFXEqBand::Lowpass, 7000, 0.707, 12, 7000, -3.0, 0.05},
        {"low shelf at DC", TFXEqBand::LowShelf, 100, 0.707, 12, 0, 12.0, 0.01},
        {"low shelf at its corner", TFXEqBand::LowShelf, 100, 0.707, 12, 100, 6.0, 0.1},
        {"low shelf towards Nyquist", TFXEqBand::LowShelf, 100, 0.707, 12, 20000, 0.0, 0.01},
        {"high shelf towards Nyquist", TFXEqBand::HighShelf, 5000, 0.707, -12, 24000, -12.0, 0.01},
        {"high shelf at DC", TFXEqBand::HighShelf, 5000, 0.707, -12, 0, 0.0, 0.01},
        {"peak at its centre", TFXEqBand::Peak, 1000, 1, 6, 1000, 6.0, 0.01},
        {"peak far below", TFXEqBand::Peak, 1000, 1, 6, 10, 0.0, 0.05},
        {"notch at its centre", TFXEqBand::Notch, 1000, 1, 0, 1000, -60.0, 60.0 - 40.0},
        {"notch far away", TFXEqBand::Notch, 1000, 1, 0, 10000, 0.0, 0.1},
        {"bandpass at its centre", TFXEqBand::Bandpass, 1000, 1, 0, 1000, 0.0, 0.01},
        {"bandpass a decade below", TFXEqBand::Bandpass, 1000, 1, 0, 100, -20.0, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TFXEqBand band;
        prepareBand(band, c.kind, c.freq, c.q, c.gain);
        const double gainDb = measuredGainDb(band, c.at);
        if (c.expectedDb <= -60.0)
            EXPECT_LT(gainDb, -40.0);
        else
            EXPECT_NEAR(gainDb, c.expectedDb, c.toleranceDb);
    }
}

TEST(TFXEqBand, FreshBandIsTheIdentity)
{
    TFXEqBand band;
    band.prepare();
    band.reset();
    std::vector<float> signal = sine(1234.0, 1024);
    const std::vector<float> input = signal;
    runBlocks(band, signal, BlockLength);
    EXPECT_EQ(signal, input);
}

TEST(TFXEqBand, FiltersWholeGroupsOfFourAndLeavesTheRest)
{
    TFXEqBand band;
    prepareBand(band, TFXEqBand::Lowpass, 1000, 0.707);
    std::vector<float> signal = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    DSPChannelBlock block{6, signal.data()};
    band.process(block);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(signal[static_cast<std::size_t>(i)], 0.5f) << i;
    EXPECT_EQ(signal[4], 1.0f);
    EXPECT_EQ(signal[5], 1.0f);
}

TEST(TFXEqBand, NewCoefficientsApplyFromTheNextBlockWithTheInputHistoryKept)
{
    // An identity band at rest still tracks its last two inputs, so a band switched to a
    // lowpass filters its next block from the first sample on, with that history.
    TFXEqBand band;
    band.prepare();
    band.reset();
    std::vector<float> first = sine(300.0, BlockLength);
    const std::vector<float> firstInput = first;
    runBlocks(band, first, BlockLength);
    EXPECT_EQ(first, firstInput);

    band.setParameter("kind", TFXEqBand::Lowpass);
    band.setParameter("q", 0.707);
    band.setParameter("freq", 2000);
    std::vector<float> next(BlockLength, 0.5f);
    runBlocks(band, next, BlockLength);

    // The cookbook lowpass; while the band was an identity its outputs equalled its inputs,
    // so those are the output history too.
    const double w = 2.0 * Pi * 2000.0 / Rate;
    const double alpha = std::sin(w) / (2.0 * 0.707);
    const double b0 = (1.0 - std::cos(w)) / 2.0, b1 = 1.0 - std::cos(w);
    const double a0 = 1.0 + alpha, a1 = -2.0 * std::cos(w), a2 = 1.0 - alpha;
    const double x1 = firstInput[BlockLength - 1], x2 = firstInput[BlockLength - 2];
    const double expected = (b0 * 0.5 + b1 * x1 + b0 * x2 - a1 * x1 - a2 * x2) / a0;
    EXPECT_NEAR(next[0], expected, 1e-6);
}

TEST(TFXEqBand, BypassLeavesTheBlockUnchanged)
{
    TFXEqBand band;
    prepareBand(band, TFXEqBand::Highpass, 400, 0.707);
    band.setParameter("bypass", 1);
    std::vector<float> signal(256, 0.25f);
    runBlocks(band, signal, BlockLength);
    EXPECT_EQ(signal, std::vector<float>(256, 0.25f));
}
