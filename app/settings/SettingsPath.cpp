#include "settings/SettingsPath.h"

#include "settings/SettingsStore.h"

#include <cmath>

namespace {

// Enters groups and leaves every one of them again when it goes out of scope, so the
// settings object is left in the group where it was.
class GroupWalk
{
public:
    explicit GroupWalk(QSettings &settings)
        : m_settings(settings)
    { }
    ~GroupWalk()
    {
        for (; m_depth > 0; --m_depth)
            m_settings.endGroup();
    }
    GroupWalk(const GroupWalk &) = delete;
    GroupWalk &operator=(const GroupWalk &) = delete;

    void enter(const QString &group)
    {
        m_settings.beginGroup(group);
        ++m_depth;
    }
    void leave()
    {
        m_settings.endGroup();
        --m_depth;
    }
    // Enters every segment as an existing child group; false at the first one missing.
    bool enterGroups(const QStringList &segments)
    {
        for (const QString &segment : segments) {
            if (!m_settings.childGroups().contains(segment))
                return false;
            enter(segment);
        }
        return true;
    }

private:
    QSettings &m_settings;
    int m_depth = 0;
};

// Deeper than any group the program writes (six levels below the root at most) by far. A file
// can nest thousands of levels in one key path: each level costs a walk over the path and a
// stack frame, and such a key is nothing the program reads.
constexpr qsizetype MaxCollectDepth = 64;

void collect(QSettings &settings, GroupWalk &walk, const SettingsPath &prefix, QList<SettingsPath> &result)
{
    const QStringList groups
        = prefix.segments().size() < MaxCollectDepth ? settings.childGroups() : QStringList();
    for (const QString &group : groups) {
        // A key path with "//" in a file shows an unnamed group: beginGroup("") stays where it
        // is, so the walk would never end, and no key below it can be addressed anyway.
        if (group.isEmpty())
            continue;
        walk.enter(group);
        collect(settings, walk, prefix / group, result);
        walk.leave();
    }
    const QStringList keys = settings.childKeys();
    for (const QString &key : keys)
        result.append(prefix / key);
}

} // namespace

SettingsPath SettingsPath::operator/(const QString &segment) const
{
    SettingsPath path = *this;
    path.m_segments.append(segment);
    return path;
}

SettingsPath SettingsPath::operator/(const SettingsPath &tail) const
{
    SettingsPath path = *this;
    path.m_segments.append(tail.m_segments);
    return path;
}

bool SettingsPath::existsIn(QSettings &settings) const
{
    GroupWalk walk(settings);
    for (const QString &segment : m_segments) {
        if (!settings.childGroups().contains(segment) && !settings.childKeys().contains(segment))
            return false;
        walk.enter(segment);
    }
    return true;
}

QStringList SettingsPath::childGroupsIn(QSettings &settings) const
{
    GroupWalk walk(settings);
    if (!walk.enterGroups(m_segments))
        return {};
    return settings.childGroups();
}

QStringList SettingsPath::childKeysIn(QSettings &settings) const
{
    GroupWalk walk(settings);
    for (const QString &segment : m_segments)
        walk.enter(segment);
    return settings.childKeys();
}

QVariant SettingsPath::valueIn(QSettings &settings) const
{
    if (m_segments.isEmpty())
        return {};
    GroupWalk walk(settings);
    for (qsizetype i = 0; i + 1 < m_segments.size(); ++i)
        walk.enter(m_segments.at(i));
    return settings.value(m_segments.last());
}

void SettingsPath::setValueIn(const QVariant &value, QSettings &settings) const
{
    if (m_segments.isEmpty())
        return;
    GroupWalk walk(settings);
    for (qsizetype i = 0; i + 1 < m_segments.size(); ++i)
        walk.enter(m_segments.at(i));
    settings.setValue(m_segments.last(), value);
}

void SettingsPath::removeIn(QSettings &settings) const
{
    // QSettings::remove("") would clear the whole current group.
    if (m_segments.isEmpty() || m_segments.last().isEmpty())
        return;
    GroupWalk walk(settings);
    for (qsizetype i = 0; i + 1 < m_segments.size(); ++i)
        walk.enter(m_segments.at(i));
    settings.remove(m_segments.last());
}

QList<SettingsPath> SettingsPath::collectSubtree(QSettings &settings) const
{
    QList<SettingsPath> result;
    GroupWalk walk(settings);
    if (!walk.enterGroups(m_segments))
        return result;
    collect(settings, walk, SettingsPath(), result);
    return result;
}

void SettingsPath::copyGroupTo(const SettingsPath &destination, QSettings &settings) const
{
    const QList<SettingsPath> keys = collectSubtree(settings);
    for (const SettingsPath &key : keys)
        (destination / key).setValueIn((*this / key).valueIn(settings), settings);
}

// ---- SettingsTree -----------------------------------------------------------------------

QStringList SettingsTree::childKeys(const SettingsPath &path) const
{
    if (!path.existsIn(*m_settings))
        return {};
    return path.childKeysIn(*m_settings);
}

QStringList SettingsTree::childGroups(const SettingsPath &path) const
{
    return path.childGroupsIn(*m_settings);
}

void SettingsTree::remove(const SettingsPath &path) const
{
    if (path.existsIn(*m_settings))
        path.removeIn(*m_settings);
}

void SettingsTree::copyGroup(const SettingsPath &from, const SettingsPath &to) const
{
    if (from.existsIn(*m_settings))
        from.copyGroupTo(to, *m_settings);
}

void SettingsTree::copyValue(const SettingsPath &from, const SettingsPath &to) const
{
    to.setValueIn(from.valueIn(*m_settings), *m_settings);
}

QString SettingsTree::readString(const SettingsPath &path) const
{
    return path.valueIn(*m_settings).toString();
}

void SettingsTree::writeZero(const SettingsPath &path) const
{
    path.setValueIn(0, *m_settings);
}

int beginReadStoredArray(QSettings &settings, const QString &array)
{
    settings.beginGroup(array);
    const QStringList entries = settings.childGroups();
    settings.endGroup();
    const int size = settings.beginReadArray(array);
    int last = 0;
    for (const QString &entry : entries) {
        bool isNumber = false;
        const int number = entry.toInt(&isNumber);
        if (isNumber && number > last && number <= size)
            last = number;
    }
    return last;
}

float storedFloat(const QVariant &value, float fallback)
{
    const float number = value.toFloat();
    return std::isfinite(number) ? number : fallback;
}

QString storedGroupName(const QStringList &groups, const QString &name)
{
    return groups.contains(name) ? name : SettingsStore::sanitizeKey(name);
}
