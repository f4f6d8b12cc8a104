// The built Olvane.vst3, loaded the way the program loads it: through JUCE's VST3 hosting.
#include "support/PluginHost.h"

#include <gtest/gtest.h>

// Checks the description's metadata, a default of two input and two output channels, one processed
// block and a state save.
TEST (Vst3Hosting, LoadsProcessesAndReportsState)
{
    testsupport::PluginHost host;
    ASSERT_TRUE (host.description()) << host.error();
    EXPECT_EQ (host.description()->name, "Olvane");
    EXPECT_EQ (host.description()->manufacturerName, "Tovalo Plug-ins");
    EXPECT_EQ (host.description()->version, "1.0.34");

    auto instance = host.createInstance (48000.0, 480);
    ASSERT_NE (instance, nullptr) << host.error();
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);

    instance->prepareToPlay (48000.0, 480);
    juce::AudioBuffer<float> buffer (2, 480);
    // Writes a sine of amplitude 0.25 into both channels.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            buffer.setSample (channel, i, 0.25f * std::sin (0.05f * float (i)));
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);
    // Processing must leave the buffer's channel count and length unchanged.
    EXPECT_EQ (buffer.getNumChannels(), 2);
    EXPECT_EQ (buffer.getNumSamples(), 480);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));

    // Only checks that saving the state completes; its contents aren't examined.
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    instance->releaseResources();
}
