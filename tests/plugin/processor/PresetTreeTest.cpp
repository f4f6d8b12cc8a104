// The preset tree: what the writers produce, what the readers take, and what they refuse.
#include "PresetTestSupport.h"

#include <thread>

namespace
{
std::unique_ptr<juce::XmlElement> xmlOf (const juce::String& text)
{
    auto xml = juce::parseXML (text);
    // A parse failure records a failure naming the text. The caller then gets null.
    EXPECT_NE (xml, nullptr) << text;
    return xml;
}

juce::String presetText (OlvaneAudioProcessor& processor)
{
    // Serialises the current state exactly as the writer produces it, so tests can compare whole
    // texts.
    return processor.createPresetTree().createXml()->toString();
}

// The equaliser preset file the desktop program writes for the plug-in: five bands, three decimals, LF.
juce::String desktopEqualizerFile()
{
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<Equalizer>\n  <EqualizerParameters\n";
    // Rows are bands 0 to 4. Columns follow the prefixes below: gain, frequency, Q, bypass, type.
    const double bands[5][5] = { { -3.5, 25.0, 0.71, 0.0, 0.0 },
                                 { 2.0, 100.0, 1.0, 0.0, 2.0 },
                                 { 0.0, 1000.0, 0.5, 1.0, 2.0 },
                                 { 6.0, 3000.0, 2.0, 0.0, 2.0 },
                                 { -1.25, 15000.0, 0.71, 0.0, 1.0 } };
    const char* prefixes[] = { "EQ_BAND_A_GAIN_", "EQ_BAND_FREQ_", "EQ_BAND_QF_", "EQ_BAND_BYPASS_", "EQ_BAND_TYPE_" };
    for (int n = 0; n < 5; ++n)
        for (int k = 0; k < 5; ++k)
            text << "    " << prefixes[k] << n << "=\"" << juce::String (bands[n][k], 3) << "\"\n";
    return text + "  />\n</Equalizer>";
}
} // namespace

TEST (PresetTree, WholePresetTravelsThroughItsText)
{
    EditableProcessor source;
    // Default values are written as floats widened to double: 0.71f prints as 0.7099999785423279.
    EXPECT_TRUE (presetText (source).contains ("EQ_BAND_QF_0=\"0.7099999785423279\""));
    EXPECT_TRUE (presetText (source).contains ("EQ_BAND_FREQ_1\" Start=\"200.1000061035156\""));

    // Changes one value of each kind (gate, EQ band, compressor bypass, offset, output, macro). It
    // then adds two mappings: one enabled, and one disabled whose start lies above its end.
    source.set (ParameterId::gateThreshold, -33.33f);
    source.set ("EQ_BAND_QF_2", 3.7f);
    source.set ("EQ_BAND_TYPE_4", 1.0f);
    source.set (ParameterId::compressorBypass, 1.0f);
    source.set (ParameterId::deEsserOffset, -0.25f);
    source.set (ParameterId::volumeKnob, 4.5f);
    source.set (ParameterId::olvane, 0.71f);
    source.setMapping ("EQ_BAND_A_GAIN_3", -6.0f, 9.5f, true);
    source.setMapping (ParameterId::gateHold, 500.0f, 20.0f, false);
    const auto text = presetText (source);
    EXPECT_TRUE (text.contains ("OLVANE=\"0.7099999785423279\"")) << text;

    EditableProcessor target;
    target.loadPreset (*xmlOf (text));
    // Every parameter except FFT_BYPASS must come back equal. Re-serialising the target must then
    // give the same text byte for byte.
    for (auto* parameter : source.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged->getParameterID() == "FFT_BYPASS")
            continue; // in no preset element
        EXPECT_FLOAT_EQ (target.value (ranged->getParameterID()), source.value (ranged->getParameterID()))
            << ranged->getParameterID();
    }
    EXPECT_EQ (presetText (target), text);
    // Only EQ_BAND_A_GAIN_3 was enabled, since gate hold's mapping was written with its flag off,
    // so the count is one.
    EXPECT_EQ (target.enabledMappings(), 1);
}

TEST (PresetTree, BypassAttributeDecidesWhetherAMappingFollows)
{
    struct Row
    {
        const char* attribute;
        bool enabled;
    };
    // The flag reading ignores surrounding spaces and case: "1", "true", " YES " and "TRUE" enable
    // it. "0", "false", "no" and a missing attribute leave it off.
    const Row rows[] = { { "Bypass=\"1\"", true },
                         { "Bypass=\"true\"", true },
                         { "Bypass=\" YES \"", true },
                         { "Bypass=\"TRUE\"", true },
                         { "Bypass=\"0\"", false },
                         { "Bypass=\"false\"", false },
                         { "", false },
                         { "Bypass=\"no\"", false } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.attribute);
        EditableProcessor processor;
        // Each processor starts with the opposite flag, so every row proves that the load wrote
        // the flag rather than leaving it.
        processor.setMapping (ParameterId::gateRange, 0.0f, 1.0f, !row.enabled);
        processor.loadPreset (*xmlOf (juce::String ("<Gate><GateMappings><ParameterMapping id=\"GATE_RANGE\" "
                                                    "Start=\"-50\" End=\"-20\" ")
                                      + row.attribute + "/></GateMappings></Gate>"));
        const juce::ScopedLock lock (processor.mappingLock);
        EXPECT_EQ (processor.mappingEnabled[ParameterId::gateRange], row.enabled);
        // Start and End are taken in every row, whatever the flag says.
        EXPECT_FLOAT_EQ (processor.mappingRanges[ParameterId::gateRange].start, -50.0f);
        EXPECT_FLOAT_EQ (processor.mappingRanges[ParameterId::gateRange].end, -20.0f);
    }
}

TEST (PresetTree, ModuleLoadsKeepTheRestWholeLoadsReplaceEverything)
{
    EditableProcessor processor;
    // A mapping for an ID that is no parameter. The module load below keeps it; the whole load
    // drops it.
    processor.setMapping ("NOT_A_PARAMETER", 1.0f, 2.0f, true);
    processor.setMapping (ParameterId::compressorRatio, 2.0f, 3.0f, true);
    processor.setMapping (ParameterId::gateHold, 5.0f, 6.0f, true);
    processor.set (ParameterId::olvane, 0.8f); // moves the mapped ratio to 2.8
    processor.set (ParameterId::compressorRatio, 3.0f);
    processor.set (ParameterId::volumeKnob, 6.0f);

    // A gate element resets only the gate's mappings.
    processor.loadPreset (*xmlOf ("<Gate><GateParameters GATE_HOLD=\"300\"/><GateMappings/></Gate>"));
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateHold), 300.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorRatio), 3.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::olvane), 0.8f);
    {
        const juce::ScopedLock lock (processor.mappingLock);
        // The gate element's empty GateMappings reset gate hold's mapping: the flag goes off and
        // the start goes to 1, the bottom of gate hold's range.
        EXPECT_FALSE (processor.mappingEnabled[ParameterId::gateHold]);
        EXPECT_FLOAT_EQ (processor.mappingRanges[ParameterId::gateHold].start, 1.0f);
        EXPECT_TRUE (processor.mappingEnabled[ParameterId::compressorRatio]);
        EXPECT_TRUE (processor.mappingRanges.contains ("NOT_A_PARAMETER"));
    }
    // An unknown ID is kept but never written.
    EXPECT_FALSE (presetText (processor).contains ("NOT_A_PARAMETER"));

    // A whole preset without values and mappings: the tables return to their defaults, the knobs to 0.
    processor.loadPreset (*xmlOf ("<PluginPreset/>"));
    EXPECT_FLOAT_EQ (processor.value (ParameterId::olvane), 0.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::volumeKnob), 0.0f);
    // Ratio keeps the 3.0 set before the load. The whole load zeroes the macro and output knobs,
    // but a module value the preset does not name stays.
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorRatio), 3.0f);
    EXPECT_EQ (processor.enabledMappings(), 0);
    const juce::ScopedLock lock (processor.mappingLock);
    EXPECT_FALSE (processor.mappingRanges.contains ("NOT_A_PARAMETER"));
    // The reset mapping for ratio starts at 1 again instead of the 2 stored earlier.
    EXPECT_FLOAT_EQ (processor.mappingRanges[ParameterId::compressorRatio].start, 1.0f);
}

TEST (PresetTree, DesktopEqualizerFileLoads)
{
    const auto file = desktopEqualizerFile();

    // The same file goes through both readers, each on a fresh processor.
    for (const auto whole : { false, true })
    {
        SCOPED_TRACE (whole ? "loadPreset" : "loadModulePreset");
        EditableProcessor processor;
        // These values and this mapping are not in the file, so they show what each reader keeps.
        processor.set (ParameterId::eqGain, 3.0f);
        processor.set (ParameterId::eqOffset, 0.5f);
        processor.setMapping (ParameterId::eqGain, -10.0f, 10.0f, true);

        if (whole)
            processor.loadPreset (*xmlOf (file));
        else
            processor.loadModulePreset (*xmlOf (file));

        EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_A_GAIN_0"), -3.5f);
        EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_FREQ_0"), 25.0f);
        EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_QF_0"), 0.71f);
        EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_BYPASS_2"), 1.0f);
        EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_TYPE_0"), 0.0f);
        EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_TYPE_1"), 2.0f);
        EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_FREQ_3"), 3000.0f);
        EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_A_GAIN_4"), -1.25f);
        EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_FREQ_4"), 15000.0f);
        EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_TYPE_4"), 1.0f);
        // Gain and offset survive both reads. Mix was never set, so 100 is the value the fresh
        // processor held.
        EXPECT_FLOAT_EQ (processor.value (ParameterId::eqGain), 3.0f);
        EXPECT_FLOAT_EQ (processor.value (ParameterId::eqMix), 100.0f);
        EXPECT_FLOAT_EQ (processor.value (ParameterId::eqOffset), 0.5f);

        const juce::ScopedLock lock (processor.mappingLock);
        // The whole load resets the eqGain mapping to off with start -36. The module load, given a
        // file with no mappings element, keeps the -10 range enabled.
        EXPECT_EQ (processor.mappingEnabled[ParameterId::eqGain], !whole);
        EXPECT_FLOAT_EQ (processor.mappingRanges[ParameterId::eqGain].start, whole ? -36.0f : -10.0f);
    }
}

TEST (PresetTree, NonFiniteNumbersAreCountedAndLeaveTheirSettingsUnchanged)
{
    EditableProcessor processor;
    processor.set (ParameterId::gateThreshold, -30.0f);
    processor.set (ParameterId::eqGain, 2.0f);
    processor.set (ParameterId::compressorOffset, 0.25f);
    processor.set (ParameterId::olvane, 0.4f);
    processor.set (ParameterId::volumeKnob, -6.0f);
    // The ratio range is captured before the load, to compare with the range the load resets the
    // mapping to.
    const auto ratioRange = processor.apvts.getParameter (ParameterId::compressorRatio)->getNormalisableRange();

    // There are eight unusable numbers: OLVANE nan, VOLUME_KNOB inf, GATE_THRESHOLD nan,
    // GATE_RANGE -inf, EQ_GAIN 1e300 (beyond float range), the NaN offset, Start inf and End -nan.
    // EQ_MIX 50 is the only usable value, and it is applied.
    const auto unusable = processor.loadPreset (
        *xmlOf ("<PluginPreset OLVANE=\"nan\" VOLUME_KNOB=\"inf\">"
                "<Gate><GateParameters GATE_THRESHOLD=\"nan\" GATE_RANGE=\"-inf\"/></Gate>"
                "<Equalizer><EqualizerParameters EQ_GAIN=\"1e300\" EQ_MIX=\"50\"/></Equalizer>"
                "<Compressor><CompressorMappings COMPRESSOR_OLVANE_OFFSET=\"NaN\">"
                "<ParameterMapping id=\"COMPRESSOR_RATIO\" Start=\"inf\" End=\"-nan\" Bypass=\"1\"/>"
                "</CompressorMappings></Compressor></PluginPreset>"));

    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -30.0f);
    // Gate range was never set, so -12 is what the fresh processor held; the -inf leaves it there.
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateRange), -12.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::eqGain), 2.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::eqMix), 50.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorOffset), 0.25f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::olvane), 0.4f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::volumeKnob), -6.0f);
    EXPECT_EQ (unusable, 8);
    {
        // The mapping keeps the range the load reset it to, and takes its flag.
        const juce::ScopedLock lock (processor.mappingLock);
        EXPECT_FLOAT_EQ (processor.mappingRanges[ParameterId::compressorRatio].start, ratioRange.start);
        EXPECT_FLOAT_EQ (processor.mappingRanges[ParameterId::compressorRatio].end, ratioRange.end);
        EXPECT_TRUE (processor.mappingEnabled[ParameterId::compressorRatio]);
    }
    // No parameter may end with a non-finite normalised value.
    for (auto* parameter : processor.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue()));
}

TEST (PresetTree, TagsIgnoreCaseAttributesDoNot)
{
    EditableProcessor processor;
    // Root and child tags match in any case, but attribute names must match exactly, so the
    // lowercase eq_band_a_gain_1 is not read.
    processor.loadPreset (*xmlOf ("<EQUALIZER><equalizerparameters EQ_BAND_A_GAIN_0=\"5\" eq_band_a_gain_1=\"6\"/>"
                                  "</EQUALIZER>"));
    EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_A_GAIN_0"), 5.0f);
    EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_A_GAIN_1"), 0.0f);

    // Another root reads nothing.
    processor.loadPreset (*xmlOf ("<Reverb><ReverbParameters EQ_BAND_A_GAIN_0=\"7\"/></Reverb>"));
    EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_A_GAIN_0"), 5.0f);
}

TEST (PresetTree, FirstOffsetOfAMappingsElementWinsAndDoesNotRunTheMacro)
{
    EditableProcessor processor;
    processor.openEditor();
    processor.setMapping (ParameterId::gateThreshold, -40.0f, -10.0f, true);
    // Under this Compressor element the load sets the gate offset to 1 and leaves the compressor
    // offset at 0. The threshold check expects -58, which lies outside the enabled -40..-10
    // mapping.
    processor.loadModulePreset (*xmlOf ("<Compressor><CompressorMappings COMPRESSOR_OLVANE_OFFSET=\"0.9\" "
                                        "GATE_OLVANE_OFFSET=\"1\"/></Compressor>"));
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateOffset), 1.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorOffset), 0.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -58.0f);
}

TEST (PresetTree, DeesserThresholdAloneRelinksTheTimes)
{
    EditableProcessor processor;
    // A threshold of -36 alone moves attack and release to 8 and 11.
    processor.loadModulePreset (*xmlOf ("<DeEsser><DeEsserParameters DEESSER_THRESHOLD=\"-36\"/></DeEsser>"));
    EXPECT_FLOAT_EQ (processor.value (ParameterId::deEsserAttack), 8.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::deEsserRelease), 11.0f);

    // The element's own times, written after the threshold, win.
    processor.loadModulePreset (*xmlOf ("<DeEsser><DeEsserParameters DEESSER_THRESHOLD=\"-18\" DEESSER_ATTACK=\"3\" "
                                        "DEESSER_RELEASE=\"4\"/></DeEsser>"));
    EXPECT_FLOAT_EQ (processor.value (ParameterId::deEsserAttack), 3.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::deEsserRelease), 4.0f);
}

TEST (PresetTree, EditorFollowsEveryModuleLoadOnTheMessageThread)
{
    EditableProcessor processor;
    auto* editor = processor.openEditor();
    // Counts messages from moduleChangedBroadcaster. These arrive only while the message loop
    // runs.
    BroadcastCounter moduleChanged (processor.moduleChangedBroadcaster);

    processor.loadPreset (*xmlOf ("<PluginPreset><Gate><GateParameters GATE_HOLD=\"250.5\"/></Gate><DeEsser/>"
                                  "<Equalizer/><Compressor/></PluginPreset>"));
    // There is one notification per module element (Gate, DeEsser, Equalizer, Compressor). All
    // four arrive before the load returns, because the load runs on the message thread.
    EXPECT_EQ (editor->tablesLoaded.load(), 4);
    // Knob 4 follows gate hold: the load sets its range to 1..1000 and its value to 250.5.
    EXPECT_EQ (editor->gateKnobs[4].getMinimum(), 1.0);
    EXPECT_EQ (editor->gateKnobs[4].getMaximum(), 1000.0);
    EXPECT_DOUBLE_EQ (editor->gateKnobs[4].getValue(), 250.5);
    dispatchPendingMessages();
    EXPECT_GE (moduleChanged.count, 1);

    // A load on a host's thread applies the values there and leaves the editor to the message thread.
    std::thread host ([&] { processor.loadPreset (*xmlOf ("<Gate><GateParameters GATE_HOLD=\"120\"/></Gate>")); });
    host.join();
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateHold), 120.0f);
    EXPECT_EQ (editor->tablesLoaded.load(), 4);
    dispatchPendingMessages();
    EXPECT_EQ (editor->tablesLoaded.load(), 5);
    EXPECT_DOUBLE_EQ (editor->gateKnobs[4].getValue(), 120.0);
    EXPECT_EQ (editor->callsOffMessageThread.load(), 0);
}

TEST (PresetTree, WholePresetSetsTheKnobWithoutRunningTheMacro)
{
    EditableProcessor processor;
    processor.openEditor();
    // A whole preset stores the macro position 0.9, gate offset -0.5 and threshold -50 as given,
    // although the threshold mapping is enabled.
    processor.loadPreset (*xmlOf ("<PluginPreset OLVANE=\"0.9\"><Gate><GateParameters GATE_THRESHOLD=\"-50\"/>"
                                  "<GateMappings GATE_OLVANE_OFFSET=\"-0.5\"><ParameterMapping id=\"GATE_THRESHOLD\" "
                                  "Start=\"-40\" End=\"-10\" Bypass=\"1\"/></GateMappings></Gate></PluginPreset>"));
    EXPECT_FLOAT_EQ (processor.value (ParameterId::olvane), 0.9f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateOffset), -0.5f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -50.0f);

    // The editor's resynchronisation then applies the mapping at the stored position.
    processor.refreshAll();
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateOffset), -0.5f);
    // Only after refreshAll does the threshold move, to -32.5, inside the mapping's -40..-10 span.
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -32.5f);
}
