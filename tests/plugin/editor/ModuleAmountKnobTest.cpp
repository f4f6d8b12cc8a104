// The module amount knob: its reset button's visibility, text and click, its texts and its layout, on the real
// processor's parameter tree.
#include "editor/ModuleAmountKnob.h"
#include "processor/PluginProcessor.h"
#include "support/ImageProbes.h"
#include "support/InjectedInput.h"

#include <gtest/gtest.h>

namespace
{
// Sets the 0 to 1 value through setValueNotifyingHost, so the knob's listeners hear it as they
// would a host change.
void setNormalised (OlvaneAudioProcessor& processor, const juce::String& id, float value)
{
    processor.apvts.getParameter (id)->setValueNotifyingHost (value);
}

float normalised (OlvaneAudioProcessor& processor, const juce::String& id)
{
    return processor.apvts.getParameter (id)->getValue();
}

// Runs the message loop for 20 ms, so asynchronous updates such as the reset button's visibility
// are applied before the checks.
void letAsyncUpdatesArrive()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// Both maps are written under mappingLock, and publishMappings runs only after that lock's scope
// has closed.
void enableMapping (OlvaneAudioProcessor& processor, const juce::String& id, float start, float end)
{
    {
        const juce::ScopedLock lock (processor.mappingLock);
        processor.mappingRanges.set (id, ModdedNormalisableRange<float> (start, end));
        processor.mappingEnabled.set (id, true);
    }
    processor.publishMappings();
}
} // namespace

TEST (ModuleAmountKnob, ResetButtonShowsFromOnePercentWithTheSignedDifference)
{
    OlvaneAudioProcessor processor;
    CpKnobOffsetSlider knob (processor.apvts, "COMPRESSOR");
    auto& reset = knob.getResetButton();
    EXPECT_EQ (reset.getName(), "reset offset");

    struct Case
    {
        float macro, offset;
        bool visible;
        const char* text;
    };
    // The button shows once the offset and macro differ by a rounded whole percent. A difference
    // of 0.004 rounds to 0% and stays hidden, while 0.006 shows as "+1%". The sign follows offset
    // minus macro, so 0.32 against 0.2 reads "+12%".
    const Case cases[] = {
        { 0.5f, 0.5f, false, nullptr }, { 0.5f, 0.504f, false, nullptr }, { 0.5f, 0.496f, false, nullptr },
        { 0.5f, 0.506f, true, "+1%" },  { 0.5f, 0.494f, true, "-1%" },    { 0.2f, 0.32f, true, "+12%" },
        { 0.0f, 1.0f, true, "+100%" },  { 1.0f, 0.0f, true, "-100%" },
    };
    for (const auto& c : cases)
    {
        setNormalised (processor, ParameterId::olvane, c.macro);
        setNormalised (processor, ParameterId::compressorOffset, c.offset);
        letAsyncUpdatesArrive();
        EXPECT_EQ (reset.isVisible(), c.visible) << c.macro << " " << c.offset;
        if (c.text != nullptr)
        {
            // The text is checked only in the visible cases; the argument order is offset, then
            // macro.
            EXPECT_EQ (olvane::offsetDifferenceText (c.offset, c.macro), c.text);
        }
    }
}

TEST (ModuleAmountKnob, KnobTextRunsFromZeroToOneHundred)
{
    OlvaneAudioProcessor processor;
    auto& offset = *processor.apvts.getParameter (ParameterId::gateOffset);
    setNormalised (processor, ParameterId::olvane, 0.0f);

    // The offset's own range is -1 to 1. amountPercentText gives (value + 1) / 2 as a percentage,
    // so -1, 0 and 1 read "0", "50" and "100".
    offset.setValueNotifyingHost (offset.convertTo0to1 (-1.0f));
    EXPECT_EQ (olvane::amountPercentText (offset), "0");
    // An offset of -1 is 0 in the 0 to 1 range, equal to the macro at 0, so the two are compared
    // in that range.
    EXPECT_FALSE (olvane::offsetDiffersFromMacro (offset.getValue(), 0.0f));

    offset.setValueNotifyingHost (offset.convertTo0to1 (1.0f));
    EXPECT_EQ (olvane::amountPercentText (offset), "100");
    EXPECT_EQ (olvane::offsetDifferenceText (offset.getValue(), 0.0f), "+100%");

    offset.setValueNotifyingHost (offset.convertTo0to1 (0.0f));
    EXPECT_EQ (olvane::amountPercentText (offset), "50");
}

TEST (ModuleAmountKnob, PointersAtTheStartForOffsetMinusOneAndTheAccentAtTheEndForPlusOne)
{
    OlvaneAudioProcessor processor;
    DsKnobOffsetSlider knob (processor.apvts, "DEESSER");
    auto& slider = knob.getKnob();
    slider.setBounds (0, 0, 100, 100);
    const juce::Colour accent (olvane::DeEsserAmountVariant::accentColour);

    const auto pointerColourAt = [&] (float macro, float offset, float angle)
    {
        setNormalised (processor, ParameterId::olvane, macro);
        setNormalised (processor, ParameterId::deEsserOffset, offset);
        // A transparent ARGB image, so pixels the slider does not paint stay empty.
        juce::Image image (juce::Image::ARGB, 100, 100, true);
        juce::Graphics g (image);
        slider.paintEntireComponent (g, true);
        // The middle of a pointer drawn at the given angle: half its width across, 0.85 of the way out.
        const auto length = 100.0f * 0.9f * 0.5f;
        // length is 100 x 0.9 x 0.5 = 45. The point (1.46, -38.25) is rotated and moved to the
        // centre. At the start angle pi it becomes (48.5, 88.25), straight below the centre. floor
        // picks the pixel that contains the point.
        const auto middle = juce::Point<float> (length * 0.065f * 0.5f, -length * 0.85f)
                                .transformedBy (juce::AffineTransform::rotation (angle).translated (50.0f, 50.0f));
        return image.getPixelAt ((int)std::floor (middle.x), (int)std::floor (middle.y));
    };
    // The same start and end angles the knob's rotary parameters hold, as the layout test checks.
    const auto start = juce::MathConstants<float>::pi;
    const auto end = juce::MathConstants<float>::pi * 2.99f;
    // OLVANE at 0 and the offset at -1: the accent pointer covers the macro's white one at the start.
    EXPECT_TRUE (testsupport::near (pointerColourAt (0.0f, 0.0f, start), accent));
    // At +1 the accent pointer stands at the end of the travel.
    EXPECT_TRUE (testsupport::near (pointerColourAt (0.0f, 1.0f, end), accent));
    // The macro's pointer shows where the macro stands.
    const auto half = start + (end - start) * 0.5f;
    EXPECT_TRUE (testsupport::near (pointerColourAt (0.5f, 0.0f, half), juce::Colour (0xffffffff)));
    // With the macro halfway, an offset of -1 still puts the accent pointer at the start of the
    // travel.
    EXPECT_TRUE (testsupport::near (pointerColourAt (0.5f, 0.0f, start), accent));
}

TEST (ModuleAmountKnob, ResetClickPutsTheModuleOnTheMacroAndFollowingKeepsTheButtonHidden)
{
    OlvaneAudioProcessor processor;
    OneKnobOffsetSlider knob (processor.apvts, "GATE");
    setNormalised (processor, ParameterId::olvane, 0.3f);
    setNormalised (processor, ParameterId::gateOffset, 0.8f);
    letAsyncUpdatesArrive();
    ASSERT_TRUE (knob.getResetButton().isVisible());

    testsupport::DesktopWindow window (knob);
    testsupport::InjectedInput input (knob);
    input.click (knob.getResetButton());
    // The offset takes the macro's value as soon as the click is handled; only the button's
    // visibility waits for the message loop.
    EXPECT_FLOAT_EQ (normalised (processor, ParameterId::gateOffset), 0.3f);
    letAsyncUpdatesArrive();
    EXPECT_FALSE (knob.getResetButton().isVisible());
    // The knob shows the offset in its -1 to 1 range, so a normalised 0.3 reads 0.3 x 2 - 1 =
    // -0.4.
    EXPECT_FLOAT_EQ ((float)knob.getKnob().getValue(), 0.3f * 2.0f - 1.0f);

    // With an editor open the module follows the macro, so the two never part.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    // A mapping on the gate threshold is enabled before the macro moves; the offset then lands
    // exactly on the new macro value, 0.7.
    enableMapping (processor, ParameterId::gateThreshold, -40.0f, -10.0f);
    setNormalised (processor, ParameterId::olvane, 0.7f);
    EXPECT_FLOAT_EQ (normalised (processor, ParameterId::gateOffset), 0.7f);
    letAsyncUpdatesArrive();
    EXPECT_FALSE (knob.getResetButton().isVisible());
    // The processor is told about the editor while it still exists, before the unique_ptr deletes
    // it at the end of the scope.
    processor.editorBeingDeleted (editor.get());
}

TEST (ModuleAmountKnob, InitialLayoutOfTheThreeKnobs)
{
    OlvaneAudioProcessor processor;
    CpKnobOffsetSlider compressor (processor.apvts, "COMPRESSOR");
    OneKnobOffsetSlider gate (processor.apvts, "GATE");
    DsKnobOffsetSlider deEsser (processor.apvts, "DEESSER");

    using R = juce::Rectangle<int>;
    EXPECT_EQ (compressor.getBounds(), R (0, 0, 600, 100));
    // The knob reaches 100 pixels past the component's left edge. Its centre is -100 + 300 = 200,
    // a third of the 600-pixel width, and the end-to-end drag aims there.
    EXPECT_EQ (compressor.getKnob().getBounds(), R (-100, 0, 600, 100));
    EXPECT_EQ (compressor.getKnob().getBounds().getCentreX(), 200);
    // The compressor's reset button sits 35 pixels further right than the gate's and the
    // de-esser's.
    EXPECT_EQ (compressor.getResetButton().getBounds(), R (525, 3, 38, 92));
    EXPECT_EQ (gate.getResetButton().getBounds(), R (490, 3, 38, 92));
    EXPECT_EQ (deEsser.getResetButton().getBounds(), R (490, 3, 38, 92));

    const auto& knob = gate.getKnob();
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getRotaryParameters().startAngleRadians, juce::MathConstants<float>::pi);
    EXPECT_EQ (knob.getRotaryParameters().endAngleRadians, juce::MathConstants<float>::pi * 2.99f);
    EXPECT_DOUBLE_EQ (knob.getMinimum(), -1.0);
    EXPECT_DOUBLE_EQ (knob.getMaximum(), 1.0);
}
