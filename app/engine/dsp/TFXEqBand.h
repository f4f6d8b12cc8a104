#pragma once

// One biquad filter band of the voice effects (the delay's lowpass, the telephone's
// highpass and lowpass). Coefficients are computed on the owner's thread and adopted by
// the next process call; processing runs in groups of four samples in a difference form
// that costs nothing while the band is an identity at rest.

#include "engine/dsp/DSPBlock.h"

struct EqBandParams
{
    enum Index { Bypass, Kind, Freq, Q, Gain };
    static constexpr const char *KindChoices
        = "Peak\0Low Shelf\0High Shelf\0Lowpass\0Highpass\0Notch\0Bandpass\0";
    static constexpr std::array<DSPParameterSpec, 5> specs{{
        DSPBypassSpec,
        {"kind", "Kind", "Filter Type", KindChoices, 0.0, 6.0, 0.0, DSPParameterKind::Choice, 0.0},
        {"freq", "Freq", "Centre frequency", nullptr, 20.0, 20000.0, 1000.0, DSPParameterKind::FrequencyOrQ,
         1000.0},
        {"q", "Q", "Q factor", nullptr, 0.01, 10.0, 1.0, DSPParameterKind::FrequencyOrQ, 1.0},
        {"gain", "Gain", "Gain", nullptr, -24.0, 24.0, 0.0, DSPParameterKind::Continuous, 0.0},
    }};
};

template <typename Block> using EqBandParamBase = DSPParamBase<Block, EqBandParams>;

class TFXEqBand : public EqBandParamBase<TFXEqBand>
{
public:
    enum Kind { Peak = 0, LowShelf = 1, HighShelf = 2, Lowpass = 3, Highpass = 4, Notch = 5, Bandpass = 6 };

    const char *getName() const override { return "EqBand"; }

    // Clears the filter history; the coefficients stay.
    void reset() override;

    // Computes the coefficients for the stored kind, freq, q and gain and hands them to the
    // next process call.
    void updateCoefficients();

    // Filters numSamples / 4 whole groups of four samples; trailing samples stay unchanged.
    void process(DSPChannelBlock &block) override;

    // a on one block and b on another, the two side by side where both filter in the general
    // form, so that their recurrences overlap; each gives what its own process gives.
    static void processPair(TFXEqBand &a, TFXEqBand &b, DSPChannelBlock &blockA, DSPChannelBlock &blockB);

private:
    // Takes coefficients handed over by updateCoefficients.
    void adoptPending();
    // process after the bypass check and the adoption.
    void filter(DSPChannelBlock &block);
    // Whether the filter runs the general form (not the peak and shelf form, not at rest).
    bool runsGeneralForm() const;

    friend EqBandParamBase<TFXEqBand>;
    void applyParameter(int index, double value);

    struct Coefficients
    {
        // For y (a0 + a1 z^-1 + a2 z^-2) = x (b0 + b1 z^-1 + b2 z^-2):
        // c0 = (b0 - a0)/a0, c1 = (b1 - a1)/a0, c2 = (b2 - a2)/a0, c3 = -(a1 + a2)/a0,
        // c4 = -a2/a0.
        float c[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    };

    // Written by updateCoefficients (owner's thread), adopted by process once the flag says so.
    Coefficients pending;
    std::atomic<bool> pendingReady{false};

    // Audio thread only.
    Coefficients active;
    float x1 = 0.0f, x2 = 0.0f; // previous inputs, x1 the latest
    float w1 = 0.0f, w2 = 0.0f; // previous (output - input), w1 the latest
};
