#pragma once

// Checksummed settings files: the container of every export, preset file and backup. An INI
// file written through QSettings that holds keys under the same paths as the store
// ("V2"/group/.../key) plus one root key "fileCksum" written last.
//
// File errors go through the current file-error strategy (FileErrorMethod) or, when none is
// installed, into a "File Error" box. While the current thread holds the store lock, reports
// wait and are delivered once the lock is released.

#include "common/RegularFile.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

// The file-error strategy. Constructing one installs it as the current strategy; destroying
// it gives the hook back to the strategy that was current before it. Objects live on the
// stack of the handler that wants to receive errors. GUI thread only.
class FileErrorMethod
{
public:
    FileErrorMethod();
    virtual ~FileErrorMethod();
    FileErrorMethod(const FileErrorMethod &) = delete;
    FileErrorMethod &operator=(const FileErrorMethod &) = delete;

    virtual void report(const QString &message) = 0;

private:
    FileErrorMethod *m_previous;
};

// Silences file errors.
class NoErrorMsg : public FileErrorMethod
{
public:
    void report(const QString &) override { }
};

// A screen's own error box: the screen passes what to show; the store's message is handed
// along for the screens that show it (the mixer presets dialog).
class ErrorMsg : public FileErrorMethod
{
public:
    using Show = std::function<void(const QString &message)>;
    explicit ErrorMsg(Show show)
        : m_show(std::move(show))
    { }
    void report(const QString &message) override
    {
        if (m_show)
            m_show(message);
    }

private:
    Show m_show;
};

// A holder of one open checksummed file, or nothing after a failure. A file opened for
// writing is written beside its destination and replaces it only in finishWrite(), so a
// failed export leaves an existing file as it was. A write holder that is destroyed or
// discarded without finishing removes its unfinished file. A file opened for reading is read
// from a private copy (openCopy), removed when the holder lets go of it.
class PresetFile
{
public:
    static const QString ChecksumKey; // "fileCksum"

    // Messages reported through reportError.
    static QString cantOpenMessage(const QString &path); // "Can't open " + path
    static QString cantReadMessage(const QString &path); // "Can't read " + path
    static QString corruptedMessage(const QString &path); // "Corrupted file, can't read: " + path
    static QString tooLargeMessage(const QString &path); // "File is too large for a preset: " + path
    // A file that was read but holds nothing to import: "Error during import!", a line break, path.
    static QString importFailedMessage(const QString &path);
    // The largest file openForRead reads; a preset file is a few hundred bytes.
    static constexpr qint64 MaxReadSize = 1024 * 1024;
    static QString cantWriteMessage(const QString &path); // "Can't write " + path
    static const QString CantWriteFileMessage; // "Can't write file"

    // The 32-bit wrapping sum over every key whose path does not contain "fileCksum": the
    // UTF-8 bytes of the value's text, then those of the key path. Order-independent.
    static quint32 checksum(QSettings &settings);
    // The stored value is the sum's signed 32-bit decimal form.
    static bool checksumMatches(const QVariant &stored, quint32 sum);
    // A key that the checksum leaves out (its path contains "fileCksum" anywhere). Existing
    // files rely on this rule.
    static bool isOutsideChecksum(const QString &key);
    // The file's checksum key itself (the root "fileCksum"): the only key that copies
    // between files and the store leave out.
    static bool isChecksumKey(const QString &key);
    // A file name chosen for an export that names a file in the chosen folder itself: not
    // empty, ".", or "..", and without "/", "\" or a NUL character (which the file system
    // cannot take, and on which Qt's file lock waits forever).
    static bool isPlainFileName(const QString &fileName);

    // A QSettings on a private copy of the INI file at path, with every key read (into keys,
    // when given) so that its status() tells whether the whole file parsed; null when no
    // copy can be made, with the reason in readStatus when given. Only a regular file of at
    // most maxBytes is read, and opening it never waits (a named pipe is refused, not opened).
    // QSettings shares what it parsed of a file among all its objects in the process and
    // reports a section it could not parse only to the object that parsed it first: on the
    // copy every read parses anew. The caller removes copyPath when done.
    static std::unique_ptr<QSettings> openCopy(const QString &path, QString &copyPath,
                                               QStringList *keys = nullptr, qint64 maxBytes = MaxReadSize,
                                               RegularFile::Status *readStatus = nullptr);

    // Opens a file for import: a missing file or one that is no regular file (a folder, a named
    // pipe, a device), a file larger than MaxReadSize (not read), an unreadable file and a
    // checksum mismatch are reported and give an empty holder.
    static PresetFile openForRead(const QString &path);
    // Prepares a new file at path (creating its folder); failures, a path holding a NUL
    // character among them, are reported and give an empty holder.
    static PresetFile openForWrite(const QString &path);
    static void close(PresetFile &file);
    // Writes the checksum, syncs and puts the file in place. An empty holder does nothing and
    // gives false; a failure is reported.
    static bool finishWrite(PresetFile &file);

    // To the current FileErrorMethod, else a modal "File Error" box.
    static void reportError(const QString &message);
    static void setFileErrorMethod(FileErrorMethod *method);
    static FileErrorMethod *fileErrorMethod();

    // Reports made between hold and the matching release on this thread are delivered at the
    // release of the outermost hold. The store's Access holds while it has the store lock.
    static void holdErrorReports();
    static void releaseErrorReports();

    PresetFile();
    PresetFile(PresetFile &&other) noexcept;
    PresetFile &operator=(PresetFile &&other) noexcept;
    ~PresetFile();

    bool isOpen() const { return m_settings != nullptr; }
    explicit operator bool() const { return isOpen(); }
    QSettings *settings() const { return m_settings.get(); }
    QSettings *operator->() const { return m_settings.get(); }
    // The path the file was opened for (the destination of a write).
    const QString &path() const { return m_path; }

    // For writers: when the file's status is not clean, or not clean after a sync, reports
    // "Can't write file", discards the file and returns false.
    bool checkWritten();
    // Drops the file without finishing it; a write leaves the destination untouched.
    void discard();

private:
    void reset();

    std::unique_ptr<QSettings> m_settings;
    QString m_path;
    QString m_partPath; // the unfinished file of a write, empty for a read
    QString m_copyPath; // the private copy of a read (openCopy), empty for a write
};
