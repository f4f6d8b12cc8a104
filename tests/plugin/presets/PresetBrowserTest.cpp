/*
 * Tests of the per-module preset bar, each run over a fresh EditableProcessor in an empty Olvane
 * folder, which the PresetBarTest fixture deletes before every test. A test writes preset files
 * into the module folders, builds a bar as its panel does with makeModuleBar, picks menu items by
 * id and then checks parameter values, mapping flags, the shown text, the remembered id and the
 * messages sent. Item ids shift with the number of user files: Clear All is id 1, the module's
 * files follow, then the factory list, Save and Load. With no files Save is 12, and with the two
 * files of the sub-folder test it is 14.
 */
#include "PresetBarTestSupport.h"

namespace
{
// Module-only gate text with no XML declaration, the form the module bars read from their own
// folder.
juce::String gatePreset (const juce::String& threshold)
{
    return "<Gate><GateParameters GATE_THRESHOLD=\"" + threshold + "\"/></Gate>";
}

juce::String compressorPreset (const juce::String& threshold)
{
    return "<Compressor><CompressorParameters COMPRESSOR_THRESHOLD=\"" + threshold + "\"/></Compressor>";
}

// Reads the flag while holding mappingLock, the lock the processor's mapping table is read under.
bool mappingEnabled (EditableProcessor& processor, const juce::String& id)
{
    const juce::ScopedLock lock (processor.mappingLock);
    return processor.mappingEnabled[id];
}
} // namespace

using ModulePresetBar = PresetBarTest;

// Before any rescan the bar shows placeholder items and the module name it was constructed with.
TEST_F (ModulePresetBar, MakesTheModuleFoldersAndShowsPlaceholdersUntilTheFirstRescan)
{
    EditableProcessor processor;
    // Deleted again once the processor exists, so the folders checked below can only be the ones
    // the bar's constructor makes.
    olvaneFolder().deleteRecursively();
    PresetBrowser bar ("De-Esser", processor);
    for (const auto* tag : { "Gate", "DeEsser", "Compressor", "Equalizer" })
        EXPECT_TRUE (olvaneFolder().getChildFile (tag).isDirectory()) << tag;

    EXPECT_EQ (menuItems (bar.getMenu()),
               (std::map<int, juce::String> { { 1, "Clear All" },
                                              { 2, "Club" },
                                              { 3, "Country" },
                                              { 4, "Pop" },
                                              { 5, "Rock" },
                                              { 6, "Select Custom..." },
                                              { 7, "Save Preset" } }));
    EXPECT_EQ (shownText (bar.getMenu()), "De-Esser");
    EXPECT_EQ (bar.getMenu().getJustificationType(), juce::Justification::centred);
}

// Files from sub-folders are listed by their bare name ("Sub/c.xml" as "c"), sorted without regard
// to case ("A" before "b"), and a file in another module's folder is neither listed nor found by
// presetExists.
TEST_F (ModulePresetBar, MenuListsClearAllTheModuleFilesFactorySaveAndLoad)
{
    EditableProcessor processor;
    for (const auto* name : { "b.xml", "A.xml", "Sub/c.xml" })
        writeTextFile (olvaneFolder().getChildFile ("Gate").getChildFile (name), gatePreset ("-40"));
    writeTextFile (olvaneFolder().getChildFile ("Compressor/Other.xml"), compressorPreset ("-3"));

    const auto bar = makeModuleBar (processor, 0);
    const auto items = menuItems (bar->getMenu());
    EXPECT_EQ (items.size(), 16u);
    EXPECT_EQ (items.at (1), "Clear All");
    EXPECT_EQ (items.at (2), "A");
    EXPECT_EQ (items.at (3), "b");
    EXPECT_EQ (items.at (4), "c");
    EXPECT_EQ (items.at (5), "Clear All");
    EXPECT_EQ (items.at (14), "Hard Gate");
    EXPECT_EQ (items.at (15), "Save");
    EXPECT_EQ (items.at (16), "Load");
    // Lower-case "a" finds "A.xml", so the lookup ignores letter case.
    EXPECT_TRUE (bar->presetExists ("a"));
    EXPECT_FALSE (bar->presetExists ("Other"));
}

// A factory pick replaces the compressor's values and mappings but leaves the gate and equaliser
// untouched.
TEST_F (ModulePresetBar, FactoryPickChangesOnlyItsModule)
{
    EditableProcessor processor;
    const auto bar = makeModuleBar (processor, 3);
    processor.set (ParameterId::gateThreshold, -20.0f);
    processor.set (ParameterId::eqGain, 2.0f);
    processor.setMapping (ParameterId::gateThreshold, -40.0f, -10.0f, true);
    // The compressor attack mapping is on before the pick and off after it, while the gate mapping
    // survives; the pick therefore resets only the picked module's mappings.
    processor.setMapping (ParameterId::compressorAttack, 10.0f, 20.0f, true);

    pick (bar->getMenu(), 1 + 8); // "Hard Comp"
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorThreshold), -6.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -20.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::eqGain), 2.0f);
    EXPECT_TRUE (mappingEnabled (processor, ParameterId::gateThreshold));
    EXPECT_FALSE (mappingEnabled (processor, ParameterId::compressorAttack));
    EXPECT_TRUE (mappingEnabled (processor, ParameterId::compressorThreshold));
    // The selection is cleared so the title shows again, while getPreviousSelectedId keeps 9 for
    // the bar's own use.
    EXPECT_EQ (bar->getMenu().getSelectedId(), 0);
    EXPECT_EQ (shownText (bar->getMenu()), "Compressor");
    EXPECT_EQ (bar->getPreviousSelectedId(), 9);

    // "Clear All" without a file of that name: the module's section of the factory "Clear All".
    pick (bar->getMenu(), 1);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorThreshold), 0.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -20.0f);
}

// A user file named like a factory item takes over that item. With one file, Clear All is 1 and
// the file is 2, so the factory list starts at 3 and its "Bright" entry sits at 4.
TEST_F (ModulePresetBar, UserFileWinsOverTheFactoryPresetOfItsName)
{
    EditableProcessor processor;
    writeTextFile (olvaneFolder().getChildFile ("Equalizer/Bright.xml"),
                   "<Equalizer><EqualizerParameters EQ_BAND_A_GAIN_0=\"7\"/></Equalizer>");
    const auto bar = makeModuleBar (processor, 2);
    ASSERT_EQ (menuItems (bar->getMenu()).at (4), "Bright"); // the factory item
    pick (bar->getMenu(), 4);
    EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_A_GAIN_0"), 7.0f);
}

// Load asks the chooser for an XML file from the module's own folder. A cancel leaves values and
// mappings as they were, and a whole-plug-in file loads only its Equalizer section.
TEST_F (ModulePresetBar, ImportLoadsOnlyTheModuleSectionAndACancelChangesNothing)
{
    EditableProcessor processor;
    processor.set ("EQ_BAND_A_GAIN_0", 5.0f);
    processor.set (ParameterId::gateThreshold, -33.0f);
    const auto whole = documentsFolder().getChildFile ("Whole.xml");
    // Saved while the equaliser gain is 5 and the gate threshold is -33, so after the import the
    // test can tell the two sections apart (5 arrives, -20 stays).
    processor.presetLibrary.writePresetFile (whole);

    processor.set ("EQ_BAND_A_GAIN_0", -3.0f);
    processor.set (ParameterId::gateThreshold, -20.0f);
    processor.setMapping (ParameterId::eqGain, -10.0f, 10.0f, true);

    const auto bar = makeModuleBar (processor, 2);
    ChooserStub chooser;
    bar->setFileChooser (chooser.make());
    // With no user files Load is id 13. The stub's answer is still an empty File, which counts as
    // a cancel.
    pick (bar->getMenu(), 13); // "Load"
    EXPECT_EQ (chooser.launches, 1);
    EXPECT_EQ (chooser.title, "Loading Custom Presets..");
    EXPECT_EQ (chooser.startFolder, olvaneFolder().getChildFile ("Equalizer"));
    EXPECT_EQ (chooser.pattern, "*.xml");
    EXPECT_TRUE (mappingEnabled (processor, ParameterId::eqGain));
    EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_A_GAIN_0"), -3.0f);

    chooser.answer = whole;
    pick (bar->getMenu(), 13);
    EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_A_GAIN_0"), 5.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -20.0f);
    EXPECT_FALSE (mappingEnabled (processor, ParameterId::eqGain));
    EXPECT_EQ (shownText (bar->getMenu()), "Equalizer");
    EXPECT_EQ (bar->getPreviousSelectedId(), 0);
}

// Save does not write a file here. It broadcasts the module's modal message and puts the title
// back.
TEST_F (ModulePresetBar, SaveSendsTheModulesMessage)
{
    EditableProcessor processor;
    const char* const messages[] = { EditorMessages::openGateModal, EditorMessages::openDeEsserModal,
                                     EditorMessages::openEqModal, EditorMessages::openCompModal };
    const char* const titles[] = { "Noise Gate", "De-esser", "Equalizer", "Compressor" };
    for (int module = 0; module < 4; ++module)
    {
        const auto bar = makeModuleBar (processor, module);
        MessageRecorder recorder;
        recorder.listenTo (*bar);
        pick (bar->getMenu(), 12);
        // Action messages are delivered asynchronously, so the queue is drained before the
        // recorder is checked.
        dispatchPendingMessages();
        EXPECT_EQ (recorder.actions, juce::StringArray { messages[module] });
        EXPECT_EQ (shownText (bar->getMenu()), titles[module]);
        // Removed while both recorder and bar still exist, so the bar holds no pointer to a
        // destroyed listener.
        bar->removeActionListener (&recorder);
    }
}

// Sub-folder items load their own file; an item named like the title is never selected by the title.
TEST_F (ModulePresetBar, ItemsLoadTheirOwnFilesAndTheTitleSelectsNothing)
{
    EditableProcessor processor;
    writeTextFile (olvaneFolder().getChildFile ("Compressor/Compressor.xml"), compressorPreset ("-30"));
    writeTextFile (olvaneFolder().getChildFile ("Compressor/Old/Take.xml"), compressorPreset ("-24"));
    const auto bar = makeModuleBar (processor, 3);
    MessageRecorder recorder;
    recorder.listenTo (*bar);
    ASSERT_EQ (menuItems (bar->getMenu()).at (2), "Compressor");
    ASSERT_EQ (menuItems (bar->getMenu()).at (3), "Take");

    pick (bar->getMenu(), 3);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorThreshold), -24.0f);
    EXPECT_EQ (bar->getMenu().getSelectedId(), 0);
    EXPECT_EQ (shownText (bar->getMenu()), "Compressor");

    // With two user files, Save moves from 12 to 14.
    pick (bar->getMenu(), 14); // "Save"
    dispatchPendingMessages();
    EXPECT_EQ (recorder.actions, juce::StringArray { EditorMessages::openCompModal });
    EXPECT_EQ (bar->getMenu().getSelectedId(), 0);
    EXPECT_EQ (bar->getMenu().getText(), "Compressor");
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorThreshold), -24.0f);

    pick (bar->getMenu(), 2);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorThreshold), -30.0f);
    EXPECT_TRUE (recorder.failures.isEmpty());
    bar->removeActionListener (&recorder);
}

// The program's settings migration writes its equaliser presets as Documents/Olvane/Equalizer/<name> (TEq).xml;
// the fixture is the migration's own output, byte for byte (see the settings migration tests).
TEST_F (ModulePresetBar, EqualiserFileOfTheProgramsMigrationIsListedAndLoads)
{
    // The fixture is copied under the exact name the migration writes, so it is listed as "Bright
    // (TEq)" at id 2.
    EditableProcessor processor;
    const juce::File fixture (juce::String (QUILLON_TEST_DATA_DIR) + "/settings/bright_teq.xml");
    ASSERT_TRUE (fixture.existsAsFile());
    ASSERT_TRUE (olvaneFolder().getChildFile ("Equalizer").createDirectory());
    ASSERT_TRUE (fixture.copyFileTo (olvaneFolder().getChildFile ("Equalizer/Bright (TEq).xml")));

    const auto bar = makeModuleBar (processor, 2);
    ASSERT_EQ (menuItems (bar->getMenu()).at (2), "Bright (TEq)");
    // Set just before the pick and still 3 afterwards, so loading this file leaves eqGain as it
    // was.
    processor.set (ParameterId::eqGain, 3.0f);
    pick (bar->getMenu(), 2);
    EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_A_GAIN_0"), 2.0f);
    EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_A_GAIN_1"), -3.5f);
    EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_A_GAIN_4"), 4.0f);
    EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_TYPE_1"), 2.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::eqGain), 3.0f);
}
