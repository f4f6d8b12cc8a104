// The ten compiled-in presets: registered in order, each complete, and each read and written back unchanged.
#include "PresetTestSupport.h"

namespace
{
juce::String textOf (const FactoryPreset& preset)
{
    return juce::String::fromUTF8 (static_cast<const char*> (preset.data), (int)preset.size);
}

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
    const auto own = prefix + element.getTagName() + element.getStringAttribute ("id") + "/";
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
    const juce::StringArray names { "Clear All", "Bright",    "Mid Scoop", "Smile",         "Warm",
                                    "General",   "Soft Comp", "Hard Comp", "Hard De-Esser", "Hard Gate" };
    EditableProcessor processor;
    ASSERT_EQ (processor.presetBrowser.getNumFactoryPresets(), names.size());
    const auto presets = getOlvaneFactoryPresets();
    for (int i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ (processor.presetBrowser.getFactoryPresetName (i), names[i]);
        EXPECT_EQ (processor.presetBrowser.getFactoryPresetData (i)->getSize(), presets[(size_t)i].size);
        EXPECT_TRUE (textOf (presets[(size_t)i])
                         .startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                      "<PluginPreset VOLUME_KNOB=\"0.0\" OLVANE=\"0.5\">\r\n"));
    }

    const auto clearAll = processor.presetBrowser.getUserPresetFolder().getChildFile ("Clear All.xml");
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
        processor.loadPreset (*source);
        const auto written = processor.createPresetTree().createXml();

        const auto expected = numbersOf (*source);
        const auto actual = numbersOf (*written);
        EXPECT_EQ (expected.size(), 2u + 7u + 8u + 29u + 8u + 4u + 48u * 3u);
        ASSERT_EQ (actual.size(), expected.size());
        for (const auto& [name, value] : expected)
        {
            ASSERT_EQ (actual.count (name), 1u) << name;
            EXPECT_NEAR (actual.at (name), value, 1.0e-5 * juce::jmax (1.0, std::abs (value))) << name;
        }
    }
}

TEST (FactoryPresets, ClearAllIsWhatTheWriterWrites)
{
    const auto presets = getOlvaneFactoryPresets();
    EditableProcessor processor;
    processor.loadPreset (*juce::parseXML (textOf (presets[0])));
    EXPECT_EQ (processor.createPresetTree().createXml()->toString(), textOf (presets[0]));
}

TEST (FactoryPresets, HardGateThenClearAll)
{
    const auto presets = getOlvaneFactoryPresets();
    EditableProcessor processor;
    processor.loadPreset (*juce::parseXML (textOf (*find (presets, "Hard Gate"))));
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorOffset), -0.2f);
    EXPECT_EQ (processor.enabledMappings(), 8);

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
        const auto soft = preset.name == "Soft Comp" || preset.name == "Hard De-Esser" || preset.name == "Hard Gate";
        EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorKnee), soft ? 0.0f : 1.0f);
    }
}
