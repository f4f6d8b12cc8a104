/*
 * Tests the startup screen against the settings store that the StoreTest fixture provides.
 * Building the screen over a store with no current layout writes the first-run defaults: the mixer
 * presets, a five-channel current layout, sample pads and application settings. It also creates
 * the application folder under Documents, parents included. Over a store that already holds a
 * layout, a second build leaves the layout and any edited settings as they were. Pressing Next
 * stores screen index 1, hides the screen and emits screenClosed once, and the layout test pins
 * each element's rectangle at 1040 by 640.
 */
#include "uielements/shell/AppStartupScreen.h"

#include "app/settings/SettingsTestFixture.h"
#include "settings/AppSettings.h"
#include "settings/MixerState.h"
#include "settings/SamplePadSettings.h"
#include "support/FileWrites.h"
#include "uielements/kit/ColorButtons.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

class AppStartupScreenTest : public settingstest::StoreTest
{
protected:
    // Asks the platform for the writable Documents location on each call, so the expected
    // application folder is built from the same base that the test first deletes.
    static QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }
};

} // namespace

TEST_F(AppStartupScreenTest, BuildingItWritesTheFirstRunDefaultsAndMakesTheFolderWithItsParents)
{
    // No Documents folder at all: the application folder is made with its parent.
    QDir(documents()).removeRecursively();
    // Without this guard, a failed removal would let the test pass without proving that the folder
    // is made together with its parent.
    ASSERT_FALSE(QDir(documents()).exists());

    AppStartupScreen screen;

    // The store starts empty here, so the two first-run presets are the only names listed.
    EXPECT_EQ(SettingsStore::mixerPresetNames(), QStringList({"Default", "Stravon"}));
    EXPECT_TRUE(SettingsStore::hasCurrentSettings());
    EXPECT_EQ(SettingsStore::loadCurrentMixerState().channels.size(), 5);
    // Each of these pads must load after the first build.
    for (const QString &pad : {QStringLiteral("A1"), QStringLiteral("D8")}) {
        SamplePadSettings settings;
        EXPECT_TRUE(SettingsStore::loadSamplePad(pad, settings));
    }
    const AppSettings app = SettingsStore::loadAppSettings();
    EXPECT_EQ(app.app_folder, documents() + "/Tovalo Quillon");
    EXPECT_EQ(app.app_latency, "Low");
    EXPECT_TRUE(app.app_ask_close);
    EXPECT_TRUE(app.app_hints);
    EXPECT_TRUE(QDir(app.app_folder).exists());
    // Building the screen alone leaves the stored screen index at 0; the Next test shows the click
    // raising it to 1.
    EXPECT_EQ(SettingsStore::currentScreen(), 0) << "only Next moves on";
}

// A first start over a store full of mixer presets (no current layout yet): the defaults reach
// the disk with one write of the settings file, and every stored preset stays.
TEST_F(AppStartupScreenTest, FirstRunDefaultsAreOneWriteOfTheFileAndKeepTheStoredPresets)
{
    MixerState layout;
    for (const char *name : {"Mic", "Game", "Chat"}) {
        ChannelSettings channel;
        channel.name = QString::fromLatin1(name);
        channel.inputAudioDeviceName = QStringLiteral("Input ") + channel.name;
        layout.channels.append(channel);
    }
    QStringList stored;
    {
        // The batch's scope closes before the FileWrites counter is created, so the sixty preset
        // saves are never counted.
        SettingsStore::WriteBatch batch;
        for (int i = 1; i <= 60; ++i) {
            stored.append(QStringLiteral("Layout %1").arg(i));
            // Each preset gets a volume equal to its own number, so reading 37.0f back from
            // "Layout 37" proves that this exact preset survived.
            layout.channels.first().volume.fill(float(i));
            SettingsStore::saveMixerPreset(stored.last(), layout);
        }
    }
    // Stored presets alone do not count as current settings, so this precondition sends the screen
    // down its first-run path.
    ASSERT_FALSE(SettingsStore::hasCurrentSettings());

    FileWrites writes(storeFile());
    {
        // The inner scope destroys the screen before the count, so any write made on destruction
        // is counted as well.
        AppStartupScreen screen;
    }
    EXPECT_EQ(writes.count(), 1);

    // After reopening, every check reads back what that single write left in the store.
    reopenStore();
    // The defaults are appended after the sixty stored presets, which keep their order.
    EXPECT_EQ(SettingsStore::mixerPresetNames(), stored + QStringList({"Default", "Stravon"}));
    EXPECT_EQ(
        SettingsStore::loadMixerPreset(QStringLiteral("Layout 37")).channels.first().volume[Submix::Monitor],
        37.0f);
    EXPECT_EQ(SettingsStore::loadCurrentMixerState().channels.size(), 5);
    SamplePadSettings pad;
    SettingsStore::loadSamplePad(QStringLiteral("A8"), pad);
    EXPECT_EQ(pad.name, "BLEEP");
    EXPECT_EQ(SettingsStore::loadAppSettings().app_folder, documents() + "/Tovalo Quillon");
}

TEST_F(AppStartupScreenTest, AStoreThatHoldsALayoutKeepsItsData)
{
    {
        AppStartupScreen first;
    }
    // Removing one of the five default channels leaves four, so a rewrite of the defaults by the
    // second build would show up as five.
    SettingsStore::removeChannel(SettingsStore::loadCurrentMixerState().channels.first().name);
    AppSettings changed = SettingsStore::loadAppSettings();
    changed.app_latency = QStringLiteral("High");
    changed.app_hints = false;
    SettingsStore::saveAppSettings(changed);

    // This store now holds a current layout, so the build must keep both the channel count and the
    // edited settings.
    AppStartupScreen second;
    EXPECT_EQ(SettingsStore::loadCurrentMixerState().channels.size(), 4);
    EXPECT_EQ(SettingsStore::loadAppSettings().app_latency, "High");
    EXPECT_FALSE(SettingsStore::loadAppSettings().app_hints);
}

TEST_F(AppStartupScreenTest, NextStoresScreenOneClosesAndSignalsOnce)
{
    AppStartupScreen screen;
    screen.resize(1040, 640);
    screen.show();
    QSignalSpy closed(&screen, &AppStartupScreen::screenClosed);

    EXPECT_EQ(screen.nextButton()->label(), "Next");
    // The click lands at the button's centre, inside the rectangle checked in the layout test.
    QTest::mouseClick(screen.nextButton(), Qt::LeftButton);

    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(SettingsStore::currentScreen(), 1);
}

TEST_F(AppStartupScreenTest, LayoutStacksEmblemLogoTextAndButtonDownTheMiddle)
{
    AppStartupScreen screen;
    screen.resize(1040, 640);
    screen.show();
    // At width 1040 the emblem, logo and button are centred horizontally: 485 = (1040 - 70) / 2,
    // 395 = (1040 - 250) / 2 and 445 = (1040 - 150) / 2, while the text spans the whole width.
    EXPECT_EQ(screen.emblemRect(), QRect(485, 166, 70, 70));
    EXPECT_EQ(screen.logoRect(), QRect(395, 256, 250, 24));
    EXPECT_EQ(screen.textRect(), QRect(0, 380, 1040, 20));
    EXPECT_EQ(screen.buttonRect(), QRect(445, 470, 150, 40));
    // The button widget must sit exactly on the rectangle the screen computes.
    EXPECT_EQ(screen.nextButton()->geometry(), screen.buttonRect());
}
