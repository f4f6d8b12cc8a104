#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <random>

namespace olvanebench
{
// A voice-like stereo test signal at the given rate: a few harmonics of 140 Hz, a sibilant hiss and slow
// amplitude movement. Shared by the plug-in's benchmarks and its screenshots.
inline juce::AudioBuffer<float> makeVoiceSignal (double sampleRate, int numFrames)
{
    juce::AudioBuffer<float> source (2, numFrames);
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < numFrames; ++i)
    {
        const auto t = (double)i / sampleRate;
        const auto envelope = 0.6 + 0.4 * std::sin (2.0 * juce::MathConstants<double>::pi * 3.0 * t);
        auto voice = 0.0;
        for (int harmonic = 1; harmonic <= 6; ++harmonic)
            voice += std::sin (2.0 * juce::MathConstants<double>::pi * 140.0 * harmonic * t) / harmonic;
        for (int channel = 0; channel < 2; ++channel)
            source.setSample (channel, i, (float)(0.2 * envelope * voice) + 0.05f * noise (random));
    }
    return source;
}
} // namespace olvanebench
