/*
 * Renders the custom button looks into images and checks their pixels: the tick box a toggle
 * button draws, and the background of a text button.
 */
#include "editor/ButtonLooks.h"
#include "plugin/support/ImageProbes.h"

#include <gtest/gtest.h>

TEST (CustomToggleButtonLook, TickBoxIsHalfTheHeightAQuarterDownWhateverJuceAsks)
{
    CustomToggleButton look;
    juce::ToggleButton button;
    button.setSize (100, 40);
    button.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::white);
    button.setColour (juce::ToggleButton::tickColourId, juce::Colours::red);

    for (auto ticked : { false, true })
    {
        const auto image
            = testsupport::draw (100, 40,
                                 [&] (juce::Graphics& g) {
                                     // The box requested is 90 by 90 at x 7. The look draws it 20
                                     // pixels square, half of the button's 40-pixel height, and 10
                                     // pixels down, keeping x at 7.
                                     look.drawTickBox (g, button, 7.0f, 0.0f, 90.0f, 90.0f, ticked, true, false, false);
                                 });
        const auto box = testsupport::boundsWhere (image, [] (juce::Colour c) { return c.getAlpha() > 40; });
        // The 1-pixel outline is centred on the square's edges.
        EXPECT_NEAR (box.getX(), 6.5, 1);
        EXPECT_NEAR (box.getY(), 9.5, 1);
        EXPECT_NEAR (box.getWidth(), 21, 1);
        EXPECT_NEAR (box.getHeight(), 21, 1);

        const auto tick
            = testsupport::boundsWhere (image, [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 80; });
        // Only the tick is red, so red pixels appear just when ticked.
        EXPECT_EQ (tick.isEmpty(), !ticked);
    }
}

TEST (CustomTextButtonLook, SquareFaceWithAnOutline)
{
    CustomTextButton look;
    juce::TextButton button ("Apply");
    button.setSize (60, 20);
    button.setColour (juce::ComboBox::outlineColourId, juce::Colours::white);
    const auto image = testsupport::draw (
        60, 20,
        [&] (juce::Graphics& g) { look.drawButtonBackground (g, button, juce::Colour (0xff336699), false, false); });
    // The corner pixel is the white outline, and the centre is the face colour with its saturation
    // scaled by 0.9.
    EXPECT_TRUE (testsupport::pixelIs (image, 0, 0, juce::Colours::white));
    EXPECT_TRUE (testsupport::pixelIs (image, 30, 10, juce::Colour (0xff336699).withMultipliedSaturation (0.9f)));
}
