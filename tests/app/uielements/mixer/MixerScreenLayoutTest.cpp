// The mixer screen's sizes and layout with the default metrics, and the Samples strip.
#include "MixerScreenTestSupport.h"

#include "platform/AppVolumeSettings.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/samplepads/AppSamplePad.h"
#include "uielements/samplepads/PadHost.h"
#include "uielements/windows/AppBlockingFrame.h"

#include <QImage>
#include <QSignalSpy>

using namespace mixertest;

namespace {

// Runs every test here without an audio engine: the fixture's SetUp then skips creating one and
// TearDown has none to destroy, so only the screen, the store and the simulator are live.
class MixerScreenLayoutTest : public MixerScreenFixture
{
protected:
    bool withEngine() const override { return false; }
};

TEST_F(MixerScreenLayoutTest, MinimumAndFirstSizeFollowFromTheMetrics)
{
    AppMixerScreen &mixer = makeScreen();
    EXPECT_EQ(mixer.minimumSize(), QSize(882, 565));
    // The first size is 100 pixels wider than the minimum, 982 against 882, at the same height of
    // 565.
    EXPECT_EQ(mixer.size(), QSize(982, 565));
    EXPECT_EQ(mixer.windowTitle(), QStringLiteral("AppMixerScreen"));
    EXPECT_EQ(AppMixerScreen::instance(), &mixer);

    // The pads keep their width whatever is written.
    mixer.setProperty("samplePaletteWh", 300);
    // Writing 300 still reads back 184, the width the layout test below finds for the pads (697 to
    // 880), and a minimum height of 10 reads back 437, the body's height there.
    EXPECT_EQ(mixer.property("samplePaletteWh").toInt(), 184);
    mixer.setProperty("samplePaletteMinHt", 10);
    EXPECT_EQ(mixer.property("samplePaletteMinHt").toInt(), 437);
    // A larger header changes the derived sizes, not the minimum set at construction.
    mixer.setProperty("headerStripeContainmentHt", 40);
    // A written 40 gives a derived header height of 60.
    EXPECT_EQ(mixer.metrics.headerStripeHt, 60);
    EXPECT_EQ(mixer.minimumSize(), QSize(882, 565));

    // Destroying the screen through the fixture's pointer clears the static instance, so
    // instance() is checked for null right after.
    screen.reset();
    EXPECT_EQ(AppMixerScreen::instance(), nullptr);
    // The destroyed screen's nodes are replaced; the next screen finds the bus to itself.
    AppMixerScreen next;
    // Exactly two, the count SpyNode also takes for the screen's own nodes, so none of the
    // destroyed screen's nodes remain on the bus.
    EXPECT_EQ(AppMixerScreen::mixerBus().size(), 2);
}

TEST_F(MixerScreenLayoutTest, TheScreenHostsThePadsUntilItsChildrenGo)
{
    AppMixerScreen &mixer = makeScreen();
    EXPECT_EQ(PadHost::instance(), &mixer);
    // Starts true so that the check below also fails if the destroyed signal never fires; the
    // lambda writes false only when the host registry is already empty as the pad goes.
    bool hostWhilePadsWent = true;
    QObject::connect(mixer.samplePad, &QObject::destroyed,
                     [&] { hostWhilePadsWent = PadHost::instance() != nullptr; });
    screen.reset();
    EXPECT_FALSE(hostWhilePadsWent) << "pads going with the screen find no half-destroyed host";
    EXPECT_EQ(PadHost::instance(), nullptr);
}

TEST_F(MixerScreenLayoutTest, WorkedCoordinatesAtTheMinimumSize)
{
    AppMixerScreen &mixer = makeScreen();
    // The spy is attached before the resize so the single resized emission is counted; makeScreen
    // showed the screen 982 wide, so 882 is a real change, and processEvents lets it be delivered.
    QSignalSpy resized(&mixer, &AppMixerScreen::resized);
    mixer.resize(882, 565);
    QCoreApplication::processEvents();
    ASSERT_EQ(resized.count(), 1);
    const AppMixerScreen::Layout &r = mixer.layout();

    // The body starts below the header and global strips and fills the remaining 437 of 565 rows;
    // the strip container (0 to 573), the samples channel (553 to 696, 144 wide) and the pads (697
    // to 880, 184 wide) split it, the samples channel starting inside the container's last columns
    // and column 881 left for the black check below.
    EXPECT_EQ(r.body, QRect(0, 128, 882, 437));
    EXPECT_EQ(mixer.stripContainer->geometry(), QRect(QPoint(0, 128), QPoint(573, 564)));
    EXPECT_EQ(mixer.sampleChannel->geometry(), QRect(QPoint(553, 128), QPoint(696, 564)));
    EXPECT_EQ(mixer.samplePad->geometry(), QRect(QPoint(697, 128), QPoint(880, 564)));
    EXPECT_EQ(mixer.menuButton->geometry().top(), 9);
    EXPECT_EQ(mixer.settingsButton->geometry().top(), 8);
    // A gap of 10 pixels separates the settings button from the menu button on its right.
    EXPECT_EQ(mixer.settingsButton->geometry().right(), mixer.menuButton->geometry().left() - 11);
    EXPECT_EQ(mixer.teqButton->geometry().right(), 359);
    EXPECT_EQ(mixer.monitorButton->geometry().left(), 626);
    EXPECT_EQ(mixer.leftMeter->geometry().left(), 409);
    EXPECT_EQ(mixer.leftMeter->geometry().right(), 575);
    EXPECT_EQ(mixer.leftMeter->geometry().top(), 72);
    EXPECT_EQ(mixer.rightMeter->geometry().top(), 80);
    EXPECT_EQ(r.outputLevelLabel.top(), 51);
    EXPECT_EQ(mixer.outputFader->geometry().top(), 85);
    EXPECT_EQ(mixer.outputFader->geometry().bottom(), 126);
    EXPECT_EQ(r.logo, QRect(295, 9, 291, 30));
    // The panels reach 10 pixels below their selectors; overlay and message popup cover all.
    EXPECT_EQ(mixer.panel1->geometry(), mixer.currentMixSelector->geometry().adjusted(0, 0, 0, 10));
    EXPECT_EQ(mixer.panel2->geometry(), mixer.destinationSelector->geometry().adjusted(0, 0, 0, 10));
    EXPECT_EQ(mixer.destinationSelector->geometry().right(), 871);
    EXPECT_EQ(mixer.blockingOverlay()->geometry(), mixer.rect());
    EXPECT_EQ(mixer.messageDialog()->geometry(), mixer.rect());
    // The pad editor opens against the pads' left edge.
    EXPECT_EQ(mixer.padEditorArea(), QRect(497, 133, 200, 427));

    // The sampled pixels check the painting: x 881 lies just right of the pads' last column 880, y
    // 20 falls in the header strip and y 100 in the global strip, both above the body's top at
    // 128.
    const QImage picture = mixer.grab().toImage();
    EXPECT_EQ(picture.pixelColor(881, 300), QColor(Qt::black)) << "the last column is black";
    EXPECT_EQ(picture.pixelColor(5, 20), QColor(34, 34, 34)) << "header strip";
    EXPECT_EQ(picture.pixelColor(5, 100), QColor(51, 51, 51)) << "global strip";
}

TEST_F(MixerScreenLayoutTest, SamplesStripSharesItsShadowColumnAndCannotBeEdited)
{
    AppMixerScreen &mixer = makeScreen();
    AppSampleChannel &samples = *mixer.sampleChannel;
    // Resized to the 144 by 437 it gets in the minimum-size layout; the 20-column shadow (0 to 19)
    // and the 124-wide strip (19 to 142) then share column 19.
    samples.resize(144, 437);
    EXPECT_EQ(samples.shadowRect(), QRect(QPoint(0, 0), QPoint(19, 436)));
    EXPECT_EQ(samples.strip->geometry(), QRect(19, 0, 124, 437));
    EXPECT_FALSE(samples.strip->header->editEnable());
    EXPECT_EQ(samples.strip->name(), QStringLiteral("Samples"));
    EXPECT_EQ(samples.strip->devname(), QStringLiteral("Samples"));
    EXPECT_EQ(samples.strip->color(), QColor(238, 53, 36));
    EXPECT_EQ(samples.strip->state(), 1);

    // A transparent premultiplied image lets alpha measure only what the channel paints; empty
    // render flags draw neither the window background nor children, so the strip does not cover
    // the shadow.
    QImage shade(samples.size(), QImage::Format_ARGB32_Premultiplied);
    shade.fill(Qt::transparent);
    samples.render(&shade, QPoint(), QRegion(), QWidget::RenderFlags());
    EXPECT_LT(qAlpha(shade.pixel(0, 10)), 40) << "the shadow fades out to the left";
    EXPECT_GT(qAlpha(shade.pixel(17, 10)), 200) << "the shadow is dark at the strip";
}

TEST_F(MixerScreenLayoutTest, DestinationLabelFollowsTheShownSubmix)
{
    AppMixerScreen &mixer = makeScreen();
    // An empty channel list leaves only the four submixes on their mix endpoints with Stream
    // selected, and reloadFromSettings makes the screen show that layout.
    writeLayout({});
    mixer.reloadFromSettings();
    // Every submix without a present output: the label, not the engine, is what is seen here.
    const QImage stream = mixer.grab().toImage();
    mBus::Message(AppMixerScreen::mixerBus())
        << MixerCommand::SelectSubmix << AppMixerScreen::submixText(Submix::Monitor);
    const QImage monitor = mixer.grab().toImage();
    const QRect label = mixer.layout().destinationLabel;
    // Only the destination label's rectangle is compared, so the difference must come from the
    // label redrawn for the Monitor submix.
    EXPECT_NE(stream.copy(label), monitor.copy(label));
    EXPECT_FALSE(mixer.monitorButton->isVisible());
}

} // namespace

namespace {

TEST_F(MixerScreenLayoutTest, SettingsButtonOpensTheVolumeToolOrSaysThereIsNone)
{
    AppMixerScreen &mixer = makeScreen();
    int launches = 0;
    bool installed = true;
    // The volume-tool launcher is replaced by a lambda that counts calls and returns whether a
    // tool was found; with true no box appears, with false the screen shows NoVolumeToolText once,
    // which the BoxAnswerer records.
    platform::setPerApplicationVolumeLauncher([&] {
        ++launches;
        return installed;
    });
    BoxAnswerer answerer;
    QTest::mouseClick(mixer.settingsButton, Qt::LeftButton);
    EXPECT_EQ(launches, 1);
    EXPECT_TRUE(answerer.texts.isEmpty());

    installed = false;
    QTest::mouseClick(mixer.settingsButton, Qt::LeftButton);
    EXPECT_EQ(launches, 2);
    EXPECT_EQ(answerer.texts, QStringList({AppMixerScreen::NoVolumeToolText}));
    // Resetting the launcher stops later tests from calling a lambda that captures this test's
    // locals by reference after they are gone.
    platform::setPerApplicationVolumeLauncher({});
}

TEST_F(MixerScreenLayoutTest, MixerSetupButtonClosesTheScreen)
{
    AppMixerScreen &mixer = makeScreen();
    QSignalSpy closed(&mixer, &AppMixerScreen::screenClosed);
    // One click both emits screenClosed once and hides the screen.
    QTest::mouseClick(mixer.mixerSetupButton, Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(mixer.isVisible());
}

} // namespace
