#pragma once

// Path utilities that work on any QSettings (the store's during the start-up migration, a
// temporary one during an import). They take no lock: callers that work on the store's
// settings hold a SettingsStore::Access.

#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

// A path of group names from the current group of a QSettings. Every segment but the last
// names a group; the last names the key or group addressed. Segments are used exactly as
// passed: one holding "/" addresses nested groups, so callers sanitise user names first.
//
//   (SettingsPath("V1") / "eq_presets" / name / "bands").valueIn(settings)
class SettingsPath
{
public:
    SettingsPath() = default;
    SettingsPath(const QString &first)
        : m_segments{first}
    { }
    SettingsPath(const char *first)
        : m_segments{QString::fromUtf8(first)}
    { }
    explicit SettingsPath(const QStringList &segments)
        : m_segments(segments)
    { }

    SettingsPath operator/(const QString &segment) const;
    SettingsPath operator/(const char *segment) const { return *this / QString::fromUtf8(segment); }
    SettingsPath operator/(const SettingsPath &tail) const;
    bool operator==(const SettingsPath &other) const { return m_segments == other.m_segments; }
    bool operator!=(const SettingsPath &other) const { return !(*this == other); }

    const QStringList &segments() const { return m_segments; }
    bool isEmpty() const { return m_segments.isEmpty(); }
    // The segments joined by "/" (for messages and tests).
    QString toString() const { return m_segments.join(QLatin1Char('/')); }

    // True when every segment exists in turn as a child group or child key (case-sensitive);
    // a key in the middle of the path ends it. The empty path exists.
    bool existsIn(QSettings &settings) const;
    // The child groups of the addressed group; empty when a segment is missing as a group.
    QStringList childGroupsIn(QSettings &settings) const;
    // The child keys of the addressed group; a missing group gives an empty list.
    QStringList childKeysIn(QSettings &settings) const;
    // The addressed key's value; invalid when missing.
    QVariant valueIn(QSettings &settings) const;
    // Writes the addressed key, creating the groups on the way.
    void setValueIn(const QVariant &value, QSettings &settings) const;
    // Removes the addressed key or group with everything below it; the empty path does
    // nothing.
    void removeIn(QSettings &settings) const;
    // The paths, relative to the addressed group, of every key below it: depth first, the keys
    // of subgroups before the group's own keys. Empty when a segment is missing as a group.
    // Groups more than 64 levels below the addressed one are left out.
    QList<SettingsPath> collectSubtree(QSettings &settings) const;
    // Copies every key below the addressed group to the same relative path below
    // destination; existing keys are overwritten, keys only in the destination stay.
    void copyGroupTo(const SettingsPath &destination, QSettings &settings) const;

private:
    QStringList m_segments;
};

// Path operations bound to one QSettings, which it does not own.
class SettingsTree
{
public:
    explicit SettingsTree(QSettings &settings)
        : m_settings(&settings)
    { }

    QSettings &settings() const { return *m_settings; }

    QStringList childKeys(const SettingsPath &path) const;
    QStringList childGroups(const SettingsPath &path) const;
    void remove(const SettingsPath &path) const;
    // Copies a group when from exists; a key as source copies nothing.
    void copyGroup(const SettingsPath &from, const SettingsPath &to) const;
    // Copies one value, also when from is missing (the destination then holds an empty value).
    void copyValue(const SettingsPath &from, const SettingsPath &to) const;
    QString readString(const SettingsPath &path) const;
    void writeZero(const SettingsPath &path) const;

private:
    QSettings *m_settings;
};

// QSettings::beginReadArray on the array in the current group, with the number of entries to
// read: the stored "size", but no further than the last numbered entry group present. A file
// may claim any size; entries past the last one present would only read as empty, and a
// claimed size of two thousand million would take hours. Callers end with endArray().
int beginReadStoredArray(QSettings &settings, const QString &array);

// A float read from a settings object: a value that is no finite number ("nan", "inf", or
// beyond the float range) gives the fallback, as a missing key does, since the mixer and the
// effects compute with whatever they are handed.
float storedFloat(const QVariant &value, float fallback);

// The group of a record named by the user among the existing groups: the name itself when a
// group bears it exactly (a file or a restored backup may hold a name, "a\b" say, that
// sanitising would change, and the lists show it as it is), else the sanitised name.
QString storedGroupName(const QStringList &groups, const QString &name);
