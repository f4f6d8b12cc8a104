/*
 * Tests the custom look-and-feel classes in three ways: static knob helpers are called for their
 * text and geometry, sliders and popup menu rows are rendered into images and single pixels are
 * probed, and names, fonts and popup placement are read by direct calls. Pixel checks use the
 * testsupport render, draw and pixelIs helpers, most with a colour tolerance. Each rendering case
 * sets a look on a fresh slider and takes it off again at the end of its iteration.
 */
#include "editor/PanelLooks.h"
#include "plugin/support/ImageProbes.h"

#include <gtest/gtest.h>

// Halves go away from zero: 2.5 gives "3" and -2.5 gives "-3". -0.4 rounds to zero and must print
// "0" with no sign.
TEST (PanelLooks, KnobTextRoundsHalfAwayFromZeroAndNeverShowsMinusZero)
{
    const std::pair<double, const char*> cases[]
        = { { -0.4, "0" }, { 2.5, "3" }, { -2.5, "-3" }, { 0.4, "0" }, { -0.6, "-1" }, { 12.0, "12" } };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (juce::CustomLook::getKnobText (value), text) << value;
}

TEST (PanelLooks, KnobGeometry)
{
    // For a 100 by 60 area the knob square is 60 on a side and centred across: x = (100 − 60) / 2
    // = 20.
    const auto plain = juce::CustomLook::getKnobLayout (0, 0, 100, 60, false);
    EXPECT_FLOAT_EQ (plain.arcRadius, 28.9f);
    EXPECT_FLOAT_EQ (plain.textHeight, 18.0f);
    EXPECT_EQ (plain.square, juce::Rectangle<float> (20.0f, 0.0f, 60.0f, 60.0f));
    // The last argument changes the radius per look. For CoTLook it is half the square's side, 30,
    // less 1.5 when set and less 1.32 when not.
    EXPECT_FLOAT_EQ (juce::myDsCustomLook::getKnobLayout (0, 0, 100, 60, true).arcRadius, 28.75f);
    EXPECT_FLOAT_EQ (juce::CoTLook::getKnobLayout (0, 0, 100, 60, true).arcRadius, 30.0f - 1.5f);
    EXPECT_NEAR (juce::CoTLook::getKnobLayout (0, 0, 100, 60, false).arcRadius, 30.0f - 1.32f, 1e-5);
}

TEST (PanelLooks, KnobValueArcInTheLooksOwnColour)
{
    juce::CustomLook custom;
    juce::myCompCustomLook comp;
    juce::myDsCustomLook ds;
    juce::CoTLook cot;
    const std::pair<juce::LookAndFeel*, juce::uint32> cases[]
        = { { &custom, 0xff87ceeb }, { &comp, 0xffee82ee }, { &ds, 0xffff4500 }, { &cot, 0xfff4f4d2 } };

    for (const auto& [look, colour] : cases)
    {
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        // Rotary travel runs clockwise from pi to 2.99·pi, with the stop at the end.
        knob.setRotaryParameters (juce::MathConstants<float>::pi, juce::MathConstants<float>::pi * 2.99f, true);
        knob.setRange (0.0, 10.0);
        knob.setLookAndFeel (look);
        knob.setBounds (0, 0, 100, 60);

        // The left end of the arc (at 9 o'clock, the start plus half of the travel's first half).
        const auto angle = juce::MathConstants<float>::pi * 1.5f;
        // At angle 1.5·pi, sin is -1 and cos is 0, so the probe lands at (50 − 28.9, 30), rounded
        // to (21, 30). That is the arc's left end at 9 o'clock, inside the arc's stroke.
        const auto x = juce::roundToInt (50.0f + 28.9f * std::sin (angle));
        const auto y = juce::roundToInt (30.0f - 28.9f * std::cos (angle));
        // At value 0 only the grey track covers the probe point. At value 10 the value arc covers
        // it in the look's own colour. The tolerance is 40.
        knob.setValue (0.0);
        EXPECT_TRUE (testsupport::pixelIs (testsupport::render (knob), x, y, juce::Colour (0xff555555), 40));
        knob.setValue (10.0);
        EXPECT_TRUE (testsupport::pixelIs (testsupport::render (knob), x, y, juce::Colour (colour), 40));
        // The look is taken off the slider before the slider is destroyed at the end of the
        // iteration.
        knob.setLookAndFeel (nullptr);
    }
}

TEST (PanelLooks, NamesMenuFontsAndPopupPlacement)
{
    juce::CustomLook custom;
    juce::myCompCustomLook comp;
    juce::myDsCustomLook ds;
    juce::CoTLook cot;
    EXPECT_EQ (custom.getLookName(), "CompCustomLook");
    EXPECT_EQ (comp.getLookName(), "CompCustomLook");
    EXPECT_EQ (ds.getLookName(), "CompCustomLook");
    EXPECT_EQ (cot.getLookName(), "CoTLook");

    // A SharedResourcePointer gives the same typeface set the looks use, for as long as one
    // instance lives.
    juce::SharedResourcePointer<EmbeddedTypefaces> faces;
    // The menu font height does not follow the requested size: 26 gives 14 for the custom look,
    // and 14 gives 10 for CoTLook.
    EXPECT_FLOAT_EQ (custom.getMenuItemFont (26).getHeight(), 14.0f);
    // Typefaces are compared by pointer, so a font must use the shared embedded face itself, not
    // just a face with the same name.
    EXPECT_EQ (custom.getMenuItemFont (26).getTypefacePtr().get(), faces->latoThin.get());
    EXPECT_FLOAT_EQ (cot.getMenuItemFont (14).getHeight(), 10.0f);

    struct FontCase
    {
        juce::Font font;
        juce::Typeface* face;
        float height;
    };
    for (const auto& c : { FontCase { custom.getSemiBoldFont(), faces->latoSemiBold.get(), 17.0f },
                           FontCase { custom.getThinFont(), faces->latoThin.get(), 14.0f },
                           FontCase { comp.getMediumFont(), faces->latoMedium.get(), 16.0f },
                           FontCase { ds.getLightFont(), faces->latoLight.get(), 11.0f },
                           FontCase { cot.getRegularFont(), faces->latoRegular.get(), 11.0f } })
    {
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.face);
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
    }

    juce::Slider rotary (juce::Slider::Rotary, juce::Slider::NoTextBox);
    juce::Slider drag (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    juce::Slider linear (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    juce::Slider bar (juce::Slider::LinearBar, juce::Slider::NoTextBox);
    // Rotary styles put the value popup above the knob, and linear and bar styles put it below.
    EXPECT_EQ (custom.getSliderPopupPlacement (rotary), juce::BubbleComponent::above);
    EXPECT_EQ (cot.getSliderPopupPlacement (drag), juce::BubbleComponent::above);
    EXPECT_EQ (custom.getSliderPopupPlacement (linear), juce::BubbleComponent::below);
    EXPECT_EQ (comp.getSliderPopupPlacement (bar), juce::BubbleComponent::below);
}

TEST (PanelLooks, MenuRowsHighlightGreyAndDimDisabledText)
{
    juce::CustomLook look;
    const auto image = testsupport::draw (120, 52,
                                          [&] (juce::Graphics& g)
                                          {
                                              look.drawPopupMenuBackground (g, 120, 52);
                                              // The arguments are separator, active, highlighted,
                                              // ticked and submenu. Both rows are highlighted, but
                                              // only the first is active.
                                              look.drawPopupMenuItem (g, { 0, 0, 120, 26 }, false, true, true, false,
                                                                      false, "Soft", {}, nullptr, nullptr);
                                              look.drawPopupMenuItem (g, { 0, 26, 120, 26 }, false, false, true, false,
                                                                      false, "Hard", {}, nullptr, nullptr);
                                          });
    // The probe at x 110 sits right of the text, so it sees only the highlight fill.
    EXPECT_TRUE (testsupport::pixelIs (image, 110, 13, juce::Colour (0xff808080)));
    // A disabled highlighted row gets no grey: the black background shows.
    EXPECT_TRUE (testsupport::pixelIs (image, 110, 39, juce::Colour (0xff000000)));
}

TEST (PanelLooks, LinearSliderAtItsMinimumDrawsNoValueTrack)
{
    juce::CustomLook look;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setSize (200, 30);
    // paint renders the slider with its thumb at sliderPos. The track runs from x 10 to 190 in a
    // 30-pixel-high image.
    const auto paint = [&] (float sliderPos)
    {
        return testsupport::draw (200, 30,
                                  [&] (juce::Graphics& g) {
                                      look.drawLinearSlider (g, 10, 0, 180, 30, sliderPos, 10.0f, 190.0f,
                                                             juce::Slider::LinearHorizontal, slider);
                                  });
    };
    const juce::Colour orange (0xffe67e22);
    // With the thumb at the minimum, 10, x 50 on the track stays black, so no value track is
    // drawn. The thumb itself shows at x 10.
    EXPECT_TRUE (testsupport::pixelIs (paint (10.0f), 50, 15, juce::Colours::black));
    EXPECT_TRUE (testsupport::pixelIs (paint (10.0f), 10, 15, orange, 8)) << "the thumb";
    // With the thumb at 100, the value track reaches x 50 but not x 150.
    EXPECT_TRUE (testsupport::pixelIs (paint (100.0f), 50, 15, orange, 8));
    EXPECT_TRUE (testsupport::pixelIs (paint (100.0f), 150, 15, juce::Colours::black));
}
