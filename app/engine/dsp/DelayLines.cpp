#include "engine/dsp/DelayLines.h"

#include <algorithm>
#include <cmath>

using namespace DelayLine;

namespace {

// Fade-out towards a pending switch, or fade-in after one. Returns the new fade gain and
// tells whether the fade-out has ended so the line may switch.
void applyFades(float *out, int count, bool switchPending, float &fade, bool &switchNow)
{
    switchNow = false;
    if (switchPending) {
        for (int i = 0; i < count; ++i) {
            out[i] *= fade;
            fade *= FadeOutFactor;
        }
        switchNow = fade <= FadeOutEnd;
    } else if (fade != 1.0f) {
        for (int i = 0; i < count; ++i) {
            out[i] *= fade;
            fade += (1.0f - fade) * FadeInFactor;
        }
        if (fade >= FadeInEnd)
            fade = 1.0f;
    }
}

// One block while muted after a switch: counts the refill down, and when the delay has
// changed again meanwhile, switches at once and starts a new refill.
void holdMuted(int count, int targetDelay, int refillLength, int &delaySamples, int &holdoff, float &fade)
{
    holdoff = std::max(holdoff - count, 0);
    fade = 0.0f;
    if (delaySamples != targetDelay) {
        delaySamples = targetDelay;
        holdoff = refillLength;
    }
}

// Fades the block's output (see applyFades); once a fade-out has ended, switches to the
// requested delay and mutes the line while the ring refills.
void fadeAndSwitch(float *out, int count, int targetDelay, int refillLength, int &delaySamples, int &holdoff,
                   float &fade)
{
    bool switchNow = false;
    applyFades(out, count, delaySamples != targetDelay, fade, switchNow);
    if (switchNow) {
        delaySamples = targetDelay;
        holdoff = refillLength;
        fade = 0.0f;
    }
}

} // namespace

int DelayLine::samplesForTime(double milliseconds)
{
    const double samples = std::trunc(milliseconds * 0.001 * 48000.0);
    return static_cast<int>(std::clamp(samples, 0.0, static_cast<double>(RingLength)));
}

// ---- FeedbackDelay ----

FeedbackDelay::FeedbackDelay()
    : ring(new float[RingLength]())
{ }

void FeedbackDelay::applyParameter(int index, double)
{
    if (index == FeedbackDelayParams::Time || index == FeedbackDelayParams::Feedback) {
        targetDelay = samplesForTime(stored(FeedbackDelayParams::Time));
        refillLength = blockSize + targetDelay + FeedbackRefillMargin;
    }
}

void FeedbackDelay::reset()
{
    delaySamples = targetDelay;
    fade = 1.0f;
    holdoff = 0;
}

void FeedbackDelay::process(DSPChannelBlock &block)
{
    const int n = std::clamp(std::min(blockSize, block.numSamples), 0, RingLength);
    float *io = block.samples;
    const int p = writePosition;
    const int d = delaySamples;
    const float feedback = static_cast<float>(stored(FeedbackDelayParams::Feedback));

    if (holdoff > 0) {
        // Muted: refill the ring with fresh input at the new delay.
        holdMuted(n, targetDelay, refillLength, delaySamples, holdoff, fade);
        for (int i = 0; i < n; ++i) {
            ring[(p + d + i) & RingMask] = io[i];
            io[i] = 0.0f;
        }
        writePosition = (p + n) & RingMask;
        return;
    }

    for (int i = 0; i < n; ++i) {
        const float r = ring[(p + i) & RingMask];
        ring[(p + d + i) & RingMask] = r * feedback + io[i];
        io[i] = r;
    }
    writePosition = (p + n) & RingMask;

    fadeAndSwitch(io, n, targetDelay, refillLength, delaySamples, holdoff, fade);
}

// ---- Delay ----

Delay::Delay()
    : ring(new float[RingLength]())
{ }

void Delay::applyParameter(int index, double value)
{
    if (index == DelayParams::Time) {
        targetDelay = samplesForTime(value);
        refillLength = targetDelay + DelayRefillMargin;
    }
}

void Delay::reset()
{
    writePosition = 0;
    holdoff = 0;
    fade = 1.0f;
    delaySamples = targetDelay;
}

void Delay::process(DSPChannelBlock &block)
{
    const int n = std::clamp(std::min(blockSize, block.numSamples), 0, RingLength);
    float *io = block.samples;
    const int a = writePosition;
    const int d = delaySamples;
    writePosition = (a + n) & RingMask;

    // Input into the ring at the current delay, split at the ring's end.
    const int start = (a + d) & RingMask;
    const int first = std::min(n, RingLength - start);
    std::copy(io, io + first, ring.get() + start);
    std::copy(io + first, io + n, ring.get());

    if (holdoff > 0) {
        std::fill(io, io + n, 0.0f);
        holdMuted(n, targetDelay, refillLength, delaySamples, holdoff, fade);
        return;
    }

    // The input from d samples earlier; the block's own input at d = 0.
    const int readFirst = std::min(n, RingLength - a);
    std::copy(ring.get() + a, ring.get() + a + readFirst, io);
    std::copy(ring.get(), ring.get() + (n - readFirst), io + readFirst);

    fadeAndSwitch(io, n, targetDelay, refillLength, delaySamples, holdoff, fade);
}
