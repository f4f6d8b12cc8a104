#pragma once

#include <juce_core/juce_core.h>

class OlvaneAudioProcessor;

namespace keffa_core
{

// The whole-plug-in presets as the processor keeps them for its whole life, editor or not: the user preset
// folder, "Clear All.xml", the factory presets and the whole-preset writer. It holds no widget, so the
// processor can be built on any thread; the bar that shows it (MainPresetBrowser) is built with the editor, on
// the message thread. Registration runs while the processor is built; the rest on the message thread.
class MainPresetLibrary
{
public:
    explicit MainPresetLibrary (OlvaneAudioProcessor& processor);

    // Makes <Documents>/Olvane exist, publishes it as "presetFolder" and rewrites "Clear All.xml" from the
    // factory preset of that name.
    void ensureUserPresetFolder();

    // Empties the factory list.
    void clearLists();

    // Registers one factory preset. Its bytes stay in this processor's memory: several instances run side by
    // side, so nothing of one may live in a shared place where another could replace or delete it.
    void addFactoryPreset (const void* data, size_t size, const juce::String& name);

    int getNumFactoryPresets() const { return factoryPresetNames.size(); }
    juce::String getFactoryPresetName (int index) const { return factoryPresetNames[index]; }
    const juce::MemoryBlock* getFactoryPresetData (int index) const { return factoryPresetData[index]; }
    int findFactoryPreset (const juce::String& name) const { return factoryPresetNames.indexOf (name); }

    // The folder named by "presetFolder", or the one ensureUserPresetFolder made.
    juce::File getUserPresetFolder() const;

    // Writes the processor's whole preset as XML text (written to a temporary sibling, then moved over file).
    bool writePresetFile (const juce::File& file);

    // Loads the compiled-in "Clear All" (never the user folder's copy); the count of values left out.
    int applyClearAll();

    // The menu item picked last, so that "Prev" and "Next" go on from it in a reopened editor.
    int lastPickedId = 0;

private:
    OlvaneAudioProcessor& processor;
    juce::File userPresetFolder;

    // Registration order; entry i of both lists describes one preset.
    juce::OwnedArray<juce::MemoryBlock> factoryPresetData;
    juce::StringArray factoryPresetNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPresetLibrary)
};

} // namespace keffa_core
