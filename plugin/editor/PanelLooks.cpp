/*
 * Implements PanelLook, the knob, menu, combo-box, toggle, bubble and linear-slider drawing shared
 * by four look variants, which differ only in the Variant's static constants. Every colour comes
 * from the virtual getters (accent, neutral, text), so a subclass that overrides one changes every
 * place that uses it. Fonts are built on the typefaces of the shared EmbeddedTypefaces resource,
 * at fixed sizes or at a knob's computed height. The template bodies live only here, so the
 * explicit instantiations at the end decide which variants can be linked.
 */
#include "editor/PanelLooks.h"

namespace olvane
{

namespace
{

// Every stroke in these looks has rounded end caps; only the joint style is left to the caller.
juce::PathStrokeType roundedStroke (float width, juce::PathStrokeType::JointStyle joint)
{
    return juce::PathStrokeType (width, joint, juce::PathStrokeType::rounded);
}
} // namespace

template <typename Variant> PanelLook<Variant>::PanelLook()
{
    const auto accent = getAccentColour();
    // Popup windows stay see-through, so the rounded corners of their background show what lies behind.
    setColour (juce::PopupMenu::backgroundColourId, accent.withAlpha ((juce::uint8)0));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (OlvaneColours::lightGrey));
    setColour (juce::BubbleComponent::backgroundColourId, accent);
    setColour (juce::BubbleComponent::outlineColourId, juce::Colour (OlvaneColours::lightGrey));
    // The bubble shadow is the accent colour at half alpha (0x80), radius 2, offset one pixel
    // down; drawBubble attaches it to each bubble it paints.
    bubbleShadow.setShadowProperties (juce::DropShadow (accent.withAlpha ((juce::uint8)0x80), 2, { 0, 1 }));
}

// Shared by the fixed-size font getters and by the knob text, whose height follows the knob's
// size.
template <typename Variant>
juce::Font PanelLook<Variant>::fontOn (const juce::Typeface::Ptr& typeface, float height) const
{
    juce::Font font (typeface);
    font.setHeight (height);
    return font;
}

template <typename Variant> juce::Font PanelLook<Variant>::getRegularFont()
{
    return fontOn (typefaces->latoRegular, 11.0f);
}

template <typename Variant> juce::Font PanelLook<Variant>::getLightFont()
{
    return fontOn (typefaces->latoLight, 11.0f);
}

template <typename Variant> juce::Font PanelLook<Variant>::getMediumFont()
{
    return fontOn (typefaces->latoMedium, 16.0f);
}

template <typename Variant> juce::Font PanelLook<Variant>::getThinFont()
{
    return fontOn (typefaces->latoThin, 14.0f);
}

template <typename Variant> juce::Font PanelLook<Variant>::getSemiBoldFont()
{
    return fontOn (typefaces->latoSemiBold, 17.0f);
}

template <typename Variant> void PanelLook<Variant>::fillHighlight (juce::Graphics& g, const juce::Rectangle<int>& area)
{
    // 0x4c is about 30% alpha, so the highlight tints the area rather than covering it.
    g.setColour (getAccentColour().withAlpha ((juce::uint8)0x4c));
    g.fillRoundedRectangle (area.toFloat(), 8.0f);
}

template <typename Variant>
template <typename V, std::enable_if_t<V::hasOwnLinearSliderAndBoxes, int>>
void PanelLook<Variant>::drawCrossBox (juce::Graphics& g, const juce::Rectangle<float>& area)
{
    // Only variants whose hasOwnLinearSliderAndBoxes is true have this member; enable_if removes
    // it for the others.
    g.setColour (getAccentColour());
    g.fillRoundedRectangle (area, 8.0f);
    g.setColour (getNeutralColour().withAlpha ((juce::uint8)0x80));
    g.drawLine (area.getCentreX(), area.getY(), area.getCentreX(), area.getBottom(), 2.0f);
    g.drawLine (area.getX(), area.getCentreY(), area.getRight(), area.getCentreY(), 2.0f);
}

template <typename Variant>
template <typename V, std::enable_if_t<V::hasOwnLinearSliderAndBoxes, int>>
void PanelLook<Variant>::fillRoundedBox (juce::Graphics& g, const juce::Rectangle<float>& area)
{
    g.setColour (getTextColour());
    // The 2 px outline is centred on the rectangle's edge, so pulling it in by 0.75 keeps most of
    // its outer half inside the area.
    g.drawRoundedRectangle (area.reduced (0.75f), 8.0f, 2.0f);
}

template <typename Variant> void PanelLook<Variant>::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto area = juce::Rectangle<int> (width, height).toFloat();
    g.setColour (getAccentColour());
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (getNeutralColour());
    g.drawRoundedRectangle (area, 4.0f, 2.0f);
}

template <typename Variant> juce::Font PanelLook<Variant>::getMenuItemFont (int itemHeight)
{
    auto font = getThinFont();
    // The row keeps 2 px and a 1.2 line factor: a 20 px row allows 18 / 1.2 = 15, so the 14 px
    // thin font stays; a 15 px row allows about 10.8 and the font shrinks to it. Rows of 2 px or
    // less give 0.
    const auto maxFontHeight = (float)juce::jmax (0, itemHeight - 2) / 1.2f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    return font;
}

template <typename Variant>
void PanelLook<Variant>::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool, bool isActive,
                                            bool isHighlighted, bool isTicked, bool, const juce::String& text,
                                            const juce::String&, const juce::Drawable*, const juce::Colour*)
{
    // Separators draw as empty rows and sub-menus get no arrow: the panels' menus have neither.
    const auto textColour = getTextColour();
    auto r = area.reduced (1);

    juce::Colour colour;
    // Only an active, highlighted row gets the neutral fill and brighter text; inactive rows draw
    // their text at half alpha.
    if (isActive && isHighlighted)
    {
        g.setColour (getNeutralColour());
        g.fillRect (r);
        colour = textColour.brighter (1.0f);
    }
    else
    {
        colour = textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f);
    }

    // The side inset is a twentieth of the width, at most 5 px: an 80 px row gets 4 px per side, a
    // 200 px row gets 5.
    const auto sideInset = juce::jmin (5, area.getWidth() / 20);
    r.removeFromLeft (sideInset);
    r.removeFromRight (sideInset);

    const auto font = getMenuItemFont (area.getHeight());
    g.setFont (font);
    const auto maxFontHeight = (float)r.getHeight() / 1.2f;
    // A square tick column, as wide as the font's room, is taken from the left of every row,
    // ticked or not, so all item texts start at the same x.
    const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), juce::roundToInt (maxFontHeight))).toFloat();

    g.setColour (colour);
    if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        const auto inset = iconArea.getWidth() / 5.0f;
        // The tick is narrowed by a fifth of the column width on each side and scaled to fit with
        // its proportions kept.
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (inset, 0.0f), true));
    }

    // Leaves 3 px between the text and the row's right edge.
    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);
}

template <typename Variant>
void PanelLook<Variant>::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox&)
{
    g.setColour (juce::Colour (OlvaneColours::controlOrange));
    g.fillRoundedRectangle (0.0f, 0.0f, (float)width, (float)height, 2.0f);

    // The chevron is a V 12 px wide and 6 px tall whose right end sits 9 px from the right edge;
    // at width 100 and height 30 it runs through (79,13), (85,19) and (91,13).
    const auto h2 = height / 2;
    juce::Path chevron;
    chevron.startNewSubPath ((float)(width - 21), (float)(h2 - 2));
    chevron.lineTo ((float)(width - 15), (float)(h2 + 4));
    chevron.lineTo ((float)(width - 9), (float)(h2 - 2));
    g.setColour (getAccentColour());
    g.strokePath (chevron, roundedStroke (2.0f, juce::PathStrokeType::mitered));
}

template <typename Variant> juce::Font PanelLook<Variant>::getComboBoxFont (juce::ComboBox&)
{
    return getSemiBoldFont();
}

template <typename Variant> void PanelLook<Variant>::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label stops 30 px short of the right edge, which keeps it clear of the chevron drawn
    // between width-21 and width-9.
    label.setBounds (3, 3, box.getWidth() - 30, box.getHeight() - 3);
    label.setColour (juce::Label::textColourId, getAccentColour());
    label.setFont (juce::Font (12.0f));
    label.setJustificationType (juce::Justification::centred);
}

template <typename Variant>
void PanelLook<Variant>::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The fill follows the toggle state through the two tick colour ids, brightened by 0.1 on
    // hover and darkened by 0.2 while pressed.
    auto colour = button.findColour (button.getToggleState() ? juce::ToggleButton::tickColourId
                                                             : juce::ToggleButton::tickDisabledColourId);
    colour
        = colour.brighter (shouldDrawButtonAsHighlighted ? 0.1f : 0.0f).darker (shouldDrawButtonAsDown ? 0.2f : 0.0f);
    g.setColour (colour);
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), 6.0f);

    // Power symbol with its gap at the top.
    const auto cx = (float)button.getWidth() / 2.0f;
    const auto cy = (float)button.getHeight() / 2.0f;
    juce::Path power;
    power.addCentredArc (cx, cy, 5.0f, 5.0f, 1.5708f, -0.5f, 3.64f, true);
    // The short line from 2 to 5 px above the centre is the stem of the power symbol.
    power.startNewSubPath (cx, cy - 2.0f);
    power.lineTo (cx, cy - 5.0f);
    g.setColour (getAccentColour());
    g.strokePath (power, roundedStroke (2.5f, juce::PathStrokeType::mitered));
}

template <typename Variant>
void PanelLook<Variant>::drawBubble (juce::Graphics& g, juce::BubbleComponent& bubble, const juce::Point<float>& tip,
                                     const juce::Rectangle<float>& body)
{
    setComponentEffectForBubbleComponent (bubble);

    // The arrow's target is pulled 6 px toward the body: up when the tip lies below the body, down
    // otherwise.
    const auto tipY = tip.y > body.getBottom() ? tip.y - 6.0f : tip.y + 6.0f;
    // The arrow base is the smallest of 15 px and a fifth of the body's width and height; a 100 by
    // 30 body gets 6 px.
    const auto arrowBase = juce::jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f);

    juce::Path shape;
    shape.addBubble (body.reduced (0.5f), body.getUnion (juce::Rectangle<float> (tip.x, tip.y, 1.0f, 1.0f)),
                     { tip.x, tipY }, 2.0f, arrowBase);
    g.setColour (bubble.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (shape);
    g.setColour (bubble.findColour (juce::BubbleComponent::outlineColourId));
    g.strokePath (shape, juce::PathStrokeType (1.0f));
}

template <typename Variant>
void PanelLook<Variant>::setComponentEffectForBubbleComponent (juce::BubbleComponent& bubble)
{
    bubble.setComponentEffect (&bubbleShadow);
}

template <typename Variant> int PanelLook<Variant>::getSliderPopupPlacement (juce::Slider& slider)
{
    switch (slider.getSliderStyle())
    {
    // Rotary knobs show their value bubble above the knob, every other slider style below it.
    case juce::Slider::Rotary:
    case juce::Slider::RotaryHorizontalDrag:
    case juce::Slider::RotaryVerticalDrag:
    case juce::Slider::RotaryHorizontalVerticalDrag:
        return juce::BubbleComponent::above;
    default:
        return juce::BubbleComponent::below;
    }
}

template <typename Variant>
void PanelLook<Variant>::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                           juce::Slider& slider)
{
    // Variants that lack their own linear slider, such as the CoT look, fall back to the
    // LookAndFeel_V4 drawing.
    if constexpr (!Variant::hasOwnLinearSliderAndBoxes)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
    }
    else
    {
        const auto horizontal = slider.isHorizontal();
        // Horizontal tracks run left to right at mid-height and vertical tracks bottom to top, so
        // the minimum always sits at the start point.
        const auto start = horizontal ? juce::Point<float> ((float)x, (float)y + (float)height / 2.0f)
                                      : juce::Point<float> ((float)x + (float)width / 2.0f, (float)(y + height));
        const auto end
            = horizontal ? juce::Point<float> ((float)(x + width), start.y) : juce::Point<float> (start.x, (float)y);
        const auto stroke = roundedStroke (6.0f, juce::PathStrokeType::curved);

        juce::Path track;
        track.startNewSubPath (start);
        track.lineTo (end);
        g.setColour (getAccentColour());
        g.strokePath (track, stroke);

        // The thumb is 0.4 times its size wide: 5.6 by 14 px at rest, 6 by 15 px while hovered or
        // dragged.
        const auto thumbSize = slider.isMouseOverOrDragging() ? 15.0f : 14.0f;
        g.setColour (juce::Colour (OlvaneColours::controlOrange));
        const auto value = horizontal ? juce::Point<float> (sliderPos, (float)y + (float)height / 2.0f)
                                      : juce::Point<float> ((float)x + (float)width / 2.0f, sliderPos);

        // The coloured part of the track is drawn only once the thumb has left the minimum; it
        // ends 0.2 px short of the thumb's x.
        if (sliderPos > minSliderPos)
        {
            juce::Path valueTrack;
            valueTrack.startNewSubPath (start);
            valueTrack.lineTo (value.x - 0.2f, value.y);
            g.strokePath (valueTrack, stroke);
        }

        g.fillRoundedRectangle (juce::Rectangle<float> (0.4f * thumbSize, thumbSize).withCentre (value), 2.0f);
    }
}

template <typename Variant> juce::String PanelLook<Variant>::getKnobText (double value)
{
    // std::round sends halves away from zero, so 2.5 shows "3"; -0.3 rounds to negative zero,
    // which is shown as "0".
    const auto text = juce::String (std::round (value), 0);
    return text == "-0" ? juce::String ("0") : text;
}

template <typename Variant>
PanelKnobLayout PanelLook<Variant>::getKnobLayout (int x, int y, int width, int height, bool hoveredOrDragged)
{
    PanelKnobLayout layout;
    layout.strokeWidth = hoveredOrDragged ? Variant::hoveredStrokeWidth : Variant::strokeWidth;
    // The radius comes from integer halves of the size. At 60 by 50 it is 25, the square is 50 by
    // 50 and starts 5 px in from x, and the text is 15 px tall.
    const auto radius = (float)juce::jmin (height / 2, width / 2);
    layout.square = { (float)x + ((float)width - 2.0f * radius) / 2.0f,
                      (float)y + ((float)height - 2.0f * radius) / 2.0f, 2.0f * radius, 2.0f * radius };
    layout.centre = { (float)x + (float)width / 2.0f, (float)y + (float)height / 2.0f };
    // The arc radius is pulled in by half the stroke width so the stroke stays inside the square:
    // with 2.2 px it is 23.9 at radius 25.
    layout.arcRadius = radius - layout.strokeWidth / 2.0f;
    layout.textHeight = (float)(0.3 * height);
    return layout;
}

template <typename Variant>
void PanelLook<Variant>::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto layout = getKnobLayout (x, y, width, height, slider.isMouseOverOrDragging());
    const auto stroke = roundedStroke (layout.strokeWidth, juce::PathStrokeType::curved);
    const auto r = layout.arcRadius;

    juce::Path track;
    track.addCentredArc (layout.centre.x, layout.centre.y, r, r, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (juce::Colour (OlvaneColours::knobTrackGrey));
    g.strokePath (track, stroke);

    juce::Path value;
    // The value arc covers the fraction sliderPos of the sweep: with start -2.4 and end 2.4
    // radians, position 0.5 ends it at 0.
    value.addCentredArc (layout.centre.x, layout.centre.y, r, r, 0.0f, rotaryStartAngle,
                         rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle), true);
    g.setColour (juce::Colour (Variant::valueArcColour));
    g.strokePath (value, stroke);

    g.setColour (juce::Colour (OlvaneColours::knobTextGrey));
    g.setFont (fontOn (typefaces->latoRegular, layout.textHeight));
    g.drawText (getKnobText (slider.getValue()), layout.square, juce::Justification::centred, true);
}

// The member templates drawCrossBox and fillRoundedBox are not instantiated along with their
// classes, so they are listed separately, and only for the three variants whose enable_if allows
// them.
template class PanelLook<CustomLookVariant>;
template class PanelLook<CompCustomLookVariant>;
template class PanelLook<DsCustomLookVariant>;
template class PanelLook<CoTLookVariant>;
template void PanelLook<CustomLookVariant>::drawCrossBox (juce::Graphics&, const juce::Rectangle<float>&);
template void PanelLook<CustomLookVariant>::fillRoundedBox (juce::Graphics&, const juce::Rectangle<float>&);
template void PanelLook<CompCustomLookVariant>::drawCrossBox (juce::Graphics&, const juce::Rectangle<float>&);
template void PanelLook<CompCustomLookVariant>::fillRoundedBox (juce::Graphics&, const juce::Rectangle<float>&);
template void PanelLook<DsCustomLookVariant>::drawCrossBox (juce::Graphics&, const juce::Rectangle<float>&);
template void PanelLook<DsCustomLookVariant>::fillRoundedBox (juce::Graphics&, const juce::Rectangle<float>&);

} // namespace olvane
