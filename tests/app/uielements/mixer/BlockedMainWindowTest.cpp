// The main window blocked behind a channel window, on an X server: while its overlay covers it,
// its meters go on taking the levels but repaint nothing (each repaint redrew the overlay and all
// under it); once the channel window closes, the window shows the levels of that moment. The
// test program draws offscreen, so it runs this test again in a process of its own on Qt's X11
// platform.
#include "MixerScreenTestSupport.h"

#include "app/uielements/samplepads/OwnXServer.h"
#include "support/PaintCounter.h"
#include "support/TestLabels.h"
#include "uielements/equalizer/EqWindow.h"
#include "uielements/samplepads/AppSampleHotkeys.h"
#include "uielements/voicefx/AppTFXWindow.h"
#include "uielements/windows/AppCustomWindow.h"

#include <QGuiApplication>
#include <QVBoxLayout>

#include <functional>

using namespace mixertest;

namespace {

const QString GameDevice = QStringLiteral("Virtual input A");
const QString ChatDevice = QStringLiteral("Virtual input B");

class BlockedMainWindowLiveTest : public MixerScreenFixture
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return; // the test body runs it again on an X server
        MixerScreenFixture::SetUp();
        AppSampleHotkeys::instance()->setSource(nullptr);
        writeLayout({{"Game", GameDevice}, {"Chat", ChatDevice}});
        auto *content = new QWidget;
        content->setWindowTitle(AppCustomWindow::MainWindowTitle);
        content->setMinimumSize(1040, 640);
        window = std::make_unique<AppCustomWindow>(nullptr, nullptr, true);
        window->setContent(content);
        screen = std::make_unique<AppMixerScreen>(content);
        auto *layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen.get());
        window->setGeometry(0, 0, 1054, 684);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        screen->reloadFromSettings();
        ASSERT_TRUE(engine->isMixerRunning());
        for (ColorVUMeter *meter : screen->findChildren<ColorVUMeter *>())
            meter->installEventFilter(&meterPaints);
    }

    void TearDown() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return;
        simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSilence();
        MixerScreenFixture::TearDown();
        window.reset();
    }

    // A sine on channel A at the given peak, played for 100 ms of audio; the screen takes the
    // levels at the meters' next tick.
    static void play(float amplitude)
    {
        simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, amplitude);
        for (int ms = 0; ms < 100; ms += 10) {
            simulator().clock().advance(std::chrono::milliseconds(10));
            QCoreApplication::processEvents();
        }
        EXPECT_TRUE(waitForMetersTick());
    }

    // Waits for the meters' clock to tick once more, then lets the repaints that the tick asked
    // for run.
    static void waitForATick()
    {
        ASSERT_TRUE(waitForMetersTick());
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QWidget *channelWindow() const
    {
        return screen->tfxWindow ? screen->tfxWindow.data() : screen->eqWindow.data();
    }

    static float gameLevel(const AppMixerScreen &screen)
    {
        for (AppChannelStripeContainerItem *item : screen.strips())
            if (item->name() == QLatin1String("Game"))
                return item->leftMeter->value();
        return -1.0f;
    }

    // Pixels of the title bar and the content in which what the server shows differs from a
    // fresh paint, once the server has caught up (the margin is transparent and holds no picture).
    int stalePixels()
    {
        int stale = -1;
        const QRect area = window->frameRect(windowgeometry::TitleBarAndContent);
        const bool caughtUp = QTest::qWaitFor(
            [&] {
                stale = livewindow::stalePixels(*window, 0, area);
                return stale == 0;
            },
            5000);
        return caughtUp ? 0 : stale;
    }

    std::unique_ptr<AppCustomWindow> window;
    PaintCounter meterPaints;
};

QUILLON_TEST_LABELS(BlockedMainWindowLiveTest, gui);

TEST_F(BlockedMainWindowLiveTest, MetersRepaintNothingWhileBlockedAndShowTheCurrentLevelsOnceUnblocked)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (!rerunOnOwnXServer(QStringLiteral("BlockedMainWindowLiveTest.*")))
            GTEST_SKIP() << "no X server of our own (Xvfb)";
        return;
    }
    struct Case
    {
        const char *window;
        std::function<void()> open;
        std::function<void()> close;
    };
    const Case cases[] = {
        {"T-FX", [&] { Q_EMIT strip(QStringLiteral("Game"))->tfxButton->clicked(); },
         [&] { screen->tfxWindow->close(); }},
        {"T-EQ", [&] { Q_EMIT screen->teqButton->clicked(); }, [&] { screen->eqWindow->close(); }},
    };
    // A -20 dBFS peak shows 17 on the meters, -6 dBFS 31.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        play(0.1f);
        ASSERT_NEAR(gameLevel(*screen), 17.0f, 1.0f);
        waitForATick();
        ASSERT_EQ(stalePixels(), 0) << "the window shows the tone before it is blocked";

        c.open();
        ASSERT_TRUE(window->isBlocked());
        // What the channel window uncovers as it finds its place is painted again, meters and all.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(channelWindow()));
        play(0.5f);
        waitForATick();
        waitForATick();
        meterPaints.paints = 0;
        for (float amplitude : {0.1f, 0.5f}) {
            play(amplitude);
            waitForATick();
        }
        ASSERT_NEAR(gameLevel(*screen), 31.0f, 1.0f) << "the meters took the levels";
        EXPECT_EQ(meterPaints.paints, 0) << "the meters moved under the overlay without a repaint";

        c.close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isBlocked(); }, 5000));
        EXPECT_EQ(stalePixels(), 0) << "the window shows the levels it took while blocked";
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return screen->tfxWindow == nullptr && screen->eqWindow == nullptr; }, 5000));
    }
}

} // namespace
