/*
 * Implements the vocoder kernel. Each group of four voice samples goes through the analysis bank,
 * and each band's peak drives a decaying envelope and a band gain. The excitation generated for
 * the same four samples goes through the synthesis bank. Its bands are summed with those gains,
 * ramped by the output gain and written back over the voice. Both banks read one coefficient table
 * but keep separate filter history, so the kernel must run once per four samples, in order.
 */
#include "engine/dsp/Vocoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Band-pass section coefficients {b0, a1, a2}: within a band, sections 1 and 2 use set A,
// sections 3 and 4 set B. A section computes y = b0 (x[t] - x[t-2]) - a1 y[t-1] - a2 y[t-2].
struct SectionCoefficients
{
    float b0, a1, a2;
};

// Indexed [band][set]; row 0 pairs with the first entries of FlattenWeights and
// ReleaseCoefficients.
constexpr SectionCoefficients BandCoefficients[Vocoder::Bands][2] = {
    {{0.017665118f, -1.982649f, 0.98286295f}, {0.0028054018f, -1.9972731f, 0.9972784f}},
    {{0.004082398f, -1.9937828f, 0.9942758f}, {0.0031441129f, -1.9952991f, 0.99559134f}},
    {{0.004695237f, -1.9924731f, 0.99339974f}, {0.0037730394f, -1.994098f, 0.99469596f}},
    {{0.006722236f, -1.9888046f, 0.9905554f}, {0.0053534587f, -1.9913688f, 0.99247813f}},
    {{0.009273243f, -1.9836494f, 0.98697203f}, {0.007384277f, -1.9875209f, 0.9896248f}},
    {{0.011701001f, -1.9774679f, 0.98354805f}, {0.00946475f, -1.9827187f, 0.9866899f}},
    {{0.016581684f, -1.9654185f, 0.9766993f}, {0.0133036645f, -1.974057f, 0.9812992f}},
    {{0.027535679f, -1.9385153f, 0.9614058f}, {0.02131645f, -1.9564524f, 0.970099f}},
    {{0.042499337f, -1.8917453f, 0.9405325f}, {0.032483682f, -1.9262176f, 0.9544652f}},
    {{0.08463503f, -1.7600099f, 0.8825613f}, {0.060696527f, -1.8537012f, 0.9153042f}},
    {{0.24141519f, -1.2224355f, 0.6786615f}, {0.1513499f, -1.6294788f, 0.7918308f}},
    {{0.7528345f, 1.2678797f, 0.50884396f}, {0.47979993f, -0.8456502f, 0.3602548f}},
};

// Fixed weights that tilt the result towards the low bands.
constexpr float FlattenWeights[Vocoder::Bands]
    = {1.3f, 1.3f, 1.3f, 1.2f, 1.2f, 1.0f, 0.8f, 0.7f, 0.5f, 0.3f, 0.2f, 0.1f};

// Envelope release per kernel block: band 1 slower than the rest.
constexpr float ReleaseCoefficients[Vocoder::Bands]
    = {0.005f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f};

// Maps any signed 32-bit value into [-1, 1); INT32_MIN gives exactly -1.
constexpr float NoiseScale = 4.656612873077392578125e-10f; // 2^-31
// Caps how far currentOutputGain moves per sample, so a jump from 0 to 1 takes 4800 samples.
constexpr float MaxGainStep = 0.00020833334f; // 1/4800 per sample

// The 32-bit register as a signed value, converted to float.
inline float noiseSample(std::uint32_t reg)
{
    // Register values with the top bit set come out negative, so the noise is centred on zero.
    return static_cast<float>(static_cast<std::int32_t>(reg));
}

} // namespace

// Each band filters the same four input samples through its four sections in turn. The first
// section takes its two earlier inputs from inputHistory, and later sections take them from the
// previous section's stored outputs.
void VocoderFilterBank::run(const float *input, float out[Bands][KernelLength])
{
    for (int band = 0; band < Bands; ++band) {
        float x[KernelLength + 2]; // x[0], x[1]: the section input's x[t-2], x[t-1]
        // x[0] is the older sample, so inputHistory[1] goes first.
        x[0] = inputHistory[1];
        x[1] = inputHistory[0];
        std::copy(input, input + KernelLength, x + 2);
        for (int section = 0; section < Sections; ++section) {
            const SectionCoefficients &c = BandCoefficients[band][section < 2 ? 0 : 1];
            float *history = sectionHistory[band][section];
            float y[KernelLength + 2];
            y[0] = history[1];
            y[1] = history[0];
            for (int t = 0; t < KernelLength; ++t)
                y[t + 2] = c.b0 * (x[t + 2] - x[t]) - c.a1 * y[t + 1] - c.a2 * y[t];
            // The latest output goes to history[0], which matches the y[1] = history[0] load on
            // the next call.
            history[0] = y[KernelLength + 1];
            history[1] = y[KernelLength];
            // The next section reads this one's output, with its previous two outputs as
            // its own x[t-2], x[t-1].
            std::copy(y, y + KernelLength + 2, x);
        }
        // After the last section, x holds that section's output behind its two history slots.
        std::copy(x + 2, x + 2 + KernelLength, out[band]);
    }
    // Saved once after all bands, since every band's first section reads the same input.
    inputHistory[1] = input[KernelLength - 2];
    inputHistory[0] = input[KernelLength - 1];
}

Vocoder::Vocoder()
{
    restart();
}

// Returns every field to its declared start value and clears both banks, the envelopes and the
// excitation. Band gains restart at 1, while the envelopes restart at 0.
void Vocoder::restart()
{
    excitationKind = Noise;
    excitationGain = 0.0f;
    listen = false;
    phase = 0.0f;
    phaseIncrement = 0.00125f;
    duty = 0.0f;
    inverseDuty = 0.0f;
    inverseRest = 0.0f;
    noiseA = 0x123456;
    noiseB = 1;
    targetOutputGain = 0.0f;
    currentOutputGain = 1.0f;
    flatten = true;
    // Zeroing is enough because the banks are plain float arrays.
    std::memset(&analysisBank, 0, sizeof(analysisBank));
    std::memset(&synthesisBank, 0, sizeof(synthesisBank));
    std::fill(std::begin(bandPeaks), std::end(bandPeaks), 0.0f);
    std::fill(std::begin(bandGains), std::end(bandGains), 1.0f);
    std::fill(std::begin(envelopes), std::end(envelopes), 0.0f);
    std::fill(std::begin(excitation), std::end(excitation), 0.0f);
}

void Vocoder::prepareForBlockSize(int)
{
    restart();
}

void Vocoder::applyParameter(int index, double value)
{
    switch (index) {
    case VocoderParams::Excitation:
        excitationKind = static_cast<int>(value);
        break;
    case VocoderParams::ExcitationGain:
        // Decibels to a linear factor: -20 dB gives 0.1, +10 dB about 3.16.
        excitationGain = static_cast<float>(std::pow(10.0, value / 20.0));
        break;
    case VocoderParams::ExcitationListen:
        listen = value >= 0.5;
        break;
    case VocoderParams::Freq:
        // Phase advances value/48000 per sample. For example, 20 gives 0.000417, one cycle every
        // 2400 samples.
        phaseIncrement = static_cast<float>(value) * (1.0f / 48000.0f);
        break;
    case VocoderParams::DutyCycle:
        duty = static_cast<float>(value); // clamped to [0.01, 0.99]: both slopes are finite
        // Example: duty 0.25 gives inverseDuty 4 and inverseRest 1.333, which scale the rising and
        // falling slopes.
        inverseDuty = 1.0f / duty;
        inverseRest = 1.0f / (1.0f - duty);
        break;
    case VocoderParams::OutputGain:
        targetOutputGain = static_cast<float>(std::pow(10.0, value / 20.0));
        break;
    case VocoderParams::FlattenBands:
        flatten = value >= 0.5;
        break;
    default:
        break; // bypass is read from the stored value; analysis is only stored
    }
}

float Vocoder::oscillatorStep()
{
    phase += phaseIncrement;
    // For a non-negative increment, trunc wraps phase into [0, 1): 0.9996 + 0.0008 = 1.0004
    // becomes 0.0004.
    phase -= std::trunc(phase);
    return phase;
}

float Vocoder::triangleValue() const
{
    // The wave rises from -1 at phase 0 to +1 at phase duty, then falls back to -1 as phase
    // reaches 1. With duty 0.25, phases 0.125 and 0.625 both give 0.
    if (duty > phase)
        return 2.0f * phase * inverseDuty - 1.0f;
    return 2.0f * (1.0f - (phase - duty) * inverseRest) - 1.0f;
}

void Vocoder::generateExcitation()
{
    switch (excitationKind) {
    case Noise:
        // The two registers add into each other in turn, wrapping at 32 bits, and each pair of
        // samples advances both. The step of two needs an even KernelLength.
        for (int t = 0; t < KernelLength; t += 2) {
            noiseA += noiseB;
            excitation[t] = noiseSample(noiseA) * NoiseScale;
            noiseB += noiseA;
            excitation[t + 1] = noiseSample(noiseB) * NoiseScale;
        }
        break;
    case Square:
        for (float &e : excitation) {
            oscillatorStep();
            // The output is +1 while phase is below duty, so duty sets the fraction of each cycle
            // spent high.
            e = duty > phase ? 1.0f : -1.0f;
        }
        break;
    case Triangle:
        for (float &e : excitation) {
            oscillatorStep();
            e = triangleValue();
        }
        break;
    case SquareTimesNoise:
        // The wave multiplied by the noise is the triangle.
        for (int t = 0; t < KernelLength; t += 2) {
            // The oscillator still steps once per sample, so the wave keeps the same rate as in
            // the Triangle case.
            oscillatorStep();
            noiseA += noiseB;
            excitation[t] = noiseSample(noiseA) * triangleValue() * NoiseScale;
            oscillatorStep();
            noiseB += noiseA;
            excitation[t + 1] = noiseSample(noiseB) * triangleValue() * NoiseScale;
        }
        break;
    default:
        // Any kind outside the four yields silence rather than stale excitation.
        std::fill(std::begin(excitation), std::end(excitation), 0.0f);
        break;
    }
    // excitationGain is 0 after restart, so the excitation stays silent until that parameter is
    // applied.
    for (float &e : excitation)
        e *= excitationGain;
}

void Vocoder::processKernel(float *voice)
{
    generateExcitation();

    float bandOut[Bands][KernelLength];
    // bandOut first holds the voice's bands, then is reused below for the excitation's bands.
    analysisBank.run(voice, bandOut);
    for (int band = 0; band < Bands; ++band) {
        float peak = 0.0f;
        for (float y : bandOut[band])
            peak = std::max(peak, std::fabs(y));
        bandPeaks[band] = peak;
        // A louder peak replaces the envelope at once, scaled by 1 - release; otherwise the
        // envelope decays by that factor each kernel. Example: peak 0.5 on an empty envelope gives
        // 0.495 and a gain of 4.95 before flattening. At silence it then falls 1% per four
        // samples, and band 0 falls 0.5%.
        envelopes[band] = (1.0f - ReleaseCoefficients[band]) * std::max(envelopes[band], peak);
        bandGains[band] = 10.0f * envelopes[band];
        if (flatten)
            bandGains[band] *= FlattenWeights[band];
    }

    synthesisBank.run(excitation, bandOut);
    float out[KernelLength] = {};
    for (int band = 0; band < Bands; ++band)
        for (int t = 0; t < KernelLength; ++t)
            out[t] += bandGains[band] * 1.0f * bandOut[band][t];
    // Listen replaces the vocoded sum with the raw excitation, which still passes through the
    // output gain ramp below.
    if (listen)
        std::copy(std::begin(excitation), std::end(excitation), out);

    // Each sample moves a quarter of the remaining difference, so a target within reach is met at
    // the kernel's end. Otherwise the gain moves at most 4/4800 per kernel; for example, current 1
    // and target 0.5 give -0.000208 per sample.
    const float step = std::clamp((targetOutputGain - currentOutputGain) * 0.25f, -MaxGainStep, MaxGainStep);
    for (int t = 0; t < KernelLength; ++t) {
        voice[t] = out[t] * currentOutputGain;
        currentOutputGain += step;
    }
}

void Vocoder::process(DSPChannelBlock &block)
{
    // Bypass leaves the block untouched and all state unchanged.
    if (storedFlag(VocoderParams::Bypass))
        return;
    int offset = 0;
    for (; offset + KernelLength <= block.numSamples; offset += KernelLength)
        processKernel(block.samples + offset);
    const int rest = block.numSamples - offset;
    // Example: with 10 samples, kernels run at 0 and 4. Samples 8 and 9 then go through a copy
    // padded with two zeros, and only those two are written back.
    if (rest > 0) {
        float padded[KernelLength] = {};
        std::copy(block.samples + offset, block.samples + block.numSamples, padded);
        processKernel(padded);
        std::copy(padded, padded + rest, block.samples + offset);
    }
}
