#pragma once

// The voice effects' delay lines: FeedbackDelay (the echo of the T-FX delay) and Delay (the
// reverb's predelay). A change of delay fades the output out, switches while muted until
// the ring holds fresh input at the new delay, and fades back in.

#include "engine/dsp/DSPBlock.h"

#include <memory>

namespace DelayLine {
constexpr int RingLength = 131072; // 2^17 samples
constexpr int RingMask = RingLength - 1;
constexpr float FadeOutFactor = 0.992f; // per sample
constexpr float FadeInFactor = 0.008000016f; // 1 - FadeOutFactor in single precision
constexpr float FadeOutEnd = 0.0001f;
constexpr float FadeInEnd = 0.9999f;
constexpr int FeedbackRefillMargin = 4096;
constexpr int DelayRefillMargin = 4224;

// Delay in samples for a time in milliseconds.
int samplesForTime(double milliseconds);
} // namespace DelayLine

struct FeedbackDelayParams
{
    enum Index { Bypass, Time, Feedback };
    // "time" is clamped to [1, 2000] although it holds 0 after prepare.
    static constexpr std::array<DSPParameterSpec, 3> specs{{
        DSPBypassSpec,
        {"time", "Time", "Time in milliseconds", nullptr, 1.0, 2000.0, 0.0, DSPParameterKind::Continuous,
         0.0},
        {"feedback", "Feedback", "Feedback value", nullptr, 0.0, 1.0, 0.0, DSPParameterKind::Continuous, 0.0},
    }};
};

struct DelayParams
{
    enum Index { Bypass, Time };
    static constexpr std::array<DSPParameterSpec, 2> specs{{
        DSPBypassSpec,
        {"time", "Time", "Time in milliseconds", nullptr, 0.0, 2000.0, 0.0, DSPParameterKind::Continuous,
         0.0},
    }};
};

template <typename Block> using FeedbackDelayParamBase = DSPParamBase<Block, FeedbackDelayParams>;
template <typename Block> using DelayParamBase = DSPParamBase<Block, DelayParams>;

// The members the owner writes directly (blockSize, targetDelay, refillLength) are plain
// ints: the owner writes them under the output's audio-callback lock, process reads them.
// The bypass flag is stored and reported; processing does not consult it.
class FeedbackDelay : public FeedbackDelayParamBase<FeedbackDelay>
{
public:
    FeedbackDelay();

    const char *getName() const override { return "FeedbackDelay"; }

    // Puts the requested delay in force at once, unmuted; the ring keeps its contents.
    void reset() override;

    // Wet only: each output sample is the input from the current delay earlier plus feedback
    // times the output from the same delay earlier. Runs the smaller of blockSize and the
    // block's numSamples.
    void process(DSPChannelBlock &block) override;

    int blockSize = 0; // samples per process call
    int targetDelay = 0; // the requested delay in samples
    int refillLength = 0; // muted samples after a switch: blockSize + targetDelay + 4096

    int currentDelay() const { return delaySamples; }
    float fadeGain() const { return fade; }
    int holdoffRemaining() const { return holdoff; }

private:
    friend FeedbackDelayParamBase<FeedbackDelay>;
    void applyParameter(int index, double value);

    // Audio thread (process) and reset.
    std::unique_ptr<float[]> ring; // RingLength samples, allocated and zeroed at construction
    int delaySamples = 0;
    int writePosition = 0;
    int holdoff = 0;
    float fade = 1.0f;
};

class Delay : public DelayParamBase<Delay>
{
public:
    Delay();

    const char *getName() const override { return "Delay"; }

    // Restarts at the ring's start with the requested delay in force, unmuted.
    void reset() override;

    // The input from the current delay earlier (the input itself at delay 0). Runs the
    // smaller of blockSize and the block's numSamples.
    void process(DSPChannelBlock &block) override;

    int blockSize = 0; // samples per process call
    int targetDelay = 0; // the requested delay in samples
    int refillLength = DelayLine::DelayRefillMargin; // muted samples after a switch

    int currentDelay() const { return delaySamples; }
    float fadeGain() const { return fade; }
    int holdoffRemaining() const { return holdoff; }

private:
    friend DelayParamBase<Delay>;
    void applyParameter(int index, double value);

    // Audio thread (process) and reset.
    std::unique_ptr<float[]> ring;
    int delaySamples = 0;
    int writePosition = 0;
    int holdoff = 0;
    float fade = 1.0f;
};
