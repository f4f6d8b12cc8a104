#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define OLVANE_DYNAMICS_SSE2 1
#endif

// Inline power function for the dynamics modules' gain computers, which need one power per sample and channel.
// Relative error about 1e-6 for positive normal bases, against std::pow's per-call cost of several times more.
namespace DynamicsMath
{
inline float log2 (float x) noexcept
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    // Split x into 2^exponent times a mantissa in [sqrt (0.5), sqrt (2)), where the series for ln (1 + t)
    // converges fastest; without a branch, so that loops over blocks stay free of mispredictions.
    const auto exponent = (bits - 0x3f3504f3) >> 23;
    bits -= (std::int32_t) ((std::uint32_t)exponent << 23);
    float mantissa;
    std::memcpy (&mantissa, &bits, sizeof mantissa);
    const auto t = mantissa - 1.0f;
    const auto t2 = t * t;
    auto p = 7.0376836292e-2f;
    p = p * t - 1.1514610310e-1f;
    p = p * t + 1.1676998740e-1f;
    p = p * t - 1.2420140846e-1f;
    p = p * t + 1.4249322787e-1f;
    p = p * t - 1.6668057665e-1f;
    p = p * t + 2.0000714765e-1f;
    p = p * t - 2.4999993993e-1f;
    p = p * t + 3.3333331174e-1f;
    const auto naturalLog = t + p * t * t2 - 0.5f * t2;
    return naturalLog * 1.44269504089f + (float)exponent;
}

inline float exp2 (float y) noexcept
{
    y = y < -126.0f ? -126.0f : (y > 127.0f ? 127.0f : y);
    // Nearest integer n (y + 128.5 is positive, so truncation floors), and the remainder in [-0.5, 0.5].
    const auto n = (int)(y + 128.5f) - 128;
    const auto f = y - (float)n;
    auto p = 1.535336188319500e-4f;
    p = p * f + 1.339887440266574e-3f;
    p = p * f + 9.618437357674640e-3f;
    p = p * f + 5.550332471162809e-2f;
    p = p * f + 2.402264791363012e-1f;
    p = p * f + 6.931472028550421e-1f;
    p = p * f + 1.0f;
    const std::int32_t bits = (n + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof scale);
    return p * scale;
}

// base^exponent for base > 0.
inline float pow (float base, float exponent) noexcept
{
    return exp2 (exponent * log2 (base));
}

#if OLVANE_DYNAMICS_SSE2
// Four lanes of log2 and exp2, the same approximations as the scalar ones above.
inline __m128 log2 (__m128 x) noexcept
{
    auto bits = _mm_castps_si128 (x);
    const auto exponent = _mm_srai_epi32 (_mm_sub_epi32 (bits, _mm_set1_epi32 (0x3f3504f3)), 23);
    bits = _mm_sub_epi32 (bits, _mm_slli_epi32 (exponent, 23));
    const auto t = _mm_sub_ps (_mm_castsi128_ps (bits), _mm_set1_ps (1.0f));
    const auto t2 = _mm_mul_ps (t, t);
    // Horner steps written out: a loop over the coefficients would reload and broadcast each one per call.
    const auto step = [&t] (__m128 value, float c) { return _mm_add_ps (_mm_mul_ps (value, t), _mm_set1_ps (c)); };
    auto p = _mm_set1_ps (7.0376836292e-2f);
    p = step (p, -1.1514610310e-1f);
    p = step (p, 1.1676998740e-1f);
    p = step (p, -1.2420140846e-1f);
    p = step (p, 1.4249322787e-1f);
    p = step (p, -1.6668057665e-1f);
    p = step (p, 2.0000714765e-1f);
    p = step (p, -2.4999993993e-1f);
    p = step (p, 3.3333331174e-1f);
    const auto naturalLog
        = _mm_sub_ps (_mm_add_ps (t, _mm_mul_ps (p, _mm_mul_ps (t, t2))), _mm_mul_ps (_mm_set1_ps (0.5f), t2));
    return _mm_add_ps (_mm_mul_ps (naturalLog, _mm_set1_ps (1.44269504089f)), _mm_cvtepi32_ps (exponent));
}

inline __m128 exp2 (__m128 y) noexcept
{
    y = _mm_max_ps (_mm_min_ps (y, _mm_set1_ps (127.0f)), _mm_set1_ps (-126.0f));
    const auto n = _mm_sub_epi32 (_mm_cvttps_epi32 (_mm_add_ps (y, _mm_set1_ps (128.5f))), _mm_set1_epi32 (128));
    const auto f = _mm_sub_ps (y, _mm_cvtepi32_ps (n));
    const auto step = [&f] (__m128 value, float c) { return _mm_add_ps (_mm_mul_ps (value, f), _mm_set1_ps (c)); };
    auto p = _mm_set1_ps (1.535336188319500e-4f);
    p = step (p, 1.339887440266574e-3f);
    p = step (p, 9.618437357674640e-3f);
    p = step (p, 5.550332471162809e-2f);
    p = step (p, 2.402264791363012e-1f);
    p = step (p, 6.931472028550421e-1f);
    p = step (p, 1.0f);
    const auto scale = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (n, _mm_set1_epi32 (127)), 23));
    return _mm_mul_ps (p, scale);
}
#endif

// The static gain law of a downward compressor over a block: gains[i] = max (levels[i] * inverseThreshold,
// 1)^exponent, so 1 at or below the threshold. levels and gains may be the same array.
inline void gainsFromLevels (const float* levels, float* gains, int numSamples, float inverseThreshold,
                             float exponent) noexcept
{
    int i = 0;
#if OLVANE_DYNAMICS_SSE2
    const auto scale = _mm_set1_ps (inverseThreshold);
    const auto power = _mm_set1_ps (exponent);
    const auto one = _mm_set1_ps (1.0f);
    for (; i + 4 <= numSamples; i += 4)
    {
        const auto ratio = _mm_max_ps (_mm_mul_ps (_mm_loadu_ps (levels + i), scale), one);
        _mm_storeu_ps (gains + i, exp2 (_mm_mul_ps (power, log2 (ratio))));
    }
#endif
    for (; i < numSamples; ++i)
    {
        const auto ratio = levels[i] * inverseThreshold;
        gains[i] = exp2 (exponent * log2 (ratio > 1.0f ? ratio : 1.0f));
    }
}

// The plug-in's floor of levels and gains: -100 dB and below is silence.
constexpr float silenceDb = -100.0f;

// The plug-in's one rule from decibels to a gain factor: 10^(dB/20), 0 at silenceDb and below.
inline float gainFromDb (float db)
{
    return db > silenceDb ? std::pow (10.0f, db / 20.0f) : 0.0f;
}

// A level follower's value in dB, floored at silenceDb (silence included).
inline float levelDb (float value)
{
    return value > 0.0f ? std::max (silenceDb, 20.0f * std::log10 (value)) : silenceDb;
}

// The meter value of a module's gain reduction from its input and output level followers: the
// reduction as a factor, 1 for none and 0 for 100 dB or more.
inline float reductionMeterValue (float inputLevel, float outputLevel)
{
    const auto reduction = -std::abs (levelDb (outputLevel) - levelDb (inputLevel));
    return gainFromDb (reduction);
}
}
