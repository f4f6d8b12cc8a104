#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class OlvaneAudioProcessor;

namespace keffa_core
{

// The whole-plug-in preset bar. The processor owns it for its whole life, also while no editor is open; it
// keeps the user preset folder, "Clear All.xml", the factory presets and the whole-preset reader and writer.
// Every call runs on the thread that constructs the processor or on the message thread.
class MainPresetBrowser : public juce::Component, public juce::ActionBroadcaster
{
public:
    explicit MainPresetBrowser (OlvaneAudioProcessor& processor);
    ~MainPresetBrowser() override;

    // Makes <Documents>/Olvane exist, publishes it as "presetFolder" and rewrites "Clear All.xml" from the
    // factory preset of that name.
    void ensureUserPresetFolder();

    // Empties the factory and user lists.
    void clearLists();

    // Registers one factory preset. Its bytes stay in this bar's memory: several instances run side by side,
    // so nothing of one may live in a shared place where another could replace or delete it.
    void addFactoryPreset (const void* data, size_t size, const juce::String& name);

    // True when the user list holds a file named name + ".xml" (letter case ignored).
    bool presetExists (const juce::String& name) const;

    // Writes the processor's whole preset as XML text (written to a temporary sibling, then moved over file).
    void writePresetFile (const juce::File& file);

    // Reads an XML preset file (UTF-8, or UTF-16 with a byte-order mark) and hands its root element to the
    // processor; a file that cannot be read or parsed loads nothing.
    void loadPresetFile (const juce::File& file);

    juce::File getUserPresetFolder() const { return userPresetFolder; }
    int getNumFactoryPresets() const { return factoryPresetNames.size(); }
    juce::String getFactoryPresetName (int index) const { return factoryPresetNames[index]; }
    const juce::MemoryBlock* getFactoryPresetData (int index) const;

private:
    OlvaneAudioProcessor& processor;
    juce::File userPresetFolder;

    // Registration order; entry i of both lists describes one preset.
    juce::OwnedArray<juce::MemoryBlock> factoryPresetData;
    juce::StringArray factoryPresetNames;

    juce::Array<juce::File> userPresetFiles;
    juce::StringArray userPresetNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPresetBrowser)
};

} // namespace keffa_core
