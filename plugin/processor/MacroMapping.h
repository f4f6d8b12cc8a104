#pragma once

#include "processor/ModdedNormalisableRange.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// What the macro and the preset readers reach of an open editor. The editor implements it; the processor finds
// it through the active editor. Every call runs on the message thread.
class OlvaneEditorLink
{
public:
    virtual ~OlvaneEditorLink() = default;

    // The module panel's knob that shows the parameter, or null.
    virtual juce::Slider* getGateKnobForParameter (const juce::String& parameterId) = 0;
    virtual juce::Slider* getDeEsserKnobForParameter (const juce::String& parameterId) = 0;
    virtual juce::Slider* getCompressorKnobForParameter (const juce::String& parameterId) = 0;

    // The mapping tables were replaced: the one-knob setup window rebuilds its rows from the processor, sends
    // "applyAllNodes" and repaints.
    virtual void mappingTablesLoaded() = 0;
};

// Position i of the ID in the array, or -1: the knob number of a module panel that holds one knob per entry.
template <typename Array> int knobIndexForParameter (const Array& ids, const juce::String& parameterId)
{
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == parameterId)
            return (int)i;
    return -1;
}

// One parameter the macro moves: what applyMacro needs of a mapping entry, resolved once when published.
struct MacroTarget
{
    juce::String id;
    juce::RangedAudioParameter* parameter = nullptr; // a float, int or choice parameter
    juce::RangedAudioParameter* moduleOffset = nullptr; // the module's position parameter; null: no module
    int module = -1; // ModuleIndex of the module, -1 for none
    ModdedNormalisableRange<float> range;
};

// The mapping tables as the macro walks them. Immutable once published.
struct MacroMappingSnapshot
{
    std::vector<MacroTarget> targets; // in the tables' iteration order
};

// Hands the current snapshot to readers on any thread without locks or allocation on their side. The writer
// (any thread but the audio thread, serialised by the processor's mapping lock) swaps in a new snapshot and
// frees replaced ones only while no reader is inside, so a reader never frees and never waits.
class MacroMappingPublisher
{
public:
    MacroMappingPublisher();
    ~MacroMappingPublisher();

    // Writers only, under the processor's mapping lock.
    void publish (std::unique_ptr<MacroMappingSnapshot> snapshot);

    class Reader
    {
    public:
        explicit Reader (MacroMappingPublisher& owner);
        ~Reader();
        const MacroMappingSnapshot& operator*() const { return *snapshot; }
        const MacroMappingSnapshot* operator->() const { return snapshot; }

    private:
        MacroMappingPublisher& publisher;
        const MacroMappingSnapshot* snapshot;
        JUCE_DECLARE_NON_COPYABLE (Reader)
    };

private:
    std::atomic<MacroMappingSnapshot*> current { nullptr }; // swapped by writers, loaded by readers
    std::atomic<int> activeReaders { 0 }; // counted by readers, tested by writers
    std::vector<std::unique_ptr<MacroMappingSnapshot>> retired; // writers only
    std::unique_ptr<MacroMappingSnapshot> owned; // the current snapshot's owner; writers only

    JUCE_DECLARE_NON_COPYABLE (MacroMappingPublisher)
};

// While one lives, this thread's writes of OLVANE (macroKnob), of the named offset or of every module offset
// (everyOffset) do not run the macro of that processor: a loader sets them without moving the modules. Other
// threads are not affected, so a host moving the knob at the same time still moves them.
class ScopedMacroMute
{
public:
    ScopedMacroMute (const void* processor, bool macroKnob, const juce::String& offsetId = {},
                     bool everyOffset = false);
    ~ScopedMacroMute();

    static bool isMuted (const void* processor, const juce::String& changedParameterId);

private:
    const void* savedProcessor;
    bool savedMacroKnob;
    juce::String savedOffsetId;
    bool savedEveryOffset;
    JUCE_DECLARE_NON_COPYABLE (ScopedMacroMute)
};

// A call carried to the message thread; cancelled when its owner goes.
class MessageThreadCall : public juce::AsyncUpdater
{
public:
    explicit MessageThreadCall (std::function<void()> callbackToUse) : callback (std::move (callbackToUse)) { }
    ~MessageThreadCall() override { cancelPendingUpdate(); }
    void handleAsyncUpdate() override { callback(); }

private:
    std::function<void()> callback;
};

// Values of a state block that belong to the editor's side: the editor reads them on the message thread, so a
// block restored on another thread leaves them here until the message thread takes them over.
struct PendingEditorState
{
    bool hasMode = false;
    bool isOn = false;
    bool gateEditorAdvanced = true, deEsserEditorAdvanced = true;
    bool equalizerEditorAdvanced = true, compressorEditorAdvanced = true;
    int editorScale = 2;
    bool editorNeedsSync = false; // knobs and the one-knob setup window follow the loaded values
};
