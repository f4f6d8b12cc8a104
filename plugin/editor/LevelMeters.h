#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Gui
{

// Gain-reduction bar: grey track with an orange part growing from the right edge as the level falls
// below 0 dB (full at -60 dB). The owner writes level and repaints.
class horizanmeter : public juce::Component
{
public:
    horizanmeter();
    void paint (juce::Graphics&) override;

    float level = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (horizanmeter)
};

// Input or output level: green-yellow-red gradient from -60 dB (bottom) to +12 dB (top), with a
// thin line at 0 dB. The owner writes level and repaints.
class VerticalGradientMeter : public juce::Component
{
public:
    VerticalGradientMeter() = default;
    void paint (juce::Graphics&) override;
    void resized() override;

    const juce::ColourGradient& getGradient() const { return gradient; }

    float level = -60.0f;

private:
    juce::ColourGradient gradient;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VerticalGradientMeter)
};

} // namespace Gui
