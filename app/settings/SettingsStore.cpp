#include "settings/SettingsStore.h"

#include "common/AppTextTable.h"
#include "settings/PresetFile.h"
#include "settings/SettingsLockFile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QtCore/qtsan_impl.h>
#include <QtDebug>

#include <sys/stat.h>

#include <utility>

const QString SettingsStore::SchemaV0 = QStringLiteral("V0");
const QString SettingsStore::SchemaV1 = QStringLiteral("V1");
const QString SettingsStore::SchemaV2 = QStringLiteral("V2");
const QString SettingsStore::OrganizationName = QStringLiteral("Pellworth");
const QString SettingsStore::ApplicationName = QStringLiteral("TovaloQuillon");

std::atomic<SettingsStore *> SettingsStore::s_instance{nullptr};

namespace {
// The store lock as ThreadSanitizer sees it: Qt's lock lives in the uninstrumented Qt
// library, so taking and releasing it are announced.
void lockStore(QRecursiveMutex &lock)
{
    lock.lock();
    QtTsan::futexAcquire(&lock);
}

void unlockStore(QRecursiveMutex &lock)
{
    QtTsan::futexRelease(&lock);
    lock.unlock();
}

class StoreLocker
{
public:
    explicit StoreLocker(QRecursiveMutex &lock)
        : m_lock(lock)
    {
        lockStore(m_lock);
    }
    ~StoreLocker() { unlockStore(m_lock); }
    StoreLocker(const StoreLocker &) = delete;
    StoreLocker &operator=(const StoreLocker &) = delete;

private:
    QRecursiveMutex &m_lock;
};

std::function<void()> &flushObserver()
{
    static std::function<void()> observer;
    return observer;
}

// Guards only the creation and the deletion of the instance.
QRecursiveMutex &creationLock()
{
    static QRecursiveMutex mutex;
    return mutex;
}
} // namespace

SettingsStore::SettingsStore(Writers writers)
    : m_settings(std::make_unique<Settings>(QSettings::NativeFormat, QSettings::UserScope, OrganizationName,
                                            ApplicationName))
    , m_journal(journalPath(m_settings->fileName()))
{
    // On Linux a stray ~/.config/Pellworth.conf would otherwise be read as well.
    m_settings->setFallbacksEnabled(false);
    if (writers == Writers::OnlyThisProcess)
        takeOverLeftLock();
    setAsideDamagedFile();

    m_foldTimer.setSingleShot(true);
    m_foldTimer.setInterval(JournalFoldDelayMs);
    QObject::connect(&m_foldTimer, &QTimer::timeout, &m_foldTimer, [this] {
        const StoreLocker locker(m_lock);
        if (m_journal.isOpen())
            syncFile();
    });

    replayJournal();
}

SettingsStore::~SettingsStore()
{
    const StoreLocker locker(m_lock);
    if (m_journal.isOpen())
        syncFile();
}

void SettingsStore::createInstance(Writers writers)
{
    QMutexLocker locker(&creationLock());
    if (!s_instance.load())
        s_instance.store(new SettingsStore(writers));
}

// Before the first write: a write would wait for the lock.
void SettingsStore::takeOverLeftLock()
{
    const QString lockPath = SettingsLockFile::pathFor(m_settings->fileName());
    switch (SettingsLockFile::takeOverLeftLock(lockPath)) {
    case SettingsLockFile::Outcome::Removed:
        qInfo().noquote() << "Settings: removed the lock file" << lockPath
                          << "that a writer which no longer runs left behind";
        break;
    case SettingsLockFile::Outcome::LeftAlone:
        qWarning().noquote() << "Settings: the lock file" << lockPath
                             << "may belong to another program that writes the settings; it is left in place";
        break;
    case SettingsLockFile::Outcome::NoLock:
    case SettingsLockFile::Outcome::TakenByQt:
        break;
    }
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

void SettingsStore::setFlushObserver(std::function<void()> observer)
{
    flushObserver() = std::move(observer);
}

void SettingsStore::notifyFlushed()
{
    if (flushObserver())
        flushObserver()();
}

QStringList SettingsStore::rootGroups()
{
    Access access{Access::AtRoot{}};
    return access.childGroups();
}

QString SettingsStore::journalPath(const QString &settingsFile)
{
    return settingsFile + QStringLiteral(".journal");
}

void SettingsStore::foldJournal()
{
    SettingsStore *store = instance();
    if (!store)
        return;
    const StoreLocker locker(store->m_lock);
    if (store->m_journal.isOpen())
        store->syncFile();
}

// ---- Journal --------------------------------------------------------------------------

bool SettingsStore::Settings::event(QEvent *event)
{
    if (event->type() == QEvent::UpdateRequest)
        return true;
    return QSettings::event(event);
}

namespace {
// What stat() tells of a file, to see whether it was written again; size -1 when missing.
template <typename Stamp> Stamp stampOf(const QString &path)
{
    Stamp stamp;
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return stamp;
}
} // namespace

QString SettingsStore::damagedFilePath(const QString &settingsFile)
{
    return settingsFile + QStringLiteral(".damaged");
}

QString SettingsStore::previousFilePath(const QString &settingsFile)
{
    return settingsFile + QStringLiteral(".previous");
}

// QSettings parses the file's sections only when keys are read, and a section it cannot parse
// shows in the status of the object that read it first. So all keys are read here, at once.
// The file itself would be rewritten without the damaged part at the first write: it is
// copied aside first, and the settings object is made again on the file rewritten from what
// parsed, so that its status tells of write failures only.
void SettingsStore::setAsideDamagedFile()
{
    const QVariantMap values = [this] {
        QVariantMap map;
        const QStringList keys = m_settings->allKeys();
        for (const QString &key : keys)
            map.insert(key, m_settings->value(key));
        return map;
    }();
    if (m_settings->status() != QSettings::FormatError)
        return;

    const QString path = m_settings->fileName();
    const QString kept = damagedFilePath(path);
    QFile::remove(kept);
    if (!QFile::copy(path, kept)) {
        const QString message
            = QStringLiteral("Settings file %1 is damaged and can't be kept as %2").arg(path, kept);
        qWarning().noquote() << message << "- the program goes on with the settings it could read";
        PresetFile::reportError(message);
        return;
    }
    const QString message = QStringLiteral("Settings file %1 is damaged; it was kept as %2").arg(path, kept);
    qWarning().noquote() << message << "- the program goes on with the" << values.size()
                         << "settings it could read";

    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    m_settings->sync();
    m_settings = std::make_unique<Settings>(QSettings::NativeFormat, QSettings::UserScope, OrganizationName,
                                            ApplicationName);
    m_settings->setFallbacksEnabled(false);
    PresetFile::reportError(message);
}

// The file as this run found it, copied beside it before the run first writes it: damage
// that QSettings cannot see (a stray quote that hides the keys after it) is not made
// permanent by the first write.
void SettingsStore::keepPreviousFile()
{
    if (m_previousFileKept)
        return;
    m_previousFileKept = true;
    const QString path = m_settings->fileName();
    if (!QFileInfo(path).isFile())
        return;
    const QString kept = previousFilePath(path);
    QFile::remove(kept);
    if (!QFile::copy(path, kept))
        qWarning().noquote() << "Settings: can't keep a copy of" << path << "as" << kept;
}

void SettingsStore::reportWriteFailure()
{
    if (m_writeFailureReported)
        return;
    m_writeFailureReported = true;
    const QString message = PresetFile::cantWriteMessage(m_settings->fileName());
    qWarning().noquote() << "Settings:" << message << "- changes are kept only until the program ends";
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // Reported on the GUI thread: here once the store lock is released, from the engine
    // thread through the GUI thread's event loop.
    if (QThread::currentThread() == app->thread())
        PresetFile::reportError(message);
    else
        QMetaObject::invokeMethod(
            app, [message] { PresetFile::reportError(message); }, Qt::QueuedConnection);
}

// Every write that is not a fader step, and the fold: the whole file, then the journal goes.
// A journal is removed only once the file holds its changes; if the file cannot be written,
// the journal keeps them for the next start.
bool SettingsStore::syncSettings()
{
    keepPreviousFile();
    const FileStamp before = stampOf<FileStamp>(m_settings->fileName());
    m_settings->sync();
    notifyFlushed();
    // QSettings keeps an error status once it had one (a file it could not parse at the
    // start, say); a file written anew is success all the same.
    return m_settings->status() == QSettings::NoError
        || !(stampOf<FileStamp>(m_settings->fileName()) == before);
}

bool SettingsStore::syncFile()
{
    m_fileWritePending = false;
    m_lastFileWriteOk = syncSettings();
    if (!m_lastFileWriteOk) {
        reportWriteFailure();
        if (m_journal.isOpen())
            qWarning().noquote() << "Settings: can't write" << m_settings->fileName()
                                 << "- the fader changes stay in" << m_journal.path();
        return false;
    }
    // The file holds the values of the journaled writes still to be appended, too.
    m_batchedRecords.clear();
    if (!m_journal.isOpen())
        return true;
    if (!m_journal.remove())
        qWarning().noquote() << "Settings:" << m_journal.errorString();
    if (QThread::currentThread() == m_foldTimer.thread())
        m_foldTimer.stop();
    return true;
}

bool SettingsStore::settingsFileRewritten() const
{
    return !(stampOf<FileStamp>(m_settings->fileName()) == m_journalBaseStamp);
}

// A new journal belongs to the settings file as it is on disk now, which must hold every
// change but the ones journaled from here on.
bool SettingsStore::startJournal(const QByteArray &records)
{
    QFile file(m_settings->fileName());
    if (!file.open(QIODevice::ReadOnly))
        return false; // no file yet: the first write creates it
    const QByteArray bytes = file.readAll();
    m_journalBaseStamp = stampOf<FileStamp>(m_settings->fileName());
    if (file.error() != QFileDevice::NoError || m_journalBaseStamp.size != bytes.size())
        return false;
    if (!m_journal.start(SettingsJournal::encodeHeader(SettingsJournal::baseFileOf(bytes)), records)) {
        qWarning().noquote() << "Settings:" << m_journal.errorString()
                             << "- fader changes are written to the settings file directly";
        m_journalUsable = false;
        return false;
    }
    notifyFlushed();
    return true;
}

void SettingsStore::writeJournal(const QByteArray &records)
{
    if (!m_journalUsable) {
        syncFile();
        return;
    }
    if (m_journal.isOpen() && settingsFileRewritten()) {
        // Written behind the store's back (another QSettings on the same file, another
        // program): the journal no longer belongs to the file. The store's values, these
        // records' included, go into the file instead.
        syncFile();
        if (!m_journal.isOpen())
            return;
        // Not written: a new journal follows the file as it is.
        m_journal.close();
    }
    if (!m_journal.isOpen()) {
        if (!startJournal(records))
            syncFile();
        else
            scheduleFold();
        return;
    }
    if (!m_journal.append(records)) {
        qWarning().noquote() << "Settings:" << m_journal.errorString()
                             << "- fader changes are written to the settings file directly";
        m_journalUsable = false;
        syncFile();
        return;
    }
    notifyFlushed();
    if (m_journal.size() > MaxJournalBytes)
        syncFile();
    else
        scheduleFold();
}

void SettingsStore::scheduleFold()
{
    if (!QCoreApplication::instance())
        return;
    if (QThread::currentThread() == m_foldTimer.thread())
        m_foldTimer.start();
    else
        QMetaObject::invokeMethod(&m_foldTimer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

// At creation: the changes of a journal that a program which did not close left behind are
// applied over the file's values and folded into it.
void SettingsStore::replayJournal()
{
    QFile journal(m_journal.path());
    if (!journal.exists())
        return;
    const QString prefix = QStringLiteral("Settings: journal %1:").arg(m_journal.path());
    if (!journal.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << prefix
                             << "can't read it (" + journal.errorString()
                + ") - its changes are not applied and it is left in place";
        m_journalUsable = false;
        return;
    }
    // A journal is folded once it passes MaxJournalBytes; far more is not one the store wrote.
    const qint64 journalSize = journal.size();
    const QByteArray bytes = journal.read(16 * MaxJournalBytes);
    journal.close();
    const bool cutShort = bytes.size() < journalSize;

    QFile file(m_settings->fileName());
    const QByteArray fileBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const SettingsJournal::Replay replay
        = SettingsJournal::replaySettingsJournal(bytes, SettingsJournal::baseFileOf(fileBytes));

    // A damaged journal is kept beside the file for a look at it.
    const auto keepAside = [&] {
        const QString kept = m_journal.path() + QStringLiteral(".damaged");
        QFile::remove(kept);
        if (!journal.rename(kept))
            return false;
        qWarning().noquote() << prefix << "kept as" << kept;
        return true;
    };
    const auto removeJournal = [&] {
        if (!journal.remove())
            qWarning().noquote() << prefix << "can't remove it:" << journal.errorString();
    };

    switch (replay.header) {
    case SettingsJournal::Replay::Header::OtherBase:
        qWarning().noquote() << prefix << replay.describe() << "- not applied, removed";
        removeJournal();
        return;
    case SettingsJournal::Replay::Header::Damaged:
        qWarning().noquote() << prefix << replay.describe() << "- not applied";
        if (bytes.isEmpty() || !keepAside())
            removeJournal();
        return;
    case SettingsJournal::Replay::Header::Valid:
        break;
    }

    for (const SettingsJournal::Record &record : replay.records)
        m_settings->setValue(record.key, record.value);
    if (!syncSettings()) {
        qWarning().noquote() << prefix << replay.describe() << "- can't write" << m_settings->fileName()
                             << "; the journal is kept for the next start";
        m_journalUsable = false;
        return;
    }
    if (replay.damagedBytes > 0 || cutShort) {
        QString what = replay.describe();
        if (cutShort)
            what += QStringLiteral("; only its first %1 bytes were read").arg(bytes.size());
        qWarning().noquote() << prefix << what;
    } else {
        qInfo().noquote() << prefix << replay.describe() << "- applied (the program did not close)";
    }
    // Damage inside the journal, not just a record cut off by a crash: its intact changes are
    // applied, and the journal is kept.
    if ((replay.damageBeforeEnd || cutShort) && keepAside())
        return;
    removeJournal();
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
    lockStore(m_store->m_lock);
    ++m_store->m_accessDepth;
    // File errors reported from here on wait until the lock is released, so that no message
    // box runs its event loop inside the innermost lock of the program.
    PresetFile::holdErrorReports();

    // A nested accessor starts from the root; the enclosing one gets its groups back.
    m_savedGroups = m_store->m_openGroups;
    for (int i = 0; i < m_savedGroups.size(); ++i)
        m_store->m_settings->endGroup();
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
    // Whole-store operations (backup, restore) work with the file as the store holds it.
    if (m_store->m_journal.isOpen())
        m_store->syncFile();
}

SettingsStore::Access::~Access()
{
    QSettings &s = *m_store->m_settings;
    for (; m_entered > 0; --m_entered) {
        s.endGroup();
        m_store->m_openGroups.removeLast();
    }
    if (m_written)
        m_store->m_fileWritePending = true;
    else
        m_store->m_batchedRecords += m_journalRecords;
    // The writes of nested accessors reach the disk together, when the outermost ends: one
    // write of the whole file for a batch of settings, not one per accessor.
    if (--m_store->m_accessDepth == 0) {
        if (m_store->m_fileWritePending)
            m_store->syncFile();
        if (!m_store->m_batchedRecords.isEmpty())
            m_store->writeJournal(std::exchange(m_store->m_batchedRecords, QByteArray()));
    }
    for (const QString &group : std::as_const(m_savedGroups))
        s.beginGroup(group);
    m_store->m_openGroups = m_savedGroups;

    unlockStore(m_store->m_lock);
    PresetFile::releaseErrorReports();
}

QSettings &SettingsStore::Access::settings()
{
    // Callers may write through it and sync it themselves.
    m_store->keepPreviousFile();
    return *m_store->m_settings;
}

bool SettingsStore::Access::sync()
{
    m_written = false;
    if (m_store->m_accessDepth > 1) {
        m_store->m_fileWritePending = true;
        return m_store->m_lastFileWriteOk;
    }
    return m_store->syncFile();
}

void SettingsStore::Access::begin(const QString &group)
{
    m_store->m_settings->beginGroup(group);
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
    m_store->m_settings->endGroup();
    m_store->m_openGroups.removeLast();
    --m_entered;
}

QVariant SettingsStore::Access::value(const QString &key, const QVariant &defaultValue) const
{
    return m_store->m_settings->value(key, defaultValue);
}

bool SettingsStore::Access::contains(const QString &key) const
{
    return m_store->m_settings->contains(key);
}

QStringList SettingsStore::Access::childKeys() const
{
    return m_store->m_settings->childKeys();
}

QStringList SettingsStore::Access::childGroups() const
{
    return m_store->m_settings->childGroups();
}

namespace {
// The types that QSettings writes to its INI file as their text, and which the file gives back
// as that text.
bool isWrittenAsText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Whether writing value over the one the store holds would leave the settings file as it is:
// a value read from the file is text, the one written again is a number or a flag.
bool leavesFileAsItIs(const QVariant &stored, const QVariant &value)
{
    if (!stored.isValid())
        return false;
    if (stored.metaType() == value.metaType())
        return stored == value;
    return isWrittenAsText(stored) && isWrittenAsText(value) && stored.toString() == value.toString();
}
} // namespace

// A value the store already holds is not written again: the screens store what they show, and
// rebuilding a screen from the store would otherwise rewrite the whole file once per value.
void SettingsStore::Access::setValue(const QString &key, const QVariant &value)
{
    QSettings &settings = *m_store->m_settings;
    if (leavesFileAsItIs(settings.value(key), value))
        return;
    settings.setValue(key, value);
    m_written = true;
}

void SettingsStore::Access::setJournaledValue(const QString &key, const QVariant &value)
{
    QSettings &s = *m_store->m_settings;
    // A fader set to where the store has it already (a screen rebuilt) journals nothing.
    if (leavesFileAsItIs(s.value(key), value))
        return;
    s.setValue(key, value);
    const QString group = s.group();
    const QByteArray record
        = SettingsJournal::encodeRecord(group.isEmpty() ? key : group + QLatin1Char('/') + key, value);
    if (record.isEmpty())
        m_written = true;
    else
        m_journalRecords += record;
}

void SettingsStore::Access::remove(const QString &key)
{
    m_store->m_settings->remove(key);
    m_written = true;
}
