#pragma once

// Two-tap delay-line pitch shifter: the input is written into a ring of 2000 samples and
// two taps, half a window apart, read it at a speed set by the pitch ratio. Each tap is
// weighted by a Hann window so that the two weights always add up to one.

#include "engine/dsp/DSPBlock.h"

struct BasicPitchShifterParams
{
    enum Index { Bypass, Shift, Delay };
    static constexpr std::array<DSPParameterSpec, 3> specs{{
        DSPBypassSpec,
        {"shift", "Shift", "Shift in semitones", nullptr, -12.0, 12.0, 0.0, DSPParameterKind::Continuous,
         0.0},
        {"delay", "Delay", "Delay in samples", nullptr, 100.0, 2000.0, 1000.0, DSPParameterKind::WholeNumber,
         1000.0},
    }};
};

template <typename Block> using BasicPitchShifterParamBase = DSPParamBase<Block, BasicPitchShifterParams>;

class BasicPitchShifter : public BasicPitchShifterParamBase<BasicPitchShifter>
{
public:
    static constexpr int RingLength = 2000;
    static constexpr int WindowPoints = 512;

    BasicPitchShifter();

    const char *getName() const override { return "BasicPitchShifter"; }

    // Sets the number of samples each process call runs and restarts the shifter: clears the
    // ring and the taps and returns the parameters to their prepare values.
    void prepareForBlockSize(int blockLength);

    // The ring and the taps keep their contents.
    void reset() override { }

    // Runs the smaller of the block's numSamples and the prepared block length.
    void process(DSPChannelBlock &block) override;

    // a on one block and b on another. While both are in the same state (the two sides of a
    // stereo channel, which get the same parameters and blocks), the taps are moved and weighed
    // once for both; each gives what its own process gives.
    static void processPair(BasicPitchShifter &a, BasicPitchShifter &b, DSPChannelBlock &blockA,
                            DSPChannelBlock &blockB);

    int blockLength() const { return context.blockLength; }

    // The shared Hann table: WindowPoints entries and a copy of the first one at the end so
    // that interpolation at the last entry reads a valid neighbour.
    static const std::array<float, WindowPoints + 1> &windowTable();

private:
    friend BasicPitchShifterParamBase<BasicPitchShifter>;
    void applyParameter(int index, double value);
    void clearState();
    // The checks before a block: false while bypassed or unprepared; brings a tap left outside
    // a shortened window back inside.
    bool startBlock();
    // count samples of each shifter's block, all shifters in this one's state.
    template <int Rings> void run(float *const *samples, BasicPitchShifter *const *shifters, int count);

    // Processing state. Parameter-driven fields are written by the owner's thread between
    // (or, serialised by the owner, never during) process calls; the rest by process only.
    const float *window; // windowTable(), resolved once
    DSPKernelContext context{SampleRate, 128};
    float shiftSemitones = 0.0f;
    int windowLength = 0; // the span the tap delays travel before they wrap
    float ratio = 1.0f;
    float increment = 0.0f; // 1 - ratio, added to the tap delays every sample
    float lowerBound = 0.0f;
    float upperBound = 0.0f;
    float tap1Delay = 0.0f;
    float tap2Delay = 0.0f;
    int writeIndex = 0;
    std::array<float, RingLength> ring{};
};
