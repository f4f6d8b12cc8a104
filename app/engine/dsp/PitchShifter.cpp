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

// Where the ring is read tapDelay samples behind writeIndex: a delay of 1 reads the sample
// just written.
struct TapPosition
{
    int j;
    int next;
    float f;
};

inline TapPosition tapPosition(int writeIndex, float tapDelay)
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
    return {j, j + 1 == Length ? 0 : j + 1, f};
}

// The ring at a tap position, interpolated.
inline float tapSample(const float *ring, const TapPosition &p)
{
    return (1.0f - p.f) * ring[p.j] + p.f * ring[p.next];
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

bool BasicPitchShifter::startBlock()
{
    if (storedFlag(BasicPitchShifterParams::Bypass))
        return false;
    const float span = upperBound - lowerBound;
    if (!(span >= 1.0f))
        return false; // not prepared yet

    // A window shortened below a tap's delay: bring the tap back inside at once.
    if (tap1Delay < lowerBound || tap1Delay >= upperBound) {
        float inside = std::fmod(tap1Delay - lowerBound, span);
        if (inside < 0.0f)
            inside += span;
        tap1Delay = lowerBound + inside;
        if (!(tap1Delay < upperBound))
            tap1Delay = lowerBound;
    }
    return true;
}

template <int Rings>
void BasicPitchShifter::run(float *const *samples, BasicPitchShifter *const *shifters, int count)
{
    static_assert(Rings == 1 || Rings == 2);
    // The state in locals: the block's samples could otherwise alias it and force a reload
    // after every store. Every shifter is in the same state, so the taps move and weigh alike
    // and only the rings differ.
    const float span = upperBound - lowerBound;
    const float scale = static_cast<float>(WindowPoints) / span;
    const float step = increment;
    const float *const w = window;
    const float lower = lowerBound;
    const float upper = upperBound;
    const float halfSpan = span * 0.5f;
    float *rings[Rings];
    for (int k = 0; k < Rings; ++k)
        rings[k] = shifters[k]->ring.data();
    int write = writeIndex;
    float tap1 = tap1Delay;
    float tap2 = tap2Delay;
    float *const first = samples[0];
    float *const second = samples[Rings - 1];
    float *const firstRing = rings[0];
    float *const secondRing = rings[Rings - 1];
    for (int i = 0; i < count; ++i) {
        firstRing[write] = first[i];
        if constexpr (Rings == 2)
            secondRing[write] = second[i];
        write = write + 1 == RingLength ? 0 : write + 1;

        tap1 += step;
        if (tap1 < lower)
            tap1 += span;
        else if (tap1 >= upper)
            tap1 -= span;
        const float g1 = windowWeight(w, tap1, scale);
        const TapPosition p1 = tapPosition(write, tap1);

        tap2 = tap1 - halfSpan;
        if (tap2 < lower)
            tap2 += span;
        const float g2 = windowWeight(w, tap2, scale);
        const TapPosition p2 = tapPosition(write, tap2);

        first[i] = tapSample(firstRing, p2) * g2 + tapSample(firstRing, p1) * g1;
        if constexpr (Rings == 2)
            second[i] = tapSample(secondRing, p2) * g2 + tapSample(secondRing, p1) * g1;
    }
    for (int k = 0; k < Rings; ++k) {
        shifters[k]->writeIndex = write;
        shifters[k]->tap1Delay = tap1;
        shifters[k]->tap2Delay = tap2;
    }
}

void BasicPitchShifter::process(DSPChannelBlock &block)
{
    if (!startBlock())
        return;
    float *const samples[1] = {block.samples};
    BasicPitchShifter *const shifters[1] = {this};
    run<1>(samples, shifters, std::min(block.numSamples, context.blockLength));
}

void BasicPitchShifter::processPair(BasicPitchShifter &a, BasicPitchShifter &b, DSPChannelBlock &blockA,
                                    DSPChannelBlock &blockB)
{
    const bool inStep = blockA.numSamples == blockB.numSamples
        && a.storedFlag(BasicPitchShifterParams::Bypass) == b.storedFlag(BasicPitchShifterParams::Bypass)
        && a.lowerBound == b.lowerBound && a.upperBound == b.upperBound && a.increment == b.increment
        && a.tap1Delay == b.tap1Delay && a.tap2Delay == b.tap2Delay && a.writeIndex == b.writeIndex
        && a.context.blockLength == b.context.blockLength;
    if (!inStep) {
        a.process(blockA);
        b.process(blockB);
        return;
    }
    if (!a.startBlock())
        return;
    b.tap1Delay = a.tap1Delay;
    float *const samples[2] = {blockA.samples, blockB.samples};
    BasicPitchShifter *const shifters[2] = {&a, &b};
    a.run<2>(samples, shifters, std::min(blockA.numSamples, a.context.blockLength));
}
