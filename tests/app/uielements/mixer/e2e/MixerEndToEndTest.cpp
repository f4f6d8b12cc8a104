// The whole road from the screen to the sound: six channels on the virtual inputs in four
// submixes, started by the screen's reload, a 1 kHz tone on the Game channel, and what the
// mix endpoints receive while the fader, mute, solo, link and monitoring change on screen.
#include "app/uielements/mixer/MixerScreenTestSupport.h"

#include <QTest>

#include <cmath>
#include <vector>

using namespace mixertest;

namespace {

constexpr float ToneAmplitude = 0.5f;
const QString GameDevice = QStringLiteral("Virtual input A");

class MixerEndToEndTest : public MixerScreenFixture
{
protected:
    void SetUp() override
    {
        MixerScreenFixture::SetUp();
        simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, ToneAmplitude);
        writeLayout(sixChannels());
        makeScreen().reloadFromSettings();
        ASSERT_TRUE(engine->isMixerRunning());
    }

    static mBus::Message post() { return mBus::Message(AppMixerScreen::mixerBus()); }

    static float levelDb(SubmixID submix) { return capturedLevelDb(submix); }

    // Drags the Game strip's fader to the position of `target` with the mouse.
    float dragGameFader(float target)
    {
        AppSynchronizedSlider *fader = strip("Game")->fader;
        const int travel = fader->height() - fader->props.barHeight;
        const int y = int(std::lround((1.0f - target / 100.0f) * travel));
        const QPoint from(fader->width() / 2, fader->height() / 2);
        QTest::mousePress(fader, Qt::LeftButton, Qt::NoModifier, from);
        // A drag of several steps: the strip row takes the first few moves to tell a vertical
        // drag from a scroll.
        constexpr int Steps = 8;
        for (int i = 1; i <= Steps; ++i) {
            const QPointF at(from.x(), from.y() + (y - from.y()) * i / double(Steps));
            QMouseEvent move(QEvent::MouseMove, at, fader->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(fader, &move);
        }
        QTest::mouseRelease(fader, Qt::LeftButton, Qt::NoModifier, QPoint(from.x(), y));
        return fader->value();
    }

    // Takes the level reports of the last advance as the screen does on the engine's signal.
    void takeLevels()
    {
        QCoreApplication::processEvents();
        screen->takeLevels();
    }
};

TEST_F(MixerEndToEndTest, TheGameFaderMuteSoloLinkAndMonitoringReachTheEndpoints)
{
    const float full = levelDb(Submix::Stream);
    const float expectedFull = 20.0f * std::log10(ToneAmplitude / std::sqrt(2.0f));
    ASSERT_NEAR(full, expectedFull, 0.1f) << "the tone at unity";
    takeLevels();
    const float meterAtUnity = strip("Game")->leftMeter->value();
    // The meter shows the RMS level on its 40 dB scale.
    EXPECT_NEAR(meterAtUnity, 40.0f + expectedFull, 0.5f);

    // The fader, dragged to 35, lowers the Stream endpoint by 6 dB.
    const float dragged = dragGameFader(35.0f);
    ASSERT_NEAR(dragged, 35.0f, 0.5f);
    EXPECT_NEAR(stored("Game").volume[Submix::Stream], dragged, 1e-3); // stored with six digits
    const float lowered = levelDb(Submix::Stream);
    EXPECT_NEAR(lowered - full, AppMixerScreen::volumeToDb(dragged), 0.1f);
    EXPECT_NEAR(lowered - full, -6.02f, 0.15f);
    takeLevels();
    EXPECT_NEAR(strip("Game")->leftMeter->value(), meterAtUnity + AppMixerScreen::volumeToDb(dragged), 0.5f)
        << "the strip's meter follows";

    // Mute silences it.
    QTest::mouseClick(strip("Game")->muteButton, Qt::LeftButton);
    EXPECT_LT(levelDb(Submix::Stream), -90.0f);
    QTest::mouseClick(strip("Game")->muteButton, Qt::LeftButton);
    EXPECT_NEAR(levelDb(Submix::Stream), lowered, 0.1f);

    // A solo on another strip mutes Game in Stream only.
    QTest::mouseClick(strip("Chat")->soloButton, Qt::LeftButton);
    EXPECT_LT(levelDb(Submix::Stream), -90.0f);
    EXPECT_NEAR(levelDb(Submix::VirtualMix1), full, 0.1f);
    QTest::mouseClick(strip("Chat")->soloButton, Qt::LeftButton);

    // Virtual Mix 1 at 50, linked: it follows the Stream fader at its distance.
    post() << MixerCommand::SelectSubmix << AppMixerScreen::submixText(Submix::VirtualMix1);
    post() << MixerCommand::Volume << QStringLiteral("Game") << GameDevice << 50.0f;
    QTest::mouseClick(strip("Game")->linkButton, Qt::LeftButton);
    ASSERT_TRUE(stored("Game").linked[Submix::VirtualMix1]);
    post() << MixerCommand::SelectSubmix << AppMixerScreen::submixText(Submix::Stream);
    const float distance = dragged - 50.0f;
    const float raised = dragGameFader(70.0f);
    EXPECT_NEAR(levelDb(Submix::VirtualMix1) - full, AppMixerScreen::volumeToDb(raised - distance), 0.1f);

    // Monitoring Virtual Mix 1 puts it on the Monitor endpoint, whose own Game is muted.
    post() << MixerCommand::Mute << QStringLiteral("Game") << int(Submix::Monitor) << true;
    EXPECT_LT(levelDb(Submix::Monitor), -90.0f);
    const float virtualMix1 = levelDb(Submix::VirtualMix1);
    post() << MixerCommand::SelectSubmix << AppMixerScreen::submixText(Submix::VirtualMix1);
    QTest::mouseClick(screen->monitorButton, Qt::LeftButton);
    ASSERT_TRUE(SettingsStore::isSubmixMonitored(Submix::VirtualMix1));
    EXPECT_NEAR(levelDb(Submix::Monitor), virtualMix1, 0.1f);
    // The monitored submix plays on the Monitor output instead of its own.
    EXPECT_LT(levelDb(Submix::VirtualMix1), -90.0f);
}

} // namespace
