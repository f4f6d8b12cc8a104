#pragma once

// The action messages the editor's children send it (juce::ActionBroadcaster), each named once. Senders pass the
// name; the editor finds the message in its table of actions (PluginEditorActions.cpp). A message it does not know
// comes from a misspelt sender: it is reported, and does nothing.

#include <juce_core/juce_core.h>

#include <functional>

namespace EditorMessages
{
// The one-knob setup window: closed (the module menus rescanned), opened on its overview, the shown page applied,
// every page applied.
inline constexpr const char* closeParamChooserWindow = "closeParamChooserWindow";
inline constexpr const char* openParamSaver = "openParamSaver";
inline constexpr const char* applySingleNode = "applySingleNode";
inline constexpr const char* applyAllNodes = "applyAllNodes";

// The setup window opened on one module's page alone (a panel's Saver toggle, a save dialog's settings question).
inline constexpr const char* gatePage = "Gate";
inline constexpr const char* deEsserPage = "DeEsser";
inline constexpr const char* eqPage = "EQ";
inline constexpr const char* compressorPage = "Compressor";

// The save dialogs: the whole-plug-in one, each module's, and all of them closed.
inline constexpr const char* openPresetModal = "openPresetModal";
inline constexpr const char* openGateModal = "openGateModal";
inline constexpr const char* openDeEsserModal = "openDeEsserModal";
inline constexpr const char* openEqModal = "openEQModal";
inline constexpr const char* openCompModal = "openCompModal";
inline constexpr const char* closePresetModal = "closePresetModal";

// What becomes of a message the editor does not know. Unset, it is logged and asserts in debug builds; tests set it
// (the test main fails the test, a test of the check records it).
using UnknownMessageHandler = std::function<void (const juce::String& message)>;

inline UnknownMessageHandler& unknownMessageHandler()
{
    static UnknownMessageHandler handler;
    return handler;
}

inline void reportUnknown (const juce::String& message)
{
    if (const auto& handler = unknownMessageHandler())
        return handler (message);
    juce::Logger::writeToLog ("Olvane editor: unknown action message \"" + message + "\"");
    jassertfalse;
}
} // namespace EditorMessages
