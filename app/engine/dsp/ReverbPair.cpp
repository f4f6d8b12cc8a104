/*
 * Runs two independent mono reverbs over blocks in place. process cuts each present side into
 * steps of at most ChunkLength samples and, for each step, picks the ramping or the fixed variant
 * of processSide depending on whether any of that side's smoothed parameters is still moving.
 * processSide makes three passes over a step: the eight combs into the scratch sum, the four
 * all-passes in series over that sum, then the wet and dry mix back into the block. The one
 * Scratch is shared by both sides and holds a single step of a single side at a time.
 */
#include "engine/dsp/ReverbPair.h"

#include "engine/dsp/SimdQuad.h"

#include <algorithm>
#include <cstring>

namespace {

using SimdQuad::load;
using SimdQuad::Quad;
using SimdQuad::splat;
using SimdQuad::store;

// juce::Reverb's JUCE_UNDENORMALISE: on Intel, adding and taking away 0.1 flushes values too
// small to matter to zero (and rounds the rest to the precision of 0.1); nothing elsewhere.
#if JUCE_INTEL
constexpr bool RoundsDenormals = true;
#else
constexpr bool RoundsDenormals = false;
#endif

// T is float or Quad; for a quad, tenth holds 0.1 in every lane, so each lane rounds exactly as
// the scalar call does.
template <typename T> T undenormalise(T x, T tenth)
{
    if constexpr (RoundsDenormals) {
        x = x + tenth;
        x = x - tenth;
    }
    return x;
}

// The values a smoothed parameter takes over the next count samples, advancing it.
void fillRamp(juce::SmoothedValue<float> &value, float *out, int count)
{
    // A settled value fills the step with its target without being advanced; a smoothing one gives
    // its next count values, so its ramp moves on by count samples.
    if (!value.isSmoothing()) {
        std::fill(out, out + count, value.getTargetValue());
        return;
    }
    for (int i = 0; i < count; ++i)
        out[i] = value.getNextValue();
}

} // namespace

void ReverbPair::Line::setSize(int size)
{
    // A size of zero or less becomes one sample: at 100 Hz the 225 all-pass gets (100 * 225) /
    // 44100 = 0 and a buffer of length 1. The buffer is reallocated, and the index restarted, only
    // when the length changes.
    const auto length = static_cast<std::size_t>(std::max(size, 1));
    if (length != buffer.size()) {
        index = 0;
        buffer.assign(length, 0.0f);
    }
    clear();
}

void ReverbPair::Line::clear()
{
    std::fill(buffer.begin(), buffer.end(), 0.0f);
}

ReverbPair::ReverbPair()
    : m_scratch(std::make_unique<Scratch>())
{
    // setParameters runs first so that setSampleRate, which resets the smoothed values, starts
    // them at the default targets instead of ramping towards them.
    setParameters(juce::Reverb::Parameters());
    setSampleRate(44100.0);
}

void ReverbPair::setSampleRate(double sampleRate)
{
    // juce::Reverb's mono tunings at 44100 Hz, scaled to the rate as it scales them.
    static constexpr short CombTunings[CombCount] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr short AllPassTunings[AllPassCount] = {556, 441, 341, 225};
    // The rate is truncated and each size rounded down by integer division: at 48000 Hz the 1116
    // comb gets 48000 * 1116 / 44100 = 1214 samples.
    const int rate = static_cast<int>(sampleRate);
    for (Side &side : m_sides) {
        for (int i = 0; i < CombCount; ++i)
            side.combs[static_cast<std::size_t>(i)].setSize((rate * CombTunings[i]) / 44100);
        side.last.fill(0.0f);
        for (int i = 0; i < AllPassCount; ++i)
            side.allPasses[static_cast<std::size_t>(i)].setSize((rate * AllPassTunings[i]) / 44100);
        constexpr double SmoothTime = 0.01;
        for (auto *value : {&side.damping, &side.feedback, &side.dryGain, &side.wetGain})
            value->reset(sampleRate, SmoothTime);
    }
}

void ReverbPair::setParameters(const juce::Reverb::Parameters &parameters)
{
    constexpr float WetScaleFactor = 3.0f, DryScaleFactor = 2.0f;
    constexpr float RoomScaleFactor = 0.28f, RoomOffset = 0.7f, DampScaleFactor = 0.4f;
    const bool frozen = parameters.freezeMode >= 0.5f;
    const float wet = parameters.wetLevel * WetScaleFactor;
    for (Side &side : m_sides) {
        side.dryGain.setTargetValue(parameters.dryLevel * DryScaleFactor);
        // Example: wetLevel 0.5 and width 0 give 0.5 * 1.5 * (1 + 0) = 0.75.
        side.wetGain.setTargetValue(0.5f * wet * (1.0f + parameters.width));
        side.damping.setTargetValue(frozen ? 0.0f : parameters.damping * DampScaleFactor);
        // Frozen, the combs keep what they hold: feedback 1, no damping, and no new input, since
        // m_gain below is 0.
        side.feedback.setTargetValue(frozen ? 1.0f : parameters.roomSize * RoomScaleFactor + RoomOffset);
    }
    // The input gain is not smoothed, so freezing cuts the input of both sides at once.
    m_gain = frozen ? 0.0f : 0.015f;
    m_parameters = parameters;
}

void ReverbPair::reset()
{
    for (Side &side : m_sides) {
        for (Line &comb : side.combs)
            comb.clear();
        side.last.fill(0.0f);
        for (Line &allPass : side.allPasses)
            allPass.clear();
    }
}

void ReverbPair::process(float *left, float *right, int numSamples) noexcept
{
    float *const sides[SideCount] = {left, right};
    for (int s = 0; s < SideCount; ++s) {
        // A null side is skipped, and its buffers, filter state and ramps stay where they were.
        if (sides[s] == nullptr)
            continue;
        Side &side = m_sides[static_cast<std::size_t>(s)];
        // Steps are at most ChunkLength long because the Scratch arrays are; 600 samples run as
        // 256, 256 and 88, and a ramp that ends during one step runs on the fixed path from the
        // next.
        for (int start = 0; start < numSamples; start += ChunkLength) {
            const int count = std::min(ChunkLength, numSamples - start);
            if (side.damping.isSmoothing() || side.feedback.isSmoothing() || side.dryGain.isSmoothing()
                || side.wetGain.isSmoothing())
                processSide<true>(side, sides[s] + start, count);
            else
                processSide<false>(side, sides[s] + start, count);
        }
    }
}

// count must not exceed ChunkLength. io keeps the dry input until the final mix, since the combs
// only read it and the all-passes work on the sum.
template <bool Ramping> void ReverbPair::processSide(Side &side, float *io, int count) noexcept
{
    // While a parameter ramps, its value for each sample; otherwise the targets.
    Scratch &scratch = *m_scratch;
    float *const damping = scratch.damping.data();
    float *const feedback = scratch.feedback.data();
    float *const dry = scratch.dry.data();
    float *const wet = scratch.wet.data();
    float *const sum = scratch.sum.data();
    const float dampingTarget = side.damping.getTargetValue();
    const float feedbackTarget = side.feedback.getTargetValue();
    const float dryTarget = side.dryGain.getTargetValue();
    const float wetTarget = side.wetGain.getTargetValue();
    if constexpr (Ramping) {
        fillRamp(side.damping, damping, count);
        fillRamp(side.feedback, feedback, count);
        fillRamp(side.dryGain, dry, count);
        fillRamp(side.wetGain, wet, count);
    }

    // The combs, all eight side by side in two quads, in stretches in which no comb's index
    // wraps. Each sample reads a comb's output before writing its new input in the same place,
    // and the outputs are summed in comb order, as the per-sample loop does.
    const Quad tenth = splat(0.1f);
    Quad last[2] = {load(side.last.data()), load(side.last.data() + 4)};
    for (int done = 0; done < count;) {
        // The stretch ends where the first comb reaches the end of its buffer: a comb of 1116 at
        // index 1100 allows 16 samples, after which that comb's index wraps to 0 and the next
        // stretch begins.
        int stretch = count - done;
        for (const Line &comb : side.combs)
            stretch = std::min(stretch, comb.size() - comb.index);
        // Written out comb by comb, so that the eight positions stay in registers.
        auto position = [&side](int j) {
            Line &comb = side.combs[static_cast<std::size_t>(j)];
            return comb.buffer.data() + comb.index;
        };
        float *const c0 = position(0), *const c1 = position(1), *const c2 = position(2),
                     *const c3 = position(3);
        float *const c4 = position(4), *const c5 = position(5), *const c6 = position(6),
                     *const c7 = position(7);
        const float *const in = io + done;
        const float *const damp = damping + done;
        const float *const level = feedback + done;
        float *const out = sum + done;
        for (int i = 0; i < stretch; ++i) {
            const float o0 = c0[i], o1 = c1[i], o2 = c2[i], o3 = c3[i];
            const float o4 = c4[i], o5 = c5[i], o6 = c6[i], o7 = c7[i];
            // Starting from 0.0f matches an accumulator that begins at zero, and also turns a lone
            // -0.0 into +0.0.
            out[i] = 0.0f + o0 + o1 + o2 + o3 + o4 + o5 + o6 + o7;

            const float d = Ramping ? damp[i] : dampingTarget;
            const Quad keep = splat(1.0f - d);
            const Quad damped = splat(d);
            const Quad feedbackLevel = splat(Ramping ? level[i] : feedbackTarget);
            const Quad input = splat(in[i] * m_gain);
            // Each comb's one-pole damping filter: its output times (1 - d) plus its previous
            // state times d.
            last[0] = undenormalise(Quad{o0, o1, o2, o3} * keep + last[0] * damped, tenth);
            last[1] = undenormalise(Quad{o4, o5, o6, o7} * keep + last[1] * damped, tenth);
            float inputs[CombCount];
            // The new comb input is the scaled input plus the filtered state times the feedback
            // level; it is gathered into a plain array and written back to the eight buffers one
            // by one.
            store(inputs, undenormalise(input + last[0] * feedbackLevel, tenth));
            store(inputs + 4, undenormalise(input + last[1] * feedbackLevel, tenth));
            c0[i] = inputs[0];
            c1[i] = inputs[1];
            c2[i] = inputs[2];
            c3[i] = inputs[3];
            c4[i] = inputs[4];
            c5[i] = inputs[5];
            c6[i] = inputs[6];
            c7[i] = inputs[7];
        }
        // Since no stretch passes a comb's end, an index can at most reach its size and then wraps
        // to 0, with no division.
        for (Line &comb : side.combs) {
            comb.index += stretch;
            if (comb.index == comb.size())
                comb.index = 0;
        }
        done += stretch;
    }
    store(side.last.data(), last[0]);
    store(side.last.data() + 4, last[1]);

    // The all-passes in series, each over the whole step. Within a stretch no longer than
    // the filter, every sample reads its buffer before any sample writes it again.
    const Quad half = splat(0.5f);
    // Each all-pass runs over the whole step in sum before the next one starts, so the four act in
    // series.
    for (Line &allPass : side.allPasses) {
        float *buffer = allPass.buffer.data();
        const int size = allPass.size();
        int p = allPass.index;
        for (int i = 0; i < count;) {
            const int stretch = std::min(count - i, size - p);
            float *b = buffer + p;
            float *x = sum + i;
            int k = 0;
            for (; k + 4 <= stretch; k += 4) {
                const Quad buffered = load(b + k);
                const Quad input = load(x + k);
                // The buffer keeps the input plus half the buffered value; the output is the
                // buffered value minus the input.
                store(b + k, undenormalise(input + buffered * half, tenth));
                store(x + k, buffered - input);
            }
            for (; k < stretch; ++k) {
                const float buffered = b[k];
                const float input = x[k];
                b[k] = undenormalise(input + buffered * 0.5f, 0.1f);
                x[k] = buffered - input;
            }
            i += stretch;
            p += stretch;
            if (p == size)
                p = 0;
        }
        allPass.index = p;
    }

    int i = 0;
    // Without ramping the gains are constant, so the mix runs four samples at a time; the scalar
    // loop below takes the rest, or the whole step while ramping.
    if constexpr (!Ramping) {
        const Quad wetGain = splat(wetTarget), dryGain = splat(dryTarget);
        for (; i + 4 <= count; i += 4)
            store(io + i, load(sum + i) * wetGain + load(io + i) * dryGain);
    }
    for (; i < count; ++i)
        io[i] = sum[i] * (Ramping ? wet[i] : wetTarget) + io[i] * (Ramping ? dry[i] : dryTarget);
}
