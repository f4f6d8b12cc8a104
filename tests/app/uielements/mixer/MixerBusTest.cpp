// The mixer bus: addressing by name and by device, the messages that write the store even
// without a strip, the meters' sides, the selection of a submix and deletion of strips.
#include "MixerScreenTestSupport.h"

#include "uielements/kit/AppComboBox.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorChannelSettingsDialog.h"
#include "uielements/kit/ColorSliderMeter.h"
#include "uielements/samplepads/AppSamplePad.h"

#include <QPointer>
#include <QTimer>

using namespace mixertest;

namespace {

class MixerBusTest : public MixerScreenFixture
{
protected:
    // No engine is built, so the bus, the strips and the store are exercised alone.
    bool withEngine() const override { return false; }

    void SetUp() override
    {
        MixerScreenFixture::SetUp();
        // Two strips named alike, and one more.
        writeLayout({{"Game", "Virtual input A"}, {"Chat", "Virtual input B"}});
        makeScreen();
        // Clearing the strips leaves none named Game or Chat, which the missing-name test relies
        // on.
        post() << MixerCommand::DeleteAllChannels;
        post() << MixerCommand::AddChannel << QStringLiteral("Twin") << QStringLiteral("Dev 1");
        post() << MixerCommand::AddChannel << QStringLiteral("Twin") << QStringLiteral("Dev 2");
        // Two strips share the name Twin on different devices, so name and device addressing can
        // be told apart.
        post() << MixerCommand::AddChannel << QStringLiteral("Solo") << QStringLiteral("Dev 3");
        ASSERT_EQ(screen->strips().size(), 3);
        // The pointers are taken in the order the strips were added. They stay valid only until
        // the strips are deleted.
        first = screen->strips()[0];
        second = screen->strips()[1];
        other = screen->strips()[2];
    }

    static mBus::Message post() { return mBus::Message(AppMixerScreen::mixerBus()); }

    // These point into the screen's strips, which the screen owns.
    AppChannelStripeContainerItem *first = nullptr;
    AppChannelStripeContainerItem *second = nullptr;
    AppChannelStripeContainerItem *other = nullptr;
};

TEST_F(MixerBusTest, MessagesReachTheFirstMatchOrEveryMatchAsTheirAddressSays)
{
    // The spy records each command that reaches it after the screen's nodes have handled it.
    SpyNode spy;
    const QColor red(200, 10, 10);
    QPixmap square(8, 8);
    square.fill(Qt::blue);

    post() << MixerCommand::Color << QStringLiteral("Twin") << red;
    post() << MixerCommand::Icon << QStringLiteral("Twin") << square;
    post() << MixerCommand::Online << QStringLiteral("Twin") << true;
    post() << MixerCommand::Mute << QStringLiteral("Twin") << int(Submix::Stream) << true;
    post() << MixerCommand::Solo << QStringLiteral("Twin") << int(Submix::Stream) << true;
    // VolumeRecall is sent with an empty device and 42; the checks below show it reaching both
    // Twin strips.
    post() << MixerCommand::VolumeRecall << QStringLiteral("Twin") << QString() << 42.0f;
    // The device addresses Name and the meters.
    post() << MixerCommand::Name << QStringLiteral("Dev 2") << QStringLiteral("Renamed");
    // Dev 3 addresses the Solo strip, and -6 dB on the left side shows as 34.
    post() << MixerCommand::VuMeterVal << QStringLiteral("Dev 3") << QStringLiteral("left") << -6.0f;
    post() << MixerCommand::VuMeterVal << QStringLiteral("Dev 3") << QStringLiteral("centre") << -1.0f;
    post() << MixerCommand::Icon << QStringLiteral("Solo") << square;
    post() << MixerCommand::IconPath << QStringLiteral("Solo") << QString();

    EXPECT_EQ(first->color(), red);
    EXPECT_NE(second->color(), red);
    EXPECT_EQ(first->icon().toImage(), square.toImage());
    EXPECT_TRUE(second->icon().isNull());
    // Online, Color, Icon, Mute and Solo by name all reached only the first Twin strip.
    EXPECT_EQ(first->state(), 1);
    EXPECT_EQ(second->state(), 0);
    EXPECT_TRUE(first->muteButton->props.checked);
    EXPECT_TRUE(first->fader->muted);
    EXPECT_FALSE(second->muteButton->props.checked);
    EXPECT_TRUE(first->soloButton->props.checked);
    EXPECT_FALSE(second->soloButton->props.checked);
    // VolumeRecall reaches both namesakes.
    EXPECT_FLOAT_EQ(first->fader->value(), 42.0f);
    EXPECT_FLOAT_EQ(second->fader->value(), 42.0f);
    EXPECT_EQ(second->name(), QStringLiteral("Renamed"));
    EXPECT_EQ(first->name(), QStringLiteral("Twin"));
    EXPECT_FLOAT_EQ(other->leftMeter->value(), 34.0f);
    EXPECT_FLOAT_EQ(other->rightMeter->value(), 0.0f) << "a side other than left or right changes nothing";
    EXPECT_EQ(other->icon().toImage(), square.toImage()) << "an empty icon path keeps the icon";
    // Every message went to both of the screen's nodes before the spy.
    EXPECT_EQ(spy.commands.size(), 11);
}

TEST_F(MixerBusTest, AMisspeltCommandIsCaughtAndChangesNothing)
{
    SpyNode spy;
    QStringList reported;
    // The previous handler is kept and restored below, so later tests keep the default behaviour.
    const mBus::UnknownCommandHandler previous
        = mBus::setUnknownCommandHandler([&reported](const QString &command) { reported << command; });
    post() << "selct submix" << AppMixerScreen::submixText(Submix::Monitor);
    // Sent as a plain string, this "Mute" is reported as unknown like the misspelling, and it
    // mutes nothing.
    post() << "Mute" << QStringLiteral("Solo") << int(Submix::Stream) << true;
    mBus::setUnknownCommandHandler(previous);

    EXPECT_EQ(reported, QStringList({"selct submix", "Mute"}));
    // An unknown command reaches no node at all.
    EXPECT_TRUE(spy.commands.isEmpty());
    EXPECT_EQ(screen->currentSubmix(), int(Submix::Stream));
    EXPECT_FALSE(other->muteButton->props.checked);
}

TEST_F(MixerBusTest, MuteAndSoloForAMissingNameStillWriteTheStore)
{
    post() << MixerCommand::Mute << QStringLiteral("Game") << int(Submix::VirtualMix1) << true;
    post() << MixerCommand::Solo << QStringLiteral("Chat") << int(Submix::Monitor) << true;
    // The samples channel always has a strip, so its button and fader show the mute as well as the
    // store.
    post() << MixerCommand::SamplesMute << int(Submix::VirtualMix2) << true;
    EXPECT_TRUE(stored("Game").mute[Submix::VirtualMix1]);
    EXPECT_FALSE(stored("Game").mute[Submix::Stream]);
    EXPECT_TRUE(stored("Chat").solo[Submix::Monitor]);
    EXPECT_TRUE(SettingsStore::loadCurrentMixerState().samplesChannel.mute[Submix::VirtualMix2]);
    EXPECT_TRUE(screen->samplesStrip()->muteButton->props.checked);
    EXPECT_TRUE(screen->samplesStrip()->fader->muted);
}

TEST_F(MixerBusTest, MetersTakeTheirSideAndTheOutputMetersTheirOwn)
{
    // Sides are named "left" and "right", and -20 shows as 20. The unknown "centre" side is
    // ignored.
    post() << MixerCommand::SamplesVuMeterVal << QStringLiteral("right") << -20.0f;
    post() << MixerCommand::SubmixVuMeterVal << QStringLiteral("left") << -3.0f;
    post() << MixerCommand::SubmixVuMeterVal << QStringLiteral("centre") << -3.0f;
    EXPECT_FLOAT_EQ(screen->samplesStrip()->rightMeter->value(), 20.0f);
    EXPECT_FLOAT_EQ(screen->samplesStrip()->leftMeter->value(), 0.0f);
    EXPECT_FLOAT_EQ(screen->leftMeter->value(), 37.0f);
    EXPECT_FLOAT_EQ(screen->rightMeter->value(), 0.0f);
}

TEST_F(MixerBusTest, SelectingASubmixByItsText)
{
    const struct
    {
        QString text;
        SubmixID expected;
        bool monitorShown;
    } cases[] = {
        {AppMixerScreen::submixText(Submix::Monitor), Submix::Monitor, false},
        {AppMixerScreen::submixText(Submix::VirtualMix2), Submix::VirtualMix2, true},
        {QStringLiteral("Virtual mix 1"), Submix::Stream, true}, // letter case counts
        {AppMixerScreen::submixText(Submix::VirtualMix1), Submix::VirtualMix1, true},
    };
    // The first strip is put online; the link-button checks at the end are made on it.
    post() << MixerCommand::Online << QStringLiteral("Twin") << true;
    SubmixID storedBefore = SettingsStore::selectedSubmix();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        post() << MixerCommand::SelectSubmix << c.text;
        EXPECT_EQ(screen->currentSubmix(), c.expected);
        EXPECT_EQ(screen->monitorButton->isVisible(), c.monitorShown);
        // The sample pad receives the text as sent, even the unknown one.
        EXPECT_EQ(screen->samplePad->currentMix(), c.text);
        // An unknown text selects Stream without writing the store.
        const SubmixID now = SettingsStore::selectedSubmix();
        // The unknown text leaves the stored submix as it was, so the expected value there is the
        // previous one.
        EXPECT_EQ(now, c.text == QLatin1String("Virtual mix 1") ? storedBefore : c.expected);
        storedBefore = now;
    }
    // On a submix other than Stream the link button is offered.
    EXPECT_TRUE(first->linkButton->isVisible());
    post() << MixerCommand::SelectSubmix << AppMixerScreen::submixText(Submix::Stream);
    EXPECT_FALSE(first->linkButton->isVisible());
    EXPECT_EQ(screen->currentMixText(), AppMixerScreen::submixText(Submix::Stream));
}

TEST_F(MixerBusTest, StripsGoLaterAndAStripWhosePopupWaitsStaysUntilItCloses)
{
    QPointer<AppChannelStripeContainerItem> plain(first);
    QPointer<AppChannelStripeContainerItem> editing(second);
    // The popup belongs to the second strip's header; its loop runs inside invoke below.
    ColorChannelSettingsDialog *popup = second->header->settingsDialog();
    bool survivedTheDeletion = false;
    // A zero timer fires inside the popup's loop, so the deletion happens while the popup waits.
    QTimer::singleShot(0, [&] {
        // A device change while the popup waits: the screen reloads its strips.
        post() << MixerCommand::DeleteAllChannels;
        EXPECT_TRUE(screen->strips().isEmpty());
        // Flushing deferred deletions here shows whether the strip with the waiting popup was held
        // back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        survivedTheDeletion = !editing.isNull();
        // Committing ends the popup's loop, so invoke returns.
        popup->commit();
    });
    popup->invoke(QRect(100, 100, 96, 86));
    EXPECT_TRUE(survivedTheDeletion) << "the strip went while its popup loop ran";
    ASSERT_FALSE(editing.isNull());
    // The header's edit signal, sent after the popup closed, lets the screen release the held
    // strip; the next flush deletes it.
    Q_EMIT editing->header->edit(editing->header);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(plain.isNull());
    EXPECT_TRUE(editing.isNull());
}

TEST_F(MixerBusTest, TheScreenDestroyedWhileItsMessageWaitsForTheUser)
{
    // Stream on "No Output": monitoring is refused with a message.
    SettingsStore::setSubmixOutputDevice(Submix::Stream, noOutput());
    post() << MixerCommand::SelectSubmix << AppMixerScreen::submixText(Submix::Stream);
    SpyNode spy;
    bool waited = false;
    // The timer fires inside the message's loop: it records that the loop is running, then
    // destroys the screen beneath it.
    QTimer::singleShot(0, [&] {
        waited = screen->messageDialog()->isRunning();
        screen.reset();
    });
    // This post blocks in the message until the screen's destruction ends it; the spy then shows
    // that the delivery reached it.
    post() << MixerCommand::Monitor << true;
    EXPECT_TRUE(waited);
    EXPECT_EQ(spy.commands, QList<MixerCommand>{MixerCommand::Monitor})
        << "the delivery went on to the later nodes";
}

} // namespace
