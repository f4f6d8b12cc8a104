/*
 * Checks that app-wide settings, the startup-screen marker and per-device plug-in state blocks
 * round-trip through SettingsStore, using the StoreTest fixture to reopen the store and to view
 * its file as another program would. Each test checks both the values read back and the exact keys
 * written under V2, so any change to key layout or to name sanitising shows up here. The last test
 * runs an engine thread saving plug-in states while the GUI thread writes and reads other keys,
 * then checks that every key landed at its own path and that the last block written wins.
 */
#include "SettingsTestFixture.h"

#include "settings/AppSettings.h"

#include <QSet>

#include <atomic>
#include <thread>

using settingstest::StoreTest;

namespace {
// Byte i is (i * 7 + seed) % 256, so each seed gives a different block: seed 1 starts 1, 8, 15 and
// seed 2 starts 2, 9, 16.
QByteArray stateBlock(int seed, int size = 300)
{
    QByteArray block;
    for (int i = 0; i < size; ++i)
        block.append(static_cast<char>((i * 7 + seed) % 256));
    return block;
}
} // namespace

TEST_F(StoreTest, NewStoreGivesTheDefaults)
{
    const AppSettings app = SettingsStore::loadAppSettings();
    EXPECT_EQ(app.app_folder, "");
    EXPECT_EQ(app.app_latency, "Low");
    EXPECT_TRUE(app.app_ask_close);
    EXPECT_TRUE(app.app_hints);
    EXPECT_EQ(SettingsStore::currentScreen(), 0);
    // Reading writes nothing.
    EXPECT_TRUE(SettingsStore::rootGroups().isEmpty());
}

TEST_F(StoreTest, AppSettingsAndScreenMarkerSurviveARestart)
{
    // After markStartupScreenDone the screen marker reads 1 instead of the default 0.
    SettingsStore::saveAppSettings({"/home/user/Documents/Tovalo Quillon", "ultra-low", false, false});
    SettingsStore::markStartupScreenDone();
    // Reopening forces the values below to come from the file rather than from memory.
    reopenStore();

    const AppSettings app = SettingsStore::loadAppSettings();
    EXPECT_EQ(app.app_folder, "/home/user/Documents/Tovalo Quillon");
    EXPECT_EQ(app.app_latency, "ultra-low");
    EXPECT_FALSE(app.app_ask_close);
    EXPECT_FALSE(app.app_hints);
    EXPECT_EQ(SettingsStore::currentScreen(), 1);

    auto view = storeFileView();
    // Exactly these five keys, in sorted order: saving writes nothing beyond the four fields and
    // the marker.
    EXPECT_EQ(view->allKeys(),
              (QStringList{"V2/app_settings/app_ask_close", "V2/app_settings/app_folder",
                           "V2/app_settings/app_hints", "V2/app_settings/app_latency", "V2/currentScreen"}));
}

TEST_F(StoreTest, PlugInStatesAreFoundPerSubmixAndExactDeviceName)
{
    SettingsStore::saveOlvaneState("Mic", Submix::VirtualMix1, stateBlock(1));
    SettingsStore::saveOlvaneState("Samples", Submix::Stream, stateBlock(2));
    SettingsStore::saveOlvaneState("Line 1/2", Submix::Monitor, stateBlock(3));
    SettingsStore::saveOlvaneState("USB\\Headset", Submix::Monitor, stateBlock(4));

    const struct
    {
        QString device;
        SubmixID submix;
        bool found;
        int seed;
    } cases[] = {
        {"Mic", Submix::VirtualMix1, true, 1},  {"Mic", Submix::Monitor, false, 0},
        {"mic", Submix::VirtualMix1, false, 0}, {"Samples", Submix::Stream, true, 2},
        {"Line 1/2", Submix::Monitor, true, 3}, {"USB\\Headset", Submix::Monitor, true, 4},
        {"Line 1", Submix::Monitor, false, 0},
    };
    for (const auto &c : cases) {
        // The out-parameter starts as "untouched" to prove that a failed load leaves it alone.
        QByteArray state = "untouched";
        EXPECT_EQ(SettingsStore::loadOlvaneState(c.device, c.submix, state), c.found)
            << c.device.toStdString();
        EXPECT_EQ(state, c.found ? stateBlock(c.seed) : QByteArray("untouched")) << c.device.toStdString();
    }

    // One key per device name; separators never nest.
    auto view = storeFileView();
    // Slash and backslash in device names become "_", and the submix number is the group: Stream
    // is 0, Monitor 1 and VirtualMix1 2.
    EXPECT_EQ(view->allKeys(),
              (QStringList{"V2/olvane_state/0/Samples", "V2/olvane_state/1/Line 1_2",
                           "V2/olvane_state/1/USB_Headset", "V2/olvane_state/2/Mic"}));
}

TEST_F(StoreTest, PlugInStateKeepsTheLastBlockAndSurvivesARestart)
{
    // All 256 byte values plus text shaped like INI syntax (line breaks, a section header, a
    // @ByteArray value and a quote) must come back byte for byte.
    QByteArray everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte.append(static_cast<char>(i));
    everyByte.append("\r\n\n[V2]\nx=@ByteArray(\\0)\"");

    SettingsStore::saveOlvaneState("Mic", Submix::Stream, stateBlock(9));
    // The second save under the same device and submix replaces the first.
    SettingsStore::saveOlvaneState("Mic", Submix::Stream, everyByte);
    reopenStore();

    QByteArray state;
    ASSERT_TRUE(SettingsStore::loadOlvaneState("Mic", Submix::Stream, state));
    EXPECT_EQ(state, everyByte);
}

// The engine thread saves plug-in states when plug-in windows close while the GUI thread
// works on the store; every key must land at its own path.
TEST_F(StoreTest, EngineThreadSavesStatesWhileTheGuiUsesOtherAccessors)
{
    constexpr int Rounds = 100;
    const QStringList devices{"Mic", "Line 1/2", "Samples", "A - Channel Tovalo Quillon"};
    std::atomic<bool> engineDone{false};

    std::thread engine([&] {
        for (int round = 0; round < Rounds; ++round) {
            // round % Submix::Count spreads the rounds over every submix, so each device ends with
            // one key per submix.
            for (const QString &device : devices)
                SettingsStore::saveOlvaneState(device, round % Submix::Count, stateBlock(round));
        }
        engineDone = true;
    });

    int guiRounds = 0;
    bool guiReadsRight = true;
    // The GUI keeps going until the engine has finished and it has done at least Rounds rounds, so
    // the two threads overlap.
    while (!engineDone.load() || guiRounds < Rounds) {
        const AppSettings written{QStringLiteral("/folder/%1").arg(guiRounds), "High", guiRounds % 2 == 0,
                                  true};
        SettingsStore::saveAppSettings(written);
        const AppSettings read = SettingsStore::loadAppSettings();
        guiReadsRight = guiReadsRight && read.app_folder == written.app_folder && read.app_latency == "High"
            && read.app_ask_close == written.app_ask_close;
        SettingsStore::markStartupScreenDone();
        guiReadsRight = guiReadsRight && SettingsStore::currentScreen() == 1;
        QByteArray state;
        // The result is ignored; this only reads the plug-in state path while the engine writes
        // it.
        SettingsStore::loadOlvaneState("Mic", Submix::Stream, state);
        ++guiRounds;
    }
    engine.join();
    EXPECT_TRUE(guiReadsRight);

    // Expect the five app keys plus one key per submix and sanitised device name, and nothing
    // else.
    QSet<QString> expected{"V2/app_settings/app_folder", "V2/app_settings/app_latency",
                           "V2/app_settings/app_ask_close", "V2/app_settings/app_hints", "V2/currentScreen"};
    for (int submix = 0; submix < Submix::Count; ++submix) {
        for (const QString &device : devices)
            expected.insert(
                QStringLiteral("V2/olvane_state/%1/%2").arg(submix).arg(SettingsStore::sanitizeKey(device)));
    }
    reopenStore();
    auto view = storeFileView();
    const QStringList keys = view->allKeys();
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()), expected);

    // The last round for each submix wrote the last block.
    for (int submix = 0; submix < Submix::Count; ++submix) {
        // This is the last round r below Rounds with r % Count == submix, which holds while Rounds
        // is a multiple of Count. With Count 4, submix 1 gives 100 - 4 + 1 = 97, and 97 % 4 == 1.
        const int lastRound = Rounds - Submix::Count + submix;
        for (const QString &device : devices) {
            QByteArray state;
            ASSERT_TRUE(SettingsStore::loadOlvaneState(device, submix, state));
            EXPECT_EQ(state, stateBlock(lastRound)) << device.toStdString() << " " << submix;
        }
    }
}
