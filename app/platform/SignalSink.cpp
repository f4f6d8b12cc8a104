#include "platform/SignalSink.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

SignalSink::SignalSink() = default;
SignalSink::~SignalSink() = default;

void SignalSink::setMeterOnly()
{
    std::lock_guard<std::mutex> guard(lock);
    toMemory = false;
    wavWriter.reset();
}

void SignalSink::captureToMemory(int maxFrames)
{
    std::lock_guard<std::mutex> guard(lock);
    wavWriter.reset();
    toMemory = true;
    memoryLimit = static_cast<size_t>(std::max(0, maxFrames));
    memoryLeft.clear();
    memoryRight.clear();
    // Reserved up front so that capturing does not allocate on the device thread.
    memoryLeft.reserve(memoryLimit);
    memoryRight.reserve(memoryLimit);
}

bool SignalSink::captureToWavFile(const QString &path, double sampleRate, QString *error)
{
    const juce::File file(path.toStdString());
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer;
    if (stream) {
        juce::WavAudioFormat format;
        writer.reset(format.createWriterFor(stream.get(), sampleRate, 2, 16, {}, 0));
        if (writer)
            stream.release(); // the writer owns it now
    }
    if (!writer) {
        if (error)
            *error = QStringLiteral("cannot write the WAV file \"%1\"").arg(path);
        return false;
    }
    std::lock_guard<std::mutex> guard(lock);
    toMemory = false;
    wavWriter = std::move(writer);
    return true;
}

bool SignalSink::isCapturingToWavFile() const
{
    std::lock_guard<std::mutex> guard(lock);
    return wavWriter != nullptr;
}

void SignalSink::write(const float *left, const float *right, int frames)
{
    if (frames <= 0)
        return;
    float peakNow = peakLevel.load();
    double sum = 0.0;
    for (int i = 0; i < frames; ++i) {
        const float l = left ? left[i] : 0.0f, r = right ? right[i] : 0.0f;
        peakNow = std::max({peakNow, std::abs(l), std::abs(r)});
        sum += 0.5 * (double(l) * l + double(r) * r);
    }
    peakLevel.store(peakNow);
    blockRms.store(static_cast<float>(std::sqrt(sum / frames)));
    totalFrames.fetch_add(frames);

    std::lock_guard<std::mutex> guard(lock);
    if (toMemory) {
        const size_t room = memoryLimit - memoryLeft.size();
        const size_t n = std::min(room, static_cast<size_t>(frames));
        for (size_t i = 0; i < n; ++i) {
            memoryLeft.push_back(left ? left[i] : 0.0f);
            memoryRight.push_back(right ? right[i] : 0.0f);
        }
    } else if (wavWriter) {
        static const float silence[4096] = {};
        for (int done = 0; done < frames;) {
            const int n = std::min(frames - done, 4096);
            const float *channels[2] = {left ? left + done : silence, right ? right + done : silence};
            wavWriter->writeFromFloatArrays(channels, 2, n);
            done += n;
        }
    }
}

void SignalSink::resetMeter()
{
    peakLevel.store(0.0f);
    blockRms.store(0.0f);
}

std::vector<float> SignalSink::capturedLeft() const
{
    std::lock_guard<std::mutex> guard(lock);
    return memoryLeft;
}

std::vector<float> SignalSink::capturedRight() const
{
    std::lock_guard<std::mutex> guard(lock);
    return memoryRight;
}

void SignalSink::clearCapture()
{
    std::lock_guard<std::mutex> guard(lock);
    memoryLeft.clear();
    memoryRight.clear();
}
