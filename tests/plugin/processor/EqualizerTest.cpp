/*
 * Checks the equaliser module's band responses and the ways new settings reach it. The fixture
 * bypasses every band at construction, setBand enables one band and writes its type, frequency, Q
 * and gain, and makeEqualizer prepares a fresh Equalizer for 480-sample blocks with its mix
 * smoother fixed at 1. measureDb runs a one-second sine and compares the output and input RMS over
 * the last half. The tests compare magnitudes with JUCE's IIR coefficient makers, check the
 * frequency limit below Nyquist, exact pass-through, realtime and offline updates, the shared mix
 * ramp, the band type rule, and that coefficient installs do not allocate.
 */
#include "ModuleTestSupport.h"
#include "support/AllocationCounter.h"

#include "processor/Equalizer.h"
#include "support/TestLabels.h"

#include <gtest/gtest.h>

namespace
{
using JuceCoefficients = juce::dsp::IIR::Coefficients<float>;

class EqualizerTest : public ::testing::Test
{
protected:
    // Every band starts bypassed, so a test only hears the bands it enables with setBand.
    EqualizerTest()
    {
        for (int band = 0; band < EqualizerSettings::numBands; ++band)
            processor.set ("EQ_BAND_BYPASS_" + juce::String (band), 1.0f);
    }

    void setBand (int band, int choice, float frequency, float q, float gainDb)
    {
        const auto suffix = "_" + juce::String (band);
        processor.set ("EQ_BAND_BYPASS" + suffix, 0.0f);
        processor.set ("EQ_BAND_TYPE" + suffix, (float)choice);
        processor.set ("EQ_BAND_FREQ" + suffix, frequency);
        processor.set ("EQ_BAND_QF" + suffix, q);
        processor.set ("EQ_BAND_A_GAIN" + suffix, gainDb);
    }

    std::unique_ptr<Equalizer> makeEqualizer (double sampleRate)
    {
        auto equalizer = std::make_unique<Equalizer> (&processor.apvts);
        equalizer->prepareToPlay (sampleRate, 480);
        // Current and target both at 1 means no mix ramp, so measurements see the filters alone.
        equalizer->mixSmoother.setCurrentAndTargetValue (1.0f);
        return equalizer;
    }

    // Steady-state gain in dB of a sine through the equaliser, from the RMS of the second half second.
    static float measureDb (Equalizer& equalizer, double frequency, double sampleRate)
    {
        // numSamples equals the rate, one second. The RMS ratio over the second half is converted
        // to dB; for example, a ratio of about 3.98 reads as 12 dB.
        const auto numSamples = (int)sampleRate;
        const auto input = makeSignal (2, numSamples, sine (frequency, sampleRate, 0.1f));
        auto output = input;
        processInBlocks (equalizer, output, 480);
        const auto half = numSamples / 2;
        return toDb (output.getRMSLevel (0, half, numSamples - half) / input.getRMSLevel (0, half, numSamples - half));
    }

    ModuleTestProcessor processor;
};
}

QUILLON_TEST_LABELS (EqualizerTest, realtime);

TEST_F (EqualizerTest, BandMagnitudesMatchJuceFilters)
{
    constexpr double sampleRate = 48000.0;
    struct Case
    {
        const char* name;
        int band, choice;
        float frequency, q, gainDb;
        JuceCoefficients::Ptr reference;
    };
    // For example, gain (6.0f) is 10^0.3, about 1.995.
    const auto gain = [] (float db) { return std::pow (10.0f, db / 20.0f); };
    // The choices follow the type rule tested below: choice 0 gives a low shelf on band index 0
    // and a high shelf on index 4, while any other choice there, and any choice on index 2, gives
    // a peak.
    const Case cases[] = {
        { "band 1 low shelf", 0, 0, 100.0f, 0.71f, 6.0f,
          JuceCoefficients::makeLowShelf (sampleRate, 100.0f, 0.71f, gain (6.0f)) },
        { "band 1 peak (any choice above 0)", 0, 1, 150.0f, 2.0f, -9.0f,
          JuceCoefficients::makePeakFilter (sampleRate, 150.0f, 2.0f, gain (-9.0f)) },
        { "band 3 peak", 2, 2, 1000.0f, 1.5f, 8.0f,
          JuceCoefficients::makePeakFilter (sampleRate, 1000.0f, 1.5f, gain (8.0f)) },
        { "band 5 high shelf", 4, 0, 8000.0f, 0.71f, -6.0f,
          JuceCoefficients::makeHighShelf (sampleRate, 8000.0f, 0.71f, gain (-6.0f)) },
        { "band 5 peak", 4, 3, 10000.0f, 4.0f, 10.0f,
          JuceCoefficients::makePeakFilter (sampleRate, 10000.0f, 4.0f, gain (10.0f)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // processor outlives the loop, so each case re-bypasses all bands; otherwise the previous
        // case's band would still be active.
        for (int band = 0; band < EqualizerSettings::numBands; ++band)
            processor.set ("EQ_BAND_BYPASS_" + juce::String (band), 1.0f);
        setBand (c.band, c.choice, c.frequency, c.q, c.gainDb);
        auto equalizer = makeEqualizer (sampleRate);
        for (const auto frequency : { 50.0, 100.0, 150.0, 400.0, 1000.0, 3000.0, 8000.0, 10000.0, 16000.0 })
        {
            const auto expected
                = (float)juce::Decibels::gainToDecibels (c.reference->getMagnitudeForFrequency (frequency, sampleRate));
            // Each frequency is measured with its own one-second run on the same equaliser, within
            // 0.1 dB of the JUCE magnitude.
            EXPECT_NEAR (measureDb (*equalizer, frequency, sampleRate), expected, 0.1f) << frequency << " Hz";
        }
    }
}

TEST_F (EqualizerTest, BandFrequencyStaysBelowNyquist)
{
    // 20 kHz at a 32 kHz rate is filtered at 0.49 of the rate, where the shelf is stable.
    constexpr double sampleRate = 32000.0;
    setBand (4, 0, 20000.0f, 0.71f, 12.0f);
    auto equalizer = makeEqualizer (sampleRate);
    // 15680 Hz is 0.49 of 32000 Hz, and 10^0.6 is the 12 dB gain set on the band.
    const auto reference = JuceCoefficients::makeHighShelf (sampleRate, 15680.0f, 0.71f, std::pow (10.0f, 0.6f));
    for (const auto frequency : { 1000.0, 8000.0, 14000.0 })
        EXPECT_NEAR (measureDb (*equalizer, frequency, sampleRate),
                     juce::Decibels::gainToDecibels (reference->getMagnitudeForFrequency (frequency, sampleRate)), 0.1)
            << frequency;
}

TEST_F (EqualizerTest, BypassedBandsAndFlatBandsPassTheInputUnchanged)
{
    const auto input = makeSignal (2, 4800, sine (440.0, 48000.0, 0.5f));
    // Exact equality: a bypassed band, or an active band at 0 dB, must not change a single sample.
    const auto expectUnchanged = [this, &input]
    {
        auto equalizer = makeEqualizer (48000.0);
        auto output = input;
        processInBlocks (*equalizer, output, 480);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i)) << i;
    };

    // Every band bypassed, whatever its settings.
    for (int band = 0; band < EqualizerSettings::numBands; ++band)
    {
        // Settings that would colour the sound, a 12 dB shelf at 440 Hz, are written first and
        // then bypassed.
        setBand (band, 0, 440.0f, 4.0f, 12.0f);
        processor.set ("EQ_BAND_BYPASS_" + juce::String (band), 1.0f);
    }
    expectUnchanged();

    // Every band active at 0 dB: shelves and peaks at unity gain.
    for (int band = 0; band < EqualizerSettings::numBands; ++band)
        setBand (band, band % 2, 440.0f, 4.0f, 0.0f);
    expectUnchanged();
}

TEST_F (EqualizerTest, RealtimeChangesArriveThroughTheMessageThread)
{
    setBand (2, 2, 1000.0f, 1.0f, 0.0f);
    auto equalizer = makeEqualizer (48000.0);
    EXPECT_NEAR (measureDb (*equalizer, 1000.0, 48000.0), 0.0f, 0.05f);

    processor.set ("EQ_BAND_A_GAIN_2", 12.0f);
    // The new 12 dB gain is not heard yet, because in realtime mode the blocks alone do not pick
    // it up.
    EXPECT_NEAR (measureDb (*equalizer, 1000.0, 48000.0), 0.0f, 0.05f);

    // Running the message loop for 20 ms lets the new coefficients be computed there; the blocks
    // after it measure the 12 dB boost.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_NEAR (measureDb (*equalizer, 1000.0, 48000.0), 12.0f, 0.05f);
}

TEST_F (EqualizerTest, OfflineRenderingPicksUpChangesWithoutTheMessageThread)
{
    setBand (2, 2, 1000.0f, 1.0f, 0.0f);
    auto equalizer = makeEqualizer (48000.0);
    // In non-realtime mode the same change is heard at once, without running the message loop.
    equalizer->setNonRealtime (true);
    processor.set ("EQ_BAND_A_GAIN_2", 12.0f);
    EXPECT_NEAR (measureDb (*equalizer, 1000.0, 48000.0), 12.0f, 0.05f);

    // A set computed later on the message thread from the same values changes nothing.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_NEAR (measureDb (*equalizer, 1000.0, 48000.0), 12.0f, 0.05f);
}

TEST_F (EqualizerTest, MixRampIsSharedByBothChannels)
{
    setBand (2, 2, 1000.0f, 1.0f, 12.0f);
    auto equalizer = makeEqualizer (48000.0);
    // A 20 ms ramp at 48 kHz lasts 960 samples, the length of the block below, so the ramp ends
    // exactly with the block and isSmoothing is false afterwards.
    equalizer->mixSmoother.reset (48000.0, 0.02);
    equalizer->mixSmoother.setCurrentAndTargetValue (0.0f);
    equalizer->mixSmoother.setTargetValue (1.0f);

    auto signal = makeSignal (2, 960, sine (1000.0, 48000.0, 0.1f));
    juce::MidiBuffer midi;
    equalizer->processBlock (signal, midi);
    // Both channels carry the same sine, so equal samples mean each sample index got the same mix
    // value on both channels.
    for (int i = 0; i < signal.getNumSamples(); ++i)
        ASSERT_EQ (signal.getSample (0, i), signal.getSample (1, i)) << i;
    EXPECT_FALSE (equalizer->mixSmoother.isSmoothing());
}

TEST (EqualizerSettingsTest, BandTypeFollowsTheBandsAllowedTypes)
{
    ModuleTestProcessor processor;
    struct Case
    {
        int band, choice;
        EqualizerFilterType type;
    };
    // Band index 0 is a low shelf only for choice 0 and index 4 a high shelf only for choice 0;
    // every other choice, and every choice on index 2, is a peak.
    for (const auto& c : { Case { 0, 0, EqualizerFilterType::lowShelf }, Case { 0, 1, EqualizerFilterType::peak },
                           Case { 2, 0, EqualizerFilterType::peak }, Case { 4, 0, EqualizerFilterType::highShelf },
                           Case { 4, 4, EqualizerFilterType::peak } })
    {
        processor.set ("EQ_BAND_TYPE_" + juce::String (c.band), (float)c.choice);
        const auto band = getEqualizerSettings (processor.apvts).bands[(size_t)c.band];
        EXPECT_EQ (band.choiceIndex, c.choice);
        EXPECT_EQ (band.filterType, c.type) << c.band << " " << c.choice;
    }
}

TEST_F (EqualizerTest, InstallingCoefficientsAllocatesNothingOnTheAudioThread)
{
    // The allocation counter is not available in every build, and then the test is skipped.
    if (!ScopedAllocationCount::available())
        GTEST_SKIP() << "the sanitizer owns the allocator";

    setBand (2, 2, 1000.0f, 1.0f, 6.0f);
    auto equalizer = makeEqualizer (48000.0);
    auto block = makeSignal (2, 480, sine (1000.0, 48000.0, 0.1f));
    // 3 * 480 + 17 = 1457 samples, longer than the prepared 480 and not a multiple of it.
    auto longBlock = makeSignal (2, 3 * 480 + 17, sine (1000.0, 48000.0, 0.1f));
    juce::MidiBuffer midi;

    // Offline: the audio thread computes the new coefficients itself.
    equalizer->setNonRealtime (true);
    // Three changes at once: band 2's gain, band 0's type, and band 0 leaving bypass.
    processor.set ("EQ_BAND_A_GAIN_2", -6.0f);
    processor.set ("EQ_BAND_TYPE_0", 0.0f);
    processor.set ("EQ_BAND_BYPASS_0", 0.0f);
    {
        ScopedAllocationCount count;
        equalizer->processBlock (block, midi);
        equalizer->processBlock (longBlock, midi);
        EXPECT_EQ (count.count(), 0);
    }

    // Realtime: a set computed on the message thread is taken over.
    equalizer->setNonRealtime (false);
    processor.set ("EQ_BAND_BYPASS_0", 1.0f);
    // The new set is computed here on the test thread, so the block below only has to take it
    // over, and must do so without allocating.
    equalizer->updateCoefficients();
    {
        ScopedAllocationCount count;
        equalizer->processBlock (block, midi);
        EXPECT_EQ (count.count(), 0);
    }
}
