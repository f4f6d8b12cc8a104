// The state block: its bytes, its round trip into a new instance, the forms it accepts and those it refuses.
#include "PresetTestSupport.h"

#include "processor/StateBlock.h"
#include "support/TestLabels.h"

#include <thread>

namespace
{
// Serialises the processor's current state into a fresh block; the tests compare such blocks byte
// for byte to show that a refused restore changed nothing and that a round trip kept everything.
juce::MemoryBlock stateOf (OlvaneAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// A block around any text: magic, length, text, zero byte; or with a given length field.
juce::MemoryBlock blockAround (const juce::String& text, std::optional<juce::int32> lengthField = {},
                               bool trailingZero = true)
{
    // MemoryOutputStream::writeInt stores little-endian, the order BytesOfAFreshInstance reads the
    // length back in. The default length counts UTF-8 bytes, not characters, so an é adds two, and
    // the trailing zero lies outside it.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (lengthField.value_or ((juce::int32)text.getNumBytesAsUTF8()));
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (trailingZero)
        out.writeByte (0);
    return out.getMemoryBlock();
}

// Skips the 8 header bytes (magic and length) and drops the last byte as the trailing zero: a
// 20-byte block yields 11 bytes of text. It is only meant for blocks that end in that zero, such
// as those stateOf returns.
juce::String textOf (const juce::MemoryBlock& block)
{
    return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int)block.getSize() - 9);
}

void setState (OlvaneAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int)block.getSize());
}

// The Misc element a fresh instance writes after its preset: preset 1 named Custom, isOn 0, every
// editor in advanced mode, editorScale 2 and FFT_BYPASS 0.
const juce::String miscOfFreshInstance
    = "<Misc><Preset id=\"1\" Message=\"Custom\"/><Mode isOn=\"0\" isGateEditorInAdvancedMode=\"1\" "
      "isDeEsserEditorInAdvancedMode=\"1\" isEqualizerEditorInAdvancedMode=\"1\" "
      "isCompressorEditorInAdvancedMode=\"1\" editorScale=\"2\" FFT_BYPASS=\"0\"/></Misc>";
// Inputs that each overflowed the stack through the parser's recursion, past an earlier nesting count.
std::vector<std::pair<const char*, juce::String>> stackOverflowInputs()
{
    // Each input puts 60000 closing tags, or text that looks like element ends, where they must
    // not count as closes, then 60000 openings; a parser that lost count of its depth would
    // recurse that deep. The first input instead declares an entity whose value is itself a
    // reference.
    constexpr int levels = 60000;
    const auto opening = juce::String::repeatedString ("<a>", levels);
    const auto closing = juce::String::repeatedString ("</a>", levels);
    return {
        { "entity expanding itself",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <!DOCTYPE SavingState2 [<!ENTITY a \"&xa;\">]><SavingState2>"
          "<PluginPreset VOLUME_KNOB=\"&a;\" OLVANE=\"0.5\"/></SavingState2>" },
        { "closing tags in a comment", "<SavingState2><!--" + closing + "-->" + opening },
        { "closing tags in a CDATA section", "<SavingState2><![CDATA[" + closing + "]]>" + opening },
        { "empty-tag ends in text", "<SavingState2>" + juce::String::repeatedString ("/>", levels) + opening },
    };
}
} // namespace

QUILLON_TEST_LABELS (StateBlock, realtime);

TEST (StateBlock, BytesOfAFreshInstance)
{
    EditableProcessor processor;
    const auto block = stateOf (processor);
    const auto* bytes = static_cast<const char*> (block.getData());

    // More than 9 bytes: 4 of magic, 4 of length, the zero terminator and at least one byte of
    // text.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length field leaves out the 8 header bytes and the trailing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32)block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // Built from the same preset tree the processor writes, so the expectation follows the
    // parameter set; only the opening of the preset is pinned literally below.
    const auto presetXml = processor.createPresetTree().createXml()->toString (
        juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <SavingState2>" + presetXml + miscOfFreshInstance
        + "</SavingState2>";
    EXPECT_EQ (textOf (block), expected);
    EXPECT_TRUE (presetXml.startsWith ("<PluginPreset VOLUME_KNOB=\"0.0\" OLVANE=\"0.5\"><Gate><GateParameters "
                                       "GATE_THRESHOLD=\"-58.0\" GATE_ATTACK=\"1.0\""))
        << presetXml;
}

TEST (StateBlock, RoundTripIntoANewInstance)
{
    EditableProcessor source;
    source.set (ParameterId::gateRange, -41.5f);
    source.set ("EQ_BAND_FREQ_2", 1234.5f);
    source.set (ParameterId::deEsserBypass, 1.0f);
    source.set (ParameterId::compressorOffset, -0.2f);
    source.set (ParameterId::olvane, 0.33f);
    source.setMapping (ParameterId::deEsserRange, 2.0f, 8.0f, true);
    source.isOn = true;
    source.gateEditorAdvanced = false;
    source.compressorEditorAdvanced = false;
    source.editorScale = 4;
    // The preset number and name only ever come from a block.
    setState (source,
              blockAround (textOf (stateOf (source))
                               .replace ("id=\"1\" Message=\"Custom\"",
                                         "id=\"7\" Message=\"Talk &amp; Co &#233;&#1;&#128512;\"")));
    // Written back, the name is escaped again in the form it was given: the ampersand by name, é,
    // the control character and the emoji by number.
    const auto block = stateOf (source);
    EXPECT_TRUE (textOf (block).contains ("<Preset id=\"7\" Message=\"Talk &amp; Co &#233;&#1;&#128512;\"/>"));

    EditableProcessor target;
    setState (target, block);
    // Restoring and saving again must give the same block byte for byte, so nothing is lost, added
    // or reordered on the way.
    EXPECT_EQ (stateOf (target), block);
    EXPECT_FLOAT_EQ (target.value (ParameterId::gateRange), -41.5f);
    EXPECT_FLOAT_EQ (target.value (ParameterId::compressorOffset), -0.2f);
    EXPECT_FLOAT_EQ (target.value (ParameterId::olvane), 0.33f);
    // Only the deEsserRange mapping was enabled in the source.
    EXPECT_EQ (target.enabledMappings(), 1);
    EXPECT_TRUE (target.isOn);
    EXPECT_FALSE (target.gateEditorAdvanced);
    // The source left this flag at its fresh value, true, and it must arrive as true.
    EXPECT_TRUE (target.deEsserEditorAdvanced);
    EXPECT_FALSE (target.compressorEditorAdvanced);
    EXPECT_EQ (target.editorScale, 4);
    EXPECT_EQ (target.currentPresetId, 7);
    EXPECT_EQ (target.currentPresetName,
               juce::String ("Talk & Co ") + juce::String::charToString (0xe9) + juce::String::charToString (1)
                   + juce::String::charToString (0x1f600));
}

TEST (StateBlock, RefusedBlocksChangeNothingAndSendNothing)
{
    // A block that would be accepted; the cases below cut it short, damage its header or replace
    // its text.
    const juce::String valid = "<SavingState2><PluginPreset OLVANE=\"0.9\"/><Misc><Mode editorScale=\"0\"/></Misc>"
                               "</SavingState2>";
    struct Case
    {
        const char* name;
        juce::MemoryBlock block;
    };
    std::vector<Case> cases;
    // Both too short for a header plus text; eight bytes is the header alone.
    cases.push_back ({ "empty", {} });
    cases.push_back ({ "eight bytes", juce::MemoryBlock (blockAround (valid).getData(), 8) });
    auto wrongMagic = blockAround (valid);
    static_cast<char*> (wrongMagic.getData())[0] = 'W';
    cases.push_back ({ "wrong magic", wrongMagic });
    // A length of 0 or below is refused even though valid text follows.
    cases.push_back ({ "length 0", blockAround (valid, 0) });
    cases.push_back ({ "negative length", blockAround (valid, -5) });
    cases.push_back ({ "bad xml", blockAround ("<SavingState2><PluginPreset OLVANE=\"0.9\"/><") });
    cases.push_back ({ "not xml", blockAround ("just words") });
    cases.push_back ({ "wrong root", blockAround ("<SavingState><PluginPreset OLVANE=\"0.9\"/></SavingState>") });
    {
        // A byte that starts no UTF-8 sequence, at the very end of the text.
        const auto bytes = valid.toStdString() + "\xff";
        cases.push_back ({ "broken utf-8", blockAround (juce::String::fromUTF8 (bytes.data(), (int)bytes.size())) });
    }
    // 100000 unclosed levels, far past the nesting the parser takes.
    cases.push_back ({ "nesting", blockAround ("<SavingState2>" + juce::String::repeatedString ("<a>", 100000)) });
    for (const auto& [name, text] : stackOverflowInputs())
        cases.push_back ({ name, blockAround (text) });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A fresh processor per case, so an earlier case cannot leave state behind.
        EditableProcessor processor;
        const auto before = stateOf (processor);
        // Delivers broadcasts queued while the processor was built before the counters attach, so
        // the counts hold only what the restore sends.
        dispatchPendingMessages();
        BroadcastCounter stateChanged (processor.stateChangedBroadcaster);
        BroadcastCounter presetChanged (processor.presetChangedBroadcaster);

        processor.setStateInformation (c.block.getData(), (int)c.block.getSize());
        // Broadcasts may be queued; dispatching before the checks lets a late one show in the
        // counts.
        dispatchPendingMessages();
        EXPECT_EQ (stateOf (processor), before);
        EXPECT_EQ (stateChanged.count, 0);
        EXPECT_EQ (presetChanged.count, 0);
    }
    // The same processor call with a null pointer.
    EditableProcessor processor;
    // No expectation: the test only needs the call to return with a null pointer and a non-zero
    // size.
    processor.setStateInformation (nullptr, 100);
}

TEST (StateBlock, LenientFormsAreReadTheSame)
{
    // A leading line break, no XML declaration, indentation between elements, isOn given as " yes
    // " and a VOLUME_KNOB without a decimal point; all must read as a tidy block would.
    const juce::String lines = "\n<SavingState2>\n  <PluginPreset OLVANE=\"0.25\" VOLUME_KNOB=\"-3\">\n"
                               "    <Gate><GateParameters GATE_HOLD=\"222\"/></Gate>\n  </PluginPreset>\n"
                               "  <Misc><Mode isOn=\" yes \" editorScale=\"1\"/></Misc>\n</SavingState2>\n";
    // Without a trailing zero, or with a length field of 1 << 20 (1048576, far past the data), the
    // same values must still be read.
    const std::vector<std::pair<const char*, juce::MemoryBlock>> blocks = {
        { "line breaks, no declaration", blockAround (lines) },
        { "no trailing zero", blockAround (lines, {}, false) },
        { "length beyond the data", blockAround (lines, 1 << 20, false) },
    };
    for (const auto& [name, block] : blocks)
    {
        SCOPED_TRACE (name);
        EditableProcessor processor;
        BroadcastCounter stateChanged (processor.stateChangedBroadcaster);
        setState (processor, block);
        dispatchPendingMessages();
        EXPECT_FLOAT_EQ (processor.value (ParameterId::olvane), 0.25f);
        EXPECT_FLOAT_EQ (processor.value (ParameterId::volumeKnob), -3.0f);
        EXPECT_FLOAT_EQ (processor.value (ParameterId::gateHold), 222.0f);
        EXPECT_TRUE (processor.isOn);
        EXPECT_EQ (processor.editorScale, 1);
        // Mode without the advanced flags reads them as false.
        EXPECT_FALSE (processor.gateEditorAdvanced);
        EXPECT_EQ (processor.currentPresetName, "Custom");
        // Exactly one state-changed broadcast for an accepted restore.
        EXPECT_EQ (stateChanged.count, 1);
    }
}

TEST (StateBlock, MiscAndModeAreOptional)
{
    {
        // Misc first: its first child is no preset, so no parameter changes, but the flags do.
        EditableProcessor processor;
        // The first child of SavingState2 is Misc, so OLVANE keeps its fresh 0.5 though a preset
        // follows; the empty Mode still sets editorScale to 0 and the advanced flags to false.
        setState (processor,
                  blockAround ("<SavingState2><Misc><Preset id=\"3\" Message=\"X\"/><Mode/></Misc>"
                               "<PluginPreset OLVANE=\"0.9\"/></SavingState2>"));
        EXPECT_FLOAT_EQ (processor.value (ParameterId::olvane), 0.5f);
        EXPECT_EQ (processor.currentPresetId, 3);
        EXPECT_EQ (processor.editorScale, 0);
        EXPECT_FALSE (processor.deEsserEditorAdvanced);
    }
    {
        // No Misc: parameters only; a scale no editor has is held at the largest.
        EditableProcessor processor;
        BroadcastCounter stateChanged (processor.stateChangedBroadcaster);
        // Without Misc the Mode fields keep their fresh values: editorScale 2, advanced modes on,
        // preset 1.
        setState (processor, blockAround ("<SavingState2><PluginPreset OLVANE=\"0.9\"/></SavingState2>"));
        dispatchPendingMessages();
        EXPECT_FLOAT_EQ (processor.value (ParameterId::olvane), 0.9f);
        EXPECT_EQ (processor.editorScale, 2);
        EXPECT_TRUE (processor.gateEditorAdvanced);
        EXPECT_EQ (processor.currentPresetId, 1);
        EXPECT_EQ (stateChanged.count, 1);

        // editorScale is held within 0 to 4: 99 becomes 4 and -3 becomes 0.
        setState (processor, blockAround ("<SavingState2><Misc><Mode editorScale=\"99\"/></Misc></SavingState2>"));
        EXPECT_EQ (processor.editorScale, 4);
        setState (processor, blockAround ("<SavingState2><Misc><Mode editorScale=\"-3\"/></Misc></SavingState2>"));
        EXPECT_EQ (processor.editorScale, 0);
    }
}

// A host restores the state on its own thread while the editor is open: values at once, the editor's part
// on the message thread.
TEST (StateBlock, RestoreOnAHostThread)
{
    EditableProcessor source;
    source.set (ParameterId::gateHold, 321.0f);
    source.setMapping (ParameterId::gateHold, 100.0f, 400.0f, true);
    source.isOn = true;
    source.editorScale = 3;
    const auto block = stateOf (source);

    EditableProcessor target;
    // Opening the editor and dispatching lets it finish setting up first, so the counts below
    // measure only the restore.
    auto* editor = target.openEditor();
    dispatchPendingMessages();
    std::thread host ([&] { setState (target, block); });
    host.join();

    EXPECT_FLOAT_EQ (target.value (ParameterId::gateHold), 321.0f);
    EXPECT_EQ (target.enabledMappings(), 1);
    // isOn and the editor's tables wait for the message thread, so right after the host call they
    // still hold the target's old values.
    EXPECT_FALSE (target.isOn);
    EXPECT_EQ (stateOf (target), block); // a block taken now already holds the restored flags
    EXPECT_EQ (editor->tablesLoaded.load(), 0);

    // Dispatching runs the queued part: flags applied, tables loaded once, and the knob at index 4
    // of gateKnobs shows the restored hold.
    dispatchPendingMessages();
    EXPECT_TRUE (target.isOn);
    EXPECT_EQ (target.editorScale, 3);
    EXPECT_EQ (editor->tablesLoaded.load(), 1);
    EXPECT_DOUBLE_EQ (editor->gateKnobs[4].getValue(), 321.0);
    // No editor call ran on the host thread.
    EXPECT_EQ (editor->callsOffMessageThread.load(), 0);
}

TEST (StateBlock, ParserRefusesMarkupItCannotTakeSafely)
{
    // deep (n) builds n nested elements, all closed: deep (2) is <a><a></a></a>.
    const auto deep = [] (int levels)
    { return juce::String::repeatedString ("<a>", levels) + juce::String::repeatedString ("</a>", levels); };
    // Eight levels pass and nine fail, so the nesting limit lies between them; width, as in the
    // first case, is not limited.
    const std::vector<std::tuple<const char*, juce::String, bool>> cases = {
        { "wide but shallow", "<a><b><c/><c/><c/><c/><c/><c/><c/><c/><c/><c/><c/><c/></b></a>", true },
        { "eight levels", deep (8), true },
        { "nine levels", deep (9), false },
        { "unclosed nesting", juce::String::repeatedString ("<a>", 65), false },
        { "broken utf-8", juce::String::fromUTF8 ("<a x=\"\xe2\x82\"/>\xe2"), false },
        { "euro sign", juce::String::fromUTF8 ("<a x=\"\xe2\x82\xac\"/>"), true },
        // A processing instruction followed by text inside an element would keep the parser busy for ever.
        { "instruction before text", "<?\?><t E=\"\"><?\?>n", false },
        { "instruction inside", "<a><?x?></a>", false },
        { "declaration, comment, blanks", "\n  <?xml version=\"1.0\"?>\r\n<a><!-- note --><b/></a>", true },
        { "predefined and numeric references", "<a x=\"&AMP;&lt;&#60;&#x3C;\">&gt;&quot;&apos;&#233;</a>", true },
        { "undeclared entity", "<a x=\"&a;\"/>", false },
        { "character 0", "<a>&#0;</a>", false },
        { "beyond Unicode", "<a>&#x110000;</a>", false },
        // JUCE's writer escapes control characters and everything beyond ASCII by number.
        { "control character and emoji as written", "<a x=\"&#1;&#128512;\"/>", true },
        { "reference without end", "<a>&#60</a>", false },
        { "markup in comments, CDATA and values", "<a><!-- <b><c><d> --><![CDATA[<b><c>]]><b x=\"<c>\"/></a>", true },
        { "unterminated comment", "<a><!-- </a>", false },
        { "unterminated CDATA", "<a><![CDATA[ </a>", false },
        { "other declaration", "<a><!ELEMENT a ANY></a>", false },
        { "unquoted value", "<a x=1><b/></a>", false },
        { "text before the root", "x<a/>", false },
        { "anything after the root", "<a/><<<<<!DOCTYPE", true },
    };
    // A null result means the parser refused the text.
    for (const auto& [name, text, accepted] : cases)
        EXPECT_EQ (parsePresetXml (text) != nullptr, accepted) << name;

    // The inputs the block test refuses are refused by the parser itself as well.
    for (const auto& [name, text] : stackOverflowInputs())
        EXPECT_EQ (parsePresetXml (text), nullptr) << name;
}

// A state with 60000 attributes is refused before parsing (in a fresh process the parser took a third of a
// second just to keep their names); a parameters element with more attributes than there are parameters is no
// preset's, and it is skipped while the rest of the block applies.
TEST (StateBlock, ElementsWithFarTooManyAttributes)
{
    // Builds a block whose GateParameters element carries count attributes A0, A1 and so on with
    // values 0 to 9, then GATE_HOLD="500", beside a valid compressor element, OLVANE 0.25 and a
    // Mode with editorScale 3.
    const auto stateWithGateAttributes = [] (int count)
    {
        juce::MemoryOutputStream attributes;
        for (int i = 0; i < count; ++i)
            attributes << " A" << i << "=\"" << i % 10 << "\"";
        attributes << " GATE_HOLD=\"500\"";
        return blockAround ("<SavingState2><PluginPreset OLVANE=\"0.25\"><Gate><GateParameters" + attributes.toString()
                            + "/></Gate><Compressor><CompressorParameters COMPRESSOR_RATIO=\"4\"/></Compressor>"
                              "</PluginPreset><Misc><Mode editorScale=\"3\"/></Misc></SavingState2>");
    };

    {
        EditableProcessor processor;
        const auto before = stateOf (processor);
        // With 60000 attributes the whole block is refused and the state stays the same byte for
        // byte.
        setState (processor, stateWithGateAttributes (60000));
        EXPECT_EQ (stateOf (processor), before);
    }

    EditableProcessor processor;
    const auto holdBefore = processor.value (ParameterId::gateHold);
    // One attribute per parameter plus GATE_HOLD is one more than there are parameters, so only
    // the gate element is skipped: the hold keeps its value while the ratio, OLVANE and
    // editorScale apply.
    setState (processor, stateWithGateAttributes (processor.getParameters().size()));
    dispatchPendingMessages();
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateHold), holdBefore);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorRatio), 4.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::olvane), 0.25f);
    EXPECT_EQ (processor.editorScale, 3);
}

// The analyser switch is no preset value, but a host's save and restore brings it back; a block without it
// (as older versions wrote) leaves it as it is.
TEST (StateBlock, AnalyserSwitchTravelsWithTheState)
{
    EditableProcessor source;
    source.set (ParameterId::fftBypass, 1.0f);
    const auto block = stateOf (source);
    // The switch is written into Mode right after editorScale.
    EXPECT_TRUE (textOf (block).contains ("editorScale=\"2\" FFT_BYPASS=\"1\"/>"));

    EditableProcessor target;
    setState (target, block);
    EXPECT_FLOAT_EQ (target.value (ParameterId::fftBypass), 1.0f);

    // A Mode without FFT_BYPASS leaves the switch at 1; an explicit 0 turns it back.
    setState (target, blockAround ("<SavingState2><Misc><Mode editorScale=\"1\"/></Misc></SavingState2>"));
    EXPECT_FLOAT_EQ (target.value (ParameterId::fftBypass), 1.0f);
    setState (target, blockAround ("<SavingState2><Misc><Mode FFT_BYPASS=\"0\"/></Misc></SavingState2>"));
    EXPECT_FLOAT_EQ (target.value (ParameterId::fftBypass), 0.0f);
}
