// The processor as a host drives it: identity, buses, a fresh instance's values, the module chain, the preset
// bar's start-up work, and instances living side by side on a host's threads.
#include "processor/PluginProcessor.h"
#include "presets/MainPresetBrowser.h"
#include "support/TestLabels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>

namespace
{
// Converts the plain value to normalised the way a host does; the fatal check only leaves this
// helper, the calling test goes on.
void setPlain (OlvaneAudioProcessor& processor, const juce::String& id, float plain)
{
    auto* p = processor.apvts.getParameter (id);
    ASSERT_NE (p, nullptr) << id;
    p->setValueNotifyingHost (p->convertTo0to1 (plain));
}

// Phase is computed from the sample index, so every call starts at phase zero and equal arguments
// give equal buffers; the default is a 440 Hz tone at half scale for 48 kHz.
juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, float frequency = 440.0f,
                                   double sampleRate = 48000.0, float amplitude = 0.5f)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (
                channel, i,
                amplitude * std::sin (juce::MathConstants<float>::twoPi * frequency * (float)i / (float)sampleRate));
    return buffer;
}

// One input and one output bus, the shape the processor declares.
juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout result;
    result.inputBuses.add (input);
    result.outputBuses.add (output);
    return result;
}
} // namespace

QUILLON_TEST_LABELS (PluginProcessor, realtime);

// Only one fixed program exists: selecting program 3 or renaming program 0 changes nothing that is
// read back.
TEST (PluginProcessor, IdentityAndHostFacingAnswers)
{
    OlvaneAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Olvane");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");

    // Fatal checks here, since the bus lookups below dereference the first bus of each direction.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
}

TEST (PluginProcessor, AcceptsMonoAndStereoWithEqualInputAndOutputOnly)
{
    using Set = juce::AudioChannelSet;
    // Only equal mono or equal stereo pairs are accepted; mixed widths, surround sets and a
    // disabled input are refused.
    const struct
    {
        Set input, output;
        bool accepted;
    } cases[] = { { Set::mono(), Set::mono(), true },
                  { Set::stereo(), Set::stereo(), true },
                  { Set::stereo(), Set::mono(), false },
                  { Set::mono(), Set::stereo(), false },
                  { Set::create5point1(), Set::create5point1(), false },
                  { Set::quadraphonic(), Set::stereo(), false },
                  { Set::disabled(), Set::stereo(), false } };

    OlvaneAudioProcessor processor;
    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (layout (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
}

TEST (PluginProcessor, FreshInstanceValues)
{
    OlvaneAudioProcessor processor;
    EXPECT_EQ (processor.editorScale, 2);
    EXPECT_FALSE (processor.isOn);
    EXPECT_TRUE (processor.gateEditorAdvanced);
    EXPECT_TRUE (processor.deEsserEditorAdvanced);
    EXPECT_TRUE (processor.equalizerEditorAdvanced);
    EXPECT_TRUE (processor.compressorEditorAdvanced);
    EXPECT_EQ (processor.currentPresetId, 1);
    EXPECT_EQ (processor.currentPresetName, "Custom");
    EXPECT_EQ (processor.pluginName, "Olvane");

    // The macro starts at the middle of its 0 to 1 range and each module's offset at zero,
    // matching the table defaults.
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("OLVANE")->load(), 0.5f);
    for (auto* offset :
         { "GATE_OLVANE_OFFSET", "DEESSER_OLVANE_OFFSET", "EQ_OLVANE_OFFSET", "COMPRESSOR_OLVANE_OFFSET" })
        EXPECT_EQ (processor.apvts.getRawParameterValue (offset)->load(), 0.0f) << offset;

    // Every module parameter has a mapping range and none follows the macro yet.
    EXPECT_GT (processor.mappingRanges.size(), 0);
    // One enabled flag per mapping range, keyed by parameter ID.
    EXPECT_EQ (processor.mappingEnabled.size(), processor.mappingRanges.size());
    for (juce::HashMap<juce::String, bool>::Iterator entry (processor.mappingEnabled); entry.next();)
        EXPECT_FALSE (entry.getValue()) << entry.getKey();
    EXPECT_TRUE (processor.mappingRanges.contains ("GATE_THRESHOLD"));
    // The macro parameter is not itself given a mapping range.
    EXPECT_FALSE (processor.mappingRanges.contains ("OLVANE"));

    // The user-interface values: one group of eight entries, the preset folder on the root.
    const auto group = processor.uiVariables.getChildWithName ("Group");
    ASSERT_TRUE (group.isValid());
    EXPECT_EQ (group["name"].toString(), "Vars");
    ASSERT_EQ (group.getNumChildren(), 8);
    // Entries are read by position inside the group, so reordering them changes these indices.
    EXPECT_EQ (group.getChild (2)["id"].toString(), "presetFolder");
    EXPECT_EQ ((int)group.getChild (3)["value"], 1);
    EXPECT_EQ (group.getChild (7)["id"].toString(), "equalizerFolder");
}

TEST (PluginProcessor, ModulesInChainOrder)
{
    OlvaneAudioProcessor processor;
    // Names in the order the chain runs; indices outside 0 to 3 give no module.
    const char* names[] = { "Gate", "Deesser", "Equalizer", "Compressor" };
    for (int index = 0; index < 4; ++index)
    {
        auto* module = processor.getModuleProcessor (index);
        ASSERT_NE (module, nullptr) << index;
        EXPECT_EQ (module->getName(), names[index]);
    }
    EXPECT_EQ (processor.getModuleProcessor (-1), nullptr);
    EXPECT_EQ (processor.getModuleProcessor (4), nullptr);

    // The graph links input, the four modules and output in both channels.
    auto& graph = *processor.mainGraph;
    // Checks a link between the same channel index on both nodes, so channel 0 must go to 0 and 1
    // to 1.
    const auto linked = [&] (const auto& from, const auto& to, int channel) {
        return graph.isConnected ({ { from->nodeID, channel }, { to->nodeID, channel } });
    };
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_TRUE (linked (processor.audioInputNode, processor.gateNode, channel));
        EXPECT_TRUE (linked (processor.gateNode, processor.deEsserNode, channel));
        EXPECT_TRUE (linked (processor.deEsserNode, processor.equalizerNode, channel));
        EXPECT_TRUE (linked (processor.equalizerNode, processor.compressorNode, channel));
        EXPECT_TRUE (linked (processor.compressorNode, processor.audioOutputNode, channel));
    }
}

// A host may prepare on a thread of its own; the first block after that must carry the processed signal.
TEST (PluginProcessor, FirstBlockAfterPrepareOnAnotherThreadIsProcessed)
{
    OlvaneAudioProcessor processor;
    auto input = makeSine (2, 480);
    auto buffer = input;
    juce::MidiBuffer midi;

    // Both calls run on the new thread and the join comes before any check, so the buffer is read
    // only after the host thread is done.
    std::thread host (
        [&]
        {
            processor.prepareToPlay (48000.0, 480);
            processor.processBlock (buffer, midi);
        });
    host.join();

    // The input peaks at 0.5; a peak above 0.1 on each channel shows the first block was not
    // silenced.
    EXPECT_GT (buffer.getMagnitude (0, 0, 480), 0.1f);
    EXPECT_GT (buffer.getMagnitude (1, 0, 480), 0.1f);
}

TEST (PluginProcessor, GraphInputAndOutputAreRebuiltOnlyWhenTheLayoutChanges)
{
    OlvaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 480);
    // Node IDs serve as identity: a rebuilt node gets a new ID.
    const auto inputId = processor.audioInputNode->nodeID;
    const auto outputId = processor.audioOutputNode->nodeID;

    // A new sample rate and block size with the same stereo layout must keep both nodes.
    processor.prepareToPlay (44100.0, 256);
    EXPECT_EQ (processor.audioInputNode->nodeID, inputId);
    EXPECT_EQ (processor.audioOutputNode->nodeID, outputId);

    using Set = juce::AudioChannelSet;
    // Switching to mono and preparing again makes a new input node, which must be wired to the
    // gate's channel 0.
    ASSERT_TRUE (processor.setBusesLayout (layout (Set::mono(), Set::mono())));
    processor.prepareToPlay (44100.0, 256);
    EXPECT_NE (processor.audioInputNode->nodeID, inputId);
    EXPECT_TRUE (processor.mainGraph->isConnected (
        { { processor.audioInputNode->nodeID, 0 }, { processor.gateNode->nodeID, 0 } }));

    // Mono blocks run through the chain too.
    auto buffer = makeSine (1, 256, 440.0f, 44100.0);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_GT (buffer.getMagnitude (0, 0, 256), 0.1f);
}

TEST (PluginProcessor, BlocksLongerOrWiderThanPreparedStayFinite)
{
    // Prepared for 64 samples on two channels, then given 1000 samples on four.
    OlvaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    // Four channels where the buses have two, and a block far longer than prepared.
    auto buffer = makeSine (4, 1000);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    // Every sample of every channel, the two extra ones included, must be a finite number.
    for (int channel = 0; channel < 4; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i))) << channel;
    // The last 100 samples still carry the tone, so the part beyond the prepared size is processed
    // too.
    EXPECT_GT (buffer.getMagnitude (0, 900, 100), 0.1f);
    EXPECT_GT (buffer.getMagnitude (1, 900, 100), 0.1f);

    // A zero-length block must still go through processBlock.
    juce::AudioBuffer<float> empty (2, 0);
    processor.processBlock (empty, midi);
    EXPECT_EQ (processor.inputLevelLeft.getTargetValue(), -100.0f); // an empty block measures silence
}

TEST (PluginProcessor, PresetFolderIsMadeInDocuments)
{
    OlvaneAudioProcessor processor;
    // Construction alone must create an "Olvane" folder in the user's documents folder.
    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Olvane");
    EXPECT_TRUE (folder.isDirectory());
    // The folder path is stored in the user-interface values and used by the preset library.
    EXPECT_EQ (processor.uiVariables["presetFolder"].toString(), folder.getFullPathName());
    EXPECT_EQ (processor.presetLibrary.getUserPresetFolder(), folder);
}

// Factory presets live in each instance's memory: closing one instance cannot take another's away, and
// nothing is left in the shared temporary folder.
TEST (PluginProcessor, FactoryPresetsBelongToTheirInstance)
{
    const auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // Counts plain files in the temporary folder so anything left there by the instances below
    // shows up.
    const auto tempFilesBefore = temp.getNumberOfChildFiles (juce::File::findFiles);

    auto first = std::make_unique<OlvaneAudioProcessor>();
    const juce::String text = "<PluginPreset VOLUME_KNOB=\"1.0\"/>";
    // The preset is given as bytes and a name, not as a file.
    first->presetLibrary.addFactoryPreset (text.toRawUTF8(), text.getNumBytesAsUTF8(), "Bright");

    {
        OlvaneAudioProcessor second;
        // The second instance clears its own lists and adds a preset of the same name, then is
        // destroyed at the end of this block.
        second.presetLibrary.clearLists();
        second.presetLibrary.addFactoryPreset (text.toRawUTF8(), text.getNumBytesAsUTF8(), "Bright");
    }

    // Read at the last index, since the first instance may already hold other factory presets from
    // construction.
    const auto index = first->presetLibrary.getNumFactoryPresets() - 1;
    EXPECT_EQ (first->presetLibrary.getFactoryPresetName (index), "Bright");
    ASSERT_NE (first->presetLibrary.getFactoryPresetData (index), nullptr);
    EXPECT_EQ (first->presetLibrary.getFactoryPresetData (index)->toString(), text);
    EXPECT_EQ (temp.getNumberOfChildFiles (juce::File::findFiles), tempFilesBefore);

    first->presetLibrary.clearLists();
    EXPECT_EQ (first->presetLibrary.getNumFactoryPresets(), 0);
}

TEST (PluginProcessor, PresetFileIsStandardXmlText)
{
    OlvaneAudioProcessor processor;
    // The preset bar is built on the processor; loading goes through it.
    keffa_core::MainPresetBrowser bar (processor);
    const auto file = processor.presetLibrary.getUserPresetFolder().getChildFile ("Written.xml");
    processor.presetLibrary.writePresetFile (file);
    const auto text = file.loadFileAsString();
    // The file must start with the XML declaration, a blank CRLF line, then the root element.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PluginPreset")) << text;

    // Unreadable, unparsable and crafted files load nothing and do not fail.
    setPlain (processor, "GATE_HOLD", 321.0f);
    // Snapshots the whole saved state; byte-wise equality of two snapshots means nothing was
    // loaded.
    const auto stateOf = [&processor]
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    };
    const auto before = stateOf();
    // Each file is written into the preset folder and loaded; the state must stay as it was.
    // Cases: text that is not XML, a crafted header, a self-referring entity, and a comment of
    // closing tags followed by 1000 unclosed nested elements.
    const std::pair<const char*, juce::String> refused[] = {
        { "Broken.xml", "not <xml" },
        // Sends JUCE's own XML parser into an endless loop.
        { "Crafted.xml", "<?\?><t E=\"\"><?\?>n" },
        { "Entity.xml", "<!DOCTYPE PluginPreset [<!ENTITY a \"&a;\">]><PluginPreset VOLUME_KNOB=\"&a;\"/>" },
        { "Deep.xml",
          "<PluginPreset><!--" + juce::String::repeatedString ("</a>", 1000) + "-->"
              + juce::String::repeatedString ("<a>", 1000) },
    };
    for (const auto& [name, text] : refused)
    {
        const auto refusedFile = file.getSiblingFile (name);
        refusedFile.replaceWithText (text);
        bar.loadPresetFile (refusedFile);
        EXPECT_EQ (stateOf(), before) << name;
    }
    // A file that does not exist loads nothing and is not reported as an existing preset.
    bar.loadPresetFile (file.getSiblingFile ("Missing.xml"));
    EXPECT_EQ (stateOf(), before);
    EXPECT_FALSE (bar.presetExists ("Missing"));

    // A file in UTF-16 with its byte-order mark is read like one in UTF-8.
    const auto utf16 = file.getSiblingFile ("Utf16.xml");
    // Written as UTF-16 with a byte-order mark; the nested Gate element carries a module
    // parameter.
    utf16.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<PluginPreset VOLUME_KNOB=\"-6\" "
                           "OLVANE=\"0.75\"><Gate><GateParameters GATE_HOLD=\"444\"/></Gate></PluginPreset>",
                           true, true);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (utf16.loadFileAsData (bytes));
    // 0xff as the first byte shows the little-endian byte-order mark was written.
    ASSERT_EQ ((unsigned char)bytes[0], 0xff);
    bar.loadPresetFile (utf16);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("VOLUME_KNOB")->load(), -6.0f);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("OLVANE")->load(), 0.75f);
    // The module value inside the nested element is applied as well as the root attributes.
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue ("GATE_HOLD")->load(), 444.0f);
}

// Instances made on the message thread, prepared and run on audio threads at the same time, and deleted in
// a shuffled order, as a host with several channels does.
TEST (PluginProcessor, SeveralInstancesOnHostThreads)
{
    constexpr int numInstances = 5;
    // All instances are made on this thread before any audio thread starts.
    std::vector<std::unique_ptr<OlvaneAudioProcessor>> instances;
    for (int i = 0; i < numInstances; ++i)
        instances.push_back (std::make_unique<OlvaneAudioProcessor>());

    std::vector<std::thread> audioThreads;
    for (auto& instance : instances)
        audioThreads.emplace_back (
            [processor = instance.get()]
            {
                // Each audio thread prepares its own instance and runs 200 blocks of 256 samples
                // at 48 kHz.
                processor->prepareToPlay (48000.0, 256);
                juce::MidiBuffer midi;
                for (int block = 0; block < 200; ++block)
                {
                    auto buffer = makeSine (2, 256);
                    processor->processBlock (buffer, midi);
                }
            });

    // Meanwhile the message thread changes parameters and reads meters.
    for (int round = 0; round < 50; ++round)
        for (auto& instance : instances)
        {
            // Output steps through -12 to 11 and band 2's gain through 0 to 9 while the audio
            // threads run.
            setPlain (*instance, "VOLUME_KNOB", (float)(round % 24 - 12));
            setPlain (*instance, "EQ_BAND_A_GAIN_1", (float)(round % 10));
            instance->getMeterLevel (0, 1);
            // The timer callback is called directly, standing in for the message thread's timer.
            instance->timerCallback();
        }

    for (auto& thread : audioThreads)
        thread.join();

    // A fixed seed makes the shuffled deletion order the same on every run.
    std::shuffle (instances.begin(), instances.end(), std::mt19937 (7));
    while (!instances.empty())
    {
        // Each round destroys one instance, then makes and destroys a fresh one while the others
        // still exist.
        instances.back().reset();
        instances.pop_back();
        instances.push_back (std::make_unique<OlvaneAudioProcessor>());
        instances.back().reset();
        instances.pop_back();
    }
}

TEST (PluginProcessor, CreatedAndDestroyedWithoutADisplay)
{
    // Kept so the display variable can be put back at the end.
    const auto display = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
    ::unsetenv ("DISPLAY");
    ::unsetenv ("WAYLAND_DISPLAY");

    // The whole life cycle runs with no display variables set: construct, prepare, one block,
    // destroy.
    auto processor = std::make_unique<OlvaneAudioProcessor>();
    processor->prepareToPlay (48000.0, 480);
    auto buffer = makeSine (2, 480);
    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);
    processor.reset();

    // DISPLAY is set again only when it had a value before the test.
    if (display.isNotEmpty())
        ::setenv ("DISPLAY", display.toRawUTF8(), 1);
}
