// The state block a host keeps for an instance: JUCE's binary XML wrapper ("VC2!", length, single-line XML text,
// a zero byte) around "SavingState2" with the whole preset and the preset number, name and editor flags.
#include "processor/StateBlock.h"

#include "processor/PluginProcessor.h"

#include <cstring>

namespace
{
const juce::Identifier savingStateType { "SavingState2" };
const juce::Identifier miscType { "Misc" };
const juce::Identifier presetType { "Preset" };
const juce::Identifier modeType { "Mode" };
const juce::Identifier presetIdProperty { "id" };
const juce::Identifier presetNameProperty { "Message" };
const juce::Identifier isOnProperty { "isOn" };
const juce::Identifier gateAdvancedProperty { "isGateEditorInAdvancedMode" };
const juce::Identifier deEsserAdvancedProperty { "isDeEsserEditorInAdvancedMode" };
const juce::Identifier equalizerAdvancedProperty { "isEqualizerEditorInAdvancedMode" };
const juce::Identifier compressorAdvancedProperty { "isCompressorEditorInAdvancedMode" };
const juce::Identifier editorScaleProperty { "editorScale" };
// Written after the format's own attributes: readers that do not know it ignore it, and a block without it
// leaves the analyser switch as it is.
const juce::Identifier analyserOffProperty { ParameterId::fftBypass };

// The first child element of exactly that type, as a ValueTree would find it.
const juce::XmlElement* findChildOfType (const juce::XmlElement& parent, const juce::Identifier& type)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName() == type.toString())
            return child;
    return nullptr;
}

// An attribute as a ValueTree made from the element holds it: a string, read as int or bool as the var reads
// one; a missing attribute reads as 0, false or the empty string.
juce::var attributeOf (const juce::XmlElement& element, const juce::Identifier& name)
{
    return element.getStringAttribute (name);
}

constexpr juce::uint32 stateMagic = 0x21324356;
constexpr int largestEditorScale = 4;

// Outside XML text is screened before JUCE's parser sees it. That parser recurses once per nesting level and
// expands entities declared in a DOCTYPE without any depth limit, so a few hundred bytes could overflow the
// stack. The screen follows the markup the way the parser reads it (comments, CDATA sections, attribute values
// and text are skipped, not counted) and refuses what no state or preset holds: a DOCTYPE or any other
// declaration, entity references other than the five predefined and numeric character references, nesting
// deeper than a preset's, far more attributes than a state holds, and processing instructions after the
// declaration at the start (followed by text inside an element, they send the parser round in circles). Markup
// it cannot follow is refused as well, so it never counts fewer levels than the parser would open. The markup
// characters are ASCII and never part of a longer UTF-8 sequence, so the bytes are scanned directly.
constexpr int deepestNesting = 8; // a state nests five levels deep, a preset four
// A state holds about 260 attributes. The parser keeps every attribute name it meets in JUCE's global string
// pool, whose insertions slow down as it grows, so a text with tens of thousands of names is refused unread.
constexpr int mostAttributes = 4096;

bool isBlank (char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameByte (char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
        || c == ':' || c == '.';
}

const char* skipBlanks (const char* p)
{
    while (isBlank (*p))
        ++p;
    return p;
}

const char* skipName (const char* p)
{
    while (isNameByte (*p))
        ++p;
    return p;
}

bool startsWith (const char* p, const char* prefix)
{
    return std::strncmp (p, prefix, std::strlen (prefix)) == 0;
}

// Past the reference at p (an '&'), or null when it is not one of the five predefined entities (any letter
// case, as the parser takes them) or a character reference to a Unicode character other than 0.
const char* skipReference (const char* p)
{
    ++p;
    for (const auto* name : { "amp;", "lt;", "gt;", "quot;", "apos;" })
    {
        const auto length = std::strlen (name);
        if (juce::CharacterFunctions::compareIgnoreCaseUpTo (juce::CharPointer_UTF8 (p), juce::CharPointer_ASCII (name),
                                                             (int)length)
            == 0)
            return p + length;
    }

    if (*p++ != '#')
        return nullptr;
    const auto hex = *p == 'x' || *p == 'X';
    if (hex)
        ++p;

    juce::int64 code = 0;
    for (int digits = 0;; ++p)
    {
        const auto value = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char)*p)
                               : (*p >= '0' && *p <= '9' ? *p - '0' : -1);
        if (value < 0)
        {
            if (digits == 0)
                return nullptr;
            break;
        }
        if (++digits > 8)
            return nullptr;
        code = code * (hex ? 16 : 10) + value;
    }
    // JUCE's writer turns every character but printable ASCII into such a reference, control characters too.
    const auto allowed = code >= 1 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    if (*p != ';' || !allowed)
        return nullptr;
    return p + 1;
}

// Past a quoted attribute value at p, or null when it is unterminated or holds a reference that is refused.
const char* skipQuoted (const char* p)
{
    const auto quote = *p++;
    while (*p != quote)
    {
        if (*p == 0)
            return nullptr;
        p = *p == '&' ? skipReference (p) : p + 1;
        if (p == nullptr)
            return nullptr;
    }
    return p + 1;
}

bool safeMarkup (const char* text)
{
    auto* p = text;
    if (startsWith (p, "\xef\xbb\xbf"))
        p += 3;
    p = skipBlanks (p);
    if (startsWith (p, "<?"))
    {
        const auto* end = std::strstr (p + 2, "?>");
        if (end == nullptr)
            return false;
        p = end + 2;
    }

    int depth = 0;
    int attributes = 0;
    while (*p != 0)
    {
        if (*p != '<')
        {
            // Text: only blanks outside the root element.
            if (depth == 0 && !isBlank (*p))
                return false;
            p = *p == '&' ? skipReference (p) : p + 1;
            if (p == nullptr)
                return false;
            continue;
        }

        if (startsWith (p, "<!--"))
        {
            const auto* end = std::strstr (p + 4, "-->");
            if (end == nullptr)
                return false;
            p = end + 3;
            continue;
        }
        if (startsWith (p, "<![CDATA[") && depth > 0)
        {
            const auto* end = std::strstr (p + 9, "]]>");
            if (end == nullptr)
                return false;
            p = end + 3;
            continue;
        }
        if (p[1] == '!' || p[1] == '?')
            return false;

        if (p[1] == '/')
        {
            // The parser closes the innermost element at any closing tag, whatever its name.
            const auto* end = std::strchr (p, '>');
            if (depth == 0 || end == nullptr)
                return false;
            p = end + 1;
            if (--depth == 0)
                return true; // the parser reads nothing after the root element
            continue;
        }

        // An opening tag: a name, then name="value" pairs, then ">" or "/>".
        if (!isNameByte (p[1]))
            return false;
        p = skipName (p + 1);
        for (;;)
        {
            p = skipBlanks (p);
            if (p[0] == '/' && p[1] == '>')
            {
                p += 2;
                if (depth == 0)
                    return true;
                break;
            }
            if (*p == '>')
            {
                ++p;
                if (++depth > deepestNesting)
                    return false;
                break;
            }
            if (!isNameByte (*p) || ++attributes > mostAttributes)
                return false;
            p = skipBlanks (skipName (p));
            if (*p != '=')
                return false;
            p = skipBlanks (p + 1);
            if (*p != '"' && *p != '\'')
                return false;
            p = skipQuoted (p);
            if (p == nullptr)
                return false;
        }
    }
    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != stateMagic)
        return nullptr;

    const auto length = (int)juce::ByteOrder::littleEndianInt (bytes + 4);
    if (length <= 0)
        return nullptr;

    return parsePresetXml (juce::String::fromUTF8 (bytes + 8, juce::jmin (length, sizeInBytes - 8)));
}

std::unique_ptr<juce::XmlElement> parsePresetXml (const juce::String& text)
{
    // Malformed UTF-8 would let the parser step past the end of the text.
    const auto* bytes = text.toRawUTF8();
    if (!juce::CharPointer_UTF8::isValidString (bytes, (int)text.getNumBytesAsUTF8()) || !safeMarkup (bytes))
        return nullptr;
    return juce::parseXML (text);
}

void OlvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::ValueTree preset (presetType);
    juce::ValueTree mode (modeType);
    {
        const juce::ScopedLock lock (stateLock);
        preset.setProperty (presetIdProperty, currentPresetId, nullptr);
        preset.setProperty (presetNameProperty, currentPresetName, nullptr);

        // A restore that the message thread has not taken over yet is what the instance now holds.
        const auto& pending = pendingEditorState;
        const auto fromPending = pending.hasMode;
        mode.setProperty (isOnProperty, fromPending ? pending.isOn : isOn, nullptr);
        mode.setProperty (gateAdvancedProperty, fromPending ? pending.gateEditorAdvanced : gateEditorAdvanced, nullptr);
        mode.setProperty (deEsserAdvancedProperty, fromPending ? pending.deEsserEditorAdvanced : deEsserEditorAdvanced,
                          nullptr);
        mode.setProperty (equalizerAdvancedProperty,
                          fromPending ? pending.equalizerEditorAdvanced : equalizerEditorAdvanced, nullptr);
        mode.setProperty (compressorAdvancedProperty,
                          fromPending ? pending.compressorEditorAdvanced : compressorEditorAdvanced, nullptr);
        mode.setProperty (editorScaleProperty, fromPending ? pending.editorScale : editorScale, nullptr);
    }
    mode.setProperty (analyserOffProperty, apvts.getRawParameterValue (ParameterId::fftBypass)->load() > 0.5f, nullptr);

    juce::ValueTree misc (miscType);
    misc.appendChild (preset, nullptr);
    misc.appendChild (mode, nullptr);

    juce::ValueTree root (savingStateType);
    root.appendChild (createPresetTree(), nullptr);
    root.appendChild (misc, nullptr);

    destData.reset();
    if (auto xml = root.createXml())
        copyXmlToBinary (*xml, destData);
}

void OlvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = readStateXml (data, sizeInBytes);
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase (savingStateType.toString()))
        return;

    if (auto* first = xml->getFirstChildElement())
        loadPreset (*first);

    // Read straight from the XML: a ValueTree made of the whole state would copy every attribute of the preset
    // part, at a cost that grows with the square of their number.
    if (const auto* misc = findChildOfType (*xml, miscType))
    {
        const auto* preset = findChildOfType (*misc, presetType);
        const auto* mode = findChildOfType (*misc, modeType);

        if (mode != nullptr && mode->hasAttribute (analyserOffProperty.toString()))
            if (auto* analyserOff = apvts.getParameter (ParameterId::fftBypass))
                analyserOff->setValueNotifyingHost ((bool)attributeOf (*mode, analyserOffProperty) ? 1.0f : 0.0f);

        const juce::ScopedLock lock (stateLock);
        if (preset != nullptr)
        {
            currentPresetId = (int)attributeOf (*preset, presetIdProperty);
            currentPresetName = attributeOf (*preset, presetNameProperty).toString();
        }
        if (mode != nullptr)
        {
            auto& pending = pendingEditorState;
            pending.hasMode = true;
            pending.isOn = (bool)attributeOf (*mode, isOnProperty);
            pending.gateEditorAdvanced = (bool)attributeOf (*mode, gateAdvancedProperty);
            pending.deEsserEditorAdvanced = (bool)attributeOf (*mode, deEsserAdvancedProperty);
            pending.equalizerEditorAdvanced = (bool)attributeOf (*mode, equalizerAdvancedProperty);
            pending.compressorEditorAdvanced = (bool)attributeOf (*mode, compressorAdvancedProperty);
            // The editor indexes its scale table with it.
            pending.editorScale = juce::jlimit (0, largestEditorScale, (int)attributeOf (*mode, editorScaleProperty));
        }
    }

    // The editor's flags change on the message thread only; the broadcast that follows finds them set.
    if (juce::MessageManager::existsAndIsCurrentThread())
        applyPendingEditorState();
    else
        editorStateCall.triggerAsyncUpdate();

    stateChangedBroadcaster.sendChangeMessage();
}

void OlvaneAudioProcessor::applyPendingEditorState()
{
    PendingEditorState pending;
    {
        const juce::ScopedLock lock (stateLock);
        pending = pendingEditorState;
        pendingEditorState = {};

        if (pending.hasMode)
        {
            isOn = pending.isOn;
            gateEditorAdvanced = pending.gateEditorAdvanced;
            deEsserEditorAdvanced = pending.deEsserEditorAdvanced;
            equalizerEditorAdvanced = pending.equalizerEditorAdvanced;
            compressorEditorAdvanced = pending.compressorEditorAdvanced;
            editorScale = pending.editorScale;
        }
    }

    if (pending.editorNeedsSync)
        if (auto* link = findEditorLink())
            syncEditorWithParameters (*link);
}
