/*
 * Builds the equaliser strip: two image switches tied to the eqBypassSwitch and fftBypass
 * parameters through button attachments, a preset browser set to module index 2, and a timer that
 * every 33 ms turns that module's meter value into decibels for the hidden level meter. resized
 * places every child from the window width alone. The destructor stops the timer and drops both
 * attachments before the buttons and the parameter tree they link are destroyed.
 */
#include "editor/EqualizerEditor.h"

#include "editor/BandPopups.h"
#include "editor/Colours.h"
#include "processor/PluginProcessor.h"

namespace
{
constexpr int equalizerModuleIndex = 2;

// Off (normal and mouse-over) and on or pressed (down) pictures, scaled into the button, the whole rectangle
// reacting.
void setSwitchImages (juce::ImageButton& button, const juce::Image& off, const juce::Image& on)
{
    const auto clear = juce::Colour (OlvaneColours::transparentBlack);
    button.setImages (false, true, true, off, 1.0f, clear, off, 1.0f, clear, on, 1.0f, clear, 0.0f);
}
} // namespace

EqualizerEditor::EqualizerEditor (OlvaneAudioProcessor& processorToEdit)
    : processor (processorToEdit), presetBrowser ("Equalizer", processorToEdit)
{
    bypassButton.setClickingTogglesState (true);
    setSwitchImages (bypassButton, EqualizerPictures::bypassActive(), EqualizerPictures::bypassBypassed());
    addAndMakeVisible (bypassButton);
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.apvts, ParameterId::eqBypassSwitch, bypassButton);

    analyserButton.setClickingTogglesState (true);
    setSwitchImages (analyserButton, EqualizerPictures::analyserRunning(), EqualizerPictures::analyserOff());
    addAndMakeVisible (analyserButton);
    analyserAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processor.apvts, ParameterId::fftBypass, analyserButton);

    presetBrowser.copyPresetLists (processor.presetLibrary);
    presetBrowser.setModuleIndexWithoutScan (equalizerModuleIndex); // scanned when its menu opens
    addAndMakeVisible (presetBrowser);
    presetBrowser.setTitle ("Equalizer");

    startTimer (levelIntervalMs);
}

EqualizerEditor::~EqualizerEditor()
{
    stopTimer();
    // Attachments are released in the destructor body, while their buttons still exist; members
    // would otherwise be destroyed in reverse declaration order only afterwards.
    analyserAttachment.reset();
    bypassAttachment.reset();
}

void EqualizerEditor::resized()
{
    const auto width = (double)getWidth();
    // Every size follows a = 3% of the width. Example at 1267 pixels: a is about 38, the bypass
    // switch is 38 x 15 at x 38, the analyser switch sits at x 1206, and the preset menu is 139 x
    // 30, centred.
    const auto a = width * 0.03;
    bypassButton.setBounds ((int)a, 1, (int)a, (int)(a * 0.4));
    analyserButton.setBounds ((int)(width - a * 1.6), 2, (int)a, (int)(a * 0.4));
    // The height stops at 20 x 1.5 = 30 once a x 0.7 passes 20, which is above about 952 pixels
    // wide.
    const auto menuHeight = juce::jmin (20.0, a * 0.7) * 1.5;
    presetBrowser.setBounds (getLocalBounds().withSizeKeepingCentre ((int)(width * 0.11), (int)menuHeight));
    // The menu's height stops growing at 100% (1267 pixels wide); its text goes on with the window.
    if (auto* menu = dynamic_cast<keffa_core::Menu*> (&presetBrowser.getMenu()))
        menu->setTextScale (juce::jmax (1.0f, (float)(width / 1267.0)));
}

void EqualizerEditor::timerCallback()
{
    // -100 dB is shown for a missing module or a zero reading, -60 for a bypassed one. Example: a
    // meter value of 0.5 gives 20 x log10(0.5), about -6 dB; values at or below zero never reach
    // the logarithm, and very small ones are floored at -100.
    auto level = -100.0f;
    if (auto* module = processor.getModuleProcessor (equalizerModuleIndex))
    {
        if (module->bypassed.load())
            level = -60.0f;
        else if (const auto value = module->getMeterValue(); value > 0.0f)
            level = juce::jmax (20.0f * std::log10 (value), -100.0f);
    }
    levelMeter.level = level;
    levelMeter.repaint();
}
