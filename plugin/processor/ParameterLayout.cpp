/*
 * Builds the plug-in's full list of host parameters from fixed range tables and ID/name arrays,
 * then hands it to a value-tree-state layout. The gate, de-esser and compressor floats read their
 * start, end and default from tables kept in step with the header's ID arrays. The equaliser's IDs
 * and display names are generated per band from stems by makeEqualizerNames, so both come out in
 * the same order. createOlvaneParameterLayout calls the add functions in a fixed sequence, and
 * that sequence becomes the host order. Equaliser values are shown as text by
 * formatEqualizerValue, which rounds them to a few significant digits.
 */
#include "processor/ParameterLayout.h"

#include <cmath>

namespace
{
struct FloatDefinition
{
    // The bounds and default of one float parameter; makeShortFloat passes all three straight to
    // AudioParameterFloat.
    float start, end, defaultValue;
};

// Ranges and defaults of the gate, de-esser and compressor floats, in ID-array order.
constexpr std::array<FloatDefinition, 6> gateDefinitions { { { -60.0f, 0.0f, -58.0f },
                                                             { 0.0f, 50.0f, 1.0f },
                                                             { 0.0f, 100.0f, 100.0f },
                                                             { -60.0f, 0.0f, -12.0f },
                                                             { 1.0f, 1000.0f, 100.0f },
                                                             { 0.0f, 100.0f, 100.0f } } };

// Entries follow deEsserParameterIds: threshold, attack, release, range, crossover frequency (2000
// to 16000, default 5000), width and mix. Entries 1 and 2 are rebuilt with a whole-number interval
// in addDeesserParameters.
constexpr std::array<FloatDefinition, 7> deEsserDefinitions { { { -60.0f, 0.0f, -18.0f },
                                                                { 0.0f, 50.0f, 0.0f },
                                                                { 0.0f, 100.0f, 0.0f },
                                                                { 1.0f, 10.0f, 10.0f },
                                                                { 2000.0f, 16000.0f, 5000.0f },
                                                                { 0.0f, 10.0f, 0.0f },
                                                                { 0.0f, 100.0f, 100.0f } } };

// Entries follow compressorParameterIds; the last one is the knee, from 0 to 1, and the fifth is
// makeup gain, from -36 to 12.
constexpr std::array<FloatDefinition, 7> compressorDefinitions { { { -60.0f, 0.0f, 0.0f },
                                                                   { 0.0f, 50.0f, 1.0f },
                                                                   { 0.0f, 500.0f, 100.0f },
                                                                   { 1.0f, 10.0f, 10.0f },
                                                                   { -36.0f, 12.0f, 0.0f },
                                                                   { 0.0f, 100.0f, 100.0f },
                                                                   { 0.0f, 1.0f, 0.0f } } };

// Version hint in the ParameterID of every parameter built here outside the equaliser, including
// eqBypass and eqOffset.
constexpr int moduleVersion = 1;
// Version hint of the parameters made by EqualizerSettings::getParameters, FFT_BYPASS among them.
constexpr int equalizerVersion = 0;

// The short form: interval 0.01, no label, JUCE's two-decimal text.
std::unique_ptr<juce::RangedAudioParameter> makeShortFloat (const juce::String& id, const juce::String& name,
                                                            const FloatDefinition& definition)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, moduleVersion }, name, definition.start,
                                                        definition.end, definition.defaultValue);
}

std::unique_ptr<juce::RangedAudioParameter> makeOffset (const juce::String& id, const juce::String& name)
{
    // Continuous range from -1 to 1 with linear skew, centred at a default of 0, with JUCE's
    // default text.
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, moduleVersion }, name,
                                                        juce::NormalisableRange<float> (-1.0f, 1.0f, 0.0f, 1.0f), 0.0f);
}

std::unique_ptr<juce::RangedAudioParameter> makeBypass (const juce::String& id, const juce::String& name)
{
    // Module bypasses start off, so each module is active by default.
    return std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, moduleVersion }, name, false);
}

std::unique_ptr<juce::RangedAudioParameter> makeEqualizerFloat (const juce::String& id, const juce::String& name,
                                                                float start, float end, float defaultValue,
                                                                const juce::String& label)
{
    // Continuous linear range with a unit label; the text ignores the maximum-length argument and
    // always goes through formatEqualizerValue.
    return std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { id, equalizerVersion }, name, juce::NormalisableRange<float> (start, end, 0.0f, 1.0f),
        defaultValue,
        juce::AudioParameterFloatAttributes().withLabel (label).withStringFromValueFunction (
            [] (float value, int) { return formatEqualizerValue (value); }));
}

// "OFF" while the switch is on: these bools are bypasses shown as enable switches.
std::unique_ptr<juce::RangedAudioParameter> makeEqualizerSwitch (const juce::String& id, const juce::String& name)
{
    return std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { id, equalizerVersion }, name, false,
        juce::AudioParameterBoolAttributes().withLabel ("enabled").withStringFromValueFunction (
            [] (bool value, int) { return juce::String (value ? "OFF" : "ON"); }));
}

// Reads source laid out like the header's eight-entry arrays: [0] global gain, [1..5] band stems,
// [6] mix, [7] bypass. Band k gets stem + separator + (k + firstNumber). For example, the IDs
// ("_", 0) give "EQ_BAND_FREQ_2" for band 2, and the names (" ", 1) give "Band Cutoff 3".
EqualizerParameterNames makeEqualizerNames (const std::array<juce::String, 8>& source, const juce::String& separator,
                                            int firstNumber)
{
    EqualizerParameterNames names;
    names.gain = source[0];
    names.mix = source[6];
    names.bypass = source[7];
    // all starts with the three globals in the order getParameters pushes them, then takes five
    // entries per band, for 28 in all.
    names.all = { names.gain, names.mix, names.bypass };

    for (int band = 0; band < EqualizerSettings::numBands; ++band)
    {
        const auto suffix = separator + juce::String (band + firstNumber);
        EqualizerBandNames bandNames;
        bandNames.band = band;
        bandNames.gain = source[1] + suffix;
        bandNames.frequency = source[2] + suffix;
        bandNames.q = source[3] + suffix;
        bandNames.type = source[4] + suffix;
        bandNames.bypass = source[5] + suffix;
        names.all.insert (names.all.end(),
                          { bandNames.gain, bandNames.frequency, bandNames.q, bandNames.type, bandNames.bypass });
        names.bands.push_back (bandNames);
    }
    return names;
}

// size ties the ID, name and range arrays together at compile time, so a mismatch in length does
// not compile. prefix goes only on the display name, never on the ID.
template <size_t size>
void addModuleFloats (ParameterList& parameters, const std::array<juce::String, size>& ids,
                      const std::array<juce::String, size>& names, const std::array<FloatDefinition, size>& definitions,
                      const juce::String& prefix)
{
    for (size_t i = 0; i < size; ++i)
        parameters.push_back (makeShortFloat (ids[i], prefix + names[i], definitions[i]));
}
} // namespace

juce::StringArray EqualizerSettings::getFilterTypeNames()
{
    // Choice index order: 0 Low Shelf, 1 Low Pass, 2 Peak, 3 High Pass, 4 High Shelf. The type
    // constants in getBandDefaults depend on this order.
    return { "Low Shelf", "Low Pass", "Peak", "High Pass", "High Shelf" };
}

EqualizerParameterNames EqualizerSettings::getParameterIds()
{
    return makeEqualizerNames (equalizerParameterIds, "_", 0);
}

EqualizerParameterNames EqualizerSettings::getParameterNames()
{
    return makeEqualizerNames (equalizerParameterNames, " ", 1);
}

std::vector<EqualizerBandDefaults> EqualizerSettings::getBandDefaults()
{
    constexpr int lowShelf = 0, peak = 2, highShelf = 4;
    // Fields: band, lowest, highest and default frequency, allowed types, then the default index
    // into getFilterTypeNames, not into allowedTypes. Bands 1 to 3 start at 200.1 and band 4 at
    // 4000.1, so a band's range does not share an end with the band below it.
    return { { 0, 20.0f, 200.0f, 100.0f, { lowShelf, peak }, 0 },
             { 1, 200.1f, 4000.0f, 400.0f, { peak }, 2 },
             { 2, 200.1f, 4000.0f, 1000.0f, { peak }, 2 },
             { 3, 200.1f, 4000.0f, 2000.0f, { peak }, 2 },
             { 4, 4000.1f, 20000.0f, 8000.0f, { highShelf, peak }, 0 } };
}

// Builds 3 globals + 5 bands × 5 + FFT_BYPASS = 29 parameters. IDs and names come from the same
// generator, so ids.bands[b] and names.bands[b] describe the same band.
ParameterList EqualizerSettings::getParameters()
{
    const auto ids = getParameterIds();
    const auto names = getParameterNames();
    const auto bandDefaults = getBandDefaults();

    ParameterList parameters;
    parameters.push_back (makeEqualizerFloat (ids.gain, names.gain, -36.0f, 24.0f, 0.0f, "dB"));
    // JUCE's default text, no label; the lower end stays just above zero.
    parameters.push_back (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { ids.mix, equalizerVersion }, names.mix,
        juce::NormalisableRange<float> (1.0e-11f, 100.0f, 0.0f, 1.0f), 100.0f));
    parameters.push_back (makeEqualizerSwitch (ids.bypass, names.bypass));

    // Pushes each band's five parameters in the same order as EqualizerParameterNames::all: gain,
    // frequency, Q, type, bypass.
    for (int band = 0; band < numBands; ++band)
    {
        const auto& id = ids.bands[(size_t)band];
        const auto& name = names.bands[(size_t)band];
        const auto& defaults = bandDefaults[(size_t)band];
        // Band gain spans ±24 dB, narrower than the -36 to 24 range of the global gain.
        parameters.push_back (makeEqualizerFloat (id.gain, name.gain, -24.0f, 24.0f, 0.0f, "dB"));
        parameters.push_back (makeEqualizerFloat (id.frequency, name.frequency, defaults.minimumFrequency,
                                                  defaults.maximumFrequency, defaults.defaultFrequency, "Hz"));
        parameters.push_back (makeEqualizerFloat (id.q, name.q, 0.01f, 20.0f, 0.71f, "Q"));
        parameters.push_back (
            std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id.type, equalizerVersion }, name.type,
                                                          getFilterTypeNames(), defaults.defaultChoiceIndex));
        parameters.push_back (makeEqualizerSwitch (id.bypass, name.bypass));
    }

    // FFT_BYPASS is listed after the bands and is absent from the generated name lists.
    parameters.push_back (makeEqualizerSwitch (ParameterId::fftBypass, "FFT Bypass"));
    return parameters;
}

juce::String formatEqualizerValue (float value)
{
    // Zero is handled first because log10(0) has no finite value for the places calculation below.
    if (value == 0.0f)
        return "0.0";
    if (!std::isfinite (value))
        return juce::String (value);

    // places = 2 - ceil(log10|v|). For 440, ceil(2.64) = 3 gives -1, so the value rounds to tens:
    // "440". For 0.71, ceil(-0.15) = 0 gives 2: "0.71". An exact power such as 1.0 keeps one more
    // digit, because ceil of a whole-number log does not rise: "1.00".
    const auto places = (int)(2.0f - std::ceil (std::log10 (std::abs (value))));
    const auto scale = std::pow (10.0, (double)places);
    const auto rounded = std::round ((double)value * scale) / scale;

    // With zero or negative places the value is printed as an integer, so 1000 shows as "1000" and
    // not "1000.0".
    if (places <= 0)
        return juce::String ((juce::int64)std::llround (rounded));
    return juce::String (rounded, places);
}

void addGateParameters (ParameterList& parameters)
{
    // The six gate floats take display names such as "Gate Threshold"; the bypass and offset
    // follow in the order the header describes.
    addModuleFloats (parameters, gateParameterIds, gateParameterNames, gateDefinitions, "Gate ");
    parameters.push_back (makeBypass (ParameterId::gateBypass, "Gate Bypass"));
    parameters.push_back (makeOffset (ParameterId::gateOffset, "Gate Amount"));
}

void addDeesserParameters (ParameterList& parameters)
{
    // Built by hand instead of through addModuleFloats, because attack and release need a
    // different range, attributes and name.
    for (size_t i = 0; i < deEsserParameterIds.size(); ++i)
    {
        const auto& id = deEsserParameterIds[i];
        const auto& definition = deEsserDefinitions[i];

        // The two times are driven from the threshold; they count whole milliseconds and carry no prefix.
        if (id == ParameterId::deEsserAttack || id == ParameterId::deEsserRelease)
            parameters.push_back (std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID { id, moduleVersion }, deEsserParameterNames[i],
                juce::NormalisableRange<float> (definition.start, definition.end, 1.0f, 1.0f), definition.defaultValue,
                juce::AudioParameterFloatAttributes().withMeta (true)));
        else
            parameters.push_back (makeShortFloat (id, "De-Esser " + deEsserParameterNames[i], definition));
    }
    // The bypass and offset names use "DeEsser", unlike the "De-Esser " prefix on the floats.
    parameters.push_back (makeBypass (ParameterId::deEsserBypass, "DeEsser Bypass"));
    parameters.push_back (makeOffset (ParameterId::deEsserOffset, "DeEsser Amount"));
}

void addEqualizerParameters (ParameterList& parameters)
{
    // Moves each new parameter out of the list returned by getParameters. The list then holds both
    // EQ_BYPASS, from getParameters, and the eqBypass bool added below.
    for (auto& parameter : EqualizerSettings::getParameters())
        parameters.push_back (std::move (parameter));
    parameters.push_back (makeBypass (ParameterId::eqBypass, "EQ Bypass"));
    parameters.push_back (makeOffset (ParameterId::eqOffset, "EQ Amount"));
}

void addCompressorParameters (ParameterList& parameters)
{
    addModuleFloats (parameters, compressorParameterIds, compressorParameterNames, compressorDefinitions,
                     "Compressor ");
    parameters.push_back (makeBypass (ParameterId::compressorBypass, "Compressor Bypass"));
    parameters.push_back (makeOffset (ParameterId::compressorOffset, "Compressor Amount"));
}

// Counts: gate 6+2, de-esser 7+2, equaliser 29+2, compressor 7+2, then two globals, for 59 in all.
juce::AudioProcessorValueTreeState::ParameterLayout createOlvaneParameterLayout()
{
    ParameterList parameters;
    addGateParameters (parameters);
    addDeesserParameters (parameters);
    addEqualizerParameters (parameters);
    addCompressorParameters (parameters);
    // OLVANE spans 0 to 1 with default 0.5. VOLUME_KNOB spans -12 to 12; processBlock converts it
    // with DynamicsMath::gainFromDb.
    parameters.push_back (makeShortFloat (ParameterId::olvane, "Olvane", { 0.0f, 1.0f, 0.5f }));
    parameters.push_back (makeShortFloat (ParameterId::volumeKnob, "Output", { -12.0f, 12.0f, 0.0f }));
    // The layout is built from the list's iterator range, so list order becomes parameter order.
    return { parameters.begin(), parameters.end() };
}
