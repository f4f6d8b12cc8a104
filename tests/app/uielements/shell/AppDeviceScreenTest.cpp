/*
 * Checks the screen that covers the window while the hardware is absent: its text switching from
 * the connect prompt to the advice when its timer fires, its spinner starting and stopping with
 * enable and disable, the background it caches per size and device pixel ratio, and the spinner's
 * animation and placement. Each test gets a fresh fixture, and the timer is never waited on: the
 * test calls its timeout handler directly.
 */
#include "uielements/shell/AppDeviceScreen.h"

#include "common/AppTextTable.h"

#include <QImage>
#include <QImageReader>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Compared whole, newline included, so any change to the English text table's wording fails these
// tests.
const QString ConnectText = QStringLiteral("Please Connect a Tovalo Stravon device to continue.");
const QString AdviceText
    = QStringLiteral("The Tovalo Stravon hardware has not been detected.\nUnplug the USB "
                     "cable from the Stravon hardware and plug it back in.");

// True when some pixel of the picture is visible.
bool hasVisiblePixels(const QImage &image)
{
    // Converted so that qAlpha reads a real alpha channel whatever format the frame decodes to; an
    // opaque image counts as visible, and an empty one falls through to false.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) > 0)
                return true;
    return false;
}

class AppDeviceScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // SetUp runs after the members are built, so this only keeps English for the test body;
        // the screen took its text from the selection made by the member below.
        AppTextTable::useEnglish();
        // 1040 x 640 is the size that the cache and geometry expectations below are worked out
        // from.
        screen.resize(1040, 640);
    }
    // Built after English is selected, as the program does.
    struct EnglishFirst
    {
        // Members are built in declaration order, so this runs before the screen's constructor,
        // which then reads English text.
        EnglishFirst() { AppTextTable::useEnglish(); }
    } english;
    AppDeviceScreen screen;
};

} // namespace

TEST_F(AppDeviceScreenTest, EnableShowsTheConnectTextAndTheAdviceFollowsWhenTheTimerRunsOut)
{
    EXPECT_EQ(screen.text(), ConnectText);
    EXPECT_EQ(screen.timer().interval(), 10000);
    EXPECT_FALSE(screen.timer().isActive());

    // Enabling shows the screen and starts both the ten-second timer and the spinner.
    screen.enable();
    EXPECT_TRUE(screen.isVisible());
    EXPECT_TRUE(screen.timer().isActive());
    EXPECT_EQ(screen.spinner()->movie().state(), QMovie::Running);
    EXPECT_EQ(screen.text(), ConnectText);

    // The ten seconds, driven by hand.
    screen.onTimer();
    // One timeout swaps in the advice and leaves the timer stopped, so the advice is not replaced
    // again.
    EXPECT_EQ(screen.text(), AdviceText);
    EXPECT_FALSE(screen.timer().isActive());
    EXPECT_EQ(screen.spinner()->movie().state(), QMovie::Running) << "the spinner keeps turning";

    screen.disable();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_FALSE(screen.timer().isActive());
    EXPECT_EQ(screen.spinner()->movie().state(), QMovie::NotRunning);

    // Each enable starts over with the connect text and a running timer.
    screen.enable();
    EXPECT_EQ(screen.text(), ConnectText);
    EXPECT_TRUE(screen.timer().isActive());
    // A second enable on a screen already shown still resets the text and restarts the timer.
    screen.enable();
    EXPECT_EQ(screen.text(), ConnectText);
    EXPECT_TRUE(screen.timer().isActive());
}

TEST_F(AppDeviceScreenTest, AnotherDevicePixelRatioRebuildsTheCachedBackground)
{
    QPixmap single(screen.size());
    screen.render(&single);
    ASSERT_NE(screen.cachedBackground(), nullptr);
    EXPECT_EQ(screen.cachedBackground()->size(), QSize(1040, 640));
    EXPECT_DOUBLE_EQ(screen.cacheDevicePixelRatio(), 1.0);
    // The pointer is kept to show that the second render at the same size and ratio allocates no
    // new pixmap.
    const QPixmap *firstCache = screen.cachedBackground();
    screen.render(&single);
    EXPECT_EQ(screen.cachedBackground(), firstCache) << "the same size reuses the cache";

    QPixmap doubled(screen.size() * 2);
    doubled.setDevicePixelRatio(2.0);
    screen.render(&doubled);
    ASSERT_NE(screen.cachedBackground(), nullptr);
    // The cache is held in device pixels: 1040 x 640 at ratio 2 gives 2080 x 1280.
    EXPECT_EQ(screen.cachedBackground()->size(), QSize(2080, 1280));
    EXPECT_DOUBLE_EQ(screen.cacheDevicePixelRatio(), 2.0);

    // A new size rebuilds it too.
    screen.resize(1100, 640);
    screen.render(&single);
    EXPECT_EQ(screen.cachedBackground()->size(), QSize(1100, 640));
}

TEST_F(AppDeviceScreenTest, TheSpinnerPlaysTheTwoSecondAnimationAndSitsBelowTheText)
{
    QMovie &movie = screen.spinner()->movie();
    ASSERT_TRUE(movie.isValid());
    EXPECT_EQ(movie.frameCount(), 25);
    EXPECT_EQ(movie.cacheMode(), QMovie::CacheAll);
    EXPECT_EQ(movie.scaledSize(), QSize(56, 56));
    for (int frame = 0; frame < movie.frameCount(); ++frame) {
        ASSERT_TRUE(movie.jumpToFrame(frame));
        const QImage image = movie.currentImage();
        EXPECT_EQ(image.size(), QSize(56, 56));
        EXPECT_TRUE(hasVisiblePixels(image)) << frame;
    }
    // The delays as the file stores them: QMovie's nextFrameDelay subtracts the time it took
    // to decode the frame, which depends on the machine's load.
    QImageReader reader(movie.fileName());
    int total = 0;
    for (int frame = 0; frame < movie.frameCount(); ++frame) {
        ASSERT_FALSE(reader.read().isNull()) << frame;
        total += reader.nextImageDelay();
    }
    EXPECT_EQ(total, 2000);

    // Expected spinner place: x = 1040 / 2 - 56 / 2 = 493, y = (640 - 60) / 2 + 80 = 370.
    QPixmap picture(screen.size());
    screen.render(&picture);
    // Text rectangle: full width, 60 high, centred; the spinner 80 below its top.
    EXPECT_EQ(screen.spinner()->geometry(), QRect(520 - 27, (640 - 60) / 2 + 80, 56, 56));
}
