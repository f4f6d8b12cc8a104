// Sound through the whole engine on the simulated hardware: a channel endpoint through the
// ASIO driver, the capture rings, the hosted Olvane instance, mute and volume, the submix
// output and back out of a mix endpoint, on the manual clock.
#include "DeviceTestSupport.h"
#include "support/TestLabels.h"

#include <cmath>
#include <vector>

namespace {
const QString ChannelA = QStringLiteral("Virtual input A");
const QString Microphone = QStringLiteral("Microphone (USB Audio)");
const QString Headset = QStringLiteral("Headset (USB Audio)");
const QString StreamMix = StravonEndpoints::MixEndpoints[Submix::Stream];
const QString MonitorMix = StravonEndpoints::MixEndpoints[Submix::Monitor];
constexpr float SineAmplitude = 0.5f;
constexpr float MicrophoneAmplitude = 0.3f;
// Ten periods of 1 kHz at 48000 Hz: the RMS of a window is exact whatever its phase.
constexpr int Window = 480;

float rmsDb(const std::vector<float> &samples, size_t from, size_t window)
{
    double sum = 0.0;
    for (size_t i = from; i < from + window; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    const double rms = std::sqrt(sum / window);
    return rms > 1e-5 ? static_cast<float>(20.0 * std::log10(rms)) : -100.0f;
}

// Every window from `skip` samples on is within 0.1 dB of the expected level; the first one
// that is not is named.
::testing::AssertionResult steadyAt(const std::vector<float> &samples, size_t skip, float expectedDb,
                                    float tolerance = 0.1f, size_t window = Window)
{
    if (samples.size() < skip + window)
        return ::testing::AssertionFailure() << "only " << samples.size() << " samples";
    for (size_t from = skip; from + window <= samples.size(); from += window) {
        const float level = rmsDb(samples, from, window);
        if (std::abs(level - expectedDb) > tolerance)
            return ::testing::AssertionFailure()
                << "window at sample " << from << " is " << level << " dB, expected " << expectedDb;
    }
    return ::testing::AssertionSuccess();
}

float sineDb(float gainDb, float amplitude = SineAmplitude)
{
    return 20.0f * std::log10(amplitude / std::sqrt(2.0f)) + gainDb;
}

class EndToEndTest : public SimulatedDeviceFixture
{
protected:
    void SetUp() override
    {
        SimulatedDeviceFixture::SetUp();
        ASSERT_TRUE(simulator().addSystemDevice(Microphone, true, 44100));
        ASSERT_TRUE(simulator().addSystemDevice(Headset, false, 44100));
        simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, SineAmplitude);
        simulator().source(Microphone)->setSine(440.0, MicrophoneAmplitude);
        configure({ChannelA, Microphone}, {StreamMix, MonitorMix, Headset},
                  {Submix::Stream, Submix::Monitor, Submix::VirtualMix1});
        mixer.start(&callbacks, nullptr);
        ASSERT_TRUE(callbacks.notStarted.isEmpty());
        mixer.setSubmixVolume(Submix::Stream, 0.0f);
        mixer.setSubmixVolume(Submix::Monitor, 0.0f);
        mixer.setSubmixVolume(Submix::VirtualMix1, 0.0f);
    }

    // Advances the clock by `ms` in 100 ms steps and returns what the sink received meanwhile.
    std::vector<float> record(const QString &sinkName, int ms)
    {
        SignalSink &sink = *simulator().sink(sinkName);
        sink.clearCapture();
        sink.captureToMemory(48 * ms + Window);
        for (int t = 0; t < ms; t += 100)
            advanceMs(100);
        std::vector<float> left = sink.capturedLeft();
        sink.setMeterOnly();
        return left;
    }

    juce::AudioPluginInstance *streamInstance() { return mixer.input(0)->pluginInstance(Submix::Stream); }
};
} // namespace

QUILLON_TEST_LABELS(EndToEndTest, e2e realtime);

TEST_F(EndToEndTest, SineComesOutOfTheStreamMixAtVolumeMuteAndPluginGain)
{
    ASSERT_NE(streamInstance(), nullptr) << "Olvane.vst3 next to the test program: build Olvane_VST3";
    mixer.setPluginState(Submix::Stream, ChannelA, olvaneState(-4.5f));
    const float pluginDb = outputGainDb(*streamInstance());
    ASSERT_FLOAT_EQ(pluginDb, -4.5f);
    mixer.unmuteChannel(Submix::Stream, ChannelA);
    mixer.setChannelVolume(Submix::Stream, ChannelA, -6.0f);

    // A minute without a dropout, after the first half second.
    const std::vector<float> minute = record(StreamMix, 60000);
    ASSERT_GE(minute.size(), size_t(48000 * 60 - Window));
    EXPECT_TRUE(steadyAt(minute, 24000, sineDb(-6.0f + pluginDb)));

    // Muted: silence.
    mixer.muteChannel(Submix::Stream, ChannelA);
    EXPECT_TRUE(steadyAt(record(StreamMix, 1000), 4800, -100.0f, 0.0f));

    // Unmuted with another state and volume.
    mixer.unmuteChannel(Submix::Stream, ChannelA);
    mixer.setChannelVolume(Submix::Stream, ChannelA, 0.0f);
    mixer.setPluginState(Submix::Stream, ChannelA, olvaneState(6.0f));
    EXPECT_TRUE(steadyAt(record(StreamMix, 1000), 4800, sineDb(6.0f)));

    // The headset's submix does not carry the channel, the microphone is muted everywhere.
    EXPECT_TRUE(steadyAt(record(Headset, 1000), 0, -100.0f, 0.0f));
}

TEST_F(EndToEndTest, PluginStateWhileMonitoringReachesWhatTheMonitorPlays)
{
    ASSERT_NE(streamInstance(), nullptr) << "Olvane.vst3 next to the test program: build Olvane_VST3";
    mixer.unmuteChannel(Submix::Stream, ChannelA);
    mixer.setChannelVolume(Submix::Stream, ChannelA, -3.0f);
    // The engine's start order: monitoring first, then the stored states.
    mixer.enableMonitoring(Submix::Stream);
    mixer.setPluginState(Submix::Stream, ChannelA, olvaneState(-9.0f));
    EXPECT_TRUE(steadyAt(record(MonitorMix, 2000), 4800, sineDb(-12.0f)));

    mixer.setPluginState(Submix::Stream, ChannelA, olvaneState(3.0f));
    EXPECT_TRUE(steadyAt(record(MonitorMix, 1000), 4800, sineDb(0.0f)));
    // The monitored submix's own output is silent meanwhile.
    EXPECT_TRUE(steadyAt(record(StreamMix, 1000), 0, -100.0f, 0.0f));

    mixer.disableMonitoring();
    EXPECT_TRUE(steadyAt(record(StreamMix, 1000), 4800, sineDb(0.0f)));
}

TEST_F(EndToEndTest, MicrophoneAt44100HzReachesTheHeadsetAt44100Hz)
{
    auto *instance = mixer.input(1)->pluginInstance(Submix::VirtualMix1);
    ASSERT_NE(instance, nullptr) << "Olvane.vst3 next to the test program: build Olvane_VST3";
    mixer.setPluginState(Submix::VirtualMix1, Microphone, olvaneState(-2.0f));
    mixer.unmuteChannel(Submix::VirtualMix1, Microphone);
    mixer.setChannelVolume(Submix::VirtualMix1, Microphone, -1.0f);

    // Converted to 48000 Hz on the way in and back on the way out, in 100 ms blocks. 4410
    // samples hold 44 whole periods of 440 Hz at 44100 Hz. The 1 kHz channel is not in this
    // submix.
    const std::vector<float> heard = record(Headset, 5000);
    EXPECT_TRUE(steadyAt(heard, 44100, sineDb(-3.0f, MicrophoneAmplitude), 0.1f, 4410));
}
