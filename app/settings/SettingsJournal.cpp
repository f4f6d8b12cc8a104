/*
 * Encodes and replays an append-only journal of text and float settings writes, and writes its
 * file. encodeHeader ties a journal to one state of the settings file through baseFileOf's size
 * and CRC-32, and encodeRecord frames one key and value. replaySettingsJournal checks the header,
 * then reads records with readRecord, resyncing on the next record magic after any bad bytes.
 * SettingsJournalFile uses raw POSIX calls: start truncates the file and writes the header and
 * first records, append adds more, and each flushes with fdatasync before it returns. close and
 * remove reset the descriptor and the size count.
 */
#include "settings/SettingsJournal.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace SettingsJournal {

namespace {

// Only the first 8 characters are written or compared; the terminating null never reaches the
// file.
constexpr char HeaderMagic[] = "TQJRNL01";
constexpr char RecordMagic[] = "TQJR";
constexpr int MagicSize = 4;
// Magic and length before the payload, checksum after it.
constexpr int RecordOverhead = MagicSize + 4 + 4;
// Type and key length before the key.
constexpr int PayloadPrefix = 1 + 2;

// The byte at the start of each payload; readRecord rejects any other value.
enum ValueType : quint8 { TextValue = 1, FloatValue = 2 };

const QString &keyRoot()
{
    // Encoding and reading both require keys that start with this prefix and have at least one
    // character after it.
    static const QString root = QStringLiteral("V2/");
    return root;
}

// Each entry is the CRC of one byte value, computed bit by bit with the reflected polynomial
// 0xEDB88320 and built at compile time into CrcTable.
constexpr std::array<quint32, 256> crcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<quint32, 256> CrcTable = crcTable();

void appendU16(QByteArray &bytes, quint16 value)
{
    const quint16 le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&le), sizeof le);
}

void appendU32(QByteArray &bytes, quint32 value)
{
    const quint32 le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&le), sizeof le);
}

void appendU64(QByteArray &bytes, quint64 value)
{
    const quint64 le = qToLittleEndian(value);
    bytes.append(reinterpret_cast<const char *>(&le), sizeof le);
}

template <typename T> T readLE(const char *at)
{
    return qFromLittleEndian<T>(at);
}

// Strict UTF-8: a record whose text does not decode is not one the store wrote.
bool decodeUtf8(const char *data, qsizetype size, QString &text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(QByteArrayView(data, size));
    return !decoder.hasError();
}

// The record at pos, when it is intact; its size goes to recordSize. Checksumming takes from
// crcBudget, so that a file full of record magics with long lengths cannot keep the start
// busy for minutes.
bool readRecord(const QByteArray &bytes, qsizetype pos, Record &record, qsizetype &recordSize,
                qsizetype &crcBudget)
{
    const char *data = bytes.constData();
    // Non-negative because the replay loop only calls with pos below the size.
    const qsizetype available = bytes.size() - pos;
    if (available < RecordOverhead || std::memcmp(data + pos, RecordMagic, MagicSize) != 0)
        return false;
    const quint32 length = readLE<quint32>(data + pos + MagicSize);
    // A payload needs the type byte, the two key-length bytes and one key byte, so lengths below 4
    // fail. The upper bound keeps the payload and its checksum in the buffer: with 30 bytes
    // available, length may be at most 30 - 12 = 18.
    if (length < PayloadPrefix + 1 || length > quint32(MaxPayload)
        || qsizetype(length) > available - RecordOverhead)
        return false;
    // Once the budget is spent, every later record fails here, and the rest of the journal is
    // counted as damage instead of read.
    if (crcBudget < qsizetype(length))
        return false;
    crcBudget -= length;
    const char *payload = data + pos + MagicSize + 4;
    const quint32 stored = readLE<quint32>(payload + length);
    // The checksum covers the length field and the payload but not the magic, as encodeRecord
    // computes it.
    if (crc32(data + pos + MagicSize, 4 + qsizetype(length)) != stored)
        return false;

    const quint8 type = quint8(payload[0]);
    const quint16 keyLength = readLE<quint16>(payload + 1);
    // The key must fit in the payload, but the value may be empty: keyLength 15 in a payload of 18
    // leaves 0 bytes, which is valid text.
    if (keyLength == 0 || PayloadPrefix + qsizetype(keyLength) > qsizetype(length))
        return false;
    QString key;
    if (!decodeUtf8(payload + PayloadPrefix, keyLength, key) || key.size() <= keyRoot().size()
        || !key.startsWith(keyRoot()))
        return false;

    const char *value = payload + PayloadPrefix + keyLength;
    const qsizetype valueSize = qsizetype(length) - PayloadPrefix - keyLength;
    switch (type) {
    case TextValue: {
        QString text;
        if (!decodeUtf8(value, valueSize, text))
            return false;
        record.value = text;
        break;
    }
    case FloatValue: {
        // Floats are exactly 4 bytes, the same size encodeRecord writes.
        if (valueSize != sizeof(float))
            return false;
        const quint32 bits = readLE<quint32>(value);
        float number;
        std::memcpy(&number, &bits, sizeof number);
        // Non-finite floats are refused, just as encodeRecord refuses to write them.
        if (!std::isfinite(number))
            return false;
        record.value = number;
        break;
    }
    default:
        return false;
    }
    record.key = key;
    // recordSize and record are only set on success; the caller skips by magic otherwise.
    recordSize = RecordOverhead + qsizetype(length);
    return true;
}

} // namespace

quint32 crc32(const char *data, qsizetype size, quint32 crc)
{
    // The inversion on entry and exit lets calls chain: passing one result as crc continues the
    // checksum over the next bytes, giving the CRC of both spans together.
    crc = ~crc;
    for (qsizetype i = 0; i < size; ++i)
        crc = CrcTable[(crc ^ quint8(data[i])) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

BaseFile baseFileOf(const QByteArray &settingsFileBytes)
{
    return BaseFile{quint64(settingsFileBytes.size()),
                    crc32(settingsFileBytes.constData(), settingsFileBytes.size())};
}

QByteArray encodeHeader(const BaseFile &base)
{
    // 8 magic bytes, an 8-byte size and a 4-byte checksum make 20 bytes, and their CRC makes the
    // header 24 (HeaderSize).
    QByteArray header(HeaderMagic, 8);
    appendU64(header, base.size);
    appendU32(header, base.checksum);
    appendU32(header, crc32(header.constData(), header.size()));
    return header;
}

QByteArray encodeRecord(const QString &key, const QVariant &value)
{
    if (!key.startsWith(keyRoot()) || key.size() <= keyRoot().size())
        return {};
    const QByteArray keyBytes = key.toUtf8();
    QByteArray valueBytes;
    ValueType type;
    // Only an exact QString or float metatype is accepted, so a double QVariant holding the same
    // number gives an empty result.
    switch (value.metaType().id()) {
    case QMetaType::QString:
        type = TextValue;
        valueBytes = value.toString().toUtf8();
        break;
    case QMetaType::Float: {
        const float number = value.toFloat();
        if (!std::isfinite(number))
            return {};
        type = FloatValue;
        quint32 bits;
        std::memcpy(&bits, &number, sizeof bits);
        appendU32(valueBytes, bits);
        break;
    }
    default:
        return {};
    }
    const qsizetype length = PayloadPrefix + keyBytes.size() + valueBytes.size();
    // A 10-byte key with a 5-byte text value gives length 3 + 10 + 5 = 18.
    if (keyBytes.size() > 0xFFFF || length > MaxPayload)
        return {};

    QByteArray record(RecordMagic, MagicSize);
    appendU32(record, quint32(length));
    record.append(char(type));
    appendU16(record, quint16(keyBytes.size()));
    record.append(keyBytes);
    record.append(valueBytes);
    // The checksum starts after the magic, which matches what readRecord verifies.
    appendU32(record, crc32(record.constData() + MagicSize, record.size() - MagicSize));
    return record;
}

Replay replaySettingsJournal(const QByteArray &journal, const BaseFile &settingsFile)
{
    Replay replay;
    // A journal that fails here keeps the default Damaged header and returns no records.
    if (journal.size() < HeaderSize || std::memcmp(journal.constData(), HeaderMagic, 8) != 0
        || crc32(journal.constData(), HeaderSize - 4)
            != readLE<quint32>(journal.constData() + HeaderSize - 4))
        return replay;
    const BaseFile base{readLE<quint64>(journal.constData() + 8), readLE<quint32>(journal.constData() + 16)};
    // A stale journal is still read, so the caller can see and report its records.
    replay.header = base == settingsFile ? Replay::Header::Valid : Replay::Header::OtherBase;

    qsizetype pos = HeaderSize;
    qsizetype damage = 0; // skipped since the last intact record
    // Far more than a journal the store wrote needs (it folds at 1 MiB).
    qsizetype crcBudget = 64 * 1024 * 1024;
    const QByteArray magic(RecordMagic, MagicSize);
    while (pos < journal.size()) {
        Record record;
        qsizetype size = 0;
        if (readRecord(journal, pos, record, size, crcBudget)) {
            replay.records.append(record);
            // Skipped bytes followed by an intact record mean the damage lies inside the journal,
            // not just at its end.
            if (damage > 0) {
                replay.damageBeforeEnd = true;
                replay.damagedBytes += damage;
                damage = 0;
            }
            pos += size;
            continue;
        }
        // Searching from pos + 1 stops a bad record from finding its own magic again. A magic
        // inside a payload may be found next; it then fails too and is added to the damage.
        const qsizetype next = journal.indexOf(magic, pos + 1);
        const qsizetype end = next < 0 ? journal.size() : next;
        damage += end - pos;
        pos = end;
    }
    // Damage after the last intact record counts as bytes but leaves damageBeforeEnd false, which
    // describe reports as a cut-off record.
    replay.damagedBytes += damage;
    return replay;
}

QString Replay::describe() const
{
    switch (header) {
    case Header::Damaged:
        return QStringLiteral("its header is damaged, so none of it can be trusted");
    case Header::OtherBase:
        return QStringLiteral("it was started on an older state of the settings file, which has been written "
                              "since and holds its %1 change(s)")
            .arg(records.size());
    case Header::Valid:
        break;
    }
    QString text = QStringLiteral("%1 change(s) read").arg(records.size());
    // With 3 records and 7 damaged bytes before an intact record, this gives "3 change(s) read; 7
    // damaged byte(s) skipped between intact records".
    if (damagedBytes > 0) {
        text += damageBeforeEnd ? QStringLiteral("; %1 damaged byte(s) skipped between intact records")
                                : QStringLiteral("; a record cut off at the end (%1 byte(s)) ignored");
        text = text.arg(damagedBytes);
    }
    return text;
}

} // namespace SettingsJournal

// ---- File -----------------------------------------------------------------------------

SettingsJournalFile::SettingsJournalFile(const QString &path)
    : m_path(path)
{ }

SettingsJournalFile::~SettingsJournalFile()
{
    close();
}

bool SettingsJournalFile::fail(const char *what)
{
    // This reads errno, so it must be called right after the system call that failed.
    m_error = QStringLiteral("%1 %2: %3")
                  .arg(QLatin1String(what), m_path, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool SettingsJournalFile::writeAll(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // Short writes are continued from where they stopped, and an EINTR interruption is
        // retried. m_size counts the bytes that actually reached the file.
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail("Can't write");
        }
        data += written;
        left -= written;
        m_size += written;
    }
    return true;
}

bool SettingsJournalFile::start(const QByteArray &header, const QByteArray &records)
{
    close();
    const QByteArray name = QFile::encodeName(m_path);
    // O_TRUNC replaces any old journal, O_APPEND keeps every write at the end, and mode 0600
    // limits the file to its owner.
    m_fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (m_fd < 0)
        return fail("Can't create");
    m_size = 0;
    // The header and the first records go out in one write and one flush, so the file never sits
    // on disk with only its header.
    if (!writeAll(header + records) || ::fdatasync(m_fd) != 0) {
        fail("Can't write");
        close();
        return false;
    }
    // The new file's name must survive a crash as well as its contents.
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
    // If the folder cannot be opened, its flush is skipped and start still succeeds.
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool SettingsJournalFile::append(const QByteArray &records)
{
    if (m_fd < 0) {
        m_error = QStringLiteral("Can't write %1: not open").arg(m_path);
        return false;
    }
    if (!writeAll(records))
        return false;
    if (::fdatasync(m_fd) != 0)
        return fail("Can't flush");
    return true;
}

void SettingsJournalFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_size = 0;
}

bool SettingsJournalFile::remove()
{
    close();
    const QByteArray name = QFile::encodeName(m_path);
    // A journal that is already gone (ENOENT) counts as removed.
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        return fail("Can't remove");
    return true;
}
