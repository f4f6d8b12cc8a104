// What a strict plug-in validator does to the bundle, done by a JUCE VST3 host: repeated instantiation, every bus
// layout, parameters changed at random while audio runs (also from other threads), state carried from one
// instance to another, and processing at every common rate with block sizes that change from call to call.
#include "support/PluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace
{
using Set = juce::AudioChannelSet;

// Builds a layout with exactly one input bus and one output bus, which is the only shape the
// bus-layout cases ask for.
juce::AudioProcessor::BusesLayout layout (const Set& input, const Set& output)
{
    juce::AudioProcessor::BusesLayout result;
    result.inputBuses.add (input);
    result.outputBuses.add (output);
    return result;
}

// Every channel gets the same sine plus fresh noise for each sample, so peaks stay within 0.6 +
// 0.3 = 0.9. The offset carries the sine's phase on, so a second 512-sample block continues from
// offset 512.
void fillNoiseAndSine (juce::AudioBuffer<float>& buffer, std::mt19937& random, int offset)
{
    std::uniform_real_distribution<float> noise (-0.3f, 0.3f);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, 0.6f * std::sin (0.031f * (float)(i + offset)) + noise (random));
}

// True when every sample is finite.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite (buffer.getSample (channel, i)))
                return false;
    return true;
}

// Searches linearly by full name, up to 1024 characters. It returns nullptr when nothing matches,
// so callers check before using the result.
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;
    return nullptr;
}

// The plug-in's own state block inside the host's state: the component's state, up to the block's own end.
juce::MemoryBlock pluginBlockOf (juce::AudioPluginInstance& instance)
{
    // The host's state is binary XML that holds the plug-in's bytes base64-encoded in its
    // IComponent child. The function returns an empty block whenever the XML, that child or the
    // framing is missing.
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize());
    if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        return {};
    juce::MemoryBlock component;
    component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText());
    // The framing takes 9 bytes: a 4-byte fixed header value, a 4-byte little-endian text length,
    // and one trailing zero byte after the text.
    if (component.getSize() < 9)
        return {};
    const auto length = juce::ByteOrder::littleEndianInt (component.getData());
    const auto ownLength
        = (size_t)juce::ByteOrder::littleEndianInt (static_cast<const char*> (component.getData()) + 4);
    // Rejects a wrong header, or a length that claims more than the data holds: a 100-byte text
    // needs at least 109 bytes. Any bytes past that end are left out of the result.
    if (length != 0x21324356 || ownLength + 9 > component.getSize())
        return {};
    return juce::MemoryBlock (component.getData(), ownLength + 9);
}

// A host state that carries a plug-in block as the component's state.
juce::MemoryBlock hostStateAround (const juce::MemoryBlock& pluginBlock)
{
    // Only the IComponent child is written, so the restored instance receives the component state
    // and nothing else.
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")->addTextElement (pluginBlock.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (state, result);
    return result;
}

juce::MemoryBlock pluginBlockAround (const juce::String& text)
{
    // Writes the framing that pluginBlockOf reads: the header value, the text length, the UTF-8
    // bytes and a zero byte. JUCE's writeInt stores little-endian, which matches the reads there.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int)text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace

TEST (OlvaneValidation, RepeatedInstantiation)
{
    testsupport::PluginHost host;
    ASSERT_TRUE (host.description()) << host.error();

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    std::mt19937 random (3);
    for (int round = 0; round < 12; ++round)
    {
        auto instance = host.createInstance (48000.0, 256);
        ASSERT_NE (instance, nullptr) << host.error();
        // Rounds 0, 3, 6 and 9 only create and destroy. Of the other rounds, 2, 4, 8 and 10 are
        // prepared again at a new rate before destruction, and 1, 5, 7 and 11 are destroyed right
        // after release.
        if (round % 3 == 0)
            continue; // created and deleted without ever being prepared
        instance->prepareToPlay (48000.0, 256);
        fillNoiseAndSine (buffer, random, 0);
        instance->processBlock (buffer, midi);
        EXPECT_TRUE (allFinite (buffer));
        instance->releaseResources();
        if (round % 2 == 0)
            instance->prepareToPlay (44100.0, 128); // prepared again and deleted while prepared
    }

    // Several alive at once, deleted in an order unlike their creation.
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    // The instances are kept even if creation fails; the loop below asserts each one before
    // resetting it.
    for (int i = 0; i < 6; ++i)
        instances.push_back (host.createInstance (48000.0, 256));
    // Destroys the instances in an order unrelated to their creation order.
    for (auto i : { 3, 0, 5, 1, 4, 2 })
    {
        ASSERT_NE (instances[(size_t)i], nullptr);
        instances[(size_t)i].reset();
    }
}

TEST (OlvaneValidation, EveryBusLayout)
{
    testsupport::PluginHost host;
    auto instance = host.createInstance (48000.0, 512);
    ASSERT_NE (instance, nullptr) << host.error();

    struct Case
    {
        Set input, output;
        bool accepted;
    };
    // The accepted pairs come back at the end to show that refused mismatched or surround layouts
    // still leave the instance able to take mono and stereo.
    const Case cases[] = { { Set::mono(), Set::mono(), true },
                           { Set::stereo(), Set::stereo(), true },
                           { Set::stereo(), Set::mono(), false },
                           { Set::mono(), Set::stereo(), false },
                           { Set::createLCR(), Set::createLCR(), false },
                           { Set::create5point1(), Set::create5point1(), false },
                           { Set::mono(), Set::mono(), true },
                           { Set::stereo(), Set::stereo(), true } };

    std::mt19937 random (5);
    juce::MidiBuffer midi;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input.getDescription() + " -> " + c.output.getDescription());
        // The layout is changed only while the instance is unprepared.
        instance->releaseResources();
        const auto wanted = layout (c.input, c.output);
        EXPECT_EQ (instance->checkBusesLayoutSupported (wanted), c.accepted);
        const auto applied = instance->setBusesLayout (wanted);
        // The result of setBusesLayout isn't checked for refused layouts; what matters is that
        // processing still works afterwards.
        if (c.accepted)
        {
            EXPECT_TRUE (applied);
        }

        // Whatever layout the instance kept, it processes.
        instance->prepareToPlay (48000.0, 512);
        // The larger of the input and output channel counts gives a buffer that covers both sides
        // of whatever layout stayed in place.
        const auto channels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
        if (c.accepted)
        {
            EXPECT_EQ (channels, c.output.size());
        }
        juce::AudioBuffer<float> buffer (channels, 512);
        for (int block = 0; block < 8; ++block)
        {
            fillNoiseAndSine (buffer, random, block * 512);
            instance->processBlock (buffer, midi);
            ASSERT_TRUE (allFinite (buffer));
        }
    }
}

TEST (OlvaneValidation, ParametersChangedAtRandomWhileProcessing)
{
    testsupport::PluginHost host;
    auto instance = host.createInstance (48000.0, 1024);
    ASSERT_NE (instance, nullptr) << host.error();
    instance->prepareToPlay (48000.0, 1024);
    const auto& parameters = instance->getParameters();

    // These are shared by the threads: stop ends every loop, nonFinite records bad output from the
    // audio thread, which does not assert, and blocks counts processed calls.
    std::atomic<bool> stop { false };
    std::atomic<bool> nonFinite { false };
    std::atomic<int> blocks { 0 };

    std::thread audio (
        [&]
        {
            std::mt19937 random (17);
            std::uniform_int_distribution<int> size (1, 1024);
            juce::AudioBuffer<float> buffer (2, 1024);
            juce::MidiBuffer midi;
            // blocks advances once per processed call, and offset advances by the samples just
            // processed.
            for (int offset = 0; !stop.load(); ++blocks)
            {
                const auto n = size (random);
                // The last argument avoids reallocating, so sizes from 1 to 1024 reuse the first
                // allocation on the audio thread.
                buffer.setSize (2, n, false, false, true);
                fillNoiseAndSine (buffer, random, offset);
                offset += n;
                instance->processBlock (buffer, midi);
                if (!allFinite (buffer))
                    nonFinite.store (true);
            }
        });

    const auto automate = [&] (unsigned seed)
    {
        std::mt19937 random (seed);
        // This range assumes the instance exposes at least one parameter.
        std::uniform_int_distribution<int> which (0, parameters.size() - 1);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        std::uniform_int_distribution<int> pause (0, 400);
        while (!stop.load())
        {
            auto* parameter = parameters[which (random)];
            // One change in five goes to an end of the range, 0 or 1 with even odds; the others
            // take a uniform value.
            const auto extreme = value (random) < 0.2f;
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (extreme ? (value (random) < 0.5f ? 0.0f : 1.0f) : value (random));
            parameter->endChangeGesture();
            std::this_thread::sleep_for (std::chrono::microseconds (pause (random)));
        }
    };
    // Two automation threads with different seeds make concurrent gestures, sometimes on the same
    // parameter.
    std::thread automation1 ([&] { automate (23); });
    std::thread automation2 ([&] { automate (29); });

    // The host's own thread changes values too, and reads back texts and state as a validator does.
    std::mt19937 random (31);
    std::uniform_real_distribution<float> value (0.0f, 1.0f);
    // The host's loop runs for about 1.5 seconds by the millisecond counter.
    const auto until = juce::Time::getMillisecondCounter() + 1500;
    while (juce::Time::getMillisecondCounter() < until)
    {
        // Scales a uniform value to an index into the parameter list.
        auto* parameter = parameters[(int)(value (random) * (float)(parameters.size() - 1))];
        parameter->setValueNotifyingHost (value (random));
        // A parameter passes with either a value text or a name, so an empty text alone isn't a
        // failure.
        EXPECT_TRUE (parameter->getText (parameter->getValue(), 64).isNotEmpty()
                     || parameter->getName (64).isNotEmpty());
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        // Lets messages posted by the parameter changes be delivered on this thread.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    // stop must be set before the joins, because every thread loops until it sees it.
    stop.store (true);
    audio.join();
    automation1.join();
    automation2.join();

    EXPECT_FALSE (nonFinite.load());
    // More than 100 blocks in about 1.5 seconds shows that the other threads did not hold up the
    // audio thread.
    EXPECT_GT (blocks.load(), 100);
    for (auto* parameter : parameters)
        EXPECT_TRUE (std::isfinite (parameter->getValue()));
}

TEST (OlvaneValidation, StateCarriedToAnotherInstance)
{
    testsupport::PluginHost host;
    auto source = host.createInstance (48000.0, 512);
    ASSERT_NE (source, nullptr) << host.error();

    // Mappings, flags and the preset name only reach an instance through its state: give the source a block.
    const juce::String text
        = "<SavingState2><PluginPreset VOLUME_KNOB=\"-2.5\" OLVANE=\"0.75\"><Gate><GateParameters GATE_HOLD=\"150\"/>"
          "<GateMappings GATE_OLVANE_OFFSET=\"0.5\"><ParameterMapping id=\"GATE_THRESHOLD\" Start=\"-40\" End=\"-10\" "
          "Bypass=\"1\"/></GateMappings></Gate></PluginPreset><Misc><Preset id=\"4\" Message=\"Hosted\"/>"
          "<Mode isOn=\"1\" isGateEditorInAdvancedMode=\"0\" editorScale=\"3\"/></Misc></SavingState2>";
    // Loads the crafted preset through the same host-state wrapping that a saved session uses.
    source->setStateInformation (hostStateAround (pluginBlockAround (text)).getData(),
                                 (int)hostStateAround (pluginBlockAround (text)).getSize());
    // These changes come after the state load, so the saved state has to carry them as well.
    parameterNamed (*source, "Compressor Ratio")->setValueNotifyingHost (0.25f);
    parameterNamed (*source, "Band Q 3")->setValueNotifyingHost (0.6f);

    juce::MemoryBlock state;
    // The targets below receive this full host state, not just the plug-in block.
    source->getStateInformation (state);
    const auto sourceBlock = pluginBlockOf (*source);
    // More than 9 bytes means there is text inside the framing.
    ASSERT_GT (sourceBlock.getSize(), 9u);
    // Skips the 8 header bytes and the trailing zero, so for a 109-byte block the text is bytes 8
    // to 107, 100 bytes long.
    const auto sourceText
        = juce::String::fromUTF8 (static_cast<const char*> (sourceBlock.getData()) + 8, (int)sourceBlock.getSize() - 9);
    EXPECT_TRUE (sourceText.contains ("<Preset id=\"4\" Message=\"Hosted\"/>")) << sourceText;
    // Numbers are written back with one decimal, so "-40" in the input comes back as "-40.0".
    EXPECT_TRUE (sourceText.contains ("id=\"GATE_THRESHOLD\" Start=\"-40.0\" End=\"-10.0\" Bypass=\"1\""));
    EXPECT_TRUE (sourceText.contains ("editorScale=\"3\""));

    // Into a fresh instance, on the host's thread and on another one.
    for (const auto otherThread : { false, true })
    {
        SCOPED_TRACE (otherThread ? "restored on another thread" : "restored on the host's thread");
        // Each pass uses a fresh target, so the second restore doesn't start from the first one's
        // result.
        auto target = host.createInstance (48000.0, 512);
        ASSERT_NE (target, nullptr);
        if (otherThread)
        {
            // JUCE's host takes the message manager's lock for it: the message thread keeps dispatching meanwhile.
            std::atomic<bool> done { false };
            std::thread restore (
                [&]
                {
                    target->setStateInformation (state.getData(), (int)state.getSize());
                    done.store (true);
                });
            // Keeps the message loop running until the restoring thread finishes.
            while (!done.load())
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            restore.join();
        }
        else
            target->setStateInformation (state.getData(), (int)state.getSize());
        // Gives updates queued by the restore time to be delivered before the comparison.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        // Byte-identical plug-in blocks show that the mappings, flags and preset name all carried
        // over.
        EXPECT_EQ (pluginBlockOf (*target), sourceBlock);
        // Parameters are compared by index, which needs both instances to list them in the same
        // order.
        for (int i = 0; i < source->getParameters().size(); ++i)
            EXPECT_FLOAT_EQ (target->getParameters()[i]->getValue(), source->getParameters()[i]->getValue())
                << source->getParameters()[i]->getName (64);
    }
}

TEST (OlvaneValidation, EveryRateWithChangingBlockSizes)
{
    testsupport::PluginHost host;
    // The instance is created with the largest block size used below, 8192 samples.
    auto instance = host.createInstance (44100.0, 8192);
    ASSERT_NE (instance, nullptr) << host.error();

    // Every module at work: a gate that opens and closes, hard compression, bands at their extremes.
    const std::pair<const char*, float> settings[] = { { "Gate Threshold", 0.8f },
                                                       { "Gate Attack", 0.0f },
                                                       { "Gate Release", 0.0f },
                                                       { "Gate Hold", 0.0f },
                                                       { "De-Esser Threshold", 0.0f },
                                                       { "De-Esser Frequency", 1.0f },
                                                       { "De-Esser Width", 1.0f },
                                                       { "Compressor Threshold", 0.0f },
                                                       { "Compressor Ratio", 1.0f },
                                                       { "Compressor Attack", 0.0f },
                                                       { "Compressor Gain", 1.0f },
                                                       { "Band Gain 1", 1.0f },
                                                       { "Band Cutoff 1", 0.0f },
                                                       { "Band Q 1", 1.0f },
                                                       { "Band Gain 5", 1.0f },
                                                       { "Band Cutoff 5", 1.0f },
                                                       { "Band Q 5", 0.0f },
                                                       { "Band Type 5", 1.0f },
                                                       { "Band Cutoff 4", 1.0f },
                                                       { "Band Q 4", 1.0f },
                                                       { "Band Gain 4", 0.0f },
                                                       { "Post Gain", 1.0f },
                                                       { "Output", 1.0f },
                                                       { "Amount", 0.5f } };
    // Each named parameter must exist; a missing one ends the test before any processing.
    for (const auto& [name, value] : settings)
    {
        auto* parameter = parameterNamed (*instance, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (value);
    }

    std::mt19937 random (41);
    juce::MidiBuffer midi;
    // Allocated at the maximum, so each setSize below stays within this allocation.
    juce::AudioBuffer<float> buffer (2, 8192);
    for (const auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        // Each rate gets a full release and then a prepare, as happens on a rate change.
        instance->releaseResources();
        instance->prepareToPlay (rate, 8192);
        std::uniform_int_distribution<int> size (1, 8192);
        int offset = 0;
        for (int block = 0; block < 60; ++block)
        {
            // Block 0 has 1 sample, block 1 has 8192, and blocks 7, 14, … 56 have 1 sample again;
            // every other block takes a uniform size from 1 to 8192.
            const auto n = block == 0 ? 1 : block == 1 ? 8192 : block % 7 == 0 ? 1 : size (random);
            buffer.setSize (2, n, false, false, true);
            fillNoiseAndSine (buffer, random, offset);
            offset += n;
            instance->processBlock (buffer, midi);
            // Reports the block index and size, so a failure can be found again from seed 41.
            ASSERT_TRUE (allFinite (buffer)) << "block " << block << " of " << n;
        }
    }
}

// Component states crafted to crash or freeze a host (through the parser's recursion, entity expansion, or a
// walk over 60000 attributes), and random mutations of them: each is refused or loaded, and the instance keeps
// working. Refused originals leave the instance's state as it was.
TEST (OlvaneValidation, CraftedStatesAreRefusedOrLoaded)
{
    testsupport::PluginHost host;
    auto instance = host.createInstance (48000.0, 256);
    ASSERT_NE (instance, nullptr) << host.error();
    instance->prepareToPlay (48000.0, 256);

    // The tag-based inputs nest 60000 levels deep, and the last input carries 60000 attributes.
    constexpr int levels = 60000;
    const auto opening = juce::String::repeatedString ("<a>", levels);
    const auto closing = juce::String::repeatedString ("</a>", levels);
    juce::MemoryOutputStream attributes;
    for (int i = 0; i < levels; ++i)
        attributes << " A" << i << "=\"" << i % 10 << "\"";
    // Each entry pairs a trace label with the preset text placed in the plug-in block.
    const std::pair<const char*, juce::String> inputs[] = {
        { "entity expanding itself",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <!DOCTYPE SavingState2 [<!ENTITY a \"&xa;\">]><SavingState2>"
          "<PluginPreset VOLUME_KNOB=\"&a;\" OLVANE=\"0.5\"/></SavingState2>" },
        { "closing tags in a comment", "<SavingState2><!--" + closing + "-->" + opening },
        { "closing tags in a CDATA section", "<SavingState2><![CDATA[" + closing + "]]>" + opening },
        { "empty-tag ends in text", "<SavingState2>" + juce::String::repeatedString ("/>", levels) + opening },
        { "60000 attributes",
          "<SavingState2><PluginPreset OLVANE=\"0.5\"><Gate><GateParameters" + attributes.toString()
              + "/></Gate></PluginPreset></SavingState2>" },
    };

    // Wraps a plug-in block the way a saved session is wrapped and hands it to the instance.
    const auto restore = [&instance] (const juce::MemoryBlock& pluginBlock)
    {
        const auto state = hostStateAround (pluginBlock);
        instance->setStateInformation (state.getData(), (int)state.getSize());
    };
    // Passes when a 256-sample block comes out finite, every parameter is finite, and the instance
    // still reports a block with text inside its 9 framing bytes.
    const auto stillWorks = [&instance]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        std::mt19937 noise (5);
        fillNoiseAndSine (buffer, noise, 0);
        juce::MidiBuffer midi;
        instance->processBlock (buffer, midi);
        for (auto* parameter : instance->getParameters())
            if (!std::isfinite (parameter->getValue()))
                return false;
        return allFinite (buffer) && pluginBlockOf (*instance).getSize() > 9;
    };

    std::mt19937 random (23);
    // These markup fragments open or close tags, comments, CDATA sections, references and
    // attribute quotes.
    const char* const tokens[] = { "<a>", "</a>", "/>", "<!--", "-->", "<![CDATA[", "]]>", "&a;", "&#60;", "\"", "<" };
    for (const auto& [name, text] : inputs)
    {
        SCOPED_TRACE (name);
        // Each unmutated input must leave the instance's block as it was, so the crafted state is
        // refused.
        const auto before = pluginBlockOf (*instance);
        restore (pluginBlockAround (text));
        EXPECT_EQ (pluginBlockOf (*instance), before);
        ASSERT_TRUE (stillWorks());

        // Mutations: bytes dropped or changed, and markup put in, near the start, the middle or the end.
        const auto original = text.toStdString();
        // Each input gets twelve mutated copies with four edits each, all from one seeded
        // generator, so the sequence repeats from run to run.
        for (int round = 0; round < 12; ++round)
        {
            auto mutated = original;
            for (int edit = 0; edit < 4; ++edit)
            {
                const auto region = random() % 3;
                // Each region spans up to 300 bytes: for a 1000-byte text, region 0 covers
                // positions 0–299, region 1 covers 500–649 and region 2 covers 700–999.
                const auto span = juce::jmin<size_t> (mutated.size(), 300);
                const auto position = region == 0 ? random() % span
                    : region == 1                 ? mutated.size() / 2 + random() % span / 2
                                                  : mutated.size() - 1 - random() % span;
                // Each edit deletes 1 to 8 bytes, replaces one byte with printable ASCII from 32
                // to 126, or inserts a token.
                switch (random() % 3)
                {
                case 0:
                    mutated.erase (position, 1 + random() % 8);
                    break;
                case 1:
                    mutated[position] = (char)(32 + random() % 95);
                    break;
                default:
                    mutated.insert (position, tokens[random() % std::size (tokens)]);
                    break;
                }
            }
            // Mutated states may be loaded or refused; the only requirement is that the instance
            // still works afterwards.
            restore (pluginBlockAround (juce::String::fromUTF8 (mutated.data(), (int)mutated.size())));
            ASSERT_TRUE (stillWorks()) << "round " << round;
        }
    }
    // Lets messages queued by the restores be delivered while the instance is still alive.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}
