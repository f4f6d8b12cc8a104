#include "platform/SignalSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

SignalSource::SignalSource() = default;

SignalSource::Kind SignalSource::kind() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_currentKind;
}

void SignalSource::setSilence()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_currentKind = Kind::Silence;
}

void SignalSource::setSine(double frequencyHz, float amplitude)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_currentKind = Kind::Sine;
    m_frequency = frequencyHz;
    m_level = amplitude;
}

void SignalSource::setNoise(float amplitude)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_currentKind = Kind::Noise;
    m_level = amplitude;
}

bool SignalSource::setWavFile(const QString &path, QString *error)
{
    const juce::File file(path.toStdString());
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatReader> reader;
    if (auto stream = file.createInputStream())
        reader.reset(format.createReaderFor(stream.release(), true));
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->numChannels < 1) {
        if (error)
            *error = QStringLiteral("\"%1\" is not a readable WAV file").arg(path);
        return false;
    }
    juce::AudioBuffer<float> loaded(2, static_cast<int>(reader->lengthInSamples));
    reader->read(&loaded, 0, loaded.getNumSamples(), 0, true, true);
    if (reader->numChannels == 1)
        loaded.copyFrom(1, 0, loaded, 0, 0, loaded.getNumSamples());

    std::lock_guard<std::mutex> guard(m_lock);
    m_wav = std::move(loaded);
    m_wavRate = reader->sampleRate;
    m_currentKind = Kind::WavFile;
    return true;
}

void SignalSource::setPushed(int capacityFrames)
{
    std::vector<float> left(static_cast<size_t>(capacityFrames + 1)), right(left.size());
    std::lock_guard<std::mutex> guard(m_lock);
    m_fifoLeft = std::move(left);
    m_fifoRight = std::move(right);
    m_fifo.setTotalSize(capacityFrames + 1);
    m_fifo.reset();
    m_currentKind = Kind::Pushed;
}

int SignalSource::push(const float *left, const float *right, int frames)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_currentKind != Kind::Pushed)
        return 0;
    int start1, size1, start2, size2;
    m_fifo.prepareToWrite(frames, start1, size1, start2, size2);
    auto copy = [&](int dst, int src, int n) {
        std::copy(left + src, left + src + n, m_fifoLeft.begin() + dst);
        std::copy(right + src, right + src + n, m_fifoRight.begin() + dst);
    };
    copy(start1, 0, size1);
    copy(start2, size1, size2);
    m_fifo.finishedWrite(size1 + size2);
    return size1 + size2;
}

int SignalSource::queuedFrames() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_currentKind == Kind::Pushed ? m_fifo.getNumReady() : 0;
}

void SignalSource::render(std::int64_t startFrame, double sampleRate, float *left, float *right, int frames)
{
    std::lock_guard<std::mutex> guard(m_lock);
    switch (m_currentKind) {
    case Kind::Silence:
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        break;
    case Kind::Sine: {
        // The phase follows from the absolute position, so blocks join without a step.
        const double step = m_frequency / sampleRate;
        for (int i = 0; i < frames; ++i) {
            const double cycles = static_cast<double>(startFrame + i) * step;
            const auto value = m_level
                * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi
                                              * (cycles - std::floor(cycles))));
            left[i] = right[i] = value;
        }
        break;
    }
    case Kind::Noise:
        for (int i = 0; i < frames; ++i) {
            left[i] = m_level * (m_random.nextFloat() * 2.0f - 1.0f);
            right[i] = m_level * (m_random.nextFloat() * 2.0f - 1.0f);
        }
        break;
    case Kind::WavFile: {
        // Looped, with linear interpolation when the file's rate differs from the reader's.
        const int length = m_wav.getNumSamples();
        const double step = m_wavRate / sampleRate;
        const float *l = m_wav.getReadPointer(0), *r = m_wav.getReadPointer(1);
        for (int i = 0; i < frames; ++i) {
            const double pos
                = std::fmod(static_cast<double>(startFrame + i) * step, static_cast<double>(length));
            const int a = static_cast<int>(pos);
            const int b = (a + 1) % length;
            const auto frac = static_cast<float>(pos - a);
            left[i] = l[a] + (l[b] - l[a]) * frac;
            right[i] = r[a] + (r[b] - r[a]) * frac;
        }
        break;
    }
    case Kind::Pushed: {
        int start1, size1, start2, size2;
        m_fifo.prepareToRead(frames, start1, size1, start2, size2);
        std::copy(m_fifoLeft.begin() + start1, m_fifoLeft.begin() + start1 + size1, left);
        std::copy(m_fifoRight.begin() + start1, m_fifoRight.begin() + start1 + size1, right);
        std::copy(m_fifoLeft.begin() + start2, m_fifoLeft.begin() + start2 + size2, left + size1);
        std::copy(m_fifoRight.begin() + start2, m_fifoRight.begin() + start2 + size2, right + size1);
        m_fifo.finishedRead(size1 + size2);
        std::fill(left + size1 + size2, left + frames, 0.0f);
        std::fill(right + size1 + size2, right + frames, 0.0f);
        break;
    }
    }
}
