/*
 * Sets each meter's public level in dB, renders it and probes pixels. The horizontal meter paints
 * a track, with a band that grows in from the right as the level falls. The vertical meter fills a
 * gradient upward from the bottom on a scale that ends at +12 dB, and rebuilds that gradient
 * whenever its height changes.
 */
#include "editor/LevelMeters.h"
#include "plugin/support/ImageProbes.h"

#include <gtest/gtest.h>

using testsupport::pixelIs;

namespace
{
const juce::Colour track { 0xff555555 };
const juce::Colour orange { 0xfff39c12 };
} // namespace

TEST (HorizontalMeter, OrangeGrowsFromTheRightAsTheLevelFalls)
{
    Gui::horizanmeter meter;
    EXPECT_EQ (meter.level, 0.0f);
    EXPECT_TRUE (meter.isOpaque());
    meter.setSize (120, 10);

    struct Case
    {
        float level;
        int x;
        juce::Colour expected;
    };
    // At -30 dB the band starts near the middle of the 120 pixels: track at 58, orange at 61. At
    // -100 dB, below the scale, it fills everything; at +3 dB, as at 0 dB, it is absent.
    const Case cases[] = {
        { 0.0f, 119, track },    { 0.0f, 0, track },     { -30.0f, 58, track }, { -30.0f, 61, orange },
        { -30.0f, 119, orange }, { -100.0f, 0, orange }, { 3.0f, 119, track },  { 3.0f, 0, track },
    };
    for (const auto& c : cases)
    {
        meter.level = c.level;
        EXPECT_TRUE (pixelIs (testsupport::render (meter), c.x, 5, c.expected)) << "level " << c.level;
    }
}

TEST (VerticalMeter, GradientFillsFromTheBottomUpToPlusTwelve)
{
    Gui::VerticalGradientMeter meter;
    EXPECT_EQ (meter.level, -60.0f);
    // A height of 72 over a -60 to +12 dB scale is one pixel per dB, so 0 dB fills 60 pixels up
    // from the bottom.
    meter.setSize (10, 72);

    // At -60 dB only the track.
    auto image = testsupport::render (meter);
    EXPECT_TRUE (pixelIs (image, 5, 71, track));

    // 0 dB fills the lower five sixths: green at the bottom, yellow halfway up the scale.
    meter.level = 0.0f;
    image = testsupport::render (meter);
    EXPECT_TRUE (pixelIs (image, 5, 71, juce::Colour (0xff008000), 8));
    EXPECT_TRUE (pixelIs (image, 5, 36, juce::Colour (0xffffff00), 8));
    // Row 13 has its centre at 13.5, which is 58.5 pixels from the bottom. The gradient runs from
    // point1 at the bottom to the top.
    EXPECT_TRUE (pixelIs (image, 5, 13, meter.getGradient().getColourAtPosition (58.5 / 72.0), 8));
    EXPECT_TRUE (pixelIs (image, 5, 5, track));

    // Both +12 and +20 light the top row, so levels above the scale are held at its end.
    for (auto level : { 12.0f, 20.0f })
    {
        meter.level = level;
        image = testsupport::render (meter);
        EXPECT_TRUE (pixelIs (image, 5, 0, juce::Colour (0xffff0000), 8)) << level;
    }
}

TEST (VerticalMeter, ResizeRebuildsTheGradientForTheNewHeight)
{
    Gui::VerticalGradientMeter meter;
    meter.setSize (10, 72);
    // point1 follows the bottom edge and point2 stays at the top, so the gradient spans the full
    // new height.
    EXPECT_FLOAT_EQ (meter.getGradient().point1.y, 72.0f);
    meter.setSize (10, 144);
    EXPECT_FLOAT_EQ (meter.getGradient().point1.y, 144.0f);
    EXPECT_FLOAT_EQ (meter.getGradient().point2.y, 0.0f);

    meter.level = 0.0f;
    EXPECT_TRUE (pixelIs (testsupport::render (meter), 5, 143, juce::Colour (0xff008000), 8));
}
