#include "engine/dsp/PitchShifter.h"

#include <algorithm>
#include <cmath>

namespace {

// The Hann weight of a tap at tapDelay samples into the window (scale: table points per
// sample). The index stays inside the table even while a tap is still outside a window that
// was just shortened.
inline float windowWeight(const float *window, float tapDelay, float scale)
{
    constexpr int Points = BasicPitchShifter::WindowPoints;
    float m = tapDelay * scale;
    if (!(m > 0.0f))
        m = 0.0f;
    else if (m > static_cast<float>(Points))
        m = static_cast<float>(Points);
    int k = static_cast<int>(m);
    if (k >= Points)
        k = Points - 1;
    const float f = m - static_cast<float>(k);
    return (1.0f - f) * window[k] + f * window[k + 1];
}

// The ring read tapDelay samples behind writeIndex, interpolated; a delay of 1 reads the sample
// just written.
inline float tapSample(const float *ring, int writeIndex, float tapDelay)
{
    constexpr int Length = BasicPitchShifter::RingLength;
    float t = static_cast<float>(writeIndex) - tapDelay;
    if (t < 0.0f)
        t += static_cast<float>(Length);
    int j = static_cast<int>(t);
    float f = t - static_cast<float>(j);
    if (j >= Length)
        j -= Length;
    if (j < 0 || j >= Length) {
        j = 0;
        f = 0.0f;
    }
    const int next = j + 1 == Length ? 0 : j + 1;
    return (1.0f - f) * ring[j] + f * ring[next];
}

} // namespace

const std::array<float, BasicPitchShifter::WindowPoints + 1> &BasicPitchShifter::windowTable()
{
    // Filled once, thread-safely, by the first shifter constructed.
    static const std::array<float, WindowPoints + 1> table = [] {
        std::array<float, WindowPoints + 1> t{};
        for (int k = 0; k < WindowPoints; ++k)
            t[k] = (1.0f - std::cos(static_cast<float>(k) * 0.001953125f * 6.2831855f)) * 0.5f;
        t[WindowPoints] = t[0];
        return t;
    }();
    return table;
}

BasicPitchShifter::BasicPitchShifter()
    : window(windowTable().data())
{ }

void BasicPitchShifter::clearState()
{
    shiftSemitones = 0.0f;
    windowLength = 0;
    ratio = 1.0f;
    increment = 0.0f;
    lowerBound = 0.0f;
    upperBound = 0.0f;
    tap1Delay = 0.0f;
    tap2Delay = 0.0f;
    writeIndex = 0;
    ring.fill(0.0f);
}

void BasicPitchShifter::prepareForBlockSize(int blockLength)
{
    clearState();
    context = {SampleRate, std::max(blockLength, 0)};
    prepareImpl();
}

void BasicPitchShifter::applyParameter(int index, double value)
{
    switch (index) {
    case BasicPitchShifterParams::Shift:
        shiftSemitones = static_cast<float>(value);
        ratio = std::exp2(shiftSemitones * 0.083333336f);
        increment = 1.0f - ratio;
        break;
    case BasicPitchShifterParams::Delay:
        windowLength = std::clamp(static_cast<int>(value), 100, RingLength);
        upperBound = std::min(static_cast<float>(windowLength) + lowerBound, static_cast<float>(RingLength));
        break;
    default:
        break; // bypass is read from the stored value
    }
}

void BasicPitchShifter::process(DSPChannelBlock &block)
{
    if (storedFlag(BasicPitchShifterParams::Bypass))
        return;
    const float span = upperBound - lowerBound;
    if (!(span >= 1.0f))
        return; // not prepared yet
    const float scale = static_cast<float>(WindowPoints) / span;
    const float step = increment;

    // A window shortened below a tap's delay: bring the tap back inside at once.
    if (tap1Delay < lowerBound || tap1Delay >= upperBound) {
        float inside = std::fmod(tap1Delay - lowerBound, span);
        if (inside < 0.0f)
            inside += span;
        tap1Delay = lowerBound + inside;
        if (!(tap1Delay < upperBound))
            tap1Delay = lowerBound;
    }

    // The state in locals: the block's samples could otherwise alias it and force a reload
    // after every store.
    const int count = std::min(block.numSamples, context.blockLength);
    float *const samples = block.samples;
    float *const r = ring.data();
    const float *const w = window;
    const float lower = lowerBound;
    const float upper = upperBound;
    const float halfSpan = span * 0.5f;
    int write = writeIndex;
    float tap1 = tap1Delay;
    float tap2 = tap2Delay;
    for (int i = 0; i < count; ++i) {
        r[write] = samples[i];
        write = write + 1 == RingLength ? 0 : write + 1;

        tap1 += step;
        if (tap1 < lower)
            tap1 += span;
        else if (tap1 >= upper)
            tap1 -= span;
        const float g1 = windowWeight(w, tap1, scale);
        const float s1 = tapSample(r, write, tap1);

        tap2 = tap1 - halfSpan;
        if (tap2 < lower)
            tap2 += span;
        const float g2 = windowWeight(w, tap2, scale);
        const float s2 = tapSample(r, write, tap2);

        samples[i] = s2 * g2 + s1 * g1;
    }
    writeIndex = write;
    tap1Delay = tap1;
    tap2Delay = tap2;
}
