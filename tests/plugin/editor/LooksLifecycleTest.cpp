/*
 * Repeatedly creates every look the editor and preset controls use and draws a knob, a label and
 * several fonts through each one. It then checks the global default look: another look stands in
 * for JUCE's while any of these looks exist, and JUCE's own default comes back once they are all
 * gone. Finally, the shared EmbeddedTypefaces resource must have no holder left but the test's own
 * pointer.
 */
#include "editor/ButtonLooks.h"
#include "editor/KnobLooks.h"
#include "editor/PanelLooks.h"
#include "plugin/support/ImageProbes.h"
#include "presets/PresetControls.h"

#include <gtest/gtest.h>

namespace
{
// Draws a knob, a label and a text in every font the looks ask for.
void drawWithEveryFont (juce::LookAndFeel& look)
{
    juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    knob.setBounds (0, 0, 60, 60);
    juce::Label label ("label", "Gain");
    label.setBounds (0, 0, 60, 20);
    knob.setLookAndFeel (&look);
    label.setLookAndFeel (&look);
    testsupport::render (knob);
    testsupport::render (label);
    // Each component lets go of the look before it is destroyed, so the look is never left with
    // components pointing at it.
    knob.setLookAndFeel (nullptr);
    label.setLookAndFeel (nullptr);

    testsupport::draw (80, 20,
                       [] (juce::Graphics& g)
                       {
                           // Draws text in two named typefaces and in JUCE's default font while
                           // the looks exist.
                           for (const auto& font : { juce::Font ("Futura", "Plain", 12.0f),
                                                     juce::Font ("Helvetica", "Bold", 12.0f), juce::Font (12.0f) })
                           {
                               g.setFont (font);
                               g.drawText ("Olvane", 0, 0, 80, 20, juce::Justification::centred);
                           }
                       });
}

// The five named font getters belong to the concrete panel looks, not to juce::LookAndFeel, so
// this helper takes the concrete type.
template <typename Look> void drawPanelFonts (Look& look)
{
    drawWithEveryFont (look);
    testsupport::draw (80, 20,
                       [&] (juce::Graphics& g)
                       {
                           for (const auto& font : { look.getRegularFont(), look.getLightFont(), look.getMediumFont(),
                                                     look.getThinFont(), look.getSemiBoldFont() })
                           {
                               g.setFont (font);
                               g.drawText ("Olvane", 0, 0, 80, 20, juce::Justification::centred);
                           }
                       });
}
} // namespace

// Every look created, drawn with and destroyed again and again: the typefaces and the default look go
// with the last look, and nothing leaks (the sanitizer builds check the memory).
TEST (LooksLifecycle, CreatingDrawingAndDestroyingEveryLookLeavesNothingBehind)
{
    // JUCE's own default, recorded before any look exists, for comparison after each round and
    // after the loop.
    auto* juceDefault = &juce::LookAndFeel::getDefaultLookAndFeel();

    // Each round ends its scope, destroying every look and component in reverse order of
    // declaration; 100 rounds repeat the create and destroy cycle.
    for (int round = 0; round < 100; ++round)
    {
        auto drive = std::make_unique<DriveLookAndFeel>();
        auto other = std::make_unique<OtherLookAndFeel>();
        auto knob = std::make_unique<CustomKnob>();
        auto toggle = std::make_unique<CustomToggleButton>();
        auto textButton = std::make_unique<CustomTextButton>();
        auto about = std::make_unique<CustomLookAndFeel>();
        auto presetButtonLook = std::make_unique<keffa_core::CustomTextButton>();
        auto presetMenuLook = std::make_unique<keffa_core::CustomMenu>();
        auto presetButton = std::make_unique<keffa_core::TextButton> ("Next");
        auto presetMenu = std::make_unique<keffa_core::Menu>();
        auto custom = std::make_unique<juce::CustomLook>();
        auto comp = std::make_unique<juce::myCompCustomLook>();
        auto ds = std::make_unique<juce::myDsCustomLook>();
        auto cot = std::make_unique<juce::CoTLook>();

        // The looks share only their juce::LookAndFeel base, so they are listed as base pointers.
        for (juce::LookAndFeel* look : std::initializer_list<juce::LookAndFeel*> {
                 drive.get(), other.get(), knob.get(), toggle.get(), textButton.get(), about.get(),
                 presetButtonLook.get(), presetMenuLook.get() })
            drawWithEveryFont (*look);
        drawPanelFonts (*custom);
        drawPanelFonts (*comp);
        drawPanelFonts (*ds);
        drawPanelFonts (*cot);
        // The components are given a size first, because a component with an empty size draws
        // nothing.
        presetButton->setSize (60, 24);
        presetMenu->setSize (120, 24);
        testsupport::render (*presetButton);
        testsupport::render (*presetMenu);

        // While this round's looks exist, the default is no longer JUCE's own.
        EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), juceDefault);
    }

    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), juceDefault);
    // A SharedResourcePointer shares the live instance if there is one. A count of 1 means only
    // this pointer holds it.
    const juce::SharedResourcePointer<EmbeddedTypefaces> typefaces;
    EXPECT_EQ (typefaces.getReferenceCount(), 1) << "no look keeps the typefaces";
}
