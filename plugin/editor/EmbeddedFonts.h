#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's typefaces, parsed once from the fonts compiled into the plug-in. Held through
// juce::SharedResourcePointer by every look that draws text, so they live exactly while a look
// lives: the desktop program unloads the bundle at every mixer stop, and nothing of ours may
// outlive the bundle's JUCE.
struct EmbeddedTypefaces
{
    EmbeddedTypefaces();

    // The face that stands in for a font the editor asks for by name: "Futura" is League Spartan,
    // "Helvetica" (and JUCE's default sans-serif, and any name not listed) Liberation Sans in its
    // plain or bold weight, "Montserrat" or "Lato" the Lato weight its name or style asks for.
    juce::Typeface::Ptr forFont (const juce::Font& font) const;

    juce::Typeface::Ptr leagueSpartan;
    juce::Typeface::Ptr liberationSans;
    juce::Typeface::Ptr liberationSansBold;
    juce::Typeface::Ptr latoThin;
    juce::Typeface::Ptr latoLight;
    juce::Typeface::Ptr latoRegular;
    juce::Typeface::Ptr latoMedium;
    juce::Typeface::Ptr latoSemiBold;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedTypefaces)
};

// The look that resolves every font name to an embedded face. JUCE asks the default look for every
// typeface, so it only works installed as the default (see DefaultLookInstaller).
class FontMappingLookAndFeel : public juce::LookAndFeel_V4
{
public:
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    juce::SharedResourcePointer<EmbeddedTypefaces> typefaces;
};

// Installs a FontMappingLookAndFeel as JUCE's default while it exists, and clears JUCE's typeface
// cache on both edges so that no face found before (or through) it is reused. Held only through
// SharedDefaultLook: every look of the editor and the editor itself keep one, so the mapping is
// in place while any of them lives and is reset before the last one dies.
class DefaultLookInstaller
{
public:
    DefaultLookInstaller();
    ~DefaultLookInstaller();

    juce::LookAndFeel& getLook() { return look; }

private:
    FontMappingLookAndFeel look;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DefaultLookInstaller)
};

using SharedDefaultLook = juce::SharedResourcePointer<DefaultLookInstaller>;
