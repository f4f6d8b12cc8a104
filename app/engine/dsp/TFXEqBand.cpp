/*
 * Biquad equaliser band: kind, frequency, Q and gain are read from the stored parameters and
 * turned into five coefficients, which are published as pending behind an atomic flag. process
 * adopts pending coefficients at the start of a block that is not bypassed and filters the block
 * in place. The coefficients and the history describe the difference the band makes to its input
 * rather than its output. processPair runs two bands in two SIMD lanes when both would take the
 * general branch of filter, and otherwise hands each band to the single path.
 */
#include "engine/dsp/TFXEqBand.h"

#include "engine/dsp/SimdQuad.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double TwoPi = 6.283185307179586476925286766559;

// The peak band's alpha numerator: close to sin(w)/2 at low frequencies, larger towards
// Nyquist.
double peakAlphaPolynomial(double w)
{
    // A polynomial in w evaluated by Horner's rule; its value is divided by Q below.
    return (((((0.011768793475805233 - 0.0015143190737758876 * w) * w - 0.034271729808335226) * w
              + 0.01805157160501444)
                 * w
             - 0.028461433398549327)
                * w
            + 0.505912994361814)
        * w;
}

} // namespace

void TFXEqBand::applyParameter(int index, double)
{
    if (index != EqBandParams::Bypass)
        updateCoefficients();
}

void TFXEqBand::reset()
{
    x1 = x2 = w1 = w2 = 0.0f;
}

void TFXEqBand::updateCoefficients()
{
    const int kind = static_cast<int>(stored(EqBandParams::Kind));
    const double freq = std::clamp(stored(EqBandParams::Freq), 20.0, 20000.0);
    const double q = std::clamp(stored(EqBandParams::Q), 0.01, 10.0);
    const double gain = std::clamp(stored(EqBandParams::Gain), -24.0, 24.0);

    // A = 10^(gain / 40): 6 dB gives about 1.41, and A * A is the band's linear gain.
    const double A = std::pow(10.0, gain * 0.025);
    const double w = freq * TwoPi / DSPBlock::SampleRate;
    const double cosw = std::cos(w);
    const double sinw = std::sin(w);
    const double alpha = sinw / (2.0 * q);

    // Any other kind keeps b = a = (1, 0, 0), which makes all five stored coefficients zero.
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;
    switch (kind) {
    case Peak: {
        const double qc = std::clamp(q, 0.0001, 1000.0);
        const double alphaPeak = peakAlphaPolynomial(w) / qc;
        b0 = 1.0 + alphaPeak * A;
        b1 = -2.0 * cosw;
        b2 = 1.0 - alphaPeak * A;
        a0 = 1.0 + alphaPeak / A;
        a1 = -2.0 * cosw;
        a2 = 1.0 - alphaPeak / A;
        break;
    }
    case LowShelf: {
        const double beta = 2.0 * std::sqrt(A) * alpha;
        b0 = A * ((A + 1.0) - (A - 1.0) * cosw + beta);
        b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cosw);
        b2 = A * ((A + 1.0) - (A - 1.0) * cosw - beta);
        a0 = (A + 1.0) + (A - 1.0) * cosw + beta;
        a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cosw);
        a2 = (A + 1.0) + (A - 1.0) * cosw - beta;
        break;
    }
    case HighShelf: {
        const double beta = 2.0 * std::sqrt(A) * alpha;
        b0 = A * ((A + 1.0) + (A - 1.0) * cosw + beta);
        b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cosw);
        b2 = A * ((A + 1.0) + (A - 1.0) * cosw - beta);
        a0 = (A + 1.0) - (A - 1.0) * cosw + beta;
        a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cosw);
        a2 = (A + 1.0) - (A - 1.0) * cosw - beta;
        break;
    }
    case Lowpass:
        b0 = b2 = (1.0 - cosw) / 2.0;
        b1 = 1.0 - cosw;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cosw;
        a2 = 1.0 - alpha;
        break;
    case Highpass:
        b0 = b2 = (1.0 + cosw) / 2.0;
        b1 = -(1.0 + cosw);
        a0 = 1.0 + alpha;
        a1 = -2.0 * cosw;
        a2 = 1.0 - alpha;
        break;
    case Notch:
        b0 = 1.0;
        b1 = -2.0 * cosw;
        b2 = 1.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cosw;
        a2 = 1.0 - alpha;
        break;
    case Bandpass: // constant 0 dB peak gain
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cosw;
        a2 = 1.0 - alpha;
        break;
    default:
        break; // identity
    }

    // The band is stored as w = y - x, with history x and w instead of y: w = c0 x + c1 x1 + c2 x2
    // + c3 w1 + c4 (w2 - w1), which becomes the usual biquad once y1 = x1 + w1 and y2 = x2 + w2
    // are put in.
    pending.c[0] = static_cast<float>((b0 - a0) / a0);
    pending.c[1] = static_cast<float>((b1 - a1) / a0);
    pending.c[2] = static_cast<float>((b2 - a2) / a0);
    pending.c[3] = static_cast<float>(-(a1 + a2) / a0);
    pending.c[4] = static_cast<float>(-a2 / a0);
    // The release store publishes the five pending coefficients to the acquire in adoptPending.
    pendingReady.store(true, std::memory_order_release);
}

void TFXEqBand::adoptPending()
{
    // Coefficients change only at a block boundary, and only in blocks that are not bypassed.
    if (pendingReady.load(std::memory_order_acquire)) {
        active = pending;
        pendingReady.store(false, std::memory_order_relaxed);
    }
}

bool TFXEqBand::runsGeneralForm() const
{
    const float c0 = active.c[0], c1 = active.c[1], c2 = active.c[2];
    // The same test filter makes: true unless b1 equals a1 and b0 + b2 equals a0 + a2, which in
    // exact arithmetic holds for the peak and notch kinds.
    return !(std::fabs(c1) < 1e-7f && std::fabs(c2 + c0) < 1e-7f);
}

void TFXEqBand::process(DSPChannelBlock &block)
{
    if (storedFlag(EqBandParams::Bypass))
        return;
    adoptPending();
    filter(block);
}

void TFXEqBand::processPair(TFXEqBand &a, TFXEqBand &b, DSPChannelBlock &blockA, DSPChannelBlock &blockB)
{
    if (a.storedFlag(EqBandParams::Bypass) || b.storedFlag(EqBandParams::Bypass)
        || blockA.numSamples != blockB.numSamples) {
        a.process(blockA);
        b.process(blockB);
        return;
    }
    a.adoptPending();
    b.adoptPending();
    const int count = (blockA.numSamples / 4) * 4;
    // The paired loop copies only filter's general branch, so a band that filter would run on its
    // shorter formula, or a block under four samples, goes through filter to give the same
    // samples.
    if (count <= 0 || !a.runsGeneralForm() || !b.runsGeneralForm()) {
        a.filter(blockA);
        b.filter(blockB);
        return;
    }

    // The general form of filter, on both at once: a in lane 0, b in lane 1.
    using SimdQuad::Quad;
    float *const s = blockA.samples;
    float *const t = blockB.samples;
    // Lanes 2 and 3 carry zeros and their results are dropped.
    const auto lanes = [](float first, float second) { return Quad{first, second, 0.0f, 0.0f}; };
    const Quad c0 = lanes(a.active.c[0], b.active.c[0]), c1 = lanes(a.active.c[1], b.active.c[1]),
               c2 = lanes(a.active.c[2], b.active.c[2]), c3 = lanes(a.active.c[3], b.active.c[3]),
               c4 = lanes(a.active.c[4], b.active.c[4]);
    Quad px1 = lanes(a.x1, b.x1), px2 = lanes(a.x2, b.x2), pw1 = lanes(a.w1, b.w1), pw2 = lanes(a.w2, b.w2);
    for (int i = 0; i < count; ++i) {
        const Quad x = lanes(s[i], t[i]);
        // The same operations in the same order as filter's general branch, so each lane rounds as
        // the scalar loop does.
        const Quad w = c0 * x + c1 * px1 + c2 * px2 + c3 * pw1 + c4 * (pw2 - pw1);
        float out[4];
        SimdQuad::store(out, x + w);
        s[i] = out[0];
        t[i] = out[1];
        px2 = px1;
        px1 = x;
        pw2 = pw1;
        pw1 = w;
    }
    float state[4][4];
    SimdQuad::store(state[0], px1);
    SimdQuad::store(state[1], px2);
    SimdQuad::store(state[2], pw1);
    SimdQuad::store(state[3], pw2);
    a.x1 = state[0][0];
    a.x2 = state[1][0];
    a.w1 = state[2][0];
    a.w2 = state[3][0];
    b.x1 = state[0][1];
    b.x2 = state[1][1];
    b.w1 = state[2][1];
    b.w2 = state[3][1];
}

void TFXEqBand::filter(DSPChannelBlock &block)
{
    // Only whole groups of four samples are filtered: a 130-sample block filters 128 and leaves
    // its last two samples as they are.
    const int count = (block.numSamples / 4) * 4;
    if (count <= 0)
        return;
    float *s = block.samples;
    const float c0 = active.c[0], c1 = active.c[1], c2 = active.c[2], c3 = active.c[3], c4 = active.c[4];
    const bool equalFeedForward = std::fabs(c1) < 1e-7f && std::fabs(c2 + c0) < 1e-7f;

    // With no feed-forward difference and no output history, w stays zero, so only the input
    // history needs to move.
    if (equalFeedForward && std::fabs(c0) + std::fabs(w1) + std::fabs(w2) < 1e-7f) {
        // An identity at rest: only the input history moves on.
        x2 = s[count - 2];
        x1 = s[count - 1];
        return;
    }

    float px1 = x1, px2 = x2, pw1 = w1, pw2 = w2;
    if (equalFeedForward) {
        // A peak or shelf with b1 = a1: w = c0 (x - x2) + c3 w1 + c4 (w2 - w1).
        for (int i = 0; i < count; ++i) {
            const float x = s[i];
            const float w = c0 * (x - px2) + c3 * pw1 + c4 * (pw2 - pw1);
            s[i] = x + w;
            px2 = px1;
            px1 = x;
            pw2 = pw1;
            pw1 = w;
        }
    } else {
        for (int i = 0; i < count; ++i) {
            const float x = s[i];
            const float w = c0 * x + c1 * px1 + c2 * px2 + c3 * pw1 + c4 * (pw2 - pw1);
            s[i] = x + w;
            px2 = px1;
            px1 = x;
            pw2 = pw1;
            pw1 = w;
        }
    }
    // The history carries over to the next block, which continues the filter without a break.
    x1 = px1;
    x2 = px2;
    w1 = pw1;
    w2 = pw2;
}
