/*
 * Tests ResponseCurveComponent on a 1000 by 300 curve bound to a fresh processor. Each test sets
 * plain parameter values through the band-name table, calls update() to bring the curve up to
 * date, then reads column levels, fill paths, handle rectangles or rendered pixels. Mouse tests
 * open a desktop window and inject input. They then step the band smoothers by hand through
 * timerCallback, so no result waits on real time.
 */
#include "EqualizerTestSupport.h"

#include "editor/BandPopups.h"
#include "editor/EmbeddedFonts.h"
#include "support/ImageProbes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// One past the last band index: passed as the band to getColumnLevel, it reads the summed curve
// rather than one band.
constexpr int total = ResponseCurveComponent::numBands;

class ResponseCurveTest : public ::testing::Test
{
protected:
    // This size fixes the mappings checked below: 0 dB at y 150 and ±24 dB at y 10 and 290, so 140
    // pixels per 24 dB.
    ResponseCurveTest() { curve.setSize (1000, 300); }

    // A pointer to a member of EqualizerBandNames selects the field, so one helper yields the ID
    // of any band's gain, frequency, bypass or other parameter.
    juce::String id (int band, const juce::String EqualizerBandNames::*field) const
    {
        return ids.bands[(size_t)band].*field;
    }

    void set (int band, const juce::String EqualizerBandNames::*field, float plain)
    {
        testsupport::setPlainValue (processor, id (band, field), plain);
    }

    float get (int band, const juce::String EqualizerBandNames::*field)
    {
        return testsupport::plainValue (processor, id (band, field));
    }

    // Brings the curve up to date with the parameters, as its asynchronous update would.
    void update() { curve.handleUpdateNowIfNeeded(); }

    // The response column nearest to a frequency.
    int columnOf (double frequency) const
    {
        // Columns run on a log scale over three decades from 20 Hz, with width + 1 of them (0 to
        // width); for example 1 kHz gives log10(50) / 3 × 1001 ≈ 567.
        return juce::roundToInt (std::log10 (frequency / 20.0) / 3.0 * (curve.getWidth() + 1));
    }

    // Mouse tests press and hover here, so hits depend on the band's handle rectangle.
    juce::Point<float> handleCentre (int band) const { return curve.getBandHandle (band).getCentre().toFloat(); }

    // Steps the smoother by hand at most rampSteps times and stops as soon as its ramp ends, so no
    // running timer is needed.
    void runRamp (LinearSmoothedAudioParameterFloat& smoother)
    {
        for (int step = 0; step < LinearSmoothedAudioParameterFloat::rampSteps && smoother.isRamping(); ++step)
            smoother.timerCallback();
    }

    // Declared before the processor and curve, so it is constructed before them and destroyed
    // after them.
    SharedDefaultLook defaultLook;
    OlvaneAudioProcessor processor;
    // Declaration order makes the processor, and its apvts, exist before the curve that takes
    // them.
    ResponseCurveComponent curve { processor, processor.apvts };
    const EqualizerParameterNames ids = EqualizerSettings::getParameterIds();
};
} // namespace

TEST_F (ResponseCurveTest, AllGainsAtZeroDrawAFlatWhiteLineAndNoAreas)
{
    const auto image = testsupport::render (curve);
    // Gain maps linearly with a 10-pixel margin at the top and bottom: 150 − 24 × 140 / 24 = 10.
    EXPECT_FLOAT_EQ (curve.gainToY (0.0f), 150.0f);
    EXPECT_FLOAT_EQ (curve.gainToY (24.0f), 10.0f);
    EXPECT_FLOAT_EQ (curve.gainToY (-24.0f), 290.0f);

    EXPECT_NEAR (curve.getTotalPath().getBounds().getY(), 150.0f, 1.0e-3f);
    EXPECT_NEAR (curve.getTotalPath().getBounds().getHeight(), 0.0f, 1.0e-3f);
    for (int band = 0; band < total; ++band)
        EXPECT_NEAR (curve.getBandFillPath (band).getBounds().getHeight(), 0.0f, 1.0e-3f) << band;

    // The line is white at y 150, and ten pixels above and below are fully transparent, so no area
    // is filled.
    EXPECT_TRUE (testsupport::pixelIs (image, 500, 150, juce::Colours::white, 40));
    EXPECT_EQ (image.getPixelAt (500, 140).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (500, 160).getAlpha(), 0);
}

TEST_F (ResponseCurveTest, BypassedBandKeepsItsAreaButLeavesTheTotal)
{
    set (2, &EqualizerBandNames::gain, 12.0f);
    update();
    const auto column = columnOf (1000.0);
    EXPECT_NEAR (curve.getColumnLevel (2, column), 12.0f, 0.2f);
    EXPECT_NEAR (curve.getColumnLevel (total, column), 12.0f, 0.2f);

    // Bypass takes the band out of the total only; its own level and its filled area stay at +12
    // dB.
    set (2, &EqualizerBandNames::bypass, 1.0f);
    update();
    EXPECT_NEAR (curve.getColumnLevel (2, column), 12.0f, 0.2f);
    EXPECT_NEAR (curve.getColumnLevel (total, column), 0.0f, 0.05f);
    // Smaller y is higher, so the fill's top lies above the 11.5 dB line.
    EXPECT_LT (curve.getBandFillPath (2).getBounds().getY(), curve.gainToY (11.5f));

    // The total line lies on 0 dB while band 2's green area rises above it.
    const auto image = testsupport::render (curve);
    const auto x = column;
    // Forty pixels right of the 1 kHz column, the white total lies on 0 dB, while the pixel at y
    // 120 above it belongs to band 2's area: visible and greener than red.
    EXPECT_TRUE (testsupport::pixelIs (image, x + 40, 150, juce::Colours::white, 60));
    const auto above = image.getPixelAt (x + 40, 120);
    EXPECT_GT (above.getAlpha(), 0);
    EXPECT_GT (above.getGreen(), above.getRed());
}

TEST_F (ResponseCurveTest, TopBandAboveHalfTheRateIsComputedWhereTheProcessorFiltersIt)
{
    testsupport::AudioThread audio (processor);
    audio.prepare (32000.0);
    set (4, &EqualizerBandNames::gain, 6.0f);

    // The processor keeps a band just below half the rate (0.49 of it), where its filters stay stable.
    set (4, &EqualizerBandNames::frequency, 0.49f * 32000.0f);
    update();
    std::vector<float> reference;
    for (int column = 0; column <= curve.getWidth(); ++column)
        reference.push_back (curve.getColumnLevel (4, column));

    // 20 kHz is above the 16 kHz half rate, so the curve must compute the same response it gave
    // for 15680 Hz. The handle is still centred on the right edge: it is 20 wide and its left side
    // is at width − 10.
    set (4, &EqualizerBandNames::frequency, 20000.0f);
    update();
    EXPECT_EQ (curve.getBandHandle (4).getX(), curve.getWidth() - 10);
    for (int column = 0; column <= curve.getWidth(); ++column)
    {
        ASSERT_NEAR (curve.getColumnLevel (4, column), reference[(size_t)column], 1.0e-3f) << column;
        ASSERT_TRUE (std::isfinite (curve.getColumnLevel (total, column)));
    }
    // A high shelf: flat low down, rising to +6 dB at half the rate.
    EXPECT_NEAR (curve.getColumnLevel (4, columnOf (100.0)), 0.0f, 0.05f);
    EXPECT_NEAR (*std::max_element (reference.begin(), reference.end()), 6.0f, 0.5f);
}

TEST_F (ResponseCurveTest, DoubleClickRampsTheGainToZeroInFiveSteps)
{
    // Set after the curve (and its smoothers) were made: the ramp starts from the present value all the same.
    set (2, &EqualizerBandNames::gain, 12.0f);
    update();
    testsupport::DesktopWindow window (curve);
    testsupport::InjectedInput mouse (curve);
    mouse.doubleClick (curve, handleCentre (2));

    auto& smoother = curve.getSmoother (2, ResponseCurveComponent::gainSmoother);
    ASSERT_TRUE (smoother.isRamping());
    // Five even steps of 12 / 5 = 2.4 dB, from 12 dB down to 0.
    const float expected[] = { 9.6f, 7.2f, 4.8f, 2.4f, 0.0f };
    for (auto gain : expected)
    {
        smoother.timerCallback();
        EXPECT_NEAR (get (2, &EqualizerBandNames::gain), gain, 1.0e-3f);
    }
    // After the fifth step the ramp has ended and its timer is stopped.
    EXPECT_FALSE (smoother.isRamping());
    EXPECT_FALSE (smoother.isTimerRunning());
}

TEST_F (ResponseCurveTest, SidewaysDragChangesNothingAndTheFullHeightSpansTheGainRange)
{
    set (2, &EqualizerBandNames::gain, -24.0f);
    set (2, &EqualizerBandNames::frequency, 1000.0f);
    update();
    testsupport::DesktopWindow window (curve);
    testsupport::InjectedInput mouse (curve);
    const auto start = handleCentre (2);
    auto& frequency = curve.getSmoother (2, ResponseCurveComponent::frequencySmoother);
    auto& gain = curve.getSmoother (2, ResponseCurveComponent::gainSmoother);

    mouse.press (curve, start);
    // A purely horizontal move of 120 pixels starts no ramp and opens no editor.
    mouse.dragTo (curve, start + juce::Point<float> (120.0f, 0.0f));
    EXPECT_FALSE (frequency.isRamping());
    EXPECT_FALSE (gain.isRamping());
    EXPECT_EQ (curve.getBandEditor(), nullptr);

    // Up by the whole height, to 2 kHz.
    const auto x2k = (float)(curve.getWidth() * std::log10 (100.0) / 3.0);
    mouse.dragTo (curve, { x2k, start.y - (float)curve.getHeight() });
    runRamp (frequency);
    runRamp (gain);
    EXPECT_FLOAT_EQ (get (2, &EqualizerBandNames::gain), 24.0f);
    EXPECT_NEAR (get (2, &EqualizerBandNames::frequency), 2000.0f, 10.0f);
    mouse.release (curve, { x2k, start.y - (float)curve.getHeight() });
    // A release after a drag opens no editor.
    EXPECT_EQ (curve.getBandEditor(), nullptr);
}

TEST_F (ResponseCurveTest, WheelOnAHandleChangesItsQ)
{
    testsupport::DesktopWindow window (curve);
    testsupport::InjectedInput mouse (curve);
    auto& q = curve.getSmoother (3, ResponseCurveComponent::qSmoother);
    // Read before the wheel; a wheel delta of 0.25 over the handle should add exactly 0.25 to this
    // normalised value.
    const auto before = q.getNormalisedValue();
    mouse.wheel (curve, handleCentre (3), 0.25f);
    runRamp (q);
    EXPECT_NEAR (q.getNormalisedValue(), before + 0.25f, 1.0e-4f);

    // Away from the handles the wheel does nothing.
    mouse.wheel (curve, { 5.0f, 5.0f }, 0.25f);
    EXPECT_FALSE (q.isRamping());
}

TEST_F (ResponseCurveTest, PopupsSitBesideTheHandleTowardsTheMiddle)
{
    set (2, &EqualizerBandNames::frequency, 1000.0f);
    set (2, &EqualizerBandNames::gain, 6.0f);
    set (0, &EqualizerBandNames::frequency, 200.0f);
    set (0, &EqualizerBandNames::gain, 6.0f);
    update();
    // At +6 dB the centre is y 150 − 6 × 140 / 24 = 115, so the 20-pixel handle's top is 105. The
    // x centres are 1000 × log10(50) / 3 ≈ 566 at 1 kHz and 1000 / 3 ≈ 333 at 200 Hz.
    EXPECT_EQ (curve.getBandHandle (2), juce::Rectangle<int> (556, 105, 20, 20));
    EXPECT_EQ (curve.getBandHandle (0), juce::Rectangle<int> (323, 105, 20, 20));
    // The handle's top-left corner counts as inside, but x 576 (556 + 20) is just past its right
    // edge and gives −1, meaning no band.
    EXPECT_EQ (curve.getBandAtPosition ({ 556, 105 }), 2);
    EXPECT_EQ (curve.getBandAtPosition ({ 576, 105 }), -1);

    testsupport::DesktopWindow window (curve);
    testsupport::InjectedInput mouse (curve);
    mouse.move (curve, handleCentre (2));
    ASSERT_NE (curve.getBandLabel(), nullptr);
    EXPECT_TRUE (curve.getBandLabel()->isVisible());
    // Band 2 lies right of the middle, so its read-out ends left of the handle, at x 551, and
    // starts 4 pixels below the handle's bottom, at y 129.
    EXPECT_EQ (curve.getBandLabel()->getBounds(), juce::Rectangle<int> (473, 129, 78, 91));

    mouse.click (curve, handleCentre (2));
    ASSERT_NE (curve.getBandEditor(), nullptr);
    EXPECT_EQ (curve.getBandEditor()->getBounds(), juce::Rectangle<int> (460, 129, 90, 81));
    EXPECT_FALSE (curve.getBandLabel()->isVisible());

    // Hovering the handle of the open editor shows no read-out.
    mouse.move (curve, handleCentre (2) + juce::Point<float> (2.0f, 2.0f));
    EXPECT_TRUE (curve.getBandLabel() == nullptr || !curve.getBandLabel()->isVisible());

    // Another band's handle: its read-out, on the other side, and the editor of band 2 goes.
    mouse.move (curve, handleCentre (0));
    ASSERT_NE (curve.getBandLabel(), nullptr);
    EXPECT_EQ (curve.getBandLabel()->getBand(), 0u);
    // Band 0 lies left of the middle, so its read-out starts 4 pixels right of the handle: 323 +
    // 20 + 4 = 347.
    EXPECT_EQ (curve.getBandLabel()->getPosition(), juce::Point<int> (347, 129));
    EXPECT_EQ (curve.getBandEditor(), nullptr);

    // Off the handles the read-out goes; leaving the curve closes everything.
    mouse.move (curve, { 20.0f, 280.0f });
    EXPECT_EQ (curve.getBandLabel(), nullptr);
    mouse.click (curve, handleCentre (2));
    ASSERT_NE (curve.getBandEditor(), nullptr);
    mouse.move (curve, { -200.0f, -200.0f });
    EXPECT_EQ (curve.getBandEditor(), nullptr);
}
