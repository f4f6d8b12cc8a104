#include "settings/SettingsImporter.h"

#include "common/RegularFile.h"
#include "settings/AppSettings.h"
#include "settings/ChannelSettings.h"
#include "settings/PresetFile.h"
#include "settings/SettingsMigration.h"
#include "settings/SettingsPath.h"
#include "settings/SettingsStore.h"

#include <QFile>
#include <QScopeGuard>
#include <QStringList>

#include <utility>

const QString SettingsImporter::TemporaryApplicationName = QStringLiteral("TovaloTemp");

namespace {

const QString BackupSuffix = QStringLiteral(".tovalo");

// Removes everything, the old layouts an earlier import may have left included: stale
// groups would otherwise be flattened and migrated together with the next file.
void clearAll(QSettings &settings)
{
    settings.clear();
    settings.sync();
}

// Older backups nested the whole store one level too deep (V2/V2/...): every root group G
// that holds a group G of its own moves its content up one level.
void flattenNestedBackup(QSettings &settings)
{
    const SettingsTree tree(settings);
    const QStringList groups = settings.childGroups();
    // The group the content passes through on its way up; a root group of that name in the
    // file must not be mixed into it.
    QString through = QStringLiteral("tmp");
    while (groups.contains(through))
        through += QLatin1Char('_');

    for (const QString &group : groups) {
        if (!SettingsPath(group).childGroupsIn(settings).contains(group))
            continue;
        tree.copyGroup(SettingsPath(group), SettingsPath(through));
        tree.remove(SettingsPath(group));
        tree.copyGroup(SettingsPath(through), SettingsPath());
        tree.remove(SettingsPath(through));
    }
}

} // namespace

// ---- ImportResult -----------------------------------------------------------------------

ImportResult::ImportResult() = default;

ImportResult::~ImportResult()
{
    release();
}

ImportResult::ImportResult(ImportResult &&other) noexcept
    : m_settings(std::move(other.m_settings))
    , m_ok(other.m_ok)
    , m_modified(other.m_modified)
    , m_malformed(other.m_malformed)
{
    other.m_ok = false;
    other.m_modified = false;
    other.m_malformed = false;
}

ImportResult &ImportResult::operator=(ImportResult &&other) noexcept
{
    if (this != &other) {
        release();
        m_settings = std::move(other.m_settings);
        m_ok = std::exchange(other.m_ok, false);
        m_modified = std::exchange(other.m_modified, false);
        m_malformed = std::exchange(other.m_malformed, false);
    }
    return *this;
}

void ImportResult::release()
{
    if (m_settings)
        clearAll(*m_settings);
    m_settings.reset();
}

bool ImportResult::hasData() const
{
    return m_ok && m_settings && m_settings->childGroups().contains(SettingsStore::SchemaV2);
}

// ---- SettingsImporter -------------------------------------------------------------------

ImportResult SettingsImporter::importFile(const QString &path, qint64 maxBytes)
{
    ImportResult result;
    result.m_settings
        = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                      SettingsStore::OrganizationName, TemporaryApplicationName);
    QSettings &temporary = *result.m_settings;
    // An organisation-wide file must not show through as imported keys.
    temporary.setFallbacksEnabled(false);
    // Written out with the import's result (or emptied again by the result's destructor).
    temporary.clear();

    // An unreadable or malformed file is not a file with fewer keys.
    QString copyPath;
    QStringList keys;
    std::unique_ptr<QSettings> copy = PresetFile::openCopy(path, copyPath, &keys, maxBytes);
    const auto removeCopy = qScopeGuard([&copy, &copyPath] {
        copy.reset();
        if (!copyPath.isEmpty())
            QFile::remove(copyPath);
    });
    if (!copy)
        return result;
    if (copy->status() != QSettings::NoError) {
        result.m_malformed = true;
        return result;
    }
    QSettings &file = *copy;

    for (const QString &key : keys) {
        if (!PresetFile::isOutsideChecksum(key))
            continue;
        if (!PresetFile::checksumMatches(file.value(PresetFile::ChecksumKey, 0),
                                         PresetFile::checksum(file))) {
            result.m_modified = true;
            return result;
        }
        break;
    }

    for (const QString &key : keys) {
        if (!PresetFile::isChecksumKey(key))
            temporary.setValue(key, file.value(key));
    }

    if (path.endsWith(BackupSuffix))
        flattenNestedBackup(temporary);

    // A file that holds "V2" is taken as written (a backup of a store that still held its
    // old layouts keeps them, as the store had them); only a file without "V2" is converted.
    bool ok = true;
    if (!temporary.childGroups().contains(SettingsStore::SchemaV2)
        && SettingsMigration::hasOldSchema(temporary))
        ok = SettingsMigration::runAll(SettingsMigration::migrators(), temporary);

    temporary.sync();
    if (temporary.status() != QSettings::NoError)
        ok = false;
    if (!ok)
        clearAll(temporary);
    result.m_ok = ok;
    return result;
}

QString SettingsImporter::notABackupMessage(const QString &path)
{
    return QStringLiteral("Not a settings backup: ") + path;
}

bool SettingsImporter::holdsWholeStore(QSettings &settings)
{
    const SettingsPath v2(SettingsStore::SchemaV2);
    for (const QString &entry :
         {AppSettingsKeys::Group, AppSettingsKeys::CurrentScreen, AppSettingsKeys::OlvaneState,
          LayoutGroups::CurrentSettings, LayoutGroups::MixerPresetsOrder}) {
        if ((v2 / entry).existsIn(settings))
            return true;
    }
    return false;
}

bool SettingsImporter::restoreFile(const QString &path)
{
    // A restore replaces every setting: a preset file offered in its place (a typed name gets
    // past the dialog's filter) would leave nothing but that preset.
    if (!path.endsWith(BackupSuffix)) {
        PresetFile::reportError(notABackupMessage(path));
        return false;
    }
    if (RegularFile::check(path) != RegularFile::Status::Ok) {
        PresetFile::reportError(PresetFile::cantOpenMessage(path));
        return false;
    }
    const ImportResult result = importFile(path);
    if (result.modified()) {
        PresetFile::reportError(PresetFile::corruptedMessage(path));
        return false;
    }
    if (!result.ok()) {
        PresetFile::reportError(PresetFile::cantReadMessage(path));
        return false;
    }
    // An empty "V2" would remove every setting and put nothing in their place.
    if (!result.hasData() || !holdsWholeStore(*result.settings())) {
        PresetFile::reportError(notABackupMessage(path));
        return false;
    }
    return SettingsStore::replaceAll(*result.settings());
}
