#pragma once

// The lock file that QSettings holds beside the settings file while it writes it
// ("<file>.lock", a QLockFile: the writer's PID, executable name, host and boot, a line each).
//
// A writer killed while it holds the lock leaves the file behind. Qt takes such a lock over at
// once when the recorded process is gone, but one whose writer died before it recorded itself
// (an empty file) or whose PID now names a live process of the same executable (a PID used
// again: this very start, say) only once the file is 30 s old, and every write of the
// settings waits until then. The program knows better: every copy writes the settings only
// while it holds the single-instance marker, so a copy that holds the marker is the only
// writer on this machine and can take such a lock over at once.

#include <QString>

namespace SettingsLockFile {

// What takeOverLeftLock found and did.
enum class Outcome {
    NoLock, // no lock file
    TakenByQt, // Qt's own rules found it stale, and it is gone
    Removed, // left by a writer that cannot be writing now, and removed
    LeftAlone, // it may belong to a live writer: another machine's, or another program's
};

// The lock file's path for a settings file.
QString pathFor(const QString &settingsFile);

// For a process that is the settings file's only writer on this machine: removes a lock file
// at lockPath that holds no record of its writer (an empty or cut-short file), or that records
// this process, a process that is gone, or a live process of this program's executable. A lock
// recorded by another machine or by a live process of another program stays, and so does any
// lock another process still holds open with its file lock.
Outcome takeOverLeftLock(const QString &lockPath);

// The executable file name of a running process ("" when unknown). Linux: /proc/<pid>/exe.
QString executableNameOf(qint64 pid);

} // namespace SettingsLockFile
