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

constexpr juce::uint32 stateMagic = 0x21324356;
constexpr int largestEditorScale = 4;

// Markup the parser cannot take safely, refused before parsing: nesting deeper than any state or preset holds
// (the parser recurses once per level), and a processing instruction anywhere but the declaration at the start
// (followed by text inside an element, it sends the parser round in circles). The markup characters are ASCII
// and never part of a longer UTF-8 sequence, so the bytes are scanned directly.
bool unsafeMarkup (const char* text)
{
    auto* p = text;
    if (std::strncmp (p, "\xef\xbb\xbf", 3) == 0)
        p += 3;
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
        ++p;
    if (p[0] == '<' && p[1] == '?')
    {
        const auto* end = std::strstr (p + 2, "?>");
        if (end == nullptr)
            return true;
        p = end + 2;
    }

    constexpr int deepest = 64;
    int depth = 0;
    for (; *p != 0; ++p)
    {
        if (p[0] == '<' && p[1] != 0)
        {
            if (p[1] == '?')
                return true;
            if (p[1] == '/')
                --depth;
            else if (p[1] != '!' && ++depth > deepest)
                return true;
        }
        else if (p[0] == '/' && p[1] == '>')
        {
            --depth;
        }
    }
    return false;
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
    if (!juce::CharPointer_UTF8::isValidString (bytes, (int)text.getNumBytesAsUTF8()) || unsafeMarkup (bytes))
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

    const auto root = juce::ValueTree::fromXml (*xml);
    const auto misc = root.getChildWithName (miscType);
    if (misc.isValid())
    {
        const auto preset = misc.getChildWithName (presetType);
        const auto mode = misc.getChildWithName (modeType);

        const juce::ScopedLock lock (stateLock);
        if (preset.isValid())
        {
            currentPresetId = (int)preset[presetIdProperty];
            currentPresetName = preset[presetNameProperty].toString();
        }
        if (mode.isValid())
        {
            auto& pending = pendingEditorState;
            pending.hasMode = true;
            pending.isOn = (bool)mode[isOnProperty];
            pending.gateEditorAdvanced = (bool)mode[gateAdvancedProperty];
            pending.deEsserEditorAdvanced = (bool)mode[deEsserAdvancedProperty];
            pending.equalizerEditorAdvanced = (bool)mode[equalizerAdvancedProperty];
            pending.compressorEditorAdvanced = (bool)mode[compressorAdvancedProperty];
            // The editor indexes its scale table with it.
            pending.editorScale = juce::jlimit (0, largestEditorScale, (int)mode[editorScaleProperty]);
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
        if (auto* link = findActiveEditor().link)
            syncEditorWithParameters (*link);
}
