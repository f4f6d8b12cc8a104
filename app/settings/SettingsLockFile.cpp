#include "settings/SettingsLockFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>

namespace SettingsLockFile {

QString pathFor(const QString &settingsFile)
{
    return settingsFile + QStringLiteral(".lock");
}

QString executableNameOf(qint64 pid)
{
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (target.isEmpty())
        return QString();
    QString name = QFileInfo(target).fileName();
    // An executable replaced on disk while it runs (an update) is still the same program.
    name.remove(QStringLiteral(" (deleted)"));
    return name;
}

namespace {

bool processIsGone(qint64 pid)
{
    return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH;
}

// Whether a writer that recorded itself in the lock could be writing the settings now.
bool recordedWriterMayBeLive(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString executable;
    // An empty or cut-short file: its writer was killed between creating it and recording
    // itself, a moment in which it had not yet begun to write the settings.
    if (!lock.getLockInfo(&pid, &host, &executable))
        return false;
    // The single-instance marker covers this machine only.
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return true;
    if (pid == QCoreApplication::applicationPid() || processIsGone(pid))
        return false;
    // A live copy of this program does not write without the marker this process holds: the
    // PID was used again, by a copy that was refused or by a later start of the program.
    const QString ours = executableNameOf(QCoreApplication::applicationPid());
    return ours.isEmpty() || executableNameOf(pid) != ours;
}

} // namespace

Outcome takeOverLeftLock(const QString &lockPath)
{
    if (!QFileInfo::exists(lockPath))
        return Outcome::NoLock;
    QLockFile lock(lockPath);
    if (lock.tryLock(0)) {
        lock.unlock();
        return Outcome::TakenByQt;
    }
    if (lock.error() != QLockFile::LockFailedError || recordedWriterMayBeLive(lock))
        return Outcome::LeftAlone;
    // Refused while another process still holds the file locked: then it is a live writer.
    return lock.removeStaleLockFile() ? Outcome::Removed : Outcome::LeftAlone;
}

} // namespace SettingsLockFile
