#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A component's picture cached as JUCE's setBufferedToImage caches it (rebuilt when the component or a child
// repaints, at the display's pixel scale), for a component that leaves most of its area transparent: after each
// rebuild it notes the tiles that hold any visible pixel and lays only those over what lies below, so the
// transparent rest costs nothing when the parent repaints beneath it at every frame.
class SparseCachedComponentImage : public juce::CachedComponentImage
{
public:
    static constexpr int tileSize = 16;

    explicit SparseCachedComponentImage (juce::Component& owner);

    void paint (juce::Graphics&) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override;

    // The area the picture is laid over, in the component's coordinates, as of the last paint.
    const juce::RectangleList<int>& getVisibleArea() const { return visibleArea; }

private:
    void findVisibleArea();

    juce::Component& owner;
    juce::Image image;
    juce::RectangleList<int> validArea;
    juce::RectangleList<int> visibleArea;
    float scale = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SparseCachedComponentImage)
};
