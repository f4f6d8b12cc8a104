#pragma once

#include <QString>

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The hosted Olvane plug-in: its VST3 module "Olvane.vst3" in the program's folder, scanned
// each time a device opens, and the instances created from the first description found.
//
// Threads: the engine thread (JUCE's message thread while the mixer runs) only.
class OlvanePluginModule
{
public:
    // Scans the module file. A missing or unloadable module, or a caller that is not JUCE's
    // message thread, leaves the module without a description; nothing is reported, and
    // every instance request gives null.
    OlvanePluginModule();
    ~OlvanePluginModule();

    OlvanePluginModule(const OlvanePluginModule &) = delete;
    OlvanePluginModule &operator=(const OlvanePluginModule &) = delete;

    bool hasDescription() const { return m_description != nullptr; }

    // A new instance for 48000 Hz and the opened device's buffer size, with stereo main
    // buses where the plug-in accepts them; null when there is no description, no format for
    // it, or the plug-in cannot be created.
    std::unique_ptr<juce::AudioPluginInstance> createInstance(int initialBlockSize);

    // Where the module is looked for: the program's folder followed by "/Olvane.vst3".
    static QString moduleFile();
    // Looks for the module elsewhere (tests); an empty path restores the program's folder.
    static void setModuleFileOverride(const QString &path);

private:
    juce::VST3PluginFormat m_format;
    juce::KnownPluginList m_knownPlugins;
    juce::OwnedArray<juce::PluginDescription> m_found;
    const juce::PluginDescription *m_description = nullptr;
};

// Selects stereo on the instance's main input and main output bus where the plug-in accepts
// it; a bus that would not end up stereo keeps its layout.
void selectStereoBuses(juce::AudioPluginInstance &instance);
