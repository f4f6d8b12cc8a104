#pragma once

// The DC blocker that every voice effect runs first on each channel: a one-pole estimate
// of the DC level, subtracted from the signal.

#include "engine/dsp/DSPBlock.h"

#include <cmath>

struct DCFilterParams
{
    enum Index { Bypass, Src };
    // "src" is stored and reported only; it does not affect processing.
    static constexpr std::array<DSPParameterSpec, 2> specs{{
        DSPBypassSpec,
        {"src", "Src", "", nullptr, 0.0, 1.0, 0.0, DSPParameterKind::SourceIndex, -1.0},
    }};
};

template <typename Block> using DCFilterParamBase = DSPParamBase<Block, DCFilterParams>;

class DCFilter : public DCFilterParamBase<DCFilter>
{
public:
    const char *getName() const override { return "DCFilter"; }

    void prepare() override
    {
        estimate = 0.0f;
        DSPBlock::prepare();
    }

    void reset() override { estimate = 0.0f; }

    void process(DSPChannelBlock &block) override
    {
        if (storedFlag(DCFilterParams::Bypass))
            return;
        float dc = estimate;
        for (int i = 0; i < block.numSamples; ++i) {
            const float x = block.samples[i];
            dc += (x - dc) * Smoothing;
            block.samples[i] = x - dc;
        }
        estimate = settled(dc);
    }

    // left on one block and right on another, the two channels side by side so that their
    // recurrences overlap; each gives what its own process gives.
    static void processPair(DCFilter &left, DCFilter &right, DSPChannelBlock &leftBlock,
                            DSPChannelBlock &rightBlock)
    {
        if (left.storedFlag(DCFilterParams::Bypass) || right.storedFlag(DCFilterParams::Bypass)
            || leftBlock.numSamples != rightBlock.numSamples) {
            left.process(leftBlock);
            right.process(rightBlock);
            return;
        }
        float *const l = leftBlock.samples;
        float *const r = rightBlock.samples;
        float dcLeft = left.estimate;
        float dcRight = right.estimate;
        for (int i = 0; i < leftBlock.numSamples; ++i) {
            const float x = l[i];
            const float y = r[i];
            dcLeft += (x - dcLeft) * Smoothing;
            dcRight += (y - dcRight) * Smoothing;
            l[i] = x - dcLeft;
            r[i] = y - dcRight;
        }
        left.estimate = settled(dcLeft);
        right.estimate = settled(dcRight);
    }

private:
    // 2^-11: a time constant of about 2048 samples.
    static constexpr float Smoothing = 0.00048828125f;

    // On zeros the estimate decays towards 0 but, without flush-to-zero, rounds to a
    // subnormal value that never leaves; far below any audible level it is taken as 0.
    static float settled(float dc) { return std::abs(dc) < SettledLevel ? 0.0f : dc; }
    static constexpr float SettledLevel = 1.0e-30f;

    friend DCFilterParamBase<DCFilter>;
    void applyParameter(int, double) { }

    float estimate = 0.0f; // audio thread only
};
