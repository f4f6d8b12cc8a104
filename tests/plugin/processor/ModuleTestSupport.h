#pragma once

#include "processor/ParameterLayout.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <functional>

// Owner of a parameter tree with the plug-in's full layout, for driving one module directly.
class ModuleTestProcessor : public juce::AudioProcessor
{
public:
    ModuleTestProcessor() : apvts (*this, nullptr, "Parameters", createOlvaneParameterLayout()) { }

    // Sets a parameter to a plain value, as a host would.
    void set (const juce::String& id, float plainValue)
    {
        auto* parameter = apvts.getParameter (id);
        jassert (parameter != nullptr);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    const juce::String getName() const override { return "ModuleTest"; }
    void prepareToPlay (double, int) override { }
    void releaseResources() override { }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override { }
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override { }
    void getStateInformation (juce::MemoryBlock&) override { }
    void setStateInformation (const void*, int) override { }

    juce::AudioProcessorValueTreeState apvts;
};

// Fills a buffer frame by frame: signal (channel, frame index) gives the sample.
inline juce::AudioBuffer<float> makeSignal (int numChannels, int numSamples,
                                            const std::function<float (int, int)>& signal)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, signal (channel, i));
    return buffer;
}

inline std::function<float (int, int)> sine (double frequency, double sampleRate, float amplitude)
{
    return [=] (int, int i)
    { return amplitude * (float)std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / sampleRate); };
}

// Runs a module over a whole signal in blocks of the given size, in place.
template <typename Module> void processInBlocks (Module& module, juce::AudioBuffer<float>& signal, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, signal.getNumSamples() - start);
        juce::AudioBuffer<float> block (signal.getArrayOfWritePointers(), signal.getNumChannels(), start, length);
        module.processBlock (block, midi);
    }
}

// A host may pass a block longer than the one announced in prepareToPlay: the module must give the same output as
// when the signal comes in prepared-size blocks, and must not allocate for it. The processor's parameters are set
// by the caller; the signal is a modulated stereo tone four blocks and a bit long.
template <typename Module> void expectLongBlockMatchesPreparedBlocks (ModuleTestProcessor& processor)
{
    constexpr int blockSize = 480;
    const auto input
        = makeSignal (2, 4 * blockSize + 17,
                      [] (int channel, int i)
                      { return 0.5f * std::sin (0.7f * (float)i + (float)channel) * std::sin (0.003f * (float)i); });

    Module reference (&processor.apvts);
    reference.prepareToPlay (48000.0, blockSize);
    auto expected = input;
    processInBlocks (reference, expected, blockSize);

    Module module (&processor.apvts);
    module.prepareToPlay (48000.0, blockSize);
    auto output = input;
    juce::MidiBuffer midi;
    {
        ScopedAllocationCount count;
        module.processBlock (output, midi);
        if (ScopedAllocationCount::available())
        {
            EXPECT_EQ (count.count(), 0);
        }
    }
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), expected.getSample (channel, i)) << channel << " " << i;
}

// Peak magnitude of one channel from a start frame to the end.
inline float tailPeak (const juce::AudioBuffer<float>& buffer, int channel, int start)
{
    return buffer.getMagnitude (channel, start, buffer.getNumSamples() - start);
}

inline float toDb (float gain)
{
    return 20.0f * std::log10 (gain);
}
