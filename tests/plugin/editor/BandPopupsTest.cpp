/*
 * Drives the equaliser's response curve with injected mouse input and checks its band popups.
 * These are the hover read-out that names a band and follows a drag, and the editor a click opens,
 * with its type pictures, wheel, bypass switch and closing rules. Each test owns a processor and a
 * curve shown in a desktop window. Parameters are set and read in plain units through the test
 * support helpers. Pending asynchronous updates are flushed by hand with handleUpdateNowIfNeeded,
 * so no message loop has to run. The last test deletes the whole spectrum display while popups,
 * smoother ramps and cross-thread updates are still live.
 */
#include "EqualizerTestSupport.h"

#include "editor/BandPopups.h"
#include "editor/EmbeddedFonts.h"

#include <gtest/gtest.h>

namespace
{
class BandPopupsTest : public ::testing::Test
{
protected:
    // A 1000 by 300 curve keeps the arithmetic in the tests simple: three decades across 1000
    // pixels, and 75 pixels is a quarter of the height.
    BandPopupsTest() { curve.setSize (1000, 300); }

    void set (const juce::String& id, float plain) { testsupport::setPlainValue (processor, id, plain); }
    float get (const juce::String& id) { return testsupport::plainValue (processor, id); }
    const EqualizerBandNames& band (int n) const { return ids.bands[(size_t)n]; }
    juce::Point<float> handleCentre (int n) const { return curve.getBandHandle (n).getCentre().toFloat(); }

    // Clicking a band's handle opens its editor, and the flush makes the editor show the band's
    // current values before the test reads them.
    FilterEditorComponent& openEditor (int n)
    {
        mouse.click (curve, handleCentre (n));
        auto* editor = curve.getBandEditor();
        EXPECT_NE (editor, nullptr);
        editor->handleUpdateNowIfNeeded();
        return *editor;
    }

    // Members are built in this order and destroyed in reverse, so the injector and window go
    // before the curve, and the curve goes before the processor it reads.
    SharedDefaultLook defaultLook;
    OlvaneAudioProcessor processor;
    ResponseCurveComponent curve { processor, processor.apvts };
    testsupport::DesktopWindow window { curve };
    testsupport::InjectedInput mouse { curve };
    const EqualizerParameterNames ids = EqualizerSettings::getParameterIds();
};
} // namespace

TEST_F (BandPopupsTest, ReadOutNamesTheBandAndFollowsADrag)
{
    mouse.move (curve, handleCentre (3));
    auto* label = curve.getBandLabel();
    ASSERT_NE (label, nullptr);
    label->handleUpdateNowIfNeeded();
    // Band indices start at zero, but the title counts from one.
    EXPECT_EQ (label->getTitleText(), "BAND 4");
    EXPECT_EQ (label->getFrequencyText(), "2000 Hz");
    EXPECT_EQ (label->getQText(), "0.71 Q");
    EXPECT_EQ (label->getGainText(), "0.0 dB");

    // Drag the handle up a quarter of the height and to 3 kHz.
    const auto start = handleCentre (3);
    mouse.press (curve, start);
    // x follows a log scale with 20 Hz at the left edge and three decades across: log10(3000 / 20)
    // / 3 ≈ 0.725, so about 725 of the 1000 pixels. The test expects the quarter-height move to
    // read as 12 dB.
    mouse.dragTo (curve, { (float)(curve.getWidth() * std::log10 (150.0) / 3.0), start.y - 75.0f });
    // Running each smoother's timer callback for the full ramp finishes the frequency and gain
    // glides at once, without waiting on real timers.
    for (auto which : { ResponseCurveComponent::frequencySmoother, ResponseCurveComponent::gainSmoother })
        for (int step = 0; step < LinearSmoothedAudioParameterFloat::rampSteps; ++step)
            curve.getSmoother (3, which).timerCallback();
    ASSERT_EQ (curve.getBandLabel(), label);
    EXPECT_TRUE (label->isVisible());
    label->handleUpdateNowIfNeeded();
    EXPECT_EQ (label->getFrequencyText(), "3000 Hz");
    EXPECT_EQ (label->getGainText(), "12 dB");
    // Releasing far from the handle ends the drag.
    mouse.release (curve, { 10.0f, 10.0f });
}

TEST_F (BandPopupsTest, OpeningAMiddleBandMakesItsTypeAPeak)
{
    // Storing type index 0 first lets the test see the editor change it.
    set (band (2).type, 0.0f);
    auto& editor = openEditor (2);
    EXPECT_EQ (dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (band (2).type))->getIndex(), 2);
    EXPECT_FALSE (editor.hasTypeChoice());
    // -1 means no type picture is shown.
    EXPECT_EQ (editor.getShownTypePicture(), -1);
    EXPECT_FALSE (editor.getTypePicture().isVisible());
    // Its knob sits in the middle.
    EXPECT_NEAR (editor.getQKnob().getBounds().getCentreX(), editor.getWidth() / 2, 1);
}

TEST_F (BandPopupsTest, OuterBandChoosesItsTypeByClickAndWheel)
{
    auto* type = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (band (0).type));
    auto& editor = openEditor (0);
    ASSERT_TRUE (editor.hasTypeChoice());
    EXPECT_EQ (editor.getShownTypePicture(), 0);

    // The lower half of the picture is the peak.
    auto& lower = editor.getTypeButton (1);
    mouse.click (lower, lower.getLocalBounds().getCentre().toFloat());
    ASSERT_EQ (curve.getBandEditor(), &editor);
    EXPECT_EQ (type->getIndex(), 1);
    editor.handleUpdateNowIfNeeded();
    EXPECT_EQ (editor.getShownTypePicture(), 1);

    // The wheel over the picture steps and wraps: up goes back a choice, down forward.
    const auto overPicture = editor.getTypePicture().getBounds().getCentre().toFloat();
    // Each pair is a wheel delta and the type index expected after it, starting from 1. Up gives
    // 0, up again wraps to 1, down wraps to 0 and then goes to 1, and a zero delta changes
    // nothing.
    const std::pair<float, int> steps[] = { { 1.0f, 0 }, { 1.0f, 1 }, { -1.0f, 0 }, { -1.0f, 1 }, { 0.0f, 1 } };
    for (const auto& [delta, expected] : steps)
    {
        mouse.wheel (editor, overPicture, delta);
        EXPECT_EQ (type->getIndex(), expected) << delta;
        editor.handleUpdateNowIfNeeded();
        EXPECT_EQ (editor.getShownTypePicture(), expected);
    }

    // Away from the picture the wheel leaves the type alone.
    mouse.wheel (editor, { 5.0f, (float)editor.getHeight() - 5.0f }, 1.0f);
    // The point 5 pixels in from the editor's bottom-left corner is outside the picture, so the
    // type stays 1.
    EXPECT_EQ (type->getIndex(), 1);
}

TEST_F (BandPopupsTest, BypassSwitchTogglesTheBandAndItsPicture)
{
    set (band (1).gain, 12.0f);
    curve.handleUpdateNowIfNeeded();
    auto& editor = openEditor (1);
    EXPECT_FALSE (editor.showsBypassedPicture());

    auto& bypass = editor.getBypassButton();
    // The column for 400 Hz is log10(400 / 20) / 3 × 1001 ≈ 0.434 × 1001, which rounds to 434.
    const auto column = juce::roundToInt (std::log10 (400.0 / 20.0) / 3.0 * (curve.getWidth() + 1));
    EXPECT_NEAR (curve.getColumnLevel (ResponseCurveComponent::numBands, column), 12.0f, 0.2f);

    mouse.click (bypass, bypass.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (get (band (1).bypass), 1.0f);
    EXPECT_TRUE (editor.showsBypassedPicture());
    // The curve recomputes its levels only when its pending update is flushed.
    curve.handleUpdateNowIfNeeded();
    EXPECT_NEAR (curve.getColumnLevel (ResponseCurveComponent::numBands, column), 0.0f, 0.05f);
    editor.handleUpdateNowIfNeeded();
    EXPECT_EQ (bypass.getButtonText(), "BYPASS");

    mouse.click (bypass, bypass.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (get (band (1).bypass), 0.0f);
    EXPECT_FALSE (editor.showsBypassedPicture());
}

TEST_F (BandPopupsTest, LeavingTheEditorClosesThePopupsOnlyOutsideIt)
{
    auto& editor = openEditor (2);
    const auto inside = editor.getLocalBounds().getCentre().toFloat();
    // The pointer enters the editor near its corner first, so the later moves are moves within it.
    mouse.move (editor, { 2.0f, 2.0f });

    // Onto its own knob and back: the pointer is still inside the editor.
    mouse.move (editor, inside);
    EXPECT_EQ (curve.getBandEditor(), &editor);
    mouse.move (editor, { 2.0f, 2.0f });
    EXPECT_EQ (curve.getBandEditor(), &editor);

    // From the knob onto the curve beside the editor.
    mouse.move (editor, inside);
    // 15 pixels left of and below the editor's bottom-left corner is on the curve outside the
    // editor, so both the editor and the read-out close.
    mouse.move (curve, editor.getBounds().getBottomLeft().toFloat() + juce::Point<float> (-15.0f, 15.0f));
    EXPECT_EQ (curve.getBandEditor(), nullptr);
    EXPECT_EQ (curve.getBandLabel(), nullptr);
}

TEST_F (BandPopupsTest, PressOnTheReadOutIsAPressOnTheCurveBeneath)
{
    // Band 2's read-out covers band 3's handle.
    set (band (2).frequency, 1000.0f);
    set (band (2).gain, 6.0f);
    set (band (3).frequency, 700.0f);
    curve.handleUpdateNowIfNeeded();
    mouse.move (curve, handleCentre (2));
    auto* label = curve.getBandLabel();
    ASSERT_NE (label, nullptr);
    const auto underLabel = handleCentre (3);
    // This guards the setup: if band 3's handle were not under the label, the press below would
    // not test the pass-through.
    ASSERT_TRUE (label->getBounds().toFloat().contains (underLabel));

    // A press there takes band 3's handle.
    mouse.press (*label, label->getLocalPoint (&curve, underLabel));
    // The point is converted into the label's coordinates, and the curve beneath still records
    // band 3 as pressed.
    EXPECT_EQ (curve.getPressedBand(), 3);
    mouse.release (*label, label->getLocalPoint (&curve, underLabel));
}

TEST (EqualizerDisplayLifetime, GoesWithPopupsOpenRampsRunningAndUpdatesPending)
{
    const SharedDefaultLook defaultLook;
    OlvaneAudioProcessor processor;
    const auto ids = EqualizerSettings::getParameterIds();
    auto spectrum = std::make_unique<SpectrumComponent> (processor, processor.analyser);
    spectrum->setSize (1217, 257);
    {
        testsupport::DesktopWindow window (*spectrum);
        testsupport::InjectedInput mouse (*spectrum);
        auto& curve = spectrum->getResponseCurve();
        mouse.click (curve, curve.getBandHandle (0).getCentre().toFloat());
        ASSERT_NE (curve.getBandEditor(), nullptr);
        mouse.doubleClick (curve, curve.getBandHandle (4).getCentre().toFloat());
        // Giving band 4's Q smoother a new value starts its timer, so a ramp is running when the
        // display is deleted.
        curve.getSmoother (4, ResponseCurveComponent::qSmoother).setValue (0.9f);
        ASSERT_TRUE (curve.getSmoother (4, ResponseCurveComponent::qSmoother).isTimerRunning());

        // Changes from another thread leave updates pending for the curve and both popups.
        std::thread host (
            [&]
            {
                for (const auto& band : ids.bands)
                    processor.apvts.getParameter (band.gain)->setValueNotifyingHost (0.8f);
            });
        // The host thread is joined while the display still exists, so every change it made has
        // been posted to live components.
        host.join();
    }
    // The display is deleted after the window and injector that refer to it, with its updates
    // still pending.
    spectrum.reset();

    // Whatever was posted for them finds nothing.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // The parameter keeps the value set from the other thread. Normalised 0.8 reads back as 14.4
    // dB, as on a linear range from -24 to +24 dB: -24 + 0.8 × 48.
    EXPECT_FLOAT_EQ (testsupport::plainValue (processor, ids.bands[4].gain), 14.4f);
}
