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
    if (!g.reduceClipRegion (visibleArea))
        return;
    g.setColour (juce::Colours::black.withAlpha (owner.getAlpha()));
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
        for (int tileX = 0; tileX < pixels.width; tileX += tileSize)
        {
            const auto tileRight = juce::jmin (tileX + tileSize, pixels.width);
            auto visible = false;
            for (int y = tileY; y < tileBottom && !visible; ++y)
                for (int x = tileX; x < tileRight && !visible; ++x)
                    visible = pixels.getPixelPointer (x, y)[juce::PixelARGB::indexA] != 0;
            if (!visible)
                continue;

            // In the component's coordinates, widened by a pixel for the filter that scales the picture down;
            // add() keeps the rectangles apart, so no pixel is laid twice.
            const juce::Rectangle<float> tile ((float)tileX, (float)tileY, (float)(tileRight - tileX),
                                               (float)(tileBottom - tileY));
            visibleArea.add ((tile / scale).getSmallestIntegerContainer().expanded (1));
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
