/*
 * Draws the preset bars' controls and builds their menu. CustomTextButton paints the "Prev" and
 * "Next" buttons' rounded faces and fitted text. CustomMenu paints the menu's face, its chevron
 * and the popup rows. Menu owns a CustomMenu, fills its colour table, builds the User, Factory >
 * Vocals, "Save" and "Load" items, and maps a picked id back to what it stands for. rebuild and
 * pickFor share one numbering, so pickFor only holds for a menu that rebuild made. showPopup runs
 * onPopupOpening first, so a bar can rescan just before the popup appears.
 */
#include "presets/PresetControls.h"

namespace keffa_core
{

namespace
{
// The colour rule of JUCE's flat buttons, with a weaker saturation while the button has no focus.
juce::Colour buttonFaceColour (juce::Button& button, const juce::Colour& background, bool highlighted, bool down)
{
    auto colour = background.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                      .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    // contrasting moves the colour towards black or white, whichever it is further from. Pressed
    // takes a 0.2 step and hover a 0.05 step, so the two states look different.
    if (down || highlighted)
        colour = colour.contrasting (down ? 0.2f : 0.05f);
    return colour;
}

juce::Font boldHelvetica (float height)
{
    // The clamp keeps the font valid for a button of zero or negative height: a 0-pixel button
    // gives 0 × 0.4 = 0, raised to 0.1.
    return juce::Font ("Helvetica", "Bold", juce::jlimit (0.1f, 10000.0f, height));
}
} // namespace

void CustomTextButton::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                             const juce::Colour& backgroundColour, bool shouldDrawButtonAsHighlighted,
                                             bool shouldDrawButtonAsDown)
{
    // The half-pixel offset and the one-pixel shrink keep the 2-pixel outline inside the
    // component. jmax stops the size from going negative on a zero-sized button.
    const auto area = juce::Rectangle<float> (0.5f, 0.5f, (float)juce::jmax (button.getWidth() - 1, 0),
                                              (float)juce::jmax (button.getHeight() - 1, 0));
    constexpr float cornerSize = 6.0f;

    g.setColour (buttonFaceColour (button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));
    g.fillRoundedRectangle (area, cornerSize);

    if (!button.getToggleState())
    {
        // The outline reads ComboBox::outlineColourId, the id that TextButton::setColours fills
        // for this look.
        g.setColour (button.findColour (juce::ComboBox::outlineColourId));
        g.drawRoundedRectangle (area, cornerSize, 2.0f);
    }
}

juce::Font CustomTextButton::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // A 32-pixel bar gives a 12.8-point font before drawButtonText shrinks it.
    return boldHelvetica ((float)buttonHeight * 0.4f);
}

void CustomTextButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The buttons sit in square strips as high as the bar: JUCE's classic indents (half the corner radius on
    // each side) would leave a 32-pixel strip 12 pixels for "Prev". A thin margin, and a font that shrinks from
    // 0.4 of the height only when the word still does not fit, keep the whole word.
    const auto area = button.getLocalBounds().reduced (textMargin, juce::jmin (4, button.proportionOfHeight (0.3f)));
    auto font = getTextButtonFont (button, button.getHeight());
    const auto text = button.getButtonText();
    const auto textWidth = font.getStringWidthFloat (text);
    // The width check against zero keeps empty text from dividing by zero. Example: an area 28
    // wide and a word 35 wide at 12.8 gives 12.8 × 28 / 35 = 10.24.
    if (textWidth > (float)area.getWidth() && textWidth > 0.0f)
        font.setHeight (juce::jmax (0.1f, font.getHeight() * (float)area.getWidth() / textWidth));

    g.setFont (font);
    g.setColour (
        button
            .findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
            .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    // One line and a minimum horizontal scale of 1.0 mean the text is never squashed, so the
    // height shrink above is the only fitting done.
    g.drawFittedText (text, area, juce::Justification::centred, 1, 1.0f);
}

TextButton::TextButton (const juce::String& name) : juce::TextButton (name)
{
    // The button's text and its component name are both the given name.
    setButtonText (name);
    setName (name);
    setColours();
}

TextButton::~TextButton()
{
    // The look is a member, so it is destroyed after this body but before the juce::TextButton
    // base. The pointer must be cleared first, or the base would still refer to a destroyed
    // LookAndFeel.
    setLookAndFeel (nullptr);
}

void TextButton::setColours()
{
    // This is stored under the ComboBox outline id because CustomTextButton::drawButtonBackground
    // reads the outline from that id.
    setColour (juce::ComboBox::outlineColourId, juce::Colour (OlvaneColours::grey2a));
    setColour (juce::TextButton::buttonColourId, juce::Colour (OlvaneColours::midnight));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (OlvaneColours::lilac));
    setColour (juce::TextButton::textColourOnId, juce::Colour (OlvaneColours::greyD0));
    setColour (juce::TextButton::textColourOffId, juce::Colour (OlvaneColours::greyD0));
    setLookAndFeel (&look);
    repaint();
}

void CustomMenu::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // The whole popup is filled with the look's popup background, so the width and height are not
    // needed.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font CustomMenu::getItemFont (int itemHeight)
{
    // Row text is half the row height: a 24-pixel row gets 12 points.
    return juce::Font ((float)itemHeight * 0.5f);
}

juce::Font CustomMenu::getShortcutFont (int itemHeight)
{
    auto font = getItemFont (itemHeight);
    // Shortcut text is 0.4 of the item font, which is 0.2 of the row height, and is narrowed to
    // 0.95.
    font.setHeight (font.getHeight() * 0.4f);
    font.setHorizontalScale (0.95f);
    return font;
}

void CustomMenu::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                    bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                    const juce::String& text, const juce::String& shortcutKeyText,
                                    const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    if (isSeparator)
    {
        // A separator is two one-pixel lines, dark then light, centred vertically and inset 5
        // pixels on each side. A 10-pixel row removes 4 pixels, so the lines sit at y 4 and 5.
        auto r = area.reduced (5, 0);
        r.removeFromTop (r.getHeight() / 2 - 1);
        g.setColour (juce::Colour (OlvaneColours::withAlpha (OlvaneColours::black, 0x33)));
        g.fillRect (r.removeFromTop (1));
        g.setColour (juce::Colour (OlvaneColours::withAlpha (OlvaneColours::white, 0x66)));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    // A caller-given colour overrides the look's popup text colour, except in highlighted rows,
    // which use the highlighted text colour.
    auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (juce::PopupMenu::textColourId);
    auto r = area.reduced (1);

    if (isHighlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (textColour);
    }

    // setOpacity dims whichever colour was just chosen, highlighted or not.
    if (!isActive)
        g.setOpacity (0.3f);

    auto font = getItemFont (area.getHeight());
    const auto maxFontHeight = (float)area.getHeight() / 1.3f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // A strip 5/4 of the row height wide is taken on the left of every row, with or without an
    // icon or tick, so all texts line up. A 22-pixel row takes 27 pixels, less 3 on each side.
    const auto iconArea = r.removeFromLeft ((r.getHeight() * 5) / 4).reduced (3).toFloat();
    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                          1.0f);
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        // The tick is scaled to fit the icon strip with its proportions kept.
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    if (hasSubMenu)
    {
        // The arrow is sized from the popup menu font's ascent, not from the row font. It is a
        // right-pointing triangle, 0.6 as wide as it is high, set in a strip cut from the row's
        // right edge.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float)r.removeFromRight ((int)arrowH).getX();
        const auto halfH = (float)r.getCentreY();
        juce::Path arrow;
        arrow.addTriangle (x, halfH - arrowH * 0.5f, x, halfH + arrowH * 0.5f, x + arrowH * 0.6f, halfH);
        g.fillPath (arrow);
    }

    // The text and any shortcut share what is left of r, the shortcut being drawn right-aligned
    // over the same area.
    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        g.setFont (getShortcutFont (area.getHeight()));
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

float CustomMenu::getCornerSize (const juce::ComboBox& box)
{
    // findParentComponentOfClass walks up every ancestor, so a box nested anywhere inside a
    // ChoicePropertyComponent gets square corners.
    return box.findParentComponentOfClass<juce::ChoicePropertyComponent>() != nullptr ? 0.0f : 6.0f;
}

void CustomMenu::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto cornerSize = getCornerSize (box);

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float)width, (float)height, cornerSize);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (0.5f, 0.5f, (float)juce::jmax (width - 1, 0), (float)juce::jmax (height - 1, 0), cornerSize,
                            2.0f);

    // The chevron sits in the right tenth of the face, across the middle 40% of its height. For
    // 200 × 30, the zone starts at x 180, 20 wide, with centreY 15, giving points (182,13),
    // (190,17) and (198,13).
    const auto zoneX = (int)(width - width * 0.1);
    const auto zoneWidth = (int)(width * 0.1);
    const auto zoneY = (int)(height * 0.3);
    const auto zoneHeight = (int)(height * 0.4);
    const auto centreY = zoneY + zoneHeight / 2;

    juce::Path chevron;
    chevron.startNewSubPath ((float)(zoneX + 2), (float)(centreY - 2));
    chevron.lineTo ((float)(zoneX + zoneWidth / 2), (float)(centreY + 2));
    chevron.lineTo ((float)(zoneX + zoneWidth - 2), (float)(centreY - 2));
    // The chevron takes the text colour, not arrowColourId.
    g.setColour (box.findColour (juce::ComboBox::textColourId));
    g.strokePath (chevron, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void CustomMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts 5 pixels in and keeps the box's full width.
    label.setBounds (5, 0, box.getWidth(), box.getHeight());
    const auto height = (float)box.getHeight();
    // The font is 0.4 of the height times textScale, capped at 0.8 of the height. For a 30-pixel
    // box, a scale of 1.5 gives 18 and a scale of 3 gives 36, cut to 24, so scales above 2 add
    // nothing.
    label.setFont (boldHelvetica (juce::jmin (height * 0.4f * textScale, height * 0.8f)));
}

void CustomMenu::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    // Full alpha even while the box is disabled: the placeholder names what the menu is for.
    g.setColour (box.findColour (juce::ComboBox::textColourId).withAlpha (1.0f));
    // The label's own look supplies the font. The text starts at x 10, with as many lines as the
    // label's height holds at that font, and at least one.
    const auto font = label.getLookAndFeel().getLabelFont (label);
    g.setFont (font);
    g.drawFittedText (box.getTextWhenNothingSelected(),
                      juce::Rectangle<int> (10, 0, label.getWidth(), label.getHeight()), label.getJustificationType(),
                      juce::jmax (1, (int)((float)label.getHeight() / font.getHeight())),
                      label.getMinimumHorizontalScale());
}

void Menu::setTextScale (float scale)
{
    // An unchanged scale returns early, which skips a needless layout.
    if (look.textScale == scale)
        return;
    look.textScale = scale;
    // ComboBox::resized calls positionComboBoxText again, so the label's font picks up the new
    // scale.
    resized();
}

Menu::Menu() : juce::ComboBox (juce::String())
{
    // The look must be installed before the colour table below. Otherwise getLookAndFeel would
    // return an inherited look, and the popup colours would change that shared look instead of
    // this one.
    setLookAndFeel (&look);

    setColour (juce::ComboBox::textColourId, juce::Colour (OlvaneColours::greyCC));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (OlvaneColours::greyCC));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (OlvaneColours::transparentBlack));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (OlvaneColours::transparentWhite));
    setColour (juce::ComboBox::focusedOutlineColourId, juce::Colour (OlvaneColours::transparentWhite));
    setColour (juce::ComboBox::buttonColourId, juce::Colour (OlvaneColours::transparentWhite));
    setColour (juce::PopupMenu::backgroundColourId, popupBackground);
    setColour (juce::PopupMenu::textColourId, juce::Colour (OlvaneColours::denim));
    setColour (juce::TextButton::buttonColourId, juce::Colour (OlvaneColours::transparentWhite));

    // The popup is drawn by the look from its own colour table.
    auto& popupLook = getLookAndFeel();
    popupLook.setColour (juce::ComboBox::textColourId, juce::Colour (OlvaneColours::greyD0));
    popupLook.setColour (juce::ComboBox::buttonColourId, juce::Colour (OlvaneColours::controlOrange));
    popupLook.setColour (juce::ComboBox::arrowColourId, juce::Colour (OlvaneColours::greyD0));
    popupLook.setColour (juce::ComboBox::focusedOutlineColourId, juce::Colour (OlvaneColours::grey20));
    popupLook.setColour (juce::ComboBox::outlineColourId, juce::Colour (OlvaneColours::transparentWhite));
    popupLook.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (OlvaneColours::slate));
    popupLook.setColour (juce::PopupMenu::textColourId, juce::Colour (OlvaneColours::greyD0));
    popupLook.setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (OlvaneColours::whiteSmoke));
    popupLook.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (OlvaneColours::denim));
}

Menu::~Menu()
{
    // This clears the member look before it is destroyed, as in TextButton's destructor.
    setLookAndFeel (nullptr);
}

void Menu::rebuild (const juce::StringArray& userNames, const juce::StringArray& factoryNames)
{
    // clear drops every old item and id, so the numbering below starts again from 1.
    clear (juce::sendNotificationAsync);
    int id = 0;
    juce::PopupMenu userMenu;
    // One counter runs across both submenus. With 3 user names and 2 factory names, the users get
    // ids 1–3 and the factory presets 4–5.
    for (const auto& name : userNames)
        userMenu.addItem (++id, name);
    getRootMenu()->addSubMenu ("User", userMenu, true);

    juce::PopupMenu vocalsMenu;
    for (const auto& name : factoryNames)
        vocalsMenu.addItem (++id, name);
    juce::PopupMenu factoryMenu;
    factoryMenu.addSubMenu ("Vocals", vocalsMenu, true);
    getRootMenu()->addSubMenu ("Factory", factoryMenu, true);
    addSeparator();

    // getNumItems counts only items with ids, not submenu headers or the separator. In the example
    // it gives 5, so "Save" is 6 and "Load" is 7.
    const auto numItems = getNumItems();
    addItem ("Save", numItems + 1);
    addItem ("Load", numItems + 2);
}

Menu::Pick Menu::pickFor (int id) const
{
    const auto numItems = getNumItems();
    // Id 0 is what showTextWithoutSelection leaves selected.
    if (id <= 0)
        return Pick::nothing;
    // "Save" and "Load" are the last two items. In the example getNumItems is 7, so id 6 is save
    // and id 7 is load.
    if (id == numItems - 1)
        return Pick::save;
    if (id == numItems)
        return Pick::load;
    return Pick::preset;
}

void Menu::showPopup()
{
    // The callback runs before the base opens the popup, so a rescan's rebuild is in place in the
    // popup that is about to appear.
    if (onPopupOpening != nullptr)
        onPopupOpening();
    juce::ComboBox::showPopup();
}

} // namespace keffa_core
