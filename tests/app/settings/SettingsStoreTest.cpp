#include "SettingsTestFixture.h"

#include "settings/AppSettings.h"
#include "settings/ChannelSettings.h"
#include "settings/MixerState.h"
#include "settings/SamplePadSettings.h"
#include "support/FileWrites.h"

#include <QColor>
#include <QFile>

using settingstest::StoreTest;

TEST(SettingsStoreNames, SanitizeKeyReplacesOnlySeparators)
{
    const struct
    {
        QString name;
        QString key;
    } cases[] = {
        {"a/b\\c", "a_b_c"},
        {"Line 1/2", "Line 1_2"},
        {"//", "__"},
        {"Mic (USB) Ünïcode", "Mic (USB) Ünïcode"},
        {"MiXeD case ;.,", "MiXeD case ;.,"},
        {"", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SettingsStore::sanitizeKey(c.name), c.key) << c.name.toStdString();
        EXPECT_EQ(SettingsStore::sanitizedKey(c.name), c.key) << c.name.toStdString();
    }
}

TEST(SettingsStoreNames, MixGroupNameIsTheSubmixDisplayText)
{
    AppTextTable::useEnglish();
    const struct
    {
        SubmixID id;
        QString group;
    } cases[] = {
        {Submix::Stream, "Stream"},
        {Submix::Monitor, "Monitor"},
        {Submix::VirtualMix1, "Virtual Mix 1"},
        {Submix::VirtualMix2, "Virtual Mix 2"},
        {Submix::None, ""},
        {-1, ""},
        {100, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SettingsStore::mixGroupName(c.id), c.group) << c.id;
}

TEST_F(StoreTest, CreateTwiceKeepsOneInstanceAndDestroyTwiceIsHarmless)
{
    SettingsStore *first = SettingsStore::instance();
    SettingsStore::createInstance();
    EXPECT_EQ(SettingsStore::instance(), first);

    SettingsStore::destroyInstance();
    EXPECT_EQ(SettingsStore::instance(), nullptr);
    SettingsStore::destroyInstance();
    EXPECT_EQ(SettingsStore::instance(), nullptr);
    SettingsStore::createInstance();
}

TEST_F(StoreTest, WritesBelowV2IntoTheNativeFileAtOnce)
{
    SettingsStore::markStartupScreenDone();
    EXPECT_EQ(SettingsStore::rootGroups(), QStringList{"V2"});

    // Synced at once: the file on disk already holds the key, without a restart.
    QFile file(storeFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("[V2]")) << text.toStdString();
    EXPECT_TRUE(text.contains("currentScreen=1")) << text.toStdString();
}

TEST_F(StoreTest, StrayOrganisationFileIsNotReadAsFallback)
{
    ASSERT_TRUE(QDir().mkpath(configFolder()));
    QFile stray(configFolder() + QStringLiteral("/Pellworth.conf"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("[V2]\ncurrentScreen=2\n[V2/app_settings]\napp_latency=High\n");
    stray.close();
    reopenStore();

    EXPECT_EQ(SettingsStore::currentScreen(), 0);
    EXPECT_EQ(SettingsStore::loadAppSettings().app_latency, "Low");
}

// An accessor called inside another works from "V2" and hands the outer one its group back.
TEST_F(StoreTest, NestedAccessRestoresTheOuterGroups)
{
    {
        SettingsStore::Access outer{QStringLiteral("outer"), QStringLiteral("inner")};
        outer.setValue(QStringLiteral("before"), 1);
        SettingsStore::markStartupScreenDone();
        EXPECT_EQ(SettingsStore::currentScreen(), 1);
        EXPECT_EQ(SettingsStore::rootGroups(), QStringList{"V2"});
        outer.enter(QStringLiteral("deeper"));
        outer.setValue(QStringLiteral("after"), 2);
        outer.leave();
        outer.setValue(QStringLiteral("after"), 3);
        // leave() never leaves the groups given at construction.
        outer.leave();
        outer.setValue(QStringLiteral("last"), 4);
    }
    auto view = storeFileView();
    EXPECT_EQ(view->value("V2/outer/inner/before").toInt(), 1);
    EXPECT_EQ(view->value("V2/outer/inner/deeper/after").toInt(), 2);
    EXPECT_EQ(view->value("V2/outer/inner/after").toInt(), 3);
    EXPECT_EQ(view->value("V2/outer/inner/last").toInt(), 4);
    EXPECT_EQ(view->value("V2/currentScreen").toInt(), 1);
    EXPECT_FALSE(view->contains("V2/outer/inner/V2/currentScreen"));
    EXPECT_TRUE(view->group().isEmpty());
}

// The writes of one hold reach the disk together: the accessors called inside another, the
// syncs of those that return a result included, write the settings file once, when the
// outermost ends. The first-run defaults over a large store wrote it once per default.
TEST_F(StoreTest, AccessorsInsideAnotherWriteTheFileOnceWhenTheOutermostEnds)
{
    SettingsStore::markStartupScreenDone();
    FileWrites writes(storeFile());
    EXPECT_TRUE(SettingsStore::writeFactorySamplePads());
    EXPECT_EQ(writes.count(), 1) << "32 pads";

    {
        SettingsStore::WriteBatch batch;
        SettingsStore::writeFactoryMixerPresets();
        AppSettings app;
        app.app_latency = QStringLiteral("High");
        SettingsStore::saveAppSettings(app);
        SamplePadSettings pad;
        pad.name = QStringLiteral("Horn");
        EXPECT_TRUE(SettingsStore::saveSamplePad(QStringLiteral("C3"), pad));
        EXPECT_EQ(writes.count(), 1);
        // The file's bytes: QSettings objects of one process share what is written in memory.
        EXPECT_FALSE(settingstest::readBytes(storeFile()).contains("app_latency=High"));
    }
    EXPECT_EQ(writes.count(), 2);
    auto view = storeFileView();
    EXPECT_EQ(view->value(QStringLiteral("V2/app_settings/app_latency")).toString(), "High");
    EXPECT_EQ(view->value(QStringLiteral("V2/sample_settings/C3/name")).toString(), "Horn");
    EXPECT_EQ(view->value(QStringLiteral("V2/sample_settings/A1/name")).toString(), "Airhorn");
    EXPECT_EQ(SettingsStore::mixerPresetNames(), QStringList({"Default", "Stravon"}));
    reopenStore();
    EXPECT_EQ(SettingsStore::mixerPresetNames(), QStringList({"Default", "Stravon"}));
    EXPECT_EQ(SettingsStore::loadCurrentMixerState().channels.size(), 5);
}

// The screens store what they show: a value the store holds already, as its own type or as the
// text the file gave back, writes neither the file nor the journal. Rebuilding the mixer screen
// wrote the whole file once per channel flag.
TEST_F(StoreTest, AValueTheStoreHoldsAlreadyIsNotWrittenAgain)
{
    const QString game = QStringLiteral("Game");
    ASSERT_TRUE(
        SettingsStore::addChannel(game, QStringLiteral("Virtual input A"), QColor(1, 2, 3), 2, {}, -1));
    SettingsStore::setChannelMute(Submix::Monitor, game, true);
    SettingsStore::setChannelVolume(Submix::Stream, game, 70.5f);
    SettingsStore::setSubmixOutputDevice(Submix::Stream, QStringLiteral("Speakers"));
    SettingsStore::foldJournal();
    const auto storeTheSame = [&] {
        SettingsStore::setChannelMute(Submix::Monitor, game, true);
        SettingsStore::setChannelSolo(Submix::Monitor, game, false);
        SettingsStore::setChannelVolume(Submix::Stream, game, 70.5f);
        SettingsStore::setChannelColor(game, QColor(1, 2, 3));
        SettingsStore::setSubmixOutputDevice(Submix::Stream, QStringLiteral("Speakers"));
    };
    const QString journal = SettingsStore::journalPath(storeFile());
    for (const char *held : {"as written in this run", "as read from the file"}) {
        SCOPED_TRACE(held);
        FileWrites writes(storeFile());
        storeTheSame();
        EXPECT_EQ(writes.count(), 0);
        EXPECT_FALSE(QFile::exists(journal));
        reopenStore();
    }

    FileWrites writes(storeFile());
    SettingsStore::setChannelMute(Submix::Monitor, game, false);
    EXPECT_EQ(writes.count(), 1) << "a changed value is written";
    SettingsStore::setChannelVolume(Submix::Stream, game, 70.25f);
    EXPECT_TRUE(QFile::exists(journal)) << "a changed fader value is journaled";
    reopenStore();
    float volume = 0.0f;
    SettingsStore::channelVolume(Submix::Stream, game, volume);
    EXPECT_EQ(volume, 70.25f);
    EXPECT_FALSE(SettingsStore::loadCurrentMixerState().channels.value(0).mute[Submix::Monitor]);
}
