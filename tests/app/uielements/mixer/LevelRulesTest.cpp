// The level rules on the real engine: the fader law, links, mute and solo per submix and
// monitoring, read back from the store and from the running mixer.
#include "MixerScreenTestSupport.h"

#include "app/uielements/windows/WindowTestSupport.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorDialog.h"

#include <QFile>
#include <QSettings>
#include <QTest>

#include <cmath>

using namespace mixertest;
using namespace windowtest;

namespace {

// Both devices are virtual inputs that no test here removes. The fixture's two channels sit on
// them, so the engine checks always find their inputs.
const QString GameDevice = QStringLiteral("Virtual input A");
const QString ChatDevice = QStringLiteral("Virtual input B");

// Every test here starts from a running mixer, with Game and Chat at the stored default levels on
// every submix.
class LevelRulesTest : public MixerScreenFixture
{
protected:
    void SetUp() override
    {
        MixerScreenFixture::SetUp();
        writeLayout({{"Game", GameDevice}, {"Chat", ChatDevice}});
        makeScreen().reloadFromSettings();
        // An ASSERT inside SetUp stops the test body from running when the mixer did not start, so
        // the body's engine reads never see a missing mixer.
        ASSERT_TRUE(engine->isMixerRunning());
    }

    // Each call builds a fresh message on the mixer bus. The checks right after each post rely on
    // the command having taken effect once the statement ends.
    static mBus::Message post() { return mBus::Message(AppMixerScreen::mixerBus()); }
    static void select(SubmixID submix)
    {
        post() << MixerCommand::SelectSubmix << AppMixerScreen::submixText(submix);
    }

    // These helpers read the running engine's state rather than the store, so the tests can
    // compare the two sources.
    bool muted(const QString &device, SubmixID submix) const { return input(device)->isMuted(submix); }
    float volumeDb(const QString &device, SubmixID submix) const { return input(device)->volumeDb(submix); }
    // The samples channel's mute is read from the submix's output on its mix endpoint.
    bool samplesMuted(SubmixID submix) const { return output(mixEndpoint(submix))->samplesMuted(); }
};

TEST(FaderLaw, SeventyIsUnityAndZeroIsSilence)
{
    // The cases fit 20·log10(volume / 70) floored at -100 dB. For example, 100 gives
    // 20·log10(1.4286) ≈ 3.098, and 35 gives 20·log10(0.5) ≈ -6.021. The value 0.0007 gives a
    // ratio of 0.00001, exactly at the floor, and zero and negative volumes give the floor as
    // well.
    const struct
    {
        float volume, db;
    } cases[] = {{0.0f, -100.0f},  {-5.0f, -100.0f}, {70.0f, 0.0f},
                 {100.0f, 3.098f}, {35.0f, -6.021f}, {0.0007f, -100.0f}}; // 20 log10(0.00001) is -100 exactly
    for (const auto &c : cases)
        EXPECT_NEAR(AppMixerScreen::volumeToDb(c.volume), c.db, 0.001f) << c.volume;
}

TEST_F(LevelRulesTest, ALinkedSubmixFollowsTheStreamFaderAtItsDistance)
{
    // Stream 70, Virtual Mix 1 at 50, then linked there: the distance is 20.
    select(Submix::VirtualMix1);
    post() << MixerCommand::Volume << QStringLiteral("Game") << GameDevice << 50.0f;
    // The button is checked by hand, as a click would leave it, because the Link command is posted
    // directly rather than through the button.
    strip("Game")->linkButton->props.checked = true;
    post() << MixerCommand::Link << QStringLiteral("Game") << true;
    EXPECT_FLOAT_EQ(stored("Game").linkedDelta[Submix::VirtualMix1], 20.0f);
    // The ghost value shows the Stream level of 70 on the linked fader.
    EXPECT_FLOAT_EQ(strip("Game")->fader->ghostValue(), 70.0f);

    select(Submix::Stream);
    const struct
    {
        // Each linked level is the Stream level less the distance of 20: 100 gives 80, 70 gives
        // 50, and 10 would give -10 but is stored as 0.
        float stream, linked;
    } steps[] = {{100.0f, 80.0f}, {10.0f, 0.0f}, {70.0f, 50.0f}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.stream);
        post() << MixerCommand::Volume << QStringLiteral("Game") << GameDevice << step.stream;
        EXPECT_FLOAT_EQ(stored("Game").volume[Submix::Stream], step.stream);
        EXPECT_FLOAT_EQ(stored("Game").volume[Submix::VirtualMix1], step.linked);
        // Each level is checked twice: in the store, and in the engine's dB through the fader law,
        // so both paths agree.
        EXPECT_NEAR(volumeDb(GameDevice, Submix::VirtualMix1), AppMixerScreen::volumeToDb(step.linked), 1e-4);
        EXPECT_NEAR(volumeDb(GameDevice, Submix::Stream), AppMixerScreen::volumeToDb(step.stream), 1e-4);
        // Unlinked submixes keep their own level.
        EXPECT_FLOAT_EQ(stored("Game").volume[Submix::VirtualMix2], 70.0f);
    }
}

TEST_F(LevelRulesTest, MovingALinkedFaderOnVirtualMix2ChangesOnlyItsOwnKeys)
{
    select(Submix::VirtualMix2);
    strip("Game")->linkButton->props.checked = true;
    post() << MixerCommand::Link << QStringLiteral("Game") << true;
    // Linking happens while both levels are at 70; the fader is then moved to 40 on Virtual Mix 2.
    // The distance becomes 70 - 40 = 30 while Stream stays at 70.
    post() << MixerCommand::Volume << QStringLiteral("Game") << GameDevice << 40.0f;
    const ChannelSettings game = stored("Game");
    // Virtual Mix 2 is submix 3: the "_3" keys.
    EXPECT_TRUE(game.linked[Submix::VirtualMix2]);
    EXPECT_FLOAT_EQ(game.linkedDelta[Submix::VirtualMix2], 30.0f);
    EXPECT_FLOAT_EQ(game.volume[Submix::VirtualMix2], 40.0f);
    EXPECT_FLOAT_EQ(game.volume[Submix::Stream], 70.0f);
    // Virtual Mix 1's link keys stay untouched by a change made on Virtual Mix 2.
    EXPECT_FLOAT_EQ(game.linkedDelta[Submix::VirtualMix1], 0.0f);
    EXPECT_FALSE(game.linked[Submix::VirtualMix1]);
    EXPECT_NEAR(volumeDb(GameDevice, Submix::VirtualMix2), AppMixerScreen::volumeToDb(40.0f), 1e-4);
}

TEST_F(LevelRulesTest, AFaderStepIsJournaledAndItsReleaseWritesTheFile)
{
    // The path is built the same way QSettings builds it for the store's user scope, so the test
    // reads the very file the store writes.
    const QString file = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                   SettingsStore::OrganizationName, SettingsStore::ApplicationName)
                             .fileName();
    const QString journal = SettingsStore::journalPath(file);
    // Folding first removes any leftover journal, so a journal found after the press comes from
    // the press alone.
    SettingsStore::foldJournal();
    AppSynchronizedSlider *fader = strip("Game")->fader;
    // A press in the middle moves the fader to the value there, and that step is stored at once.
    QTest::mousePress(fader, Qt::LeftButton, Qt::NoModifier, QPoint(fader->width() / 2, fader->height() / 2));
    EXPECT_TRUE(QFile::exists(journal)) << "the step is on disk in the journal";
    const float pressed = fader->value();
    EXPECT_NEAR(stored("Game").volume[Submix::Stream], pressed, 1e-3);
    QTest::mouseRelease(fader, Qt::LeftButton, Qt::NoModifier,
                        QPoint(fader->width() / 2, fader->height() / 2));
    EXPECT_FALSE(QFile::exists(journal)) << "the release folds the journal into the file";
    QSettings onDisk(file, QSettings::NativeFormat);
    // Stream is submix 0, so its level sits under the Game channel's "volume_0" key.
    EXPECT_NEAR(onDisk.value("V2/current_settings/channels/Game/volume_0").toFloat(), pressed, 1e-3);
}

TEST_F(LevelRulesTest, MuteAndSoloCombinePerSubmix)
{
    // Mute and solo take the submix as an int, and they act on that submix only.
    post() << MixerCommand::Mute << QStringLiteral("Game") << int(Submix::Stream) << true;
    EXPECT_TRUE(muted(GameDevice, Submix::Stream));
    EXPECT_FALSE(muted(GameDevice, Submix::VirtualMix1));

    // A solo in Stream mutes the others and the Samples channel there only; the soloed
    // channel plays although it is muted.
    post() << MixerCommand::Solo << QStringLiteral("Game") << int(Submix::Stream) << true;
    EXPECT_FALSE(muted(GameDevice, Submix::Stream));
    EXPECT_TRUE(muted(ChatDevice, Submix::Stream));
    EXPECT_TRUE(samplesMuted(Submix::Stream));
    EXPECT_FALSE(muted(ChatDevice, Submix::VirtualMix1));
    EXPECT_FALSE(samplesMuted(Submix::VirtualMix1));

    // Removing the solo brings back Game's own mute in Stream and unmutes Chat and the samples
    // there.
    post() << MixerCommand::Solo << QStringLiteral("Game") << int(Submix::Stream) << false;
    EXPECT_TRUE(muted(GameDevice, Submix::Stream)) << "without solo the mute counts again";
    EXPECT_FALSE(muted(ChatDevice, Submix::Stream));
    EXPECT_FALSE(samplesMuted(Submix::Stream));

    // A samples solo in Virtual Mix 2 mutes the channels there while the samples keep playing.
    post() << MixerCommand::SamplesSolo << int(Submix::VirtualMix2) << true;
    EXPECT_TRUE(muted(GameDevice, Submix::VirtualMix2));
    EXPECT_FALSE(samplesMuted(Submix::VirtualMix2));
}

TEST_F(LevelRulesTest, MonitoringIsRefusedWithoutAnOutputAndLeavesTheMonitorSwitchesAlone)
{
    // Virtual Mix 1 without an output: monitoring it is refused.
    select(Submix::VirtualMix1);
    // With no output on Virtual Mix 1, the screen has no output to monitor for the selected
    // submix.
    mBus::Message(AppMixerScreen::mixerBus()) << MixerCommand::SelectDestination << noOutput();
    QString shown;
    // The first callback records the refusal box's text while its loop runs, and the second
    // presses Ok to close it, so the Monitor post below returns.
    whileRunning([&] { shown = runningDialog() ? runningDialog()->text() : QString(); },
                 [] { releaseDialogButton(QStringLiteral("Ok")); });
    // The switch is checked by hand, as a click would leave it, so the test can see the refusal
    // uncheck it again.
    screen->monitorButton->props.checked = true;
    post() << MixerCommand::Monitor << true;
    EXPECT_EQ(shown, AppMixerScreen::MonitoringRefusedText);
    EXPECT_EQ(
        shown.toStdString(),
        "Please ensure that at least one submix has an output device selected.\nIf all the submixes have "
        "\"No Output\" selected in the output devices,\nthe monitoring mode cannot be activated.");
    EXPECT_FALSE(screen->monitorButton->props.checked);
    EXPECT_FALSE(SettingsStore::isSubmixMonitored(Submix::VirtualMix1));

    // Stream monitored: a solo in Monitor changes no switch of the Monitor output.
    select(Submix::Stream);
    // Stream plays to its mix endpoint, so monitoring it is accepted, and the engine monitors that
    // endpoint's output index.
    post() << MixerCommand::Monitor << true;
    EXPECT_TRUE(SettingsStore::isSubmixMonitored(Submix::Stream));
    EXPECT_EQ(engine->mixer()->monitoredOutput(), engine->mixer()->outputIndex(mixEndpoint(Submix::Stream)));
    post() << MixerCommand::Solo << QStringLiteral("Game") << int(Submix::Monitor) << true;
    // While monitoring is on, the solo in Monitor is stored but does not mute Chat there.
    EXPECT_FALSE(muted(ChatDevice, Submix::Monitor));
    EXPECT_TRUE(stored("Game").solo[Submix::Monitor]);

    post() << MixerCommand::Monitor << false;
    EXPECT_FALSE(SettingsStore::isSubmixMonitored(Submix::Stream));
    EXPECT_TRUE(muted(ChatDevice, Submix::Monitor)) << "monitoring off: the Monitor solo counts";
    // Turning monitoring off also empties the screen's output meters.
    EXPECT_FLOAT_EQ(screen->leftMeter->value(), screen->leftMeter->props.min);
}

TEST_F(LevelRulesTest, TheLevelMapSetsTheMetersAndIsEmptiedByTakingIt)
{
    // Each meter shows 40 plus the reported dB. So -6 gives 34 and -12 gives 28 for Game, -20
    // gives 20 for the samples, and -3 gives 37 for the submix output.
    engine->onLevelUpdate(Submix::Stream, GameDevice, -6.0f, -12.0f, true);
    engine->onLevelUpdate(Submix::Stream, SamplesChannelName, -20.0f, -20.0f, true);
    // The submix's own endpoint feeds the screen's output meters rather than a strip.
    engine->onLevelUpdate(Submix::Stream, mixEndpoint(Submix::Stream), -3.0f, -3.0f, false);
    screen->takeLevels();
    EXPECT_FLOAT_EQ(strip("Game")->leftMeter->value(), 34.0f);
    EXPECT_FLOAT_EQ(strip("Game")->rightMeter->value(), 28.0f);
    EXPECT_FLOAT_EQ(screen->samplesStrip()->leftMeter->value(), 20.0f);
    EXPECT_FLOAT_EQ(screen->samplesStrip()->rightMeter->value(), 20.0f);
    EXPECT_FLOAT_EQ(screen->leftMeter->value(), 37.0f);
    EXPECT_FLOAT_EQ(screen->rightMeter->value(), 37.0f);
    // Taking the levels empties the engine's map for the submix.
    EXPECT_TRUE(engine->getLevels(Submix::Stream).isEmpty());
}

// The meters draw at their clock's tick: the engine's signal has the map taken just before the
// next one, which then shows the latest of the reports since.
TEST_F(LevelRulesTest, TheEnginesSignalHasTheLevelsTakenAtTheMetersNextTick)
{
    // Pending levels are taken first so that `before` is a settled value.
    screen->takeLevels();
    const float before = strip("Game")->leftMeter->value();
    // If `before` already were 34, the later wait would prove nothing.
    ASSERT_NE(before, 34.0f);
    engine->onLevelUpdate(Submix::Stream, GameDevice, -30.0f, -30.0f, true);
    // Two reports for one channel: the later one wins, giving 34 and 28, not the 10 that -30 dB
    // would show.
    engine->onLevelUpdate(Submix::Stream, GameDevice, -6.0f, -12.0f, true);
    QCoreApplication::sendPostedEvents(); // the queued signal, and no tick
    EXPECT_FLOAT_EQ(strip("Game")->leftMeter->value(), before);

    ASSERT_TRUE(QTest::qWaitFor([&] { return strip("Game")->leftMeter->value() == 34.0f; }, 5000));
    EXPECT_FLOAT_EQ(strip("Game")->rightMeter->value(), 28.0f);
}

} // namespace
