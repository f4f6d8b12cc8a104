/*
 * Implements the checksummed preset-file holder and the route its errors take. A read goes through
 * openCopy, which copies a size-bounded regular file to a private temporary INI and parses it
 * fully; openForRead then checks the checksum. A write goes to a hidden temporary file beside the
 * destination, and finishWrite stores the checksum, syncs and renames that file over the
 * destination. Errors pass through reportError, which queues them per thread while a hold is
 * active and otherwise hands them to the current FileErrorMethod, to a modal box on the GUI
 * thread, or to the warning log.
 */
#include "settings/PresetFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryFile>
#include <QThread>
#include <QtDebug>

#include <cstdio>
#include <utility>

const QString PresetFile::ChecksumKey = QStringLiteral("fileCksum");
const QString PresetFile::CantWriteFileMessage = QStringLiteral("Can't write file");

namespace {
// GUI thread only: the current file-error strategy.
FileErrorMethod *s_fileErrorMethod = nullptr;

// Per thread: reports held while the thread has the store lock.
thread_local int t_holdDepth = 0;
thread_local QStringList t_heldReports;

void deliver(const QString &message)
{
    // The installed strategy always wins, on any thread; the box and the log are used only when
    // none is installed.
    if (FileErrorMethod *method = s_fileErrorMethod) {
        method->report(message);
        return;
    }
    if (qApp && QThread::currentThread() == qApp->thread()) {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("File Error"), message);
        box.exec();
        return;
    }
    // No box outside the GUI thread.
    qWarning().noquote() << "File Error:" << message;
}
} // namespace

// ---- FileErrorMethod ------------------------------------------------------------------

FileErrorMethod::FileErrorMethod()
    : m_previous(s_fileErrorMethod)
{
    // Strategies form a stack through m_previous: the newest object is the head and each one
    // remembers the head it replaced.
    s_fileErrorMethod = this;
}

FileErrorMethod::~FileErrorMethod()
{
    // The usual case is stack order, where the object being destroyed is the head and its
    // predecessor becomes the head again.
    if (s_fileErrorMethod == this) {
        s_fileErrorMethod = m_previous;
        return;
    }
    // Destroyed out of order: unlink it from the chain of strategies installed after it.
    for (FileErrorMethod *method = s_fileErrorMethod; method; method = method->m_previous) {
        // Splices this object out so that the strategy installed after it now falls back to this
        // object's predecessor.
        if (method->m_previous == this) {
            method->m_previous = m_previous;
            break;
        }
    }
}

// ---- Error route ----------------------------------------------------------------------

void PresetFile::reportError(const QString &message)
{
    if (t_holdDepth > 0) {
        t_heldReports.append(message);
        return;
    }
    deliver(message);
}

void PresetFile::setFileErrorMethod(FileErrorMethod *method)
{
    // Replaces the head directly without touching any m_previous link.
    s_fileErrorMethod = method;
}

FileErrorMethod *PresetFile::fileErrorMethod()
{
    return s_fileErrorMethod;
}

void PresetFile::holdErrorReports()
{
    ++t_holdDepth;
}

void PresetFile::releaseErrorReports()
{
    // An unbalanced release at depth 0 is ignored, and inner releases only decrement, so with two
    // nested holds only the second release delivers.
    if (t_holdDepth == 0 || --t_holdDepth > 0)
        return;
    // The list is taken out and emptied before any delivery, so a hold and report started while a
    // message is being shown fills a fresh list, not the one being iterated.
    const QStringList reports = std::exchange(t_heldReports, QStringList());
    for (const QString &message : reports)
        deliver(message);
}

// ---- Messages and checksum --------------------------------------------------------------

QString PresetFile::cantOpenMessage(const QString &path)
{
    return QStringLiteral("Can't open ") + path;
}

QString PresetFile::cantReadMessage(const QString &path)
{
    return QStringLiteral("Can't read ") + path;
}

QString PresetFile::corruptedMessage(const QString &path)
{
    return QStringLiteral("Corrupted file, can't read: ") + path;
}

QString PresetFile::tooLargeMessage(const QString &path)
{
    return QStringLiteral("File is too large for a preset: ") + path;
}

QString PresetFile::importFailedMessage(const QString &path)
{
    return QStringLiteral("Error during import!\n") + path;
}

QString PresetFile::cantWriteMessage(const QString &path)
{
    return QStringLiteral("Can't write ") + path;
}

bool PresetFile::isOutsideChecksum(const QString &key)
{
    // This is a substring test, so "V2/fileCksum" and "a/fileCksumX" are both left out of the sum,
    // while isChecksumKey matches only the root key.
    return key.contains(ChecksumKey, Qt::CaseSensitive);
}

bool PresetFile::isChecksumKey(const QString &key)
{
    return key == ChecksumKey;
}

bool PresetFile::isPlainFileName(const QString &fileName)
{
    // Accepts only a name that stays inside the chosen folder, such as "mix.ini"; "../x" and "a/b"
    // are rejected.
    return !fileName.isEmpty() && fileName != QLatin1String(".") && fileName != QLatin1String("..")
        && !fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\'))
        && !fileName.contains(QChar(u'\0'));
}

quint32 PresetFile::checksum(QSettings &settings)
{
    // Addition wraps modulo 2^32, so key order does not matter. Example: key "V2/a" with value "1"
    // adds 49 for the value and 86+50+47+97=280 for the key, giving 329.
    quint32 sum = 0;
    const auto add = [&sum](const QByteArray &bytes) {
        for (const char byte : bytes)
            sum += static_cast<unsigned char>(byte);
    };
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        if (isOutsideChecksum(key))
            continue;
        add(settings.value(key).toString().toUtf8());
        add(key.toUtf8());
    }
    return sum;
}

bool PresetFile::checksumMatches(const QVariant &stored, quint32 sum)
{
    // The stored text is compared as a signed 32-bit int. Example: a sum of 3000000000 is stored
    // and compared as -1294967296.
    return stored.toInt() == static_cast<qint32>(sum);
}

// ---- Holder ---------------------------------------------------------------------------

PresetFile::PresetFile() = default;

PresetFile::PresetFile(PresetFile &&other) noexcept
    : m_settings(std::move(other.m_settings))
    , m_path(std::move(other.m_path))
    , m_partPath(std::move(other.m_partPath))
    , m_copyPath(std::move(other.m_copyPath))
{
    // Only clears the source; discard would delete the temporary files whose paths now belong to
    // this holder.
    other.reset();
}

PresetFile &PresetFile::operator=(PresetFile &&other) noexcept
{
    if (this != &other) {
        // This holder's own unfinished or copied file is removed before it takes over the other's.
        discard();
        m_settings = std::move(other.m_settings);
        m_path = std::move(other.m_path);
        m_partPath = std::move(other.m_partPath);
        m_copyPath = std::move(other.m_copyPath);
        other.reset();
    }
    return *this;
}

PresetFile::~PresetFile()
{
    discard();
}

void PresetFile::reset()
{
    m_settings.reset();
    m_path.clear();
    m_partPath.clear();
    m_copyPath.clear();
}

void PresetFile::discard()
{
    // The QSettings is destroyed before its file is removed, because its destructor may write
    // pending changes and recreate the file.
    m_settings.reset();
    if (!m_partPath.isEmpty())
        QFile::remove(m_partPath);
    if (!m_copyPath.isEmpty())
        QFile::remove(m_copyPath);
    reset();
}

void PresetFile::close(PresetFile &file)
{
    file.discard();
}

std::unique_ptr<QSettings> PresetFile::openCopy(const QString &path, QString &copyPath, QStringList *keys,
                                                qint64 maxBytes, RegularFile::Status *readStatus)
{
    // Cleared first so that every failure returns with copyPath empty and there is nothing to
    // remove.
    copyPath.clear();
    QByteArray bytes;
    const RegularFile::Status status = RegularFile::read(path, maxBytes, bytes);
    if (readStatus)
        *readStatus = status;
    if (status != RegularFile::Status::Ok)
        return nullptr;
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/quillon-read-XXXXXX.ini"));
    // The copy must outlive the QTemporaryFile object so the returned QSettings can read it; the
    // caller removes it through copyPath.
    copy.setAutoRemove(false);
    if (!copy.open())
        return nullptr;
    // A short write or a failed flush counts as failure, and the partial copy is removed.
    const bool copied = copy.write(bytes) == bytes.size() && copy.flush();
    copy.close();
    if (!copied) {
        copy.remove();
        return nullptr;
    }
    copyPath = copy.fileName();
    auto settings = std::make_unique<QSettings>(copyPath, QSettings::IniFormat);
    // QSettings parses the sections only when keys are read: a line it cannot parse shows in
    // the status only after that.
    const QStringList allKeys = settings->allKeys();
    if (keys)
        *keys = allKeys;
    return settings;
}

PresetFile PresetFile::openForRead(const QString &path)
{
    PresetFile file;
    QStringList keys;
    RegularFile::Status status = RegularFile::Status::Ok;
    auto settings = openCopy(path, file.m_copyPath, &keys, MaxReadSize, &status);
    // In these cases no copy was made, so the holder returned here has nothing to remove.
    if (status == RegularFile::Status::Missing || status == RegularFile::Status::NotRegular) {
        reportError(cantOpenMessage(path));
        return file;
    }
    if (status == RegularFile::Status::TooLarge) {
        reportError(tooLargeMessage(path));
        return file;
    }
    // A null result also covers a failed copy after a good read; discard removes any copy that was
    // made.
    if (!settings || settings->status() != QSettings::NoError) {
        settings.reset();
        file.discard();
        reportError(cantReadMessage(path));
        return file;
    }
    // The checksum is checked only when some key contains "fileCksum"; a file without one is
    // accepted unchecked.
    for (const QString &key : keys) {
        if (!isOutsideChecksum(key))
            continue;
        if (!checksumMatches(settings->value(ChecksumKey, 0), checksum(*settings))) {
            settings.reset();
            file.discard();
            reportError(corruptedMessage(path));
            return file;
        }
    }
    file.m_settings = std::move(settings);
    file.m_path = path;
    return file;
}

PresetFile PresetFile::openForWrite(const QString &path)
{
    PresetFile file;
    if (path.contains(QChar(u'\0'))) {
        reportError(cantWriteMessage(path));
        return file;
    }
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    // The folder is created when missing, because the temporary file must sit in the destination's
    // folder.
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        reportError(cantWriteMessage(path));
        return file;
    }
    // The new file is written beside the destination and moved over it when complete.
    QTemporaryFile part(folder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    part.setAutoRemove(false);
    if (!part.open()) {
        reportError(cantWriteMessage(path));
        return file;
    }
    // A temporary file is private to its owner; the export gets the usual permissions.
    part.setPermissions(QFile::exists(path)
                            ? QFile::permissions(path)
                            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString partPath = part.fileName();
    // Closed so that QSettings alone writes the file through its path.
    part.close();

    auto settings = std::make_unique<QSettings>(partPath, QSettings::IniFormat);
    if (settings->status() != QSettings::NoError) {
        settings.reset();
        QFile::remove(partPath);
        reportError(cantWriteMessage(path));
        return file;
    }
    file.m_settings = std::move(settings);
    file.m_path = path;
    file.m_partPath = partPath;
    return file;
}

bool PresetFile::checkWritten()
{
    if (!m_settings)
        return false;
    // Sync runs only on a clean status, and its own status is checked again afterwards.
    bool clean = m_settings->status() == QSettings::NoError;
    if (clean) {
        m_settings->sync();
        clean = m_settings->status() == QSettings::NoError;
    }
    if (!clean) {
        reportError(CantWriteFileMessage);
        discard();
    }
    return clean;
}

bool PresetFile::finishWrite(PresetFile &file)
{
    if (!file.m_settings)
        return false;
    const QString path = file.m_path;
    const QString partPath = file.m_partPath;

    QSettings &settings = *file.m_settings;
    // The checksum key is excluded from the sum, so stamping it afterwards leaves the value a
    // reader computes unchanged.
    settings.setValue(ChecksumKey, static_cast<qint32>(checksum(settings)));
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        file.discard();
        reportError(CantWriteFileMessage);
        return false;
    }
    // The QSettings is dropped before the rename so it cannot write to the part path again once
    // the file has moved.
    file.m_settings.reset();
    if (partPath.isEmpty()) {
        file.reset();
        return true;
    }
    // rename() replaces the destination in one step: it holds either the old or the new file.
    const bool moved
        = std::rename(QFile::encodeName(partPath).constData(), QFile::encodeName(path).constData()) == 0;
    if (!moved) {
        // Discard removes the unfinished file; the destination keeps its old content.
        file.discard();
        reportError(cantWriteMessage(path));
        return false;
    }
    // Reset rather than discard: the part path now names the finished destination and must not be
    // removed.
    file.reset();
    return true;
}
