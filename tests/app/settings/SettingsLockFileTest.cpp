// The settings file's lock file left by a writer that was killed: the program, the file's only
// writer while it holds the single-instance marker, takes such a lock over when it opens the
// store, and leaves alone what may belong to a live writer.

#include "SettingsTestFixture.h"

#include "settings/SettingsLockFile.h"
#include "support/Sanitizers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

#include <QStandardPaths>

#include <sys/file.h>

using settingstest::replaceFileWith;
using settingstest::StoreTest;

namespace {

// A lock file as Qt writes it: PID, executable name and host, a line each.
QByteArray lockRecord(qint64 pid, const QString &executable,
                      const QString &host = QSysInfo::machineHostName())
{
    return QByteArray::number(pid) + '\n' + executable.toUtf8() + '\n' + host.toUtf8() + '\n';
}

QString ourExecutable()
{
    return SettingsLockFile::executableNameOf(QCoreApplication::applicationPid());
}

// A process that waits, started from a copy of `sleep` named `executable` (the name Qt records
// and compares), ended with the object.
class Sleeper
{
public:
    Sleeper(const QString &folder, const QString &executable)
    {
        const QString path = folder + QLatin1Char('/') + executable;
        if (!QFile::exists(path))
            QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), path);
        m_process.start(path, {QStringLiteral("60")});
        m_process.waitForStarted();
    }
    ~Sleeper() { end(); }
    Sleeper(const Sleeper &) = delete;
    Sleeper &operator=(const Sleeper &) = delete;

    qint64 pid() const { return m_pid ? m_pid : m_process.processId(); }
    // Ends it; its PID then names no process.
    void end()
    {
        if (!m_pid)
            m_pid = m_process.processId();
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    qint64 m_pid = 0;
};

class SettingsLockFileTest : public StoreTest
{
protected:
    // The store's folder exists once the store has written; a lock is left beside the file.
    void SetUp() override
    {
        // The cases start processes, and ThreadSanitizer's runtime fails its own check in the
        // child of Qt's process start.
        if (testsupport::underThreadSanitizer())
            GTEST_SKIP() << "starts processes";
        StoreTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(storeFile()).absolutePath()));
    }

    QString lockPath() const { return SettingsLockFile::pathFor(storeFile()); }

    // Whether the next writer takes the lock without waiting.
    bool lockIsFree() const
    {
        QLockFile lock(lockPath());
        return lock.tryLock(0);
    }
};

} // namespace

TEST_F(SettingsLockFileTest, LeftLocksAreTakenOverAndLiveOnesLeftAlone)
{
    using Outcome = SettingsLockFile::Outcome;
    ASSERT_FALSE(ourExecutable().isEmpty());
    Sleeper ended(folder(), QStringLiteral("sleep"));
    ended.end();
    const Sleeper copyOfThisProgram(folder(), ourExecutable());
    const Sleeper otherProgram(folder(), QStringLiteral("sleep"));
    ASSERT_GT(copyOfThisProgram.pid(), 0);
    ASSERT_GT(otherProgram.pid(), 0);

    const struct
    {
        const char *name;
        QByteArray contents;
        Outcome outcome;
    } cases[] = {
        {"empty: killed before it recorded itself", QByteArray(), Outcome::Removed},
        {"no PID line", "not a pid\n", Outcome::Removed},
        {"a PID that is gone", lockRecord(ended.pid(), ourExecutable()), Outcome::TakenByQt},
        {"this process's PID, used again", lockRecord(QCoreApplication::applicationPid(), ourExecutable()),
         Outcome::Removed},
        {"a live process of this program", lockRecord(copyOfThisProgram.pid(), ourExecutable()),
         Outcome::Removed},
        {"a live process of another program", lockRecord(otherProgram.pid(), QStringLiteral("sleep")),
         Outcome::LeftAlone},
        {"another machine",
         lockRecord(QCoreApplication::applicationPid(), ourExecutable(), QStringLiteral("elsewhere.example")),
         Outcome::LeftAlone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        replaceFileWith(lockPath(), c.contents);
        EXPECT_EQ(SettingsLockFile::takeOverLeftLock(lockPath()), c.outcome);
        EXPECT_EQ(QFile::exists(lockPath()), c.outcome == Outcome::LeftAlone);
        QFile::remove(lockPath());
    }
    EXPECT_EQ(SettingsLockFile::takeOverLeftLock(lockPath()), Outcome::NoLock);
}

// A writer that holds the lock now keeps it, whatever the file records: its file lock stands.
TEST_F(SettingsLockFileTest, ALockHeldOpenIsLeftAlone)
{
    QLockFile held(lockPath());
    ASSERT_TRUE(held.tryLock(0));
    EXPECT_EQ(SettingsLockFile::takeOverLeftLock(lockPath()), SettingsLockFile::Outcome::LeftAlone);
    EXPECT_TRUE(held.isLocked());
    EXPECT_TRUE(QFile::exists(lockPath()));

    // Empty, as a writer between creating it and recording itself leaves it.
    held.unlock();
    replaceFileWith(lockPath(), QByteArray());
    QFile file(lockPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_EQ(::flock(file.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(SettingsLockFile::takeOverLeftLock(lockPath()), SettingsLockFile::Outcome::LeftAlone);
    EXPECT_TRUE(QFile::exists(lockPath()));
    file.close();
    QFile::remove(lockPath());
}

// The store of the program's start takes the lock of a killed writer over as it opens, so its
// first write does not wait; a store that shares the file leaves the lock to Qt.
TEST_F(SettingsLockFileTest, TheProgramsStoreOpensOverALockLeftByAKilledWriter)
{
    Sleeper ended(folder(), QStringLiteral("sleep"));
    ended.end();
    const struct
    {
        const char *name;
        QByteArray contents;
    } left[] = {
        {"empty", QByteArray()},
        {"a PID that is gone", lockRecord(ended.pid(), ourExecutable())},
    };
    for (const auto &c : left) {
        SCOPED_TRACE(c.name);
        SettingsStore::destroyInstance();
        replaceFileWith(lockPath(), c.contents);
        SettingsStore::createInstance(SettingsStore::Writers::OnlyThisProcess);
        EXPECT_TRUE(lockIsFree());

        SettingsStore::markStartupScreenDone();
        EXPECT_EQ(storeFileView()->value(QStringLiteral("V2/currentScreen")).toInt(), 1);
        EXPECT_FALSE(QFile::exists(lockPath()));
        SettingsStore::destroyInstance();
        storeFileView()->remove(QStringLiteral("V2/currentScreen"));
        SettingsStore::createInstance();
    }

    SettingsStore::destroyInstance();
    replaceFileWith(lockPath(), QByteArray());
    SettingsStore::createInstance(SettingsStore::Writers::Shared);
    EXPECT_TRUE(QFile::exists(lockPath())) << "not this store's to take";
    QFile::remove(lockPath());
}
