/*
 * Checks the equaliser strip: where its two switches and its menu go for a given size, the bypass
 * picture after a restored state, clicks writing the parameters, the level it reads from the
 * module, and the analyser switch flattening the spectrum.
 */
#include "EqualizerTestSupport.h"

#include "editor/EmbeddedFonts.h"
#include "editor/EqualizerEditor.h"
#include "support/ImageProbes.h"

#include <gtest/gtest.h>

namespace
{
// The share of the button's pixels in the lit green of the active switch picture.
float litShare (juce::Component& button)
{
    // Counts pixels within 40 of the lit green and divides by the area: 90 of a 30 x 12 button's
    // 360 pixels gives 0.25.
    const auto image = testsupport::render (button);
    int lit = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            lit += testsupport::near (image.getPixelAt (x, y), juce::Colour (0xff3dc98c), 40) ? 1 : 0;
    return (float)lit / (float)(image.getWidth() * image.getHeight());
}

class EqualizerEditorTest : public ::testing::Test
{
protected:
    // Declared first, so the look is built before the panel and destroyed after it.
    SharedDefaultLook defaultLook;
    OlvaneAudioProcessor processor;
    EqualizerEditor panel { processor };
};
} // namespace

TEST_F (EqualizerEditorTest, LaysOutItsSwitchesAndMenuByWidth)
{
    panel.setSize (1000, 40);
    EXPECT_EQ (panel.getBypassButton().getBounds(), juce::Rectangle<int> (30, 1, 30, 12));
    EXPECT_EQ (panel.getAnalyserButton().getBounds(), juce::Rectangle<int> (952, 2, 30, 12));
    EXPECT_EQ (panel.getPresetBrowser().getBounds(), juce::Rectangle<int> (445, 5, 110, 30));
    EXPECT_EQ (panel.getPresetBrowser().getTitle(), "Equalizer");
    EXPECT_TRUE (panel.getPresetBrowser().isVisible());

    // Wide enough for the menu's height to stop at 20 x 1.5.
    panel.setSize (2000, 40);
    EXPECT_EQ (panel.getPresetBrowser().getHeight(), 30);
    // At twice the width the bypass switch doubles in place and size, while the menu's height
    // stays at its cap of 30.
    EXPECT_EQ (panel.getBypassButton().getBounds(), juce::Rectangle<int> (60, 1, 60, 24));
}

TEST_F (EqualizerEditorTest, LoadedStateWithTheEqualizerBypassedShowsTheBypassedPicture)
{
    panel.setSize (4000, 60);
    EXPECT_GT (litShare (panel.getBypassButton()), 0.2f);

    // The state is saved with bypass on and the parameter then cleared, so only the restore can
    // turn the switch back on.
    testsupport::setPlainValue (processor, ParameterId::eqBypassSwitch, 1.0f);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    testsupport::setPlainValue (processor, ParameterId::eqBypassSwitch, 0.0f);
    ASSERT_FALSE (panel.getBypassButton().getToggleState());

    processor.setStateInformation (state.getData(), (int)state.getSize());
    EXPECT_TRUE (panel.getBypassButton().getToggleState());
    EXPECT_LT (litShare (panel.getBypassButton()), 0.01f);
}

TEST_F (EqualizerEditorTest, SwitchesWriteTheirParametersWithAGesture)
{
    panel.setSize (1000, 40);
    testsupport::DesktopWindow window (panel);
    testsupport::InjectedInput mouse (panel);
    for (auto* button : { &panel.getBypassButton(), &panel.getAnalyserButton() })
    {
        // Each switch writes its own parameter; two clicks must go 0 to 1 and back to 0.
        const auto id = button == &panel.getBypassButton() ? ParameterId::eqBypassSwitch : ParameterId::fftBypass;
        mouse.click (*button, button->getLocalBounds().getCentre().toFloat());
        EXPECT_EQ (testsupport::plainValue (processor, id), 1.0f) << id;
        mouse.click (*button, button->getLocalBounds().getCentre().toFloat());
        EXPECT_EQ (testsupport::plainValue (processor, id), 0.0f) << id;
    }
}

TEST_F (EqualizerEditorTest, LevelFollowsTheModuleAndSaysMinusSixtyWhileBypassed)
{
    testsupport::bypassAllButEqualizer (processor);
    testsupport::AudioThread audio (processor);
    audio.prepare (48000.0);
    audio.run (8, 1000.0f, 0.5f);
    // Called directly so the level is read at once rather than on the panel's timer.
    panel.timerCallback();
    EXPECT_GT (panel.getLevel(), -20.0f);
    EXPECT_LT (panel.getLevel(), 0.0f);

    testsupport::setPlainValue (processor, ParameterId::eqBypassSwitch, 1.0f);
    audio.run (2, 1000.0f, 0.5f);
    panel.timerCallback();
    // Bypassed, the reading is exactly -60 whatever the signal.
    EXPECT_EQ (panel.getLevel(), -60.0f);
}

TEST_F (EqualizerEditorTest, AnalyserSwitchDropsTheSpectrumToItsFloorAtTheNextTick)
{
    testsupport::bypassAllButEqualizer (processor);
    testsupport::AudioThread audio (processor);
    audio.prepare (48000.0);
    SpectrumComponent spectrum (processor, processor.analyser);
    spectrum.setSize (1217, 257);
    audio.feedFrame (spectrum, 1000.0f, 0.5f);
    testsupport::render (spectrum);
    // The plot's height is its bottom in the path's coordinates; the spectrum must first reach at
    // least 50 pixels above it.
    const auto floor = (float)spectrum.getPlotArea().getHeight();
    ASSERT_LT (spectrum.getSpectrumPath().getBounds().getY(), floor - 50.0f);

    panel.setSize (1267, 32);
    // A window is needed for the injected click to reach the button.
    testsupport::DesktopWindow window (panel);
    testsupport::InjectedInput mouse (panel);
    auto& button = panel.getAnalyserButton();
    mouse.click (button, button.getLocalBounds().getCentre().toFloat());
    ASSERT_EQ (testsupport::plainValue (processor, ParameterId::fftBypass), 1.0f);
    EXPECT_TRUE (button.getToggleState());

    audio.run (1, 1000.0f, 0.5f);
    spectrum.timerCallback();
    testsupport::render (spectrum);
    // One block and one tick later the whole path lies on the floor.
    EXPECT_NEAR (spectrum.getSpectrumPath().getBounds().getY(), floor, 1.0e-3f);
}
