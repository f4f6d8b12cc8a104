#include "editor/SpectrumPicture.h"

#include "plugin/support/ImageProbes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
const SpectrumPicture::Colours colours { juce::Colour (0x1ac0c0c0), juce::Colour (0x66c0c0c0),
                                         juce::Colour (0x80c0c0c0), juce::Colour (0xccc0c0c0),
                                         juce::Colour (0xfff4f4d2) };
const juce::Rectangle<int> plot { 20, 10, 600, 160 };

// A grid with lines and a gradient, so a layer drawn over the wrong pixel shows.
juce::Image makeGrid()
{
    juce::Image grid (juce::Image::RGB, 640, 190, false);
    juce::Graphics g (grid);
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff181818), 0.0f, 0.0f, juce::Colour (0xff303048), 640.0f, 190.0f, false));
    g.fillAll();
    g.setColour (juce::Colour (0x4cc0c0c0));
    for (int x = 30; x < 640; x += 47)
        g.drawLine ((float)x, 10.0f, (float)x, 170.0f, 1.0f);
    return grid;
}

// A spectrum's outline as the display builds it: a level per point, from the bottom left round to the bottom
// right and back, its corners rounded. Low points lie far apart, high ones close together, as on a log axis.
juce::Path makeSpectrum (unsigned seed, float rise = 0.0f)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> level (30.0f, 150.0f);
    const auto width = (float)plot.getWidth(), height = (float)plot.getHeight();
    juce::Path path;
    path.startNewSubPath (0.0f, height);
    for (int i = 1; i < 512; i += 2)
        path.lineTo (width * std::log10 ((float)i) / std::log10 (400.0f), juce::jmax (0.0f, level (random) - rise));
    path.lineTo (width, height);
    path.lineTo (width + 20.0f, height);
    path.lineTo (0.0f, height);
    path.closeSubPath();
    path = path.createPathWithRoundedCorners (20.0f);
    path.closeSubPath();
    return path;
}

// The same layers drawn by JUCE's path renderer.
juce::Image drawWithJuce (const juce::Image& grid, const juce::Path& ghost, const juce::Path& level,
                          const juce::Path* peak)
{
    auto image = grid.createCopy();
    juce::Graphics g (image);
    g.reduceClipRegion (plot);
    g.setOrigin (plot.getPosition());
    const juce::PathStrokeType line (1.0f);
    g.setColour (colours.ghostFill);
    g.fillPath (ghost);
    g.setColour (colours.ghostOutline);
    g.strokePath (ghost, line);
    g.setColour (colours.levelFill);
    g.fillPath (level);
    g.setColour (colours.levelOutline);
    g.strokePath (level, line);
    if (peak != nullptr)
    {
        g.setColour (colours.peakOutline);
        g.strokePath (*peak, line);
    }
    return image;
}

int channelDifference (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}
} // namespace

// Drawn by hand, the layers look as JUCE's renderer draws them: areas match to a level or two, and lines
// differ only at their smoothed edges.
TEST (SpectrumPicture, LooksAsThePathRendererDrawsIt)
{
    const auto grid = makeGrid();
    const auto ghost = makeSpectrum (1), level = makeSpectrum (2), peak = makeSpectrum (3, 25.0f);
    SpectrumPicture picture (colours);
    picture.reset (grid, plot);
    picture.update (ghost, nullptr);
    picture.update (level, &peak);
    const auto expected = drawWithJuce (grid, ghost, level, &peak);
    // Where the lines run smoothly (the left part, points far apart), both agree closely; where they zigzag
    // steeply the path renderer's mitred joints make sharper spikes, so only most pixels agree there.
    const auto compare = [&] (juce::Rectangle<int> area, double meanLimit, double farShareLimit)
    {
        double total = 0.0;
        int far = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto difference
                    = channelDifference (picture.getImage().getPixelAt (x, y), expected.getPixelAt (x, y));
                total += difference;
                far += difference > 40 ? 1 : 0;
            }
        const auto pixels = (double)(area.getWidth() * area.getHeight());
        EXPECT_LT (total / pixels, meanLimit) << area.toString();
        EXPECT_LT (far / pixels, farShareLimit) << area.toString();
    };
    compare (plot.withWidth (plot.getWidth() / 2), 2.0, 0.005);
    compare (plot, 6.0, 0.04);

    // Well inside the level's area (ghost and level over the grid) and well above everything (the grid).
    const auto inside = plot.getBottomLeft() + juce::Point<int> (300, -3);
    EXPECT_LE (channelDifference (picture.getImage().getPixelAt (inside.x, inside.y),
                                  expected.getPixelAt (inside.x, inside.y)),
               1);
    EXPECT_EQ (picture.getImage().getPixelAt (300, 2), grid.getPixelAt (300, 2));
}

// Frame by frame, only the rows that changed are drawn again: the result is what drawing the last two frames
// on a fresh grid gives, and every pixel that changed lies in the reported areas.
TEST (SpectrumPicture, FramesDrawnInTurnMatchAFreshDrawingAndReportTheirChanges)
{
    const auto grid = makeGrid();
    SpectrumPicture running (colours);
    running.reset (grid, plot);

    juce::Path previous;
    for (unsigned frame = 1; frame <= 6; ++frame)
    {
        SCOPED_TRACE (frame);
        const auto before = running.getImage().createCopy();
        // The peak comes and goes, and the third frame sinks below the plot entirely.
        auto shown = makeSpectrum (frame, frame % 2 == 0 ? 40.0f : 0.0f);
        if (frame == 3)
            shown.applyTransform (juce::AffineTransform::translation (0.0f, 400.0f));
        const auto peak = makeSpectrum (frame + 100, 60.0f);
        const auto changed = running.update (shown, frame % 3 == 1 ? nullptr : &peak);

        const auto& after = running.getImage();
        for (int y = 0; y < after.getHeight(); ++y)
            for (int x = 0; x < after.getWidth(); ++x)
            {
                if (after.getPixelAt (x, y) != before.getPixelAt (x, y))
                {
                    ASSERT_TRUE (changed.containsPoint ({ x, y })) << x << ", " << y;
                }
            }

        SpectrumPicture fresh (colours);
        fresh.reset (grid, plot);
        fresh.update (previous, nullptr);
        fresh.update (shown, frame % 3 == 1 ? nullptr : &peak);
        EXPECT_TRUE (testsupport::samePixels (fresh.getImage(), after));
        previous = shown;
    }
}

// Points that are not finite or lie absurdly far away are left out; the rest of the picture is drawn.
TEST (SpectrumPicture, UnusablePointsAreLeftOut)
{
    const auto grid = makeGrid();
    juce::Path broken;
    broken.startNewSubPath (0.0f, 160.0f);
    broken.lineTo (100.0f, std::numeric_limits<float>::quiet_NaN());
    broken.lineTo (200.0f, 1.0e30f);
    broken.lineTo (300.0f, -1.0e30f);
    broken.lineTo (std::numeric_limits<float>::infinity(), 50.0f);
    broken.lineTo (600.0f, 160.0f);
    broken.closeSubPath();

    SpectrumPicture picture (colours);
    picture.reset (grid, plot);
    picture.update (broken, &broken);
    picture.update (makeSpectrum (7), &broken);
    EXPECT_NE (picture.getImage().getPixelAt (320, 168), grid.getPixelAt (320, 168));
    EXPECT_EQ (picture.getImage().getPixelAt (5, 5), grid.getPixelAt (5, 5));

    // A plot of no size draws nothing and reports nothing.
    picture.reset (grid, {});
    EXPECT_TRUE (picture.update (makeSpectrum (8), nullptr).isEmpty());
}
