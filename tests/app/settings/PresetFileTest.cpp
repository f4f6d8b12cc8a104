/*
 * Exercises PresetFile, the checksummed INI file used to export and import presets and backups,
 * together with the chain of error methods and the store's backup, restore and replaceAll.
 * writeSample builds a file holding text, numbers, booleans, a color and binary data. The tests
 * read that file back, edit its text, or put a fifo, a folder or an oversized file where a file is
 * expected. The fixture's RecordedErrors member is the current error method during each fixture
 * test, so the expected messages are compared as an ordered list.
 */
#include "SettingsTestFixture.h"
#include "support/Sanitizers.h"

#include "settings/AppSettings.h"
#include "settings/ChannelSettings.h"
#include "settings/SettingsImporter.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <future>

#include <sys/stat.h>

using settingstest::readBytes;
using settingstest::RecordedErrors;
using settingstest::StoreTest;

namespace {

// Replaces the file's contents with exactly these bytes. A failed ASSERT returns only from this
// helper, so the calling test carries on.
void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Yields 512 bytes that run through every byte value from 0 to 255 twice, so zero bytes and high
// bytes must survive the INI encoding.
QByteArray binaryBlock()
{
    QByteArray block;
    for (int i = 0; i < 512; ++i)
        block.append(static_cast<char>(i % 256));
    return block;
}

// Writes a checksummed file with values of the types the exports store.
bool writeSample(const QString &path)
{
    PresetFile file = PresetFile::openForWrite(path);
    if (!file)
        return false;
    file->setValue("V2/eq_presets/Vocal/name", QStringLiteral("Vocal"));
    file->setValue("V2/eq_presets/Vocal/bands/1/gain", 3.25);
    file->setValue("V2/eq_presets/Vocal/bands/1/width", 0.7f);
    file->setValue("V2/eq_presets/Vocal/bands/1/enabled", true);
    file->setValue("V2/eq_presets/Vocal/bands/1/mode", 2);
    file->setValue("V2/current_settings/channels/Mic/color", QColor(12, 34, 56));
    file->setValue("V2/olvane_state/0/Mic", binaryBlock());
    // Quotes, commas, semicolons, equals signs and brackets all carry meaning in INI syntax, so
    // this value checks that they are escaped and read back intact.
    file->setValue("V2/names/unicode", QStringLiteral("Ünïcødé ✓ \"quoted\", comma; = [x]"));
    // Because && short-circuits, finishWrite runs only when checkWritten succeeds; otherwise the
    // handle is dropped unfinished and the result is false.
    return file.checkWritten() && PresetFile::finishWrite(file);
}

class PresetFileTest : public StoreTest
{
protected:
    RecordedErrors errors;
};

} // namespace

TEST_F(PresetFileTest, RoundTripIsAccepted)
{
    const QString path = filePath("vocal.eqprst");
    ASSERT_TRUE(writeSample(path));
    // The checksum is stored under the root key fileCksum, so it must appear in the raw text. The
    // text is printed if the check fails.
    EXPECT_TRUE(readBytes(path).contains("fileCksum=")) << readBytes(path).toStdString();

    PresetFile file = PresetFile::openForRead(path);
    ASSERT_TRUE(file) << errors.messages.join('\n').toStdString();
    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_EQ(file->value("V2/eq_presets/Vocal/bands/1/mode").toInt(), 2);
    EXPECT_EQ(file->value("V2/olvane_state/0/Mic").toByteArray(), binaryBlock());
    EXPECT_EQ(file->value("V2/current_settings/channels/Mic/color").value<QColor>(), QColor(12, 34, 56));
    EXPECT_EQ(file->value("V2/names/unicode").toString(),
              QStringLiteral("Ünïcødé ✓ \"quoted\", comma; = [x]"));
    PresetFile::close(file);
    // close leaves the handle empty, so it then tests false.
    EXPECT_FALSE(file);
}

TEST_F(PresetFileTest, EditedFilesAreRefusedAndFilesWithoutChecksumAccepted)
{
    // Each case rewrites one substring of a freshly written sample. Changing any summed key or
    // value is refused with the corrupted-file message. Renaming the checksum key leaves a file
    // with no checksum, which is accepted without any message.
    const struct
    {
        const char *what;
        QByteArray from;
        QByteArray to;
        bool accepted;
    } cases[] = {
        {"edited value", "mode=2", "mode=3", false},
        {"edited key", "mode=2", "node=2", false},
        {"added key", "mode=2", "mode=2\nextra=1", false},
        {"checksum removed", "fileCksum=", "removedCksum=", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        errors.messages.clear();
        // Every case reuses one path, since each writeSample replaces the previous file entirely.
        const QString path = filePath(QStringLiteral("edited.eqprst"));
        ASSERT_TRUE(writeSample(path));
        QByteArray text = readBytes(path);
        ASSERT_TRUE(text.contains(c.from));
        writeText(path, text.replace(c.from, c.to));

        PresetFile file = PresetFile::openForRead(path);
        EXPECT_EQ(bool(file), c.accepted);
        if (c.accepted)
            EXPECT_TRUE(errors.messages.isEmpty());
        else
            EXPECT_EQ(errors.messages, QStringList{"Corrupted file, can't read: " + path});
    }
}

// A key whose path merely contains "fileCksum" stays outside the sum, as in existing files;
// its presence makes the root checksum (0 when absent) be compared.
TEST_F(PresetFileTest, KeysMerelyContainingTheChecksumNameStayOutsideTheSum)
{
    const QString path = filePath("channel.vrel");
    {
        PresetFile file = PresetFile::openForWrite(path);
        ASSERT_TRUE(file);
        file->setValue("V2/mixer_presets/P/channels/x fileCksum/volume_0", 70);
        file->setValue("V2/mixer_presets/P/channels/Mic/volume_0", 50);
        // The odd key is added, the sum is taken, and the key is removed. An unchanged sum shows
        // that this key and its value add nothing. The key is then put back so that the finished
        // file holds it.
        const quint32 withOdd = PresetFile::checksum(*file.settings());
        file->remove("V2/mixer_presets/P/channels/x fileCksum");
        EXPECT_EQ(PresetFile::checksum(*file.settings()), withOdd);
        file->setValue("V2/mixer_presets/P/channels/x fileCksum/volume_0", 70);
        ASSERT_TRUE(PresetFile::finishWrite(file));
    }
    PresetFile file = PresetFile::openForRead(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->value("V2/mixer_presets/P/channels/x fileCksum/volume_0").toInt(), 70);
    PresetFile::close(file);

    QByteArray text = readBytes(path);
    // With the root checksum renamed away, the file still holds the odd key, so it is refused.
    // This differs from the plain removed-checksum case above, which is accepted.
    writeText(path, text.replace("fileCksum=", "removedCksum="));
    EXPECT_FALSE(PresetFile::openForRead(path));
    EXPECT_EQ(errors.messages, QStringList{"Corrupted file, can't read: " + path});
}

TEST(PresetFileChecksum, SumsValueThenKeyBytesAndWraps)
{
    // A real user-scope INI file, cleared both before and after use so that no earlier run affects
    // the sum.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "checksum-test", "sum");
    settings.clear();
    settings.setValue("a", "b"); // 'b' + 'a'
    settings.setValue("g/k", 1); // '1' + 'g' '/' 'k'
    settings.setValue("g/fileCksum", 99); // outside the sum
    // For each key the value's bytes are added, then the key path's bytes, here b then a, followed
    // by 1 then g, slash and k.
    const quint32 expected = 'b' + 'a' + '1' + 'g' + '/' + 'k';
    EXPECT_EQ(PresetFile::checksum(settings), expected);
    settings.setValue("ü", "é"); // UTF-8: C3 A9, C3 BC
    // The key is ü and the value is é; the value's bytes C3 A9 come before the key's bytes C3 BC.
    EXPECT_EQ(PresetFile::checksum(settings), expected + 0xC3 + 0xA9 + 0xC3 + 0xBC);
    settings.clear();
}

TEST(PresetFileChecksum, SumsAboveTwoToThe31AreComparedAsSignedInts)
{
    // 0x80000001 read as a signed 32-bit int is -2147483647, so the negative text matches it.
    // Against 0x7FFFFFFF the same text fails below.
    EXPECT_TRUE(PresetFile::checksumMatches(QVariant(QStringLiteral("-2147483647")), 0x80000001u));
    EXPECT_TRUE(PresetFile::checksumMatches(QVariant(qint32(-1)), 0xFFFFFFFFu));
    EXPECT_TRUE(PresetFile::checksumMatches(QVariant(QStringLiteral("12")), 12u));
    EXPECT_FALSE(PresetFile::checksumMatches(QVariant(QStringLiteral("-2147483647")), 0x7FFFFFFFu));
    EXPECT_FALSE(PresetFile::checksumMatches(QVariant(QStringLiteral("13")), 12u));
    // An absent stored checksum (a null QVariant) does not match the sum 1.
    EXPECT_FALSE(PresetFile::checksumMatches(QVariant(), 1u));
}

TEST_F(PresetFileTest, LargeFileWithSumAboveTwoToThe31StoresANegativeNumberAndReadsBack)
{
    // AddressSanitizer's realloc always copies, and Qt's INI writer grows its buffer by
    // reallocating: writing these 10 MB takes it minutes instead of a second.
    if (testsupport::underAddressSanitizer())
        GTEST_SKIP() << "too slow under AddressSanitizer";
    // ThreadSanitizer watches every byte of the 10 MB as it is written and summed.
    if (testsupport::underThreadSanitizer())
        GTEST_SKIP() << "too slow under ThreadSanitizer";
    // U+FFFD is EF BF BD in UTF-8: 619 per character.
    const QString big(3500000, QChar(0xFFFD));
    // The value alone sums to 3,500,000 × 619 = 2,166,500,000, which is above 2^31 =
    // 2,147,483,648. The sum therefore reads as negative when stored as a signed int.
    const QString path = filePath("big.tovalo");
    {
        PresetFile file = PresetFile::openForWrite(path);
        ASSERT_TRUE(file);
        file->setValue("V2/big", big);
        ASSERT_GT(PresetFile::checksum(*file.settings()), 0x80000000u);
        ASSERT_TRUE(PresetFile::finishWrite(file));
    }
    EXPECT_TRUE(readBytes(path).contains("fileCksum=-"));
    // The stored negative number matches the sum read back.
    QString copyPath;
    // Even when given the importer's size limit, openCopy opens this file and fills copyPath with
    // the copy's location. openForRead, by contrast, refuses the same file below.
    std::unique_ptr<QSettings> copy
        = PresetFile::openCopy(path, copyPath, nullptr, SettingsImporter::MaxFileSize);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(
        PresetFile::checksumMatches(copy->value(PresetFile::ChecksumKey), PresetFile::checksum(*copy)));
    copy.reset();
    QFile::remove(copyPath);
    // An import reads no file this large.
    EXPECT_FALSE(PresetFile::openForRead(path));
    EXPECT_EQ(errors.messages, QStringList{PresetFile::tooLargeMessage(path)});
}

// A missing file reports "Can't open". A file that exists but cannot be parsed reports "Can't
// read". The messages arrive in call order.
TEST_F(PresetFileTest, ReadFailuresReportTheirMessages)
{
    const QString missing = filePath("missing.vrel");
    EXPECT_FALSE(PresetFile::openForRead(missing));

    const QString broken = filePath("broken.vrel");
    // The section header lacks its closing bracket, which makes the INI text unreadable.
    writeText(broken, "[V2\nkey=1\n");
    EXPECT_FALSE(PresetFile::openForRead(broken));

    EXPECT_EQ(errors.messages, (QStringList{"Can't open " + missing, "Can't read " + broken}));
}

// A file the user picks may be anything: what is no regular file is refused without being
// opened (a named pipe opened for reading waits for a writer, and the program with it).
TEST_F(PresetFileTest, WhatIsNoRegularFileIsRefusedUnopened)
{
    const QString fifo = filePath("fifo.vfxprst");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = filePath("folder.tovalo");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Each entry point must refuse both paths: openForRead, importFile (a failed open, not
    // malformed contents) and channelIcon, which returns a null image.
    for (const QString &path : {fifo, folder}) {
        SCOPED_TRACE(path.toStdString());
        errors.messages.clear();
        EXPECT_FALSE(PresetFile::openForRead(path));
        EXPECT_EQ(errors.messages, QStringList{PresetFile::cantOpenMessage(path)});
        const ImportResult imported = SettingsImporter::importFile(path);
        EXPECT_FALSE(imported.ok());
        EXPECT_FALSE(imported.malformed());
        EXPECT_TRUE(SettingsStore::channelIcon(ChannelIcon::Custom, path).isNull());
    }
    // A separate fifo named as a backup goes through restoreFile. importTFXPresets is handed the
    // first fifo. Each reports one can't-open message, in call order.
    const QString backup = filePath("fifo.tovalo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(backup).constData(), 0600), 0);
    errors.messages.clear();
    EXPECT_FALSE(SettingsImporter::restoreFile(backup));
    EXPECT_FALSE(SettingsStore::importTFXPresets({fifo}));
    EXPECT_EQ(errors.messages,
              (QStringList{PresetFile::cantOpenMessage(backup), PresetFile::cantOpenMessage(fifo)}));
}

TEST_F(PresetFileTest, ExportIntoAMissingFolderCreatesIt)
{
    // Neither folder level exists yet, so openForWrite must create both.
    const QString path = filePath("new/deeper/vocal.eqprst");
    ASSERT_TRUE(writeSample(path));
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_TRUE(PresetFile::openForRead(path));
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(filePath("new/deeper")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"vocal.eqprst"});
}

TEST_F(PresetFileTest, ExportReplacesAnExistingFileEntirely)
{
    const QString path = filePath("mix.vrel");
    // A key present only in the old file must be gone afterwards, so the export replaces the file
    // rather than merging into it.
    writeText(path, "[V2]\nold=1\n");
    ASSERT_TRUE(writeSample(path));
    PresetFile file = PresetFile::openForRead(path);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->contains("V2/old"));
    EXPECT_TRUE(file->contains("V2/eq_presets/Vocal/name"));
}

// A failed export leaves the file it would have replaced as it was.
TEST_F(PresetFileTest, UnfinishedExportKeepsTheOldFile)
{
    const QString path = filePath("mix.vrel");
    ASSERT_TRUE(writeSample(path));
    const QByteArray before = readBytes(path);
    {
        PresetFile file = PresetFile::openForWrite(path);
        ASSERT_TRUE(file);
        file->setValue("V2/half/written", 1);
        // Even after sync, the target's bytes are unchanged, so pending data is written somewhere
        // other than the target until finishWrite.
        file->sync();
        EXPECT_EQ(readBytes(path), before);
        // discard gives up the write and empties the handle.
        file.discard();
        EXPECT_FALSE(file);
    }
    {
        // Dropped without finishing.
        PresetFile file = PresetFile::openForWrite(path);
        file->setValue("V2/half/written", 2);
    }
    EXPECT_EQ(readBytes(path), before);
    // Neither the discarded write nor the dropped one leaves any other file, hidden ones included,
    // in the folder.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"mix.vrel"});
}

TEST_F(PresetFileTest, ExportWhereNoFolderCanBeMadeFails)
{
    // A regular file named plain stands where a folder is needed, so the folders under it cannot
    // be made.
    writeText(filePath("plain"), "not a folder");
    const QString path = filePath("plain/sub/mix.vrel");
    EXPECT_FALSE(PresetFile::openForWrite(path));
    EXPECT_EQ(errors.messages, QStringList{"Can't write " + path});

    errors.messages.clear();
    {
        // While NoErrorMsg is alive, the failure is reported to no one. Once it is destroyed, the
        // fixture's recorder is current again.
        NoErrorMsg silent;
        EXPECT_FALSE(writeSample(path));
    }
    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_EQ(PresetFile::fileErrorMethod(), &errors);
}

// Each strategy hands the hook back to the one that was current before it.
TEST(FileErrorMethodTest, DestructionRestoresThePreviousStrategy)
{
    // A plain TEST has no fixture recorder, so no error method is installed.
    EXPECT_EQ(PresetFile::fileErrorMethod(), nullptr);
    {
        RecordedErrors outer;
        {
            RecordedErrors inner;
            PresetFile::reportError("to inner");
            EXPECT_EQ(inner.messages, QStringList{"to inner"});
        }
        PresetFile::reportError("to outer");
        EXPECT_EQ(outer.messages, QStringList{"to outer"});

        // Destroyed out of order: the survivors still form a chain.
        auto first = std::make_unique<RecordedErrors>();
        auto second = std::make_unique<RecordedErrors>();
        first.reset();
        EXPECT_EQ(PresetFile::fileErrorMethod(), second.get());
        second.reset();
        EXPECT_EQ(PresetFile::fileErrorMethod(), &outer);

        // A screen's own box receives the store's message.
        QStringList shown;
        {
            // ErrorMsg passes each message to the given callback for as long as it is current.
            ErrorMsg screenBox([&shown](const QString &message) { shown.append(message); });
            PresetFile::reportError("Can't write file");
        }
        EXPECT_EQ(shown, QStringList{"Can't write file"});
        EXPECT_EQ(PresetFile::fileErrorMethod(), &outer);
    }
    EXPECT_EQ(PresetFile::fileErrorMethod(), nullptr);
}

// ---- Backup and restore -------------------------------------------------------------------

namespace {
// Reports whether another thread could use the store while the message is delivered.
class LockProbe : public FileErrorMethod
{
public:
    // Starts currentScreen on another thread and waits up to five seconds for it. If the reporting
    // thread still held the store lock, that call would block, the wait would time out and false
    // would be recorded. The final wait joins the thread in either case.
    void report(const QString &message) override
    {
        messages.append(message);
        auto other = std::async(std::launch::async, [] { return SettingsStore::currentScreen(); });
        storeFree.append(other.wait_for(std::chrono::seconds(5)) == std::future_status::ready);
        other.wait();
    }
    QStringList messages;
    QList<bool> storeFree;
};
} // namespace

TEST_F(PresetFileTest, BackupHoldsEveryKeyOfTheStoreAndVerifies)
{
    SettingsStore::saveAppSettings({"/home/u/Tovalo Quillon", "High", false, true});
    SettingsStore::saveOlvaneState("Mic", Submix::VirtualMix1, binaryBlock());
    {
        // An old-version key and a key whose path contains fileCksum are written at the root, so
        // the backup must carry every root group and that odd key as well.
        SettingsStore::Access root{SettingsStore::Access::AtRoot{}};
        root.setValue("V1/app_settings/app_folder", "old");
        root.setValue("V2/current_settings/channels/x fileCksum/volume_0", 55);
    }
    ASSERT_TRUE(SettingsStore::backupTo(filePath("backup"), "system.tovalo"));
    EXPECT_TRUE(errors.messages.isEmpty());

    PresetFile file = PresetFile::openForRead(filePath("backup/system.tovalo"));
    ASSERT_TRUE(file) << errors.messages.join('\n').toStdString();
    QStringList keys = file->allKeys();
    // The backup differs from the store file only by its root checksum key. With that key removed,
    // both must list the same keys.
    keys.removeOne("fileCksum");
    auto view = storeFileView();
    EXPECT_EQ(keys, view->allKeys());
    EXPECT_EQ(file->value("V1/app_settings/app_folder").toString(), "old");
    EXPECT_EQ(file->value("V2/current_settings/channels/x fileCksum/volume_0").toInt(), 55);
    // The state saved for VirtualMix1 is stored under index 2.
    EXPECT_EQ(file->value("V2/olvane_state/2/Mic").toByteArray(), binaryBlock());
}

TEST_F(PresetFileTest, BackupFailureIsReportedAfterTheStoreLockIsReleased)
{
    writeText(filePath("plain"), "not a folder");
    LockProbe probe;
    // While the probe is the current error method, exactly one can't-write message must arrive,
    // and the store must be free when it is delivered.
    EXPECT_FALSE(SettingsStore::backupTo(filePath("plain/sub"), "system.tovalo"));
    EXPECT_EQ(probe.messages, QStringList{"Can't write " + filePath("plain/sub/system.tovalo")});
    EXPECT_EQ(probe.storeFree, QList<bool>{true});
}

TEST_F(PresetFileTest, ErrorsReportedUnderTheStoreLockWaitForItsRelease)
{
    {
        // A message reported while any Access is alive, the outer one included, is held back. It
        // is delivered once the last Access is destroyed.
        SettingsStore::Access outer;
        {
            SettingsStore::Access inner{QStringLiteral("app_settings")};
            PresetFile::reportError("held");
        }
        EXPECT_TRUE(errors.messages.isEmpty());
    }
    EXPECT_EQ(errors.messages, QStringList{"held"});
}

TEST_F(PresetFileTest, ReplaceAllSwapsEveryRootGroupForTheSourceKeys)
{
    {
        SettingsStore::Access root{SettingsStore::Access::AtRoot{}};
        root.setValue("V0/app_settings/app_folder", "oldest");
        root.setValue("V1/app_settings/app_folder", "old");
        root.setValue("V2/app_settings/app_folder", "current");
        root.setValue("V2/currentScreen", 2);
    }
    QSettings source(filePath("restore.ini"), QSettings::IniFormat);
    source.setValue("V2/app_settings/app_latency", "Medium");
    source.setValue("V2/current_settings/channels/x fileCksum/volume_0", 40);
    source.setValue("V2/olvane_state/0/Mic", binaryBlock());
    source.setValue("fileCksum", 12345);

    // Afterwards only V2 remains. Keys in V2 that the source lacks read as defaults: an empty
    // folder and screen 0. The source's root fileCksum is not copied, and its state at index 0
    // loads as Stream.
    EXPECT_TRUE(SettingsStore::replaceAll(source));
    EXPECT_EQ(SettingsStore::rootGroups(), QStringList{"V2"});
    const AppSettings app = SettingsStore::loadAppSettings();
    EXPECT_EQ(app.app_folder, "");
    EXPECT_EQ(app.app_latency, "Medium");
    EXPECT_EQ(SettingsStore::currentScreen(), 0);
    QByteArray state;
    EXPECT_TRUE(SettingsStore::loadOlvaneState("Mic", Submix::Stream, state));
    EXPECT_EQ(state, binaryBlock());

    auto view = storeFileView();
    EXPECT_EQ(view->value("V2/current_settings/channels/x fileCksum/volume_0").toInt(), 40);
    EXPECT_FALSE(view->contains("fileCksum"));
}

// A backup restored through its file gives back the store it was made from.
TEST_F(PresetFileTest, BackupThenRestoreGivesBackTheStore)
{
    SettingsStore::saveAppSettings({"/data", "Ultra-Low", true, false});
    SettingsStore::markStartupScreenDone();
    SettingsStore::saveOlvaneState("Line 1/2", Submix::Monitor, binaryBlock());
    ASSERT_TRUE(SettingsStore::backupTo(folder(), "all.tovalo"));

    // Between the backup and the restore, the settings are reset and a stray V1 key is added. The
    // restore must undo both.
    SettingsStore::saveAppSettings({});
    {
        SettingsStore::Access root{SettingsStore::Access::AtRoot{}};
        root.setValue("V1/stray", 1);
    }
    PresetFile file = PresetFile::openForRead(filePath("all.tovalo"));
    ASSERT_TRUE(file);
    EXPECT_TRUE(SettingsStore::replaceAll(*file.settings()));
    PresetFile::close(file);

    EXPECT_EQ(SettingsStore::rootGroups(), QStringList{"V2"});
    const AppSettings app = SettingsStore::loadAppSettings();
    EXPECT_EQ(app.app_folder, "/data");
    EXPECT_EQ(app.app_latency, "Ultra-Low");
    EXPECT_TRUE(app.app_ask_close);
    EXPECT_FALSE(app.app_hints);
    EXPECT_EQ(SettingsStore::currentScreen(), 1);
    QByteArray state;
    EXPECT_TRUE(SettingsStore::loadOlvaneState("Line 1/2", Submix::Monitor, state));
    EXPECT_EQ(state, binaryBlock());
}
