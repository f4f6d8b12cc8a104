/*
 * Turns the fonts compiled into the plug-in into JUCE typefaces and maps every requested font name
 * onto one of them. FontMappingLookAndFeel answers JUCE's typeface requests through a shared
 * EmbeddedTypefaces, which parses all eight faces once when it is built. DefaultLookInstaller
 * makes that look JUCE's default while it lives and clears the typeface cache on both construction
 * and destruction, so faces resolved before or through the mapping are asked for again.
 */
#include "editor/EmbeddedFonts.h"

#include "OlvaneData.h"

namespace
{
juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    // The face is built from the font bytes in memory, never from a font installed on the machine.
    return juce::Typeface::createSystemTypefaceFor (data, (size_t)size);
}
} // namespace

EmbeddedTypefaces::EmbeddedTypefaces()
    : leagueSpartan (loadTypeface (OlvaneData::LeagueSpartanRegular_otf, OlvaneData::LeagueSpartanRegular_otfSize)),
      liberationSans (loadTypeface (OlvaneData::LiberationSansRegular_ttf, OlvaneData::LiberationSansRegular_ttfSize)),
      liberationSansBold (loadTypeface (OlvaneData::LiberationSansBold_ttf, OlvaneData::LiberationSansBold_ttfSize)),
      latoThin (loadTypeface (OlvaneData::LatoThin_ttf, OlvaneData::LatoThin_ttfSize)),
      latoLight (loadTypeface (OlvaneData::LatoLight_ttf, OlvaneData::LatoLight_ttfSize)),
      latoRegular (loadTypeface (OlvaneData::LatoRegular_ttf, OlvaneData::LatoRegular_ttfSize)),
      latoMedium (loadTypeface (OlvaneData::LatoMedium_ttf, OlvaneData::LatoMedium_ttfSize)),
      latoSemiBold (loadTypeface (OlvaneData::LatoSemibold_ttf, OlvaneData::LatoSemibold_ttfSize))
{
}

juce::Typeface::Ptr EmbeddedTypefaces::forFont (const juce::Font& font) const
{
    const auto name = font.getTypefaceName();
    const auto style = font.getTypefaceStyle();

    if (name.equalsIgnoreCase ("Futura"))
        return leagueSpartan;

    if (name.startsWithIgnoreCase ("Montserrat") || name.startsWithIgnoreCase ("Lato"))
    {
        // Name and style are searched together and in this order, so "Lato" in style "Light" and
        // "Montserrat ExtraLight" both give latoLight; a name with none of the listed weights gets
        // latoRegular.
        const auto weight = name + " " + style;
        if (weight.containsIgnoreCase ("Thin"))
            return latoThin;
        if (weight.containsIgnoreCase ("Light"))
            return latoLight;
        if (weight.containsIgnoreCase ("Medium"))
            return latoMedium;
        if (weight.containsIgnoreCase ("SemiBold"))
            return latoSemiBold;
        return latoRegular;
    }

    // "Helvetica", JUCE's default sans-serif and every other name: no text depends on the machine.
    return font.isBold() ? liberationSansBold : liberationSans;
}

juce::Typeface::Ptr FontMappingLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    return typefaces->forFont (font);
}

DefaultLookInstaller::DefaultLookInstaller()
{
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    juce::Typeface::clearTypefaceCache();
}

DefaultLookInstaller::~DefaultLookInstaller()
{
    // The default is reset only while it is still this look, so a default installed by other code
    // in the meantime stays in place.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &look)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
}
