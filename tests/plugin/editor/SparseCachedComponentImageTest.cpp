#include "editor/SparseCachedComponentImage.h"

#include "plugin/support/ImageProbes.h"

#include <gtest/gtest.h>

namespace
{
// A parent with a busy picture beneath a mostly transparent child, as the spectrum lies beneath the curve.
struct Backdrop : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        g.setGradientFill (juce::ColourGradient (juce::Colours::darkblue, 0.0f, 0.0f, juce::Colours::orange,
                                                 (float)getWidth(), (float)getHeight(), false));
        g.fillAll();
    }
};

struct Overlay : juce::Component
{
    juce::Point<float> spot { 30.0f, 20.0f };

    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.fillRect (0.0f, 41.5f, (float)getWidth(), 3.0f);
        g.setColour (juce::Colours::red);
        g.fillEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (spot));
    }
};

struct Scene
{
    Scene()
    {
        backdrop.setBounds (0, 0, 200, 120);
        backdrop.addAndMakeVisible (overlay);
        overlay.setBounds (7, 5, 180, 100);
    }

    juce::Image snapshot (float scale)
    {
        return backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, scale);
    }

    Backdrop backdrop;
    Overlay overlay;
};
} // namespace

// The cached picture, laid over only where it has visible pixels, gives what painting the child directly gives,
// at the display's scale too, and follows the child's changes.
TEST (SparseCachedComponentImage, LooksAsThePaintedComponentAndFollowsItsChanges)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        Scene cached, direct;
        auto* cache = new SparseCachedComponentImage (cached.overlay);
        cached.overlay.setCachedComponentImage (cache);

        EXPECT_TRUE (testsupport::samePixels (cached.snapshot (scale), direct.snapshot (scale)));
        // Only the tiles of the band and the spot are laid over, not the empty rest.
        EXPECT_FALSE (cache->getVisibleArea().containsPoint ({ 150, 5 }));
        EXPECT_TRUE (cache->getVisibleArea().containsPoint ({ 30, 20 }));
        EXPECT_TRUE (cache->getVisibleArea().containsPoint ({ 170, 43 }));

        for (auto* scene : { &cached, &direct })
        {
            scene->overlay.spot = { 150.0f, 80.0f };
            scene->overlay.repaint();
        }
        EXPECT_TRUE (testsupport::samePixels (cached.snapshot (scale), direct.snapshot (scale)));
        EXPECT_TRUE (cache->getVisibleArea().containsPoint ({ 150, 80 }));
        EXPECT_FALSE (cache->getVisibleArea().containsPoint ({ 30, 20 }));
    }
}
