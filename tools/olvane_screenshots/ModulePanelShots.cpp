// The gate, compressor and de-esser panels in both views at the editor's 100% and 200% panel sizes, an amount
// knob with its reset button showing, and the compressor's knee switch soft and hard.

#include "ScreenshotRegistry.h"

#include "editor/KnobLooks.h"
#include "editor/ModulePanels.h"
#include "processor/PluginProcessor.h"

namespace
{
const juce::Colour ground { 0xff1d1f22 };

struct PanelSize
{
    const char* scale;
    int width, height;
};
// 0.27 of the editor's width and 0.6 of its height at 100% (1280 x 640) and 200%.
const PanelSize panelSizes[] = { { "100", 345, 384 }, { "200", 691, 768 } };

// A panel on the editor's ground, drawn with the editor's look as the editor gives it.
template <typename Panel> juce::Image panelShot (bool advanced, int width, int height, float kneeValue = 0.0f)
{
    OlvaneAudioProcessor processor;
    Panel::ModuleType::record().advancedFlag (processor) = advanced;
    processor.apvts.getParameter (ParameterId::compressorKnee)->setValueNotifyingHost (kneeValue);
    DriveLookAndFeel panelLook;
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        Panel panel (processor);
        panel.setLookAndFeel (&panelLook);
        panel.setSize (width, height);
        panel.moduleMeter.level = -24.0f;
        juce::Graphics g (image);
        g.fillAll (ground);
        panel.paintEntireComponent (g, true);
        panel.setLookAndFeel (nullptr);
    }
    return image;
}

template <typename Panel> void addPanel (ScreenshotRegistry& registry, const juce::String& name)
{
    for (const auto& size : panelSizes)
        for (auto advanced : { false, true })
            registry.add ("panels", name + (advanced ? "-advanced-" : "-simple-") + size.scale,
                          [advanced, size] { return panelShot<Panel> (advanced, size.width, size.height); });
}

template <typename Knob> juce::Image amountKnobShot (const char* prefix, const juce::String& offsetId)
{
    OlvaneAudioProcessor processor;
    processor.apvts.getParameter (ParameterId::olvane)->setValueNotifyingHost (0.3f);
    processor.apvts.getParameter (offsetId)->setValueNotifyingHost (0.62f);
    Knob knob (processor.apvts, prefix);
    knob.setSize (227, 98);
    knob.handleAsyncUpdate();
    juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (ground);
    knob.paintEntireComponent (g, true);
    return image;
}

// The knee switch at four times its panel size, so both halves read clearly.
juce::Image kneeShot (float kneeValue)
{
    const auto panel = panelShot<CompressorEditor> (true, 345, 384, kneeValue);
    const auto knee = CompressorEditor::ModuleType::record().kneeButtonBounds (345.0, 384.0).expanded (6);
    return panel.getClippedImage (knee).rescaled (knee.getWidth() * 4, knee.getHeight() * 4,
                                                  juce::Graphics::highResamplingQuality);
}
} // namespace

void registerModulePanels (ScreenshotRegistry& registry)
{
    addPanel<GateEditor> (registry, "gate");
    addPanel<CompressorEditor> (registry, "compressor");
    addPanel<DeEsserEditor> (registry, "deesser");
    registry.add ("panels", "amount-knob-reset-gate",
                  [] { return amountKnobShot<OneKnobOffsetSlider> ("GATE", ParameterId::gateOffset); });
    registry.add ("panels", "amount-knob-reset-compressor",
                  [] { return amountKnobShot<CpKnobOffsetSlider> ("COMPRESSOR", ParameterId::compressorOffset); });
    registry.add ("panels", "amount-knob-reset-deesser",
                  [] { return amountKnobShot<DsKnobOffsetSlider> ("DEESSER", ParameterId::deEsserOffset); });
    registry.add ("panels", "knee-soft", [] { return kneeShot (0.0f); });
    registry.add ("panels", "knee-hard", [] { return kneeShot (1.0f); });
}
