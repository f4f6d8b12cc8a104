/*
 * Checks and opens paths the user picked, so that only regular files are read and no open ever
 * blocks. check() stats the path. openChecked repeats that check, opens the path without blocking,
 * then fstats the descriptor, so an entry swapped between stat and open is still caught. read()
 * and open() both build on openChecked. Each failure stores its errno in a per-thread value that
 * lastSystemReason turns into words, and each success clears it.
 */
#include "common/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {
namespace {

// Kept per thread so that callers on different threads never overwrite each other's reason; 0
// means there is no reason to report.
thread_local int t_lastError = 0;

// Records the system error and hands the status back, so each failing return stays a single
// expression.
Status fail(Status status, int error)
{
    t_lastError = error;
    return status;
}

Status statusOf(const struct stat &info)
{
    return S_ISREG(info.st_mode) ? Status::Ok : fail(Status::NotRegular, EINVAL);
}

class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

Status check(const QString &path)
{
    // Cleared first so that a successful check leaves no stale reason from an earlier call.
    t_lastError = 0;
    if (path.isEmpty())
        return fail(Status::Missing, ENOENT);
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return fail(errno == ENOENT || errno == ENOTDIR ? Status::Missing : Status::Unreadable, errno);
    return statusOf(info);
}

namespace {

// Opens path without waiting and checks what was opened: the descriptor, or -1 with the status.
int openChecked(const QString &path, Status &status, struct stat &info)
{
    status = check(path);
    if (status != Status::Ok)
        return -1;
    // O_NONBLOCK keeps a pipe that replaced the file after check() from waiting for a writer.
    // O_NOCTTY stops a terminal from becoming the controlling terminal. O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        status = fail(errno == ENOENT ? Status::Missing : Status::Unreadable, errno);
        return -1;
    }
    // fstat looks at what was actually opened, not at what the path named at check() time.
    if (::fstat(fd, &info) != 0)
        status = fail(Status::Unreadable, errno);
    else
        status = statusOf(info);
    if (status == Status::Ok)
        return fd;
    ::close(fd);
    return -1;
}

} // namespace

Status read(const QString &path, qint64 maxBytes, QByteArray &bytes)
{
    bytes.clear();
    Status status;
    struct stat info;
    const Descriptor file(openChecked(path, status, info));
    if (file.fd() < 0)
        return status;
    // Rejects early on the size stat reported, before any buffer is allocated.
    if (info.st_size > maxBytes)
        return fail(Status::TooLarge, EFBIG);

    // One byte past the limit tells a file that grew while it was read.
    QByteArray data(static_cast<qsizetype>(info.st_size) + 1, Qt::Uninitialized);
    qint64 size = 0;
    for (;;) {
        if (size == data.size()) {
            if (size > maxBytes)
                return fail(Status::TooLarge, EFBIG);
            // The buffer doubles but never past maxBytes + 1. With maxBytes 10 and st_size 4, the
            // buffer starts at 5. If the file grows to 12 bytes, the buffer goes 5 → 10 → 11, and
            // filling the 11th byte gives TooLarge.
            data.resize(std::min<qint64>(data.size() * 2, maxBytes + 1));
        }
        const ssize_t count = ::read(file.fd(), data.data() + size, static_cast<size_t>(data.size() - size));
        // A read interrupted by a signal is retried without losing what was already read.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return fail(Status::Unreadable, errno);
        if (count == 0)
            break;
        size += count;
    }
    if (size > maxBytes)
        return fail(Status::TooLarge, EFBIG);
    data.truncate(static_cast<qsizetype>(size));
    // bytes is assigned only here, so every failure return leaves it empty as cleared at the top.
    bytes = data;
    t_lastError = 0;
    return Status::Ok;
}

Status open(const QString &path, QFile &file)
{
    file.close();
    Status status;
    struct stat info;
    const int fd = openChecked(path, status, info);
    if (fd < 0)
        return status;
    // With AutoCloseHandle the QFile closes the descriptor when it closes. If the open fails,
    // QFile does not own the descriptor, so it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(Status::Unreadable, EBADF);
    }
    t_lastError = 0;
    return Status::Ok;
}

QString lastSystemReason()
{
    return t_lastError == 0 ? QString() : QString::fromLocal8Bit(std::strerror(t_lastError));
}

} // namespace RegularFile
