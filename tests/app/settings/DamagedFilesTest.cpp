// Damaged, random, unwritable and wrong-kind files: each is reported and loses nothing.
#include "MigrationTestSupport.h"

#include "settings/AppSettings.h"
#include "settings/ChannelSettings.h"
#include "settings/SamplePadSettings.h"
#include "settings/TFXRecords.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <atomic>
#include <thread>

using settingstest::KeyMap;
using settingstest::keyMap;
using settingstest::readBytes;
using settingstest::RecordedErrors;
using settingstest::StoreTest;
using settingstest::writeBytes;

namespace {

class DamagedFilesTest : public StoreTest
{
protected:
    // The keys of a first start: layouts, pads, application settings.
    static void firstStart()
    {
        SettingsStore::writeFactoryMixerPresets();
        SettingsStore::writeFactorySamplePads();
        AppSettings app;
        app.app_latency = QStringLiteral("Medium");
        SettingsStore::saveAppSettings(app);
        SettingsStore::markStartupScreenDone();
    }

    KeyMap storeKeys() const
    {
        auto view = storeFileView();
        return keyMap(*view);
    }

    // The store's file with a line inserted in its middle: the keys of a first start all lie
    // in one section, "[V2]".
    QByteArray storeWithLineInTheMiddle(const QByteArray &line) const
    {
        QByteArray text = readBytes(storeFile());
        const qsizetype at = text.indexOf('\n', text.size() / 2) + 1;
        EXPECT_GT(at, 0);
        text.insert(at, line + '\n');
        return text;
    }

    // A folder where the settings file should be: unwritable even for the superuser.
    void makeStoreUnwritable()
    {
        SettingsStore::destroyInstance();
        QFile::remove(storeFile());
        ASSERT_TRUE(QDir().mkpath(storeFile()));
        SettingsStore::createInstance();
    }

    RecordedErrors errors;
};

DelayPresetValues someDelay()
{
    DelayPresetValues values;
    values.delayTime = 0.25f;
    values.feedback = 0.5f;
    values.lowpass = 0.75f;
    values.level = 0.125f;
    return values;
}

// Bytes that look like nothing in particular, the same on every run.
QByteArray noiseBytes(int count)
{
    QByteArray bytes;
    quint32 state = 12345;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.append(static_cast<char>(state >> 23));
    }
    return bytes;
}

} // namespace

// Qt parses the sections of an INI file only when keys are read, so a file that opens
// cleanly may still not parse. Each of these files is refused by the preset-file reader, the
// importer and the preset imports, and the store keeps what it had.
TEST_F(DamagedFilesTest, PresetFilesThatDoNotParseAreRefusedEverywhere)
{
    const QString good = filePath("good.delprst");
    ASSERT_TRUE(SettingsStore::exportDelayPreset(good, QStringLiteral("Echo"), someDelay()));
    const QByteArray text = readBytes(good);
    const qsizetype keyAt = text.indexOf("delayTime");
    ASSERT_GT(keyAt, 0) << text.constData();

    const struct
    {
        const char *name;
        QByteArray bytes;
        bool checksumCatchesIt; // parses, but hides keys: the checksum no longer matches
    } cases[] = {
        {"random bytes", noiseBytes(400), false},
        {"cut inside a key", text.left(keyAt + 5), false},
        {"a line without \"=\"", QByteArray(text).insert(keyAt, "stray words\n"), false},
        {"a stray quote", QByteArray(text).insert(keyAt, "note=\"unclosed\n"), true},
        {"a broken section header", QByteArray(text).replace("[V2", "[V2\n"), false},
    };

    SettingsStore::saveDelayPreset(QStringLiteral("Mine"), someDelay());
    const QStringList presetsBefore = SettingsStore::delayPresetNames();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = filePath(QStringLiteral("damaged.delprst"));
        ASSERT_TRUE(writeBytes(path, c.bytes));
        const QString message
            = c.checksumCatchesIt ? PresetFile::corruptedMessage(path) : PresetFile::cantReadMessage(path);

        errors.messages.clear();
        EXPECT_FALSE(PresetFile::openForRead(path));
        EXPECT_EQ(errors.messages, QStringList{message});

        const ImportResult imported = SettingsImporter::importFile(path);
        EXPECT_FALSE(imported.ok());

        errors.messages.clear();
        EXPECT_FALSE(SettingsStore::importDelayPresets({path}));
        EXPECT_FALSE(SettingsStore::importReverbPresets({path}));
        EXPECT_FALSE(SettingsStore::importTFXPresets({path}));
        EXPECT_EQ(errors.messages, (QStringList{message, message, message}));
        EXPECT_EQ(SettingsStore::delayPresetNames(), presetsBefore);
        EXPECT_TRUE(SettingsStore::reverbPresetNames().isEmpty());
    }
}

// A restore replaces every setting, so only a whole-store backup may feed it. Preset files
// offered in its place, under their own names or renamed to ".tovalo", are refused through
// the file-error route and the store stays as it was.
TEST_F(DamagedFilesTest, RestoreRefusesPresetFilesOfferedAsBackups)
{
    firstStart();
    SettingsStore::saveDelayPreset(QStringLiteral("Echo"), someDelay());
    ASSERT_TRUE(SettingsStore::exportMixerPreset(QStringLiteral("Stravon"), folder(), "stravon.vrel"));
    ASSERT_TRUE(
        SettingsStore::exportDelayPreset(filePath("echo.delprst"), QStringLiteral("Echo"), someDelay()));
    ASSERT_TRUE(QFile::copy(filePath("stravon.vrel"), filePath("stravon.tovalo")));
    ASSERT_TRUE(QFile::copy(filePath("echo.delprst"), filePath("echo.tovalo")));
    // The preset files themselves import fine.
    ASSERT_TRUE(SettingsImporter::importFile(filePath("stravon.tovalo")).hasData());
    ASSERT_TRUE(SettingsImporter::importFile(filePath("echo.tovalo")).hasData());
    const KeyMap before = storeKeys();

    for (const char *name : {"stravon.vrel", "echo.delprst", "stravon.tovalo", "echo.tovalo"}) {
        SCOPED_TRACE(name);
        errors.messages.clear();
        EXPECT_FALSE(SettingsImporter::restoreFile(filePath(name)));
        EXPECT_EQ(errors.messages, QStringList{SettingsImporter::notABackupMessage(filePath(name))});
        EXPECT_EQ(storeKeys(), before);
    }

    // A backup still restores.
    ASSERT_TRUE(SettingsStore::backupTo(folder(), "all.tovalo"));
    SettingsStore::deleteMixerPreset(QStringLiteral("Stravon"));
    errors.messages.clear();
    EXPECT_TRUE(SettingsImporter::restoreFile(filePath("all.tovalo")));
    EXPECT_EQ(storeKeys(), before);
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
}

// A settings file that does not parse completely is kept beside the store and reported once
// at creation, naming both files; the store goes on with what parses and writes cleanly.
TEST_F(DamagedFilesTest, DamagedStoreIsKeptAsideReportedOnceAndTheProgramGoesOn)
{
    firstStart();
    SettingsStore::destroyInstance();
    const QByteArray damaged = storeWithLineInTheMiddle("no equals sign here");
    ASSERT_TRUE(writeBytes(storeFile(), damaged));

    SettingsStore::createInstance();
    const QString kept = SettingsStore::damagedFilePath(storeFile());
    ASSERT_EQ(errors.messages.size(), 1);
    EXPECT_TRUE(errors.messages.first().contains(storeFile())) << errors.messages.first().toStdString();
    EXPECT_TRUE(errors.messages.first().contains(kept)) << errors.messages.first().toStdString();
    EXPECT_EQ(readBytes(kept), damaged);

    // What parsed is there, and the store writes on without a further word.
    EXPECT_EQ(SettingsStore::currentScreen(), 1);
    EXPECT_EQ(SettingsStore::loadAppSettings().app_latency, "Medium");
    EXPECT_EQ(SettingsStore::mixerPresetNames(), (QStringList{"Default", "Stravon"}));
    EXPECT_TRUE(SettingsStore::saveOlvaneState(QStringLiteral("Mic"), Submix::Stream, "state"));
    reopenStore();
    EXPECT_EQ(errors.messages.size(), 1);
    EXPECT_EQ(SettingsStore::loadAppSettings().app_latency, "Medium");
}

// A stray quote hides every key after it without a format error; the first write of the run
// would then drop them for good. The file as the run found it is kept as ".previous".
TEST_F(DamagedFilesTest, FirstRewriteOfARunKeepsTheFileAsTheRunFoundIt)
{
    firstStart();
    SettingsStore::destroyInstance();
    const QByteArray damaged = storeWithLineInTheMiddle("quote=\"");
    ASSERT_TRUE(writeBytes(storeFile(), damaged));
    const QString previous = SettingsStore::previousFilePath(storeFile());
    QFile::remove(previous);

    AppSettings highLatency;
    highLatency.app_latency = QStringLiteral("High");
    SettingsStore::createInstance();
    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(previous)); // nothing written yet
    SettingsStore::saveAppSettings(highLatency);
    EXPECT_EQ(readBytes(previous), damaged);
    SettingsStore::saveAppSettings(AppSettings());
    EXPECT_EQ(readBytes(previous), damaged); // only the first rewrite of a run

    // The next run keeps the file as that run found it.
    reopenStore();
    const QByteArray secondRun = readBytes(storeFile());
    SettingsStore::saveAppSettings(highLatency);
    EXPECT_EQ(readBytes(previous), secondRun);
}

// With the settings file's path unwritable, the first failed write is reported once, the
// accessors that return a result say false, and a restore fails without claiming success.
TEST_F(DamagedFilesTest, UnwritableStoreIsReportedOnceAndNothingClaimsSuccess)
{
    firstStart();
    ASSERT_TRUE(SettingsStore::backupTo(folder(), "all.tovalo"));
    makeStoreUnwritable();
    EXPECT_TRUE(errors.messages.isEmpty());

    SettingsStore::markStartupScreenDone();
    const QStringList once{PresetFile::cantWriteMessage(storeFile())};
    EXPECT_EQ(errors.messages, once);

    EXPECT_FALSE(SettingsStore::saveOlvaneState(QStringLiteral("Mic"), Submix::Stream, "state"));
    EXPECT_FALSE(SettingsStore::saveSamplePad(QStringLiteral("A1"), SamplePadSettings()));
    EXPECT_FALSE(SettingsStore::writeFactorySamplePads());
    EXPECT_FALSE(SettingsStore::saveDelayPreset(QStringLiteral("Echo"), someDelay()));
    EXPECT_FALSE(SettingsStore::addChannel(QStringLiteral("Mic"), QStringLiteral("USB"), QColor(1, 2, 3), 1,
                                           QString(), -1));
    EXPECT_FALSE(SettingsStore::saveCurrentTFXState(Submix::Stream, QStringLiteral("Mic"), TFXState()));
    EXPECT_EQ(errors.messages, once);

    // The restore itself reports, since the store said so once already.
    EXPECT_FALSE(SettingsImporter::restoreFile(filePath("all.tovalo")));
    EXPECT_EQ(errors.messages, once + QStringList{PresetFile::CantWriteFileMessage});
}

// The engine thread finds the store unwritable when a plug-in window closes: the report
// reaches the file-error route on the GUI thread, through its event loop.
TEST_F(DamagedFilesTest, UnwritableStoreFoundOnTheEngineThreadIsReportedOnTheGuiThread)
{
    makeStoreUnwritable();
    bool saved = true;
    std::thread engine(
        [&saved] { saved = SettingsStore::saveOlvaneState(QStringLiteral("Mic"), Submix::Stream, "state"); });
    engine.join();
    EXPECT_FALSE(saved);
    EXPECT_TRUE(errors.messages.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(errors.messages, QStringList{PresetFile::cantWriteMessage(storeFile())});
}

// The engine thread saves a plug-in state while the GUI thread runs its event loop, where Qt
// would carry out the settings object's deferred write outside the store lock. The store
// swallows those requests: every accessor has synced its writes already.
TEST_F(DamagedFilesTest, DeferredWritesDoNotRunBesideAnEngineThreadAccessor)
{
    constexpr int Saves = 200;
    std::atomic<bool> done{false};
    std::thread engine([&done] {
        for (int i = 0; i < Saves; ++i)
            SettingsStore::saveOlvaneState(QStringLiteral("Mic"), i % Submix::Count, QByteArray::number(i));
        done = true;
    });
    while (!done.load()) {
        QCoreApplication::processEvents();
        QByteArray state;
        SettingsStore::loadOlvaneState(QStringLiteral("Mic"), Submix::Stream, state);
    }
    engine.join();
    QCoreApplication::processEvents();

    auto view = storeFileView();
    for (SubmixID submix = 0; submix < Submix::Count; ++submix) {
        EXPECT_EQ(view->value(QStringLiteral("V2/olvane_state/%1/Mic").arg(submix)).toByteArray(),
                  QByteArray::number(Saves - Submix::Count + submix));
    }
    EXPECT_TRUE(errors.messages.isEmpty());
}

// The empty channel name would address the "channels" group itself.
TEST_F(DamagedFilesTest, EmptyChannelNamesAreRefusedByEveryPerChannelAccessor)
{
    {
        SettingsStore::Access channels{LayoutGroups::CurrentSettings, LayoutGroups::Channels};
        channels.setValue(QStringLiteral("volume_0"), QStringLiteral("7"));
        channels.setValue(QStringLiteral("linked_0"), true);
        channels.setValue(QStringLiteral("linked_delta_0"), QStringLiteral("3"));
        channels.setValue(QStringLiteral("iconID"), QStringLiteral("4"));
    }
    const KeyMap before = storeKeys();

    SettingsStore::setChannelVolume(Submix::Stream, QString(), -6.0f);
    SettingsStore::setChannelMute(Submix::Stream, QString(), true);
    SettingsStore::setChannelSolo(Submix::Stream, QString(), true);
    SettingsStore::setChannelLinked(Submix::Stream, QString(), false);
    SettingsStore::setChannelLinkedDelta(Submix::Stream, QString(), 2.0f);
    SettingsStore::setChannelIconId(QString(), 2);
    SettingsStore::setChannelCustomIcon(QString(), QStringLiteral("/icon.png"));
    SettingsStore::setChannelColor(QString(), QColor(1, 2, 3));
    SettingsStore::setChannelInputDevice(QString(), QStringLiteral("USB"));
    EXPECT_FALSE(SettingsStore::saveOlvaneState(QString(), Submix::Stream, "state"));
    SettingsStore::foldJournal();
    EXPECT_EQ(storeKeys(), before);

    float volume = 1.0f;
    float delta = 1.0f;
    bool linked = false;
    int icon = 0;
    QString customIcon = QStringLiteral("x");
    QByteArray state = "unchanged";
    SettingsStore::channelVolume(Submix::Stream, QString(), volume);
    SettingsStore::channelLinked(Submix::Stream, QString(), linked);
    SettingsStore::channelLinkedDelta(Submix::Stream, QString(), delta);
    SettingsStore::channelIconSettings(QString(), icon, customIcon);
    EXPECT_EQ(volume, 0.0f);
    EXPECT_FALSE(linked);
    EXPECT_EQ(delta, 0.0f);
    EXPECT_EQ(icon, 1);
    EXPECT_TRUE(customIcon.isEmpty());
    EXPECT_FALSE(SettingsStore::loadOlvaneState(QString(), Submix::Stream, state));
    EXPECT_EQ(state, "unchanged");
}

// The checksum over every kind of value the exports store: each value's text as
// QVariant::toString gives it, as UTF-8, then the key path's bytes.
TEST_F(DamagedFilesTest, ChecksumCoversEveryValueKindByHand)
{
    const auto sumOf = [](const QByteArray &bytes) {
        quint32 sum = 0;
        for (const char byte : bytes)
            sum += static_cast<unsigned char>(byte);
        return sum;
    };
    const QByteArray block("\x01\x7f\x80\xff", 4); // 80 and ff are no UTF-8: each becomes U+FFFD
    const struct
    {
        const char *key;
        QVariant value;
        QByteArray text;
    } cases[] = {
        {"V2/c/color", QColor(12, 34, 56), "#0c2238"},
        // A float's text is that of the double it widens to.
        {"V2/c/float", 0.7f, "0.699999988079071"},
        {"V2/c/double", 3.25, "3.25"},
        {"V2/c/flag", true, "true"},
        {"V2/c/int", -42, "-42"},
        {"V2/c/text", QStringLiteral("Ü"), "\xc3\x9c"},
        {"V2/c/bytes", block, QByteArray("\x01\x7f") + "\xef\xbf\xbd\xef\xbf\xbd"},
    };
    quint32 expected = 0;
    const QString path = filePath("kinds.vrel");
    {
        PresetFile file = PresetFile::openForWrite(path);
        ASSERT_TRUE(file);
        for (const auto &c : cases) {
            file->setValue(c.key, c.value);
            expected += sumOf(c.text) + sumOf(c.key);
        }
        EXPECT_EQ(PresetFile::checksum(*file.settings()), expected);
        ASSERT_TRUE(PresetFile::finishWrite(file));
    }
    PresetFile file = PresetFile::openForRead(path);
    ASSERT_TRUE(file) << errors.messages.join('\n').toStdString();
    EXPECT_EQ(PresetFile::checksum(*file.settings()), expected);
    EXPECT_EQ(file->value(PresetFile::ChecksumKey).toInt(), static_cast<qint32>(expected));
}
