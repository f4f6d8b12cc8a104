#pragma once

// A processor living in a temporary HOME, so that its preset folder is never the user's own, with two user
// presets ("Lead Vocal" and "Podcast") in its whole-preset menu.
#include "processor/PluginProcessor.h"

#include <cstdlib>
#include <memory>

class PresetScene
{
public:
    PresetScene()
    {
        const auto* home = std::getenv ("HOME");
        savedHome = home != nullptr ? home : "";
        setenv ("HOME", folder.getFile().getFullPathName().toRawUTF8(), 1);
        folder.getFile().createDirectory();

        processor = std::make_unique<OlvaneAudioProcessor>();
        const auto presets = processor->presetBrowser.getUserPresetFolder();
        processor->presetBrowser.writePresetFile (presets.getChildFile ("Lead Vocal.xml"));
        processor->presetBrowser.writePresetFile (presets.getChildFile ("Podcast.xml"));
        processor->presetBrowser.refreshPresetList();
    }

    ~PresetScene()
    {
        processor.reset();
        setenv ("HOME", savedHome.toRawUTF8(), 1);
        folder.getFile().deleteRecursively();
    }

    std::unique_ptr<OlvaneAudioProcessor> processor;

private:
    juce::TemporaryFile folder;
    juce::String savedHome;
};
