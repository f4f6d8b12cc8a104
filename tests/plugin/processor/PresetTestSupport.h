/*
 * Provides the helpers the preset tests share: an editor that hands out one slider per module
 * parameter and counts table-load notifications, a processor subclass that opens and closes that
 * editor and reads, writes and maps parameters by ID, a pump for the message loop, and a counter
 * of change broadcasts. A test opens the editor through openEditor and drives loads on the
 * processor. It then calls dispatchPendingMessages so that work queued for the message thread
 * runs, and reads the counters and knobs afterwards.
 */
#pragma once

// A processor whose editor is a stand-in with one knob per module parameter, so that the macro and the preset
// readers can be checked with and without an open editor.
#include "processor/FactoryPresets.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>

class StandInEditor : public juce::AudioProcessorEditor, public OlvaneEditorLink
{
public:
    explicit StandInEditor (juce::AudioProcessor& processor) : juce::AudioProcessorEditor (processor)
    {
        // Each module gets seven knobs on a 0..1 range with no step. A load that reports real
        // ranges replaces this starting range, as gate knob 4 later reading 1..1000 shows.
        for (auto* knobs : { gateKnobs.data(), deEsserKnobs.data(), compressorKnobs.data() })
            for (int i = 0; i < 7; ++i)
                knobs[i].setRange (0.0, 1.0, 0.0);
    }

    // A negative index means the ID is not in this module's list. The processor then gets null
    // rather than another module's knob.
    juce::Slider* getGateKnobForParameter (const juce::String& id) override
    {
        const auto i = knobIndexForParameter (gateParameterIds, id);
        return i >= 0 ? &gateKnobs[(size_t)i] : nullptr;
    }
    juce::Slider* getDeEsserKnobForParameter (const juce::String& id) override
    {
        const auto i = knobIndexForParameter (deEsserParameterIds, id);
        return i >= 0 ? &deEsserKnobs[(size_t)i] : nullptr;
    }
    juce::Slider* getCompressorKnobForParameter (const juce::String& id) override
    {
        const auto i = knobIndexForParameter (compressorParameterIds, id);
        return i >= 0 ? &compressorKnobs[(size_t)i] : nullptr;
    }
    // Every call is counted, and calls made off the message thread are counted separately; the
    // tests expect that second count to stay at zero. Both counts are atomic because a load may
    // run on a host thread.
    void mappingTablesLoaded() override
    {
        if (!juce::MessageManager::existsAndIsCurrentThread())
            ++callsOffMessageThread;
        ++tablesLoaded;
    }

    std::array<juce::Slider, 7> gateKnobs, deEsserKnobs, compressorKnobs;
    std::atomic<int> tablesLoaded { 0 };
    std::atomic<int> callsOffMessageThread { 0 };
};

class EditableProcessor : public OlvaneAudioProcessor
{
public:
    juce::AudioProcessorEditor* makeEditor() override { return new StandInEditor (*this); }

    StandInEditor* openEditor() { return dynamic_cast<StandInEditor*> (createEditorIfNeeded()); }
    // The destructor calls this before the base processor is torn down, so the editor never
    // outlives the processor it refers to.
    void closeEditor() { delete getActiveEditor(); }
    ~EditableProcessor() override { closeEditor(); }

    // Plain value of a parameter as the host reads it.
    float value (const juce::String& id)
    {
        auto* parameter = apvts.getParameter (id);
        // EXPECT records a failure but carries on, so a missing ID returns NaN, which then fails
        // any float comparison made with it.
        EXPECT_NE (parameter, nullptr) << id;
        return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : NAN;
    }

    void set (const juce::String& id, float plain)
    {
        auto* parameter = apvts.getParameter (id);
        // ASSERT returns from this void helper on a missing ID, so the null parameter is never
        // used.
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
    }

    void setMapping (const juce::String& id, float start, float end, bool enabled)
    {
        // The range and the flag for one ID are replaced or added in a single writeMappings call.
        // The start may exceed the end; one test stores 500 to 20.
        writeMappings (
            [&] (MappingRangeTable& ranges, juce::HashMap<juce::String, bool>& flags)
            {
                ranges.set (id, ModdedNormalisableRange<float> (start, end));
                flags.set (id, enabled);
            });
    }

    // Mappings that follow the macro (entries of the range table whose flag is set).
    int enabledMappings()
    {
        // The lock is held because loads on other threads write these tables. An ID with a range
        // but no flag reads false from mappingEnabled and is not counted.
        const juce::ScopedLock lock (mappingLock);
        int count = 0;
        for (MappingRangeTable::Iterator entry (mappingRanges); entry.next();)
            count += mappingEnabled[entry.getKey()] ? 1 : 0;
        return count;
    }
};

// Lets queued messages (broadcasts, work carried to the message thread) arrive.
inline void dispatchPendingMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

class BroadcastCounter : public juce::ChangeListener
{
public:
    explicit BroadcastCounter (juce::ChangeBroadcaster& source) : broadcaster (source)
    {
        broadcaster.addChangeListener (this);
    }
    // The listener is unregistered so the broadcaster never calls a destroyed listener.
    ~BroadcastCounter() override { broadcaster.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    juce::ChangeBroadcaster& broadcaster;
    int count = 0;
};
