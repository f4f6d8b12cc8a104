#pragma once

// Reading a file the user picked: only a regular file (or a link to one) is opened, and opening
// never waits. A named pipe opened for reading waits for a writer and a device may do anything, so
// the type is checked before the open, and again on what was opened should the entry have been
// replaced in between.

#include <QByteArray>
#include <QString>

class QFile;

namespace RegularFile {

enum class Status {
    Ok,
    Missing, // no entry by that name (or a link to nothing)
    NotRegular, // a folder, a pipe, a device or a socket
    TooLarge, // larger than the caller's limit
    Unreadable, // no permission, or an error while reading
};

// What stat() says of path, following links: Ok for a regular file, Missing or NotRegular
// otherwise. Never opens it.
Status check(const QString &path);

// Reads the whole of path into bytes, at most maxBytes of it: a larger file (also one that grows
// while it is read) is TooLarge. bytes is left empty on any failure.
Status read(const QString &path, qint64 maxBytes, QByteArray &bytes);

// Opens path for reading into file (closed first), as read does: only a regular file, never
// waiting. On any failure file is left closed.
Status open(const QString &path, QFile &file);

// The system's reason for the last failure of check() or read() on this thread, as strerror
// words ("No such file or directory"), or an empty string after Ok.
QString lastSystemReason();

} // namespace RegularFile
