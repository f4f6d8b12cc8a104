// The editor window on the real processor, on the desktop under Xvfb, driven with injected input: its scales,
// views, layout, meters, about dialog and what it keeps in the processor.
#include "editor/PluginEditor.h"
#include "plugin/support/InjectedInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace
{
// Runs the message loop until the condition holds, for at most two seconds.
bool settle (const std::function<bool()>& condition)
{
    for (int i = 0; i < 200 && !condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}

// Lets queued messages (asynchronous clicks and menu notifications) arrive.
void drainMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}

class PluginEditorTest : public ::testing::Test
{
protected:
    // The editor as a host gets it, at the stored scale, on the desktop.
    OlvaneAudioProcessorEditor& open()
    {
        // createEditorIfNeeded hands back a base-class pointer, so the dynamic_cast yields null
        // for any other editor type and the EXPECT_NE reports it; the fixture's unique_ptr then
        // owns the editor, so the processor's own editor pointer is never used to delete it.
        editor.reset (dynamic_cast<OlvaneAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        EXPECT_NE (editor, nullptr);
        // Showing the window queues asynchronous work, so the messages are drained before any test
        // reads sizes or visibility.
        window = std::make_unique<testsupport::DesktopWindow> (*editor);
        drainMessages();
        return *editor;
    }

    void TearDown() override
    {
        // The window, built around the editor, is removed before the editor it wraps, and both go
        // while the processor member is still alive.
        window.reset();
        editor.reset();
    }

    // Declared before the editor and window so that, as members are destroyed in reverse order,
    // the processor outlives anything the editor registers with it.
    OlvaneAudioProcessor processor;
    std::unique_ptr<OlvaneAudioProcessorEditor> editor;
    std::unique_ptr<testsupport::DesktopWindow> window;
};

// Packs the minimum width and height into x and y and the maximum width and height into width and
// height, so one EXPECT_EQ compares all four limits with a table row.
juce::Rectangle<int> limitsOf (juce::AudioProcessorEditor& editor)
{
    auto* constrainer = editor.getConstrainer();
    return { constrainer->getMinimumWidth(), constrainer->getMinimumHeight(), constrainer->getMaximumWidth(),
             constrainer->getMaximumHeight() };
}
} // namespace

TEST_F (PluginEditorTest, ScaleTableSizesAndLimits)
{
    auto& e = open();
    // With no stored scale the editor opens at the 100% row.
    EXPECT_EQ (e.getBounds().getWidth(), 1280);
    EXPECT_EQ (e.getHeight(), 640);
    EXPECT_EQ (e.getWindowSizeMenu().getText(), "100%");

    struct Row
    {
        const char* text;
        int width, height;
        juce::Rectangle<int> limits; // minimum width and height, maximum width and height
    };
    // Every row keeps width at twice height, the fixed aspect ratio, with limits at 0.65 and 2
    // times the size, truncated: 0.65 * 896 = 582.4 gives 582 and 0.65 * 448 = 291.2 gives 291,
    // while 2 * 896 = 1792.
    const Row table[] = { { "50%", 896, 448, { 582, 291, 1792, 896 } },
                          { "75%", 960, 480, { 624, 312, 1920, 960 } },
                          { "100%", 1280, 640, { 832, 416, 2560, 1280 } },
                          { "150%", 1920, 960, { 1248, 624, 3840, 1920 } },
                          { "200%", 2560, 1280, { 1664, 832, 5120, 2560 } } };
    for (int index = 0; index < 5; ++index)
    {
        SCOPED_TRACE (table[index].text);
        // The menu texts are checked in table order, so the index passed to setWindowScale and the
        // text shown for it agree.
        EXPECT_EQ (juce::String (EditorScaleIndex::menuTexts[(size_t)index]), table[index].text);
        e.setWindowScale (index);
        EXPECT_EQ (e.getWidth(), table[index].width);
        EXPECT_EQ (e.getHeight(), table[index].height);
        EXPECT_EQ (limitsOf (e), table[index].limits);
        // The index lands in processor.editorScale, which is what the state round trip further
        // down carries to a new editor.
        EXPECT_EQ (processor.editorScale, index);
        EXPECT_TRUE (e.isResizable());
        EXPECT_DOUBLE_EQ (e.getConstrainer()->getFixedAspectRatio(), 2.0);
    }

    // An index outside the table keeps the size and is still stored.
    for (auto index : { -1, 5 })
    {
        // The loop above ended on index 4, so both out-of-range values leave the 200% width of
        // 2560 while editorScale still takes the raw -1 or 5.
        e.setWindowScale (index);
        EXPECT_EQ (e.getWidth(), 2560);
        EXPECT_EQ (processor.editorScale, index);
    }
}

TEST_F (PluginEditorTest, ChoosingFiftyPercentInTheMenuGives896By448)
{
    auto& e = open();
    // Combo IDs run one above the scale index, so ID 1 is index 0, the 50% row; the selection
    // reaches the editor only once the messages are drained.
    e.getWindowSizeMenu().setSelectedId (1);
    drainMessages();
    EXPECT_EQ (e.getWidth(), 896);
    EXPECT_EQ (e.getHeight(), 448);
    EXPECT_EQ (processor.editorScale, 0);
}

TEST_F (PluginEditorTest, EachViewShowsItsOwnChildren)
{
    auto& e = open();
    // A child counts as shown only when it is visible and has non-empty bounds, so a visible
    // component laid out at zero size, like module meter 2, is left out.
    auto shownChildren = [&e]
    {
        std::set<juce::Component*> shown;
        for (auto* child : e.getChildren())
            if (child->isVisible() && !child->getBounds().isEmpty())
                shown.insert (child);
        return shown;
    };
    const std::set<juce::Component*> common { &e.getPresetBrowser(), &e.getWindowSizeMenu(), &e.getEasyButton(),
                                              &e.getProButton(),     &e.getInfoButton(),     &e.getControlModeLabel(),
                                              &e.getVolumeKnob(),    e.resizableCorner.get() };
    // Builds the expected set for one view by adding that view's own children to the ones both
    // views share.
    auto with = [&common] (std::initializer_list<juce::Component*> own)
    {
        auto all = common;
        all.insert (own.begin(), own.end());
        return all;
    };

    EXPECT_FALSE (e.isProViewShown());
    // In the Easy view only module meters 0, 1 and 3 appear; meter 2 is absent because its bounds
    // stay empty.
    EXPECT_EQ (shownChildren(),
               with ({ &e.getMacroKnob(), &e.getSaverToggle(), &e.getLevelMeter (0), &e.getLevelMeter (1),
                       &e.getLevelMeter (2), &e.getLevelMeter (3), &e.getModuleMeter (0), &e.getModuleMeter (1),
                       &e.getModuleMeter (3) }));

    testsupport::InjectedInput input (e);
    // The Pro click both switches the view and sets processor.isOn, and the spectrum's timer runs
    // only while that view is up.
    input.click (e.getProButton());
    EXPECT_TRUE (e.isProViewShown());
    EXPECT_TRUE (processor.isOn);
    EXPECT_EQ (shownChildren(),
               with ({ &e.getSpectrum(), &e.getGateEditor(), &e.getCompressorEditor(), &e.getDeEsserEditor(),
                       &e.getEqualizerEditor(), &e.getLevelMeter (4), &e.getLevelMeter (5), &e.getLevelMeter (6),
                       &e.getLevelMeter (7) }));
    EXPECT_TRUE (e.getSpectrum().isTimerRunning());

    input.click (e.getEasyButton());
    EXPECT_FALSE (processor.isOn);
    EXPECT_FALSE (e.getSpectrum().isTimerRunning());
    EXPECT_TRUE (e.getMacroKnob().isVisible());
}

TEST_F (PluginEditorTest, TheOutputKnobMovesWithTheViewAtTheNextLayout)
{
    auto& e = open();
    testsupport::InjectedInput input (e);
    const auto W = 1280.0, H = 640.0;
    // Places are fractions of the 100% size, truncated: Pro 0.875 * 1280 = 1120 and 0.71 * 640 =
    // 454.4 gives 454; Easy 0.877 * 1280 = 1122.56 gives 1122 and 0.77 * 640 = 492.8 gives 492.
    const juce::Point<int> proPlace { (int)(0.875 * W), (int)(0.71 * H) };
    const juce::Point<int> easyPlace { (int)(0.877 * W), (int)(0.77 * H) };

    input.click (e.getProButton());
    EXPECT_EQ (e.getVolumeKnob().getPosition(), proPlace);
    input.click (e.getEasyButton());
    EXPECT_EQ (e.getVolumeKnob().getPosition(), easyPlace);
    input.click (e.getProButton());
    EXPECT_EQ (e.getVolumeKnob().getPosition(), proPlace);
    // 0.058 * 1280 = 74.24 truncates to 74, the knob size in the layout table.
    EXPECT_EQ (e.getVolumeKnob().getWidth(), (int)(0.058 * W));

    // A loaded state in the Easy view switches the view but leaves the knob until the next layout.
    OlvaneAudioProcessor source;
    // A separate processor supplies a state blob with isOn false; loading it into the fixture's
    // processor makes the editor change view asynchronously, hence the settle.
    source.isOn = false;
    juce::MemoryBlock state;
    source.getStateInformation (state);
    processor.setStateInformation (state.getData(), (int)state.getSize());
    ASSERT_TRUE (settle ([&e] { return !e.isProViewShown(); }));
    EXPECT_TRUE (e.getMacroKnob().isVisible());
    // The view changed but no layout ran, so the knob sits at the Pro place until resized is
    // called directly.
    EXPECT_EQ (e.getVolumeKnob().getPosition(), proPlace);
    e.resized();
    EXPECT_EQ (e.getVolumeKnob().getPosition(), easyPlace);
}

TEST_F (PluginEditorTest, OneOutputChannelHidesTheRightMeters)
{
    // One input and one output at 48 kHz in 480-sample blocks, set before the editor opens;
    // timerCallback is called by hand so the meters update without waiting for the timer.
    processor.setPlayConfigDetails (1, 1, 48000.0, 480);
    auto& e = open();
    e.timerCallback();
    for (int i : { 0, 2 })
        EXPECT_TRUE (e.getLevelMeter (i).isVisible()) << i;
    for (int i : { 1, 3 })
        EXPECT_FALSE (e.getLevelMeter (i).isVisible()) << i;

    // Both the view and isOn are set, and the Pro meters take the channel count only at the next
    // timerCallback.
    e.setProMode (true);
    processor.isOn = true;
    e.timerCallback();
    for (int i : { 4, 6 })
        EXPECT_TRUE (e.getLevelMeter (i).isVisible()) << i;
    for (int i : { 5, 7 })
        EXPECT_FALSE (e.getLevelMeter (i).isVisible()) << i;
}

TEST_F (PluginEditorTest, MetersReadTheProcessorAndABypassedModuleReadsZero)
{
    auto& e = open();
    // Twenty 480-sample blocks at 48 kHz give 200 ms of a 0.3-amplitude sine whose phase runs on
    // across blocks through block * 480 + i.
    processor.prepareToPlay (48000.0, 480);
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    // The bypass is set through the parameter before any block runs, so every block passes through
    // a bypassed gate.
    processor.apvts.getParameter (ParameterId::gateBypass)->setValueNotifyingHost (1.0f);
    for (int block = 0; block < 20; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 480; ++i)
                buffer.setSample (channel, i, 0.3f * std::sin (0.05f * (float)(block * 480 + i)));
        processor.processBlock (buffer, midi);
    }
    // Nothing is processed between this call and the checks, so the meters must equal the
    // processor's current values exactly.
    e.timerCallback();

    EXPECT_FLOAT_EQ (e.getLevelMeter (0).level, processor.inputLevelLeft.getCurrentValue());
    EXPECT_FLOAT_EQ (e.getLevelMeter (3).level, processor.outputLevelRight.getCurrentValue());
    EXPECT_GT (e.getLevelMeter (0).level, -30.0f);
    EXPECT_FLOAT_EQ (e.getModuleMeter (0).level, 0.0f); // gate bypassed
    auto* compressor = processor.getModuleProcessor (3);
    // The expected reading is computed by olvane::moduleMeterReading from the compressor's own
    // meter value; module index 3 is read by module meter 3.
    EXPECT_FLOAT_EQ (e.getModuleMeter (3).level, olvane::moduleMeterReading (false, compressor->getMeterValue()));
    // The equaliser's meter follows its module but never shows.
    EXPECT_TRUE (e.getModuleMeter (2).getBounds().isEmpty());
    // Module meter 2 passes if it is either not showing or laid out at zero size.
    EXPECT_FALSE (e.getModuleMeter (2).isShowing() && !e.getModuleMeter (2).getBounds().isEmpty());
}

TEST_F (PluginEditorTest, IsOnOpensTheProViewWithItsButtonOn)
{
    // isOn is set before opening, so the editor starts in the Pro view and the knob is at the Pro
    // place worked out above.
    processor.isOn = true;
    auto& e = open();
    EXPECT_TRUE (e.getProButton().getToggleState());
    EXPECT_FALSE (e.getEasyButton().getToggleState());
    EXPECT_TRUE (e.getSpectrum().isVisible());
    EXPECT_FALSE (e.getMacroKnob().isVisible());
    EXPECT_EQ (e.getVolumeKnob().getPosition(), juce::Point<int> (1120, 454));
}

TEST_F (PluginEditorTest, LayoutAt1280By640)
{
    processor.isOn = true;
    auto& e = open();
    ASSERT_EQ (e.getBounds().getWidth(), 1280);

    struct Row
    {
        const char* name;
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    // Taken in the Pro view; Easy-only children such as the macro knob still hold bounds while
    // hidden. The right-hand level meters are mirrored, 3 left of 2 and 7 left of 6, and the about
    // dialog's 321 leaves equal margins in 1280.
    const Row table[] = {
        { "macroKnob", &e.getMacroKnob(), { 448, 153, 384, 384 } },
        { "volumeKnob", &e.getVolumeKnob(), { 1120, 454, 74, 74 } },
        { "gate meter", &e.getModuleMeter (0), { 318, 582, 153, 5 } },
        { "compressor meter", &e.getModuleMeter (3), { 564, 582, 153, 5 } },
        { "de-esser meter", &e.getModuleMeter (1), { 810, 582, 153, 5 } },
        { "equaliser meter", &e.getModuleMeter (2), { 0, 0, 0, 0 } },
        { "level 0", &e.getLevelMeter (0), { 111, 188, 3, 256 } },
        { "level 1", &e.getLevelMeter (1), { 119, 188, 3, 256 } },
        { "level 2", &e.getLevelMeter (2), { 1162, 188, 3, 256 } },
        { "level 3", &e.getLevelMeter (3), { 1154, 188, 3, 256 } },
        { "level 4", &e.getLevelMeter (4), { 32, 372, 3, 256 } },
        { "level 5", &e.getLevelMeter (5), { 39, 372, 3, 256 } },
        { "level 6", &e.getLevelMeter (6), { 1249, 372, 3, 256 } },
        { "level 7", &e.getLevelMeter (7), { 1241, 372, 3, 256 } },
        { "presetBrowser", &e.getPresetBrowser(), { 506, 6, 245, 32 } },
        { "windowSizeMenu", &e.getWindowSizeMenu(), { 1228, 3, 96, 32 } },
        { "easyButton", &e.getEasyButton(), { 47, 15, 49, 19 } },
        { "proButton", &e.getProButton(), { 84, 15, 44, 19 } },
        { "spectrum", &e.getSpectrum(), { 33, 89, 1217, 257 } },
        { "gateEditor", &e.getGateEditor(), { 38, 384, 345, 384 } },
        { "compressorEditor", &e.getCompressorEditor(), { 383, 384, 345, 384 } },
        { "deEsserEditor", &e.getDeEsserEditor(), { 728, 384, 345, 384 } },
        { "equalizerEditor", &e.getEqualizerEditor(), { 12, 56, 1267, 32 } },
        { "aboutDialog", &e.getAboutDialog(), { 321, 82, 638, 477 } },
        { "infoButton", &e.getInfoButton(), { 12, 1, 37, 30 } },
        { "saverToggle", &e.getSaverToggle(), { 312, 294, 133, 48 } },
        { "controlModeLabel", &e.getControlModeLabel(), { 48, 2, 76, 12 } },
    };
    for (const auto& row : table)
        EXPECT_EQ (row.child->getBounds(), row.bounds) << row.name;

    // The smaller of 1280 / 1024 = 1.25 and 640 / 600 ≈ 1.0667 wins, so height sets the scale and
    // both looks share it.
    const auto uiScale = juce::jmin (1280.0f / 1024.0f, 640.0f / 600.0f);
    EXPECT_FLOAT_EQ (e.getLabelLook().uiScale, uiScale);
    EXPECT_FLOAT_EQ (e.getPanelLook().uiScale, uiScale);
}

TEST_F (PluginEditorTest, AboutDialogAt638By477)
{
    auto& e = open();
    auto& about = e.getAboutDialog();
    EXPECT_FALSE (about.isVisible());

    testsupport::InjectedInput input (e);
    input.click (e.getInfoButton());
    ASSERT_TRUE (about.isVisible());
    ASSERT_EQ (about.getBounds().getWidth(), 638);
    ASSERT_EQ (about.getHeight(), 477);

    // Text rows are 31 high with 10-pixel gaps, 181 + 31 + 10 = 222 and 222 + 31 + 10 = 263; the
    // close button's 610 is 638 - 12 - 16, a 12-pixel margin.
    EXPECT_FLOAT_EQ (about.getTextFont().getHeight(), 31.005f);
    EXPECT_EQ (about.getVersionArea(), juce::Rectangle<int> (0, 181, 638, 31));
    EXPECT_EQ (about.getNoticeArea(), juce::Rectangle<int> (0, 222, 638, 31));
    EXPECT_EQ (about.getSupportLink().getBounds(), juce::Rectangle<int> (0, 263, 638, 31));
    EXPECT_EQ (about.getCloseButton().getBounds(), juce::Rectangle<int> (610, 12, 16, 16));

    EXPECT_EQ (about.getSupportLink().getButtonText(), AboutDialog::getSupportLinkText());
    EXPECT_EQ (about.getSupportLink().getURL(), AboutDialog::getSupportUrl());
    EXPECT_EQ (about.getSupportLink().getTooltip(), "Click to open the link");
    // toString (false) leaves out any query parameters, so only the address itself is searched.
    EXPECT_TRUE (AboutDialog::getSupportUrl().toString (false).contains ("example.com"));
    EXPECT_TRUE (AboutDialog::getLegalNotice().contains ("Tovalo Plug-ins"));

    // The tip itself shows through the gate panel's tooltip window (ModulePanels' test). The real pointer is
    // not rested on the link here: the X server's pointer is shared by the test processes running beside this
    // one, so where it rests is not this test's to decide.

    input.click (about.getCloseButton());
    EXPECT_FALSE (about.isVisible());
}

TEST (AboutDialog, TheCrossShrinksUnder40Pixels)
{
    // A standalone dialog with no editor. Each side of the cross is the dialog side minus 24, held
    // between 0 and 16: 30 - 24 = 6 wide, 30 - 24 = 6 high at 20 by 30, and 0 once the side is 24
    // or less.
    AboutDialog about;
    struct Row
    {
        int width, height;
        juce::Rectangle<int> cross;
    };
    for (const auto& row : { Row { 40, 40, { 12, 12, 16, 16 } }, Row { 30, 100, { 12, 12, 6, 16 } },
                             Row { 20, 30, { 12, 12, 0, 6 } }, Row { 10, 10, { 12, 12, 0, 0 } } })
    {
        about.setSize (row.width, row.height);
        EXPECT_EQ (about.getCloseButton().getBounds(), row.cross) << row.width << " x " << row.height;
    }
}

TEST_F (PluginEditorTest, ViewAndScaleSurviveAStateRoundTrip)
{
    auto& e = open();
    testsupport::InjectedInput input (e);
    input.click (e.getProButton());
    // ID 4 is index 3, the 150% row, 1920 by 960; the window and editor go before the restore so
    // only the saved state links the two processors.
    e.getWindowSizeMenu().setSelectedId (4);
    drainMessages();
    ASSERT_EQ (e.getWidth(), 1920);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    window.reset();
    editor.reset();

    OlvaneAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int)state.getSize());
    // Messages queued by setStateInformation arrive before the editor exists, so it is built from
    // the restored view and scale.
    drainMessages();
    std::unique_ptr<OlvaneAudioProcessorEditor> reopened (
        dynamic_cast<OlvaneAudioProcessorEditor*> (restored.createEditorIfNeeded()));
    drainMessages();
    EXPECT_TRUE (reopened->isProViewShown());
    EXPECT_EQ (reopened->getWidth(), 1920);
    EXPECT_EQ (reopened->getHeight(), 960);
}

TEST_F (PluginEditorTest, TheSaverToggleToggles)
{
    auto& e = open();
    testsupport::InjectedInput input (e);
    // After the click the toggle reads on and is no longer visible, while its text stays "Saver".
    input.click (e.getSaverToggle());
    EXPECT_TRUE (e.getSaverToggle().getToggleState());
    EXPECT_FALSE (e.getSaverToggle().isVisible());
    EXPECT_EQ (e.getSaverToggle().getButtonText(), "Saver");
}

TEST_F (PluginEditorTest, AClosedEditorLeavesTheProcessorsBroadcasters)
{
    open();
    window.reset();
    editor.reset();
    // A listener left behind would be called on the destroyed editor.
    for (auto* broadcaster : { &processor.stateChangedBroadcaster, &processor.moduleChangedBroadcaster,
                               &processor.presetChangedBroadcaster })
        broadcaster->sendSynchronousChangeMessage();
    // Reopening on the same processor must still give a showing editor; TearDown disposes of this
    // second one.
    EXPECT_TRUE (open().isShowing());
}

TEST_F (PluginEditorTest, KnobLookupsGoThroughThePanels)
{
    auto& e = open();
    EXPECT_EQ (e.getGateKnobForParameter (ParameterId::gateThreshold),
               e.getGateEditor().getKnobForParameter (ParameterId::gateThreshold));
    EXPECT_NE (e.getGateKnobForParameter (ParameterId::gateThreshold), nullptr);
    EXPECT_NE (e.getCompressorKnobForParameter (ParameterId::compressorRatio), nullptr);
    // The de-esser lookup for the first gate parameter id must not return the gate's knob, and the
    // gate lookup gives null for a compressor id.
    EXPECT_NE (e.getDeEsserKnobForParameter (gateParameterIds[0]), e.getGateKnobForParameter (gateParameterIds[0]));
    EXPECT_EQ (e.getGateKnobForParameter (ParameterId::compressorRatio), nullptr);
}
