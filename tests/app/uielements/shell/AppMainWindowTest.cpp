/*
 * Checks which screen the main window shows (start-up, mixer setup, mixer, or the no-device cover)
 * as the stored screen number, the simulated hardware and user actions change, and counts how
 * often the mixer screen reloads. Each test starts from the settings store fixture, applies the
 * simulator's manual silent scenario and creates the audio engine. A screen number must be stored
 * before open(), since the window chooses its screen when it is built. Device changes go through
 * the simulator, then the engine's status update, then the event loop, so the window reacts to the
 * engine's report.
 */
#include "uielements/shell/AppMainWindow.h"

#include "app/platform/SimulatorFixture.h"
#include "app/settings/SettingsTestFixture.h"
#include "engine/AudioEngine.h"
#include "settings/MixerState.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorMenu.h"
#include "uielements/mixer/AppMixerScreen.h"
#include "uielements/mixer/AppMixerSetupScreen.h"
#include "uielements/shell/AppStartupScreen.h"

#include <QTest>

#include "../kit/KitTestSupport.h"

namespace {

class AppMainWindowTest : public settingstest::StoreTest
{
protected:
    void SetUp() override
    {
        settingstest::StoreTest::SetUp();
        QString error;
        // A failed scenario reports its reason in error; the fatal assertion in SetUp keeps the
        // test body from running on a half-built setup.
        ASSERT_TRUE(StravonSimulator::instance().applyScenario(manualSilentScenario(), &error))
            << error.toStdString();
        AudioEngine::createInstance();
    }

    void TearDown() override
    {
        // The window goes first, while the engine it was built with still exists.
        window.reset();
        AudioEngine::destroyInstance();
        // The simulator is a single instance shared by all tests, so a test that unplugged the
        // device would otherwise leave the next one without hardware.
        StravonSimulator::instance().setAttached(true);
        settingstest::StoreTest::TearDown();
    }

    // Written through the store's scoped access; only a window opened afterwards reads it.
    static void storeScreen(int screen)
    {
        SettingsStore::Access access;
        access.setValue(QStringLiteral("currentScreen"), screen);
    }

    AppMainWindow &open()
    {
        // Assigning a new window destroys any previous one first.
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
        // A second pass lets events queued during the first one run too.
        QCoreApplication::processEvents();
    }

    // A null pointer counts as not shown, so a screen never built, or already deleted, compares as
    // hidden.
    static bool shown(QWidget *widget) { return widget && widget->isVisible(); }

    static QStringList tileDevnames(const AppMainWindow &main)
    {
        QStringList names;
        for (const AppMixSetupScreenDevice *tile : main.mixerSetupScreen()->deviceContainer.tiles())
            names.append(tile->devname());
        return names;
    }
    static QStringList itemNames(const AppMainWindow &main)
    {
        QStringList names;
        for (const AppMixSetupScreenVirtualMixerItem *item :
             main.mixerSetupScreen()->mixItemContainer.mixItems())
            names.append(item->name());
        return names;
    }
    static QStringList storedChannelNames()
    {
        QStringList names;
        for (const ChannelSettings &channel : SettingsStore::loadCurrentMixerState().channels)
            names.append(channel.name);
        return names;
    }

    // Name of the capture device the simulator adds; the tests look for it among the setup
    // screen's tiles.
    static inline const QString LineIn = QStringLiteral("Line In");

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
    // Stored 0 opens the start-up screen; 1 the setup screen with the mixer screen built but
    // hidden behind it; 2 the mixer screen; 3, outside those, shows none of them and builds no
    // mixer screen.
    for (const Case &c : {Case{0, true, false, false, false}, Case{1, false, true, true, false},
                          Case{2, false, false, true, true}, Case{3, false, false, false, false}}) {
        SCOPED_TRACE(c.stored);
        storeScreen(c.stored);
        AppMainWindow &main = open();
        EXPECT_EQ(shown(main.startupScreen()), c.startup);
        EXPECT_EQ(shown(main.mixerSetupScreen()), c.setup);
        EXPECT_EQ(main.mixerScreen() != nullptr, c.mixerBuilt);
        EXPECT_EQ(shown(main.mixerScreen()), c.mixerShown);
        // A mixer screen is loaded exactly once when it is built and none when it is not.
        EXPECT_EQ(main.mixerScreenReloads(), c.mixerBuilt ? 1 : 0);
        EXPECT_FALSE(main.deviceScreen().isVisible());
        EXPECT_EQ(main.windowTitle(), "Tovalo Quillon");
        EXPECT_EQ(main.size(), QSize(1040, 640)) << "the size limits raise the initial 1024 x 610";
        for (QWidget *screen :
             {static_cast<QWidget *>(main.startupScreen()), static_cast<QWidget *>(main.mixerSetupScreen()),
              static_cast<QWidget *>(main.mixerScreen())})
            if (screen) {
                // Every screen that exists fills the whole window.
                EXPECT_EQ(screen->geometry(), main.rect());
            }
        // Reset at the end of each case so that the next stored value is read by a new window.
        window.reset();
    }
}

TEST_F(AppMainWindowTest, DeviceChangesAreIgnoredWhileTheStartupScreenIsOpen)
{
    AppMainWindow &main = open();
    setDevice(false);
    // While the start-up screen is open, neither unplugging nor plugging brings up the device
    // cover.
    EXPECT_TRUE(shown(main.startupScreen()));
    EXPECT_FALSE(main.deviceScreen().isVisible());
    setDevice(true);
    EXPECT_TRUE(shown(main.startupScreen()));
    EXPECT_FALSE(main.deviceScreen().isVisible());
}

TEST_F(AppMainWindowTest, NextWithTheHardwareDetachedShowsTheNoDeviceScreenAlone)
{
    // Detached before the window opens, so the window starts without hardware.
    StravonSimulator::instance().setAttached(false);
    AudioEngine::instance()->updateStravonDeviceStatus();
    QCoreApplication::processEvents();
    AppMainWindow &main = open();
    EXPECT_TRUE(shown(main.startupScreen()));
    EXPECT_FALSE(main.deviceScreen().isVisible()) << "the start-up screen shows without it";

    QTest::mouseClick(main.startupScreen()->nextButton(), Qt::LeftButton);
    QCoreApplication::processEvents();

    // Next deletes the start-up screen, stores screen 1 and shows the device cover alone, since
    // the hardware is missing.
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
    QCoreApplication::processEvents(); // the reload that follows the setup screen's first load
    ASSERT_TRUE(shown(main.mixerSetupScreen()));
    // Baseline taken after the queued reload above, so only the reloads from the unplug and replug
    // are counted.
    const int reloads = main.mixerScreenReloads();

    setDevice(false);
    EXPECT_TRUE(main.deviceScreen().isVisible());
    EXPECT_FALSE(shown(main.mixerSetupScreen()));
    EXPECT_FALSE(shown(main.mixerScreen()));
    // A capture device that comes while the window is covered gets its tile on the return.
    ASSERT_TRUE(StravonSimulator::instance().addSystemDevice(LineIn, true, 48000));
    EXPECT_FALSE(tileDevnames(main).contains(LineIn));

    setDevice(true);
    EXPECT_FALSE(main.deviceScreen().isVisible());
    EXPECT_TRUE(shown(main.mixerSetupScreen()));
    EXPECT_FALSE(shown(main.mixerScreen()));
    EXPECT_TRUE(tileDevnames(main).contains(LineIn)) << "the tiles were refreshed";
    // The dispatch reloads the mixer screen behind the setup screen, and the setup screen's
    // load of the stored channels reloads it once more.
    EXPECT_EQ(main.mixerScreenReloads(), reloads + 2);
}

TEST_F(AppMainWindowTest, LeavingAScreenCausesExactlyOneSwitchAndOneReload)
{
    // Factory presets give the store channels, so the items can be compared with the stored names
    // and Start Mixing can proceed.
    SettingsStore::writeFactoryMixerPresets(); // "Start Mixing" needs a channel
    storeScreen(1);
    AppMainWindow &main = open();
    setDevice(false);
    setDevice(true); // the dispatch ran again and connected nothing twice

    AppMixerScreen *mixer = main.mixerScreen();
    AppMixerSetupScreen *setup = main.mixerSetupScreen();
    ASSERT_EQ(itemNames(main), storedChannelNames());
    // Two rounds show that switching back and forth again still costs one reload per switch, not
    // one per connection made.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        int reloads = main.mixerScreenReloads();

        QTest::mouseClick(&setup->startButton, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(main.mixerScreenReloads(), reloads + 1);
        EXPECT_TRUE(shown(mixer));
        EXPECT_FALSE(shown(setup));

        // A channel renamed while the mixer screen shows: the setup screen loads its items
        // from the store again.
        const QString renamed = QStringLiteral("Renamed %1").arg(round);
        ASSERT_TRUE(SettingsStore::renameChannel(storedChannelNames().constFirst(), renamed));
        // Baseline taken after the rename, so only the reload caused by returning to setup is
        // counted.
        reloads = main.mixerScreenReloads();
        mixer->backToSetup(); // the mixer-setup button
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(itemNames(main), storedChannelNames());
        EXPECT_EQ(itemNames(main).constFirst(), renamed);
        EXPECT_EQ(main.mixerScreenReloads(), reloads + 1) << "the hidden mixer screen follows the load";
        EXPECT_TRUE(shown(setup));
        EXPECT_FALSE(shown(mixer));
    }

    // A changed channel list refreshes the tiles and reloads the hidden mixer screen, once.
    ASSERT_TRUE(StravonSimulator::instance().addSystemDevice(LineIn, true, 48000));
    const int reloads = main.mixerScreenReloads();
    // Emitted directly, as the setup screen would after a change, to check that the main window
    // refreshes the tiles and reloads the mixer screen once.
    Q_EMIT setup->mixerConfigurationUpdated();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tileDevnames(main).contains(LineIn));
    EXPECT_EQ(main.mixerScreenReloads(), reloads + 1);
}

// The setup screen's changes reach the running mixer through the main window alone: the hidden
// mixer screen reloads on every configuration change and restarts the engine with it.
TEST_F(AppMainWindowTest, AChannelAddedOnTheSetupScreenIsMixedAndItsRemovalTakesItOut)
{
    const QString usbMic = QStringLiteral("Microphone (2- USB Audio)");
    // Added before the window opens, so the add menu offers it as an entry.
    ASSERT_TRUE(StravonSimulator::instance().addSystemDevice(usbMic, true, 48000));
    SettingsStore::writeFactoryMixerPresets();
    storeScreen(1);
    AppMainWindow &main = open();
    QCoreApplication::processEvents();
    AudioEngine *engine = AudioEngine::instance();
    // Returns the inputs only while the mixer runs; a stopped engine gives an empty list, so the
    // contains checks below also prove the engine is running.
    const auto runningInputs = [engine] {
        QStringList inputs, outputs;
        QList<SubmixID> submixes;
        engine->getMixerConfiguration(inputs, outputs, submixes);
        return engine->isMixerRunning() ? inputs : QStringList();
    };
    ASSERT_TRUE(runningInputs().contains(QStringLiteral("Virtual input A")));
    ASSERT_FALSE(runningInputs().contains(usbMic));

    AppMixSetupScreenAddMenu &menu = main.mixerSetupScreen()->mixItemContainer.addButton->addMenu;
    // Releasing the mouse on the add button opens its popup of devices that can be added.
    kittest::release(&menu, QPoint(5, 5));
    ColorMenu::Menu *popup = menu.popup();
    ASSERT_NE(popup, nullptr);
    ColorMenuItem *entry = nullptr;
    // Picks the entry whose text is the microphone's name; the last match wins if it appeared
    // twice.
    for (ColorMenuItem *candidate : std::as_const(popup->entries))
        if (candidate->text == usbMic)
            entry = candidate;
    ASSERT_NE(entry, nullptr);
    kittest::release(entry, QPoint(2, 2));
    QCoreApplication::processEvents();
    // The new input joins the running mix without taking out the virtual input, and the setup
    // screen stays in front.
    EXPECT_TRUE(runningInputs().contains(usbMic));
    EXPECT_TRUE(runningInputs().contains(QStringLiteral("Virtual input A")));
    EXPECT_TRUE(shown(main.mixerSetupScreen()));
    EXPECT_FALSE(shown(main.mixerScreen()));

    AppMixSetupScreenVirtualMixerItem *item = main.mixerSetupScreen()->logic.findMixItem(usbMic);
    ASSERT_NE(item, nullptr);
    // Fires the header's remove signal with the header itself, as its remove entry does.
    Q_EMIT item->header.remove(&item->header); // the item's remove entry
    QCoreApplication::processEvents();
    // Removing the item restarts the engine without that input, while the virtual input stays.
    EXPECT_FALSE(runningInputs().contains(usbMic));
    EXPECT_TRUE(runningInputs().contains(QStringLiteral("Virtual input A")));
}

TEST_F(AppMainWindowTest, ResizingGivesEveryScreenTheWholeWindow)
{
    storeScreen(1);
    AppMainWindow &main = open();
    main.resize(1300, 640);
    // The setup screen, the hidden mixer screen and the device cover all follow the new 1300 x 640
    // size.
    EXPECT_EQ(main.mixerSetupScreen()->geometry(), QRect(0, 0, 1300, 640));
    EXPECT_EQ(main.mixerScreen()->geometry(), QRect(0, 0, 1300, 640));
    EXPECT_EQ(main.deviceScreen().geometry(), QRect(0, 0, 1300, 640));
}
