#pragma once

#include "presets/MainPresetLibrary.h"
#include "presets/PresetControls.h"
#include "presets/PresetFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class OlvaneAudioProcessor;

namespace keffa_core
{

// The whole-plug-in preset bar: the preset menu (User; Factory > Vocals; Save; Load) between "Prev" and
// "Next", over the processor's MainPresetLibrary (user preset folder, factory presets, writer). The editor
// builds it and owns it, so its widgets are made, used and destroyed on the message thread only.
class MainPresetBrowser : public juce::Component, public juce::ActionBroadcaster
{
public:
    explicit MainPresetBrowser (OlvaneAudioProcessor& processor);
    ~MainPresetBrowser() override;

    // The library's: makes the user preset folder and rewrites "Clear All.xml".
    void ensureUserPresetFolder() { library.ensureUserPresetFolder(); }

    // True when the user list or the user preset folder on disk holds a file named name + ".xml" (letter case
    // ignored): a file saved meanwhile by another instance, or copied in, counts too.
    bool presetExists (const juce::String& name) const;
    // The user preset file that presetExists found for name, or a File that does not exist.
    juce::File findUserPreset (const juce::String& name) const;

    // Writes the processor's whole preset as XML text (written to a temporary sibling, then moved over file).
    bool writePresetFile (const juce::File& file) { return library.writePresetFile (file); }

    // Reads a preset file and hands its root element to the processor, then rescans. A file that cannot be
    // read, is too large or holds no Olvane preset changes nothing and is reported through onFailure; so are
    // values left out for not being finite numbers (the rest loads). True when the preset was applied.
    bool loadPresetFile (const juce::File& file);

    // Rescans the user preset folder (top level only, "Clear All" first) and rebuilds the menu: User, then
    // Factory > Vocals, a separator, "Save" and "Load". Nothing is selected afterwards. The bar scans when its
    // menu opens and when it steps, not ahead of time, so a large folder costs nothing until it is used.
    void refreshPresetList();

    // What the last scan left out (named pipes, links to folders, ...), reported through onFailure; nothing
    // when it left nothing out.
    void reportFolderProblems() const;

    // The menu's change callback: "Save" asks the editor for the save dialog, "Load" imports, a preset item
    // loads "Clear All" and then that preset.
    void onMenuChanged();

    // "Load": rewrites "Clear All.xml", then lets the user choose a file to load (without "Clear All" first).
    void importPreset();

    // Writes the selected item's index among all items into the processor's "presetMenu" value (-1: none).
    void storeMenuSelection();

    // The "Prev" and "Next" steps over the preset items, never onto "Save" or "Load".
    void selectPrevious();
    void selectNext();

    // Reported failures of preset files (message thread); the editor shows them.
    std::function<void (const juce::String& message)> onFailure;

    // Replaces the native file chooser of "Load" (tests complete it with a given file).
    void setFileChooser (PresetFileChooser chooser) { chooseFile = std::move (chooser); }

    void resized() override;
    void paint (juce::Graphics&) override { }

    juce::File getUserPresetFolder() const { return library.getUserPresetFolder(); }

    juce::ComboBox& getMenu() { return menu; }
    juce::TextButton* getButton (const juce::String& name) const;
    int getPreviousSelectedId() const { return library.lastPickedId; }

private:
    // One preset item of the menu: a user file or a factory preset.
    struct PresetItem
    {
        juce::File file;
        int factoryIndex = -1;
    };

    void initButtons();
    int findButtonIndex (const juce::String& name) const;
    void selectAndLoad (int id);
    // One step back (direction < 0) or on, wrapping round the preset items.
    void step (int direction);
    void loadSelectedPreset (int id);
    PresetDocument readItem (const PresetItem&) const;
    juce::String itemFileName (const PresetItem&) const;
    void report (PresetProblem, const juce::String& fileName) const;

    OlvaneAudioProcessor& processor;
    MainPresetLibrary& library;
    juce::OwnedArray<TextButton> buttons;
    const juce::StringArray buttonNames { "Prev", "Next" };
    Menu menu;
    juce::Array<juce::File> userPresetFiles; // listed in the menu, in menu order
    juce::Array<PresetItem> presetItems; // entry i belongs to the item with id i + 1
    std::unique_ptr<juce::FileChooser> fileChooser;
    PresetFileChooser chooseFile;
    bool scanned = false;
    juce::String folderProblems; // the notice of the last scan's refused entries

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainPresetBrowser)
};

} // namespace keffa_core
