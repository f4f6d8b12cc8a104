#pragma once

// Helpers for the sample pad and recording tests: a mixer whose outputs the test drives by
// hand, callbacks that note every sample report, and WAV files made on the spot.

#include "SignalPathTestSupport.h"

#include "engine/AudioMixer.h"
#include "engine/AudioSubmixOutput.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// Notes the sample, recording and preview reports besides the levels.
class SampleCallbacks : public RecordingCallbacks
{
public:
    struct Stopped
    {
        QString id;
        AudioSampleStatus status;
        SubmixID submix;
    };
    struct Progress
    {
        QString id;
        SubmixID submix;
        AudioSampleStatus status;
    };

    void onSamplePlaybackStopped(const QString &id, AudioSampleStatus status, SubmixID submix) override
    {
        stopped.append({id, status, submix});
    }
    void onSamplePlaybackProgress(const QString &id, SubmixID submix, AudioSampleStatus status) override
    {
        progress.append({id, submix, status});
    }
    void onSampleRecordingProgress(SubmixID submix, int ms) override
    {
        recordingProgress.append({submix, ms});
    }
    void onSampleRecordingStopped(SubmixID submix, int ms) override { recordingStopped.append({submix, ms}); }
    void onSamplePreviewPlaybackStopped(SubmixID submix) override { previewStopped.append(submix); }

    void clear()
    {
        levels.clear();
        stopped.clear();
        progress.clear();
        recordingProgress.clear();
        recordingStopped.clear();
        previewStopped.clear();
    }

    QList<Stopped> stopped;
    QList<Progress> progress;
    QList<QPair<SubmixID, int>> recordingProgress;
    QList<QPair<SubmixID, int>> recordingStopped;
    QList<SubmixID> previewStopped;
};

// A stereo sample whose every sample is `value`, or (with `ramp`) sample i is (i + 1) / 65536,
// so a played sample shows where in the sample it came from.
inline std::unique_ptr<juce::AudioBuffer<float>> makeSample(int length, float value, bool ramp = false)
{
    auto buffer = std::make_unique<juce::AudioBuffer<float>>(2, length);
    for (int ch = 0; ch < 2; ++ch) {
        for (int i = 0; i < length; ++i)
            buffer->setSample(ch, i, ramp ? static_cast<float>(i + 1) / 65536.0f : value);
    }
    return buffer;
}

// Writes a WAV file of the given channels (each the same length) at `rate`, 32-bit float.
inline bool writeTestWav(const QString &path, double rate, const std::vector<std::vector<float>> &channels)
{
    juce::File file(juce::String::fromUTF8(path.toUtf8().constData()));
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk())
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), rate, static_cast<unsigned>(channels.size()), 32, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    std::vector<const float *> pointers;
    for (const auto &channel : channels)
        pointers.push_back(channel.data());
    return writer->writeFromFloatArrays(pointers.data(), static_cast<int>(pointers.size()),
                                        static_cast<int>(channels.front().size()));
}

// Reads a WAV file back: its channels, its rate.
inline std::vector<std::vector<float>> readTestWav(const QString &path, double *rate = nullptr)
{
    juce::File file(juce::String::fromUTF8(path.toUtf8().constData()));
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(file.createInputStream().release(), true));
    if (reader == nullptr)
        return {};
    if (rate != nullptr)
        *rate = reader->sampleRate;
    juce::AudioBuffer<float> buffer(static_cast<int>(reader->numChannels),
                                    static_cast<int>(reader->lengthInSamples));
    reader->read(&buffer, 0, buffer.getNumSamples(), 0, true, true);
    std::vector<std::vector<float>> channels;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        channels.emplace_back(buffer.getReadPointer(ch), buffer.getReadPointer(ch) + buffer.getNumSamples());
    return channels;
}

// A PCM WAV file made byte by byte: its header claims `claimedFrames` frames of `bits`-bit
// mono audio at `rate`, and `presentFrames` frames of a quiet ramp follow.
inline QByteArray handMadeWav(quint32 rate, quint16 bits, quint32 claimedFrames, quint32 presentFrames)
{
    const quint32 frameBytes = bits / 8u;
    QByteArray bytes;
    const auto put32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    const auto put16 = [&](quint16 v) {
        bytes.append(static_cast<char>(v & 0xFF));
        bytes.append(static_cast<char>(v >> 8));
    };
    bytes.append("RIFF");
    put32(36u + claimedFrames * frameBytes);
    bytes.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(rate);
    put32(rate * frameBytes);
    put16(static_cast<quint16>(frameBytes));
    put16(bits);
    bytes.append("data");
    put32(claimedFrames * frameBytes);
    for (quint32 i = 0; i < presentFrames * frameBytes; ++i)
        bytes.append(static_cast<char>(bits == 8 ? 128 + (i % 16) : (i % 16)));
    return bytes;
}

// A mixer without inputs whose outputs the test prepares and runs by hand: Stream, Monitor
// and Virtual Mix 1, each at 48000 Hz with blocks of `Block`, output and Samples volume at
// 0 dB. The output names match no device, so starting the mixer opens nothing.
class SampleMixerFixture : public ::testing::Test
{
protected:
    static constexpr int Block = 480;

    void SetUp() override { configure({Submix::Stream, Submix::Monitor, Submix::VirtualMix1}); }
    void TearDown() override { mixer.stop(); }

    void configure(const QList<SubmixID> &submixes, int block = Block)
    {
        mixer.stop();
        QStringList names;
        for (int j = 0; j < submixes.size(); ++j)
            names.append(QStringLiteral("Test output %1").arg(j));
        ASSERT_TRUE(mixer.setConfiguration(14400, {}, names, submixes));
        mixer.start(&callbacks, nullptr);
        for (int j = 0; j < mixer.outputCount(); ++j) {
            AudioSubmixOutput &out = *mixer.output(j);
            out.resetForOpening(names.at(j), &callbacks);
            out.prepareBlocks(48000.0, block);
            out.setOutputVolumeDb(0.0f);
            out.setSamplesVolumeDb(0.0f);
        }
        callbacks.clear();
    }

    AudioSubmixOutput &outputOf(SubmixID submix)
    {
        for (int j = 0; j < mixer.outputCount(); ++j) {
            if (mixer.output(j)->submix() == submix)
                return *mixer.output(j);
        }
        ADD_FAILURE() << "no output for submix " << submix;
        return *mixer.output(0);
    }

    // Runs one block of the submix's output; returns its left channel.
    std::vector<float> play(SubmixID submix, int samples = Block)
    {
        DeviceBlock device(2, samples);
        runOutput(outputOf(submix), device);
        return device.data[0];
    }

    SampleCallbacks callbacks;
    AudioMixer mixer;
};

// A folder of its own for each test's files.
struct TestFolder
{
    QTemporaryDir dir;
    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }
};
