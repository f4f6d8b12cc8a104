/*
 * Tests the main preset bar against a processor and a preset folder that the fixture sets up. The
 * menu numbers the user's files first, with a Clear All file ahead of the rest, then the
 * processor's factory presets, then Save and Load. A pick or a Prev/Next step loads through the
 * processor. Afterwards the bar remembers the ID in getPreviousSelectedId but goes back to showing
 * "Presets". Save hands off to an action message and Load to a file chooser, and constructing a
 * processor rewrites the folder's Clear All file.
 */
#include "PresetBarTestSupport.h"

namespace
{
// Each of these two small presets touches one module only, so the values that change show which
// preset was applied.
const auto compressorOnly
    = wholePreset ("<Compressor><CompressorParameters COMPRESSOR_THRESHOLD=\"-12\"/></Compressor>");
const auto gateOnly = wholePreset ("<Gate><GateParameters GATE_THRESHOLD=\"-10\"/></Gate>");

// The factory list in menu order; index i sits right after the user presets, at ID (number of user
// presets) + 1 + i.
const juce::StringArray factoryNames { "Clear All", "Bright",    "Mid Scoop", "Smile",         "Warm",
                                       "General",   "Soft Comp", "Hard Comp", "Hard De-Esser", "Hard Gate" };
} // namespace

using MainPresetBar = PresetBarTest;

TEST_F (MainPresetBar, MenuListsUserThenFactoryThenSaveAndLoad)
{
    EditableProcessor processor;
    writeTextFile (olvaneFolder().getChildFile ("Vox.xml"), compressorOnly);
    keffa_core::MainPresetBrowser bar (processor);
    bar.refreshPresetList();

    auto& menu = bar.getMenu();
    // User presets Clear All and Vox take 1 and 2, the ten factory presets take 3 to 12, Save is
    // 13 and Load is 14.
    std::map<int, juce::String> expected { { 1, "Clear All" }, { 2, "Vox" }, { 13, "Save" }, { 14, "Load" } };
    for (int i = 0; i < factoryNames.size(); ++i)
        expected[i + 3] = factoryNames[i];
    EXPECT_EQ (menuItems (menu), expected);
    EXPECT_EQ (menu.getNumItems(), 14);
    EXPECT_EQ (shownText (menu), "Presets");
    EXPECT_EQ (menu.getSelectedId(), 0);

    // User; Factory > Vocals; a separator; Save; Load.
    juce::StringArray top;
    for (juce::PopupMenu::MenuItemIterator item (*menu.getRootMenu()); item.next();)
        top.add (item.getItem().isSeparator ? "-" : item.getItem().text);
    EXPECT_EQ (top, (juce::StringArray { "User", "Factory", "-", "Save", "Load" }));
    juce::PopupMenu::MenuItemIterator factory (*menu.getRootMenu());
    factory.next();
    factory.next();
    ASSERT_NE (factory.getItem().subMenu, nullptr);
    juce::PopupMenu::MenuItemIterator vocals (*factory.getItem().subMenu);
    ASSERT_TRUE (vocals.next());
    EXPECT_EQ (vocals.getItem().text, "Vocals");

    // User names match regardless of case, and factory names don't count as existing presets.
    EXPECT_TRUE (bar.presetExists ("vox"));
    EXPECT_TRUE (bar.presetExists ("clear all"));
    EXPECT_FALSE (bar.presetExists ("Bright"));

    // The layout leaves h + 3 on the left ("Prev") and h on the right ("Next").
    bar.setBounds (0, 0, 245, 32);
    EXPECT_EQ (menu.getBounds(), juce::Rectangle<int> (35, 0, 178, 32));
    EXPECT_EQ (bar.getButton ("Prev")->getBounds(), juce::Rectangle<int> (0, 0, 32, 32));
    EXPECT_EQ (bar.getButton ("Next")->getBounds(), juce::Rectangle<int> (213, 0, 32, 32));
    EXPECT_EQ (bar.getComponentID(), "Preset");
    EXPECT_EQ (menu.getComponentID(), "Preset");
}

TEST_F (MainPresetBar, ClearAllFilesComeFirstAndSubFoldersAreNotListed)
{
    EditableProcessor processor;
    // The capitalised file is replaced by a lower-case one, which still comes before Alpha and
    // Beta.
    olvaneFolder().getChildFile ("Clear All.xml").deleteFile();
    writeTextFile (olvaneFolder().getChildFile ("Alpha.xml"), gateOnly);
    writeTextFile (olvaneFolder().getChildFile ("clear all.xml"), gateOnly);
    writeTextFile (olvaneFolder().getChildFile ("Beta.xml"), gateOnly);
    writeTextFile (olvaneFolder().getChildFile ("Gate/Deep.xml"), gateOnly);
    writeTextFile (olvaneFolder().getChildFile ("More/Deeper.xml"), gateOnly);
    writeTextFile (olvaneFolder().getChildFile ("Notes.txt"), "not a preset");

    keffa_core::MainPresetBrowser bar (processor);
    bar.refreshPresetList();
    const auto items = menuItems (bar.getMenu());
    EXPECT_EQ (items.at (1), "clear all");
    EXPECT_EQ (items.at (2), "Alpha");
    EXPECT_EQ (items.at (3), "Beta");
    EXPECT_EQ (items.at (4), "Clear All"); // the first factory preset
    // Three user files, ten factory presets, Save and Load; the files in sub-folders and the .txt
    // file add nothing.
    EXPECT_EQ (items.size(), 3u + 10u + 2u);
}

TEST_F (MainPresetBar, PickLoadsTheCompiledInClearAllThenThePick)
{
    EditableProcessor processor;
    keffa_core::MainPresetBrowser bar (processor);
    // Neither an edited nor a missing "Clear All.xml" changes what a pick starts from.
    writeTextFile (olvaneFolder().getChildFile ("Clear All.xml"), gateOnly);
    writeTextFile (olvaneFolder().getChildFile ("Vox.xml"), compressorOnly);
    bar.refreshPresetList();

    processor.set (ParameterId::gateThreshold, -20.0f);
    pick (bar.getMenu(), 2);
    // The -58 comes from the compiled-in Clear All rather than the -10 in the edited file, and
    // Vox's -12 is applied on top of it.
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -58.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorThreshold), -12.0f);
    // After a pick the bar remembers the ID, clears the menu selection and shows "Presets" again.
    EXPECT_EQ (bar.getPreviousSelectedId(), 2);
    EXPECT_EQ (bar.getMenu().getSelectedId(), 0);
    EXPECT_EQ (shownText (bar.getMenu()), "Presets");
    EXPECT_EQ ((int)processor.uiVariables["presetMenu"], -1);

    olvaneFolder().getChildFile ("Clear All.xml").deleteFile();
    writeTextFile (olvaneFolder().getChildFile ("Alpha.xml"), gateOnly);
    bar.refreshPresetList();
    // Without a Clear All file, Alpha takes ID 1 and Vox stays at 2.
    ASSERT_EQ (menuItems (bar.getMenu()).at (2), "Vox");
    processor.set (ParameterId::gateThreshold, -20.0f);
    pick (bar.getMenu(), 2);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -58.0f);

    // A factory pick reads the preset from memory.
    pick (bar.getMenu(), 2 + 8); // "Hard Comp"
    // With two user presets the factory list starts at 3, so ID 10 is factoryNames[7].
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorThreshold), -6.0f);
}

TEST_F (MainPresetBar, SaveAsksForTheDialogOnceAndWritesNothing)
{
    EditableProcessor processor;
    keffa_core::MainPresetBrowser bar (processor);
    MessageRecorder recorder;
    recorder.listenTo (bar);
    writeTextFile (olvaneFolder().getChildFile ("Vox.xml"), compressorOnly);
    bar.refreshPresetList();
    const auto before = folderContents (olvaneFolder());

    // ID 13 is Save here: two user presets plus ten factory ones come before it.
    pick (bar.getMenu(), 13);
    dispatchPendingMessages();
    // Save only posts the dialog request, once per pick, and the folder must stay as it was.
    EXPECT_EQ (recorder.actions, juce::StringArray { EditorMessages::openPresetModal });
    EXPECT_EQ (shownText (bar.getMenu()), "Presets");

    pick (bar.getMenu(), 2);
    pick (bar.getMenu(), 13);
    dispatchPendingMessages();
    EXPECT_EQ (recorder.actions.size(), 2);
    // Save puts the name of the last pick back on display.
    EXPECT_EQ (shownText (bar.getMenu()), "Vox"); // the last pick
    EXPECT_EQ (folderContents (olvaneFolder()), before);
    EXPECT_TRUE (recorder.failures.isEmpty());
    bar.removeActionListener (&recorder);
}

TEST_F (MainPresetBar, LoadRewritesClearAllAndImportsWithoutClearAllFirst)
{
    EditableProcessor processor;
    keffa_core::MainPresetBrowser bar (processor);
    ChooserStub chooser;
    bar.setFileChooser (chooser.make());
    // Only the Clear All that the processor wrote is listed, so Save is 12 and ID 13 is Load here.
    bar.refreshPresetList();

    const auto clearAll = olvaneFolder().getChildFile ("Clear All.xml");
    const auto original = clearAll.loadFileAsString();
    // Overwriting Clear All first shows that picking Load writes the original text back, even when
    // the chooser is cancelled.
    writeTextFile (clearAll, gateOnly);
    processor.set (ParameterId::compressorThreshold, -5.0f);

    // A cancel changes nothing, and "Load" can be picked again.
    const auto stateBefore = presetState (processor);
    pick (bar.getMenu(), 13);
    EXPECT_EQ (chooser.launches, 1);
    EXPECT_EQ (chooser.title, "Loading Custom Preset..");
    EXPECT_EQ (chooser.startFolder, olvaneFolder());
    EXPECT_EQ (chooser.pattern, "*.xml");
    EXPECT_EQ (clearAll.loadFileAsString(), original);
    EXPECT_EQ (presetState (processor), stateBefore);

    // When the chooser answers with a file outside the preset folder, that file is imported
    // directly.
    chooser.answer = writeTextFile (documentsFolder().getChildFile ("Elsewhere/Imported.xml"), gateOnly);
    pick (bar.getMenu(), 13);
    EXPECT_EQ (chooser.launches, 2);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -10.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorThreshold), -5.0f); // no "Clear All" before an import
    EXPECT_EQ (shownText (bar.getMenu()), "Presets");

    // Every new instance rewrites it too.
    writeTextFile (clearAll, gateOnly);
    EditableProcessor another;
    EXPECT_EQ (clearAll.loadFileAsString(), original);
}

// Every load rescans and so drops the selection; stepping goes on from the last pick and never reaches
// "Save" or "Load".
TEST_F (MainPresetBar, PrevAndNextStepThroughThePresets)
{
    EditableProcessor processor;
    keffa_core::MainPresetBrowser bar (processor);
    writeTextFile (olvaneFolder().getChildFile ("Vox.xml"), compressorOnly);
    bar.refreshPresetList();

    // Presses a button, delivers queued messages, checks that the menu selection is cleared and
    // returns the remembered ID.
    const auto step = [&] (const char* button)
    {
        bar.getButton (button)->onClick();
        dispatchPendingMessages();
        EXPECT_EQ (bar.getMenu().getSelectedId(), 0);
        return bar.getPreviousSelectedId();
    };

    EXPECT_EQ (step ("Next"), 1);
    EXPECT_EQ (step ("Next"), 2);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorThreshold), -12.0f);
    EXPECT_EQ (step ("Next"), 3);
    EXPECT_EQ (step ("Prev"), 2);
    EXPECT_EQ (step ("Prev"), 1);
    // Prev from 1 wraps to 12, the last factory preset, and skips Save and Load at 13 and 14; Next
    // from 12 wraps back to 1.
    EXPECT_EQ (step ("Prev"), 12);
    EXPECT_EQ (step ("Next"), 1);

    // A bar built again (the editor reopened) goes on from the last pick; a fresh processor from the end, and
    // it scans by itself when stepping before its menu was ever opened.
    keffa_core::MainPresetBrowser reopened (processor);
    reopened.getButton ("Next")->onClick();
    dispatchPendingMessages();
    // The reopened bar goes on from ID 1, the last pick made through this processor.
    EXPECT_EQ (reopened.getPreviousSelectedId(), 2);

    EditableProcessor fresh;
    keffa_core::MainPresetBrowser freshBar (fresh);
    freshBar.getButton ("Prev")->onClick();
    dispatchPendingMessages();
    // With no earlier pick, Prev lands on ID 12, the last factory preset when the user presets are
    // Clear All and Vox.
    EXPECT_EQ (freshBar.getPreviousSelectedId(), 12);
    EXPECT_EQ (menuItems (freshBar.getMenu()).at (12), "Hard Gate");
}

TEST_F (MainPresetBar, TwoProcessorsKeepTheirOwnLists)
{
    EditableProcessor first, second;
    const juce::String text = gateOnly;
    // The first processor is left with Clear All, Only Mine, Save and Load, which is 4 items; the
    // untouched second processor lists 13.
    first.presetLibrary.clearLists();
    first.presetLibrary.addFactoryPreset (text.toRawUTF8(), text.getNumBytesAsUTF8(), "Only Mine");
    keffa_core::MainPresetBrowser firstBar (first), secondBar (second);
    firstBar.refreshPresetList();
    secondBar.refreshPresetList();

    EXPECT_EQ (menuItems (firstBar.getMenu()).at (2), "Only Mine");
    EXPECT_EQ (firstBar.getMenu().getNumItems(), 4);
    EXPECT_EQ (secondBar.getMenu().getNumItems(), 13);

    // A module bar built on the same processor sees the same replaced list.
    const auto module = makeModuleBar (first, 0);
    EXPECT_EQ (menuItems (module->getMenu()).at (2), "Only Mine");

    second.set (ParameterId::gateThreshold, -30.0f);
    // A pick on the first bar changes only the first processor.
    pick (firstBar.getMenu(), 2);
    EXPECT_FLOAT_EQ (first.value (ParameterId::gateThreshold), -10.0f);
    EXPECT_FLOAT_EQ (second.value (ParameterId::gateThreshold), -30.0f);
}
