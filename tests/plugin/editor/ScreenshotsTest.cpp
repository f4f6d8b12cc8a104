// Runs the plug-in's screenshot program into a temporary folder and checks every picture it lists:
// present, of the listed size and not blank.
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <set>

TEST (OlvaneScreenshots, EveryStateIsWrittenAtItsSizeAndNotBlank)
{
    // Looked up in the folder named by QUILLON_BIN_DIR; if it is not there, the test stops at the
    // next check.
    const juce::File program (juce::String (QUILLON_BIN_DIR) + "/OlvaneScreenshots");
    ASSERT_TRUE (program.existsAsFile());
    // Only this path is used here, as the folder the program writes into.
    juce::TemporaryFile folder;

    juce::ChildProcess child;
    ASSERT_TRUE (child.start (juce::StringArray { program.getFullPathName(), folder.getFile().getFullPathName() }));
    // Reading all output waits for the child to finish, so the exit code below is final; the
    // output is printed if that code is not zero.
    const auto output = child.readAllProcessOutput();
    ASSERT_EQ (child.getExitCode(), 0u) << output;

    juce::StringArray manifest;
    // Trimming first drops the trailing newline, so there is no empty last line; each line is
    // "path width height", separated by single spaces.
    manifest.addLines (folder.getFile().getChildFile ("olvane-manifest.txt").loadFileAsString().trim());
    std::set<juce::String> areas;
    for (const auto& line : manifest)
    {
        const auto fields = juce::StringArray::fromTokens (line, " ", "");
        ASSERT_EQ (fields.size(), 3) << line;
        const auto picture = juce::ImageFileFormat::loadFrom (folder.getFile().getChildFile (fields[0]));
        ASSERT_TRUE (picture.isValid()) << fields[0];
        EXPECT_EQ (picture.getWidth(), fields[1].getIntValue()) << fields[0];
        EXPECT_EQ (picture.getHeight(), fields[2].getIntValue()) << fields[0];

        // Not blank: a picture of one colour shows nothing.
        const auto first = picture.getPixelAt (0, 0);
        bool varied = false;
        // Samples every third pixel in each direction and stops at the first one that differs from
        // the top-left pixel.
        for (int y = 0; y < picture.getHeight() && !varied; y += 3)
            for (int x = 0; x < picture.getWidth() && !varied; x += 3)
                varied = picture.getPixelAt (x, y) != first;
        EXPECT_TRUE (varied) << fields[0] << " is blank";
        // The part before the first slash, such as "editor", names the area the picture belongs
        // to.
        areas.insert (fields[0].upToFirstOccurrenceOf ("/", false, false));
    }
    EXPECT_GE (manifest.size(), 15);
    EXPECT_EQ (areas, (std::set<juce::String> { "artwork", "editor", "equalizer", "kit", "panels", "presets" }));
    // The editor at every scale it offers, in both views.
    for (const auto* size : { "50 896 448", "75 960 480", "100 1280 640", "150 1920 960", "200 2560 1280" })
        for (const auto* view : { "easy", "pro" })
        {
            // Each size string is "scale width height"; for example "150 1920 960" with the pro
            // view expects the line "editor/pro-150.png 1920 960".
            const auto fields = juce::StringArray::fromTokens (size, " ", "");
            EXPECT_TRUE (manifest.contains (juce::String ("editor/") + view + "-" + fields[0] + ".png " + fields[1]
                                            + " " + fields[2]))
                << view << " " << size;
        }
    // The live window read back from the X server, after a second of frames and after each view switch.
    for (const auto* state : { "live-easy", "live-easy-to-pro", "live-pro", "live-pro-to-easy" })
        for (const auto* size : { "50.png 896 448", "200.png 2560 1280" })
            EXPECT_TRUE (manifest.contains (juce::String ("editor/") + state + "-" + size)) << state << " " << size;
    for (const auto* state : { "editor/pro-simple-panels-100.png 1280 640", "editor/about-100.png 1280 640" })
        EXPECT_TRUE (manifest.contains (state)) << state;
    for (const auto* state : { "spectrum-idle", "spectrum-sine-1k", "spectrum-peak-marker", "spectrum-band2-readout",
                               "spectrum-band0-editor", "spectrum-band2-editor" })
        EXPECT_TRUE (manifest.contains (juce::String ("equalizer/") + state + ".png 1217 257")) << state;
    for (const auto* state : { "strip-active-analyser-running", "strip-bypassed-analyser-off" })
        EXPECT_TRUE (manifest.contains (juce::String ("equalizer/") + state + ".png 1267 32")) << state;
    for (const auto* state : { "save_name", "save_notice", "save_question", "load_failure_notice" })
        EXPECT_TRUE (manifest.contains (juce::String ("presets/") + state + ".png 384 192")) << state;
    for (const auto* state : { "setup_all_pages_eq", "setup_single_gate", "setup_invalid_number" })
        EXPECT_TRUE (manifest.contains (juce::String ("presets/") + state + ".png 960 288")) << state;
    // Names ending in 100 expect 345 by 384; the others expect 691 by 768.
    for (const auto* state : { "gate-simple-100", "compressor-advanced-200", "deesser-advanced-100" })
        EXPECT_TRUE (manifest.contains (juce::String ("panels/") + state + ".png "
                                        + (juce::String (state).endsWith ("100") ? "345 384" : "691 768")))
            << state;
    // This file is only checked to exist.
    EXPECT_TRUE (folder.getFile().getChildFile ("artwork/knob_strip.png").existsAsFile());
}
