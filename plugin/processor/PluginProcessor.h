#pragma once

#include "presets/MainPresetLibrary.h"
#include "processor/MacroMapping.h"
#include "processor/ModdedNormalisableRange.h"
#include "processor/ParameterLayout.h"
#include "processor/ProcessorBase.h"
#include "processor/SpectrumAnalyserFifo.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// A level meter in dB with a -100 dB floor: a louder block shows at once, a quieter one is approached linearly
// over the ramp length. The audio thread measures; any thread reads getCurrentValue. (The program's meter of a
// channel or submix is LevelMeter, app/engine/LevelMeter.h.)
class OlvaneLevelMeter
{
public:
    static constexpr float floorDb = -100.0f;

    // Audio or setup thread: a new ramp length; current value and target at the floor.
    void reset (int rampLengthSamples);

    // Audio thread: advances the ramp, after carrying out a pending silence request.
    void skip (int numSamples);

    // Audio thread: the meter law for one measured level in dB.
    void measure (float decibels);

    // Any thread: asks the audio thread to drop the meter to the floor; until it has, the meter reads the floor.
    void requestSilence() { silenceRequested.store (true); }

    float getCurrentValue() const noexcept;
    float getTargetValue() const noexcept { return smoother.getTargetValue(); }

    // The RMS level of one channel of a block in dB, floored; the floor for an empty or missing channel.
    static float measureChannel (const juce::AudioBuffer<float>& buffer, int channel);

private:
    void publish() { published.store (smoother.getCurrentValue(), std::memory_order_relaxed); }

    juce::LinearSmoothedValue<float> smoother { 0.0f }; // audio thread only
    std::atomic<float> published { 0.0f }; // written by the audio thread, read by the editor
    std::atomic<bool> silenceRequested { false }; // set by the watchdog, cleared by the audio thread
};

// The Olvane voice channel strip: gate, de-esser, equaliser and compressor in a fixed chain, then the output
// gain, with level meters and a spectrum feed.
class OlvaneAudioProcessor : public juce::AudioProcessor,
                             public juce::AudioProcessorValueTreeState::Listener,
                             public juce::Timer
{
public:
    using Node = juce::AudioProcessorGraph::Node;

    OlvaneAudioProcessor();
    ~OlvaneAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override { return "Olvane"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override { }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    // The editor that makeEditor offers.
    juce::AudioProcessorEditor* createEditor() final;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override { }
    // Hosts list the one program by this name; a nameless program fails VST3 conformity checks.
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override { }
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void setNonRealtime (bool isNonRealtime) noexcept override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback() override;

    // The module at a ModuleIndex position, or null outside 0 to 3.
    Sundrop::ProcessorBase* getModuleProcessor (int index) const;

    // A meter's current value in dB: channel 0 left, 1 right; which 0 input, 1 output; 0 for anything else.
    float getMeterLevel (int channel, int which) const;

    // The watchdog's period for a sample rate and block size: at least 100 ms and at least two blocks.
    static int watchdogPeriodMs (double sampleRate, int samplesPerBlock);

    // Macro mapping and presets. The macro runs on whichever thread moved OLVANE or an offset, editor open or
    // not; on the audio thread it neither allocates nor takes a lock of ours.
    void applyMacro (const juce::String& changedParameterId);
    // Audio thread, at the start of a block: reports the mapped values the macro set off the message thread
    // once more to the parameters' listeners (the host's wrapper among them), outside any host callback.
    void reportMappedValuesToHost();
    void linkDeesserTimes();
    juce::ValueTree createPresetTree();
    // The loaders return how many values they left out because they were no finite numbers.
    int loadPreset (const juce::XmlElement& element);

    // Resynchronises after a load: the preset broadcast, the macro over every module, the de-esser time link.
    void refreshAll();
    // Makes the macro see the current mapping tables.
    void publishMappings();
    // Every write of mappingRanges and mappingEnabled goes through here: the write runs under mappingLock and
    // the macro sees its result at once, on any thread.
    void writeMappings (
        const std::function<void (MappingRangeTable& ranges, juce::HashMap<juce::String, bool>& enabled)>& write);
    int loadModulePreset (const juce::XmlElement& element);
    // A module's mapping entries back to their defaults, every one off (ModuleIndex order).
    void resetModuleMappings (int module);
    juce::ValueTree createGatePresetTree();
    juce::ValueTree createDeEsserPresetTree();
    juce::ValueTree createEqualizerPresetTree();
    juce::ValueTree createCompressorPresetTree();
    juce::ValueTree createGateParametersTree();
    juce::ValueTree createDeEsserParametersTree();
    juce::ValueTree createEqualizerParametersTree();
    juce::ValueTree createCompressorParametersTree();
    juce::ValueTree createGateMappingsTree();
    juce::ValueTree createDeEsserMappingsTree();
    juce::ValueTree createEqualizerMappingsTree();
    juce::ValueTree createCompressorMappingsTree();
    static juce::ValueTree createParameterMappingTree (const MappingRangeTable& ranges,
                                                       const juce::HashMap<juce::String, bool>& enabled,
                                                       const juce::String& id);

    // Written by processBlock (audio thread), tested and cleared by the watchdog (message thread).
    std::atomic<bool> blockProcessed { true };

    juce::AudioProcessorValueTreeState apvts;

    // Written through writeMappings by the editor and the loaders (message thread, or a host's state thread);
    // the macro reads the published snapshot instead, from any thread.
    MappingRangeTable mappingRanges;
    juce::HashMap<juce::String, bool> mappingEnabled;
    juce::CriticalSection mappingLock;

    // Written by setStateInformation, read by getStateInformation, on a host's threads under stateLock.
    int currentPresetId = 1;
    juce::String currentPresetName { "Custom" };

    juce::ChangeBroadcaster stateChangedBroadcaster;
    juce::ChangeBroadcaster moduleChangedBroadcaster;
    juce::ChangeBroadcaster presetChangedBroadcaster;

    // Editor flags that outlive the editor; message thread.
    bool isOn = false;
    int editorScale = 2;
    bool gateEditorAdvanced = true;
    bool deEsserEditorAdvanced = true;
    bool equalizerEditorAdvanced = true;
    bool compressorEditorAdvanced = true;

    OlvaneLevelMeter inputLevelLeft, inputLevelRight, outputLevelLeft, outputLevelRight;

    std::unique_ptr<juce::AudioProcessorGraph> mainGraph;
    Node::Ptr midiInputNode, midiOutputNode, audioInputNode, audioOutputNode;
    Node::Ptr gateNode, deEsserNode, equalizerNode, compressorNode;
    juce::Array<Node::Ptr> moduleNodes; // in ModuleIndex order

    juce::String pluginName;
    juce::ValueTree uiVariables;

    SpectrumAnalyserFifo analyser;
    juce::AudioBuffer<float> analyserBuffer; // audio thread; sized by prepareToPlay

protected:
    // The editor that createEditor hands to the host; a subclass may offer another.
    virtual juce::AudioProcessorEditor* makeEditor();

private:
    void initialiseGraph();
    void createModuleNodes();
    void connectNodes();
    void rebuildIoNodes();
    void feedAnalyser (const juce::AudioBuffer<float>& buffer);

    // Cached at construction; read on the audio thread.
    struct ParameterValues
    {
        std::atomic<float>* gateBypass = nullptr;
        std::atomic<float>* compressorBypass = nullptr;
        std::atomic<float>* deEsserBypass = nullptr;
        std::atomic<float>* eqBypass = nullptr;
        std::atomic<float>* gateMix = nullptr;
        std::atomic<float>* compressorMix = nullptr;
        std::atomic<float>* deEsserMix = nullptr;
        std::atomic<float>* eqMix = nullptr;
        std::atomic<float>* volume = nullptr;
        std::atomic<float>* fftBypass = nullptr;
    };
    ParameterValues parameterValues;

    // Channel counts the graph's I/O nodes were built for; its I/O is rebuilt only when they change.
    int graphInputChannels = -1;
    int graphOutputChannels = -1;
    // Channels and block size the modules were prepared for; audio thread after prepareToPlay.
    int preparedChannels = 0;
    int preparedBlockSize = 0;

    // Macro mapping, preset tree and state block.
    // The open editor's link, or null; message thread only, since JUCE guards the active editor with a lock
    // that the message thread holds while it builds one.
    OlvaneEditorLink* findEditorLink();
    std::unique_ptr<MacroMappingSnapshot> makeMappingSnapshot();
    void resetAllMappings(); // the module defaults, every flag false
    void syncEditorWithParameters (OlvaneEditorLink& link);
    void applyPendingEditorState();

    MacroMappingPublisher macroMappings; // published by mapping writers, read by the macro on any thread
    std::atomic<bool> mappedValuesUnreported { false }; // set by the macro off the message thread
    juce::CriticalSection stateLock; // guards pendingEditorState and the current preset number and name
    PendingEditorState pendingEditorState; // written by a state restore off the message thread
    MessageThreadCall editorStateCall { [this] { applyPendingEditorState(); } };

public:
    // The whole-plug-in presets; the editor's preset bar shows them.
    keffa_core::MainPresetLibrary presetLibrary { *this };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OlvaneAudioProcessor)
};
