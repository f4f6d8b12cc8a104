/*
 * Paints for two JUCE looks: CustomToggleButton draws an outlined tick box sized from the
 * component's height instead of the box JUCE offers, and CustomTextButton fills each text button
 * as a flat rectangle outlined in the button's ComboBox outline colour.
 */
#include "editor/ButtonLooks.h"

void CustomToggleButton::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float, float, float,
                                      bool ticked, bool, bool, bool)
{
    // The box follows the component's height, whatever size JUCE asks for.
    const auto side = (float)(component.getHeight() * 0.5);
    // Example: a 20-pixel-high button gets a 10-pixel square starting 5 pixels down, centred
    // vertically; only x comes from JUCE.
    const auto top = (float)(component.getHeight() * 0.25);
    const juce::Rectangle<float> box (x, top, side, side);

    g.setColour (component.findColour (juce::ToggleButton::tickDisabledColourId));
    g.drawRoundedRectangle (box, 1.0f, 1.0f);

    if (ticked)
    {
        const auto tick = getTickShape (0.75f);
        // The tick is inset 2 pixels on every side; jmax keeps its size at zero when the box is
        // under 4 pixels.
        const auto inner = juce::jmax (side - 4.0f, 0.0f);
        g.setColour (component.findColour (juce::ToggleButton::tickColourId));
        g.fillPath (tick, tick.getTransformToScaleToFit (x + 2.0f, top + 2.0f, inner, inner, false));
    }
}

void CustomTextButton::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted,
                                             bool shouldDrawButtonAsDown)
{
    // Keyboard focus on the button or a child raises saturation and a disabled button is half
    // transparent; a press then contrasts more than a hover.
    auto colour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                      .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
        colour = colour.contrasting (shouldDrawButtonAsDown ? 0.2f : 0.05f);

    const auto area = button.getLocalBounds().toFloat();
    g.setColour (colour);
    g.fillRect (area);
    g.setColour (button.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (area, 1.0f);
}
