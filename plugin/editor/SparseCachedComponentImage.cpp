#include "editor/SparseCachedComponentImage.h"

SparseCachedComponentImage::SparseCachedComponentImage (juce::Component& componentToCache)
    : owner (componentToCache) { }

void SparseCachedComponentImage::paint (juce::Graphics& g)
{
    scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto bounds = owner.getLocalBounds();
    const auto imageBounds = bounds * scale;

    if (image.isNull() || image.getBounds() != imageBounds)
    {
        image = juce::Image (juce::Image::ARGB, juce::jmax (1, imageBounds.getWidth()),
                             juce::jmax (1, imageBounds.getHeight()), true);
        validArea.clear();
    }

    if (!validArea.containsRectangle (bounds))
    {
        juce::Graphics imageGraphics (image);
        auto& context = imageGraphics.getInternalContext();
        context.addTransform (juce::AffineTransform::scale (scale));
        for (const auto& valid : validArea)
            context.excludeClipRectangle (valid);
        context.setFill (juce::Colours::transparentBlack);
        context.fillRect (bounds, true);
        context.setFill (juce::Colours::black);
        owner.paintEntireComponent (imageGraphics, true);
        findVisibleArea();
    }
    validArea = bounds;

    if (visibleArea.isEmpty())
        return;

    // Pixels left out are fully transparent, so the picture below shows exactly as if they had been drawn.
    juce::Graphics::ScopedSaveState saved (g);
    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
    if (scale == 1.0f)
    {
        // Each run of tiles is laid as a picture of its own: clipping one whole picture to the runs would
        // make the renderer cut every run out of an edge table of the whole area, which costs far more than
        // the blending it saves.
        for (const auto& run : visibleArea)
            if (const auto area = run.getIntersection (imageBounds); g.clipRegionIntersects (area))
                g.drawImageAt (image.getClippedImage (area), area.getX(), area.getY());
        return;
    }
    if (!g.reduceClipRegion (visibleArea))
        return;
    g.drawImageTransformed (image,
                            juce::AffineTransform::scale ((float)bounds.getWidth() / (float)imageBounds.getWidth(),
                                                          (float)bounds.getHeight() / (float)imageBounds.getHeight()),
                            false);
}

void SparseCachedComponentImage::findVisibleArea()
{
    visibleArea.clear();
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int tileY = 0; tileY < pixels.height; tileY += tileSize)
    {
        const auto tileBottom = juce::jmin (tileY + tileSize, pixels.height);
        const auto tileHasVisiblePixel = [&pixels, tileY, tileBottom] (int tileX)
        {
            const auto tileRight = juce::jmin (tileX + tileSize, pixels.width);
            for (int y = tileY; y < tileBottom; ++y)
                for (int x = tileX; x < tileRight; ++x)
                    if (pixels.getPixelPointer (x, y)[juce::PixelARGB::indexA] != 0)
                        return true;
            return false;
        };

        // Neighbouring visible tiles of a row make one run, so there are few rectangles to lay.
        for (int tileX = 0; tileX < pixels.width; tileX += tileSize)
        {
            if (!tileHasVisiblePixel (tileX))
                continue;
            auto runEnd = tileX + tileSize;
            while (runEnd < pixels.width && tileHasVisiblePixel (runEnd))
                runEnd += tileSize;
            runEnd = juce::jmin (runEnd, pixels.width);

            // In the component's coordinates, widened by a pixel for the filter that scales the picture down;
            // add() keeps the rectangles apart, so no pixel is laid twice.
            const juce::Rectangle<float> run ((float)tileX, (float)tileY, (float)(runEnd - tileX),
                                              (float)(tileBottom - tileY));
            const auto area = (run / scale).getSmallestIntegerContainer();
            visibleArea.add (scale == 1.0f ? area : area.expanded (1));
            tileX = runEnd; // the tile after the run is empty: the loop steps past it
        }
    }
}

bool SparseCachedComponentImage::invalidateAll()
{
    validArea.clear();
    return true;
}

bool SparseCachedComponentImage::invalidate (const juce::Rectangle<int>& area)
{
    validArea.subtract (area);
    return true;
}

void SparseCachedComponentImage::releaseResources()
{
    image = {};
}
