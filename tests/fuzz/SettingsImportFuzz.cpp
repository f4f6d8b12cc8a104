// Fuzzes the settings file import and the restore with arbitrary file contents.
//
// Checked on every input: an import is never both ok and modified; a result that is not ok
// leaves nothing in the temporary store; the temporary store is empty once the result is
// gone; a refused restore or mixer preset import leaves the user's store byte for byte as
// it was.

#include "settings/SettingsImporter.h"
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

QString s_folder;
QString s_storeFile;
QByteArray s_storeBytes;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void check(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "settings_import_fuzz: %s\n", what);
    std::abort();
}

bool temporaryStoreEmpty()
{
    QSettings temporary(QSettings::NativeFormat, QSettings::UserScope, SettingsStore::OrganizationName,
                        SettingsImporter::TemporaryApplicationName);
    temporary.setFallbacksEnabled(false);
    return temporary.allKeys().isEmpty();
}

// A store as a user's: a few groups below "V2", written once.
void resetStore()
{
    SettingsStore::destroyInstance();
    QFile::remove(s_storeFile);
    if (!s_storeBytes.isEmpty()) {
        QFile file(s_storeFile);
        check(file.open(QIODevice::WriteOnly) && file.write(s_storeBytes) == s_storeBytes.size(),
              "cannot reset the store");
    }
    SettingsStore::createInstance();
}

void checkStoreUnchanged(const char *what)
{
    SettingsStore::destroyInstance();
    check(readAll(s_storeFile) == s_storeBytes, what);
    SettingsStore::createInstance();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Everything below a folder of our own: the store, the temporary store, Documents.
    // Every import syncs the temporary store: on a memory file system that costs no disk.
    const char *base = std::getenv("FUZZ_TMPDIR");
    if (!base || !*base)
        base = QDir(QStringLiteral("/dev/shm")).exists() ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/settings-import-fuzz-XXXXXX";
    check(::mkdtemp(pattern.data()) != nullptr, "no temporary folder");
    s_folder = QString::fromStdString(pattern);
    std::atexit([] { QDir(s_folder).removeRecursively(); });
    const QByteArray home = QFile::encodeName(s_folder);
    ::setenv("HOME", home.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    ::unsetenv("XDG_DOCUMENTS_DIR");

    static QCoreApplication app(*argc, *argv);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, s_folder + "/.config");
    s_storeFile = s_folder + "/.config/Pellworth/TovaloQuillon.conf";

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
    SettingsStore::destroyInstance();
    s_storeBytes = readAll(s_storeFile);
    check(!s_storeBytes.isEmpty(), "the store was not written");
    SettingsStore::createInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte picks the file kind: only a backup is flattened.
    static const char *const suffixes[] = {".tovalo", ".vrel", ".eqprst"};
    const char *suffix = suffixes[size > 0 ? data[0] % 3 : 0];
    const QString path = s_folder + "/input" + suffix;
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input");
        if (size > 1)
            file.write(reinterpret_cast<const char *>(data + 1), static_cast<qint64>(size - 1));
    }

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
                check(SettingsStore::importMixerPreset(*result.settings()),
                      "a named preset was not imported");
                check(SettingsStore::mixerPresetNames().endsWith(name),
                      "the imported preset is not listed last");
                resetStore();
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

    QFile::remove(path);
    QDir(s_folder + "/Documents").removeRecursively();
    return 0;
}
