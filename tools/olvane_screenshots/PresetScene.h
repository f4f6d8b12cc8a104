#pragma once

// A processor living in a temporary HOME, so that its preset folder is never the user's own, with two user
// presets ("Lead Vocal" and "Podcast") in its whole-preset menu.
#include "presets/MainPresetBrowser.h"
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
        const auto presets = processor->presetLibrary.getUserPresetFolder();
        processor->presetLibrary.writePresetFile (presets.getChildFile ("Lead Vocal.xml"));
        processor->presetLibrary.writePresetFile (presets.getChildFile ("Podcast.xml"));
        bar = std::make_unique<keffa_core::MainPresetBrowser> (*processor);
        bar->refreshPresetList();
    }

    ~PresetScene()
    {
        bar.reset();
        processor.reset();
        setenv ("HOME", savedHome.toRawUTF8(), 1);
        folder.getFile().deleteRecursively();
    }

    std::unique_ptr<OlvaneAudioProcessor> processor;
    std::unique_ptr<keffa_core::MainPresetBrowser> bar; // the whole-plug-in bar, as the editor builds it

private:
    juce::TemporaryFile folder;
    juce::String savedHome;
};
