/*
 * Designs and runs a second-order low-pass filter. computeButterworthLowpass turns a rate ratio
 * into coefficients once. applyBiquad then filters each block in place, carrying the last two
 * inputs and outputs in a BiquadState, so consecutive blocks are filtered as one continuous
 * stream.
 */
#include "engine/AntiAliasFilter.h"

#include <algorithm>
#include <cmath>

void computeButterworthLowpass(BiquadCoefficients &coefficients, float ratio)
{
    constexpr float Pi = 3.14159265358979323846f;
    const float sqrt2 = std::sqrt(2.0f);
    // Both forms of the ratio give the same normalised cut-off: a ratio of 2 and a ratio of 0.5
    // both give x = 0.25 of the filtered rate.
    float x = ratio > 1.0f ? 0.5f / ratio : 0.5f * ratio;
    x = std::max(x, 0.001f);
    const float k = std::tan(Pi * x);
    const float c = 1.0f / k;
    const float b0 = 1.0f / (1.0f + sqrt2 * c + c * c);
    coefficients.b0 = b0;
    coefficients.b1 = 2.0f * b0;
    coefficients.b2 = b0;
    coefficients.a0 = 1.0f;
    coefficients.a1 = 2.0f * b0 * (1.0f - c * c);
    coefficients.a2 = b0 * (1.0f - sqrt2 * c + c * c);
}

void applyBiquad(const BiquadCoefficients &coefficients, float *samples, int count, BiquadState &state)
{
    const BiquadCoefficients &q = coefficients;
    for (int i = 0; i < count; ++i) {
        const float x = samples[i];
        float y = q.b0 * x + q.b1 * state.x1 + q.b2 * state.x2 - q.a1 * state.y1 - q.a2 * state.y2;
        if (y >= -1e-8f && y <= 1e-8f)
            y = 0.0f;
        state.x2 = state.x1;
        state.x1 = x;
        state.y2 = state.y1;
        state.y1 = y;
        samples[i] = y;
    }
}
