#pragma once

// What the preset bar tests share: a fresh preset folder in the temporary HOME for every test, files written
// into it, a recorder of the bars' messages and a file chooser that answers with a given file.
#include "editor/EditorMessages.h"
#include "plugin/processor/PresetTestSupport.h"
#include "presets/MainPresetBrowser.h"
#include "presets/PresetBrowser.h"

#include <gtest/gtest.h>

#include <map>

inline juce::File documentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

inline juce::File olvaneFolder()
{
    return documentsFolder().getChildFile ("Olvane");
}

inline juce::File writeTextFile (const juce::File& file, const juce::String& text)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithText (text, false, false, nullptr)) << file.getFullPathName();
    return file;
}

// Every file below a folder with its bytes, so a test can see that nothing was written, removed or changed.
inline std::map<juce::String, juce::String> folderContents (const juce::File& folder)
{
    std::map<juce::String, juce::String> contents;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true))
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        contents[file.getRelativePathFrom (folder)] = bytes.toBase64Encoding();
    }
    return contents;
}

// The processor's whole preset as text: every parameter value and mapping entry a load could change.
inline juce::String presetState (OlvaneAudioProcessor& processor)
{
    return processor.createPresetTree().toXmlString();
}

// Picks a menu item as a click does, with the change handled at once.
inline void pick (juce::ComboBox& menu, int id)
{
    menu.setSelectedId (id, juce::sendNotificationSync);
}

// The texts of a menu's items by id.
inline std::map<int, juce::String> menuItems (juce::ComboBox& menu)
{
    std::map<int, juce::String> items;
    for (juce::PopupMenu::MenuItemIterator item (*menu.getRootMenu(), true); item.next();)
        if (item.getItem().itemID != 0)
            items[item.getItem().itemID] = item.getItem().text;
    return items;
}

// The text the menu shows: its own text, or the placeholder when it has none.
inline juce::String shownText (juce::ComboBox& menu)
{
    return menu.getText().isNotEmpty() ? menu.getText() : menu.getTextWhenNothingSelected();
}

class MessageRecorder : public juce::ActionListener
{
public:
    void actionListenerCallback (const juce::String& message) override { actions.add (message); }
    template <typename Bar> void listenTo (Bar& bar)
    {
        bar.addActionListener (this);
        bar.onFailure = [this] (const juce::String& text) { failures.add (text); };
    }

    juce::StringArray actions;
    juce::StringArray failures;
};

// Stands in for the native file chooser: records what it was asked and answers with answer (an empty File
// is a cancel).
struct ChooserStub
{
    keffa_core::PresetFileChooser make()
    {
        return [this] (const juce::String& chooserTitle, const juce::File& folder, const juce::String& filePattern,
                       std::function<void (const juce::File&)> onChosen)
        {
            ++launches;
            title = chooserTitle;
            startFolder = folder;
            pattern = filePattern;
            onChosen (answer);
        };
    }

    juce::File answer;
    int launches = 0;
    juce::String title, pattern;
    juce::File startFolder;
};

// Each test starts without a preset folder.
class PresetBarTest : public ::testing::Test
{
protected:
    void SetUp() override { olvaneFolder().deleteRecursively(); }
    void TearDown() override { dispatchPendingMessages(); }
};

// A module bar set up as its panel does: name, factory lists, module index (which rescans), title.
inline std::unique_ptr<PresetBrowser> makeModuleBar (OlvaneAudioProcessor& processor, int moduleIndex)
{
    static const char* const names[] = { "Noise Gate", "De-Esser", "Equalizer", "Compressor" };
    static const char* const titles[] = { "Noise Gate", "De-esser", "Equalizer", "Compressor" };
    auto bar = std::make_unique<PresetBrowser> (names[moduleIndex], processor);
    bar->copyPresetLists (processor.presetLibrary);
    bar->setModuleIndex (moduleIndex);
    bar->setTitle (titles[moduleIndex]);
    return bar;
}

// The whole-plug-in bar over a processor, as its editor builds it.
inline std::unique_ptr<keffa_core::MainPresetBrowser> makeWholeBar (OlvaneAudioProcessor& processor)
{
    return std::make_unique<keffa_core::MainPresetBrowser> (processor);
}

// A whole preset file holding only the given module elements (text inside <PluginPreset>).
inline juce::String wholePreset (const juce::String& modules, const juce::String& attributes = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PluginPreset VOLUME_KNOB=\"0.0\" OLVANE=\"0.5\" " + attributes
        + ">" + modules + "</PluginPreset>";
}
