// The editor window: Easy and Pro at every scale with a voice-like signal running through the processor (so the
// meters and the spectrum move), Pro with all three panels in their simple view, and the about dialog open.

#include "ScreenshotRegistry.h"

#include "../../bench/plugin/VoiceSignal.h"
#include "editor/PluginEditor.h"

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;

// Feeds a second of voice through the processor, letting the editor's and the spectrum's timers read it as the
// blocks go by, then draws the editor.
juce::Image editorShot (bool pro, int scaleIndex, bool advancedPanels = true, bool aboutOpen = false)
{
    OlvaneAudioProcessor processor;
    processor.isOn = pro;
    processor.editorScale = scaleIndex;
    processor.gateEditorAdvanced = processor.compressorEditorAdvanced = processor.deEsserEditorAdvanced
        = advancedPanels;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    std::unique_ptr<OlvaneAudioProcessorEditor> editor (
        dynamic_cast<OlvaneAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    if (aboutOpen)
        editor->getAboutDialog().setVisible (true);

    const auto voice = olvanebench::makeVoiceSignal (sampleRate, (int)sampleRate);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int position = 0; position + blockSize <= voice.getNumSamples(); position += blockSize)
    {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, voice, channel, position, blockSize);
        processor.processBlock (block, midi);
        if ((position / blockSize) % 4 == 0)
        {
            editor->timerCallback();
            if (pro)
                editor->getSpectrum().timerCallback();
        }
    }
    editor->timerCallback();

    auto image = snapshotOf (*editor);
    editor.reset();
    processor.releaseResources();
    return image;
}
} // namespace

void registerEditorScreens (ScreenshotRegistry& registry)
{
    for (int index = 0; index < EditorScaleIndex::count; ++index)
    {
        const auto scale = juce::String (EditorScaleIndex::menuTexts[(size_t)index]).dropLastCharacters (1);
        registry.add ("editor", "easy-" + scale, [index] { return editorShot (false, index); });
        registry.add ("editor", "pro-" + scale, [index] { return editorShot (true, index); });
    }
    registry.add ("editor", "pro-simple-panels-100", [] { return editorShot (true, 2, false); });
    registry.add ("editor", "about-100", [] { return editorShot (false, 2, true, true); });
}
