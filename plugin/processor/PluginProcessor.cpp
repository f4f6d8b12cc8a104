/*
 * Runs the plug-in's audio through four module processors (gate, de-esser, equaliser, compressor),
 * then an output gain, level meters and a spectrum analyser feed. The modules live as nodes of an
 * AudioProcessorGraph, but processBlock calls them directly in chain order. The constructor caches
 * raw parameter pointers, registers the macro listeners, builds the graph and loads the factory
 * presets. prepareToPlay prepares each module, fixes the chunk size and channel count for the
 * chain, and starts a watchdog timer. Each block sets bypass and mix targets on the modules. When
 * blocks stop, the timer asks the meters and modules to fall silent through flags that the audio
 * thread acts on.
 */
#include "processor/PluginProcessor.h"

#include "editor/PluginEditor.h"

#include "processor/Compressor.h"
#include "processor/Deesser.h"
#include "processor/DynamicsMath.h"
#include "processor/Equalizer.h"
#include "processor/FactoryPresets.h"
#include "processor/Gate.h"

#include <cmath>

namespace
{
using UpdateKind = juce::AudioProcessorGraph::UpdateKind;

// Lower bound of the watchdog period, used when prepareToPlay gets an invalid rate or block size.
constexpr int minimumWatchdogPeriodMs = 100;

// Builds Variables > Group(name "Vars") with one Parameter child per entry, each holding an id and
// a value. Sizes start at 0, presetMenu at 1 and the folders empty. The null undo manager keeps
// these edits out of undo history.
juce::ValueTree makeUiVariables()
{
    juce::ValueTree group ("Group");
    group.setProperty ("name", "Vars", nullptr);

    const std::pair<const char*, juce::var> entries[] = { { "width", 0.0 },
                                                          { "height", 0.0 },
                                                          { "presetFolder", juce::String() },
                                                          { "presetMenu", 1 },
                                                          { "gateFolder", juce::String() },
                                                          { "deesserFolder", juce::String() },
                                                          { "compressorFolder", juce::String() },
                                                          { "equalizerFolder", juce::String() } };
    for (const auto& [id, value] : entries)
    {
        juce::ValueTree parameter ("Parameter");
        parameter.setProperty ("id", id, nullptr);
        parameter.setProperty ("value", value, nullptr);
        group.appendChild (parameter, nullptr);
    }

    juce::ValueTree variables ("Variables");
    variables.appendChild (group, nullptr);
    return variables;
}

// The constructor adds listeners for these IDs and the destructor removes them from the same
// array, so the two stay paired. parameterChanged routes each ID to its handler.
const char* const listenedParameterIds[]
    = { ParameterId::olvane,        ParameterId::gateOffset,       ParameterId::eqOffset,
        ParameterId::deEsserOffset, ParameterId::compressorOffset, ParameterId::deEsserThreshold };
} // namespace

//==============================================================================
void OlvaneLevelMeter::reset (int rampLengthSamples)
{
    // A negative ramp is clamped to 0. The meter restarts at the floor and any pending silence
    // request is dropped.
    smoother.reset (juce::jmax (0, rampLengthSamples));
    smoother.setCurrentAndTargetValue (floorDb);
    silenceRequested.store (false);
    publish();
}

void OlvaneLevelMeter::skip (int numSamples)
{
    // A silence request from the timer is carried out here on the audio thread. The floor is
    // published before the flag is cleared, so readers, who see the floor while the flag is set,
    // never glimpse an older level in between.
    if (silenceRequested.load())
    {
        smoother.setCurrentAndTargetValue (floorDb);
        publish();
        silenceRequested.store (false);
    }

    smoother.skip (numSamples);
    publish();
}

void OlvaneLevelMeter::measure (float decibels)
{
    // Rising levels jump at once; falling ones glide down over the ramp given to reset. For
    // example, at -10 dB a reading of -20 sets a target, while a reading of -5 snaps straight to
    // -5.
    if (smoother.getCurrentValue() > decibels)
        smoother.setTargetValue (decibels);
    else
        smoother.setCurrentAndTargetValue (decibels);
    publish();
}

float OlvaneLevelMeter::getCurrentValue() const noexcept
{
    if (silenceRequested.load())
        return floorDb;
    return published.load (std::memory_order_relaxed);
}

float OlvaneLevelMeter::measureChannel (const juce::AudioBuffer<float>& buffer, int channel)
{
    // A missing channel, an empty buffer or zero RMS gives floorDb. Otherwise the RMS of the whole
    // buffer is converted to dB and clamped at the floor; an RMS of 0.1 gives -20 dB.
    if (channel >= buffer.getNumChannels() || buffer.getNumSamples() <= 0)
        return floorDb;

    const auto level = buffer.getRMSLevel (channel, 0, buffer.getNumSamples());
    if (level <= 0.0f)
        return floorDb;
    return juce::jmax (floorDb, 20.0f * std::log10 (level));
}

//==============================================================================
OlvaneAudioProcessor::OlvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "Parameters", createParameterLayout()), uiVariables (makeUiVariables())
{
    // The graph must exist before initialiseGraph adds nodes to it.
    mainGraph = std::make_unique<juce::AudioProcessorGraph>();
    pluginName = "Olvane";

    resetAllMappings();

    // Cached atomic pointers let processBlock read values without ID lookups. The equaliser bypass
    // reads the EQ_BYPASS switch, not the eqBypass bool.
    parameterValues.gateBypass = apvts.getRawParameterValue (ParameterId::gateBypass);
    parameterValues.compressorBypass = apvts.getRawParameterValue (ParameterId::compressorBypass);
    parameterValues.deEsserBypass = apvts.getRawParameterValue (ParameterId::deEsserBypass);
    parameterValues.eqBypass = apvts.getRawParameterValue (ParameterId::eqBypassSwitch);
    parameterValues.gateMix = apvts.getRawParameterValue (ParameterId::gateMix);
    parameterValues.compressorMix = apvts.getRawParameterValue (ParameterId::compressorMix);
    parameterValues.deEsserMix = apvts.getRawParameterValue (ParameterId::deEsserMix);
    parameterValues.eqMix = apvts.getRawParameterValue (ParameterId::eqMix);
    parameterValues.volume = apvts.getRawParameterValue (ParameterId::volumeKnob);
    parameterValues.fftBypass = apvts.getRawParameterValue (ParameterId::fftBypass);

    for (auto* id : listenedParameterIds)
        apvts.addParameterListener (id, this);

    initialiseGraph();

    presetLibrary.ensureUserPresetFolder();
    presetLibrary.clearLists();
    // Factory presets are added after the lists are cleared, so constructing the processor
    // registers each preset once.
    for (const auto& preset : getOlvaneFactoryPresets())
        presetLibrary.addFactoryPreset (preset.data, preset.size, preset.name);
}

OlvaneAudioProcessor::~OlvaneAudioProcessor()
{
    // The timer stops first so timerCallback cannot reach module processors during teardown.
    stopTimer();

    // The processor's own references to nodes are released before the graph is cleared and
    // destroyed.
    moduleNodes.clear();
    midiInputNode = midiOutputNode = audioInputNode = audioOutputNode = nullptr;
    gateNode = deEsserNode = equalizerNode = compressorNode = nullptr;
    mainGraph->clear (UpdateKind::async);
    mainGraph.reset();

    for (auto* id : listenedParameterIds)
        apvts.removeParameterListener (id, this);
}

juce::AudioProcessorValueTreeState::ParameterLayout OlvaneAudioProcessor::createParameterLayout()
{
    return createOlvaneParameterLayout();
}

//==============================================================================
// The graph holds the chain's nodes and connections. Every change to it is made with the asynchronous update
// kind and the graph itself is never prepared or run: in JUCE 7 a graph that is prepared off the message thread
// renders silence until the message thread has rebuilt it. processBlock runs the module nodes in chain order
// instead, so every block after prepareToPlay is processed, whichever thread prepared it.
void OlvaneAudioProcessor::initialiseGraph()
{
    moduleNodes.clear();
    mainGraph->clear (UpdateKind::async);

    // Records the channel counts the I/O nodes were built for; prepareToPlay compares against
    // these to decide whether to rebuild them.
    graphInputChannels = getMainBusNumInputChannels();
    graphOutputChannels = getMainBusNumOutputChannels();
    mainGraph->setPlayConfigDetails (graphInputChannels, graphOutputChannels, getSampleRate(), getBlockSize());

    using IoProcessor = juce::AudioProcessorGraph::AudioGraphIOProcessor;
    audioInputNode
        = mainGraph->addNode (std::make_unique<IoProcessor> (IoProcessor::audioInputNode), {}, UpdateKind::async);
    audioOutputNode
        = mainGraph->addNode (std::make_unique<IoProcessor> (IoProcessor::audioOutputNode), {}, UpdateKind::async);
    midiInputNode
        = mainGraph->addNode (std::make_unique<IoProcessor> (IoProcessor::midiInputNode), {}, UpdateKind::async);
    midiOutputNode
        = mainGraph->addNode (std::make_unique<IoProcessor> (IoProcessor::midiOutputNode), {}, UpdateKind::async);

    createModuleNodes();
    connectNodes();

    // Passes MIDI straight from the graph input to its output.
    mainGraph->addConnection ({ { midiInputNode->nodeID, juce::AudioProcessorGraph::midiChannelIndex },
                                { midiOutputNode->nodeID, juce::AudioProcessorGraph::midiChannelIndex } },
                              UpdateKind::async);
}

void OlvaneAudioProcessor::createModuleNodes()
{
    // Each module gets the shared parameter state. The order of moduleNodes is the chain order
    // that connectNodes, processBlock and getModuleProcessor all follow.
    gateNode = mainGraph->addNode (std::make_unique<Gate> (&apvts), {}, UpdateKind::async);
    deEsserNode = mainGraph->addNode (std::make_unique<Deesser> (&apvts), {}, UpdateKind::async);
    equalizerNode = mainGraph->addNode (std::make_unique<Equalizer> (&apvts), {}, UpdateKind::async);
    compressorNode = mainGraph->addNode (std::make_unique<Compressor> (&apvts), {}, UpdateKind::async);

    moduleNodes.add (gateNode, deEsserNode, equalizerNode, compressorNode);
}

void OlvaneAudioProcessor::connectNodes()
{
    // Connections the graph refuses (channel 1 of a mono layout) or already holds are skipped.
    const auto connect = [this] (const Node::Ptr& source, const Node::Ptr& destination, int channel)
    {
        if (source == nullptr || destination == nullptr)
            return;
        const juce::AudioProcessorGraph::Connection connection { { source->nodeID, channel },
                                                                 { destination->nodeID, channel } };
        if (mainGraph->canConnect (connection))
            mainGraph->addConnection (connection, UpdateKind::async);
    };

    // Links each module to the next on channels 0 and 1; i + 1 < size keeps the index in range.
    for (int i = 0; i + 1 < moduleNodes.size(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            connect (moduleNodes[i], moduleNodes[i + 1], channel);

    for (int channel = 0; channel < 2; ++channel)
    {
        // The graph input feeds the first module, and the last module feeds the graph output.
        connect (audioInputNode, moduleNodes.getFirst(), channel);
        connect (moduleNodes.getLast(), audioOutputNode, channel);
    }
}

void OlvaneAudioProcessor::rebuildIoNodes()
{
    // Every connection is removed, including those between modules, so connectNodes can rebuild
    // the whole chain against the new I/O nodes.
    for (const auto& connection : mainGraph->getConnections())
        mainGraph->removeConnection (connection, UpdateKind::async);

    for (auto* node : { &audioInputNode, &audioOutputNode, &midiInputNode, &midiOutputNode })
    {
        // Null entries are skipped, but every slot ends up null before the new nodes are added.
        if (*node != nullptr)
            mainGraph->removeNode (node->get(), UpdateKind::async);
        *node = nullptr;
    }

    // The new I/O nodes take their channel counts from the graph's.
    using IoProcessor = juce::AudioProcessorGraph::AudioGraphIOProcessor;
    audioInputNode
        = mainGraph->addNode (std::make_unique<IoProcessor> (IoProcessor::audioInputNode), {}, UpdateKind::async);
    audioOutputNode
        = mainGraph->addNode (std::make_unique<IoProcessor> (IoProcessor::audioOutputNode), {}, UpdateKind::async);
    midiInputNode
        = mainGraph->addNode (std::make_unique<IoProcessor> (IoProcessor::midiInputNode), {}, UpdateKind::async);
    midiOutputNode
        = mainGraph->addNode (std::make_unique<IoProcessor> (IoProcessor::midiOutputNode), {}, UpdateKind::async);
    connectNodes();
}

//==============================================================================
int OlvaneAudioProcessor::watchdogPeriodMs (double sampleRate, int samplesPerBlock)
{
    // Twice one block's duration in milliseconds, rounded up, with a floor of 100. At 48000 Hz and
    // 512 samples this gives ceil(21.3) = 22, so 100 is used. At 44100 Hz and 8192 samples it
    // gives 372.
    if (sampleRate <= 0.0 || samplesPerBlock <= 0)
        return minimumWatchdogPeriodMs;
    const auto twoBlocksMs = (int)std::ceil (2000.0 * samplesPerBlock / sampleRate);
    return juce::jmax (minimumWatchdogPeriodMs, twoBlocksMs);
}

void OlvaneAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    startTimer (watchdogPeriodMs (sampleRate, samplesPerBlock));

    const auto numInputs = getMainBusNumInputChannels();
    const auto numOutputs = getMainBusNumOutputChannels();
    // A block size of at least 1 keeps the chunk loop in processBlock advancing.
    const auto blockSize = juce::jmax (1, samplesPerBlock);

    mainGraph->setPlayConfigDetails (numInputs, numOutputs, sampleRate, blockSize);
    // I/O nodes are rebuilt only when the bus channel counts differ from those the graph was built
    // with.
    if (numInputs != graphInputChannels || numOutputs != graphOutputChannels)
    {
        graphInputChannels = numInputs;
        graphOutputChannels = numOutputs;
        rebuildIoNodes();
    }

    // Mix changes ramp over 20 ms, for example 960 samples at 48000 Hz.
    const auto mixRamp = (int)std::floor (0.02 * sampleRate);
    for (auto& node : moduleNodes)
    {
        auto* module = node->getProcessor();
        module->setPlayConfigDetails (numInputs, numOutputs, sampleRate, blockSize);
        module->setNonRealtime (isNonRealtime());
        module->prepareToPlay (sampleRate, blockSize);
        module->enableAllBuses();

        if (auto* base = dynamic_cast<Sundrop::ProcessorBase*> (module))
        {
            base->mixSmoother.reset (mixRamp);
            // Snaps each smoother to its target so a new prepare starts with no ramp in progress.
            base->mixSmoother.setCurrentAndTargetValue (base->mixSmoother.getTargetValue());
        }
    }
    // Mono layouts give 1, stereo gives 2; the chain never processes more channels than this.
    preparedChannels = juce::jmin (2, juce::jmax (numInputs, numOutputs));
    preparedBlockSize = blockSize;

    // Meters fall over half a second, for example 24000 samples at 48000 Hz.
    const auto meterRamp = (int)std::floor (0.5 * sampleRate);
    for (auto* meter : { &inputLevelLeft, &inputLevelRight, &outputLevelLeft, &outputLevelRight })
        meter->reset (meterRamp);

    // Sized here so feedAnalyser can copy into it on the audio thread without allocating.
    analyserBuffer.setSize (juce::jmax (1, preparedChannels), blockSize);
    analyser.clearFromAudioThread();
}

void OlvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // Marks a block as seen for the watchdog in timerCallback.
    blockProcessed.store (true);
    juce::ScopedNoDenormals noDenormals;
    reportMappedValuesToHost();

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    const auto gateBypass = parameterValues.gateBypass->load (std::memory_order_relaxed);
    const auto compressorBypass = parameterValues.compressorBypass->load (std::memory_order_relaxed);
    const auto deEsserBypass = parameterValues.deEsserBypass->load (std::memory_order_relaxed);
    const auto eqBypass = parameterValues.eqBypass->load (std::memory_order_relaxed);
    const auto gateMix = parameterValues.gateMix->load (std::memory_order_relaxed);
    const auto compressorMix = parameterValues.compressorMix->load (std::memory_order_relaxed);
    const auto deEsserMix = parameterValues.deEsserMix->load (std::memory_order_relaxed);
    const auto eqMix = parameterValues.eqMix->load (std::memory_order_relaxed);
    const auto volumeDb = parameterValues.volume->load (std::memory_order_relaxed);

    // Converted once per block and applied after the chain.
    const auto gain = DynamicsMath::gainFromDb (volumeDb);

    // Meters decay by this block's length before the new readings go in.
    for (auto* meter : { &inputLevelLeft, &inputLevelRight, &outputLevelLeft, &outputLevelRight })
        meter->skip (numSamples);

    inputLevelLeft.measure (OlvaneLevelMeter::measureChannel (buffer, 0));
    if (numChannels == 2)
        inputLevelRight.measure (OlvaneLevelMeter::measureChannel (buffer, 1));

    const std::pair<Node*, float> bypasses[] = { { gateNode.get(), gateBypass },
                                                 { deEsserNode.get(), deEsserBypass },
                                                 { equalizerNode.get(), eqBypass },
                                                 { compressorNode.get(), compressorBypass } };
    // Any non-zero bypass value bypasses the node.
    for (const auto& [node, bypass] : bypasses)
        node->setBypassed (bypass != 0.0f);

    const std::pair<Node*, float> mixes[] = { { gateNode.get(), gateMix },
                                              { deEsserNode.get(), deEsserMix },
                                              { compressorNode.get(), compressorMix },
                                              { equalizerNode.get(), eqMix } };
    for (const auto& [node, mix] : mixes)
    {
        if (auto* base = dynamic_cast<Sundrop::ProcessorBase*> (node->getProcessor()))
        {
            // Mix parameters are percentages, so 100 gives a smoother target of 1.0.
            base->mixSmoother.setTargetValue (mix * 0.01f);
            // The module's own flag mirrors the node's bypass state.
            base->bypassed.store (node->isBypassed());
        }
    }

    // The chain, in chunks no longer than the modules were prepared for and over no more channels.
    const auto chainChannels = juce::jmin (numChannels, preparedChannels);
    // Chunks are views onto the buffer's channels at an offset, so processing happens in place.
    // With 1000 samples and a prepared size of 512, the chunks start at 0 (512 samples) and 512
    // (488 samples). Each chunk receives the whole MIDI buffer.
    if (chainChannels > 0 && preparedBlockSize > 0)
    {
        for (int start = 0; start < numSamples; start += preparedBlockSize)
        {
            juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), chainChannels, start,
                                            juce::jmin (preparedBlockSize, numSamples - start));
            for (auto& node : moduleNodes)
                if (!node->isBypassed())
                    node->getProcessor()->processBlock (chunk, midi);
        }
    }

    // Gain applies to all channels, including any beyond those the chain processed.
    buffer.applyGain (gain);

    outputLevelLeft.measure (OlvaneLevelMeter::measureChannel (buffer, 0));
    if (numChannels == 2)
        outputLevelRight.measure (OlvaneLevelMeter::measureChannel (buffer, 1));

    // With no channels or the FFT switched off, the analyser is cleared instead of fed.
    if (numChannels == 0 || parameterValues.fftBypass->load (std::memory_order_relaxed) > 0.0f)
        analyser.clearFromAudioThread();
    else
        feedAnalyser (buffer);
}

void OlvaneAudioProcessor::feedAnalyser (const juce::AudioBuffer<float>& buffer)
{
    // Copied in chunks that fit the buffer sized by prepareToPlay, so the audio thread never allocates.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), analyserBuffer.getNumChannels(), 2);
    const auto capacity = analyserBuffer.getNumSamples();
    if (numChannels == 0 || capacity == 0)
        return;

    for (int start = 0; start < buffer.getNumSamples(); start += capacity)
    {
        const auto length = juce::jmin (capacity, buffer.getNumSamples() - start);
        for (int channel = 0; channel < numChannels; ++channel)
            analyserBuffer.copyFrom (channel, 0, buffer, channel, start, length);
        // Mono input passes a null second channel.
        analyser.pushSamples (analyserBuffer.getReadPointer (0),
                              numChannels > 1 ? analyserBuffer.getReadPointer (1) : nullptr, length);
    }
}

void OlvaneAudioProcessor::timerCallback()
{
    // No block since the previous tick: the host stopped. Everything here is a request that the audio thread
    // carries out on its next block; until then the readers see silence.
    if (!blockProcessed.exchange (false))
    {
        analyser.clear();
        for (auto* meter : { &inputLevelLeft, &inputLevelRight, &outputLevelLeft, &outputLevelRight })
            meter->requestSilence();
        // Modules not derived from ProcessorBase are skipped by the null check.
        for (auto index : { gateModule, deEsserModule, compressorModule, equalizerModule })
            if (auto* module = getModuleProcessor (index))
                module->releaseLevel();
    }
}

// which 0 selects input and 1 selects output. Any other pair returns 0.0f, not the meter floor.
float OlvaneAudioProcessor::getMeterLevel (int channel, int which) const
{
    if (which == 0 && channel == 0)
        return inputLevelLeft.getCurrentValue();
    if (which == 0 && channel == 1)
        return inputLevelRight.getCurrentValue();
    if (which == 1 && channel == 0)
        return outputLevelLeft.getCurrentValue();
    if (which == 1 && channel == 1)
        return outputLevelRight.getCurrentValue();
    return 0.0f;
}

void OlvaneAudioProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    // Also forwarded to each module, because processBlock calls the modules directly.
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    for (auto& node : moduleNodes)
        node->getProcessor()->setNonRealtime (isNonRealtime);
}

//==============================================================================
Sundrop::ProcessorBase* OlvaneAudioProcessor::getModuleProcessor (int index) const
{
    // Indices follow moduleNodes order. Out-of-range indices, or processors that are not a
    // ProcessorBase, return null.
    if (!juce::isPositiveAndBelow (index, moduleNodes.size()))
        return nullptr;
    return dynamic_cast<Sundrop::ProcessorBase*> (moduleNodes[index]->getProcessor());
}

juce::AudioProcessorEditor* OlvaneAudioProcessor::createEditor()
{
    return makeEditor();
}

juce::AudioProcessorEditor* OlvaneAudioProcessor::makeEditor()
{
    // The window opens at the stored scale.
    auto editor = std::make_unique<OlvaneAudioProcessorEditor> (*this);
    // The scale is applied before ownership passes to the caller through release.
    editor->setWindowScale (editorScale);
    return editor.release();
}

bool OlvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& output = layouts.getMainOutputChannelSet();
    // Only mono or stereo output is accepted, and the input must match it.
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == output;
}

void OlvaneAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    // Any ID containing OLVANE_OFFSET, which covers the four module offsets, is handled like the
    // OLVANE macro itself.
    if (parameterID == ParameterId::olvane || parameterID.contains ("OLVANE_OFFSET"))
        applyMacro (parameterID);
    else if (parameterID == ParameterId::deEsserThreshold)
        linkDeesserTimes();
}

// The macro mapping, the preset tree and the state block live in MacroMapping.cpp, PresetTree.cpp and
// StateBlock.cpp.

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // JUCE's plug-in entry point; the caller takes ownership of the new processor.
    return new OlvaneAudioProcessor();
}
