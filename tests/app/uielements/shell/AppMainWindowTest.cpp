#include "uielements/shell/AppMainWindow.h"

#include "app/platform/SimulatorFixture.h"
#include "app/settings/SettingsTestFixture.h"
#include "engine/AudioEngine.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/mixer/AppMixerScreen.h"
#include "uielements/mixer/AppMixerSetupScreen.h"
#include "uielements/shell/AppStartupScreen.h"

#include <QTest>

namespace {

class AppMainWindowTest : public settingstest::StoreTest
{
protected:
    void SetUp() override
    {
        settingstest::StoreTest::SetUp();
        QString error;
        ASSERT_TRUE(StravonSimulator::instance().applyScenario(manualSilentScenario(), &error))
            << error.toStdString();
        AudioEngine::createInstance();
    }

    void TearDown() override
    {
        window.reset();
        AudioEngine::destroyInstance();
        StravonSimulator::instance().setAttached(true);
        settingstest::StoreTest::TearDown();
    }

    static void storeScreen(int screen)
    {
        SettingsStore::Access access;
        access.setValue(QStringLiteral("currentScreen"), screen);
    }

    AppMainWindow &open()
    {
        window = std::make_unique<AppMainWindow>();
        window->show();
        return *window;
    }

    // Plugs or unplugs the hardware and lets the engine's queued report arrive.
    static void setDevice(bool attached)
    {
        StravonSimulator::instance().setAttached(attached);
        AudioEngine::instance()->updateStravonDeviceStatus();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    static bool shown(QWidget *widget) { return widget && widget->isVisible(); }

    std::unique_ptr<AppMainWindow> window;
};

} // namespace

TEST_F(AppMainWindowTest, TheStoredScreenDecidesWhatOpens)
{
    struct Case
    {
        int stored;
        bool startup, setup, mixerBuilt, mixerShown;
    };
    for (const Case &c : {Case{0, true, false, false, false}, Case{1, false, true, true, false},
                          Case{2, false, false, true, true}, Case{3, false, false, false, false}}) {
        SCOPED_TRACE(c.stored);
        storeScreen(c.stored);
        AppMainWindow &main = open();
        EXPECT_EQ(shown(main.startupScreen()), c.startup);
        EXPECT_EQ(shown(main.mixerSetupScreen()), c.setup);
        EXPECT_EQ(main.mixerScreen() != nullptr, c.mixerBuilt);
        EXPECT_EQ(shown(main.mixerScreen()), c.mixerShown);
        EXPECT_EQ(main.mixerScreenReloads(), c.mixerBuilt ? 1 : 0);
        EXPECT_FALSE(main.deviceScreen().isVisible());
        EXPECT_EQ(main.windowTitle(), "Tovalo Quillon");
        EXPECT_EQ(main.size(), QSize(1040, 640)) << "the size limits raise the initial 1024 x 610";
        for (QWidget *screen :
             {static_cast<QWidget *>(main.startupScreen()), static_cast<QWidget *>(main.mixerSetupScreen()),
              static_cast<QWidget *>(main.mixerScreen())})
            if (screen)
                EXPECT_EQ(screen->geometry(), main.rect());
        window.reset();
    }
}

TEST_F(AppMainWindowTest, DeviceChangesAreIgnoredWhileTheStartupScreenIsOpen)
{
    AppMainWindow &main = open();
    setDevice(false);
    EXPECT_TRUE(shown(main.startupScreen()));
    EXPECT_FALSE(main.deviceScreen().isVisible());
    setDevice(true);
    EXPECT_TRUE(shown(main.startupScreen()));
    EXPECT_FALSE(main.deviceScreen().isVisible());
}

TEST_F(AppMainWindowTest, NextWithTheHardwareDetachedShowsTheNoDeviceScreenAlone)
{
    StravonSimulator::instance().setAttached(false);
    AudioEngine::instance()->updateStravonDeviceStatus();
    QCoreApplication::processEvents();
    AppMainWindow &main = open();
    EXPECT_TRUE(shown(main.startupScreen()));
    EXPECT_FALSE(main.deviceScreen().isVisible()) << "the start-up screen shows without it";

    QTest::mouseClick(main.startupScreen()->nextButton(), Qt::LeftButton);
    QCoreApplication::processEvents();

    EXPECT_EQ(main.startupScreen(), nullptr);
    EXPECT_TRUE(main.deviceScreen().isVisible());
    EXPECT_FALSE(shown(main.mixerSetupScreen()));
    EXPECT_FALSE(shown(main.mixerScreen()));
    EXPECT_EQ(SettingsStore::currentScreen(), 1);

    // The device comes: the setup screen, with the mixer screen behind it.
    setDevice(true);
    EXPECT_FALSE(main.deviceScreen().isVisible());
    EXPECT_TRUE(shown(main.mixerSetupScreen()));
    EXPECT_FALSE(shown(main.mixerScreen()));
}

TEST_F(AppMainWindowTest, UnpluggingAndPluggingBackOnTheSetupScreenReturnsToItRefreshed)
{
    storeScreen(1);
    AppMainWindow &main = open();
    ASSERT_TRUE(shown(main.mixerSetupScreen()));
    const int refreshes = main.mixerSetupScreen()->logic().refreshCount();
    const int reloads = main.mixerScreenReloads();

    setDevice(false);
    EXPECT_TRUE(main.deviceScreen().isVisible());
    EXPECT_FALSE(shown(main.mixerSetupScreen()));
    EXPECT_FALSE(shown(main.mixerScreen()));

    setDevice(true);
    EXPECT_FALSE(main.deviceScreen().isVisible());
    EXPECT_TRUE(shown(main.mixerSetupScreen()));
    EXPECT_FALSE(shown(main.mixerScreen()));
    EXPECT_GT(main.mixerSetupScreen()->logic().refreshCount(), refreshes);
    EXPECT_EQ(main.mixerScreenReloads(), reloads + 1);
}

TEST_F(AppMainWindowTest, LeavingAScreenCausesExactlyOneSwitchAndOneReload)
{
    SettingsStore::writeFactoryMixerPresets(); // "Start Mixing" needs a channel
    storeScreen(1);
    AppMainWindow &main = open();
    setDevice(false);
    setDevice(true); // the dispatch ran again and connected nothing twice

    AppMixerScreen *mixer = main.mixerScreen();
    AppMixerSetupScreen *setup = main.mixerSetupScreen();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const int reloads = main.mixerScreenReloads();
        const int loads = setup->logic().loadCount();

        setup->startMixing();
        QCoreApplication::processEvents();
        EXPECT_EQ(main.mixerScreenReloads(), reloads + 1);
        EXPECT_TRUE(shown(mixer));
        EXPECT_FALSE(shown(setup));

        mixer->backToSetup(); // the mixer-setup button
        QCoreApplication::processEvents();
        EXPECT_EQ(setup->logic().loadCount(), loads + 1);
        EXPECT_EQ(main.mixerScreenReloads(), reloads + 1);
        EXPECT_TRUE(shown(setup));
        EXPECT_FALSE(shown(mixer));
    }

    // A changed channel list refreshes the tiles and reloads the hidden mixer screen, once.
    const int refreshes = setup->logic().refreshCount();
    const int reloads = main.mixerScreenReloads();
    Q_EMIT setup->mixerConfigurationUpdated();
    QCoreApplication::processEvents();
    EXPECT_EQ(setup->logic().refreshCount(), refreshes + 1);
    EXPECT_EQ(main.mixerScreenReloads(), reloads + 1);
}

TEST_F(AppMainWindowTest, ResizingGivesEveryScreenTheWholeWindow)
{
    storeScreen(1);
    AppMainWindow &main = open();
    main.resize(1300, 640);
    EXPECT_EQ(main.mixerSetupScreen()->geometry(), QRect(0, 0, 1300, 640));
    EXPECT_EQ(main.mixerScreen()->geometry(), QRect(0, 0, 1300, 640));
    EXPECT_EQ(main.deviceScreen().geometry(), QRect(0, 0, 1300, 640));
}
