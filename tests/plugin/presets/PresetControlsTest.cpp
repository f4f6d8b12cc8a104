/*
 * Render and style tests for the preset bar's controls: keffa_core::TextButton, keffa_core::Menu
 * and the CustomMenu look the menu uses. Each test builds one control, gives it bounds and either
 * renders it to an image with testsupport::render or calls the look's drawing methods through
 * testsupport::draw. Pixels are then compared with pixelIs, sometimes with a tolerance where
 * antialiasing or alpha blending moves the value. Colours and fonts are compared exactly against
 * the values the look sets.
 */
#include "presets/PresetControls.h"
#include "plugin/support/ImageProbes.h"

#include <gtest/gtest.h>

using testsupport::pixelIs;

TEST (PresetTextButton, OnShowsTheAccentWithoutOutlineAndOffTheDarkFaceWithOne)
{
    // The constructor's text also becomes the component name.
    keffa_core::TextButton button ("Next");
    button.setBounds (0, 0, 100, 30);
    EXPECT_EQ (button.getButtonText(), "Next");
    EXPECT_EQ (button.getName(), "Next");

    button.setToggleState (false, juce::dontSendNotification);
    auto off = testsupport::render (button);
    // The 2-pixel outline covers the left column; inside it the face (its saturation eased by 0.9).
    EXPECT_TRUE (pixelIs (off, 0, 15, juce::Colour (0xff2a2a2a)));
    // x 4 lies past the 2-pixel outline, so this pixel is the face alone.
    EXPECT_TRUE (pixelIs (off, 4, 15, juce::Colour (0xff121418).withMultipliedSaturation (0.9f)));
    // Corner 6: the very corner stays transparent.
    EXPECT_EQ (off.getPixelAt (0, 0).getAlpha(), 0);

    button.setToggleState (true, juce::dontSendNotification);
    auto on = testsupport::render (button);
    const auto onFace = juce::Colour (0xffc471ed).withMultipliedSaturation (0.9f);
    EXPECT_TRUE (pixelIs (on, 4, 15, onFace));
    // No outline: the left column is the face's half-covered edge, not the outline colour.
    EXPECT_FALSE (pixelIs (on, 0, 15, juce::Colour (0xff2a2a2a), 20));
    EXPECT_EQ (on.getPixelAt (0, 0).getAlpha(), 0);

    button.setEnabled (false);
    auto disabled = testsupport::render (button);
    // Disabled halves the face's alpha; a tolerance of 4 absorbs rounding in the blend.
    EXPECT_TRUE (pixelIs (disabled, 4, 15, onFace.withMultipliedAlpha (0.5f), 4));
}

TEST (PresetTextButton, TextIsBoldHelveticaAtFourTenthsOfTheHeight)
{
    keffa_core::TextButton button ("Prev");
    // The font is asked for a 30-pixel button, and 0.4 × 30 gives the 12 checked next.
    auto font = button.getLookAndFeel().getTextButtonFont (button, 30);
    EXPECT_FLOAT_EQ (font.getHeight(), 12.0f);
    EXPECT_EQ (font.getTypefaceName(), "Helvetica");
    EXPECT_TRUE (font.isBold());
}

TEST (PresetMenu, PlaceholderStartsTenPixelsInAtFullAlphaEvenWhenDisabled)
{
    keffa_core::Menu menu;
    menu.setBounds (0, 0, 200, 30);
    menu.setTextWhenNothingSelected ("Presets");
    // Disabled on purpose: the placeholder must still draw at full alpha.
    menu.setEnabled (false);

    const auto image = testsupport::render (menu);
    // Text pixels are told apart from the transparent face by being visible and having a red
    // channel above 0x60.
    const auto isText = [] (juce::Colour c) { return c.getAlpha() > 0 && c.getRed() > 0x60; };
    // The search stops at x 160 of the 200-pixel width, so the menu's right-hand part is left out.
    const auto text = testsupport::boundsWhere (image, isText, { 0, 0, 160, 30 });
    ASSERT_FALSE (text.isEmpty());
    // The left edge may sit up to 3 pixels past the 10-pixel inset, where glyph bearing and
    // antialiasing move the first lit pixel.
    EXPECT_GE (text.getX(), 10);
    EXPECT_LE (text.getX(), 13);

    int brightest = 0;
    for (int y = text.getY(); y < text.getBottom(); ++y)
        for (int x = text.getX(); x < text.getRight(); ++x)
            brightest = juce::jmax (brightest, (int)image.getPixelAt (x, y).getAlpha());
    EXPECT_EQ (brightest, 255);
}

TEST (PresetMenu, ColoursOfTheFaceAndOfThePopupLook)
{
    keffa_core::Menu menu;
    EXPECT_EQ (menu.findColour (juce::ComboBox::textColourId), juce::Colour (0xffcccccc));
    // The face background is fully transparent; only the popup has an opaque background.
    EXPECT_EQ (menu.findColour (juce::ComboBox::backgroundColourId), juce::Colour (0x00000000));
    EXPECT_EQ (menu.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff000000));
    auto& look = menu.getLookAndFeel();
    // The look attached to the menu is a CustomMenu, whose popup colours differ from the menu's
    // own.
    EXPECT_NE (dynamic_cast<keffa_core::CustomMenu*> (&look), nullptr);
    EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff1d1f22));
    EXPECT_EQ (look.findColour (juce::PopupMenu::highlightedBackgroundColourId), juce::Colour (0xff336699));
}

namespace
{
// Puts a Menu inside a ChoicePropertyComponent so CustomMenu can find it inside a choice row.
struct ChoiceRow : juce::ChoicePropertyComponent
{
    ChoiceRow() : juce::ChoicePropertyComponent ("Row") { addAndMakeVisible (menu); }
    keffa_core::Menu menu;
};
} // namespace

TEST (PresetMenu, CornersAreSquareOnlyInsideAChoiceRow)
{
    ChoiceRow row;
    keffa_core::Menu alone;
    for (auto* menu : { &row.menu, &alone })
    {
        menu->setBounds (0, 0, 120, 24);
        // A red background makes the top-left pixel show whether the corner is square (red) or
        // rounded (transparent).
        menu->setColour (juce::ComboBox::backgroundColourId, juce::Colours::red);
    }
    EXPECT_EQ (keffa_core::CustomMenu::getCornerSize (row.menu), 0.0f);
    EXPECT_EQ (keffa_core::CustomMenu::getCornerSize (alone), 6.0f);

    EXPECT_TRUE (pixelIs (testsupport::render (row.menu), 0, 0, juce::Colours::red));
    EXPECT_EQ (testsupport::render (alone).getPixelAt (0, 0).getAlpha(), 0);
}

TEST (PresetMenu, RowFontsFollowTheRowHeight)
{
    // Row height 20 gives item text of 10 (half the row) and a shortcut font of 4 pixels at 0.95
    // horizontal scale.
    EXPECT_FLOAT_EQ (keffa_core::CustomMenu::getItemFont (20).getHeight(), 10.0f);
    EXPECT_FLOAT_EQ (keffa_core::CustomMenu::getShortcutFont (20).getHeight(), 4.0f);
    EXPECT_FLOAT_EQ (keffa_core::CustomMenu::getShortcutFont (20).getHorizontalScale(), 0.95f);
}

TEST (PresetMenu, PopupDrawsFlatRowsFromTheLooksOwnColours)
{
    keffa_core::Menu menu;
    auto& look = menu.getLookAndFeel();
    // Draws the popup background over the whole image, then a highlighted item in the lower row,
    // from y 20 to 40.
    const auto image = testsupport::draw (100, 40,
                                          [&] (juce::Graphics& g)
                                          {
                                              look.drawPopupMenuBackground (g, 100, 40);
                                              look.drawPopupMenuItem (g, { 0, 20, 100, 20 }, false, true, true, false,
                                                                      false, "Warm", {}, nullptr, nullptr);
                                          });
    // (50, 5) is in the upper row, which only the background covers.
    EXPECT_TRUE (pixelIs (image, 50, 5, juce::Colour (0xff1d1f22)));
    EXPECT_TRUE (pixelIs (image, 95, 30, juce::Colour (0xff336699)));
    // The highlighted row's top-left pixel keeps the background colour, so the highlight does not
    // reach that corner.
    EXPECT_TRUE (pixelIs (image, 0, 20, juce::Colour (0xff1d1f22)));
}
