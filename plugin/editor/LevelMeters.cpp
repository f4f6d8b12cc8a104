/*
 * Paints the two level meters from a dB value the owner writes into level. The bar meter fills its
 * orange part from the right edge, and the vertical meter fills a cached colour gradient upward
 * from the bottom. resized rebuilds that gradient, so the gradient must follow the meter's height
 * before the next paint.
 */
#include "editor/LevelMeters.h"

#include "editor/Colours.h"

namespace Gui
{

horizanmeter::horizanmeter()
{
    setOpaque (true);
}

void horizanmeter::paint (juce::Graphics& g)
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();

    g.fillAll (juce::Colour (OlvaneColours::knobTrackGrey));
    // The orange part starts at x and runs to the right edge. At level 0, x equals the width and
    // nothing is filled. At -30, x is half the width. At -60, x is 0 and the whole bar is filled.
    const auto x = width * (level + 60.0f) / 60.0f;
    g.setColour (juce::Colour (OlvaneColours::orange));
    g.fillRect (juce::Rectangle<float> (x, 0.0f, width - x, height));
}

void VerticalGradientMeter::resized()
{
    const auto height = (float)getHeight();
    // Green sits at the bottom (y = height) and red at the top. The gradient depends on the
    // height, so it is built here and not in paint.
    gradient = juce::ColourGradient (juce::Colour (OlvaneColours::green), 0.0f, height,
                                     juce::Colour (OlvaneColours::red), 0.0f, 0.0f, false);
    gradient.addColour (0.5, juce::Colour (OlvaneColours::yellow));
}

void VerticalGradientMeter::paint (juce::Graphics& g)
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();

    g.fillAll (juce::Colour (OlvaneColours::knobTrackGrey));

    // The scale runs over 72 dB. For a 144-pixel meter, -60 fills 0 px, 0 dB fills 120 px, and +12
    // fills all 144 px. Anything above +12 is clamped to the full height by jmin.
    const auto fillHeight = juce::jmin (height, height * (level + 60.0f) / 72.0f);
    if (fillHeight > 0.0f)
    {
        g.setGradientFill (gradient);
        g.fillRect (juce::Rectangle<float> (0.0f, height - fillHeight, width, fillHeight));
    }

    // The 0 dB mark.
    g.setColour (OlvaneColours::meterHoldLine().darker (0.2f));
    g.drawLine (0.0f, height * 11.0f / 72.0f, width, height * 11.0f / 72.0f, 0.7f);
}

} // namespace Gui
