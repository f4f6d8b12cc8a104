// Fuzzes the settings file import and the restore with arbitrary file contents.
//
// Checked on every input: an import is never both ok and modified; a result that is not ok
// leaves nothing in the temporary store; the temporary store is empty once the result is
// gone; a refused restore or mixer preset import leaves the user's store byte for byte as
// it was.

#include "SettingsFuzzSupport.h"

#include "settings/SettingsImporter.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdint>

using settingsfuzz::check;

namespace {

// A store as a user's: a few groups below "V2", written once.
QByteArray s_storeBytes;

bool temporaryStoreEmpty()
{
    QSettings temporary(QSettings::NativeFormat, QSettings::UserScope, SettingsStore::OrganizationName,
                        SettingsImporter::TemporaryApplicationName);
    temporary.setFallbacksEnabled(false);
    return temporary.allKeys().isEmpty();
}

void resetStore()
{
    settingsfuzz::reopenStoreWith(s_storeBytes);
}

void checkStoreUnchanged(const char *what)
{
    check(settingsfuzz::storeBytes() == s_storeBytes, what);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Every import syncs the temporary store: the private folder is on a memory file system
    // where there is one.
    settingsfuzz::initialise(argc, argv, "settings_import_fuzz");

    SettingsStore::createInstance();
    {
        SettingsStore::Access access{QStringLiteral("app_settings")};
        access.setValue(QStringLiteral("app_latency"), QStringLiteral("Medium"));
        access.setValue(QStringLiteral("app_folder"), QStringLiteral("/home/user/Tovalo Quillon"));
    }
    {
        SettingsStore::Access access{QStringLiteral("mixer_presets"), QStringLiteral("Live")};
        access.setValue(QStringLiteral("submixes/0/volume"), 70);
    }
    s_storeBytes = settingsfuzz::storeBytes();
    check(!s_storeBytes.isEmpty(), "the store was not written");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte picks the file kind: only a backup is flattened.
    static const char *const suffixes[] = {".tovalo", ".vrel", ".eqprst"};
    const char *suffix = suffixes[size > 0 ? data[0] % 3 : 0];
    const QString path = settingsfuzz::writeInput(size > 1 ? data + 1 : data, size > 1 ? size - 1 : 0,
                                                  QStringLiteral("input") + QLatin1String(suffix));

    {
        const ImportResult result = SettingsImporter::importFile(path);
        check(result.settings() != nullptr, "no temporary store");
        check(!(result.ok() && result.modified()), "ok and modified");
        if (!result.ok()) {
            check(result.settings()->allKeys().isEmpty(), "a refused import left keys behind");
        } else {
            // The mixer presets dialog's import of the same file.
            QString name;
            if (SettingsStore::mixerPresetNameInFile(*result.settings(), name)) {
                check(!name.isEmpty() && !name.contains(QLatin1Char('/')),
                      "a preset name that is no group name");
                // A preset with holes is refused, before anything is written.
                if (SettingsStore::importMixerPreset(*result.settings())) {
                    check(SettingsStore::mixerPresetIsWhole(name), "an imported preset is not whole");
                    check(SettingsStore::mixerPresetNames().endsWith(name),
                          "the imported preset is not listed last");
                    resetStore();
                } else {
                    checkStoreUnchanged("a refused mixer preset changed the store");
                }
            } else {
                check(!SettingsStore::importMixerPreset(*result.settings()),
                      "an unnamed preset was imported");
                checkStoreUnchanged("a refused mixer preset changed the store");
            }
        }
    }
    check(temporaryStoreEmpty(), "the temporary store outlived its result");

    if (SettingsImporter::restoreFile(path)) {
        resetStore();
    } else {
        checkStoreUnchanged("a refused file changed the store");
    }

    settingsfuzz::removeLeftovers({path});
    return 0;
}
