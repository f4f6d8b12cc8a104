/*
 * Implements three knob looks and the free drawing helpers they share. DriveLookAndFeel,
 * OtherLookAndFeel and CustomKnob set their colours in their constructors, starting from
 * setSharedColours, while EditorPanelLook sets only its own list. The looks hand fonts, labels,
 * text editors, bubbles, slider layouts, combo boxes and alert boxes to the helpers in the
 * anonymous namespace, each passing its uiScale. Every font asks for "Futura" at 15 points times
 * uiScale, a name EmbeddedTypefaces maps to League Spartan. Rotary knobs are drawn from one shared
 * geometry in the first two looks and from frames of a film-strip image in CustomKnob.
 */
#include "editor/KnobLooks.h"

#include "OlvaneData.h"
#include "editor/Colours.h"

namespace
{

juce::Font futura (float uiScale)
{
    // Example: at uiScale 1.5 the font is 22.5 points high.
    return juce::Font ("Futura", "Plain", 15.0f * uiScale);
}

// The colours the three knob looks share; the caller sets what differs.
void setSharedColours (juce::LookAndFeel& look)
{
    look.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (OlvaneColours::grey28));
    // Outlines are set fully transparent, so they are still stroked but nothing shows.
    look.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (OlvaneColours::transparentWhite));
    look.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (OlvaneColours::grey0f));
    look.setColour (juce::Label::textWhenEditingColourId, juce::Colour (OlvaneColours::greyCC));
    look.setColour (juce::Label::outlineColourId, juce::Colour (OlvaneColours::transparentWhite));
    look.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (OlvaneColours::grey28));
    look.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (OlvaneColours::transparentWhite));
    look.setColour (juce::Slider::trackColourId, juce::Colour (OlvaneColours::greyCC));
    look.setColour (juce::Slider::thumbColourId, juce::Colour (OlvaneColours::denim));
    look.setColour (juce::Slider::backgroundColourId, juce::Colour (OlvaneColours::grey28));
}

void fillRoundedTextEditor (juce::Graphics& g, int width, int height, juce::TextEditor& editor, float uiScale)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    // The corner radius grows with the UI scale: 10 pixels at uiScale 1.
    g.fillRoundedRectangle (0.0f, 0.0f, (float)width, (float)height, 10.0f * uiScale);

    // Only text editors placed directly in an AlertWindow get a one-pixel line along their bottom
    // edge.
    if (dynamic_cast<juce::AlertWindow*> (editor.getParentComponent()) != nullptr)
    {
        g.setColour (editor.findColour (juce::TextEditor::outlineColourId));
        g.fillRect (0, height - 1, width, 1);
    }
}

void drawDarkBubble (juce::Graphics& g, const juce::Rectangle<float>& body)
{
    // A 70%-opaque black rectangle; the tip position the callers receive is never passed here, so
    // no arrow is drawn.
    g.setColour (juce::Colour (OlvaneColours::black).withAlpha (0.7f));
    g.fillRect (body);
}

// JUCE's classic label drawing with rounded shapes of the given corner.
void drawRoundedLabel (juce::LookAndFeel& look, juce::Graphics& g, juce::Label& label, float cornerSize)
{
    const auto bounds = label.getLocalBounds().toFloat();
    g.setColour (label.findColour (juce::Label::backgroundColourId));
    g.fillRoundedRectangle (bounds, cornerSize);

    // During editing the label's own text editor shows the text, so only the frame is drawn; a
    // disabled label being edited keeps the background colour for its frame.
    if (!label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = look.getLabelFont (label);
        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);
        const auto textArea = look.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // Lines allowed are the text area's height over the font height, at least one: a 30-pixel
        // area with a 15-pixel font may wrap to two lines.
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                          juce::jmax (1, (int)((float)textArea.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());
        // The outline gets the same dimming as the text of a disabled label.
        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRoundedRectangle (bounds, cornerSize, 1.0f);
}

// JUCE's classic slider layout, with the text box scaled by uiScale.
juce::Slider::SliderLayout scaledSliderLayout (juce::LookAndFeel& look, juce::Slider& slider, float uiScale)
{
    const auto textBoxPos = slider.getTextBoxPosition();
    const auto leftOrRight = textBoxPos == juce::Slider::TextBoxLeft || textBoxPos == juce::Slider::TextBoxRight;
    // A text box at the left or right always leaves the knob at least 30 pixels of width; one
    // above or below leaves at least 15 pixels of height.
    const auto minXSpace = leftOrRight ? 30 : 0;
    const auto minYSpace = leftOrRight ? 0 : 15;
    const auto localBounds = slider.getLocalBounds();

    // The slider's own text-box size is scaled and then clamped to what the bounds allow. Example:
    // a 60 x 20 box below a 100 x 40 slider at uiScale 1.5 becomes 90 x 25, since the height may
    // not exceed 40 - 15.
    const auto textBoxWidth = juce::jmax (
        0, juce::jmin ((int)((float)slider.getTextBoxWidth() * uiScale), localBounds.getWidth() - minXSpace));
    const auto textBoxHeight = juce::jmax (
        0, juce::jmin ((int)((float)slider.getTextBoxHeight() * uiScale), localBounds.getHeight() - minYSpace));

    juce::Slider::SliderLayout layout;

    // With NoTextBox the text-box bounds stay empty.
    if (textBoxPos != juce::Slider::NoTextBox)
    {
        if (slider.isBar())
        {
            // A bar slider draws its text across the whole bar.
            layout.textBoxBounds = localBounds;
        }
        else
        {
            layout.textBoxBounds.setSize (textBoxWidth, textBoxHeight);

            // Boxes above or below are centred horizontally.
            if (textBoxPos == juce::Slider::TextBoxLeft)
                layout.textBoxBounds.setX (0);
            else if (textBoxPos == juce::Slider::TextBoxRight)
                layout.textBoxBounds.setX (localBounds.getWidth() - textBoxWidth);
            else
                layout.textBoxBounds.setX ((localBounds.getWidth() - textBoxWidth) / 2);

            // Boxes at the left or right are centred vertically.
            if (textBoxPos == juce::Slider::TextBoxAbove)
                layout.textBoxBounds.setY (0);
            else if (textBoxPos == juce::Slider::TextBoxBelow)
                layout.textBoxBounds.setY (localBounds.getHeight() - textBoxHeight);
            else
                layout.textBoxBounds.setY ((localBounds.getHeight() - textBoxHeight) / 2);
        }
    }

    // The knob or track takes what the text box leaves, using the clamped size.
    layout.sliderBounds = localBounds;

    if (slider.isBar())
    {
        layout.sliderBounds.reduce (1, 1);
    }
    else
    {
        if (textBoxPos == juce::Slider::TextBoxLeft)
            layout.sliderBounds.removeFromLeft (textBoxWidth);
        else if (textBoxPos == juce::Slider::TextBoxRight)
            layout.sliderBounds.removeFromRight (textBoxWidth);
        else if (textBoxPos == juce::Slider::TextBoxAbove)
            layout.sliderBounds.removeFromTop (textBoxHeight);
        else if (textBoxPos == juce::Slider::TextBoxBelow)
            layout.sliderBounds.removeFromBottom (textBoxHeight);

        // Only linear sliders are inset by the thumb radius, keeping the thumb inside at both
        // ends; rotary sliders are neither horizontal nor vertical and keep their full area.
        const auto thumbIndent = look.getSliderThumbRadius (slider);
        if (slider.isHorizontal())
            layout.sliderBounds.reduce (thumbIndent, 0);
        else if (slider.isVertical())
            layout.sliderBounds.reduce (0, thumbIndent);
    }

    return layout;
}

// JUCE V4's message box with nearly square corners and the given fill.
void drawSquareAlertBox (juce::LookAndFeel& look, juce::Graphics& g, juce::AlertWindow& alert,
                         const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout, juce::Colour fill)
{
    // A one-pixel corner: the box is nearly square.
    constexpr float cornerSize = 1.0f;

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), cornerSize, 2.0f);

    // The fill starts one pixel in and everything after it is clipped there, so nothing paints
    // over the outline's outer edge.
    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);
    g.setColour (fill);
    g.fillRoundedRectangle (bounds.toFloat(), cornerSize);

    auto iconSpaceUsed = 0;
    constexpr int iconWidth = 80;
    // The icon is at most 130 pixels and at most 20 more than the box height; with extra
    // components or more than two buttons it is also held to 50 past the text height. Example: a
    // 100-high box gives min(130, 120) = 120.
    auto iconSize = juce::jmin (iconWidth + 50, bounds.getHeight() + 20);
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

    // The icon begins a tenth of its size above and left of the corner, so the clip cuts off that
    // part.
    const juce::Rectangle<int> iconRect (iconSize / -10, iconSize / -10, iconSize, iconSize);

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        juce::Path icon;
        char character;
        juce::Colour colour;

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            character = '!';
            icon.addTriangle ((float)iconRect.getX() + (float)iconRect.getWidth() * 0.5f, (float)iconRect.getY(),
                              (float)iconRect.getRight(), (float)iconRect.getBottom(), (float)iconRect.getX(),
                              (float)iconRect.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
            // The warning triangle is scarlet at 0x66 of 255 opacity, 40%.
            colour = juce::Colour (OlvaneColours::withAlpha (OlvaneColours::scarlet, 0x66));
        }
        else
        {
            colour = juce::Colour (OlvaneColours::lagoon).withAlpha (0.4f);
            // Only InfoIcon shows "i"; any other type that is not a warning shows "?" in a circle.
            character = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon ? 'i' : '?';
            icon.addEllipse (iconRect.toFloat());
        }

        juce::GlyphArrangement glyphs;
        // The character is fitted into the icon's square in a bold font 90% of that square's
        // height.
        glyphs.addFittedText ({ (float)iconRect.getHeight() * 0.9f, juce::Font::bold },
                              juce::String::charToString ((juce::juce_wchar) (juce::uint8)character),
                              (float)iconRect.getX(), (float)iconRect.getY(), (float)iconRect.getWidth(),
                              (float)iconRect.getHeight(), juce::Justification::centred, false);
        glyphs.createPath (icon);
        // The glyph outlines join the icon path and even-odd filling turns them into holes, so the
        // character is cut out of the shape.
        icon.setUsingNonZeroWinding (false);
        g.setColour (colour);
        g.fillPath (icon);
        // The text moves 80 pixels right whatever size the icon was drawn at.
        iconSpaceUsed = iconWidth;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The text starts 30 pixels down and stops 20 pixels above the button row.
    const juce::Rectangle<int> textBounds (bounds.getX() + iconSpaceUsed, 30, bounds.getWidth(),
                                           bounds.getHeight() - look.getAlertWindowButtonHeight() - 20);
    textLayout.draw (g, textBounds.toFloat());
}

// The font, no taller than the label's text area, so that no caption loses its top or bottom.
juce::Font fittedLabelFont (juce::LookAndFeel& look, juce::Label& label, const juce::Font& font)
{
    // Example: a 20-pixel label with 2-pixel top and bottom borders leaves 16, so a 22.5-point
    // font is drawn at 16; with no room the font is returned unchanged.
    const auto room = (float)look.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).getHeight();
    return room > 0.0f ? font.withHeight (juce::jmin (font.getHeight(), room)) : font;
}

// The width of the part of a component that lies inside its parent.
int widthInsideParent (const juce::Component& component)
{
    // Example: a 200-wide box at x 900 in a 1000-wide parent gives 100; a box wholly past the
    // right edge gives 0.
    if (auto* parent = component.getParentComponent())
        return juce::jlimit (0, component.getWidth(), parent->getWidth() - component.getX());
    return component.getWidth();
}

void drawFlatComboBox (juce::Graphics& g, int width, int height, juce::ComboBox& box, int arrowLeftInset)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);

    // A downward triangle 5 pixels tall around the middle: its left corner arrowLeftInset from the
    // right edge, its tip 20 and its right corner 15 from it, so an inset of 25 makes it
    // symmetric.
    const auto h2 = height / 2;
    juce::Path arrow;
    arrow.addTriangle ((float)(width - arrowLeftInset), (float)(h2 - 2), (float)(width - 20), (float)(h2 + 3),
                       (float)(width - 15), (float)(h2 - 2));
    // withAlpha replaces the colour's own opacity: 90% when enabled, 20% when disabled.
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.fillPath (arrow);
}

// JUCE's classic placeholder drawing in a faded light grey.
void drawFadedPlaceholder (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    // A fixed faded grey, whatever text colour the box carries.
    g.setColour (juce::Colour (OlvaneColours::greyCC).withAlpha (0.5f));
    const auto font = label.getLookAndFeel().getLabelFont (label);
    g.setFont (font);
    const auto textArea = label.getLookAndFeel().getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    g.drawFittedText (box.getTextWhenNothingSelected(), textArea, label.getJustificationType(),
                      juce::jmax (1, (int)((float)textArea.getHeight() / font.getHeight())),
                      label.getMinimumHorizontalScale());
}

juce::Path centredArc (float cx, float cy, float radius, float fromAngle, float toAngle)
{
    juce::Path arc;
    // JUCE measures these angles in radians clockwise from twelve o'clock; true starts a new
    // sub-path.
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, fromAngle, toAngle, true);
    return arc;
}

const juce::PathStrokeType arcStroke (float width)
{
    // Rounded ends on every knob arc.
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

struct KnobGeometry
{
    float cx, cy, radius, lineW, arcR, toAngle;
    float capDiameter, capRadius, kx, ky;
};

KnobGeometry knobGeometry (int x, int y, int width, int height, float sliderPos, float startAngle, float endAngle)
{
    // The ring sits 10 pixels inside the box. Example: 100 x 80 at the origin gives an 80 x 60
    // box, radius 30, line width 6 and arc radius 27, so the stroke's outer edge lies exactly on
    // the radius.
    const auto box = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (10.0f);
    KnobGeometry k;
    k.cx = box.getCentreX();
    k.cy = box.getCentreY();
    k.radius = juce::jmin (box.getWidth(), box.getHeight()) / 2.0f;
    k.lineW = k.radius * 0.2f;
    k.arcR = k.radius - k.lineW / 2.0f;
    // sliderPos runs from 0 to 1 between the start and end angles; 0.5 gives their midpoint.
    k.toAngle = startAngle + sliderPos * (endAngle - startAngle);
    // The cap is measured from the unreduced size: 0.4 x 80 = 32 across in the example above.
    k.capDiameter = 0.4f * (float)juce::jmin (width, height);
    k.capRadius = k.capDiameter / 2.0f;
    // Integer halves: an odd width of 101 at x 0 gives a centre of 50.
    k.kx = (float)(x + width / 2);
    k.ky = (float)(y + height / 2);
    return k;
}
} // namespace

//==============================================================================
DriveLookAndFeel::DriveLookAndFeel()
{
    setSharedColours (*this);
    // withBrightness replaces the HSB brightness, so this near-black becomes a light grey.
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (OlvaneColours::grey0f).withBrightness (0.8f));
    setColour (juce::Label::textColourId, juce::Colour (OlvaneColours::grey64));
}

EditorPanelLook::EditorPanelLook()
{
    // Sets only its own colours, without setSharedColours.
    setColour (juce::Slider::thumbColourId, juce::Colour (OlvaneColours::gainsboro));
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (OlvaneColours::orange));
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (OlvaneColours::yellowGreen));
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (OlvaneColours::orange));
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (OlvaneColours::orange));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (OlvaneColours::denim));
    setColour (juce::TextButton::buttonColourId, juce::Colour (OlvaneColours::black));
    setColour (juce::TextButton::textColourOnId, juce::Colour (OlvaneColours::gainsboro));
    setColour (juce::TextButton::textColourOffId, juce::Colour (OlvaneColours::gainsboro));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (OlvaneColours::black));
    setColour (juce::ComboBox::textColourId, juce::Colour (OlvaneColours::greyCC));
    setColour (juce::ComboBox::buttonColourId, juce::Colour (OlvaneColours::transparentWhite));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (OlvaneColours::transparentWhite));
    setColour (juce::ComboBox::focusedOutlineColourId, juce::Colour (OlvaneColours::transparentWhite));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (OlvaneColours::black));
    setColour (juce::PopupMenu::textColourId, juce::Colour (OlvaneColours::gainsboro));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (OlvaneColours::orchid));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (OlvaneColours::black));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (OlvaneColours::transparentBlack));
}

juce::Font DriveLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return futura (uiScale);
}

void DriveLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    fillRoundedTextEditor (g, width, height, editor, uiScale);
}

void DriveLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>&,
                                   const juce::Rectangle<float>& body)
{
    drawDarkBubble (g, body);
}

void DriveLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                     juce::TextLayout& textLayout)
{
    // The editor's message boxes keep their sea green whatever colour the alert carries.
    drawSquareAlertBox (*this, g, alert, textArea, textLayout, juce::Colour (OlvaneColours::sage));
}

juce::Font DriveLookAndFeel::getPopupMenuFont()
{
    return futura (uiScale);
}

void DriveLookAndFeel::drawComboBox (juce::Graphics& g, int, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    // The window-size menu's place reaches past the window's right edge: the box ends where the window does.
    drawFlatComboBox (g, widthInsideParent (box), height, box, 25);
}

void DriveLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label leaves 30 pixels for a visible arrow and 2 when the arrow colour is fully
    // transparent. Example: a 120-wide box inside its parent gives a 90- or 118-pixel label.
    const auto arrowVisible = box.findColour (juce::ComboBox::arrowColourId).getAlpha() != 0;
    label.setBounds (1, 1, juce::jmax (0, widthInsideParent (box) - (arrowVisible ? 30 : 2)), box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

void DriveLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // Only siblings after this button in the child order, painted above it, are checked.
    auto area = button.getLocalBounds();
    if (auto* parent = button.getParentComponent())
        for (int i = parent->getIndexOfChildComponent (&button) + 1; i < parent->getNumChildComponents(); ++i)
        {
            // The mode buttons' places overlap: each text keeps to the part of its own that shows.
            auto* above = dynamic_cast<juce::TextButton*> (parent->getChildComponent (i));
            if (above == nullptr || !above->isVisible())
                continue;
            const auto covered = button.getLocalArea (parent, above->getBounds()).getIntersection (area);
            // A sibling counts only if it covers the button's whole height; the text area then
            // ends at its left edge when it lies to the right, or starts after its right edge
            // otherwise. Example: a 100-wide button covered from x 60 keeps 0 to 60 for its text.
            if (covered.isEmpty() || covered.getHeight() < area.getHeight())
                continue;
            if (covered.getX() > area.getX())
                area.setRight (covered.getX());
            else
                area.setLeft (covered.getRight());
        }

    const auto font = futura (uiScale);
    // A font taller than 80% of the remaining height shrinks to fit it.
    g.setFont (font.withHeight (juce::jmin (font.getHeight(), 0.8f * (float)area.getHeight())));
    g.setColour (
        button
            .findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
            .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    // One line only, squeezed to 80% of its width before it is cut.
    g.drawFittedText (button.getButtonText(), area, juce::Justification::centred, 1, 0.8f);
}

juce::Font DriveLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return futura (uiScale);
}

void DriveLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    drawRoundedLabel (*this, g, label, 10.0f * uiScale);
}

juce::Font DriveLookAndFeel::getLabelFont (juce::Label& label)
{
    return fittedLabelFont (*this, label, futura (uiScale));
}

juce::Slider::SliderLayout DriveLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    return scaledSliderLayout (*this, slider, uiScale);
}

void DriveLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Order matters: the grey full track, a shadow inside its groove, then the value arc only when
    // enabled, the cap and the pointer on top.
    const auto k = knobGeometry (x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle);
    const auto enabled = slider.isEnabled();

    g.setColour (juce::Colour (OlvaneColours::grey28));
    g.strokePath (centredArc (k.cx, k.cy, k.arcR, rotaryStartAngle, rotaryEndAngle), arcStroke (k.lineW));

    // Two full circles at the outer and inner edges of the track's stroke.
    juce::Path groove;
    const auto outer = k.arcR + k.lineW / 2.0f;
    const auto inner = k.arcR - k.lineW / 2.0f;
    groove.addCentredArc (k.cx, k.cy, outer, outer, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
    groove.addCentredArc (k.cx, k.cy, inner, inner, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
    drawDropShadow (g, groove);

    if (enabled)
    {
        // A radial gradient centred at the top of the arc and reaching greyCC 100 x uiScale to the
        // right and down, so the value arc is red near twelve o'clock and greyer further round.
        juce::ColourGradient glow (juce::Colour (OlvaneColours::red), k.cx, k.cy - k.arcR,
                                   juce::Colour (OlvaneColours::greyCC), k.cx + 100.0f * uiScale,
                                   k.cy - k.arcR + 100.0f * uiScale, true);
        g.setGradientFill (glow);
        g.strokePath (centredArc (k.cx, k.cy, k.arcR, rotaryStartAngle, k.toAngle), arcStroke (k.lineW));
    }

    // The cap's gradient ends at (r, r) of the slider's own space, so its dark centre depends on where the
    // knob sits in its component.
    const auto r = k.capRadius;
    juce::ColourGradient dome (juce::Colour (OlvaneColours::black), k.kx, k.ky,
                               juce::Colour (OlvaneColours::white).withBrightness (enabled ? 0.9f : 0.5f), r, r, true);
    g.setGradientFill (dome);
    g.fillEllipse (k.kx - r, k.ky - r, k.capDiameter, k.capDiameter);

    // The inner cap's 0.3r offset centres it: its left edge at kx - 0.7r and its width 1.4r.
    auto innerCap = juce::Colour (OlvaneColours::grey0f).withBrightness (enabled ? 0.8f : 0.5f);
    if (enabled && slider.isMouseOverOrDragging())
        innerCap = innerCap.brighter (0.4f);
    g.setColour (innerCap);
    g.fillEllipse (k.kx - r + 0.3f * r, k.ky - r + 0.3f * r, 0.7f * k.capDiameter, 0.7f * k.capDiameter);

    juce::Path pointer;
    // Built pointing up from the cap's rim, 0.1r wide and 0.3r long, then turned to the value
    // angle and moved to the cap's centre.
    pointer.addRectangle (0.0f, -r, 0.1f * r, 0.3f * r);
    pointer.applyTransform (juce::AffineTransform::rotation (k.toAngle).translated (k.kx, k.ky));
    g.setColour (juce::Colour (OlvaneColours::lightGrey).withBrightness (enabled ? 0.5f : 0.2f));
    g.fillPath (pointer);
}

void DriveLookAndFeel::drawDropShadow (juce::Graphics& g, juce::Path path)
{
    // Restores the clip when the call ends.
    juce::Graphics::ScopedSaveState saved (g);

    // The path plus a rectangle 10 pixels larger, read even-odd, is everything around the path;
    // clipped to the path itself, only that surround's blurred shadow shows, falling inward from
    // the path's edges.
    auto surround = path;
    const auto bounds = path.getBounds().expanded (10.0f);
    surround.addRectangle (bounds.getX(), bounds.getY(), juce::jmax (0.0f, bounds.getWidth()),
                           juce::jmax (0.0f, bounds.getHeight()));
    surround.setUsingNonZeroWinding (false);

    g.reduceClipRegion (path);
    // Shadow radius 5, no offset.
    juce::DropShadow (juce::Colour (OlvaneColours::grey0f), 5, { 0, 0 }).drawForPath (g, surround);
}

//==============================================================================
OtherLookAndFeel::OtherLookAndFeel()
{
    setSharedColours (*this);
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (OlvaneColours::greenYellow));
    setColour (juce::Label::textColourId, juce::Colour (OlvaneColours::greyCC));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (OlvaneColours::transparentWhite));
    setColour (juce::PopupMenu::textColourId, juce::Colour (OlvaneColours::cream));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (OlvaneColours::greyCC));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (OlvaneColours::denim));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (OlvaneColours::transparentWhite));
    setColour (juce::ComboBox::textColourId, juce::Colour (OlvaneColours::whiteSmoke));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (OlvaneColours::transparentWhite));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (OlvaneColours::whiteSmoke));
}

void OtherLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted,
                                             bool shouldDrawButtonAsDown)
{
    // As CustomTextButton, except saturation stays unchanged without focus.
    auto colour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 1.0f)
                      .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
        colour = colour.contrasting (shouldDrawButtonAsDown ? 0.2f : 0.05f);

    // Square corners: a connected edge changes nothing.
    const auto area = juce::Rectangle<float> (0.5f, 0.5f, (float)juce::jmax (button.getWidth() - 1, 0),
                                              (float)juce::jmax (button.getHeight() - 1, 0));
    g.setColour (colour);
    g.fillRect (area);
    g.setColour (button.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (area, 1.0f);
}

juce::Font OtherLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return futura (uiScale);
}

void OtherLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The box takes the middle half of the button both ways: a 40 x 20 button gives a 20 x 10 box
    // at (10, 5).
    const auto w = (float)button.getWidth();
    const auto h = (float)button.getHeight();
    drawTickBox (g, button, w * 0.25f, h * 0.25f, w * 0.5f, h * 0.5f, button.getToggleState(), button.isEnabled(),
                 shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

void OtherLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                    bool ticked, bool, bool, bool)
{
    // The component's own mouse state, not the flags JUCE passes, so a held or hovered power button
    // always answers.
    auto colour = ticked ? component.findColour (juce::ToggleButton::tickColourId) : juce::Colour (OlvaneColours::grey);
    if (component.isMouseButtonDown())
        colour = colour.darker (0.4f);
    else if (component.isMouseOver())
        colour = colour.brighter (0.4f);

    // The disc behind the symbol is the same colour darkened twice.
    g.setColour (colour.darker (0.4f).darker (0.4f));
    g.fillEllipse (x, y, w, h);

    // A power symbol scaled from the smaller side: a line from a sixth of the height down to the
    // centre, and an arc of radius 0.3 times that side.
    const auto m = juce::jmin (w, h);
    const auto thickness = 0.1f * m;
    const auto cx = x + w / 2.0f;
    const auto cy = y + h / 2.0f;
    g.setColour (colour);
    // From 0.2 pi to 1.8 pi radians, leaving a 72-degree gap centred on twelve o'clock for the
    // line.
    g.strokePath (centredArc (cx, cy, 0.3f * m, 0.62831855f, 5.6548667f), arcStroke (thickness));
    g.drawLine (cx, y + h / 6.0f, cx, cy, thickness);
}

void OtherLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    fillRoundedTextEditor (g, width, height, editor, uiScale);
}

void OtherLookAndFeel::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>&,
                                   const juce::Rectangle<float>& body)
{
    drawDarkBubble (g, body);
}

void OtherLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                     juce::TextLayout& textLayout)
{
    drawSquareAlertBox (*this, g, alert, textArea, textLayout,
                        alert.findColour (juce::AlertWindow::backgroundColourId));
}

void OtherLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // The fill is always grey28, whatever PopupMenu background colour is set.
    g.fillAll (juce::Colour (OlvaneColours::grey28));
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, width, height);
}

void OtherLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                          bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                          const juce::String& text, const juce::String& shortcutKeyText,
                                          const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // A one-pixel line in the vertical middle, 5 pixels in from each side. Example: a 9-pixel
        // row removes round(4.5 - 0.5) = 4 rows, so the line is the fifth.
        r.removeFromTop (juce::roundToInt (((float)r.getHeight() * 0.5f) - 0.5f));
        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    const auto textColour = textColourToUse == nullptr ? findColour (juce::PopupMenu::textColourId) : *textColourToUse;
    auto r = area.reduced (1);

    // Only active items get the rounded denim highlight; inactive ones are drawn at half opacity.
    if (isHighlighted && isActive)
    {
        g.setColour (juce::Colour (OlvaneColours::denim));
        g.fillRoundedRectangle (r.toFloat(), 10.0f);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }

    // Side inset of 5, or a twentieth of the width for items under 100 pixels wide.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();
    // The font is capped at the row height over 1.3: a 28-pixel row reduced by one pixel per side
    // allows 20.
    const auto maxFontHeight = (float)r.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // A square strip at the left is always kept for an icon or a tick, so all item texts start at
    // the same x.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
        // After an icon, a further gap of half the strip's width.
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        // A dot in place of JUCE's tick.
        const auto diameter = 10.0f * uiScale;
        // The dot is 10 x uiScale across, centred in the icon strip.
        g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (iconArea.getCentre()));
    }

    if (hasSubMenu)
    {
        // An open chevron 0.6 of the font's ascent tall, drawn in a strip taken from the right
        // before the text is laid out.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float)r.removeFromRight ((int)arrowH).getX();
        const auto halfH = (float)r.getCentreY();
        juce::Path arrow;
        arrow.startNewSubPath (x, halfH - arrowH * 0.5f);
        arrow.lineTo (x + arrowH * 0.6f, halfH);
        arrow.lineTo (x, halfH + arrowH * 0.5f);
        g.strokePath (arrow, juce::PathStrokeType (2.0f));
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    // The shortcut shares the text area, right-aligned, at 75% height and 95% width.
    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        shortcutFont.setHeight (shortcutFont.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

juce::Font OtherLookAndFeel::getPopupMenuFont()
{
    return futura (uiScale);
}

void OtherLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                     juce::ComboBox& box)
{
    // The arrow's left corner is 27 pixels from the full width, not clipped to the parent.
    drawFlatComboBox (g, width, height, box, 27);
}

juce::Font OtherLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return futura (uiScale);
}

void OtherLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    drawFadedPlaceholder (g, box, label);
}

void OtherLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The corner radius is uiScale itself, not 10 times it: labels here are nearly square.
    drawRoundedLabel (*this, g, label, uiScale);
}

juce::Font OtherLookAndFeel::getLabelFont (juce::Label& label)
{
    return fittedLabelFont (*this, label, futura (uiScale));
}

juce::Slider::SliderLayout OtherLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    return scaledSliderLayout (*this, slider, uiScale);
}

void OtherLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto k = knobGeometry (x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle);
    const auto enabled = slider.isEnabled();
    // This look's fill colour draws both the value arc and the pointer.
    const auto fill = findColour (juce::Slider::rotarySliderFillColourId);

    g.setColour (juce::Colour (OlvaneColours::knobTrackGrey));
    g.strokePath (centredArc (k.cx, k.cy, k.arcR, rotaryStartAngle, rotaryEndAngle), arcStroke (k.lineW));

    if (enabled)
    {
        g.setColour (fill);
        g.strokePath (centredArc (k.cx, k.cy, k.arcR, rotaryStartAngle, k.toAngle), arcStroke (k.lineW));
    }

    // The cap is brighter while the mouse is over or dragging an enabled knob.
    auto cap = juce::Colour (OlvaneColours::grey0f).withBrightness (enabled ? 0.8f : 0.5f);
    if (enabled && slider.isMouseOverOrDragging())
        cap = cap.brighter (0.4f);
    const auto r = k.capRadius;
    g.setColour (cap);
    g.fillEllipse (k.kx - r, k.ky - r, k.capDiameter, k.capDiameter);

    // The pointer starts at the centre line, so it lies beside the radius.
    juce::Path pointer;
    // 0.15r wide, reaching from 0.95r out to 0.65r.
    pointer.addRectangle (0.0f, -0.95f * r, 0.15f * r, 0.3f * r);
    pointer.applyTransform (juce::AffineTransform::rotation (k.toAngle).translated (k.kx, k.ky));
    g.setColour (fill);
    g.fillPath (pointer);
}

//==============================================================================
CustomKnob::CustomKnob()
{
    setSharedColours (*this);
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (OlvaneColours::greenYellow));
    setColour (juce::Label::textColourId, juce::Colour (OlvaneColours::greyCC));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (OlvaneColours::transparentWhite));
}

juce::Font CustomKnob::getTextButtonFont (juce::TextButton&, int)
{
    return futura (uiScale);
}

void CustomKnob::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    fillRoundedTextEditor (g, width, height, editor, uiScale);
}

void CustomKnob::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>&,
                             const juce::Rectangle<float>& body)
{
    drawDarkBubble (g, body);
}

void CustomKnob::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    drawFadedPlaceholder (g, box, label);
}

void CustomKnob::drawLabel (juce::Graphics& g, juce::Label& label)
{
    drawRoundedLabel (*this, g, label, 10.0f * uiScale);
}

juce::Image CustomKnob::getKnobPicture()
{
    // ImageCache keeps the decoded image, so repeated paints do not decode it again.
    return juce::ImageCache::getFromMemory (OlvaneData::knob_strip_png, OlvaneData::knob_strip_pngSize);
}

int CustomKnob::getFrameIndex (const juce::Slider& slider, int numFrames)
{
    const auto range = slider.getRange();
    // An empty range or no frames gives frame 0.
    if (range.getLength() <= 0.0 || numFrames < 1)
        return 0;
    const auto proportion = (slider.getValue() - range.getStart()) / range.getLength();
    // The index rounds up. Example: 64 frames with the value at 30% of its range gives ceil(0.3 x
    // 63) = ceil(18.9) = 19.
    return juce::jlimit (0, numFrames - 1, (int)std::ceil (proportion * (numFrames - 1)));
}

void CustomKnob::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                   float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto picture = getKnobPicture();

    if (picture.isValid())
    {
        // Frames are square, as wide as the strip, stacked top to bottom, so the frame count is
        // height over width.
        const auto frameSide = picture.getWidth();
        const auto frame = getFrameIndex (slider, picture.getHeight() / frameSide);
        // The picture is drawn 2s square, about 11% larger than the smaller side, centred and
        // moved one pixel left. Example: a 90 x 90 knob gives s = 50 and a 100-pixel picture.
        const auto s = juce::jmin ((float)width / 1.8f, (float)height / 1.8f);
        const auto side = (int)s * 2;
        g.drawImage (picture, (int)((float)x + (float)width * 0.5f - s - 1.0f),
                     (int)((float)y + (float)height * 0.5f - s), side, side, 0, frame * frameSide, frameSide,
                     frameSide);
        return;
    }

    // Without a valid picture, a yellow bar turned to the value angle is drawn.
    const auto toAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const auto radius = (float)juce::jmin (width / 2, height / 2);
    juce::Path pointer;
    // The bar is 2 pixels wide and runs from 4 pixels inside the radius through the centre, past
    // it by a third of its length outward.
    pointer.addRectangle (-1.0f, -(radius - 4.0f), 2.0f, (radius - 4.0f) * 1.33f);
    pointer.applyTransform (juce::AffineTransform::rotation (toAngle).translated ((float)x + (float)width * 0.5f,
                                                                                  (float)y + (float)height * 0.5f));
    g.setColour (juce::Colour (OlvaneColours::yellow));
    g.fillPath (pointer);
}
