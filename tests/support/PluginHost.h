#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace testsupport {

// Loads the Olvane.vst3 that the build put beside the program, as the program does, on a
// JUCE message manager owned by the calling thread.
class PluginHost
{
public:
    PluginHost();
    ~PluginHost();

    static juce::File bundlePath();

    // The first description the scan found, or null (see error()).
    const juce::PluginDescription *description() const;
    std::unique_ptr<juce::AudioPluginInstance> createInstance(double sampleRate, int blockSize);
    juce::String error() const { return m_error; }

private:
    juce::ScopedJuceInitialiser_GUI m_juce;
    juce::VST3PluginFormat m_format;
    juce::OwnedArray<juce::PluginDescription> m_descriptions;
    juce::String m_error;
};

} // namespace testsupport
