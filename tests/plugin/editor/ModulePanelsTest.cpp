// The gate, compressor and de-esser panels on the real processor's parameter tree, driven through their window
// with injected mouse and key input.
#include "editor/ModulePanels.h"
#include "plugin/support/InjectedInput.h"
#include "processor/PluginProcessor.h"

#include "OlvaneData.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Every panel test sizes its panel to these numbers, and the layout table checks exact rectangles,
// so those rectangles hold at 345 by 384 only.
constexpr int panelWidth = 345, panelHeight = 384; // the editor's panel at 100%

// Visible inside its panel and given room: what the user sees of a child.
bool shown (const juce::Component& child)
{
    // A child counts as not shown if its own visible flag is off, if it was never attached to a
    // parent, or if layout gave it a zero-sized rectangle. Checking isVisible alone would pass a
    // knob that was laid out with no room, which is the case the last lines of the layout test
    // depend on.
    return child.isVisible() && child.getParentComponent() != nullptr && !child.getBounds().isEmpty();
}

// Returns a reference into the processor, reached through the module record of the panel's
// ModuleType. A test can therefore set the view a panel will open in before building it, and can
// also read back what the panel's toggle wrote.
template <typename Panel> bool& advancedFlag (OlvaneAudioProcessor& processor)
{
    return Panel::ModuleType::record().advancedFlag (processor);
}

// These are the indices into the panel's knobs that AdvancedViewShowsItsKnobsWithNamesAndUnits
// expects shown in the advanced view. Every index missing from this list must stay hidden even in
// that view.
template <typename Panel> std::vector<int> advancedKnobs()
{
    return Panel::ModuleType::record().advancedKnobs;
}

// Typed fixture: each TYPED_TEST body runs once for each type in PanelTypes, and every run gets a
// fresh processor.
template <typename Panel> class ModulePanelTest : public ::testing::Test
{
protected:
    // The view flag is written before the panel is built because the panel takes its first view
    // from the flag. setSize then runs the layout, and shown() needs that layout to see non-empty
    // bounds.
    std::unique_ptr<Panel> makePanel (bool advanced)
    {
        advancedFlag<Panel> (processor) = advanced;
        auto panel = std::make_unique<Panel> (processor);
        panel->setSize (panelWidth, panelHeight);
        return panel;
    }

    // The processor is a fixture member, so it outlives the panels that the test bodies hold in
    // locals, since locals are destroyed before the fixture.
    OlvaneAudioProcessor processor;
};

using PanelTypes = ::testing::Types<GateEditor, CompressorEditor, DeEsserEditor>;
TYPED_TEST_SUITE (ModulePanelTest, PanelTypes);

// A window that records the keys its panel lets through.
class KeyRecorder : public juce::Component
{
public:
    // Returning true marks each key as handled, so no key goes past this window. The array keeps
    // the keys in the order they arrived, and the digit-key test reads it.
    bool keyPressed (const juce::KeyPress& key) override
    {
        received.add (key);
        return true;
    }
    juce::Array<juce::KeyPress> received;
};
} // namespace

TYPED_TEST (ModulePanelTest, SimpleViewShowsTheAmountKnobAndNoParameterKnob)
{
    auto panel = this->makePanel (false);

    EXPECT_TRUE (shown (*panel->amountKnob));
    EXPECT_TRUE (shown (panel->getAmountCaption()));
    EXPECT_EQ (panel->getAmountCaption().getText(), "Amount");
    ASSERT_NE (panel->getPercentLabel(), nullptr);
    EXPECT_TRUE (shown (*panel->getPercentLabel()));
    EXPECT_EQ (panel->getPercentLabel()->getText(), "%");
    // These controls belong to both views and must be shown here. The name streamed into each
    // failure tells which one failed.
    for (juce::Component* always :
         std::initializer_list<juce::Component*> { &panel->saverToggle, &panel->bypassButton, &panel->advancedToggle,
                                                   &panel->moduleMeter, &panel->presetBrowser })
        EXPECT_TRUE (shown (*always)) << always->getName();
    for (auto& knob : panel->knobs)
        EXPECT_FALSE (shown (knob)) << knob.getName();
    // The percent label is the only unit label the simple view keeps, next to the amount knob.
    // Every other unit label must be hidden, so it is skipped in this loop and checked on its own
    // above.
    for (auto* unit : panel->unitLabels)
    {
        if (unit != panel->getPercentLabel())
        {
            EXPECT_FALSE (unit->isVisible()) << unit->getText();
        }
    }
    // Every panel type has a knee switch and caption as members, so this check also runs for the
    // gate and de-esser, where they must be hidden as well.
    EXPECT_FALSE (shown (panel->kneeButton));
    EXPECT_FALSE (shown (panel->kneeLabel));
    EXPECT_FALSE (panel->advancedToggle.getToggleState());
}

TYPED_TEST (ModulePanelTest, AdvancedViewShowsItsKnobsWithNamesAndUnits)
{
    auto panel = this->makePanel (true);
    const auto advanced = advancedKnobs<TypeParam>();

    for (int i = 0; i < TypeParam::numKnobs; ++i)
    {
        // A knob must be shown exactly when its index is in the module record's advanced list. The
        // EXPECT_EQ below fails both for a listed knob that is hidden and for an unlisted one that
        // is shown.
        const auto expected = std::find (advanced.begin(), advanced.end(), i) != advanced.end();
        EXPECT_EQ (shown (panel->knobs[(size_t)i]), expected) << panel->knobs[(size_t)i].getName();
        if (expected)
        {
            // Only the name labels of shown knobs are checked. The label of a knob outside the
            // list may be hidden or not.
            EXPECT_TRUE (shown (panel->knobLabels[(size_t)i])) << panel->knobLabels[(size_t)i].getText();
        }
    }
    // This mirrors the simple view: every unit label except the percent label is visible, and the
    // percent label itself is hidden.
    for (auto* unit : panel->unitLabels)
        EXPECT_EQ (unit->isVisible(), unit != panel->getPercentLabel()) << unit->getText();
    EXPECT_FALSE (panel->amountKnob->isVisible());
    EXPECT_FALSE (panel->getAmountCaption().isVisible());
    // The Saver toggle belongs only to the simple view. Bypass, meter and preset bar stay in both
    // views.
    EXPECT_FALSE (panel->saverToggle.isVisible());
    EXPECT_TRUE (shown (panel->bypassButton));
    EXPECT_TRUE (shown (panel->moduleMeter));
    EXPECT_TRUE (shown (panel->presetBrowser));
    EXPECT_TRUE (panel->advancedToggle.getToggleState());
}

TYPED_TEST (ModulePanelTest, AdvancedToggleWritesTheFlagAndAStateLoadLeavesTheOpenView)
{
    auto panel = this->makePanel (false);
    // The state is captured while the flag is still false, so it can be loaded later to see
    // whether a state load moves the open panel.
    juce::MemoryBlock simpleState;
    this->processor.getStateInformation (simpleState);

    // The panel is put into a real desktop window so injected clicks reach it. Both objects must
    // outlive every click in the test.
    testsupport::DesktopWindow window (*panel);
    testsupport::InjectedInput input (*panel);
    // One real click on the toggle writes the processor flag and switches this panel's children at
    // once, with no message round trip.
    input.click (panel->advancedToggle);
    EXPECT_TRUE (advancedFlag<TypeParam> (this->processor));
    EXPECT_TRUE (shown (panel->knobs[0]));
    EXPECT_FALSE (panel->amountKnob->isVisible());

    // The next panel opens in the view just chosen.
    auto next = this->makePanel (advancedFlag<TypeParam> (this->processor));
    EXPECT_TRUE (shown (next->knobs[0]));

    // A state saved in the simple view brings the flag back, but the open panel keeps its view.
    this->processor.setStateInformation (simpleState.getData(), (int)simpleState.getSize());
    // The dispatch loop runs for 30 ms so that any update the state load posts has been delivered.
    // Without it, a panel that keeps its view could only mean the update had not run yet.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    // The flag follows the loaded state, but the open panel's knobs and toggle stay as they were.
    // An open panel changes view only through its toggle.
    EXPECT_FALSE (advancedFlag<TypeParam> (this->processor));
    EXPECT_TRUE (shown (panel->knobs[0]));
    EXPECT_TRUE (panel->advancedToggle.getToggleState());

    // The toggle still works after the flag changed underneath it. It turns off, writes false
    // again and brings back the amount knob.
    input.click (panel->advancedToggle);
    EXPECT_FALSE (advancedFlag<TypeParam> (this->processor));
    EXPECT_TRUE (shown (*panel->amountKnob));
}

TYPED_TEST (ModulePanelTest, EveryIdOfTheModuleFindsItsKnobHiddenOnesToo)
{
    auto panel = this->makePanel (true);
    // ids and knobs share indices: ids[i] must give exactly knobs[i], and the knob is named after
    // its id.
    const auto& ids = TypeParam::ModuleType::record().ids;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        auto* knob = panel->getKnobForParameter (ids[i]);
        // ASSERT stops this run at the first mismatch, because the lines that follow dereference
        // knob.
        ASSERT_EQ (knob, &panel->knobs[i]) << ids[i];
        EXPECT_EQ (knob->getName(), ids[i]);
        auto* parameter = this->processor.apvts.getParameter (ids[i]);
        // The knob works in plain units. Its maximum is the end of the parameter's range, and its
        // value is the parameter's normalised value converted back through that range.
        EXPECT_DOUBLE_EQ (knob->getMaximum(), parameter->getNormalisableRange().end) << ids[i];
        EXPECT_FLOAT_EQ ((float)knob->getValue(), parameter->convertFrom0to1 (parameter->getValue())) << ids[i];
    }
    // Ids of another module, or of the global macro, give null and never some other knob.
    EXPECT_EQ (panel->getKnobForParameter (ParameterId::eqGain), nullptr);
    EXPECT_EQ (panel->getKnobForParameter (ParameterId::olvane), nullptr);
}

TYPED_TEST (ModulePanelTest, MeterTimerRunsAt33Or41msAndSwitchesTo41OnTheFirstViewChange)
{
    auto panel = this->makePanel (false);
    const auto isCompressor = std::is_same_v<TypeParam, CompressorEditor>;
    // The compressor panel starts at 41 ms and the other two at 33 ms. setAdvancedMode is called
    // directly, without a click, so the change to 41 comes from the mode switch itself.
    EXPECT_EQ (panel->getTimerInterval(), isCompressor ? 41 : 33);
    panel->setAdvancedMode (true);
    EXPECT_EQ (panel->getTimerInterval(), 41);
}

TYPED_TEST (ModulePanelTest, MeterReadsZeroWhenBypassedAndTheFloorWithoutLevel)
{
    auto panel = this->makePanel (true);
    auto* module = this->processor.getModuleProcessor (TypeParam::ModuleType::record().moduleIndex);
    ASSERT_NE (module, nullptr);

    // timerCallback is called directly instead of waiting for the timer, so each check sees
    // exactly one meter update.
    panel->timerCallback();
    // The expected value comes from the same moduleMeterReading function, fed with the module's
    // current meter value while it is not bypassed.
    EXPECT_FLOAT_EQ (panel->moduleMeter.level, olvane::moduleMeterReading (false, module->getMeterValue()));
    // Bypass wins over the level: the reading drops to 0 whatever value the module reports.
    module->bypassed.store (true);
    panel->timerCallback();
    EXPECT_FLOAT_EQ (panel->moduleMeter.level, 0.0f);
    // The module is left unbypassed again so nothing outlasts this check.
    module->bypassed.store (false);
}

TYPED_TEST (ModulePanelTest, DigitKeysAreConsumedOtherKeysReachTheParent)
{
    auto panel = this->makePanel (true);
    // The panel sits inside a KeyRecorder, so any key the panel does not consume bubbles up to the
    // recorder.
    KeyRecorder parent;
    parent.setSize (panelWidth, panelHeight);
    parent.addAndMakeVisible (*panel);
    testsupport::DesktopWindow window (parent);
    testsupport::InjectedInput input (parent);

    // input.key returns true for the digits and also for 'A', because the recorder consumes what
    // the panel passes on. Only the recorder's list tells the two outcomes apart.
    EXPECT_TRUE (input.key (*panel, juce::KeyPress ('5')));
    EXPECT_TRUE (input.key (*panel, juce::KeyPress ('0')));
    EXPECT_TRUE (parent.received.isEmpty());
    EXPECT_TRUE (input.key (*panel, juce::KeyPress ('A')));
    ASSERT_EQ (parent.received.size(), 1);
    EXPECT_EQ (parent.received[0].getKeyCode(), 'A');
}

TYPED_TEST (ModulePanelTest, PointerReturnsWhereTheKnobDragBeganWithAPointingHand)
{
    auto panel = this->makePanel (true);
    testsupport::DesktopWindow window (*panel);
    testsupport::InjectedInput input (*panel);
    auto& knob = panel->knobs[0];
    const auto before = knob.getValue();

    // The drag starts at the knob's centre and moves 60 pixels down.
    const auto start = knob.getLocalBounds().getCentre().toFloat();
    input.drag (knob, start, { 0.0f, 60.0f });
    // Dragging down lowers the value.
    EXPECT_LT (knob.getValue(), before);
    // After the drag the mouse pointer is back at the start point, converted to screen coordinates
    // and rounded to whole pixels.
    EXPECT_EQ (juce::Desktop::getMousePosition(), knob.localPointToGlobal (start).roundToInt());
    // The cursor is read from the panel, not from the knob.
    EXPECT_TRUE (panel->getMouseCursor() == juce::MouseCursor::PointingHandCursor);
}

TEST (ModulePanelMeter, ReadingInDecibelsWithItsFloor)
{
    struct Case
    {
        bool bypassed;
        float value, expected;
    };
    // Bypassed gives 0 for any value. Unbypassed gives 20·log10(value): 1 reads 0 dB and 0.1 reads
    // -20 dB. 1e-6 would be -120 dB, so like 0 and the negative value it reads the -100 floor. The
    // tolerance is 1e-4.
    const Case cases[]
        = { { true, 0.5f, 0.0f },  { true, 0.0f, 0.0f },    { false, 0.0f, -100.0f },   { false, -60.0f, -100.0f },
            { false, 1.0f, 0.0f }, { false, 0.1f, -20.0f }, { false, 1.0e-6f, -100.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (olvane::moduleMeterReading (c.bypassed, c.value), c.expected, 1.0e-4f)
            << c.bypassed << " " << c.value;
}

TEST (DeEsserPanel, RangeKnobIsARatioAndTheTimesNeverShow)
{
    OlvaneAudioProcessor processor;
    // Each starting view is built and then switched to the other one, so attack and release are
    // checked both at construction and after a switch, in both directions.
    for (auto advanced : { false, true })
    {
        processor.deEsserEditorAdvanced = advanced;
        DeEsserEditor panel (processor);
        panel.setSize (panelWidth, panelHeight);
        auto& ratio = panel.knobs[3];
        EXPECT_EQ (panel.knobLabels[3].getText(), "Ratio");
        // A ratio is shown with two decimals followed by ":1".
        EXPECT_EQ (ratio.getTextFromValue (4.0), "4.00:1");
        // Only the unit is compared: the text from the last space on, space included, must be "
        // dB".
        EXPECT_EQ (panel.knobs[0].getTextFromValue (-20.0).fromLastOccurrenceOf (" ", true, false), " dB");
        // The attack and release knobs exist, since the lookups are dereferenced, but they are
        // hidden in every view.
        for (auto* id : { ParameterId::deEsserAttack, ParameterId::deEsserRelease })
            EXPECT_FALSE (shown (*panel.getKnobForParameter (id))) << id;
        panel.setAdvancedMode (!advanced);
        for (auto* id : { ParameterId::deEsserAttack, ParameterId::deEsserRelease })
            EXPECT_FALSE (shown (*panel.getKnobForParameter (id))) << id;
    }
}

TEST (CompressorPanel, RatioAndThresholdTexts)
{
    OlvaneAudioProcessor processor;
    CompressorEditor panel (processor);
    auto& ratio = panel.knobs[3];
    // The check uses the knob's own maximum, so it follows whatever range the panel gave the ratio
    // knob.
    EXPECT_EQ (ratio.getTextFromValue (ratio.getMaximum()), "10.00:1");

    auto& threshold = panel.knobs[0];
    auto* parameter = processor.apvts.getParameter (ParameterId::compressorThreshold);
    // The knob's threshold text must equal the parameter's own text for -20 plus the unit, so the
    // knob and the parameter format numbers the same way.
    EXPECT_EQ (threshold.getTextFromValue (-20.0), parameter->getText (parameter->convertTo0to1 (-20.0f), 0) + " dB");
    EXPECT_EQ (panel.knobs[1].getTextValueSuffix(), " ms");
    EXPECT_EQ (panel.knobs[4].getTextValueSuffix(), " dB");
    // Knob 6 has no unit suffix.
    EXPECT_EQ (panel.knobs[6].getTextValueSuffix(), "");
}

TEST (CompressorPanel, KneeSwitchSetsHardAndSoftAndShowsOnlyInTheAdvancedView)
{
    OlvaneAudioProcessor processor;
    processor.compressorEditorAdvanced = false;
    CompressorEditor panel (processor);
    panel.setSize (panelWidth, panelHeight);
    EXPECT_EQ (panel.kneeButton.getParentComponent(), nullptr); // joins only with the advanced view

    testsupport::DesktopWindow window (panel);
    testsupport::InjectedInput input (panel);
    // The click attaches the knee switch and its caption and shows both.
    input.click (panel.advancedToggle);
    ASSERT_TRUE (shown (panel.kneeButton));
    EXPECT_TRUE (shown (panel.kneeLabel));
    EXPECT_EQ (panel.kneeLabel.getText(), "Knee");

    // The raw value pointer reads the knee as the processor sees it right after each click.
    auto* knee = processor.apvts.getRawParameterValue (ParameterId::compressorKnee);
    // Each click flips the knee: the first gives 1 and the second gives 0.
    input.click (panel.kneeButton);
    EXPECT_FLOAT_EQ (knee->load(), 1.0f);
    input.click (panel.kneeButton);
    EXPECT_FLOAT_EQ (knee->load(), 0.0f);

    // Back in the simple view, the switch and its caption are hidden.
    input.click (panel.advancedToggle);
    EXPECT_FALSE (panel.kneeButton.isVisible());
    EXPECT_FALSE (panel.kneeLabel.isVisible());
}

TEST (ModulePanels, SaverToggleSendsTheModuleMessageOnEveryClick)
{
    // Keeps every action message in the order it arrived.
    struct Recorder : juce::ActionListener
    {
        void actionListenerCallback (const juce::String& message) override { messages.add (message); }
        juce::StringArray messages;
    };

    OlvaneAudioProcessor processor;
    // All three panels open in the simple view, because the Saver toggle shows only there.
    processor.gateEditorAdvanced = processor.compressorEditorAdvanced = processor.deEsserEditorAdvanced = false;
    GateEditor gate (processor);
    CompressorEditor compressor (processor);
    DeEsserEditor deEsser (processor);
    Recorder recorder;
    juce::Component window;
    // The panels sit side by side, 345 pixels apart: x goes 0, 345, 690, so the window is three
    // panels wide and no panel covers another's toggle.
    window.setSize (3 * panelWidth, panelHeight);
    int x = 0;
    for (auto* panel : std::initializer_list<juce::Component*> { &gate, &compressor, &deEsser })
    {
        panel->setBounds (x, 0, panelWidth, panelHeight);
        window.addAndMakeVisible (panel);
        x += panelWidth;
    }
    gate.addActionListener (&recorder);
    compressor.addActionListener (&recorder);
    deEsser.addActionListener (&recorder);
    testsupport::DesktopWindow shownWindow (window);
    testsupport::InjectedInput input (window);

    // Two clicks flip the gate's toggle on and then off, yet each click sends the gate message.
    input.click (gate.saverToggle);
    EXPECT_TRUE (gate.saverToggle.getToggleState());
    input.click (gate.saverToggle);
    EXPECT_FALSE (gate.saverToggle.getToggleState());
    input.click (compressor.saverToggle);
    input.click (deEsser.saverToggle);
    // Action messages arrive asynchronously. The loop lets all four arrive before the list is
    // compared in order.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (recorder.messages,
               juce::StringArray ({ EditorMessages::gatePage, EditorMessages::gatePage, EditorMessages::compressorPage,
                                    EditorMessages::deEsserPage }));
    // Each panel's preset bar carries the module's display title.
    EXPECT_EQ (gate.presetBrowser.getTitle(), "Noise Gate");
    EXPECT_EQ (compressor.presetBrowser.getTitle(), "Compressor");
    EXPECT_EQ (deEsser.presetBrowser.getTitle(), "De-esser");
}

TEST (ModulePanels, OnlyTheGatePanelHasATooltipWindow)
{
    OlvaneAudioProcessor processor;
    GateEditor gate (processor);
    CompressorEditor compressor (processor);
    DeEsserEditor deEsser (processor);
    // The gate panel owns a tooltip window that is not a child of the panel. The other two panels
    // own none.
    ASSERT_NE (gate.tooltipWindow, nullptr);
    EXPECT_EQ (gate.tooltipWindow->getParentComponent(), nullptr);
    EXPECT_EQ (compressor.tooltipWindow, nullptr);
    EXPECT_EQ (deEsser.tooltipWindow, nullptr);
}

TEST (ModulePanels, LayoutTablesAtTheEditorsFullSizePanel)
{
    using R = juce::Rectangle<int>;
    OlvaneAudioProcessor processor;
    GateEditor gate (processor);
    CompressorEditor compressor (processor);
    DeEsserEditor deEsser (processor);
    // All three panels get the full editor size. The expected rectangles below are relative to
    // each panel's own origin.
    for (auto* panel : std::initializer_list<juce::Component*> { &gate, &compressor, &deEsser })
        panel->setSize (panelWidth, panelHeight);

    struct Case
    {
        const char* what;
        juce::Component& component;
        R expected;
    };
    const Case cases[] = {
        { "meter", gate.moduleMeter, R (110, 37, 148, 6) },
        { "bypass", compressor.bypassButton, R (38, 0, 34, 16) },
        { "saver", deEsser.saverToggle, R (59, 134, 62, 31) },
        { "gate preset bar", gate.presetBrowser, R (92, 0, 144, 28) },
        { "gate view toggle", gate.advancedToggle, R (295, 0, 53, 24) },
        { "compressor preset bar", compressor.presetBrowser, R (87, 0, 157, 28) },
        { "compressor view toggle", compressor.advancedToggle, R (297, 0, 53, 24) },
        { "de-esser view toggle", deEsser.advancedToggle, R (295, 0, 53, 24) },
        { "gate threshold", gate.knobs[0], R (94, 69, 91, 75) },
        { "gate threshold name", gate.knobLabels[0], R (94, 148, 91, 15) },
        { "gate threshold unit", *gate.unitLabels[0], R (94, 121, 91, 15) },
        { "gate hold", gate.knobs[4], R (148, 165, 75, 52) },
        { "gate amount", *gate.amountKnob, R (117, 100, 227, 98) },
        { "gate caption", gate.getAmountCaption(), R (143, 158, 98, 98) },
        { "compressor ratio", compressor.knobs[3], R (155, 68, 75, 75) },
        { "compressor attack", compressor.knobs[1], R (49, 167, 75, 52) },
        { "compressor attack name", compressor.knobLabels[1], R (49, 222, 75, 15) },
        { "knee", compressor.kneeButton, R (168, 177, 52, 58) },
        { "knee caption", compressor.kneeLabel, R (155, 204, 75, 52) },
        { "compressor amount", *compressor.amountKnob, R (117, 98, 227, 98) },
        { "compressor caption", compressor.getAmountCaption(), R (144, 159, 98, 98) },
        { "de-esser width", deEsser.knobs[5], R (222, 166, 75, 52) },
        { "de-esser frequency", deEsser.knobs[4], R (86, 166, 91, 52) },
        { "de-esser amount", *deEsser.amountKnob, R (122, 96, 227, 98) },
        { "de-esser caption", deEsser.getAmountCaption(), R (146, 158, 98, 98) },
        { "de-esser percent", *deEsser.getPercentLabel(), R (122, 154, 152, 19) },
    };
    // Each failure names its entry through what.
    for (const auto& c : cases)
        EXPECT_EQ (c.component.getBounds(), c.expected) << c.what;

    // The never shown knobs get no room.
    EXPECT_TRUE (gate.getKnobForParameter (ParameterId::gateMix)->getBounds().isEmpty());
    // The compressor's knee id still has a knob, and it gets empty bounds. The knee is set through
    // kneeButton instead, as the knee test shows.
    EXPECT_TRUE (compressor.getKnobForParameter (ParameterId::compressorKnee)->getBounds().isEmpty());
}

TEST (GatePanel, WheelMovesAKnobAndADoubleClickReturnsItToTheDefault)
{
    OlvaneAudioProcessor processor;
    processor.gateEditorAdvanced = true;
    GateEditor panel (processor);
    panel.setSize (panelWidth, panelHeight);
    testsupport::DesktopWindow window (panel);
    testsupport::InjectedInput input (panel);
    auto& range = *panel.getKnobForParameter (ParameterId::gateRange);
    auto* parameter = processor.apvts.getParameter (ParameterId::gateRange);
    const auto centre = range.getLocalBounds().getCentre().toFloat();
    // The default in plain units, converted from the parameter's normalised default.
    const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());

    // The pointer is moved over the knob first, so the knob is under the pointer when the wheel
    // turns.
    input.move (range, centre);
    // A wheel delta of +0.5 must raise the value above the default.
    input.wheel (range, centre, 0.5f);
    const auto moved = parameter->convertFrom0to1 (parameter->getValue());
    EXPECT_GT (moved, defaultValue);
    // Knob and parameter agree after the wheel, so the move reached the parameter and not just the
    // knob.
    EXPECT_FLOAT_EQ ((float)range.getValue(), moved);

    // A double-click resets the parameter itself, not only the knob, to its default.
    input.doubleClick (range, centre);
    EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getValue()), defaultValue);
}

TEST (ModulePanelArtwork, PicturesHaveTheirButtonsSizes)
{
    struct Case
    {
        const char* resource;
        int width, height;
    };
    const Case cases[] = {
        { "saver_off_png", 61, 61 },      { "saver_on_png", 61, 61 },    { "advanced_off_png", 96, 96 },
        { "advanced_on_png", 96, 96 },    { "bypass_gate_png", 32, 16 }, { "bypass_compressor_png", 32, 16 },
        { "bypass_deesser_png", 32, 16 }, { "bypass_off_png", 32, 16 },  { "knee_soft_png", 80, 115 },
        { "knee_hard_png", 80, 115 },
    };
    for (const auto& c : cases)
    {
        int size = 0;
        // Resources are looked up by name. size receives the byte count, and a null return means
        // no resource has that name.
        const auto* data = OlvaneData::getNamedResource (c.resource, size);
        ASSERT_NE (data, nullptr) << c.resource;
        // The data is decoded by whichever image format recognises it, so a resource that cannot
        // be decoded gives an invalid image and fails the size checks.
        const auto image = juce::ImageFileFormat::loadFrom (data, (size_t)size);
        EXPECT_EQ (image.getWidth(), c.width) << c.resource;
        EXPECT_EQ (image.getHeight(), c.height) << c.resource;
    }

    int size = 0;
    const auto* svg = OlvaneData::getNamedResource ("reset_icon_svg", size);
    ASSERT_NE (svg, nullptr);
    // The SVG must load as a drawable whose content ends within 256 on both axes, and its root
    // must declare exactly that square as its viewBox text.
    const auto icon = juce::Drawable::createFromImageData (svg, (size_t)size);
    ASSERT_NE (icon, nullptr);
    EXPECT_LE (icon->getDrawableBounds().getRight(), 256.0f);
    EXPECT_LE (icon->getDrawableBounds().getBottom(), 256.0f);
    const auto root = juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (svg), size));
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("viewBox"), "0 0 256 256");
}
