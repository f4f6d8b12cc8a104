// The built bundle as a VST3 host sees it: identity, layouts, every parameter, and several instances at once.
#include "../processor/ParameterTable.h"
#include "support/PluginHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <thread>

namespace
{
// Builds a layout with one input bus and one output bus, which is the shape each
// `checkBusesLayoutSupported` call below asks about.
juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout result;
    result.inputBuses.add (input);
    result.outputBuses.add (output);
    return result;
}

// Writes the same 0.5-amplitude sine into every channel. `offset` continues the phase across
// blocks: block n passes n * 480, so block 1 starts at sample 480 and the tone runs on without a
// jump at the block edge.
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
    // Only matched layouts (stereo to stereo, mono to mono) are expected to pass. A mismatch
    // between input and output counts, or a surround layout, must be refused.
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
    // There is one host parameter per table row, plus one extra that JUCE appends. The extra one
    // is checked at the end to be the bypass.
    ASSERT_EQ (parameters.size(), (int)parameterTable.size() + 1);

    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (juce::String (i + 1) + " " + row.id);
        auto* p = parameters[(int)i];

        EXPECT_EQ (p->getName (1024), row.name);
        EXPECT_EQ (p->getLabel(), row.label);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 1024), row.defaultText);
        // The default is compared in normalised form. For example, a row from -60 to 0 with a
        // default of -20 gives (-20 + 60) / 60 ≈ 0.667.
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
            // Choice rows carry five band types. The normalised ends 0 and 1 must read back as the
            // first and last names in `bandTypeNames`.
            EXPECT_EQ (p->getNumSteps(), 5);
            EXPECT_EQ (p->getText (0.0f, 1024), bandTypeNames[0]);
            EXPECT_EQ (p->getText (1.0f, 1024), bandTypeNames[4]);
            break;
        }
    }

    // Steps as the plug-in applies them to what a host sends.
    EXPECT_EQ (parameters[0]->getText ((60.0f - 57.996f) / 60.0f, 1024), "-58.00");
    // A host value that falls between steps is shown as the step the plug-in applies: 12.4 / 50
    // reads back as "12".
    EXPECT_EQ (parameters[9]->getText (12.4f / 50.0f, 1024), "12");
    EXPECT_EQ (parameters[24]->getText (1.0f, 1024), "OFF"); // EQ_BAND_BYPASS_0 switched on

    // The host-side bypass JUCE adds comes last.
    auto* bypass = instance->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // This compares pointers, so the bypass object itself must be the last entry of
    // `getParameters`, not merely an equal copy.
    EXPECT_EQ (bypass, parameters.getLast());
}

// Instances of one loaded module created, run on audio threads at once and deleted in a shuffled order.
TEST (OlvaneHosted, SeveralInstancesRunSideBySide)
{
    testsupport::PluginHost host;
    ASSERT_TRUE (host.description()) << host.error();

    // Every instance comes from the one loaded module. Each is prepared before any audio thread
    // starts, so no `processBlock` call races with a `prepareToPlay`.
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (int i = 0; i < 4; ++i)
    {
        instances.push_back (host.createInstance (48000.0, 480));
        ASSERT_NE (instances.back(), nullptr) << host.error();
        instances.back()->prepareToPlay (48000.0, 480);
    }

    std::vector<std::thread> audioThreads;
    std::vector<float> peaks (instances.size(), 0.0f);
    // Each thread has one instance and writes only its own slot of `peaks`, so the threads share
    // no written data. `peaks` is sized before the threads start, so the captured references stay
    // valid until the joins.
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

    // A peak above 0.1 shows that each instance put sound out while the others ran, rather than
    // silence.
    for (auto peak : peaks)
        EXPECT_GT (peak, 0.1f);

    // The fixed seed makes the shuffled deletion order the same on every run. Each instance is
    // released before it is deleted.
    std::shuffle (instances.begin(), instances.end(), std::mt19937 (11));
    for (auto& instance : instances)
    {
        instance->releaseResources();
        instance.reset();
    }
}

namespace
{
// Returns the index of `id` in `parameterTable`, or -1 if it is absent. That index is the host
// index, since the table order is what `EveryParameterInHostOrderPlusBypass` checks.
int hostIndexOf (const char* id)
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
        if (juce::String (parameterTable[i].id) == id)
            return (int)i;
    return -1;
}

// The plug-in's own state block with the gate threshold mapped onto the knob from -40 to -10 dB: a
// little-endian tag and length followed by XML text.
juce::MemoryBlock withThresholdMapped (const juce::MemoryBlock& block)
{
    // The block starts with a four-byte tag and a four-byte length, so one of eight bytes or fewer
    // holds no XML. An empty result tells the caller the change could not be made.
    if (block.getSize() <= 8)
        return {};
    const auto* bytes = static_cast<const char*> (block.getData());
    const auto length = (int)juce::ByteOrder::littleEndianInt (bytes + 4);
    // The length field is clamped to the bytes actually present after the header. A stated length
    // larger than the block therefore reads only to its end.
    auto xml = juce::parseXML (juce::String::fromUTF8 (bytes + 8, juce::jmin (length, (int)block.getSize() - 8)));
    if (xml == nullptr)
        return {};

    // The lambda is held in a `std::function` so it can call itself. It searches depth-first, and
    // the first matching `ParameterMapping` wins.
    std::function<juce::XmlElement*(juce::XmlElement&)> findMapping = [&] (juce::XmlElement& element)
    {
        if (element.hasTagName ("ParameterMapping") && element.getStringAttribute ("id") == "GATE_THRESHOLD")
            return &element;
        for (auto* child : element.getChildIterator())
            if (auto* found = findMapping (*child))
                return found;
        return (juce::XmlElement*)nullptr;
    };
    auto* mapping = findMapping (*xml);
    if (mapping == nullptr)
        return {};
    mapping->setAttribute ("Start", -40.0);
    mapping->setAttribute ("End", -10.0);
    mapping->setAttribute ("Bypass", 1);

    const auto text = xml->toString();
    // The original tag is copied unchanged. The length is recomputed from the new text's UTF-8
    // byte count and stored little-endian on any machine, because `swapIfBigEndian` does nothing
    // on little-endian hosts.
    juce::MemoryBlock changed (bytes, 4);
    const auto littleEndianLength = juce::ByteOrder::swapIfBigEndian ((juce::uint32)text.getNumBytesAsUTF8());
    changed.append (&littleEndianLength, 4);
    changed.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return changed;
}

// The gate threshold the plug-in's state block holds, or NaN.
float pluginsGateThreshold (juce::AudioPluginInstance& instance)
{
    // This unwraps two layers: first the host's XML with the base64 `IComponent` text, then the
    // plug-in's block past its eight-byte head. It then follows `PluginPreset`, `Gate` and
    // `GateParameters`. Any missing step yields NaN, so the caller's `EXPECT_NEAR` fails instead
    // of crashing.
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    const auto head = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int)state.getSize());
    const auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock block;
    if (component == nullptr || !block.fromBase64Encoding (component->getAllSubText()) || block.getSize() <= 8)
        return NAN;
    const auto xml
        = juce::parseXML (juce::String::fromUTF8 ((const char*)block.getData() + 8, (int)block.getSize() - 8));
    const auto* gate = xml != nullptr ? xml->getChildByName ("PluginPreset") : nullptr;
    gate = gate != nullptr ? gate->getChildByName ("Gate") : nullptr;
    const auto* parameters = gate != nullptr ? gate->getChildByName ("GateParameters") : nullptr;
    return parameters != nullptr ? (float)parameters->getDoubleAttribute ("GATE_THRESHOLD", NAN) : NAN;
}

// The host's state of the instance (JUCE's hosting keeps the component's block in base64) with the threshold
// mapped.
juce::MemoryBlock stateWithThresholdMapped (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    auto head = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int)state.getSize());
    auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock block;
    if (component == nullptr || !block.fromBase64Encoding (component->getAllSubText()))
        return {};
    // An empty block from `withThresholdMapped` means its parsing or search failed. It is passed
    // on as an empty state.
    const auto changed = withThresholdMapped (block);
    if (changed.isEmpty())
        return {};
    // The `IComponent` element's content is replaced by the changed block in base64. The whole
    // host XML is then wrapped back into the binary form that `setStateInformation` takes.
    component->deleteAllChildElements();
    component->addTextElement (changed.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*head, result);
    return result;
}
} // namespace

// A host automates the one knob on its audio thread, with no editor ever opened: the mapped gate threshold
// follows, as the plug-in's own state says. (JUCE's hosting hands what the plug-in reports in its output
// parameter changes to the plug-in's edit controller, not to the instance's parameters, so the report itself
// is held by the processor's tests.)
TEST (OlvaneHosted, AutomatedKnobMovesItsMappedParametersWithoutAnEditor)
{
    testsupport::PluginHost host;
    auto instance = host.createInstance (48000.0, 480);
    ASSERT_NE (instance, nullptr) << host.error();
    // An empty state means one of the unwrapping steps failed, so nothing is loaded.
    const auto state = stateWithThresholdMapped (*instance);
    ASSERT_FALSE (state.isEmpty());
    instance->setStateInformation (state.getData(), (int)state.getSize());
    // Runs the message loop for 50 ms so that any work the state load posts to the message thread
    // is done before audio starts.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    auto* knob = instance->getParameters()[hostIndexOf ("OLVANE")];
    ASSERT_NE (knob, nullptr);
    instance->prepareToPlay (48000.0, 480);

    // The positions are tried in turn: 0.8 maps to -40 + 30 × 0.8 = -16 dB, and 0.2 to -34 dB.
    for (const auto position : { 0.8f, 0.2f })
    {
        SCOPED_TRACE (position);
        // The change and the processing run on their own thread, as on a host's audio thread. The
        // join ensures every block is done before the state is read.
        std::thread audio (
            [&]
            {
                juce::AudioBuffer<float> buffer (2, 480);
                juce::MidiBuffer midi;
                knob->setValue (position); // reaches the plug-in with the next block
                // Three blocks are processed, more than the one the change needs to reach the
                // plug-in.
                for (int block = 0; block < 3; ++block)
                {
                    fillSine (buffer, block * 480);
                    instance->processBlock (buffer, midi);
                }
            });
        audio.join();
        // The tolerance of 0.02 dB allows only for rounding through the stored XML number.
        EXPECT_NEAR (pluginsGateThreshold (*instance), -40.0f + 30.0f * position, 0.02f);
    }
    instance->releaseResources();
}
