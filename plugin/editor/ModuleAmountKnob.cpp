/*
 * Turns normalised parameter values into the percentages that the module amount knob shows, and
 * builds that knob from a rotary slider, a reset button and a shared look. OffsetKnob looks up the
 * shared "OLVANE" macro and the module's offset parameter. It binds the slider to the offset and
 * listens to both parameters. Each callback only schedules an async update, which refreshes the
 * reset button's visibility and repaints. OffsetKnobLook keeps the same two pointers and reads
 * them on every paint to place the macro's pointer, the difference arc and the texts. Variant
 * supplies the colours, one layout factor and whether reset snaps.
 */
#include "editor/ModuleAmountKnob.h"

#include "OlvaneData.h"

#include <cmath>

namespace olvane
{

int roundPercent (double value)
{
    return (int)std::round (value);
}

bool offsetDiffersFromMacro (float offsetNormalised, float macroNormalised)
{
    // With an offset of 0.506 and a macro of 0.5, the gap is 0.6 %, which rounds to 1, so the
    // values differ. At 0.504 the gap rounds to 0 and they count as equal.
    return roundPercent (std::abs ((double)offsetNormalised - (double)macroNormalised) * 100.0) >= 1;
}

juce::String offsetDifferenceText (float offsetNormalised, float macroNormalised)
{
    // Both values are scaled before subtracting. An offset of 0.62 against a macro of 0.5 gives
    // "+12%", and 0.43 against 0.5 gives "-7%". A negative number carries its own minus, so only
    // the plus is added here.
    const auto difference = (double)offsetNormalised * 100.0 - (double)macroNormalised * 100.0;
    return (difference > 0.0 ? "+" : "") + juce::String (roundPercent (difference)) + "%";
}

juce::String amountPercentText (const juce::RangedAudioParameter& offset)
{
    const auto& range = offset.getNormalisableRange();
    // The normalised value is clamped to 0..1, mapped into the offset's plain range and snapped to
    // a legal step. Then (plain + 1) / 2 turns -1..+1 into 0..100. For example, a plain 0.5 shows
    // "75".
    const auto plain = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, offset.getValue())));
    return juce::String (roundPercent (((double)plain + 1.0) * 0.5 * 100.0));
}

//==============================================================================
template <typename Variant>
OffsetKnobLook<Variant>::OffsetKnobLook (juce::RangedAudioParameter* macro, juce::RangedAudioParameter* offset)
    : macroParameter (macro), offsetParameter (offset)
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (OlvaneColours::transparentBlack));
}

template <typename Variant>
void OffsetKnobLook<Variant>::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button,
                                                  bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The icon is drawn by the base look first, and the text is laid over it. The text box starts
    // width + 6 pixels above the button's top and ends at its bottom. For a 38 x 70 button it
    // spans -44..70, so the centred text sits at y = 13, above the icon's centre.
    juce::LookAndFeel_V2::drawDrawableButton (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    // Without both parameters there is no difference to print, so only the icon is drawn.
    if (macroParameter == nullptr || offsetParameter == nullptr)
        return;

    g.setFont (juce::Font (11.0f, juce::Font::plain));
    g.setColour (juce::Colour (Variant::resetTextColour));
    const auto width = button.getWidth();
    g.drawText (offsetDifferenceText (offsetParameter->getValue(), macroParameter->getValue()),
                juce::Rectangle<int> (0, -(width + 6), width, button.getHeight() + width + 6),
                juce::Justification::centred, true);
}

template <typename Variant>
void OffsetKnobLook<Variant>::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    g.setFont (juce::Font ((float)height * 0.2f, juce::Font::plain));

    // A missing macro counts as 0, which puts its pointer and one end of the arc at the start of
    // the travel.
    const auto macro = macroParameter != nullptr ? macroParameter->getValue() : 0.0f;

    // The stroke is 3.0 px while hovered or dragged and 2.64 px otherwise.
    const auto lineWidth = slider.isMouseOverOrDragging() ? 5.0f * 0.6f : 4.4f * 0.6f;
    // The radius is inset by half the stroke so the arc stays inside the bounds. For a 100 x 80
    // area: jmin(40, 50) - 1.32 = 38.68.
    const auto radius = (float)juce::jmin (height / 2, width / 2) - lineWidth / 2.0f;
    const auto diameter = radius * 2.0f;
    const auto centreX = (float)x + (float)width * 0.5f;
    const auto centreY = (float)y + (float)height * 0.5f;
    const juce::Rectangle<float> textSquare ((float)x + ((float)width - diameter) / 2.0f,
                                             (float)y + ((float)height - diameter) / 2.0f, diameter, diameter);

    // Both normalised positions map onto the same travel, so the macro's pointer and the module's
    // pointer share one scale.
    const auto knobAngle = rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) * sliderPos;
    const auto macroAngle = rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) * macro;
    const juce::PathStrokeType stroke (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    const juce::Colour accent (Variant::accentColour);

    juce::Path travel;
    travel.addCentredArc (centreX, centreY, radius, radius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (juce::Colour (OlvaneColours::knobTrackGrey));
    g.strokePath (travel, stroke);

    juce::Path difference;
    // This arc runs from the module's angle to the macro's in whichever direction they lie, so it
    // shows how far the offset has moved from the macro.
    difference.addCentredArc (centreX, centreY, radius, radius, 0.0f, knobAngle, macroAngle, true);
    g.setColour (accent);
    g.strokePath (difference, stroke);

    // Angle 0 points straight up. Each pointer is a thin bar starting pointerLength out from the
    // centre and running 30 % of that length back toward it, so it marks only the outer ring.
    const auto pointerLength = (float)juce::jmin (width, height) * 0.9f * 0.5f;
    const auto pointerCentre = juce::Point<int> (x + width / 2, y + height / 2).toFloat();
    const auto drawPointer = [&] (float angle, juce::Colour colour)
    {
        juce::Path pointer;
        pointer.addRectangle (0.0f, -pointerLength, pointerLength * 0.065f, pointerLength * 0.3f);
        pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (pointerCentre.x, pointerCentre.y));
        g.setColour (colour);
        g.fillPath (pointer);
    };
    // The macro's pointer is drawn first, so where the two coincide the module's coloured pointer
    // covers it.
    drawPointer (macroAngle, juce::Colour (OlvaneColours::white));
    drawPointer (knobAngle, accent);

    g.setColour (accent);
    if (offsetParameter != nullptr)
        g.drawText (amountPercentText (*offsetParameter), textSquare, juce::Justification::centred, true);
}

//==============================================================================
template <typename Variant>
OffsetKnob<Variant>::OffsetKnob (juce::AudioProcessorValueTreeState& parameters, juce::String modulePrefix)
{
    // The offset's ID is built from the prefix, for example "GATE_OLVANE_OFFSET".
    macroParameter = parameters.getParameter ("OLVANE");
    offsetParameter = parameters.getParameter (modulePrefix + "_OLVANE_OFFSET");
    // jassert only stops debug builds. In other builds a missing parameter stays null, and the
    // methods here check for null before use.
    jassert (macroParameter != nullptr && offsetParameter != nullptr);

    knobLook = std::make_unique<OffsetKnobLook<Variant>> (macroParameter, offsetParameter);
    if (macroParameter != nullptr)
        macroParameter->addListener (this);
    if (offsetParameter != nullptr)
        offsetParameter->addListener (this);

    offsetKnob.setLookAndFeel (knobLook.get());
    addAndMakeVisible (offsetKnob);
    // The attachment takes the slider's range and value from the offset parameter and writes drags
    // back to it.
    if (offsetParameter != nullptr)
        offsetAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            parameters, offsetParameter->getParameterID(), offsetKnob);

    resetIcon
        = juce::Drawable::createFromImageData (OlvaneData::reset_icon_svg, (size_t)OlvaneData::reset_icon_svgSize);
    resetButton.setLookAndFeel (knobLook.get());
    resetButton.addListener (this);
    if (resetIcon != nullptr)
        resetButton.setImages (resetIcon.get());
    addAndMakeVisible (resetButton);
    // Sets the button's visibility once before any parameter callback can arrive.
    updateResetButton();

    // The travel starts at the bottom (pi) and sweeps 1.99 pi clockwise, stopping just short of a
    // full turn so the two ends do not meet. The final true stops the knob at its ends.
    offsetKnob.setRotaryParameters (juce::MathConstants<float>::pi, juce::MathConstants<float>::pi * 2.99f, true);
    setSize (600, 100);
}

template <typename Variant> OffsetKnob<Variant>::~OffsetKnob()
{
    // Listeners go first so that no callback lands while the controls are being torn down. Then
    // the controls are detached from knobLook, which is destroyed after them.
    if (macroParameter != nullptr)
        macroParameter->removeListener (this);
    if (offsetParameter != nullptr)
        offsetParameter->removeListener (this);
    offsetAttachment.reset();
    offsetKnob.setLookAndFeel (nullptr);
    resetButton.setLookAndFeel (nullptr);
    resetButton.removeListener (this);
}

template <typename Variant> void OffsetKnob<Variant>::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The knob is as wide as the component and shifted left by a sixth of it. For example, w = 300
    // gives x = 100 - 150 = -50.
    offsetKnob.setBounds (w / 3 - w / 2, 0, w, h);

    const auto m = juce::jmin (w, h);
    // q is a quarter of the smaller side. At the default 600 x 100 size, q = 25, the button's y is
    // (50 - 25) / 7 = 3, and its height is (int)(50 x 1.85) = 92.
    const auto q = (m / 2) / 2;
    // Single precision, as the factors are given: (200 - 25) x 2.8 must make 490, not 489.
    resetButton.setBounds ((int)((float)(w / 3 - q) * Variant::resetButtonXFactor), (h / 2 - q) / 7, 38,
                           (int)((float)(m / 2) * 1.85f));
}

template <typename Variant> void OffsetKnob<Variant>::buttonClicked (juce::Button*)
{
    if (macroParameter == nullptr || offsetParameter == nullptr)
        return;

    // Reset copies the macro's normalised value into the offset. For a variant that snaps, the
    // value first goes through the macro's plain range and back, so the offset lands on one of the
    // macro's legal steps.
    auto value = macroParameter->getValue();
    if (Variant::snapsMacroOnReset)
    {
        const auto& range = macroParameter->getNormalisableRange();
        value = range.convertTo0to1 (range.snapToLegalValue (range.convertFrom0to1 (value)));
    }
    offsetParameter->setValue (value);
    // setValue alone does not notify anyone. This message reaches the host and the listeners,
    // including this component, whose async update then hides the button.
    offsetParameter->sendValueChangedMessageToListeners (value);
}

template <typename Variant> void OffsetKnob<Variant>::parameterValueChanged (int, float)
{
    // Only schedules work: repeated calls before the update runs collapse into one
    // handleAsyncUpdate on the message thread.
    triggerAsyncUpdate();
}

template <typename Variant> void OffsetKnob<Variant>::parameterGestureChanged (int, bool)
{
    triggerAsyncUpdate();
}

template <typename Variant> void OffsetKnob<Variant>::handleAsyncUpdate()
{
    updateResetButton();
    repaint();
}

template <typename Variant> void OffsetKnob<Variant>::updateResetButton()
{
    // Shown only while both parameters exist and differ by at least one percent.
    resetButton.setVisible (macroParameter != nullptr && offsetParameter != nullptr
                            && offsetDiffersFromMacro (offsetParameter->getValue(), macroParameter->getValue()));
}

// The template bodies live in this file, so only these three variants can be used elsewhere.
template class OffsetKnobLook<CompressorAmountVariant>;
template class OffsetKnobLook<GateAmountVariant>;
template class OffsetKnobLook<DeEsserAmountVariant>;
template class OffsetKnob<CompressorAmountVariant>;
template class OffsetKnob<GateAmountVariant>;
template class OffsetKnob<DeEsserAmountVariant>;

} // namespace olvane
