#include "engine/SampleFiles.h"

#include "common/RegularFile.h"
#include "engine/AntiAliasFilter.h"
#include "engine/SampleSlot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int WriteChunkSamples = 65536;

enum class SampleFormat { Wav, OggVorbis, Mp3 };

bool formatFromSuffix(const QString &path, SampleFormat &format)
{
    // "x.WAV" is as much a WAV file as "x.wav".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("wav"))
        format = SampleFormat::Wav;
    else if (suffix == QLatin1String("ogg"))
        format = SampleFormat::OggVorbis;
    else if (suffix == QLatin1String("mp3"))
        format = SampleFormat::Mp3;
    else
        return false;
    return true;
}

// The compiled-in resources (":/resources/...") are Qt's, not the file system's.
bool isResource(const QString &path)
{
    return path.startsWith(QLatin1Char(':'));
}

// The name of the temporary file a recording is written to before it replaces its target, as
// juce::TemporaryFile makes it: "." + the target's name without ".wav" + "_temp" + hex + ".wav".
const QRegularExpression &leftoverTakePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+_temp[0-9a-f]+\\.wav$"));
    return pattern;
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A reader on the stream, which it takes over; null when the format refuses what it reads or
// finds no channel in it.
std::unique_ptr<juce::AudioFormatReader> createReader(SampleFormat format, juce::InputStream *stream)
{
    std::unique_ptr<juce::AudioFormatReader> reader;
    switch (format) {
    case SampleFormat::Wav: {
        juce::WavAudioFormat wav;
        reader.reset(wav.createReaderFor(stream, true));
        break;
    }
    case SampleFormat::OggVorbis: {
        juce::OggVorbisAudioFormat ogg;
        reader.reset(ogg.createReaderFor(stream, true));
        if (reader != nullptr && !(reader->sampleRate > 0.0))
            reader.reset();
        break;
    }
    case SampleFormat::Mp3: {
        juce::MP3AudioFormat mp3;
        reader.reset(mp3.createReaderFor(stream, true));
        if (reader != nullptr && reader->lengthInSamples < 1)
            reader.reset();
        break;
    }
    }
    if (reader != nullptr && reader->numChannels < 1)
        reader.reset();
    return reader;
}

// How many sample frames of `frameBytes` bytes a file of `fileSize` bytes can hold: those after
// the "data" chunk's header of a RIFF WAVE file, or at most the whole file for other layouts.
// `head` is the file's start, as much of it as the caller read.
juce::int64 wavFramesPresent(const QByteArray &head, qint64 fileSize, int frameBytes)
{
    qint64 start = 0;
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE") {
        for (qint64 at = 12; at + 8 <= head.size();) {
            const auto size = qFromLittleEndian<quint32>(head.constData() + at + 4);
            if (std::memcmp(head.constData() + at, "data", 4) == 0) {
                start = at + 8;
                break;
            }
            at += 8 + static_cast<qint64>(size) + (size & 1);
        }
    }
    return (fileSize - start) / std::max(frameBytes, 1);
}

// Why decode refuses what a reader found in a header (empty: nothing). The header's figures
// come from outside: the rate, the length and (for WAV) the room the audio takes are checked
// before anything is allocated for them.
QString headerFault(const juce::AudioFormatReader &reader, SampleFormat format, const QByteArray &head,
                    qint64 fileSize)
{
    const double rate = reader.sampleRate;
    if (reader.lengthInSamples == 0)
        return QStringLiteral("It holds no sound.");
    if (!(rate >= SampleFiles::MinFileRate && rate <= SampleFiles::MaxFileRate))
        return QStringLiteral("Its sample rate (%1 Hz) is outside %2 to %3 Hz.")
            .arg(rate)
            .arg(SampleFiles::MinFileRate)
            .arg(SampleFiles::MaxFileRate);
    const juce::int64 length = reader.lengthInSamples;
    if (length < 0
        || static_cast<double>(length) * SampleTiming::SampleRate / rate > SampleFiles::MaxSampleSamples)
        return QStringLiteral("It is longer than 10 minutes.");
    // A WAV header that claims more frames than the file holds is damaged (cut short, say):
    // the rest would be made up of zeros.
    if (format == SampleFormat::Wav
        && length > wavFramesPresent(head, fileSize,
                                     static_cast<int>(reader.numChannels) * reader.bitsPerSample / 8))
        return QStringLiteral("It is damaged: it holds less audio than its header says.");
    return QString();
}

// A JUCE stream over a Qt file, so that headers are read without loading the file.
class QtFileInputStream : public juce::InputStream
{
public:
    explicit QtFileInputStream(QFile &file)
        : m_file(file)
    { }
    juce::int64 getTotalLength() override { return m_file.size(); }
    bool isExhausted() override { return m_file.atEnd(); }
    int read(void *destBuffer, int maxBytesToRead) override
    {
        return static_cast<int>(m_file.read(static_cast<char *>(destBuffer), maxBytesToRead));
    }
    juce::int64 getPosition() override { return m_file.pos(); }
    bool setPosition(juce::int64 newPosition) override { return m_file.seek(newPosition); }

private:
    QFile &m_file;
};

// A JUCE stream onto a Qt file that the caller keeps open. The system's error of a failed write
// is kept in writeError: Qt's own string says only "Unknown error" for a short write.
class QtFileOutputStream : public juce::OutputStream
{
public:
    QtFileOutputStream(QFile &file, int &writeError)
        : m_file(file)
        , m_writeError(writeError)
    { }
    void flush() override { m_file.flush(); }
    bool setPosition(juce::int64 newPosition) override { return m_file.seek(newPosition); }
    juce::int64 getPosition() override { return m_file.pos(); }
    bool write(const void *data, size_t bytes) override
    {
        errno = 0;
        if (m_file.write(static_cast<const char *>(data), static_cast<qint64>(bytes))
            == static_cast<qint64>(bytes))
            return true;
        if (m_writeError == 0)
            m_writeError = errno;
        return false;
    }

private:
    QFile &m_file;
    int &m_writeError;
};

// What the interpolator makes of a steady signal of 1.
float interpolatorGain()
{
    static const float gain = [] {
        const int latency = static_cast<int>(juce::WindowedSincInterpolator::getBaseLatency());
        std::vector<float> ones(static_cast<size_t>(4 * latency), 1.0f);
        std::vector<float> out(ones.size());
        juce::WindowedSincInterpolator interpolator;
        interpolator.process(1.0, ones.data(), out.data(), static_cast<int>(out.size()));
        const float settled = out.back();
        return settled > 0.5f && settled < 2.0f ? settled : 1.0f;
    }();
    return gain;
}

} // namespace

std::vector<float> SampleFiles::convertTo48k(const float *samples, int count, double sourceRate)
{
    const double speed = sourceRate / SampleTiming::SampleRate;
    const auto outputCount = static_cast<int>(std::llround(count / speed));
    // The interpolator answers for input position p with the signal at p minus its latency:
    // it is primed with that many samples first, so output k is the input at k × speed.
    const int latency = static_cast<int>(juce::WindowedSincInterpolator::getBaseLatency());
    // Zeros after the end, so the interpolator never reads past the input.
    std::vector<float> input(static_cast<size_t>(count) + static_cast<size_t>(latency) + 256, 0.0f);
    std::copy(samples, samples + count, input.begin());
    if (speed > 1.0) {
        // The interpolator's kernel passes everything up to the source's half rate: take out
        // what would fold back below 24 kHz. Forwards and then backwards, so the filter
        // shifts nothing in time.
        BiquadCoefficients lowpass;
        computeButterworthLowpass(lowpass, static_cast<float>(speed));
        for (int pass = 0; pass < 2; ++pass) {
            BiquadState state;
            applyBiquad(lowpass, input.data(), static_cast<int>(input.size()), state);
            std::reverse(input.begin(), input.end());
        }
    }

    std::vector<float> output(static_cast<size_t>(std::max(outputCount, 0)));
    std::vector<float> primed(static_cast<size_t>(latency));
    juce::WindowedSincInterpolator interpolator;
    interpolator.process(1.0, input.data(), primed.data(), latency);
    const int available = static_cast<int>(input.size()) - latency;
    if (!output.empty())
        interpolator.process(speed, input.data() + latency, output.data(), outputCount, available, 0);
    // The kernel passes a little under unity; the sample keeps its level.
    const float gain = 1.0f / interpolatorGain();
    for (float &sample : output)
        sample *= gain;
    return output;
}

std::unique_ptr<juce::AudioBuffer<float>> SampleFiles::decode(const QString &path)
{
    // An unassigned pad names no file: nothing to open, and nothing for Qt to warn about.
    if (path.isEmpty())
        return nullptr;
    SampleFormat format;
    if (!formatFromSuffix(path, format))
        return nullptr;
    QByteArray data;
    if (isResource(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileBytes)
            return nullptr;
        data = file.readAll();
    } else if (RegularFile::read(path, MaxFileBytes, data) != RegularFile::Status::Ok) {
        // Only a regular file is opened: a pipe would hold up the engine thread.
        return nullptr;
    }
    if (data.isEmpty())
        return nullptr;

    // The bytes outlive the reader.
    const std::unique_ptr<juce::AudioFormatReader> reader = createReader(
        format, new juce::MemoryInputStream(data.constData(), static_cast<size_t>(data.size()), false));
    if (reader == nullptr)
        return nullptr;
    if (!headerFault(*reader, format, data, data.size()).isEmpty())
        return nullptr;
    const double rate = reader->sampleRate;
    const juce::int64 length = reader->lengthInSamples;

    auto buffer = std::make_unique<juce::AudioBuffer<float>>(2, static_cast<int>(length));
    buffer->clear();
    if (!reader->read(buffer.get(), 0, static_cast<int>(length), 0, true, true))
        return nullptr;

    if (std::abs(rate - SampleTiming::SampleRate) < 0.5)
        return buffer;

    // Played unconverted, a 44100 Hz file would run 8.8% fast and sound sharp.
    const std::vector<float> left = convertTo48k(buffer->getReadPointer(0), buffer->getNumSamples(), rate);
    const std::vector<float> right = convertTo48k(buffer->getReadPointer(1), buffer->getNumSamples(), rate);
    auto converted = std::make_unique<juce::AudioBuffer<float>>(2, static_cast<int>(left.size()));
    converted->copyFrom(0, 0, left.data(), static_cast<int>(left.size()));
    converted->copyFrom(1, 0, right.data(), static_cast<int>(right.size()));
    return converted;
}

SampleFiles::ProbeResult SampleFiles::probe(const QString &path)
{
    ProbeResult result;
    QFile file(path);
    const RegularFile::Status type = isResource(path)
        ? (QFileInfo(path).isFile() ? RegularFile::Status::Ok : RegularFile::Status::Missing)
        : RegularFile::check(path);
    if (type == RegularFile::Status::Missing) {
        result.reason = QStringLiteral("The file does not exist.");
        return result;
    }
    if (type == RegularFile::Status::NotRegular) {
        result.reason = QStringLiteral("It is not a regular file.");
        return result;
    }
    SampleFormat format;
    if (!formatFromSuffix(path, format)) {
        result.reason = QStringLiteral("Only .wav, .mp3 and .ogg files can be loaded.");
        return result;
    }
    const bool opened = isResource(path) ? file.open(QIODevice::ReadOnly)
                                         : RegularFile::open(path, file) == RegularFile::Status::Ok;
    if (!opened) {
        result.reason = QStringLiteral("The file cannot be read.");
        return result;
    }
    if (file.size() > MaxFileBytes) {
        result.reason = QStringLiteral("It is larger than 1 GB.");
        return result;
    }
    // Enough of the start for the WAV chunks before the audio.
    const QByteArray head = file.peek(65536);
    const std::unique_ptr<juce::AudioFormatReader> reader = createReader(format, new QtFileInputStream(file));
    if (reader == nullptr) {
        result.reason = QStringLiteral("It is not an audio file that can be played.");
        return result;
    }
    result.reason = headerFault(*reader, format, head, file.size());
    result.ok = result.reason.isEmpty();
    return result;
}

bool SampleFiles::isLeftoverTake(const QString &fileName)
{
    return leftoverTakePattern().match(fileName).hasMatch();
}

int SampleFiles::removeLeftoverTakes(const QString &folder)
{
    if (folder.isEmpty())
        return 0;
    const QDir dir(folder);
    int removed = 0;
    const QStringList files
        = dir.entryList({QStringLiteral(".*_temp*.wav")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &file : files)
        if (isLeftoverTake(file) && QFile::remove(dir.filePath(file)))
            ++removed;
    return removed;
}

bool SampleFiles::writeWav(const QString &path, const juce::AudioBuffer<float> &audio, int length,
                           QString *reason)
{
    const auto failed = [reason](const QString &why) {
        if (reason != nullptr)
            *reason = why;
        return false;
    };
    if (length < 0 || length > audio.getNumSamples() || audio.getNumChannels() < 2)
        return failed(QStringLiteral("There is no recording to save."));
    const QFileInfo targetInfo(path);
    removeLeftoverTakes(targetInfo.absolutePath());
    const juce::File target(juce::String::fromUTF8(targetInfo.absoluteFilePath().toUtf8().constData()));
    // A sibling file with a unique name, deleted again unless it replaces the target.
    const juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
    // Written through Qt's file, whose error string holds the system's words for a failed open,
    // write or flush (a short write, as on a full disk, included).
    QFile file(QString::fromUtf8(temporary.getFile().getFullPathName().toRawUTF8()));
    int writeError = 0;
    const auto fileFailed = [&failed, &file, &writeError] {
        const QString why = writeError != 0 ? systemReason(writeError) : file.errorString();
        return failed(why.isEmpty() ? QStringLiteral("The file could not be written.") : why);
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return fileFailed();
    {
        auto stream = std::make_unique<QtFileOutputStream>(file, writeError);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(
            stream.get(), SampleTiming::SampleRate, juce::AudioChannelSet::stereo(), 32, {}, 0));
        if (writer == nullptr)
            return failed(QStringLiteral("The WAV writer could not be made."));
        stream.release(); // the writer owns it now

        // In pieces: the writer converts each call's samples in a block of its own.
        for (int start = 0; start < length; start += WriteChunkSamples) {
            if (!writer->writeFromAudioSampleBuffer(audio, start,
                                                    std::min(WriteChunkSamples, length - start)))
                return fileFailed();
        }
        // The writer's flush puts the final header in place; it writes it again when it goes.
        if (!writer->flush() || file.error() != QFileDevice::NoError)
            return fileFailed();
    }
    if (!file.flush() || file.error() != QFileDevice::NoError)
        return fileFailed();
    file.close();
    // Renamed here rather than by the temporary file, which says nothing of why it failed.
    if (std::rename(temporary.getFile().getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8())
        != 0)
        return failed(systemReason(errno));
    return true;
}
