#pragma once

// Import of a checksummed settings file (a backup to restore, a mixer preset, an equaliser
// preset): the file is verified and copied into the temporary store (organisation
// "Pellworth", application "TovaloTemp"), a backup written in an older nesting is flattened,
// and data in the old layouts is converted to "V2". The callers then read what they want from
// the temporary store. The program's own store is touched only by restoreFile.
//
// GUI thread; no lock: the import works on the file and the temporary store alone.

#include <QSettings>
#include <QString>

#include <memory>

// The outcome of one import. It owns the temporary store's settings object, whose content
// belongs to this result: the store is emptied again when the result is destroyed, so no
// imported data stays behind and the next import starts from nothing. Only one result
// should be alive at a time.
class ImportResult
{
public:
    ImportResult();
    ~ImportResult();
    ImportResult(ImportResult &&other) noexcept;
    ImportResult &operator=(ImportResult &&other) noexcept;
    ImportResult(const ImportResult &) = delete;
    ImportResult &operator=(const ImportResult &) = delete;

    // The temporary store; set in every result that importFile returns.
    QSettings *settings() const { return m_settings.get(); }
    // The temporary store holds the file's data in the "V2" layout.
    bool ok() const { return m_ok; }
    // The file's checksum did not match. Never true together with ok.
    bool modified() const { return m_modified; }
    // The file was read but is no settings file at all (random bytes, another kind of file).
    // Never true together with ok or modified.
    bool malformed() const { return m_malformed; }
    // ok, and "V2" holds at least one key: the result can replace a whole store.
    bool hasData() const;

private:
    friend class SettingsImporter;
    void release();

    std::unique_ptr<QSettings> m_settings;
    bool m_ok = false;
    bool m_modified = false;
    bool m_malformed = false;
};

class SettingsImporter
{
public:
    static const QString TemporaryApplicationName; // "TovaloTemp"

    // The largest file importFile reads by default: a whole store's backup with many mixer
    // presets runs to tens of megabytes.
    static constexpr qint64 MaxFileSize = 256 * 1024 * 1024;

    // Copies the file at path into the emptied temporary store. Only a regular file of at most
    // maxBytes is read, and opening it never waits (a named pipe is not opened). Not ok (and
    // nothing left in the temporary store) when there is no such file, when QSettings cannot
    // read it cleanly, when
    // its checksum differs (modified) or when its old layouts cannot be converted. A file
    // that holds "V2" is taken as it is; "V0" and "V1" are migrated only in a file without
    // "V2". Reports no message: callers choose their own texts.
    static ImportResult importFile(const QString &path, qint64 maxBytes = MaxFileSize);

    // The settings screen's restore: imports the file and, when it is a whole-store backup,
    // replaces the whole store by it. False, with the store unchanged and the failure reported
    // through the file-error route, otherwise: a name without the ".tovalo" suffix, a missing,
    // unreadable or edited file, a file whose content is not a whole store's (a preset file),
    // or a store that cannot be written.
    static bool restoreFile(const QString &path);

    // "Not a settings backup: " + path
    static QString notABackupMessage(const QString &path);
    // Whether the "V2" layout of settings holds any of the entries that only a whole store
    // has (application settings, screen marker, plug-in states, current layout, preset order);
    // preset files hold none of them.
    static bool holdsWholeStore(QSettings &settings);

private:
    SettingsImporter() = delete;
};
