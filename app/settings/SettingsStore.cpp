#include "settings/SettingsStore.h"

#include "settings/PresetFile.h"
#include "uielements/AppTextTable.h"

#include <QMutex>

const QString SettingsStore::SchemaV0 = QStringLiteral("V0");
const QString SettingsStore::SchemaV1 = QStringLiteral("V1");
const QString SettingsStore::SchemaV2 = QStringLiteral("V2");
const QString SettingsStore::OrganizationName = QStringLiteral("Pellworth");
const QString SettingsStore::ApplicationName = QStringLiteral("TovaloQuillon");

std::atomic<SettingsStore *> SettingsStore::s_instance{nullptr};

namespace {
// Guards only the creation and the deletion of the instance.
QRecursiveMutex &creationLock()
{
    static QRecursiveMutex mutex;
    return mutex;
}
} // namespace

SettingsStore::SettingsStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, OrganizationName, ApplicationName)
{
    // On Linux a stray ~/.config/Pellworth.conf would otherwise be read as well.
    m_settings.setFallbacksEnabled(false);
}

SettingsStore::~SettingsStore() = default;

void SettingsStore::createInstance()
{
    QMutexLocker locker(&creationLock());
    if (!s_instance.load())
        s_instance.store(new SettingsStore);
}

SettingsStore *SettingsStore::instance()
{
    return s_instance.load();
}

void SettingsStore::destroyInstance()
{
    QMutexLocker locker(&creationLock());
    SettingsStore *store = s_instance.exchange(nullptr);
    // The QSettings destructor writes any pending change.
    delete store;
}

QStringList SettingsStore::rootGroups()
{
    Access access{Access::AtRoot{}};
    return access.childGroups();
}

QString SettingsStore::sanitizeKey(const QString &name)
{
    QString key = name;
    key.replace(QLatin1Char('\\'), QLatin1Char('_'));
    key.replace(QLatin1Char('/'), QLatin1Char('_'));
    return key;
}

QString SettingsStore::mixGroupName(SubmixID id)
{
    switch (id) {
    case Submix::Stream:
        return AppTextTable::text(AppTextTable::StreamKey);
    case Submix::Monitor:
        return AppTextTable::text(AppTextTable::MonitorKey);
    case Submix::VirtualMix1:
        return AppTextTable::text(AppTextTable::VirtualMix1Key);
    case Submix::VirtualMix2:
        return AppTextTable::text(AppTextTable::VirtualMix2Key);
    default:
        return QString();
    }
}

// ---- Access ---------------------------------------------------------------------------

void SettingsStore::Access::lock()
{
    m_store = SettingsStore::instance();
    Q_ASSERT_X(m_store, "SettingsStore::Access", "the settings store does not exist");
    m_store->m_lock.lock();
    // File errors reported from here on wait until the lock is released, so that no message
    // box runs its event loop inside the innermost lock of the program.
    PresetFile::holdErrorReports();

    // A nested accessor starts from the root; the enclosing one gets its groups back.
    m_savedGroups = m_store->m_openGroups;
    for (int i = 0; i < m_savedGroups.size(); ++i)
        m_store->m_settings.endGroup();
    m_store->m_openGroups.clear();
}

SettingsStore::Access::Access(std::initializer_list<QString> groups)
{
    lock();
    begin(SchemaV2);
    for (const QString &group : groups)
        begin(group);
    m_fixedGroups = m_entered;
}

SettingsStore::Access::Access(const QStringList &groups)
{
    lock();
    begin(SchemaV2);
    for (const QString &group : groups)
        begin(group);
    m_fixedGroups = m_entered;
}

SettingsStore::Access::Access(AtRoot)
{
    lock();
}

SettingsStore::Access::~Access()
{
    QSettings &s = m_store->m_settings;
    for (; m_entered > 0; --m_entered) {
        s.endGroup();
        m_store->m_openGroups.removeLast();
    }
    if (m_written)
        s.sync();
    for (const QString &group : std::as_const(m_savedGroups))
        s.beginGroup(group);
    m_store->m_openGroups = m_savedGroups;

    m_store->m_lock.unlock();
    PresetFile::releaseErrorReports();
}

void SettingsStore::Access::begin(const QString &group)
{
    m_store->m_settings.beginGroup(group);
    m_store->m_openGroups.append(group);
    ++m_entered;
}

void SettingsStore::Access::enter(const QString &group)
{
    begin(group);
}

void SettingsStore::Access::leave()
{
    if (m_entered <= m_fixedGroups)
        return;
    m_store->m_settings.endGroup();
    m_store->m_openGroups.removeLast();
    --m_entered;
}

QVariant SettingsStore::Access::value(const QString &key, const QVariant &defaultValue) const
{
    return m_store->m_settings.value(key, defaultValue);
}

bool SettingsStore::Access::contains(const QString &key) const
{
    return m_store->m_settings.contains(key);
}

QStringList SettingsStore::Access::childKeys() const
{
    return m_store->m_settings.childKeys();
}

QStringList SettingsStore::Access::childGroups() const
{
    return m_store->m_settings.childGroups();
}

void SettingsStore::Access::setValue(const QString &key, const QVariant &value)
{
    m_store->m_settings.setValue(key, value);
    m_written = true;
}

void SettingsStore::Access::remove(const QString &key)
{
    m_store->m_settings.remove(key);
    m_written = true;
}
