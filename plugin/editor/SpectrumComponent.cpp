/*
 * Draws the analyser's output on a logarithmic axis from 20 Hz to 20 kHz and a level axis from
 * -100 to +24 dB, under the equaliser's response curve as a child. On each timer tick a new frame
 * becomes two paths (level, and in peak mode the held peaks); the SpectrumPicture draws them over
 * a cached grid and returns the areas that changed, which are collected in changedAreas and
 * repainted. paint lays only those areas, or the whole picture when the pixel scale differs from
 * the one it was drawn at. Setting pictureScale to 0 is how every other step asks for the grid and
 * frame to be rebuilt at the next paint. Peak mode follows the mouse and draws its marker directly
 * in paint, outside the picture.
 */
#include "editor/SpectrumComponent.h"

#include "editor/Colours.h"
#include "editor/ResponseCurveComponent.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
const juce::Colour background { OlvaneColours::grey18 };
const juce::Colour gridLine { OlvaneColours::withAlpha (OlvaneColours::silver, 0x4c) };
const juce::Colour gridText { OlvaneColours::withAlpha (OlvaneColours::silver, 0xcc) };
const juce::Colour previousFill { OlvaneColours::withAlpha (OlvaneColours::silver, 0x1a) };
const juce::Colour previousOutline { OlvaneColours::withAlpha (OlvaneColours::silver, 0x66) };
const juce::Colour currentFill { OlvaneColours::withAlpha (OlvaneColours::silver, 0x80) };
const juce::Colour currentOutline { OlvaneColours::withAlpha (OlvaneColours::silver, 0xcc) };
const juce::Colour peakColour { OlvaneColours::cream };

// -100 dB sits on the plot's bottom row and +24 dB on its top row; levelToY clamps anything
// outside that range.
constexpr float minimumLevel = -100.0f;
constexpr float maximumLevel = 24.0f;
constexpr int plotTop = 10;
// The left margin, as a share of the width, holds the level labels.
constexpr float plotLeftShare = 0.018f;

const float gridFrequencies[] = { 30.0f,   40.0f,   50.0f,   60.0f,   70.0f,   80.0f,   90.0f,   100.0f,   200.0f,
                                  300.0f,  400.0f,  500.0f,  600.0f,  700.0f,  800.0f,  900.0f,  1000.0f,  2000.0f,
                                  3000.0f, 4000.0f, 5000.0f, 6000.0f, 7000.0f, 8000.0f, 9000.0f, 10000.0f, 12000.0f };

struct FrequencyLabel
{
    float frequency;
    const char* text;
};
// Each label is drawn in a box filled with the background colour, so the grid line behind the text
// is hidden.
const FrequencyLabel frequencyLabels[]
    = { { 100.0f, "100" }, { 1000.0f, "1k" }, { 10000.0f, "10k" }, { 12000.0f, "12k" } };

// The level of a bin magnitude in dB, floored; never a value that is not finite.
float levelOf (float magnitude)
{
    // The negated comparison also catches NaN and negative values, which all go to the floor;
    // infinities go to the top.
    if (!(magnitude > 0.0f))
        return minimumLevel;
    if (!std::isfinite (magnitude))
        return maximumLevel;
    return juce::jmax (20.0f * std::log10 (magnitude), minimumLevel);
}
} // namespace

SpectrumComponent::SpectrumComponent (OlvaneAudioProcessor& processorToShow, SpectrumAnalyserFifo& feed)
    : processor (processorToShow), analyser (feed),
      responseCurve (std::make_unique<ResponseCurveComponent> (processorToShow, processorToShow.apvts)),
      picture ({ previousFill, previousOutline, currentFill, currentOutline, peakColour })
{
    // The picture spans the whole component, so nothing beneath it needs to be painted.
    setOpaque (true);
    addAndMakeVisible (*responseCurve);
}

SpectrumComponent::~SpectrumComponent()
{
    stopTimer();
}

float SpectrumComponent::frequencyToX (float frequency, float plotWidth)
{
    // Three decades over the width: 20 Hz maps to 0, 200 Hz to a third, 2 kHz to two thirds and 20
    // kHz to plotWidth; 1 kHz gives log10(50)/3 ≈ 0.566 of the width.
    return plotWidth * std::log10 (frequency / 20.0f) / 3.0f;
}

float SpectrumComponent::levelToY (float levelDb, float plotHeight)
{
    const auto level = juce::jlimit (minimumLevel, maximumLevel, levelDb);
    // -100 dB maps to plotHeight and +24 dB to 0; 0 dB gives 1 - 100/124 ≈ 0.194 of the height.
    return plotHeight * (1.0f - (level - minimumLevel) / (maximumLevel - minimumLevel));
}

juce::Rectangle<int> SpectrumComponent::getPlotArea() const
{
    const auto width = getWidth();
    // For a width of 1000 the left margin is 18 and the plot is 982 wide, so the plot ends at the
    // right edge; the plot is 10 pixels in from both the top and the bottom.
    const auto left = (int)((float)width * plotLeftShare);
    return { left, plotTop, juce::jmax ((int)((float)width - (float)width * plotLeftShare), 0),
             juce::jmax (getHeight() - 20, 0) };
}

void SpectrumComponent::resized()
{
    // A zero size is skipped. Otherwise pictureScale = 0 makes the next paint rebuild the picture
    // at the new size.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    const auto plot = getPlotArea();
    // The curve gets the plot's columns but the full height, so its ±24 dB scale (10 pixels in
    // from each edge) lands on the plot's top and bottom rows, where the grid labels put 24 and
    // -24.
    responseCurve->setBounds (plot.getX(), 0, plot.getWidth(), getHeight());
    pictureScale = 0.0f;
}

void SpectrumComponent::timerCallback()
{
    const auto [frame, ready] = analyser.pullFrame();
    if (!ready)
        return;

    std::copy (frame, frame + numBins, magnitudes.begin());
    // Only the bins below half the sample rate are drawn. As an example, 4096 bins at 48000 Hz
    // would give bins 11.7 Hz wide.
    binCount = numBins / 2;
    binWidth = (float)(EqualizerDisplay::sampleRateOf (processor) / numBins);
    hasData = true;

    // The || short-circuits, so the mouse is checked only once a picture exists. A peak-mode
    // toggle resets the held peaks, so the whole plot is redrawn rather than only the columns that
    // changed.
    if (pictureScale <= 0.0f || followMouseForPeakMode())
    {
        // The next paint draws the whole plot again, from the latest frame.
        pictureScale = 0.0f;
        repaint (getPlotArea());
        return;
    }
    // Taken before drawFrame moves peakX and peakY. The marker is not part of the picture, so both
    // its old place and its new one must be repainted: the first to erase it, the second to draw
    // it.
    const auto markerBefore = getPeakMarkerArea();
    auto changed = drawFrame();
    if (peakMode)
    {
        changed.addWithoutMerging (markerBefore);
        changed.addWithoutMerging (getPeakMarkerArea());
    }
    // Collected across ticks, so a paint that comes after several frames still lays every part
    // that changed.
    for (const auto& area : changed)
    {
        changedAreas.addWithoutMerging (area);
        repaint (area);
    }
    // While nothing paints (a hidden window), the list stays one rectangle rather than growing.
    if (changedAreas.getNumRectangles() > 4 * getWidth() / SpectrumPicture::stripWidth + 8)
        changedAreas = juce::RectangleList<int> (changedAreas.getBounds());
}

bool SpectrumComponent::followMouseForPeakMode()
{
    // The peak display starts afresh each time the mouse comes over the display and ends when it leaves.
    if (isMouseOver (true) == peakMode)
        return false;
    peakLevelDb = minimumLevel;
    peakFrequency = 0.0f;
    // The marker starts outside the plot. peakHold is filled with the component height, which lies
    // below every levelToY result, so the first frame's y replaces it in every bin.
    peakX = peakY = -12.0f;
    peakHold.fill ((float)getHeight());
    peakMode = !peakMode;
    return true;
}

juce::RectangleList<int> SpectrumComponent::drawFrame()
{
    const auto plot = getPlotArea();
    rebuildPaths ((float)plot.getWidth(), (float)plot.getHeight());
    // At any other scale the picture's areas are in physical pixels, so the whole plot area is
    // reported as changed instead of converting them.
    if (pictureScale != 1.0f)
    {
        const auto toPixels = juce::AffineTransform::scale (pictureScale);
        auto levelPixels = spectrumPath, peakPixels = peakPath;
        levelPixels.applyTransform (toPixels);
        if (peakMode)
            peakPixels.applyTransform (toPixels);
        picture.update (levelPixels, peakMode ? &peakPixels : nullptr);
        return getPlotArea();
    }

    // At one pixel per unit the picture's pixels are this component's: its areas need no moving.
    return picture.update (spectrumPath, peakMode ? &peakPath : nullptr);
}

void SpectrumComponent::rebuildPicture (float pixelScale)
{
    const auto plot = getPlotArea();
    // Sized to the component in physical pixels, with at least one pixel each way. It has no alpha
    // channel because the component is opaque.
    juce::Image grid (juce::Image::RGB, juce::jmax (1, juce::roundToInt ((float)getWidth() * pixelScale)),
                      juce::jmax (1, juce::roundToInt ((float)getHeight() * pixelScale)), false);
    {
        juce::Graphics g (grid);
        g.addTransform (juce::AffineTransform::scale (pixelScale));
        paintGrid (g);
    }
    // The layers stay off the plot's last two rows and columns, which the frame line passes through.
    const juce::Rectangle<float> layerArea ((float)plot.getX(), (float)plotTop, (float)(plot.getWidth() - 2),
                                            (float)(plot.getHeight() - 2));
    picture.reset (grid, (layerArea * pixelScale).toNearestInt());
    pictureScale = pixelScale;
    // A frame that has already arrived is drawn again over the fresh grid, so the plot does not
    // stay empty until the next tick.
    if (hasData)
        drawFrame();
}

void SpectrumComponent::paint (juce::Graphics& g)
{
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (hasData && followMouseForPeakMode())
        pictureScale = 0.0f;
    // Also reached on the first paint, after a resize, after a peak-mode toggle and when the
    // display's scale changes. The repaint makes sure the whole plot is laid from the new picture,
    // not only this paint's clip.
    if (pixelScale != pictureScale)
    {
        rebuildPicture (pixelScale);
        if (hasData)
            repaint (getPlotArea());
    }

    const auto& image = picture.getImage();
    if (pixelScale == 1.0f)
    {
        // The areas the frames changed are laid one by one, each as its own picture: one picture clipped to
        // them all would make the renderer cut each out of an edge table of the whole plot.
        juce::Graphics::ScopedSaveState saved (g);
        for (const auto& area : changedAreas)
            if (const auto part = area.getIntersection (image.getBounds()); g.clipRegionIntersects (part))
                g.drawImageAt (image.getClippedImage (part), part.getX(), part.getY());
        // Excluded so the strip pass below does not lay these areas a second time.
        for (const auto& area : changedAreas)
            g.excludeClipRegion (area);
        changedAreas.clear();

        // Whatever else is asked for (an expose, a child's repaint), strip by strip.
        const auto clip = g.getClipBounds().getIntersection (image.getBounds());
        for (auto x = clip.getX(); x < clip.getRight(); x += SpectrumPicture::stripWidth)
        {
            const auto strip
                = clip.withLeft (x).withWidth (juce::jmin (SpectrumPicture::stripWidth, clip.getRight() - x));
            if (g.clipRegionIntersects (strip))
                g.drawImageAt (image.getClippedImage (strip), strip.getX(), strip.getY());
        }
    }
    else
    {
        // The whole picture is laid scaled down to logical size, so the list of changed areas is
        // not needed and is dropped.
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / pixelScale));
        changedAreas.clear();
    }

    // Cleared so the getters return empty text whenever no marker is drawn.
    peakFrequencyText.clear();
    peakLevelText.clear();
    if (hasData && peakMode)
        paintPeakMarker (g);
}

void SpectrumComponent::paintGrid (juce::Graphics& g)
{
    const auto width = (float)getWidth();
    const auto height = (float)getHeight();
    const auto plot = getPlotArea();
    const auto plotHeight = (float)plot.getHeight();

    g.fillAll (background);

    g.setColour (gridText);
    g.setFont (g.getCurrentFont().withHeight (0.06f * height * 0.6f).boldened());
    const char* levelTexts[] = { "24", "12", "0", "-12", "-24" };
    for (int i = 0; i < 5; ++i)
    {
        // The labels sit at the quarter lines of the plot, from 24 at the top to -24 at the
        // bottom, each in a box centred on its line inside the left margin.
        const auto line = (float)plotTop + 0.25f * (float)i * plotHeight;
        g.drawText (levelTexts[i], 0, (int)(line - 0.03f * height), (int)(width * plotLeftShare), (int)(0.06f * height),
                    juce::Justification::centred, false);
    }

    g.setColour (gridLine);
    g.drawRect (plot, 1);
    for (int i = 1; i <= 3; ++i)
    {
        const auto y = (float)plotTop + 0.25f * (float)i * plotHeight;
        // The three inner level lines run past the plot's right side to the component's edge.
        g.drawLine ((float)plot.getX(), y, width, y, 1.0f);
    }
    for (auto frequency : gridFrequencies)
    {
        const auto x = (float)plot.getX() + frequencyToX (frequency, (float)plot.getWidth());
        g.drawLine (x, (float)plotTop, x, (float)plotTop + plotHeight, 1.0f);
    }

    for (const auto& label : frequencyLabels)
    {
        const auto x = (float)plot.getX() + frequencyToX (label.frequency, (float)plot.getWidth());
        // The box is 2% of the width wide, centred on the frequency line, and ends one pixel above
        // the plot's bottom row.
        const juce::Rectangle<float> box (x - 0.01f * width, (float)plotTop + plotHeight - 0.06f * height - 1.0f,
                                          0.02f * width, 0.06f * height);
        g.setColour (background);
        g.fillRect (box);
        g.setColour (gridText);
        g.drawText (label.text, box, juce::Justification::centred, false);
    }
}

void SpectrumComponent::rebuildPaths (float plotWidth, float plotHeight)
{
    spectrumPath.clear();
    peakPath.clear();
    spectrumPath.startNewSubPath (0.0f, plotHeight);
    peakPath.startNewSubPath (0.0f, plotHeight);

    // Bin 0 (0 Hz) has no place on a logarithmic axis, so drawing starts at bin 1, and only every
    // second bin is used. Magnitudes are divided by binCount before conversion to dB.
    for (int i = 1; i < binCount; i += 2)
    {
        const auto level = levelOf (magnitudes[(size_t)i] / (float)binCount);
        const auto frequency = (float)i * binWidth;
        const auto x = frequencyToX (frequency, plotWidth);
        const auto y = levelToY (level, plotHeight);
        spectrumPath.lineTo (x, y);

        if (peakMode)
        {
            auto& hold = peakHold[(size_t)i];
            // A smaller y is a higher level, so jmin holds each bin's highest point since peak
            // mode started.
            hold = juce::jmin (hold, y);
            peakPath.lineTo (x, hold);
            // The loudest point is kept across frames, not just the present one, together with
            // where it was drawn.
            if (level > peakLevelDb)
            {
                peakLevelDb = level;
                peakFrequency = frequency;
                peakX = x;
                peakY = y;
            }
        }
    }

    // Each path is closed along the plot's bottom, with a 20-pixel overhang past the right edge,
    // and its corners are then rounded with a radius of 20.
    const auto finish = [plotWidth, plotHeight] (juce::Path& path)
    {
        path.lineTo (plotWidth, plotHeight);
        path.lineTo (plotWidth + 20.0f, plotHeight);
        path.lineTo (0.0f, plotHeight);
        path.closeSubPath();
        path = path.createPathWithRoundedCorners (20.0f);
        path.closeSubPath();
    };
    finish (spectrumPath);
    if (peakMode)
        finish (peakPath);
}

float SpectrumComponent::getPeakMarkerScale() const
{
    // The marker and its texts grow and shrink with the display (257 pixels high at 100%).
    return juce::jmax (0.5f, (float)getHeight() / 257.0f);
}

juce::Rectangle<int> SpectrumComponent::getPeakMarkerArea() const
{
    // The circle 24 pixels above the peak and the two texts below it, with a pixel to spare for smoothing.
    const auto s = getPeakMarkerScale();
    // The box is 60s wide and centred on peakX, running from 24s above the peak (the circle) to
    // 16s below it, where the second text ends.
    return juce::Rectangle<float> (peakX - 30.0f * s - 1.0f, peakY - 24.0f * s - 1.0f, 60.0f * s + 2.0f,
                                   40.0f * s + 2.0f)
        .translated ((float)getPlotArea().getX(), (float)plotTop)
        .getSmallestIntegerContainer();
}

void SpectrumComponent::paintPeakMarker (juce::Graphics& g)
{
    const auto plot = getPlotArea();
    juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (plot.getX(), plotTop);
    // The same bounds as the picture's layers, so the marker never covers the frame line.
    g.reduceClipRegion (0, 0, plot.getWidth() - 2, plot.getHeight() - 2);

    const auto s = getPeakMarkerScale();
    g.setColour (peakColour);
    g.drawEllipse (peakX - 2.0f * s, peakY - 24.0f * s, 4.0f * s, 4.0f * s, s);
    // Reached only once a level above the -100 dB floor has been recorded.
    if (peakLevelDb >= -99.9f)
    {
        // The frequency is truncated to whole hertz; the level has one decimal.
        peakFrequencyText = juce::String ((int)peakFrequency) + " Hz";
        peakLevelText = juce::String (peakLevelDb, 1) + "dB";
        g.setFont (juce::Font ("Futura", 15.0f * s, juce::Font::plain));
        const auto left = (int)(peakX - 30.0f * s), width = (int)(60.0f * s), height = (int)(20.0f * s);
        g.drawText (peakFrequencyText, left, (int)(peakY - 20.0f * s), width, height, juce::Justification::centred,
                    true);
        g.drawText (peakLevelText, left, (int)(peakY - 4.0f * s), width, height, juce::Justification::centred, true);
    }
}
