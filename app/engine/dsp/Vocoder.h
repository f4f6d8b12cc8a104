#pragma once

// A 12-band channel vocoder: an analysis filter bank measures the voice's level per band,
// and a synthesis bank built from the same band-pass filters shapes an internal excitation
// (noise, square, triangle, or triangle times noise) with those levels. Runs in kernel
// blocks of four samples.

#include "engine/dsp/DSPBlock.h"

#include <cstdint>

struct VocoderParams
{
    enum Index {
        Bypass,
        Excitation,
        ExcitationGain,
        ExcitationListen,
        Freq,
        DutyCycle,
        Analysis,
        OutputGain,
        FlattenBands
    };
    static constexpr const char *ExcitationChoices = "Noise\0Square\0Triangle\0Square x Noise\0";
    static constexpr std::array<DSPParameterSpec, 9> specs{{
        DSPBypassSpec,
        {"excitation", "Excitation", "Excitation", ExcitationChoices, 0.0, 3.0, 0.0, DSPParameterKind::Choice,
         0.0},
        {"excitationGain", "Excitation Gain", "Excitation Gain", nullptr, -40.0, 10.0, 0.0,
         DSPParameterKind::Continuous, 0.0},
        {"excitationListen", "Excitation Listen", "Excitation Listen", nullptr, 0.0, 1.0, 0.0,
         DSPParameterKind::OnOff, 0.0},
        {"freq", "Freq", "Frequency", nullptr, 10.0, 200.0, 20.0, DSPParameterKind::FrequencyOrQ, 20.0},
        {"dutyCycle", "Duty Cycle", "Duty Cycle", nullptr, 0.01, 0.99, 0.5, DSPParameterKind::Continuous,
         0.5},
        {"analysis", "Analysis", "Analysis", nullptr, 0.0, 5.0, 0.0, DSPParameterKind::WholeNumber, 0.0},
        {"outputGain", "Output Gain", "Output Gain", nullptr, -40.0, 10.0, 0.0, DSPParameterKind::Continuous,
         0.0},
        {"flattenBands", "Flatten Bands", "Flatten bands", nullptr, 0.0, 1.0, 1.0, DSPParameterKind::OnOff,
         1.0},
    }};
};

template <typename Block> using VocoderParamBase = DSPParamBase<Block, VocoderParams>;

// One bank of the vocoder: 12 bands, each a cascade of four band-pass sections sharing the
// vocoder's coefficient table. Plain data, cleared by zeroing.
struct VocoderFilterBank
{
    static constexpr int Bands = 12;
    static constexpr int Sections = 4;
    static constexpr int KernelLength = 4;

    float sectionHistory[Bands][Sections][2]; // per section: y[t-1], y[t-2]
    float inputHistory[2]; // x[t-1], x[t-2]

    // Filters four samples through every band; out receives each band's last section.
    void run(const float *input, float out[Bands][KernelLength]);
};

class Vocoder : public VocoderParamBase<Vocoder>
{
public:
    static constexpr int Bands = VocoderFilterBank::Bands;
    static constexpr int Sections = VocoderFilterBank::Sections;
    static constexpr int KernelLength = VocoderFilterBank::KernelLength;

    enum Excitation { Noise = 0, Square = 1, Triangle = 2, SquareTimesNoise = 3 };

    Vocoder();

    const char *getName() const override { return "Vocoder"; }

    // Restarts everything, the noise sequence included, and leaves the parameter-driven
    // fields at their start values (silent) until parameters are set again. The vocoder
    // needs no buffer of the block's length, so nothing is allocated.
    void prepareForBlockSize(int blockLength);

    void reset() override { }

    // Runs the kernel over the block four samples at a time; a last partial group is
    // processed through a zero-padded copy instead of reading past the block's end.
    void process(DSPChannelBlock &block) override;

private:
    friend VocoderParamBase<Vocoder>;
    void applyParameter(int index, double value);
    void restart();
    void processKernel(float *voice);
    void generateExcitation();
    float oscillatorStep();
    float triangleValue() const;

    // Processing state: parameter-driven fields are written by the owner's thread,
    // serialised with process; everything else by process only.
    int excitationKind = Noise;
    float excitationGain = 0.0f;
    bool listen = false;
    float phase = 0.0f;
    float phaseIncrement = 0.00125f;
    float duty = 0.0f;
    float inverseDuty = 0.0f;
    float inverseRest = 0.0f; // 1 / (1 - duty)
    std::uint32_t noiseA = 0x123456; // unsigned: the sequence relies on 32-bit wrapping
    std::uint32_t noiseB = 1;
    float targetOutputGain = 0.0f;
    float currentOutputGain = 1.0f;
    bool flatten = true;
    VocoderFilterBank analysisBank{};
    VocoderFilterBank synthesisBank{};
    float bandPeaks[Bands]{};
    float bandGains[Bands]{};
    float envelopes[Bands]{};
    float excitation[KernelLength]{};
};
