/*
 * Tests of how both preset bars treat files on disk: how a typed name becomes a file name, the
 * layout of written XML, reading of byte-order marks, case-insensitive lookup, the reporting of
 * files that cannot be used, backslashes in names, and the depth and entry bounds of a folder
 * scan. Each test builds its bars over an EditableProcessor with the shared helpers, writes or
 * saves files under the Olvane folder, picks menu items or calls load and save methods directly,
 * then compares values, failure texts and folder contents. folderContents and presetState
 * snapshots let a test show that nothing on disk or in the processor changed.
 */
#include "PresetBarTestSupport.h"

namespace
{
// XML declaration put in front of every file text built here.
const juce::String declaration ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");

// Takes raw attribute text, so a test can put bad values in the file exactly as written.
juce::String compressorPreset (const juce::String& parameters)
{
    return declaration + "<Compressor><CompressorParameters " + parameters + "/></Compressor>";
}

// Returns the lowest id with that text, because std::map iterates in ascending order. It returns 0
// when nothing matches; with two "Clear All" items it gives 1.
int findItemId (juce::ComboBox& menu, const juce::String& text)
{
    for (const auto& [id, itemText] : menuItems (menu))
        if (itemText == text)
            return id;
    return 0;
}

// UTF-16 bytes of text with a byte-order mark in the given order.
juce::MemoryBlock utf16 (const juce::String& text, bool bigEndian)
{
    // The inner scope ends the stream before the block is returned, so every unit written is in
    // the block.
    juce::MemoryBlock bytes;
    {
        juce::MemoryOutputStream out (bytes, false);
        const auto write = [&] (juce::uint16 unit)
        { bigEndian ? out.writeShortBigEndian ((short)unit) : out.writeShort ((short)unit); };
        // The byte-order mark comes first, in the same byte order as the text.
        write (0xfeff);
        // Stops at the terminating zero, which is not written.
        for (const auto* unit = text.toUTF16().getAddress(); *unit != 0; ++unit)
            write ((juce::uint16)*unit);
    }
    return bytes;
}
} // namespace

using PresetFiles = PresetBarTest;

TEST_F (PresetFiles, ModulePresetNamesKeepOnlyTheLastPartAndAddXml)
{
    EditableProcessor processor;
    const auto wholeBar = makeWholeBar (processor);
    const auto bar = makeModuleBar (processor, 0);
    // Each pair is the name passed in and the file expected in the Gate folder. Only the part
    // after the last backslash is kept, ".xml" is added unless the name already ends in lower-case
    // ".xml" ("VOX.XML" becomes "VOX.XML.xml"), and "take.xml.old" is written as given.
    const std::pair<const char*, const char*> cases[] = { { "Vox", "Vox.xml" },
                                                          { "Vox.xml", "Vox.xml" },
                                                          { "VOX.XML", "VOX.XML.xml" },
                                                          { "take.xml.old", "take.xml.old" },
                                                          { "C:\\Users\\me\\Lead", "Lead.xml" },
                                                          { "Old\\Room.xml", "Room.xml" } };
    juce::StringArray expected;
    for (const auto& [name, fileName] : cases)
    {
        bar->saveModulePreset (name);
        const auto file = olvaneFolder().getChildFile ("Gate").getChildFile (fileName);
        ASSERT_TRUE (file.existsAsFile()) << name;
        EXPECT_EQ (juce::parseXML (file)->getTagName(), "Gate") << name;
        // "Vox" and "Vox.xml" both write Vox.xml, so the name is added only once.
        expected.addIfNotAlreadyThere (juce::String ("Gate/") + fileName);
    }

    juce::StringArray written;
    // Only paths under Gate are compared, so the cases must have written exactly these files and
    // none besides.
    for (const auto& [path, bytes] : folderContents (olvaneFolder()))
        if (path.startsWith ("Gate"))
            written.add (path);
    // Both lists are sorted the same way, so the order in which files are found does not matter.
    expected.sort (false);
    written.sort (false);
    EXPECT_EQ (written, expected);
}

TEST_F (PresetFiles, WrittenFilesAreStandardXmlTextWithCrLfAndWrappedAttributes)
{
    EditableProcessor processor;
    const auto wholeBar = makeWholeBar (processor);
    const auto bar = makeModuleBar (processor, 3);
    bar->saveModulePreset ("Comp");
    // The whole-plug-in file goes through the same checks as the module file in the loop below.
    wholeBar->writePresetFile (olvaneFolder().getChildFile ("Whole.xml"));

    for (const auto& file :
         { olvaneFolder().getChildFile ("Compressor/Comp.xml"), olvaneFolder().getChildFile ("Whole.xml") })
    {
        SCOPED_TRACE (file.getFileName());
        const auto text = file.loadFileAsString();
        // The declaration is followed by an empty CRLF line before the root element.
        EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<"));
        // After the CRLF pairs are removed, no lone CR or LF may remain.
        EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n"));
        EXPECT_TRUE (text.contains ("\r\n  <"));
        EXPECT_TRUE (text.contains ("  <CompressorParameters COMPRESSOR_THRESHOLD="));

        // An attribute goes on the same line only while that line is at most 60 characters long; the others
        // continue on lines of their own.
        int continuations = 0;
        for (const auto& line : juce::StringArray::fromLines (text))
        {
            if (line.trimStart().startsWith ("COMPRESSOR_"))
                ++continuations;
            const auto indent = line.length() - line.trimStart().length();
            // On a tag line the attributes start at the first space after the indent. For "
            // <CompressorParameters ..." the indent is 2 and that space is at 23. On a
            // continuation line they start one before the indent.
            const auto attributesStart = line.trimStart().startsWith ("<") ? line.indexOf (indent, " ") : indent - 1;
            // Each `" ` ends an attribute that has another after it on the same line. Its distance
            // from attributesStart must stay within 60.
            for (int i = line.indexOf ("\" "); i >= 0; i = line.indexOf (i + 1, "\" "))
                EXPECT_LE (i + 1 - attributesStart, 60) << line;
        }
        // At least one attribute line starting with COMPRESSOR_ proves that wrapping happened.
        EXPECT_GT (continuations, 0);
    }
}

// The same compressor text is read with no mark, a UTF-8 mark and UTF-16 marks in both byte
// orders, by the module bar and by the whole bar.
TEST_F (PresetFiles, ByteOrderMarksOfUtf8AndUtf16AreRead)
{
    EditableProcessor processor;
    const auto wholeBar = makeWholeBar (processor);
    const auto bar = makeModuleBar (processor, 3);
    const auto text = compressorPreset ("COMPRESSOR_THRESHOLD=\"-41\" COMPRESSOR_RATIO=\"3\"");

    juce::MemoryBlock withUtf8Mark ("\xef\xbb\xbf", 3);
    withUtf8Mark.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const std::pair<const char*, juce::MemoryBlock> files[] = {
        { "plain.xml", juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()) },
        { "utf8 mark.xml", withUtf8Mark },
        { "utf16 le.xml", utf16 (text, false) },
        { "utf16 be.xml", utf16 (text, true) },
    };
    for (const auto& [name, bytes] : files)
    {
        SCOPED_TRACE (name);
        const auto file = documentsFolder().getChildFile (name);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        // Reset before each load so that -41 can only come from the file.
        processor.set (ParameterId::compressorThreshold, 0.0f);
        EXPECT_TRUE (bar->loadModulePresetFile (file, "Compressor"));
        EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorThreshold), -41.0f);

        processor.set (ParameterId::compressorThreshold, 0.0f);
        // The whole bar also accepts a file holding only a module section.
        EXPECT_TRUE (wholeBar->loadPresetFile (file));
        EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorThreshold), -41.0f);
    }
}

TEST_F (PresetFiles, PresetExistsIgnoresLetterCase)
{
    EditableProcessor processor;
    const auto wholeBar = makeWholeBar (processor);
    writeTextFile (olvaneFolder().getChildFile ("Warm Vox.xml"), "<PluginPreset/>");
    writeTextFile (olvaneFolder().getChildFile ("Gate/Warm Vox.xml"), "<Gate/>");
    wholeBar->refreshPresetList();
    const auto bar = makeModuleBar (processor, 0);
    EXPECT_TRUE (wholeBar->presetExists ("warm vox"));
    EXPECT_TRUE (bar->presetExists ("warm vox"));
    EXPECT_FALSE (wholeBar->presetExists ("warm"));
}

// Outside files that cannot be used: each is reported with its text, changes nothing and loses no file; only
// the values case loads (the rest of its file), and still says what it left out. Both bars, both ways in.
TEST_F (PresetFiles, FilesThatCannotBeUsedAreReportedAndChangeNothing)
{
    // 4096 bytes, each the first byte of the loop counter, as input that is not text.
    juce::MemoryBlock binary;
    for (int i = 0; i < 4096; ++i)
        binary.append (&i, 1);
    const auto valid = compressorPreset ("COMPRESSOR_THRESHOLD=\"-30\" COMPRESSOR_RATIO=\"4\"");

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* wholeBarText; // null: the whole bar loads it
        const char* moduleBarText;
        bool missing = false;
    };
    const auto bytesOf
        = [] (const juce::String& text) { return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()); };
    const auto values = [&] (const char* value) {
        return bytesOf (
            compressorPreset (juce::String ("COMPRESSOR_THRESHOLD=\"") + value + "\" COMPRESSOR_RATIO=\"4\""));
    };
    const char* const unreadable = "could not be read.";
    const char* const leftOut = "has values that could not be used; they were left unchanged.";
    // Each case gives the failure text expected from the whole bar and from the module bar. "Huge"
    // holds 2 << 20 = 2,097,152 spaces; "Truncated" keeps the first half of valid text; the last
    // three spoil only the threshold and keep ratio 4.
    const Case cases[] = {
        { "Missing", bytesOf (valid), unreadable, unreadable, true },
        { "Empty", {}, unreadable, unreadable },
        { "Huge", bytesOf ("<Compressor>" + juce::String::repeatedString (" ", 2 << 20) + "</Compressor>"),
          "is too large.", "is too large." },
        { "Binary", binary, unreadable, unreadable },
        { "Truncated", bytesOf (valid.substring (0, valid.length() / 2)), unreadable, unreadable },
        { "Reverb", bytesOf (declaration + "<Reverb><ReverbParameters Mix=\"1\"/></Reverb>"), "holds no Olvane preset.",
          "holds no Compressor preset." },
        { "Gate", bytesOf (declaration + "<Gate><GateParameters GATE_THRESHOLD=\"-30\"/></Gate>"), nullptr,
          "holds no Compressor preset." },
        { "Text", values ("abc"), leftOut, leftOut },
        { "Nan", values ("nan"), leftOut, leftOut },
        { "Huge value", values ("1e999"), leftOut, leftOut },
    };

    for (const auto& testCase : cases)
    {
        // Every case runs four times: through either bar, and either by picking its menu item or
        // by importing it through the chooser.
        for (const auto moduleBar : { false, true })
        {
            for (const auto imported : { false, true })
            {
                SCOPED_TRACE (juce::String (testCase.name) + (moduleBar ? " module bar" : " whole bar")
                              + (imported ? " import" : " menu"));
                const auto* expectedText = moduleBar ? testCase.moduleBarText : testCase.wholeBarText;
                if (expectedText == nullptr)
                    continue;

                // A fresh folder and processor for each run, so no file or value carries over from
                // the one before.
                olvaneFolder().deleteRecursively();
                EditableProcessor processor;
                const auto wholeBar = makeWholeBar (processor);
                processor.set (ParameterId::compressorThreshold, -20.0f);
                processor.set (ParameterId::compressorRatio, 2.0f);
                processor.set (ParameterId::gateThreshold, -25.0f);
                processor.setMapping (ParameterId::compressorThreshold, -40.0f, -10.0f, true);

                const auto bar = makeModuleBar (processor, 3);
                const auto folder = moduleBar ? olvaneFolder().getChildFile ("Compressor") : olvaneFolder();
                const auto file = folder.getChildFile (juce::String (testCase.name) + ".xml");
                // An empty case is made with create(), so the file exists with no bytes at all.
                ASSERT_TRUE (testCase.bytes.isEmpty()
                                 ? file.create().wasOk()
                                 : file.replaceWithData (testCase.bytes.getData(), testCase.bytes.getSize()));

                auto& menu = moduleBar ? bar->getMenu() : wholeBar->getMenu();
                MessageRecorder recorder;
                moduleBar ? recorder.listenTo (*bar) : recorder.listenTo (*wholeBar);
                ChooserStub chooser;
                chooser.answer = file;
                bar->setFileChooser (chooser.make());
                wholeBar->setFileChooser (chooser.make());
                // Rescanned so the file just written is listed by the bar under test.
                moduleBar ? bar->refreshPresetList() : wholeBar->refreshPresetList();
                // Import picks the last item, the one that opens the chooser; a menu pick finds
                // the item named after the case.
                const auto id = imported ? menu.getNumItems() : findItemId (menu, testCase.name);
                ASSERT_GT (id, 0);
                // Deleted only after the file was listed, so the item still exists while its file
                // is gone.
                if (testCase.missing)
                    file.deleteFile();

                const auto stateBefore = presetState (processor);
                const auto filesBefore = folderContents (olvaneFolder());
                pick (menu, id);
                // Listeners are removed at once because the recorder is destroyed before the bars,
                // which would otherwise keep a pointer to it.
                wholeBar->removeActionListener (&recorder);
                bar->removeActionListener (&recorder);

                // Exactly one failure message, naming the file and giving the case's text.
                EXPECT_EQ (recorder.failures,
                           juce::StringArray ("Preset file \"" + file.getFileName() + "\" " + expectedText));
                EXPECT_EQ (folderContents (olvaneFolder()), filesBefore);
                // Only the left-out-values cases change anything; every other case must leave the
                // processor's whole state exactly as it was.
                if (expectedText != leftOut)
                {
                    EXPECT_EQ (presetState (processor), stateBefore);
                    continue;
                }
                EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorRatio), 4.0f);
                // A whole-bar menu pick first resets through Clear All, so the spoiled threshold
                // ends at 0 and the gate at -58. Through the module bar or an import, the
                // threshold keeps -20 and the gate keeps -25.
                const auto expectedThreshold = moduleBar || imported ? -20.0f : 0.0f; // a pick applies Clear All
                EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorThreshold), expectedThreshold);
                EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), moduleBar || imported ? -25.0f : -58.0f);
            }
        }
    }
}

// A backslash is an ordinary character of a Linux file name: each such file is listed under its whole name and
// picking it loads that file, never one its name would point at on Windows.
TEST_F (PresetFiles, BackslashesInFileNamesAreOrdinaryCharacters)
{
    EditableProcessor processor;
    const auto wholeBar = makeWholeBar (processor);
    // The same three names go into the top folder and the Compressor folder, so both bars are
    // tested.
    for (const auto& folder : { olvaneFolder(), olvaneFolder().getChildFile ("Compressor") })
    {
        writeTextFile (folder.getChildFile ("a\\b.xml"), compressorPreset ("COMPRESSOR_THRESHOLD=\"-11\""));
        writeTextFile (folder.getChildFile ("a\\..\\b.xml"), compressorPreset ("COMPRESSOR_THRESHOLD=\"-22\""));
        writeTextFile (folder.getChildFile ("b.xml"), compressorPreset ("COMPRESSOR_THRESHOLD=\"-33\""));
    }
    // The backslash name exists as one file in the top folder, not as a sub-folder "a" holding
    // b.xml.
    ASSERT_TRUE (olvaneFolder().getChildFile ("a\\b.xml").existsAsFile());

    const auto bar = makeModuleBar (processor, 3);
    wholeBar->refreshPresetList();
    for (auto* menu : { &wholeBar->getMenu(), &bar->getMenu() })
    {
        // If "a\..\b" were read as a path it would load b.xml and give -33 instead of -22.
        for (const auto& [name, threshold] : { std::pair ("a\\b", -11.0f), std::pair ("a\\..\\b", -22.0f) })
        {
            SCOPED_TRACE (juce::String (name));
            const auto id = findItemId (*menu, name);
            ASSERT_GT (id, 0);
            processor.set (ParameterId::compressorThreshold, 0.0f);
            pick (*menu, id);
            EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorThreshold), threshold);
        }
    }
}

// A scan goes no deeper than its bound and reads no more entries than its bound, and says so.
TEST_F (PresetFiles, ScanStopsAtItsDepthAndEntryBoundsWithANotice)
{
    // Builds a chain of nested folders one level deeper than the scan allows, with one file at
    // each level.
    const auto moduleFolder = olvaneFolder().getChildFile ("Gate");
    auto deep = moduleFolder;
    for (int level = 1; level <= keffa_core::deepestPresetSubFolder + 1; ++level)
    {
        deep = deep.getChildFile ("Level " + juce::String (level));
        writeTextFile (deep.getChildFile ("At " + juce::String (level) + ".xml"), "<Gate/>");
    }
    auto scan = keffa_core::scanPresetFolder (moduleFolder, true);
    // Files at levels 1 through deepestPresetSubFolder are found; the last level's folder is
    // refused, not entered.
    EXPECT_EQ (scan.files.size(), keffa_core::deepestPresetSubFolder);
    ASSERT_EQ (scan.refused.size(), 1);
    EXPECT_TRUE (scan.refused[0].entry.endsWith ("/Level " + juce::String (keffa_core::deepestPresetSubFolder + 1)));
    // A refused folder is not the entry bound, so stoppedAtBound stays false.
    EXPECT_FALSE (scan.stoppedAtBound);
    // The top level alone never enters a folder, and says nothing of them.
    EXPECT_TRUE (keffa_core::describeRefusedEntries (keffa_core::scanPresetFolder (olvaneFolder(), false)).isEmpty());

    const auto crowded = olvaneFolder().getChildFile ("Crowded");
    ASSERT_TRUE (crowded.createDirectory().wasOk());
    // i runs from 0 to mostPresetFolderEntries inclusive, which creates one file more than the
    // bound.
    for (int i = 0; i <= keffa_core::mostPresetFolderEntries; ++i)
        ASSERT_TRUE (crowded.getChildFile (juce::String (i) + ".xml").create().wasOk());
    scan = keffa_core::scanPresetFolder (crowded, false);
    EXPECT_TRUE (scan.stoppedAtBound);
    // The scan keeps exactly the bound, and the notice names that number.
    EXPECT_EQ (scan.files.size(), keffa_core::mostPresetFolderEntries);
    EXPECT_TRUE (keffa_core::describeRefusedEntries (scan).contains (
        "Only the first " + juce::String (keffa_core::mostPresetFolderEntries) + " entries"));
}
