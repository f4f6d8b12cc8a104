#pragma once

#include "editor/LevelMeters.h"
#include "presets/PresetBrowser.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

class OlvaneAudioProcessor;

// The equaliser's strip in the pro view: its bypass switch, the analyser's on/off switch and its preset menu.
// The bands themselves are edited on the curve over the spectrum.
class EqualizerEditor : public juce::Component,
                        public juce::Slider::Listener,
                        public juce::Timer,
                        public juce::ActionBroadcaster
{
public:
    static constexpr int levelIntervalMs = 33;

    explicit EqualizerEditor (OlvaneAudioProcessor& processor);
    ~EqualizerEditor() override;

    void resized() override;
    void paint (juce::Graphics&) override { }
    void timerCallback() override;
    void sliderValueChanged (juce::Slider*) override { }

    juce::ImageButton& getBypassButton() { return bypassButton; }
    juce::ImageButton& getAnalyserButton() { return analyserButton; }
    PresetBrowser& getPresetBrowser() { return presetBrowser; }
    // The equaliser's level in dB as a module meter would show it: -60 while bypassed.
    float getLevel() const { return levelMeter.level; }

private:
    OlvaneAudioProcessor& processor;
    juce::ImageButton bypassButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    juce::ImageButton analyserButton;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> analyserAttachment;
    PresetBrowser presetBrowser;
    // Kept up to date but not shown: the strip has no room for a meter.
    Gui::horizanmeter levelMeter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqualizerEditor)
};
