// The frameless windows and the real plug-in window: the engine shows the Olvane editor in its
// own window on the engine thread; activating a frameless window keeps it where it is, and the
// end of the main window's placement run moves it beside the main window. JUCE windows need an
// X server (tools/display.sh).
#include "WindowTestSupport.h"

#include "common/AppTextTable.h"
#include "engine/AppVstScreen.h"
#include "engine/AudioEngine.h"
#include "engine/AudioMixer.h"
#include "engine/AudioPluginHost.h"
#include "platform/StravonSimulator.h"
#include "settings/SettingsStore.h"

#include <QMetaObject>
#include <QThread>

#include <chrono>

using namespace windowtest;

namespace {

const QString ChannelA = QStringLiteral("Virtual input A");

class PluginWindowEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "JUCE windows need an X server (DISPLAY)";
        SimulationScenario scenario = SimulationScenario::defaults();
        scenario.sources.clear();
        scenario.clock = SimulatorClock::Mode::Manual;
        scenario.systemDevices = false;
        ASSERT_TRUE(StravonSimulator::instance().applyScenario(scenario));
        OlvanePluginModule::setModuleFileOverride({});
        SettingsStore::createInstance();
        AppTextTable::useEnglish();
        engine = AudioEngine::createInstance();
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(engine->setMixerConfiguration(
            {ChannelA}, {StravonEndpoints::MixEndpoints[Submix::Stream]}, {Submix::Stream}));
        engine->startMixer();
    }
    void TearDown() override
    {
        if (engine)
            AudioEngine::destroyInstance();
        SettingsStore::destroyInstance();
    }

    // The plug-in window's position, read on the engine thread that owns it.
    QPoint pluginWindowPosition()
    {
        QPoint position(-1, -1);
        QMetaObject::invokeMethod(
            engine,
            [&] {
                if (AppVstScreen *window = engine->mixer()->pluginWindow())
                    position = QPoint(window->getScreenPosition().x, window->getScreenPosition().y);
            },
            Qt::BlockingQueuedConnection);
        return position;
    }
    // Waits for the engine thread's window timer to apply a request.
    bool waitForPosition(QPoint expected)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (pluginWindowPosition() != expected && std::chrono::steady_clock::now() < deadline)
            QThread::msleep(20);
        return pluginWindowPosition() == expected;
    }

    AudioEngine *engine = nullptr;
};

TEST_F(PluginWindowEndToEndTest, ActivationKeepsThePluginWindowAndARunsEndMovesIt)
{
    AppCustomWindow main(nullptr, mainContent(), true);
    main.show();
    QRect r(40, 30, 1054, 684);
    main.applySizeConstraints(r);
    ASSERT_TRUE(engine->showOlvaneWindow(Submix::Stream, QStringLiteral("Mic"), ChannelA, 300, 200))
        << "Olvane.vst3 next to the test program: build Olvane_VST3";
    ASSERT_EQ(engine->getVstWindowTitle(), QStringLiteral("Channel Name: Mic (Stream)"));
    ASSERT_EQ(pluginWindowPosition(), QPoint(300, 200));

    // Activating a frameless window (the main one or a child) brings the plug-in window to the
    // front where it is: the engine applies the request on its window timer without moving it.
    AppCustomWindow child(main.content());
    child.childSize = QSize(400, 300);
    child.show();
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&child, &activate);
    QCoreApplication::sendEvent(&main, &activate);
    QThread::msleep(250); // two ticks of the window's timer; a position seen earlier passes as well
    EXPECT_EQ(pluginWindowPosition(), QPoint(300, 200));

    // The placement run ends with the plug-in window beside the main window.
    main.fitToScreens();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(QMetaObject::invokeMethod(&main, "onTimerEvent", Qt::DirectConnection));
    const QPoint target = main.pluginWindowPosition();
    EXPECT_EQ(target,
              main.frameGeometry().topLeft() + QPoint(7, 7)
                  + windowgeometry::pluginWindowOffset(main.screen()->availableGeometry().size()));
    EXPECT_TRUE(waitForPosition(target))
        << "at " << pluginWindowPosition().x() << "," << pluginWindowPosition().y();
}

TEST_F(PluginWindowEndToEndTest, WithoutAPluginWindowTheRequestsReachNothing)
{
    AppCustomWindow main(nullptr, mainContent(), true);
    main.show();
    EXPECT_TRUE(engine->getVstWindowTitle().isEmpty());
    main.fitToScreens();
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(QMetaObject::invokeMethod(&main, "onTimerEvent", Qt::DirectConnection));
    EXPECT_FALSE(main.placementTimer().isActive());
    EXPECT_TRUE(engine->getVstWindowTitle().isEmpty());
    // The next window opens where it is asked to, untouched by the earlier requests.
    ASSERT_TRUE(engine->showOlvaneWindow(Submix::Stream, QStringLiteral("Mic"), ChannelA, 120, 80));
    EXPECT_EQ(pluginWindowPosition(), QPoint(120, 80));
}

} // namespace
