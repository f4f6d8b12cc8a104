#include "platform/SignalSink.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>

SignalSink::SignalSink() = default;
SignalSink::~SignalSink() = default;

void SignalSink::setMeterOnly()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_toMemory = false;
    m_wavWriter.reset();
}

void SignalSink::captureToMemory(int maxFrames)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_wavWriter.reset();
    m_toMemory = true;
    m_memoryLimit = static_cast<size_t>(std::max(0, maxFrames));
    m_memoryLeft.clear();
    m_memoryRight.clear();
    // Reserved up front so that capturing does not allocate on the device thread.
    m_memoryLeft.reserve(m_memoryLimit);
    m_memoryRight.reserve(m_memoryLimit);
}

bool SignalSink::captureToWavFile(const QString &path, double sampleRate, QString *error)
{
    const juce::File file(path.toStdString());
    file.deleteFile();
    std::unique_ptr<juce::OutputStream> stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer;
    if (stream) {
        juce::WavAudioFormat format;
        // 32 bits: IEEE float, so the file holds exactly the samples the program sent.
        writer.reset(format.createWriterFor(stream.get(), sampleRate, 2, 32, {}, 0));
        if (writer)
            stream.release(); // the writer owns it now
    }
    if (!writer) {
        if (error)
            *error = QStringLiteral("cannot write the WAV file \"%1\"").arg(path);
        return false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_toMemory = false;
    m_wavWriter = std::move(writer);
    return true;
}

bool SignalSink::isCapturingToWavFile() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_wavWriter != nullptr;
}

void SignalSink::write(const float *left, const float *right, int frames)
{
    if (frames <= 0)
        return;
    float peakNow = m_peakLevel.load();
    double sum = 0.0;
    for (int i = 0; i < frames; ++i) {
        const float l = left ? left[i] : 0.0f, r = right ? right[i] : 0.0f;
        peakNow = std::max({peakNow, std::abs(l), std::abs(r)});
        sum += 0.5 * (double(l) * l + double(r) * r);
    }
    m_peakLevel.store(peakNow);
    m_blockRms.store(static_cast<float>(std::sqrt(sum / frames)));
    m_totalFrames.fetch_add(frames);

    std::lock_guard<std::mutex> guard(m_lock);
    if (m_toMemory) {
        const size_t room = m_memoryLimit - m_memoryLeft.size();
        const size_t n = std::min(room, static_cast<size_t>(frames));
        for (size_t i = 0; i < n; ++i) {
            m_memoryLeft.push_back(left ? left[i] : 0.0f);
            m_memoryRight.push_back(right ? right[i] : 0.0f);
        }
    } else if (m_wavWriter) {
        static const float silence[4096] = {};
        for (int done = 0; done < frames;) {
            const int n = std::min(frames - done, 4096);
            const float *channels[2] = {left ? left + done : silence, right ? right + done : silence};
            m_wavWriter->writeFromFloatArrays(channels, 2, n);
            done += n;
        }
    }
}

void SignalSink::resetMeter()
{
    m_peakLevel.store(0.0f);
    m_blockRms.store(0.0f);
}

std::vector<float> SignalSink::capturedLeft() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_memoryLeft;
}

std::vector<float> SignalSink::capturedRight() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_memoryRight;
}

void SignalSink::clearCapture()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_memoryLeft.clear();
    m_memoryRight.clear();
}
