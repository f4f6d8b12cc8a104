/*
 * Tests SettingsImporter::importFile and restoreFile on files prepared in the fixture's folder. In
 * ImportFileTable, each ImportRow prepares a file. The loop then imports it and checks ok(),
 * modified(), the result's "V2" keys and root groups, that the checksum key is gone, and that no
 * error was recorded. The other tests check three things: the temporary store behind an
 * ImportResult is emptied once the result is destroyed, restoring a backup brings back the exact
 * keys the store had when the backup was taken, and every refused file leaves the store file's
 * bytes unchanged.
 */
#include "MigrationTestSupport.h"

#include "settings/AppSettings.h"
#include "settings/EqRecords.h"

#include <functional>

using settingstest::fixturePath;
using settingstest::KeyMap;
using settingstest::keyMap;
using settingstest::MigrationStoreTest;
using settingstest::readBytes;
using settingstest::RecordedErrors;
using settingstest::writeBytes;
using settingstest::writeChecksummed;

namespace {

// Returns false without writing when `from` does not occur, so a wrapping EXPECT_TRUE catches an
// edit that would leave the file as it was; otherwise every occurrence is replaced and the result
// of writeBytes is passed on.
bool replaceInFile(const QString &path, const QByteArray &from, const QByteArray &to)
{
    QByteArray text = readBytes(path);
    if (!text.contains(from))
        return false;
    text.replace(from, to);
    return writeBytes(path, text);
}

// What the temporary store holds once the result is gone.
KeyMap temporaryStoreKeys()
{
    // Opens the native user-scope store named by the organisation and
    // SettingsImporter::TemporaryApplicationName, the store an ImportResult's settings live in.
    QSettings temporary(QSettings::NativeFormat, QSettings::UserScope, SettingsStore::OrganizationName,
                        SettingsImporter::TemporaryApplicationName);
    // With fallbacks off, keys of the organisation-wide or system stores are not counted as the
    // temporary store's own.
    temporary.setFallbacksEnabled(false);
    return keyMap(temporary);
}

// The using-declarations make the fixture helpers public because the table's lambdas receive the
// fixture by reference and call them from outside the class.
class ImportTest : public MigrationStoreTest
{
public:
    // For the rows of the import table.
    using MigrationStoreTest::eqFiles;
    using MigrationStoreTest::eqFolder;
    using MigrationStoreTest::storeKeys;
    using StoreTest::filePath;
    using StoreTest::folder;

protected:
    // A store with keys of every kind the accessors write.
    static void populateStore()
    {
        // Factory mixer presets, sample pads, app settings, the start-up flag, a binary state and
        // an EQ preset together give a backup one key of each kind the accessors write.
        SettingsStore::writeFactoryMixerPresets();
        SettingsStore::writeFactorySamplePads();
        AppSettings app;
        app.app_folder = QStringLiteral("/home/user/Tovalo Quillon");
        app.app_latency = QStringLiteral("Medium");
        SettingsStore::saveAppSettings(app);
        SettingsStore::markStartupScreenDone();
        // Cycling i % 256 over 300 bytes stores 0 to 255 and then 0 to 43 again, so a round trip
        // must carry every byte value intact.
        QByteArray block;
        for (int i = 0; i < 300; ++i)
            block.append(static_cast<char>(i % 256));
        SettingsStore::saveOlvaneState(QStringLiteral("Mic"), 2, block);
        EqPreset warm;
        warm.setFactoryDefault(QStringLiteral("Warm"));
        warm.bands[1].gain = -2.5f;
        warm.save();
    }

public:
    // The "V2" group doubled, as in a backup nested one level too deep: a ".tovalo" file is
    // expected to come back flattened to "V2/...", and any other suffix keeps these keys as they
    // are.
    KeyMap nested() const
    {
        return {{"V2/V2/app_settings/app_folder", "/nested"}, {"V2/V2/currentScreen", "1"}};
    }

protected:
    // Messages gathered while the fixture lives; each table row and the restore test expect none.
    RecordedErrors errors;
};

// One case of ImportFileTable, run in order by the loop over the table, with the fixture passed to
// both callbacks.
struct ImportRow
{
    const char *name;
    // Prepares the file and returns its path.
    std::function<QString(ImportTest &)> prepare;
    // Expected ok() of the ImportResult.
    bool ok;
    // Expected modified(); true only in the rows that edit a checksummed file after it was
    // written.
    bool modified;
    // The "V2" keys the temporary store holds afterwards.
    std::function<KeyMap(ImportTest &)> expectedV2;
    // Other root groups expected beside "V2".
    QStringList otherRoots = {};
};

// Expected "V2" keys of a refused file; with it empty the loop expects no "V2" root group.
KeyMap none(ImportTest &)
{
    return {};
}

} // namespace

TEST_F(ImportTest, ImportFileTable)
{
    // Rows run in sequence against one fixture, so files of the same name, such as "edited.vrel",
    // are written again by the later row.
    const QList<ImportRow> rows = {
        {"backup written by backupTo",
         [](ImportTest &t) {
             // The store is filled before the backup, and the expected keys are the store's own
             // "V2" keys, so the import must give back exactly what was saved.
             populateStore();
             EXPECT_TRUE(SettingsStore::backupTo(t.folder(), "all.tovalo"));
             return t.filePath("all.tovalo");
         },
         true, false, [](ImportTest &t) { return t.storeKeys("V2"); }},
        {"file without checksum",
         [](ImportTest &t) {
             // Written with writeBytes, not writeChecksummed: a file with no checksum key is
             // accepted and not reported as modified.
             writeBytes(t.filePath("plain.vrel"), "[V2]\napp_settings\\app_latency=High\n");
             return t.filePath("plain.vrel");
         },
         true, false,
         [](ImportTest &) {
             return KeyMap{{"V2/app_settings/app_latency", "High"}};
         }},
        {".tovalo backup nested one level too deep is flattened",
         [](ImportTest &t) {
             writeChecksummed(t.filePath("nested.tovalo"), t.nested());
             return t.filePath("nested.tovalo");
         },
         true, false,
         [](ImportTest &) {
             return KeyMap{{"V2/app_settings/app_folder", "/nested"}, {"V2/currentScreen", "1"}};
         }},
        {"the same content under another suffix is not flattened",
         [](ImportTest &t) {
             writeChecksummed(t.filePath("nested.vrel"), t.nested());
             return t.filePath("nested.vrel");
         },
         true, false, [](ImportTest &t) { return t.nested(); }},
        {"an edited value",
         [](ImportTest &t) {
             writeChecksummed(t.filePath("edited.vrel"), {{"V2/app_settings/app_latency", "High"}});
             // Changing the value after the checksum was written makes the import report modified
             // and refuse the file, leaving no keys.
             EXPECT_TRUE(replaceInFile(t.filePath("edited.vrel"), "=High", "=Ultra-low"));
             return t.filePath("edited.vrel");
         },
         false, true, none},
        {"an edited key that sorts after the checksum",
         [](ImportTest &t) {
             // The key "zzz/b" sorts after the checksum key, so the edit lies past it in the file
             // and must still be detected.
             writeChecksummed(t.filePath("edited.vrel"), {{"V2/a", "1"}, {"zzz/b", "2"}});
             EXPECT_TRUE(replaceInFile(t.filePath("edited.vrel"), "b=2", "c=2"));
             return t.filePath("edited.vrel");
         },
         false, true, none},
        {"a V1 file is migrated and hands Bright to the plug-in",
         [](ImportTest &t) {
             // The V1 fixture under a ".tovalo" name is migrated on import; the expected keys come
             // from migrating a second copy with migrateV1toV2 directly.
             QFile::copy(fixturePath("v1_store.ini"), t.filePath("old.tovalo"));
             return t.filePath("old.tovalo");
         },
         true, false,
         [](ImportTest &t) {
             // The plug-in file for Bright must match the fixture byte for byte.
             EXPECT_EQ(readBytes(t.eqFolder() + "/Bright (TEq).xml"),
                       readBytes(fixturePath("bright_teq.xml")));
             // The same conversion as the start-up migration of that store.
             QFile::copy(fixturePath("v1_store.ini"), t.filePath("reference.ini"));
             QSettings reference(t.filePath("reference.ini"), QSettings::IniFormat);
             EXPECT_TRUE(SettingsMigration::migrateV1toV2(reference));
             return keyMap(reference, "V2");
         }},
        {"a missing path", [](ImportTest &t) { return t.filePath("missing.tovalo"); }, false, false, none},
        {"a folder", [](ImportTest &t) { return t.folder(); }, false, false, none},
        // Mended: a file QSettings cannot read cleanly is not ok, whatever keys it gave.
        {"a malformed file",
         [](ImportTest &t) {
             // The missing "]" after "[V2" makes the file malformed.
             writeBytes(t.filePath("broken.tovalo"), "[V2\napp_settings\\app_latency=High\n");
             return t.filePath("broken.tovalo");
         },
         false, false, none},
        // Mended: a file that holds "V2" keeps its own "V2" and its old layouts.
        {"a backup of a store that still held V1 is not migrated",
         [](ImportTest &t) {
             // Emptying the equaliser folder first lets the eqFiles check show that no "V1" preset
             // was written.
             QDir(t.eqFolder()).removeRecursively();
             writeChecksummed(
                 t.filePath("both.tovalo"),
                 {{"V1/app_settings/app_latency", "High"}, {"V2/app_settings/app_latency", "Low"}});
             return t.filePath("both.tovalo");
         },
         true,
         false,
         [](ImportTest &t) {
             EXPECT_TRUE(t.eqFiles().isEmpty());
             return KeyMap{{"V2/app_settings/app_latency", "Low"}};
         },
         {"V1"}},
        // Mended: only the file's suffix makes a backup.
        {"\".tovalo\" inside the name is no suffix",
         [](ImportTest &t) {
             writeChecksummed(t.filePath("nested.tovalo.vrel"), t.nested());
             return t.filePath("nested.tovalo.vrel");
         },
         true, false, [](ImportTest &t) { return t.nested(); }},
        {"\".tovalo\" in a folder name is no suffix",
         [](ImportTest &t) {
             // The folder "saved.tovalo" only appears in the path; the file itself ends in
             // ".vrel", so no flattening takes place.
             QDir().mkpath(t.filePath("saved.tovalo"));
             writeChecksummed(t.filePath("saved.tovalo/nested.vrel"), t.nested());
             return t.filePath("saved.tovalo/nested.vrel");
         },
         true, false, [](ImportTest &t) { return t.nested(); }},
        // Mended: stale old layouts in the temporary store take no part in the next import.
        {"old layouts left in the temporary store by a crash",
         [](ImportTest &t) {
             {
                 // Stale keys under "V0", "V1" and "V2" go into the temporary store before the
                 // import. The closing brace destroys this QSettings so they are stored. The
                 // expected keys hold only the fresh file's converted "V1" key and the two empty
                 // single keys, and none of the stale ones.
                 QSettings temporary(QSettings::NativeFormat, QSettings::UserScope,
                                     SettingsStore::OrganizationName,
                                     SettingsImporter::TemporaryApplicationName);
                 temporary.setValue("V0/app_settings/app_latency", "Stale");
                 temporary.setValue("V1/sample_settings/A1/name", "Stale");
                 temporary.setValue("V2/vfx_presets/Stale/enabled", true);
             }
             writeChecksummed(t.filePath("fresh.vrel"), {{"V1/app_settings/app_latency", "High"}});
             return t.filePath("fresh.vrel");
         },
         true, false,
         [](ImportTest &) {
             return KeyMap{{"V2/app_settings/app_latency", "High"},
                           {"V2/currentScreen", ""},
                           {"V2/mixer_presets/mixer_preset_name", ""}};
         }},
    };

    for (const ImportRow &row : rows) {
        SCOPED_TRACE(row.name);
        // The row's file is prepared first and then imported, all inside the row's trace.
        const QString path = row.prepare(*this);
        const ImportResult result = SettingsImporter::importFile(path);
        // ASSERT stops the whole test before a null settings object would be dereferenced.
        ASSERT_NE(result.settings(), nullptr);
        EXPECT_EQ(result.ok(), row.ok);
        EXPECT_EQ(result.modified(), row.modified);
        KeyMap expected = row.expectedV2(*this);
        EXPECT_EQ(keyMap(*result.settings(), "V2"), expected);
        // "V2" is expected among the root groups exactly when the row expects "V2" keys; the list
        // is sorted before being compared with childGroups().
        QStringList roots = row.otherRoots;
        if (!expected.isEmpty())
            roots.append("V2");
        roots.sort();
        EXPECT_EQ(result.settings()->childGroups(), roots);
        // The checksum key is never handed on in the imported settings.
        EXPECT_FALSE(result.settings()->contains(PresetFile::ChecksumKey));
        EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
    }
}

TEST_F(ImportTest, TemporaryStoreIsEmptiedWhenTheResultGoes)
{
    populateStore();
    ASSERT_TRUE(SettingsStore::backupTo(folder(), "all.tovalo"));
    {
        const ImportResult result = SettingsImporter::importFile(filePath("all.tovalo"));
        ASSERT_TRUE(result.hasData());
        // While the result lives, the temporary store holds the imported keys.
        EXPECT_FALSE(temporaryStoreKeys().isEmpty());
    }
    // Once the result has gone out of scope, the temporary store holds nothing.
    EXPECT_TRUE(temporaryStoreKeys().isEmpty());
}

TEST_F(ImportTest, RestoreOfABackupLeavesTheStoreAsItWas)
{
    populateStore();
    // A store that kept its old layout beside "V2" keeps both.
    {
        // Writing at the root puts a "V1" group beside "V2", so the backup and the restore must
        // keep both root groups.
        SettingsStore::Access root{SettingsStore::Access::AtRoot{}};
        root.setValue("V1/app_settings/app_latency", "High");
    }
    const KeyMap before = storeKeys();
    ASSERT_TRUE(SettingsStore::backupTo(folder(), "all.tovalo"));

    // Changes made after the backup are undone by the restore.
    SettingsStore::deleteMixerPreset("Stravon");
    SettingsStore::saveAppSettings(AppSettings());
    ASSERT_NE(storeKeys(), before);

    ASSERT_TRUE(SettingsImporter::restoreFile(filePath("all.tovalo")));
    EXPECT_EQ(storeKeys(), before);
    EXPECT_EQ(SettingsStore::rootGroups(), (QStringList{"V1", "V2"}));
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(ImportTest, RefusedFilesLeaveTheStoreUntouched)
{
    populateStore();
    ASSERT_TRUE(SettingsStore::backupTo(folder(), "all.tovalo"));
    QFile::copy(filePath("all.tovalo"), filePath("edited.tovalo"));
    // "Medium" is the app_latency that populateStore saved; editing it breaks the checksum of the
    // copy.
    ASSERT_TRUE(replaceInFile(filePath("edited.tovalo"), "Medium", "High"));
    writeBytes(filePath("empty.tovalo"), "");
    writeBytes(filePath("broken.tovalo"), "[V2\napp_settings\\app_latency=High\n");
    // Only the checksum key, with nothing to restore.
    writeChecksummed(filePath("checksum-only.tovalo"), {});
    // Only a "V3" group, none the store uses.
    writeChecksummed(filePath("other-groups.tovalo"), {{"V3/app_settings/app_latency", "High"}});

    // Destroying the instance before reading the file means its bytes are compared as they stand
    // on disk with no store open; the store is then created again for the restores.
    SettingsStore::destroyInstance();
    const QByteArray before = readBytes(storeFile());
    SettingsStore::createInstance();

    for (const char *name : {"edited.tovalo", "empty.tovalo", "broken.tovalo", "checksum-only.tovalo",
                             "other-groups.tovalo", "missing.tovalo"}) {
        SCOPED_TRACE(name);
        // Every one of these files, including the one that does not exist, is refused by
        // restoreFile.
        EXPECT_FALSE(SettingsImporter::restoreFile(filePath(name)));
    }
    // An empty file is readable, but holds nothing to restore.
    EXPECT_TRUE(SettingsImporter::importFile(filePath("empty.tovalo")).ok());

    // The store is closed again so that any write a refused restore made would be on disk before
    // the bytes are compared.
    SettingsStore::destroyInstance();
    EXPECT_EQ(readBytes(storeFile()), before);
    SettingsStore::createInstance();
}
