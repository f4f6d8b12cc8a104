#pragma once

#include "presets/PresetControls.h"
#include "presets/PresetFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OlvaneAudioProcessor;

namespace keffa_core
{
class MainPresetLibrary;
}

// The preset bar of one module panel (Gate, de-esser, equaliser or compressor): its menu lists the module
// presets below the module folder and the factory presets, and loading an entry changes only that module, its
// parameters and its macro mapping. After every action the menu shows the bar's title with nothing selected.
// Message thread only.
class PresetBrowser : public juce::Component, public juce::ActionBroadcaster
{
public:
    // name: the text the menu shows before the first action.
    PresetBrowser (const juce::String& name, OlvaneAudioProcessor& processor);
    ~PresetBrowser() override;

    // The placeholder items shown until the first rescan.
    void setPresetMenuProps();

    // Copies the processor's whole-plug-in factory presets (names and bytes).
    void copyPresetLists (const keffa_core::MainPresetLibrary& source);

    // ModuleIndex: 0 Gate, 1 DeEsser, 2 Equalizer, 3 Compressor. Rescans.
    void setModuleIndex (int index);
    // The same without the rescan: an editor's panels leave it to the menu's opening.
    void setModuleIndexWithoutScan (int index);
    void setTitle (const juce::String& newTitle) { title = newTitle; }

    // Rescans the module folder and its sub-folders and rebuilds the menu: User ("Clear All", then the files),
    // Factory > Vocals, a separator, "Save" and "Load". Links to folders are not followed, and the scan stops at
    // deepestPresetSubFolder levels and mostPresetFolderEntries entries. The menu rescans as it opens.
    void refreshPresetList();

    // What the last scan left out, reported through onFailure; nothing when it left nothing out.
    void reportFolderProblems() const;

    void onMenuChanged();

    // "Load": lets the user choose a file; loadImportedPreset loads the module's element from it.
    void importPreset();
    void loadImportedPreset (const juce::File& file);

    // Makes the user preset folder and the four module folders exist.
    void ensureModuleFolders();

    // Writes the module's preset into the module folder, named after the part of nameOrPath past its last
    // backslash, with ".xml" added unless that part holds it.
    // False when the name cannot be a preset file's or the write failed.
    bool saveModulePreset (const juce::String& nameOrPath);
    // Writes the module's preset to file (an existing preset being overwritten).
    bool saveModulePresetTo (const juce::File& file);

    // True when the user list, or the module folder on disk (top level), holds a file named name + ".xml"
    // (letter case ignored).
    bool presetExists (const juce::String& name) const;
    // The user preset file that presetExists found for name, or a File that does not exist.
    juce::File findUserPreset (const juce::String& name) const;

    // Read, check, then reset the module's mapping and load its element: the root when its tag is tag, or the
    // tag's child of a "PluginPreset" root. A file that cannot be used changes nothing and is reported through
    // onFailure; so are values left out for not being finite numbers. True when the element was applied.
    bool loadModulePresetFile (const juce::File& file, const juce::String& tag);

    // The same with the root's child childTag, or with an empty childTag the root when it is this module's.
    bool loadModuleSection (const juce::File& file, const juce::String& childTag);

    // Reported failures of preset files; the editor shows them.
    std::function<void (const juce::String& message)> onFailure;

    // Replaces the native file chooser of "Load" (tests complete it with a given file).
    void setFileChooser (keffa_core::PresetFileChooser chooser) { chooseFile = std::move (chooser); }

    void resized() override;
    void paint (juce::Graphics&) override { }

    juce::ComboBox& getMenu() { return menu; }
    juce::String getTitle() const { return title; }
    juce::String getModuleTag() const;
    juce::File getModuleFolder() const;
    int getPreviousSelectedId() const { return previousSelectedId; }

private:
    void loadItem (int id);
    bool applyModuleElement (const keffa_core::PresetDocument&, const juce::XmlElement* element,
                             const juce::String& fileName);
    juce::File findTopLevelUserFile (const juce::String& displayName) const;
    void report (keffa_core::PresetProblem, const juce::String& fileName) const;
    juce::String saveMessage() const;
    juce::File userPresetFolder() const;

    OlvaneAudioProcessor& processor;
    keffa_core::Menu menu;
    std::unique_ptr<juce::FileChooser> fileChooser;
    keffa_core::PresetFileChooser chooseFile;
    int moduleIndex = 0;
    juce::String presetFolderPath;
    juce::ValueTree uiValues;
    juce::Array<juce::File> userPresetFiles;
    juce::Array<juce::MemoryBlock> factoryData;
    juce::StringArray factoryNames;
    int previousSelectedId = 0;
    juce::String title;
    juce::String folderProblems; // the notice of the last scan's refused entries

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
