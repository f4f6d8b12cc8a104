// The engine's equaliser facades: how stored bands become the filter bank's bands.
#include "engine/AudioEngine.h"
#include "engine/LevelMeter.h"
#include "engine/OutputEqBandCall.h"
#include "settings/EqRecords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Builds a stored band from plain values; the mode is cast from an int without a range check, so
// tests can store numbers that name no mode, such as the 9 in the preset test.
EqBand band(int idx, bool enabled, float freq, float gainDb, float width, int mode)
{
    EqBand b;
    b.idx = idx;
    b.enabled = enabled;
    b.freq = freq;
    b.gain = gainDb;
    b.width = width;
    b.mode = static_cast<BandModeValues::BandMode>(mode);
    return b;
}

TEST(FacadeTest, BandModesConvertAsTheFilterBankExpects)
{
    // LowShelf, HighShelf, Peak; any other stored number is no filter.
    EXPECT_EQ(OutputEqBandCall::filterTypeOf(BandModeValues::LowShelf), 1);
    EXPECT_EQ(OutputEqBandCall::filterTypeOf(BandModeValues::HighShelf), 2);
    EXPECT_EQ(OutputEqBandCall::filterTypeOf(BandModeValues::Peak), 3);
    // 3 lies just above and -1 just below the stored modes, which the preset test shows as 0 for
    // LowShelf, 1 for HighShelf and 2 for Peak.
    EXPECT_EQ(OutputEqBandCall::filterTypeOf(3), 0);
    EXPECT_EQ(OutputEqBandCall::filterTypeOf(-1), 0);
}

TEST(FacadeTest, PresetSendsItsFiveBandsInOrderDisabledWhileThePresetIsOff)
{
    EqPreset preset;
    // Each band probes one rule: band 1 is disabled on its own, band 2 has a gain of -100 dB and a
    // width of 0, and band 3 stores mode 9, which names no filter.
    preset.bands = {band(0, true, 25.0f, 3.0f, 0.7f, 0), band(1, false, 100.0f, -6.0f, 1.0f, 2),
                    band(2, true, 1000.0f, -100.0f, 0.0f, 2), band(3, true, 10000.0f, 0.0f, 2.0f, 9),
                    band(4, true, 15000.0f, 12.0f, 0.5f, 1)};

    preset.enabled = true;
    auto calls = OutputEqBandCall::forPreset(preset);
    const bool expectedOn[] = {true, false, true, true, true};
    // Traced from the stored modes 0, 2, 2, 9 and 1 through filterTypeOf: 1, 3, 3, 0 and 2.
    const int expectedType[] = {1, 3, 3, 0, 2};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].band, i);
        EXPECT_EQ(calls[i].enabled, expectedOn[i]);
        EXPECT_EQ(calls[i].filterType, expectedType[i]);
        EXPECT_EQ(calls[i].frequency, preset.bands[i].freq);
        EXPECT_EQ(calls[i].width, preset.bands[i].width); // a width of 0 passes too
        // Gain is compared with a float tolerance against gainFromDb, so the facade must use that
        // same dB conversion.
        EXPECT_FLOAT_EQ(calls[i].linearGain, gainFromDb(preset.bands[i].gain));
    }

    // Switched off: every band goes disabled, each with its stored values.
    preset.enabled = false;
    const auto off = OutputEqBandCall::forPreset(preset);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Comparing whole calls proves that switching the preset off changes only the enabled flag
        // and keeps band order, type, frequency, width and gain.
        OutputEqBandCall expected = calls[i];
        expected.enabled = false;
        EXPECT_EQ(off[i], expected);
    }
}

// Unlike forPreset, which passes a width of 0, a single band is refused at a width of 0.01 or less
// and at NaN; 0.02 below is the accepted case.
TEST(FacadeTest, SingleBandNeedsAWidthAboveOneHundredth)
{
    EXPECT_FALSE(OutputEqBandCall::forBand(band(2, true, 1000.0f, 6.0f, 0.01f, 2)).has_value());
    EXPECT_FALSE(OutputEqBandCall::forBand(band(2, true, 1000.0f, 6.0f, 0.0f, 2)).has_value());
    EXPECT_FALSE(OutputEqBandCall::forBand(band(2, true, 1000.0f, 6.0f, std::nanf(""), 2)).has_value());

    // Accepted though disabled: a single band is still sent, mode 0 becomes type 1, and -100 dB
    // gives a linear gain of exactly 0.
    const auto call = OutputEqBandCall::forBand(band(2, false, 1000.0f, -100.0f, 0.02f, 0));
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->band, 2);
    EXPECT_FALSE(call->enabled);
    EXPECT_EQ(call->filterType, 1);
    EXPECT_EQ(call->width, 0.02f);
    EXPECT_EQ(call->linearGain, 0.0f);
}

// Every facade on an engine whose mixer does not run: the blocking ones come back, the
// queries give their empty answers.
TEST(FacadeTest, FacadesOnAStoppedMixerAnswerEmpty)
{
    // The instance is created but its mixer is never started, so each call below runs against a
    // stopped mixer and must come back.
    AudioEngine *engine = AudioEngine::createInstance();
    ASSERT_NE(engine, nullptr);
    const QString channel = QStringLiteral("Virtual input A");
    engine->enableMonitoring(Submix::Stream);
    engine->disableMonitoring();
    engine->muteChannel(Submix::Stream, channel);
    engine->unmuteChannel(Submix::Stream, channel);
    engine->setChannelVolume(Submix::Stream, channel, -6.0f);
    engine->muteSamples(Submix::Stream);
    engine->unmuteSamples(Submix::Stream);
    engine->setSamplesVolume(Submix::Stream, -6.0f);
    engine->setSubmixVolume(Submix::Stream, -6.0f);
    engine->setVoiceFx(Submix::Stream, channel, true, 1, 0.5f, 0.5f, 2);
    engine->setTelephoneFx(Submix::Stream, channel, true, 0.5f);
    engine->setReverbFx(Submix::Stream, channel, true, 10.0f, 1.0f, 5000.0f, 0.5f);
    engine->setDelayFx(Submix::Stream, channel, true, 200.0f, 0.3f, 5000.0f, 0.5f);
    EqPreset preset;
    engine->setOutputEq(Submix::Stream, QStringLiteral("Speakers"), preset);
    engine->setOutputEqBand(Submix::Stream, QStringLiteral("Speakers"), band(0, true, 100.0f, 3.0f, 1.0f, 2));
    engine->enableSpectrumTap(Submix::Stream, SamplesChannelName);
    // A stopped mixer's tap reads as a buffer with no samples.
    EXPECT_EQ(engine->readSpectrumTap(Submix::Stream, SamplesChannelName).getNumSamples(), 0);
    engine->disableSpectrumTap(Submix::Stream, SamplesChannelName);
    engine->unloadSample(QStringLiteral("A1"));
    engine->triggerSample(QStringLiteral("A1"), Submix::Stream);
    engine->stopSample(QStringLiteral("A1"), Submix::Stream);
    engine->setSamplePlayStyle(QStringLiteral("A1"), 1, true);
    // playing starts true so the check below proves getSampleStatus clears it while reporting
    // failure.
    AudioSampleStatus status;
    status.playing = true;
    EXPECT_FALSE(engine->getSampleStatus(QStringLiteral("A1"), Submix::Stream, status));
    EXPECT_FALSE(status.playing);
    EXPECT_FALSE(engine->startRecording(Submix::Stream));
    engine->stopRecording(Submix::Stream);
    engine->cancelRecording(Submix::Stream);
    engine->startPreview(Submix::Stream);
    engine->stopPreview();
    EXPECT_FALSE(engine->showOlvaneWindow(Submix::Stream, QStringLiteral("Mic"), channel, 0, 0));
    engine->setVstWindowMoveRequest(10, 10, true);
    EXPECT_TRUE(engine->getVstWindowTitle().isEmpty());
    engine->setOlvaneParams(Submix::Stream, channel, QByteArray("state"));
    // Pairs with createInstance; the engine pointer must not be used after this.
    AudioEngine::destroyInstance();
}
} // namespace
