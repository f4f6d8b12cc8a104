/*
 * Implements the in-place channel blend, the prepare sequence every block shares, and the rules
 * DSPParamBase uses to store, report and describe parameter values.
 */
#include "engine/dsp/DSPBlock.h"

#include "engine/dsp/SimdQuad.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

void DSPChannelBlock::blend(const DSPChannelBlock &source, float amount)
{
    if (amount <= 1e-5f)
        return;
    const int count = std::min(numSamples, source.numSamples);
    // Near 1 the result is the source itself; memmove tolerates overlapping blocks, and a block
    // blended with itself skips the copy.
    if (amount >= 0.99999f) {
        if (count > 0 && samples != source.samples)
            std::memmove(samples, source.samples, sizeof(float) * static_cast<std::size_t>(count));
        return;
    }
    // Four at a time; the same operations on every sample.
    const SimdQuad::Quad share = SimdQuad::splat(amount);
    int i = 0;
    // Each sample becomes x + (s - x) * amount, e.g. x = 0.2, s = 1, amount 0.25 gives 0.4; the
    // scalar loop below finishes the last count % 4 samples.
    for (; i + 4 <= count; i += 4) {
        const SimdQuad::Quad x = SimdQuad::load(samples + i);
        SimdQuad::store(samples + i, x + (SimdQuad::load(source.samples + i) - x) * share);
    }
    for (; i < count; ++i)
        samples[i] += (source.samples[i] - samples[i]) * amount;
}

void DSPBlock::prepare()
{
    prepareImpl();
    // reset must follow prepareImpl because resets such as the delay lines' read targetDelay,
    // which applyParameter has just set from the prepare values.
    reset();
}

namespace DSPParameterRules {

double normalise(const DSPParameterSpec &spec, double value)
{
    switch (spec.kind) {
    case DSPParameterKind::OnOff:
        return value >= 0.5 ? 1.0 : 0.0;
    case DSPParameterKind::WholeNumber:
    case DSPParameterKind::Choice:
        // Adding 0.45 before truncation rounds 2.6 up to 3 but 2.5 down to 2; the result is then
        // clamped to the row's range.
        return std::clamp(std::trunc(value + 0.45), spec.min, spec.max);
    case DSPParameterKind::SourceIndex: {
        // Adding 0.1 tolerates small shortfalls (2.9 gives 3); any negative result, e.g. -1.5
        // giving -1, becomes -1, and huge values stop at INT_MAX.
        const double index = std::trunc(value + 0.1);
        if (index < 0.0)
            return -1.0;
        return std::min(index, static_cast<double>(INT_MAX));
    }
    default:
        return std::clamp(value, spec.min, spec.max);
    }
}

double report(const DSPParameterSpec &spec, double stored)
{
    switch (spec.kind) {
    case DSPParameterKind::OnOff:
        return stored >= 0.5 ? 1.0 : 0.0;
    case DSPParameterKind::WholeNumber:
    case DSPParameterKind::Choice:
    case DSPParameterKind::SourceIndex:
        return stored;
    // Continuous and frequency values are clamped again on read; whole numbers, choices and
    // indices come back as stored.
    default:
        return std::clamp(stored, spec.min, spec.max);
    }
}

DSPParameterInfo info(const DSPParameterSpec &spec)
{
    DSPParameterInfo record;
    record.id = juce::Identifier(spec.id);
    record.name = juce::String::fromUTF8(spec.name);
    record.description = juce::String::fromUTF8(spec.description);
    record.choices = spec.choices;
    record.min = spec.min;
    record.max = spec.max;
    record.defaultValue = spec.defaultValue;
    record.kind = spec.kind;
    return record;
}

} // namespace DSPParameterRules
