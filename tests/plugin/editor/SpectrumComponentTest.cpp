/*
 * Tests SpectrumComponent at 1217 by 257, with every processor section but the equalizer bypassed.
 * The component maps frequency on a log scale and level onto a plot area and carries the response
 * curve over it. It draws a spectrum path, and while the mouse hovers, a peak path, a marker and
 * peak texts. Frames arrive through a direct timerCallback or the audio helper's feedFrame, and
 * each is followed by a render, so paths and texts are read only after explicit steps.
 */
#include "EqualizerTestSupport.h"

#include "editor/EmbeddedFonts.h"
#include "support/ImageProbes.h"

#include <gtest/gtest.h>

namespace
{
// The marker is searched for in the rendered image by closeness to this colour, within a
// tolerance.
const juce::Colour peakColour { 0xfff4f4d2 };

// Every point of the path is finite and lies within the given rectangle (bottom edge included).
::testing::AssertionResult pointsFiniteWithin (const juce::Path& path, juce::Rectangle<float> area)
{
    juce::Path::Iterator it (path);
    int points = 0;
    while (it.next())
    {
        // Close elements carry no point, so they are neither checked nor counted.
        if (it.elementType == juce::Path::Iterator::closePath)
            continue;
        // All three coordinate pairs of each element are checked for finiteness.
        for (const auto& [x, y] :
             { std::pair { it.x1, it.y1 }, std::pair { it.x2, it.y2 }, std::pair { it.x3, it.y3 } })
            if (!std::isfinite (x) || !std::isfinite (y))
                return ::testing::AssertionFailure() << "point " << points << " is not finite";
        // Only start and line points are range-checked, and only in y, with 0.01 of slack at each
        // edge.
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            if (it.y1 < area.getY() - 0.01f || it.y1 > area.getBottom() + 0.01f)
                return ::testing::AssertionFailure() << "point " << points << " at y " << it.y1;
        ++points;
    }
    // An empty path fails, so a path with nothing drawn cannot pass as lying in range.
    if (points == 0)
        return ::testing::AssertionFailure() << "empty path";
    return ::testing::AssertionSuccess();
}

class SpectrumTest : public ::testing::Test
{
protected:
    SpectrumTest()
    {
        testsupport::bypassAllButEqualizer (processor);
        spectrum.setSize (1217, 257);
    }

    float plotHeight() const { return (float)spectrum.getPlotArea().getHeight(); }
    float plotWidth() const { return (float)spectrum.getPlotArea().getWidth(); }

    SharedDefaultLook defaultLook;
    OlvaneAudioProcessor processor;
    testsupport::AudioThread audio { processor };
    SpectrumComponent spectrum { processor, processor.analyser };
};
} // namespace

TEST_F (SpectrumTest, PlotAndAxesFollowTheComponentSize)
{
    // The plot leaves 21 pixels on the left, 1 on the right and 10 at the top and bottom (21 +
    // 1195 = 1216, 10 + 237 = 247). The response curve spans the plot's width but the full height.
    EXPECT_EQ (spectrum.getPlotArea(), juce::Rectangle<int> (21, 10, 1195, 237));
    EXPECT_EQ (spectrum.getResponseCurve().getBounds(), juce::Rectangle<int> (21, 0, 1195, 257));
    EXPECT_NEAR (SpectrumComponent::frequencyToX (20.0f, 900.0f), 0.0f, 1.0e-3f);
    EXPECT_NEAR (SpectrumComponent::frequencyToX (20000.0f, 900.0f), 900.0f, 1.0e-2f);
    // +24 dB maps to the top and −100 dB to the bottom; lower levels are clamped to the bottom.
    EXPECT_FLOAT_EQ (SpectrumComponent::levelToY (24.0f, 124.0f), 0.0f);
    EXPECT_FLOAT_EQ (SpectrumComponent::levelToY (-100.0f, 124.0f), 124.0f);
    EXPECT_FLOAT_EQ (SpectrumComponent::levelToY (-200.0f, 124.0f), 124.0f);

    // Twenty pixels or less leave no plot: everything lies on the line y = 10.
    spectrum.setSize (300, 20);
    EXPECT_EQ (spectrum.getPlotArea().getHeight(), 0);
    spectrum.timerCallback();
    testsupport::render (spectrum);
    // Path points are relative to the plot, so with zero height they must all lie at y 0, a
    // rectangle of zero height.
    EXPECT_TRUE (pointsFiniteWithin (spectrum.getSpectrumPath(), { 0.0f, 0.0f, 400.0f, 0.0f }));
}

TEST_F (SpectrumTest, UnpreparedProcessorDrawsAFloorOfFinitePointsAt48kHz)
{
    // A new analyser offers a frame of zeros before the processor has a rate.
    ASSERT_EQ (processor.getSampleRate(), 0.0);
    testsupport::DesktopWindow window (spectrum);
    testsupport::InjectedInput mouse (spectrum);
    testsupport::hover (mouse, spectrum, { 600.0f, 100.0f });
    spectrum.timerCallback();
    ASSERT_TRUE (spectrum.hasFrame());
    // With no rate the frame is taken at 48 kHz: 48000 / 2048 = 23.4375 Hz per bin.
    EXPECT_FLOAT_EQ (spectrum.getBinWidth(), 23.4375f);

    testsupport::render (spectrum);
    EXPECT_TRUE (spectrum.isPeakModeOn());
    // The rectangle starts at the plot's height and has zero height, so every point must lie on
    // the floor line.
    EXPECT_TRUE (pointsFiniteWithin (spectrum.getSpectrumPath(), { 0.0f, plotHeight(), plotWidth(), 0.0f }));
    EXPECT_TRUE (pointsFiniteWithin (spectrum.getPeakPath(), { 0.0f, plotHeight(), plotWidth(), 0.0f }));
    // −100 dB is the floor, and the texts stay empty while nothing has risen above it.
    EXPECT_EQ (spectrum.getPeakLevelDb(), -100.0f);
    EXPECT_TRUE (spectrum.getPeakFrequencyText().isEmpty());
    EXPECT_TRUE (spectrum.getPeakLevelText().isEmpty());
    // Curves 0 to 5 at every 97th column must stay finite even without a sample rate.
    for (int curve = 0; curve < 6; ++curve)
        for (int column = 0; column <= spectrum.getResponseCurve().getWidth(); column += 97)
            EXPECT_TRUE (std::isfinite (spectrum.getResponseCurve().getColumnLevel (curve, column)));
}

TEST_F (SpectrumTest, BinWidthFollowsTheRateOnTheNextFrame)
{
    audio.prepare (48000.0);
    audio.feedFrame (spectrum, 1000.0f, 0.5f);
    EXPECT_FLOAT_EQ (spectrum.getBinWidth(), 23.4375f);

    audio.prepare (96000.0);
    // Preparing alone does not change the bin width; the new rate shows only once a frame has come
    // through (96000 / 2048 = 46.875).
    EXPECT_FLOAT_EQ (spectrum.getBinWidth(), 23.4375f);
    audio.feedFrame (spectrum, 1000.0f, 0.5f);
    EXPECT_FLOAT_EQ (spectrum.getBinWidth(), 46.875f);
}

TEST_F (SpectrumTest, FullScaleSineShowsItsPeakBinWithMarkerAndTexts)
{
    audio.prepare (48000.0);
    testsupport::DesktopWindow window (spectrum);
    testsupport::InjectedInput mouse (spectrum);
    testsupport::hover (mouse, spectrum, { 100.0f, 200.0f });
    audio.feedFrame (spectrum, 1000.0f, 1.0f);
    const auto image = testsupport::render (spectrum);

    ASSERT_TRUE (spectrum.isPeakModeOn());
    // Bin 43 is nearest to 1 kHz: 43 × 23.4375 = 1007.8 Hz, shown as "1007 Hz".
    EXPECT_FLOAT_EQ (spectrum.getPeakFrequency(), 43.0f * 23.4375f);
    EXPECT_EQ (spectrum.getPeakFrequencyText(), "1007 Hz");
    EXPECT_GT (spectrum.getPeakLevelDb(), -3.0f);
    EXPECT_EQ (spectrum.getPeakLevelText(), juce::String (spectrum.getPeakLevelDb(), 1) + "dB");

    const auto peak = spectrum.getPeakPoint();
    EXPECT_NEAR (peak.x, SpectrumComponent::frequencyToX (43.0f * 23.4375f, plotWidth()), 1.0e-3f);
    // 1007.8 Hz is about 50 × 20 Hz, so x lies near log10(50) / 3 of the width, within 3 pixels.
    EXPECT_NEAR (peak.x, plotWidth() * std::log10 (50.0f) / 3.0f, 3.0f);
    EXPECT_FLOAT_EQ (peak.y, SpectrumComponent::levelToY (spectrum.getPeakLevelDb(), plotHeight()));

    // The marker circle's top is the highest mark of the peak colour above the peak point.
    const auto plot = spectrum.getPlotArea();
    // A strip 5 pixels wide around the peak's x, in component coordinates, running from the top
    // down to the peak point.
    const auto column = juce::Rectangle<int> ((int)peak.x + plot.getX() - 2, 0, 5, (int)peak.y + plot.getY());
    const auto marks = testsupport::boundsWhere (
        image, [] (juce::Colour c) { return testsupport::near (c, peakColour, 60) && c.getAlpha() > 0; }, column);
    ASSERT_FALSE (marks.isEmpty());
    // The marker's topmost peak-coloured pixel lies 24 pixels above the peak point.
    EXPECT_NEAR ((float)marks.getY(), peak.y + (float)plot.getY() - 24.0f, 1.0f);
}

TEST_F (SpectrumTest, PeakStartsAfreshWhenTheMouseComesBack)
{
    audio.prepare (48000.0);
    testsupport::DesktopWindow window (spectrum);
    testsupport::InjectedInput mouse (spectrum);
    testsupport::hover (mouse, spectrum, { 100.0f, 200.0f });
    audio.feedFrame (spectrum, 1000.0f, 1.0f);
    testsupport::render (spectrum);
    ASSERT_EQ (spectrum.getPeakFrequencyText(), "1007 Hz");

    testsupport::leave (mouse, spectrum);
    testsupport::render (spectrum);
    // Leaving the display turns peak mode off and clears the texts.
    EXPECT_FALSE (spectrum.isPeakModeOn());
    EXPECT_TRUE (spectrum.getPeakFrequencyText().isEmpty());

    // Back over the display with silence: nothing has risen above -99.9 dB, so no texts.
    testsupport::hover (mouse, spectrum, { 100.0f, 200.0f });
    audio.feedFrame (spectrum, 1000.0f, 0.0f);
    testsupport::render (spectrum);
    EXPECT_TRUE (spectrum.isPeakModeOn());
    // The full-scale peak from before the mouse left is not kept: the level is back at the floor.
    EXPECT_EQ (spectrum.getPeakLevelDb(), -100.0f);
    EXPECT_TRUE (spectrum.getPeakFrequencyText().isEmpty());
    EXPECT_TRUE (pointsFiniteWithin (spectrum.getSpectrumPath(), { 0.0f, plotHeight(), plotWidth(), 0.0f }));

    audio.feedFrame (spectrum, 1000.0f, 1.0f);
    testsupport::render (spectrum);
    // A full-scale frame after the silent one brings the 1007 Hz text back.
    EXPECT_EQ (spectrum.getPeakFrequencyText(), "1007 Hz");
}
