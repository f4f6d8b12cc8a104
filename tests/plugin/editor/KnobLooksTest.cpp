/*
 * Tests how each knob look draws by rendering real JUCE components through it and probing single
 * pixels. The Knob helper builds a 100 x 100 rotary slider at its maximum, and onArc gives a point
 * on its value arc. With these, each look's enabled and disabled drawing are compared. Other tests
 * check font size and typeface at half scale, label corner rounding, fixed colour tables, the
 * alert box fill, the custom knob's frame choice and picture, the combo box outline and the power
 * button's pressed ring. Components that take a look hand it back with setLookAndFeel (nullptr)
 * before that look is destroyed.
 */
#include "editor/KnobLooks.h"
#include "plugin/support/ImageProbes.h"
#include "plugin/support/InjectedInput.h"

#include <gtest/gtest.h>

using testsupport::pixelIs;

namespace
{
// A 100 x 100 knob at its maximum, drawn through the given look.
struct Knob
{
    // With no text box the knob takes the whole 100 x 100 bounds. A range of 0 to 1 at value 1
    // lays the value arc over the full travel, so the onArc point is lit while the knob is
    // enabled.
    explicit Knob (juce::LookAndFeel& look)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, 1.0);
        slider.setValue (1.0);
        slider.setLookAndFeel (&look);
        slider.setBounds (0, 0, 100, 100);
    }
    // The callers declare the look before the Knob, so the look outlives the slider; detaching
    // here means the look is never destroyed while a component still points at it.
    ~Knob() { slider.setLookAndFeel (nullptr); }

    // A point on the middle of the arc, a quarter of the way along the default travel.
    static juce::Point<int> onArc()
    {
        // JUCE's default rotary travel runs from 1.2 pi to 2.8 pi, a span of 1.6 pi, so a quarter
        // along is 1.6 pi. Angles run clockwise from twelve o'clock, hence sin for x and minus cos
        // for y. Radius 36 about (50, 50) gives x = 50 - 34.2 ≈ 16 and y = 50 - 11.1 ≈ 39.
        const auto angle = juce::MathConstants<float>::pi * (1.2f + 0.25f * 1.6f);
        return { juce::roundToInt (50.0f + 36.0f * std::sin (angle)),
                 juce::roundToInt (50.0f - 36.0f * std::cos (angle)) };
    }

    juce::Slider slider;
};

// Accepts any strongly red shade (red above 150 and more than 60 over green), so the test does not
// depend on the arc's exact colour.
bool reddish (juce::Colour c)
{
    return c.getRed() > 150 && c.getRed() > c.getGreen() + 60;
}
} // namespace

TEST (DriveLook, DisabledKnobLosesItsValueArcAndDimsItsCap)
{
    DriveLookAndFeel look;
    Knob knob (look);
    const auto arc = Knob::onArc();

    auto enabled = testsupport::render (knob.slider);
    EXPECT_TRUE (reddish (enabled.getPixelAt (arc.x, arc.y)))
        << enabled.getPixelAt (arc.x, arc.y).toDisplayString (true);
    // The centre pixel is the knob's cap: the base colour at brightness 0.8 while the knob is
    // enabled.
    EXPECT_TRUE (pixelIs (enabled, 50, 50, juce::Colour (0xff0f0f0f).withBrightness (0.8f)));

    knob.slider.setEnabled (false);
    auto disabled = testsupport::render (knob.slider);
    // Disabled, the same arc point must lose its red. It must stay dark and fully opaque, so
    // something is still painted where the value arc was.
    const auto groove = disabled.getPixelAt (arc.x, arc.y);
    EXPECT_FALSE (reddish (groove));
    EXPECT_LT (groove.getBrightness(), 0.2f) << "the groove and its shadow stay";
    EXPECT_EQ (groove.getAlpha(), 255);
    // Disabling dims the cap from brightness 0.8 to 0.5.
    EXPECT_TRUE (pixelIs (disabled, 50, 50, juce::Colour (0xff0f0f0f).withBrightness (0.5f)));
}

TEST (OtherLook, DisabledKnobLosesItsValueArcAndDimsItsCap)
{
    OtherLookAndFeel look;
    Knob knob (look);
    const auto arc = Knob::onArc();
    // The fill is read back from the look, so the check follows whatever colour the look sets.
    const auto fill = look.findColour (juce::Slider::rotarySliderFillColourId);

    auto enabled = testsupport::render (knob.slider);
    EXPECT_TRUE (pixelIs (enabled, arc.x, arc.y, fill, 8));
    EXPECT_TRUE (pixelIs (enabled, 50, 50, juce::Colour (0xff0f0f0f).withBrightness (0.8f)));

    knob.slider.setEnabled (false);
    auto disabled = testsupport::render (knob.slider);
    // Disabled, the arc point shows a fixed colour in place of the fill colour, and the cap dims
    // just as in the drive look.
    EXPECT_TRUE (pixelIs (disabled, arc.x, arc.y, juce::Colour (0xff555555), 8));
    EXPECT_TRUE (pixelIs (disabled, 50, 50, juce::Colour (0xff0f0f0f).withBrightness (0.5f)));
}

TEST (OtherLook, FuturaAndLabelCornerFollowTheScale)
{
    OtherLookAndFeel look;
    // At a uiScale of 0.5 every font comes out 7.5 high, so the look's unscaled height is 15 (7.5
    // / 0.5).
    look.uiScale = 0.5f;
    juce::Label label ("caption", {});
    juce::TextButton button;
    juce::ComboBox box;
    // The 30 passed to getTextButtonFont is the button height, yet the font is still 7.5, so the
    // height follows only the scale.
    for (const auto& font : { look.getLabelFont (label), look.getTextButtonFont (button, 30),
                              look.getComboBoxFont (box), look.getPopupMenuFont() })
    {
        EXPECT_FLOAT_EQ (font.getHeight(), 7.5f);
        EXPECT_EQ (font.getTypefaceName(), "Futura");
    }

    // Corner 0.5 leaves the corner pixel nearly full; the editor's look rounds it away (corner 5).
    DriveLookAndFeel drive;
    drive.uiScale = 0.5f;
    // An opaque red background makes the alpha of pixel (0, 0) a direct measure of how much the
    // corner is rounded away.
    label.setColour (juce::Label::backgroundColourId, juce::Colours::red);
    label.setSize (40, 20);
    label.setLookAndFeel (&look);
    EXPECT_GT (testsupport::render (label).getPixelAt (0, 0).getAlpha(), 150);
    label.setLookAndFeel (&drive);
    EXPECT_LT (testsupport::render (label).getPixelAt (0, 0).getAlpha(), 20);
    // drive is declared after label and is destroyed first, so the label must release it here.
    label.setLookAndFeel (nullptr);
}

// Each row pairs a look, a colour id and the exact ARGB value its findColour must give. The values
// include alpha, so the fully transparent popup background of the custom knob look is checked too.
TEST (KnobLooks, ColourTables)
{
    DriveLookAndFeel drive;
    OtherLookAndFeel other;
    CustomKnob knob;
    struct Case
    {
        juce::LookAndFeel& look;
        int id;
        juce::uint32 expected;
    };
    const Case cases[] = {
        { drive, juce::Slider::textBoxTextColourId, 0xffcccccc },
        { other, juce::Slider::textBoxTextColourId, 0xffadff2f },
        { knob, juce::Slider::textBoxTextColourId, 0xffadff2f },
        { drive, juce::Label::textColourId, 0xff646464 },
        { other, juce::Label::textColourId, 0xffcccccc },
        { knob, juce::Label::textColourId, 0xffcccccc },
        { drive, juce::Slider::thumbColourId, 0xff336699 },
        { other, juce::PopupMenu::textColourId, 0xfff4f4d2 },
        { other, juce::ComboBox::arrowColourId, 0xfff5f5f5 },
        { knob, juce::PopupMenu::backgroundColourId, 0x00ffffff },
    };
    // The colour id is printed in hex on failure, so the failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ (c.look.findColour (c.id).getARGB(), c.expected) << std::hex << c.id;
}

TEST (DriveLook, MessageBoxKeepsItsSeaGreenWhateverTheAlertsColour)
{
    juce::AlertWindow alert ("Title", "Message", juce::MessageBoxIconType::NoIcon);
    // A red background set on the alert itself; only the other look is expected to use it.
    alert.setColour (juce::AlertWindow::backgroundColourId, juce::Colours::red);
    const auto w = alert.getWidth(), h = alert.getHeight();
    // The alert is never shown, so its size must be checked first; the probes at w / 2 and h - 5
    // need it to be larger than 20 in both directions.
    ASSERT_GT (w, 20);
    ASSERT_GT (h, 20);
    juce::TextLayout layout;

    DriveLookAndFeel drive;
    OtherLookAndFeel other;
    const auto paint = [&] (juce::LookAndFeel& look)
    {
        return testsupport::draw (w, h,
                                  [&] (juce::Graphics& g) {
                                      // Only the top half is passed as the text area, yet the
                                      // probe sits 5 pixels above the bottom. The box fill must
                                      // therefore cover the whole alert, not just the text area.
                                      look.drawAlertBox (g, alert, { 0, 0, w, h / 2 }, layout);
                                  });
    };
    EXPECT_TRUE (pixelIs (paint (drive), w / 2, h - 5, juce::Colour (0xff6f9a97)));
    // The other look fills with the alert's own background colour.
    EXPECT_TRUE (pixelIs (paint (other), w / 2, h - 5, juce::Colours::red));
}

TEST (CustomKnobLook, FrameFollowsTheValueWithinItsRange)
{
    juce::Slider slider;
    slider.setRange (-1.0, 1.0);
    slider.setSkewFactor (3.0); // the frame follows the value, not the skewed position

    struct Case
    {
        double value;
        int frame;
    };
    // Frames 0 to 30 follow (value + 1) / 2 of the range, so 0 gives 15. -0.999 is 0.015 of a
    // frame and -0.94 is 0.9 of one, yet both must give frame 1, so any value above the minimum
    // leaves frame 0.
    for (const auto& c :
         { Case { -1.0, 0 }, Case { 1.0, 30 }, Case { 0.0, 15 }, Case { -0.999, 1 }, Case { -0.94, 1 } })
    {
        slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (CustomKnob::getFrameIndex (slider, 31), c.frame) << c.value;
    }

    const auto picture = CustomKnob::getKnobPicture();
    ASSERT_TRUE (picture.isValid());
    EXPECT_EQ (picture.getWidth(), 512);
    // 15872 is 31 x 512, room for 31 square frames of 512 pixels, one for each index that
    // getFrameIndex is given.
    EXPECT_EQ (picture.getHeight(), 15872);
}

TEST (CustomKnobLook, DrawsTheFrameOfTheValue)
{
    CustomKnob look;
    Knob knob (look);
    // The picture's value ring runs at 188 / 256 of the frame around its centre; the knob square has side
    // 2 * int(100 / 1.8) = 110 from (-6, -5). Near the end of the travel the ring is lit only at the maximum.
    const auto angle = juce::MathConstants<float>::pi * 2.75f;
    // The frame is scaled from 512 to 110 pixels, so the ring radius is 110 x 188 / 512 ≈ 40.4
    // about the square's centre (49, 50). At 2.75 pi, sin is 0.707 and cos is -0.707, so the probe
    // lands at (78, 79).
    const auto ringRadius = 110.0f * 188.0f / 512.0f;
    const auto x = juce::roundToInt (-6.0f + 55.0f + ringRadius * std::sin (angle));
    const auto y = juce::roundToInt (-5.0f + 55.0f - ringRadius * std::cos (angle));
    const auto lit = juce::Colour (0xffe67e22);

    EXPECT_TRUE (pixelIs (testsupport::render (knob.slider), x, y, lit, 24));
    knob.slider.setValue (0.0);
    // At value 0 the lit part of the ring does not reach that point.
    EXPECT_FALSE (pixelIs (testsupport::render (knob.slider), x, y, lit, 24));
}

TEST (OtherLook, ComboBoxHasNoOutlineWhateverItsColour)
{
    OtherLookAndFeel look;
    juce::ComboBox box;
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::red);
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::blue);
    box.setSize (120, 24);
    // drawComboBox gets red as the outline colour and blue as the background.
    const auto image = testsupport::draw (
        120, 24, [&] (juce::Graphics& g) { look.drawComboBox (g, 120, 24, false, 0, 0, 120, 24, box); });
    // The left edge, the top edge and the bottom-right corner are all plain background, so no
    // outline is drawn and that corner is not rounded.
    for (const auto& [x, y] : { std::pair { 0, 12 }, std::pair { 60, 0 }, std::pair { 119, 23 } })
        EXPECT_TRUE (pixelIs (image, x, y, juce::Colours::blue)) << x << ", " << y;
}

TEST (OtherLook, PowerButtonAnswersAPressWhateverFlagsJucePasses)
{
    OtherLookAndFeel look;
    juce::ToggleButton button;
    button.setSize (40, 40);
    testsupport::DesktopWindow window (button);
    // Holds the display's pointer while the button is pressed, so no test beside this one moves it.
    testsupport::InjectedInput input (button);
    // A point on the symbol's ring, below its centre; the flags always say "neither hovered nor down".
    const auto ringColour = [&]
    {
        // Besides not hovered and not down, the flags say not ticked and enabled. Any darkening
        // must therefore come from the button's own pressed state. The box spans (10, 10) to (30,
        // 30), so (20, 26) is 6 pixels below its centre.
        return testsupport::draw (
                   40, 40,
                   [&] (juce::Graphics& g)
                   { look.drawTickBox (g, button, 10.0f, 10.0f, 20.0f, 20.0f, false, true, false, false); })
            .getPixelAt (20, 26);
    };

    // (Hovering is left out: JUCE asks the X server where the pointer is, and Xvfb does not move it.)
    const auto grey = juce::Colour (0xff808080);
    // At rest the ring is mid grey, within 12 per channel.
    EXPECT_TRUE (testsupport::near (ringColour(), grey, 12)) << ringColour().toDisplayString (true);
    input.press (button, { 20.0f, 20.0f });
    // While the injected press holds the button down, the ring darkens by 0.4.
    EXPECT_TRUE (testsupport::near (ringColour(), grey.darker (0.4f), 12)) << ringColour().toDisplayString (true);
    // Releasing ends the press, so the button is not left held down.
    input.release (button, { 20.0f, 20.0f });
}
