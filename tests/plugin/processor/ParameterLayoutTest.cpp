// The plug-in's parameters as its processor defines them: one table row per parameter, in host order.
#include "ParameterTable.h"

#include "processor/ParameterLayout.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Looks the parameter up in the processor's tree by ID; when the ID is missing the failure is
// recorded with that ID as its message.
juce::RangedAudioParameter& parameter (OlvaneAudioProcessor& processor, const juce::String& id)
{
    auto* result = processor.apvts.getParameter (id);
    EXPECT_NE (result, nullptr) << id;
    return *result;
}

// Sets a plain value the way a host does (normalised), then reads the stored plain value back.
float storedAfterSetting (juce::RangedAudioParameter& p, float plain)
{
    // Goes through the normalised value, so the range's clamping and interval snapping apply;
    // reading back with convertFrom0to1 returns the plain value as stored, e.g. -57.996 on a 0.01
    // grid comes back as -58.0.
    p.setValueNotifyingHost (p.convertTo0to1 (plain));
    return p.convertFrom0to1 (p.getValue());
}
} // namespace

// Walks the table and the processor's parameter list side by side, so a row's index i must be the
// parameter's host position i + 1; the sizes are checked first so the index is valid for both.
TEST (ParameterLayout, EveryParameterMatchesItsRowInHostOrder)
{
    OlvaneAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), (int)parameterTable.size());

    for (size_t i = 0; i < parameterTable.size(); ++i)
    {
        const auto& row = parameterTable[i];
        // The trace names the 1-based host position and the ID, the same numbering
        // HostPositionsOfLandmarks uses.
        SCOPED_TRACE (juce::String (i + 1) + " " + row.id);

        // getParameters gives base-class pointers; the cast to RangedAudioParameter is needed to
        // read ranges and IDs.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[(int)i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), row.id);
        // A length of 100 is far above any name in the table, so names are compared untruncated.
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getLabel(), row.label);
        EXPECT_EQ (p->getVersionHint(), row.version);
        EXPECT_EQ (p->isMetaParameter(), row.meta);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isOrientationInverted());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);

        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, row.start);
        EXPECT_EQ (range.end, row.end);
        EXPECT_EQ (range.interval, row.interval);
        // A skew of 1 means every parameter maps linearly between its normalised and plain values.
        EXPECT_EQ (range.skew, 1.0f);
        // The default is checked twice: as declared, and as the current value of a fresh instance.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValue()), row.defaultValue);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 0), row.defaultText);

        switch (row.kind)
        {
        case ParameterKind::float_:
            EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
            break;
        case ParameterKind::bool_:
            EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
            break;
        case ParameterKind::choice:
        {
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p);
            ASSERT_NE (choice, nullptr);
            // Every choice parameter offers the same five band types in the index order of
            // bandTypeNames.
            EXPECT_EQ (choice->choices, juce::StringArray (bandTypeNames, 5));
            break;
        }
        }
    }
}

TEST (ParameterLayout, ValuesSnapToTheirStepsAndShowTheirTexts)
{
    OlvaneAudioProcessor processor;

    // Threshold has a 0.01 step and de-esser attack a step of 1, so 12.4 snaps to 12; band gain
    // has interval 0 and keeps the value as given.
    EXPECT_FLOAT_EQ (storedAfterSetting (parameter (processor, "GATE_THRESHOLD"), -57.996f), -58.0f);
    EXPECT_FLOAT_EQ (storedAfterSetting (parameter (processor, "DEESSER_ATTACK"), 12.4f), 12.0f);
    EXPECT_FLOAT_EQ (storedAfterSetting (parameter (processor, "EQ_BAND_A_GAIN_2"), 3.14159f), 3.14159f);

    // Band frequencies never leave their band.
    EXPECT_FLOAT_EQ (storedAfterSetting (parameter (processor, "EQ_BAND_FREQ_1"), 20.0f), 200.1f);
    // The range start clamps the value: 20 goes up to band 2's 200.1 and 100 up to band 5's
    // 4000.1.
    EXPECT_FLOAT_EQ (storedAfterSetting (parameter (processor, "EQ_BAND_FREQ_4"), 100.0f), 4000.1f);

    auto& bandBypass = parameter (processor, "EQ_BAND_BYPASS_0");
    // The text is the reverse of the stored value: 1 shows "OFF" and 0 shows "ON", which matches
    // the "enabled" label.
    EXPECT_EQ (bandBypass.getText (1.0f, 0), "OFF");
    EXPECT_EQ (bandBypass.getText (0.0f, 0), "ON");
    EXPECT_EQ (bandBypass.getLabel(), "enabled");

    auto& bandType = parameter (processor, "EQ_BAND_TYPE_4");
    // Band 5's type defaults to index 0 of the choices, the first band type name.
    EXPECT_EQ (bandType.getCurrentValueAsText(), "Low Shelf");

    // EQ_MIX starts at a tiny positive value, not at zero.
    EXPECT_EQ (parameter (processor, "EQ_MIX").getNormalisableRange().start, 1.0e-11f);
    EXPECT_GT (parameter (processor, "EQ_MIX").getNormalisableRange().start, 0.0f);
}

TEST (ParameterLayout, HostPositionsOfLandmarks)
{
    OlvaneAudioProcessor processor;
    // Takes a 1-based host position, so position 45 reads list index 44.
    const auto idAt = [&] (int position)
    { return dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[position - 1])->getParameterID(); };
    // Landmarks from the table: positions 21 to 45 are the five bands of five parameters, 46 is
    // FFT_BYPASS and 58 the macro.
    EXPECT_EQ (idAt (45), "EQ_BAND_BYPASS_4");
    EXPECT_EQ (idAt (46), "FFT_BYPASS");
    EXPECT_EQ (idAt (58), "OLVANE");
}

TEST (ParameterLayout, EqualizerTextHasTwoSignificantDigits)
{
    // Pairs of input and expected text; e.g. 456 rounds to "460", 12.5 to "13", 5.55 to "5.6", and
    // small values keep a trailing zero as in "0.50".
    const std::pair<float, const char*> cases[]
        = { { 0.0f, "0.0" },     { 0.71f, "0.71" }, { 0.5f, "0.50" },   { 1.0f, "1.00" },  { 5.55f, "5.6" },
            { 10.0f, "10.0" },   { 12.5f, "13" },   { 100.0f, "100" },  { 200.1f, "200" }, { 456.0f, "460" },
            { 1234.0f, "1200" }, { -24.0f, "-24" }, { 2550.0f, "2600" } };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (formatEqualizerValue (value), text) << value;
}

TEST (ParameterLayout, EqualizerSettingsNameEveryBand)
{
    // 28 IDs are the three whole-equalizer parameters (gain, mix, bypass) plus five bands of five,
    // which is why the first band gain sits at index 3.
    const auto ids = EqualizerSettings::getParameterIds();
    const auto names = EqualizerSettings::getParameterNames();
    ASSERT_EQ (ids.all.size(), 28u);
    ASSERT_EQ (names.all.size(), 28u);
    ASSERT_EQ (ids.bands.size(), 5u);
    EXPECT_EQ (ids.all[3], "EQ_BAND_A_GAIN_0");
    EXPECT_EQ (ids.all[27], "EQ_BAND_BYPASS_4");
    EXPECT_EQ (names.all[4], "Band Cutoff 1");
    EXPECT_EQ (names.bands[4].bypass, "Band Bypass 5");
    EXPECT_EQ (ids.bands[2].q, "EQ_BAND_QF_2");

    // Each call makes new parameters: 29 of them, the band parameters with the IDs above.
    const auto parameters = EqualizerSettings::getParameters();
    // The 29th parameter after the 28 equalizer ones is FFT_BYPASS, as in the host order.
    ASSERT_EQ (parameters.size(), 29u);
    for (size_t i = 0; i < ids.all.size(); ++i)
        EXPECT_EQ (parameters[i]->getParameterID(), ids.all[i]);
    EXPECT_EQ (parameters[28]->getParameterID(), "FFT_BYPASS");

    const auto defaults = EqualizerSettings::getBandDefaults();
    ASSERT_EQ (defaults.size(), 5u);
    // allowedTypes are indices into the band type list: band 1 allows 0 and 2, band 5 allows 4 and
    // 2.
    EXPECT_EQ (defaults[0].allowedTypes, (std::vector<int> { 0, 2 }));
    EXPECT_EQ (defaults[4].allowedTypes, (std::vector<int> { 4, 2 }));
    // Band 2's lowest frequency is the same 200.1 that starts its range in the table.
    EXPECT_EQ (defaults[1].minimumFrequency, 200.1f);
}
