// The built bundle as a VST3 host sees it: identity, layouts, every parameter, and several instances at once.
#include "../processor/ParameterTable.h"
#include "support/PluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

namespace
{
juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout result;
    result.inputBuses.add (input);
    result.outputBuses.add (output);
    return result;
}

void fillSine (juce::AudioBuffer<float>& buffer, int offset)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, 0.5f * std::sin (0.0575f * (float)(i + offset)));
}
} // namespace

TEST (OlvaneHosted, IdentityAndLayouts)
{
    testsupport::PluginHost host;
    ASSERT_TRUE (host.description()) << host.error();
    const auto& description = *host.description();
    EXPECT_EQ (description.name, "Olvane");
    EXPECT_EQ (description.manufacturerName, "Tovalo Plug-ins");
    EXPECT_EQ (description.version, "1.0.34");
    EXPECT_EQ (description.category, "Fx|Distortion");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);

    auto instance = host.createInstance (48000.0, 480);
    ASSERT_NE (instance, nullptr) << host.error();
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);

    using Set = juce::AudioChannelSet;
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
    EXPECT_FALSE (instance->checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));
}

TEST (OlvaneHosted, EveryParameterInHostOrderPlusBypass)
{
    testsupport::PluginHost host;
    auto instance = host.createInstance (48000.0, 480);
    ASSERT_NE (instance, nullptr) << host.error();

    const auto& parameters = instance->getParameters();
    ASSERT_EQ (parameters.size(), (int)parameterTable.size() + 1);

    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (juce::String (i + 1) + " " + row.id);
        auto* p = parameters[(int)i];

        EXPECT_EQ (p->getName (1024), row.name);
        EXPECT_EQ (p->getLabel(), row.label);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 1024), row.defaultText);
        EXPECT_NEAR (p->getDefaultValue(), (row.defaultValue - row.start) / (row.end - row.start), 1.0e-6);

        switch (row.kind)
        {
        case ParameterKind::float_:
        {
            // The ends of the range, read back through the plug-in's own texts.
            const auto near = [] (const juce::String& text, float expected)
            { return std::abs (text.getFloatValue() - expected) <= juce::jmax (1.0e-3f, std::abs (expected) * 0.03f); };
            EXPECT_TRUE (near (p->getText (0.0f, 1024), row.start)) << p->getText (0.0f, 1024);
            EXPECT_TRUE (near (p->getText (1.0f, 1024), row.end)) << p->getText (1.0f, 1024);
            EXPECT_FALSE (p->isDiscrete());
            break;
        }
        case ParameterKind::bool_:
            EXPECT_EQ (p->getNumSteps(), 2);
            break;
        case ParameterKind::choice:
            EXPECT_EQ (p->getNumSteps(), 5);
            EXPECT_EQ (p->getText (0.0f, 1024), bandTypeNames[0]);
            EXPECT_EQ (p->getText (1.0f, 1024), bandTypeNames[4]);
            break;
        }
    }

    // Steps as the plug-in applies them to what a host sends.
    EXPECT_EQ (parameters[0]->getText ((60.0f - 57.996f) / 60.0f, 1024), "-58.00");
    EXPECT_EQ (parameters[9]->getText (12.4f / 50.0f, 1024), "12");
    EXPECT_EQ (parameters[24]->getText (1.0f, 1024), "OFF"); // EQ_BAND_BYPASS_0 switched on

    // The host-side bypass JUCE adds comes last.
    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (bypass, parameters.getLast());
}

// Instances of one loaded module created, run on audio threads at once and deleted in a shuffled order.
TEST (OlvaneHosted, SeveralInstancesRunSideBySide)
{
    testsupport::PluginHost host;
    ASSERT_TRUE (host.description()) << host.error();

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (int i = 0; i < 4; ++i)
    {
        instances.push_back (host.createInstance (48000.0, 480));
        ASSERT_NE (instances.back(), nullptr) << host.error();
        instances.back()->prepareToPlay (48000.0, 480);
    }

    std::vector<std::thread> audioThreads;
    std::vector<float> peaks (instances.size(), 0.0f);
    for (size_t i = 0; i < instances.size(); ++i)
        audioThreads.emplace_back (
            [instance = instances[i].get(), &peak = peaks[i]]
            {
                juce::AudioBuffer<float> buffer (2, 480);
                juce::MidiBuffer midi;
                for (int block = 0; block < 100; ++block)
                {
                    fillSine (buffer, block * 480);
                    instance->processBlock (buffer, midi);
                    peak = juce::jmax (peak, buffer.getMagnitude (0, 480));
                }
            });
    for (auto& thread : audioThreads)
        thread.join();

    for (auto peak : peaks)
        EXPECT_GT (peak, 0.1f);

    std::shuffle (instances.begin(), instances.end(), std::mt19937 (11));
    for (auto& instance : instances)
    {
        instance->releaseResources();
        instance.reset();
    }
}
