#pragma once

// The journal of the store's fader writes: an append-only file beside the settings file.
//
// A fader drag writes a value on every step, and every write must be on disk when the step
// returns. Rewriting the whole settings file for each step costs milliseconds; appending one
// small record and flushing it with fdatasync costs a fraction of one. The store keeps such
// writes in memory and in the journal, and folds the journal into the settings file (a full
// write of the file, then the journal removed) when the drag is over, before any other write,
// when it closes, and when it opens and finds a journal left by a program that did not close.
//
// Layout (integers little-endian):
//   header  "TQJRNL01", u64 size and u32 CRC-32 of the settings file the journal was started
//           on, u32 CRC-32 of the 20 bytes before it (24 bytes)
//   record  "TQJR", u32 payload length n, payload, u32 CRC-32 of the length and the payload
//   payload u8 value type (1 text, 2 float), u16 key length k, the key (UTF-8, a path from the
//           store's root below "V2"), the value (text: UTF-8; float: 4 bytes IEEE-754)
// A journal counts only on the settings file it was started on: once that file has been
// written again, the file holds every change of the journal and the journal is stale.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace SettingsJournal {

// The settings file a journal belongs to, by its size and contents.
struct BaseFile
{
    quint64 size = 0;
    quint32 checksum = 0;

    bool operator==(const BaseFile &other) const { return size == other.size && checksum == other.checksum; }
    bool operator!=(const BaseFile &other) const { return !(*this == other); }
};

BaseFile baseFileOf(const QByteArray &settingsFileBytes);

// CRC-32 (IEEE 802.3, as zlib computes it), continued from crc.
quint32 crc32(const char *data, qsizetype size, quint32 crc = 0);

QByteArray encodeHeader(const BaseFile &base);
// One record; empty when the value is not one the journal keeps (text, or a finite float)
// or the key is not below "V2".
QByteArray encodeRecord(const QString &key, const QVariant &value);

struct Record
{
    QString key; // from the store's root
    QVariant value; // QString or float, as the store wrote it
};

struct Replay
{
    enum class Header {
        Damaged, // too short, wrong magic or checksum: nothing in it can be trusted
        OtherBase, // started on another state of the settings file: stale
        Valid,
    };
    Header header = Header::Damaged;
    // The intact records, in the order they were written (also for a stale journal).
    QList<Record> records;
    // Bytes after the header that belong to no intact record, and whether some of them lie
    // before an intact record (damage inside the journal, not just a record cut off by a
    // crash while it was written).
    qsizetype damagedBytes = 0;
    bool damageBeforeEnd = false;

    // One line for the log.
    QString describe() const;
};

// Reads a journal's bytes. Never fails: records with a wrong length, checksum, type, key or
// value are skipped (the next record is found by its magic), and what is intact is returned.
Replay replaySettingsJournal(const QByteArray &journal, const BaseFile &settingsFile);

constexpr int HeaderSize = 24;
constexpr int MaxPayload = 64 * 1024;

} // namespace SettingsJournal

// The journal file, opened for appending; every write is on disk when it returns.
class SettingsJournalFile
{
public:
    explicit SettingsJournalFile(const QString &path);
    ~SettingsJournalFile();
    SettingsJournalFile(const SettingsJournalFile &) = delete;
    SettingsJournalFile &operator=(const SettingsJournalFile &) = delete;

    QString path() const { return m_path; }
    bool isOpen() const { return m_fd >= 0; }
    qint64 size() const { return m_size; }
    // The reason of the last failure.
    QString errorString() const { return m_error; }

    // Creates the file anew (an old one is replaced) with the header and the first records;
    // the file and its folder entry are flushed.
    bool start(const QByteArray &header, const QByteArray &records);
    // Appends records and flushes them with fdatasync.
    bool append(const QByteArray &records);
    // Closes and deletes the file.
    bool remove();
    void close();

private:
    bool writeAll(const QByteArray &bytes);
    bool fail(const char *what);

    QString m_path;
    int m_fd = -1;
    qint64 m_size = 0;
    QString m_error;
};
