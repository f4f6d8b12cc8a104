/*
 * Checks that fonts asked for by family and style, or by size alone, resolve to the embedded
 * typefaces, an unknown family falling back to the plain sans face, and that SharedDefaultLook
 * installs one shared default look while any holder lives and puts back the earlier default after
 * the last one goes.
 */
#include "editor/EmbeddedFonts.h"

#include <gtest/gtest.h>

TEST (EmbeddedFonts, EveryRequestedNameResolvesToItsEmbeddedFace)
{
    // Fonts find their typeface through the default look, which this holder installs for the whole
    // test.
    SharedDefaultLook defaultLook;
    juce::SharedResourcePointer<EmbeddedTypefaces> faces;

    struct Case
    {
        juce::Font font;
        juce::Typeface* expected;
    };
    const Case cases[] = {
        { juce::Font ("Futura", "Plain", 15.0f), faces->leagueSpartan.get() },
        { juce::Font ("Helvetica", "Plain", 12.0f), faces->liberationSans.get() },
        { juce::Font ("Helvetica", "Bold", 12.0f), faces->liberationSansBold.get() },
        { juce::Font (12.0f), faces->liberationSans.get() },
        { juce::Font (12.0f, juce::Font::bold), faces->liberationSansBold.get() },
        { juce::Font ("Montserrat", "Thin", 14.0f), faces->latoThin.get() },
        { juce::Font ("Montserrat Light", "Regular", 11.0f), faces->latoLight.get() },
        { juce::Font ("Montserrat", "Medium", 16.0f), faces->latoMedium.get() },
        { juce::Font ("Montserrat", "SemiBold", 17.0f), faces->latoSemiBold.get() },
        { juce::Font ("Montserrat", "Regular", 11.0f), faces->latoRegular.get() },
        { juce::Font ("Some Face Nobody Has", "Plain", 11.0f), faces->liberationSans.get() },
    };
    for (const auto& c : cases)
    {
        // A missing face would otherwise match a font whose typeface is also null.
        ASSERT_NE (c.expected, nullptr);
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.expected)
            << c.font.getTypefaceName() << " " << c.font.getTypefaceStyle();
    }

    EXPECT_EQ (faces->leagueSpartan->getName(), "League Spartan");
    EXPECT_EQ (faces->liberationSans->getName(), "Liberation Sans");
    EXPECT_TRUE (faces->latoThin->getName().startsWith ("Lato"));
}

TEST (EmbeddedFonts, DefaultLookIsInstalledWhileHeldAndResetAfter)
{
    auto* before = &juce::LookAndFeel::getDefaultLookAndFeel();
    {
        SharedDefaultLook first;
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first->getLook());
        {
            SharedDefaultLook second;
            // A second holder shares the first's look instead of installing another.
            EXPECT_EQ (&second->getLook(), &first->getLook());
        }
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first->getLook());
    }
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), before);
}
