// The ten compiled-in presets: registered in order, each complete, and each read and written back unchanged.
#include "PresetTestSupport.h"

namespace
{
// Reads exactly size bytes as UTF-8, so the preset data need not end in a null byte.
juce::String textOf (const FactoryPreset& preset)
{
    return juce::String::fromUTF8 (static_cast<const char*> (preset.data), (int)preset.size);
}

// Returns nullptr when no preset has the name.
const FactoryPreset* find (const std::vector<FactoryPreset>& presets, const juce::String& name)
{
    for (const auto& preset : presets)
        if (preset.name == name)
            return &preset;
    return nullptr;
}

// Every number of an element's attributes, by name (the id attribute of a mapping prefixes its own).
std::map<juce::String, double> numbersOf (const juce::XmlElement& element, const juce::String& prefix = {})
{
    std::map<juce::String, double> numbers;
    // The path of an element is its parent's path plus its tag and id attribute. For example, the
    // root PluginPreset, which has no id, gives "PluginPreset/", so its VOLUME_KNOB attribute is
    // keyed "PluginPreset/VOLUME_KNOB". A child with tag T and id A is keyed under
    // "PluginPreset/TA/".
    const auto own = prefix + element.getTagName() + element.getStringAttribute ("id") + "/";
    // The id attribute is not counted as a number; its value goes into the path instead.
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i) != "id")
            numbers[own + element.getAttributeName (i)] = element.getAttributeValue (i).getDoubleValue();
    for (auto* child : element.getChildIterator())
        for (const auto& entry : numbersOf (*child, own))
            numbers.insert (entry);
    return numbers;
}
} // namespace

TEST (FactoryPresets, TenRegisteredInOrder)
{
    // The expected names, in registration order.
    const juce::StringArray names { "Clear All", "Bright",    "Mid Scoop", "Smile",         "Warm",
                                    "General",   "Soft Comp", "Hard Comp", "Hard De-Esser", "Hard Gate" };
    EditableProcessor processor;
    ASSERT_EQ (processor.presetLibrary.getNumFactoryPresets(), names.size());
    const auto presets = getOlvaneFactoryPresets();
    for (int i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ (processor.presetLibrary.getFactoryPresetName (i), names[i]);
        // The library's data for each index has the same size as the compiled-in preset at that
        // index.
        EXPECT_EQ (processor.presetLibrary.getFactoryPresetData (i)->getSize(), presets[(size_t)i].size);
        // Each preset begins with the XML declaration, a CRLF blank line, and a root element whose
        // first attributes are VOLUME_KNOB="0.0" and OLVANE="0.5", in that order.
        EXPECT_TRUE (textOf (presets[(size_t)i])
                         .startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                      "<PluginPreset VOLUME_KNOB=\"0.0\" OLVANE=\"0.5\">\r\n"));
    }

    // The user preset folder holds a "Clear All.xml" whose text equals the first factory preset
    // exactly.
    const auto clearAll = processor.presetLibrary.getUserPresetFolder().getChildFile ("Clear All.xml");
    EXPECT_EQ (clearAll.loadFileAsString(), textOf (presets[0]));
}

TEST (FactoryPresets, EachLoadsAndSavesBackTheSameValues)
{
    for (const auto& preset : getOlvaneFactoryPresets())
    {
        SCOPED_TRACE (preset.name);
        const auto source = juce::parseXML (textOf (preset));
        ASSERT_NE (source, nullptr);

        EditableProcessor processor;
        // Each preset is loaded and written back through createPresetTree, and both trees are
        // compared number by number.
        processor.loadPreset (*source);
        const auto written = processor.createPresetTree().createXml();

        const auto expected = numbersOf (*source);
        const auto actual = numbersOf (*written);
        // 2 + 7 + 8 + 29 + 8 + 4 + 48 * 3 = 202 numbers in every preset.
        EXPECT_EQ (expected.size(), 2u + 7u + 8u + 29u + 8u + 4u + 48u * 3u);
        // ASSERT, not EXPECT: the lookups below only make sense when both trees have the same
        // number of entries.
        ASSERT_EQ (actual.size(), expected.size());
        for (const auto& [name, value] : expected)
        {
            ASSERT_EQ (actual.count (name), 1u) << name;
            // The tolerance is 1e-5 of the magnitude for values above 1 and 1e-5 absolute below;
            // for example, a value of 250 may differ by 0.0025.
            EXPECT_NEAR (actual.at (name), value, 1.0e-5 * juce::jmax (1.0, std::abs (value))) << name;
        }
    }
}

TEST (FactoryPresets, ClearAllIsWhatTheWriterWrites)
{
    const auto presets = getOlvaneFactoryPresets();
    EditableProcessor processor;
    processor.loadPreset (*juce::parseXML (textOf (presets[0])));
    // Compared as whole text, line endings included: writing the loaded Clear All must reproduce
    // its file exactly.
    EXPECT_EQ (processor.createPresetTree().createXml()->toString(), textOf (presets[0]));
}

TEST (FactoryPresets, HardGateThenClearAll)
{
    const auto presets = getOlvaneFactoryPresets();
    EditableProcessor processor;
    // Hard Gate sets a compressor offset of -0.2 and enables 8 mappings.
    processor.loadPreset (*juce::parseXML (textOf (*find (presets, "Hard Gate"))));
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorOffset), -0.2f);
    EXPECT_EQ (processor.enabledMappings(), 8);

    // Loading Clear All afterwards must bring the offset back to 0, disable every mapping and set
    // the knee to 1, so nothing from Hard Gate remains.
    processor.loadPreset (*juce::parseXML (textOf (*find (presets, "Clear All"))));
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorOffset), 0.0f);
    EXPECT_EQ (processor.enabledMappings(), 0);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorKnee), 1.0f);
}

TEST (FactoryPresets, KneeIsSoftInThreePresets)
{
    for (const auto& preset : getOlvaneFactoryPresets())
    {
        SCOPED_TRACE (preset.name);
        EditableProcessor processor;
        processor.loadPreset (*juce::parseXML (textOf (preset)));
        // These three presets leave COMPRESSOR_KNEE out of their descriptions' values, so their
        // knee is the default, 0; the other seven set it to 1.
        const auto soft = preset.name == "Soft Comp" || preset.name == "Hard De-Esser" || preset.name == "Hard Gate";
        EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorKnee), soft ? 0.0f : 1.0f);
    }
}

// Each preset against its own description: the values that differ from the defaults, the enabled mappings and
// the disabled ranges that differ from the parameter's own. Everything else is at its default: every bypass
// off, every offset 0, every other mapping disabled over the parameter's range (the de-esser threshold's over
// -48 to 0).
TEST (FactoryPresets, ValuesAsDescribed)
{
    struct Description
    {
        const char* name;
        // Values in the parameter's own units, as returned by processor.value.
        const char* values; // "ID=value ..."
        const char* enabled; // "ID=start:end ..."
        const char* ranges; // "ID=start:end ..." of disabled mappings
    };
    // Every preset must have a description here, and the count is checked against the presets
    // below.
    const Description descriptions[] = {
        { "Clear All", "COMPRESSOR_KNEE=1", "",
          "EQ_MIX=0:100 EQ_BAND_QF_0=0:20 EQ_BAND_QF_1=0:20 EQ_BAND_QF_2=0:20 EQ_BAND_QF_3=0:20 EQ_BAND_QF_4=0:20" },
        { "Bright",
          "GATE_THRESHOLD=-44 GATE_RELEASE=34 GATE_RANGE=-35 GATE_HOLD=148 EQ_BAND_A_GAIN_0=-22.01652908325195 "
          "EQ_BAND_FREQ_0=83.31264495849609 EQ_BAND_A_GAIN_1=-2.97520637512207 EQ_BAND_FREQ_1=328.439697265625 "
          "EQ_BAND_QF_1=8.884660720825195 EQ_BAND_TYPE_1=4 EQ_BAND_A_GAIN_4=10.5 EQ_BAND_FREQ_4=4890.21484375 "
          "COMPRESSOR_RELEASE=250 COMPRESSOR_RATIO=2 COMPRESSOR_KNEE=1",
          "EQ_BAND_A_GAIN_1=-6:-3 EQ_BAND_A_GAIN_4=3:18 COMPRESSOR_RATIO=2:6", "COMPRESSOR_RELEASE=0:250" },
        { "Mid Scoop",
          "GATE_THRESHOLD=-45 GATE_ATTACK=0 GATE_RANGE=-35 GATE_HOLD=148 EQ_BAND_A_GAIN_0=-21.61983489990234 "
          "EQ_BAND_FREQ_0=80.3070068359375 EQ_BAND_A_GAIN_1=3.223139762878418 EQ_BAND_FREQ_1=220.588623046875 "
          "EQ_BAND_QF_1=2.037773132324219 EQ_BAND_TYPE_1=4 EQ_BAND_A_GAIN_2=-5.2 EQ_BAND_FREQ_2=700 "
          "EQ_BAND_QF_2=1.23848557472229 EQ_BAND_TYPE_2=4 EQ_BAND_A_GAIN_4=2.4 EQ_BAND_FREQ_4=14456.8212890625 "
          "EQ_BAND_QF_4=1.872231245040894 EQ_BAND_TYPE_4=1 COMPRESSOR_ATTACK=0 COMPRESSOR_RELEASE=250 "
          "COMPRESSOR_RATIO=2 COMPRESSOR_KNEE=1",
          "EQ_BAND_A_GAIN_1=3:6 EQ_BAND_A_GAIN_2=-5:0 EQ_BAND_A_GAIN_4=0:12 COMPRESSOR_RATIO=2:6",
          "EQ_MIX=0:100 COMPRESSOR_RELEASE=0:250" },
        { "Smile",
          "GATE_THRESHOLD=-44 GATE_ATTACK=0 GATE_RANGE=-36 GATE_HOLD=148 EQ_BAND_A_GAIN_0=-21.81818199157715 "
          "EQ_BAND_FREQ_0=49.80886459350586 EQ_BAND_A_GAIN_1=5.404958724975586 EQ_BAND_FREQ_1=216.5731811523438 "
          "EQ_BAND_QF_1=1.210320115089417 EQ_BAND_TYPE_1=4 EQ_BAND_FREQ_2=697.5628662109375 "
          "EQ_BAND_QF_2=1.23848557472229 EQ_BAND_TYPE_2=4 EQ_BAND_A_GAIN_3=4.760330200195312 EQ_BAND_FREQ_3=4000 "
          "EQ_BAND_QF_3=6.5 EQ_BAND_TYPE_3=4 EQ_BAND_A_GAIN_4=4.8 EQ_BAND_FREQ_4=14997.888671875 "
          "EQ_BAND_QF_4=3.073840856552124 EQ_BAND_TYPE_4=1 COMPRESSOR_ATTACK=0 COMPRESSOR_RELEASE=250 "
          "COMPRESSOR_RATIO=2 COMPRESSOR_KNEE=1",
          "EQ_BAND_A_GAIN_1=0:6 EQ_BAND_A_GAIN_3=0:18 EQ_BAND_A_GAIN_4=0:15 COMPRESSOR_RATIO=2:6",
          "EQ_MIX=0:100 COMPRESSOR_RELEASE=0:250" },
        { "Warm",
          "GATE_THRESHOLD=-45 GATE_RANGE=-36 GATE_HOLD=148 EQ_BAND_A_GAIN_0=-21.42148780822754 "
          "EQ_BAND_FREQ_0=67.23970031738281 EQ_BAND_A_GAIN_1=1.6 EQ_BAND_FREQ_1=203 EQ_BAND_QF_1=3.203793525695801 "
          "EQ_BAND_TYPE_1=4 EQ_BAND_A_GAIN_2=-1.4 EQ_BAND_FREQ_2=734 EQ_BAND_QF_2=3.0168616771698 EQ_BAND_TYPE_2=4 "
          "EQ_BAND_FREQ_3=4000 EQ_BAND_QF_3=6.236966133117676 EQ_BAND_TYPE_3=4 EQ_BAND_FREQ_4=14997.888671875 "
          "EQ_BAND_QF_4=3.073840856552124 EQ_BAND_TYPE_4=1 COMPRESSOR_RELEASE=252 COMPRESSOR_RATIO=2 "
          "COMPRESSOR_KNEE=1",
          "EQ_BAND_A_GAIN_1=0:4 EQ_BAND_A_GAIN_2=-3:0 COMPRESSOR_RATIO=2:6", "COMPRESSOR_RELEASE=0:250" },
        { "General",
          "GATE_THRESHOLD=-45 GATE_RANGE=-36 GATE_HOLD=148 EQ_BAND_A_GAIN_0=-24 EQ_BAND_FREQ_0=53.27973175048828 "
          "EQ_BAND_QF_0=1.8 EQ_BAND_A_GAIN_1=-2.9 EQ_BAND_FREQ_1=230 EQ_BAND_QF_1=0.7012954354286194 "
          "EQ_BAND_TYPE_1=4 EQ_BAND_A_GAIN_2=-0.1983475685119629 EQ_BAND_FREQ_2=1318.800048828125 "
          "EQ_BAND_QF_2=3.0168616771698 EQ_BAND_TYPE_2=4 EQ_BAND_FREQ_3=4000 EQ_BAND_QF_3=6.236965656280518 "
          "EQ_BAND_A_GAIN_4=2.9 EQ_BAND_FREQ_4=11315.91015625 COMPRESSOR_RELEASE=250 COMPRESSOR_RATIO=2 "
          "COMPRESSOR_KNEE=1",
          "EQ_BAND_A_GAIN_0=-24:-12 EQ_BAND_A_GAIN_1=-9:-3 EQ_BAND_A_GAIN_4=0:12 COMPRESSOR_RATIO=2:6",
          "EQ_MIX=0:100 EQ_BAND_TYPE_4=0:1 COMPRESSOR_RELEASE=0:250" },
        { "Soft Comp",
          "GATE_THRESHOLD=-45 GATE_RANGE=-42 GATE_HOLD=148 EQ_BAND_A_GAIN_0=-24 EQ_BAND_FREQ_0=52.95443725585938 "
          "EQ_BAND_QF_0=1.8 EQ_BAND_A_GAIN_1=-2.9 EQ_BAND_FREQ_1=330 EQ_BAND_QF_1=0.7986922264099121 "
          "EQ_BAND_TYPE_1=4 EQ_BAND_A_GAIN_4=2.9 EQ_BAND_FREQ_4=11667.7607421875 COMPRESSOR_RELEASE=250 "
          "COMPRESSOR_RATIO=2",
          "EQ_BAND_A_GAIN_0=-24:-12 EQ_BAND_A_GAIN_1=-9:3 EQ_BAND_A_GAIN_4=0:12 COMPRESSOR_THRESHOLD=-5:0 "
          "COMPRESSOR_RATIO=2:4",
          "EQ_MIX=0:100 EQ_BAND_QF_0=0:20 EQ_BAND_QF_1=0:20 EQ_BAND_QF_2=0:20 EQ_BAND_QF_3=0:20 EQ_BAND_QF_4=0:20 "
          "COMPRESSOR_ATTACK=20.4:50 COMPRESSOR_RELEASE=250:300" },
        { "Hard Comp",
          "GATE_THRESHOLD=-45 GATE_RANGE=-42 GATE_HOLD=148 EQ_BAND_A_GAIN_0=-24 EQ_BAND_FREQ_0=52.95443725585938 "
          "EQ_BAND_QF_0=1.8 EQ_BAND_A_GAIN_1=-2.9 EQ_BAND_FREQ_1=380 EQ_BAND_QF_1=0.7986922860145569 "
          "EQ_BAND_TYPE_1=4 EQ_BAND_A_GAIN_4=2.9 EQ_BAND_FREQ_4=11667.7607421875 COMPRESSOR_THRESHOLD=-6 "
          "COMPRESSOR_RELEASE=250 COMPRESSOR_RATIO=6 COMPRESSOR_MAKEUP_GAIN=4 COMPRESSOR_KNEE=1",
          "EQ_BAND_A_GAIN_0=-24:-12 EQ_BAND_A_GAIN_1=-9:3 EQ_BAND_A_GAIN_4=0:12 COMPRESSOR_THRESHOLD=-20:0 "
          "COMPRESSOR_RATIO=1:10",
          "COMPRESSOR_RELEASE=0:250" },
        { "Hard De-Esser",
          "GATE_THRESHOLD=-45 GATE_RANGE=-42 GATE_HOLD=148 DEESSER_THRESHOLD=-36 DEESSER_ATTACK=20 "
          "DEESSER_RELEASE=32 DEESSER_MIX=0 EQ_BAND_A_GAIN_0=-24 EQ_BAND_FREQ_0=53 EQ_BAND_QF_0=1.8 "
          "EQ_BAND_A_GAIN_1=-2.9 EQ_BAND_FREQ_1=330 EQ_BAND_QF_1=0.7986922860145569 EQ_BAND_TYPE_1=4 "
          "EQ_BAND_A_GAIN_4=2.9 EQ_BAND_FREQ_4=11596.533203125 COMPRESSOR_RELEASE=250 COMPRESSOR_RATIO=2 "
          "COMPRESSOR_OLVANE_OFFSET=-0.199999988079071",
          "GATE_THRESHOLD=-44.7400016784668:-10 GATE_RANGE=-42.43999862670898:-12.06000137329102 "
          "DEESSER_THRESHOLD=-48:-24.53000068664551 DEESSER_RANGE=1:10 EQ_BAND_A_GAIN_0=-24:-12 "
          "EQ_BAND_A_GAIN_1=-9:3 EQ_BAND_A_GAIN_4=0:12 COMPRESSOR_RATIO=1.779999971389771:9.989999771118164",
          "GATE_HOLD=147.6199951171875:1000 DEESSER_WIDTH=0:0.76 EQ_MIX=0:100 "
          "COMPRESSOR_RELEASE=249.5299987792969:500" },
        { "Hard Gate",
          "GATE_THRESHOLD=-45 GATE_RANGE=-42 GATE_HOLD=148 DEESSER_THRESHOLD=-36 EQ_BAND_A_GAIN_0=-24 "
          "EQ_BAND_FREQ_0=53 EQ_BAND_QF_0=1.8 EQ_BAND_A_GAIN_1=-2.9 EQ_BAND_FREQ_1=330 "
          "EQ_BAND_QF_1=0.7986922860145569 EQ_BAND_TYPE_1=4 EQ_BAND_A_GAIN_4=2.9 EQ_BAND_FREQ_4=11667.7607421875 "
          "COMPRESSOR_RELEASE=250 COMPRESSOR_RATIO=2 COMPRESSOR_OLVANE_OFFSET=-0.199999988079071",
          "GATE_THRESHOLD=-40:-10 GATE_RANGE=-60:-29.52 DEESSER_THRESHOLD=-48:-24.53000068664551 "
          "DEESSER_RANGE=1:10 EQ_BAND_A_GAIN_0=-24:-12 EQ_BAND_A_GAIN_1=-9:3 EQ_BAND_A_GAIN_4=0:12 "
          "COMPRESSOR_RATIO=2:6",
          "EQ_MIX=0:100 EQ_BAND_QF_0=0:20 EQ_BAND_QF_1=0:20 EQ_BAND_QF_2=0:20 EQ_BAND_QF_3=0:20 EQ_BAND_QF_4=0:20 "
          "COMPRESSOR_RELEASE=0:250" },
    };

    // Splits on spaces, then each token at its first "=", into id and text; an empty string gives
    // an empty map.
    const auto entries = [] (const char* text)
    {
        std::map<juce::String, juce::String> result;
        for (const auto& entry : juce::StringArray::fromTokens (text, " ", ""))
            result[entry.upToFirstOccurrenceOf ("=", false, false)] = entry.fromFirstOccurrenceOf ("=", false, false);
        return result;
    };
    // The tolerance is 1e-4 of the magnitude for values above 1 and 1e-4 absolute below; for
    // example, -22.01652908325195 may differ by about 0.0022.
    const auto close = [] (double actual, double expected)
    { return std::abs (actual - expected) <= 1.0e-4 * juce::jmax (1.0, std::abs (expected)); };

    // Every gate, de-esser, equaliser and compressor parameter id, each of which must have a
    // mapping range.
    std::vector<juce::String> mappedIds (gateParameterIds.begin(), gateParameterIds.end());
    mappedIds.insert (mappedIds.end(), deEsserParameterIds.begin(), deEsserParameterIds.end());
    for (const auto& id : EqualizerSettings::getParameterIds().all)
        mappedIds.push_back (id);
    mappedIds.insert (mappedIds.end(), compressorParameterIds.begin(), compressorParameterIds.end());

    const auto presets = getOlvaneFactoryPresets();
    ASSERT_EQ (presets.size(), std::size (descriptions));
    for (const auto& description : descriptions)
    {
        SCOPED_TRACE (description.name);
        const auto* preset = find (presets, description.name);
        ASSERT_NE (preset, nullptr);
        EditableProcessor processor;
        // Set to 1 before loading; since no preset holds it, the value must still be 1 afterwards,
        // as the fftBypass branch below expects.
        processor.set (ParameterId::fftBypass, 1.0f); // no preset holds it: it stays
        processor.loadPreset (*juce::parseXML (textOf (*preset)));

        const auto values = entries (description.values);
        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            const auto id = ranged->getParameterID();
            // The default is stored normalised, so it is converted to the parameter's units to
            // compare with processor.value.
            auto expected = (double)ranged->convertFrom0to1 (ranged->getDefaultValue());
            // The description wins. Otherwise OLVANE must read 0.5 and fftBypass 1. Any id
            // containing "bypass" in any case, any id containing "OLVANE_OFFSET", and the volume
            // knob must read 0. Every other id must read its default.
            if (values.count (id) != 0)
                expected = values.at (id).getDoubleValue();
            else if (id == ParameterId::olvane)
                expected = 0.5;
            else if (id == ParameterId::fftBypass)
                expected = 1.0;
            else if (id.containsIgnoreCase ("bypass") || id.contains ("OLVANE_OFFSET") || id == ParameterId::volumeKnob)
                expected = 0.0;
            EXPECT_TRUE (close (processor.value (id), expected))
                << id << " " << processor.value (id) << " " << expected;
        }

        const auto enabled = entries (description.enabled);
        const auto ranges = entries (description.ranges);
        // mappingRanges and mappingEnabled are read under mappingLock.
        const juce::ScopedLock lock (processor.mappingLock);
        for (const auto& id : mappedIds)
        {
            auto* parameter = processor.apvts.getParameter (id);
            ASSERT_NE (parameter, nullptr) << id;
            const auto& own = parameter->getNormalisableRange();
            // The expected range defaults to the parameter's own range, written as "start:end". An
            // enabled entry comes first, then a disabled range, and the de-esser threshold's
            // default range is -48:0 instead of its own.
            auto range = juce::String (own.start) + ":" + juce::String (own.end);
            if (enabled.count (id) != 0)
                range = enabled.at (id);
            else if (ranges.count (id) != 0)
                range = ranges.at (id);
            else if (id == ParameterId::deEsserThreshold)
                range = "-48:0";

            ASSERT_TRUE (processor.mappingRanges.contains (id)) << id;
            const auto actual = processor.mappingRanges[id];
            EXPECT_TRUE (close (actual.start, range.upToFirstOccurrenceOf (":", false, false).getDoubleValue())
                         && close (actual.end, range.fromFirstOccurrenceOf (":", false, false).getDoubleValue()))
                << id << " " << actual.start << ".." << actual.end << " " << range;
            // A mapping must be enabled exactly when its id is listed in the description's enabled
            // entries.
            EXPECT_EQ (processor.mappingEnabled[id], enabled.count (id) != 0) << id;
        }
    }
}
