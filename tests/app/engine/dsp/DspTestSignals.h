#pragma once

// Signal helpers shared by the DSP block tests.

#include "engine/dsp/DSPBlock.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace DspTest {

constexpr double Rate = 48000.0;
constexpr double Pi = 3.14159265358979323846;

inline std::vector<float> sine(double frequency, int count, double amplitude = 1.0)
{
    std::vector<float> out(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<std::size_t>(i)]
            = static_cast<float>(amplitude * std::cos(2.0 * Pi * frequency * i / Rate));
    return out;
}

// Uniform white noise in [-amplitude, amplitude), the same for the same seed.
inline std::vector<float> noise(int count, unsigned seed = 7, float amplitude = 1.0f)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> distribution(-amplitude, amplitude);
    std::vector<float> out(static_cast<std::size_t>(count));
    for (float &x : out)
        x = distribution(generator);
    return out;
}

// Runs a block over a signal in blocks of blockLength samples, in place.
template <typename Block> void runBlocks(Block &block, std::vector<float> &signal, int blockLength)
{
    for (std::size_t offset = 0; offset < signal.size(); offset += static_cast<std::size_t>(blockLength)) {
        const int count = static_cast<int>(std::min<std::size_t>(blockLength, signal.size() - offset));
        DSPChannelBlock channel{count, signal.data() + offset};
        block.process(channel);
    }
}

// Power of a signal at one frequency (Goertzel).
inline double powerAt(const std::vector<float> &signal, std::size_t begin, std::size_t end, double frequency)
{
    const double coefficient = 2.0 * std::cos(2.0 * Pi * frequency / Rate);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = begin; i < end; ++i) {
        const double s0 = signal[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2;
}

inline double rms(const std::vector<float> &signal, std::size_t begin, std::size_t end)
{
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += double(signal[i]) * signal[i];
    return std::sqrt(sum / double(end - begin));
}

} // namespace DspTest
