#pragma once

// One processor per fuzzing process, living in a private HOME, and the checks every input ends with.
#include "processor/FactoryPresets.h"
#include "processor/PluginProcessor.h"

#include <cmath>
#include <cstdlib>

namespace fuzzsupport
{

struct Fixture
{
    Fixture()
    {
        // The processor writes its preset folder below the documents folder: never the user's own.
        char folder[] = "/tmp/olvane-fuzz-XXXXXX";
        if (mkdtemp (folder) != nullptr)
        {
            setenv ("HOME", folder, 1);
            setenv ("XDG_CONFIG_HOME", folder, 1);
        }
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        processor = std::make_unique<OlvaneAudioProcessor>();
        processor->prepareToPlay (48000.0, 256);
        processor->getStateInformation (cleanState);
    }

    // Back to the state of a new instance, so that inputs do not depend on each other.
    void reset() { processor->setStateInformation (cleanState.getData(), (int)cleanState.getSize()); }

    // Parameters and audio stay finite whatever was read.
    void checkOutput()
    {
        for (auto* parameter : processor->getParameters())
            if (!std::isfinite (parameter->getValue()))
                __builtin_trap();

        juce::AudioBuffer<float> buffer (2, 256);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 256; ++i)
                buffer.setSample (channel, i, 0.5f * std::sin (0.05f * (float)i) + (i % 7 == 0 ? 0.3f : 0.0f));
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 256; ++i)
                if (!std::isfinite (buffer.getSample (channel, i)))
                    __builtin_trap();

        juce::MemoryBlock state;
        processor->getStateInformation (state);
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    std::unique_ptr<OlvaneAudioProcessor> processor;
    juce::MemoryBlock cleanState;
};

inline Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

} // namespace fuzzsupport
