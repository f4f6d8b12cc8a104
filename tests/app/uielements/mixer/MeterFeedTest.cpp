// The meters of the mixer screen on a steady tone: every configuration resets them and empties
// the engine's level maps, and the tone comes back on its strip and the output meters within
// 100 ms of audio and the meters' next tick, whether the mixer restarted or not.
#include "MixerScreenTestSupport.h"

#include <chrono>

using namespace mixertest;

namespace {

const QString GameDevice = QStringLiteral("Virtual input A");
const QString ChatDevice = QStringLiteral("Virtual input B");

class MeterFeedTest : public MixerScreenFixture
{
protected:
    void SetUp() override
    {
        MixerScreenFixture::SetUp();
        // A 1 kHz sine at -20 dBFS peak on channel A: -23 dB RMS on the meters.
        simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, 0.1f);
        writeLayout({{"Game", GameDevice}, {"Chat", ChatDevice}});
    }

    void TearDown() override
    {
        simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSilence();
        MixerScreenFixture::TearDown();
    }

    // 100 ms of audio on the manual clock, the screen's queued calls handled as they come, and
    // the meters' next tick, before which the screen takes the levels.
    static void playHundredMilliseconds()
    {
        for (int ms = 0; ms < 100; ms += 10) {
            simulator().clock().advance(std::chrono::milliseconds(10));
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(waitForMetersTick());
    }

    // The meters' value of -23 dB: the meter's maximum (40) less 23.
    static bool showsTone(const ColorVUMeter *meter) { return std::abs(meter->value() - 17.0f) < 1.0f; }
    static bool isEmpty(const ColorVUMeter *meter) { return meter->value() == meter->props.min; }

    void expectMetersEmptyThenTone(const char *after)
    {
        SCOPED_TRACE(after);
        EXPECT_TRUE(isEmpty(strip("Game")->leftMeter)) << "the configuration resets the meters";
        EXPECT_TRUE(isEmpty(screen->leftMeter));
        playHundredMilliseconds();
        EXPECT_TRUE(showsTone(strip("Game")->leftMeter)) << strip("Game")->leftMeter->value();
        EXPECT_TRUE(showsTone(strip("Game")->rightMeter)) << strip("Game")->rightMeter->value();
        EXPECT_TRUE(showsTone(screen->leftMeter)) << screen->leftMeter->value();
        EXPECT_TRUE(showsTone(screen->rightMeter)) << screen->rightMeter->value();
        EXPECT_TRUE(isEmpty(strip("Chat")->leftMeter)) << "a silent channel stays empty";
    }
};

TEST_F(MeterFeedTest, ASteadyToneShowsAfterStartEachSubmixChangeAndAReload)
{
    makeScreen().reloadFromSettings();
    ASSERT_TRUE(engine->isMixerRunning());
    expectMetersEmptyThenTone("Start Mixing");

    // The tone plays on, at the same level, while the screen changes around it.
    for (SubmixID submix : {Submix::VirtualMix1, Submix::Monitor, Submix::Stream}) {
        mBus::Message(AppMixerScreen::mixerBus())
            << MixerCommand::SelectSubmix << AppMixerScreen::submixText(submix);
        ASSERT_EQ(screen->currentSubmix(), submix);
        expectMetersEmptyThenTone(qPrintable(AppMixerScreen::submixText(submix)));
    }

    // Back from the setup screen with nothing changed: no restart, the same reload.
    AudioSubmixOutput *running = output(mixEndpoint(Submix::Stream));
    screen->reloadFromSettings();
    ASSERT_EQ(output(mixEndpoint(Submix::Stream)), running);
    expectMetersEmptyThenTone("a return from setup");
}

} // namespace
