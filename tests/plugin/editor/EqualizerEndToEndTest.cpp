// The equaliser from the screen to the sound: a handle dragged on the curve changes what the processor does to a
// tone on its audio thread, by what the curve shows, and the spectrum follows.
#include "EqualizerTestSupport.h"

#include "editor/EmbeddedFonts.h"
#include "support/ImageProbes.h"

#include <gtest/gtest.h>

TEST (EqualizerEndToEnd, DraggingBandTwoToOneKilohertzRaisesTheToneByTheCurvesValue)
{
    const SharedDefaultLook defaultLook;
    OlvaneAudioProcessor processor;
    testsupport::bypassAllButEqualizer (processor);
    const auto ids = EqualizerSettings::getParameterIds().bands[2];
    testsupport::setPlainValue (processor, ids.frequency, 500.0f);

    testsupport::AudioThread audio (processor);
    audio.prepare (48000.0);
    SpectrumComponent spectrum (processor, processor.analyser);
    spectrum.setSize (1217, 257);
    auto& curve = spectrum.getResponseCurve();
    curve.handleUpdateNowIfNeeded();

    testsupport::DesktopWindow window (spectrum);
    testsupport::InjectedInput mouse (spectrum);
    testsupport::hover (mouse, spectrum, { 50.0f, 50.0f });
    constexpr float amplitude = 0.1f;
    const auto levelBefore = audio.run (40, 1000.0f, amplitude);
    audio.feedFrame (spectrum, 1000.0f, amplitude);
    testsupport::render (spectrum);
    ASSERT_TRUE (spectrum.isPeakModeOn());
    const auto peakBefore = spectrum.getPeakLevelDb();

    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { }
        void parameterGestureChanged (int, bool) override { ++gestures; }
        int gestures = 0;
    } gestureCounter;
    auto* gainParameter = processor.apvts.getParameter (ids.gain);
    gainParameter->addListener (&gestureCounter);

    // Drag band 2's handle to 1 kHz and up a quarter of the curve's height.
    const auto start = curve.getBandHandle (2).getCentre().toFloat();
    const auto target = juce::Point<float> ((float)(curve.getWidth() * std::log10 (50.0) / 3.0),
                                            start.y - (float)curve.getHeight() / 4.0f);
    mouse.press (curve, start);
    mouse.dragTo (curve, target);
    for (auto which : { ResponseCurveComponent::frequencySmoother, ResponseCurveComponent::gainSmoother })
        for (int step = 0; step < LinearSmoothedAudioParameterFloat::rampSteps; ++step)
            curve.getSmoother (2, which).timerCallback();
    mouse.release (curve, target);

    EXPECT_NEAR (testsupport::plainValue (processor, ids.frequency), 1000.0f, 10.0f);
    EXPECT_NEAR (testsupport::plainValue (processor, ids.gain), 12.0f, 0.1f);
    // Written without a change gesture.
    gainParameter->removeListener (&gestureCounter);
    EXPECT_EQ (gestureCounter.gestures, 0);

    // What the message thread's update of the equaliser and of the curve would do.
    dynamic_cast<Equalizer*> (processor.getModuleProcessor (2))->updateCoefficients();
    curve.handleUpdateNowIfNeeded();
    const auto column = juce::roundToInt (std::log10 (1000.0 / 20.0) / 3.0 * (curve.getWidth() + 1));
    const auto curveValue = curve.getColumnLevel (ResponseCurveComponent::numBands, column);
    EXPECT_NEAR (curveValue, 12.0f, 0.5f);

    const auto levelAfter = audio.run (40, 1000.0f, amplitude);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (levelAfter / levelBefore), curveValue, 0.5f);

    audio.feedFrame (spectrum, 1000.0f, amplitude);
    testsupport::render (spectrum);
    EXPECT_FLOAT_EQ (spectrum.getPeakFrequency(), 43.0f * 23.4375f);
    EXPECT_NEAR (spectrum.getPeakLevelDb() - peakBefore, curveValue, 1.0f);
}
