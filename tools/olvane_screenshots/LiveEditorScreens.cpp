// The editor as a user sees it in a live window: on the X server, a voice-like signal going through the
// processor while JUCE's own timers, repaints and window paint run, and the pixels read back from the server.
// At every scale: Easy after a second of frames, just after the switch to Pro, Pro after a second of frames, and
// just after the switch back. A single paint (the other editor states) cannot show what partial repaints leave.
#include "x11/WindowPixels.h"

#include "../../bench/plugin/VoiceSignal.h"
#include "ScreenshotRegistry.h"
#include "editor/PluginEditor.h"

#include <array>
#include <map>
#include <utility>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;

enum LiveStep
{
    easyPlaying,
    easyToPro,
    proPlaying,
    proToEasy,
    numLiveSteps
};
const std::array<const char*, numLiveSteps> liveStepNames { "live-easy", "live-easy-to-pro", "live-pro",
                                                            "live-pro-to-easy" };

// Runs the whole sequence at one scale and keeps its pictures, in step order.
std::array<juce::Image, numLiveSteps> runLiveSequence (int scaleIndex)
{
    OlvaneAudioProcessor processor;
    processor.isOn = false;
    processor.editorScale = scaleIndex;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    std::unique_ptr<OlvaneAudioProcessorEditor> editor (
        dynamic_cast<OlvaneAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    std::array<juce::Image, numLiveSteps> pictures;
    {
        x11pixels::LiveWindow window (*editor);
        const auto voice = olvanebench::makeVoiceSignal (sampleRate, (int)sampleRate * 2);
        int position = 0;
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        // The blocks go through at their pace between turns of the message loop.
        const auto play = [&] (double seconds)
        {
            for (int i = 0; i < (int)(seconds * sampleRate / blockSize); ++i)
            {
                for (int channel = 0; channel < 2; ++channel)
                    block.copyFrom (channel, 0, voice, channel, position, blockSize);
                position = (position + blockSize) % (voice.getNumSamples() - blockSize);
                processor.processBlock (block, midi);
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            }
        };
        const auto shoot = [&] (LiveStep step)
        {
            window.flush();
            pictures[(size_t)step] = window.readBack();
        };

        play (1.0);
        shoot (easyPlaying);
        editor->getProButton().triggerClick();
        play (0.1);
        shoot (easyToPro);
        play (1.0);
        shoot (proPlaying);
        editor->getEasyButton().triggerClick();
        play (0.1);
        shoot (proToEasy);
    }
    editor.reset();
    processor.releaseResources();
    return pictures;
}

// One sequence per scale, run when the first of its states is drawn.
juce::Image liveShot (int scaleIndex, LiveStep step)
{
    static std::map<int, std::array<juce::Image, numLiveSteps>> sequences;
    auto found = sequences.find (scaleIndex);
    if (found == sequences.end())
        found = sequences.emplace (scaleIndex, runLiveSequence (scaleIndex)).first;
    // Each picture is handed out once, so none outlives JUCE.
    return std::exchange (found->second[(size_t)step], {});
}
} // namespace

void registerLiveEditorScreens (ScreenshotRegistry& registry)
{
    for (int index = 0; index < EditorScaleIndex::count; ++index)
    {
        const auto scale = juce::String (EditorScaleIndex::menuTexts[(size_t)index]).dropLastCharacters (1);
        for (int step = 0; step < numLiveSteps; ++step)
            registry.add ("editor", juce::String (liveStepNames[(size_t)step]) + "-" + scale,
                          [index, step] { return liveShot (index, (LiveStep)step); });
    }
}
