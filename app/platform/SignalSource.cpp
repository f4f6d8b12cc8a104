#include "platform/SignalSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

SignalSource::SignalSource() = default;

SignalSource::Kind SignalSource::kind() const
{
    std::lock_guard<std::mutex> guard(lock);
    return currentKind;
}

void SignalSource::setSilence()
{
    std::lock_guard<std::mutex> guard(lock);
    currentKind = Kind::Silence;
}

void SignalSource::setSine(double frequencyHz, float amplitude)
{
    std::lock_guard<std::mutex> guard(lock);
    currentKind = Kind::Sine;
    frequency = frequencyHz;
    level = amplitude;
}

void SignalSource::setNoise(float amplitude)
{
    std::lock_guard<std::mutex> guard(lock);
    currentKind = Kind::Noise;
    level = amplitude;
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

    std::lock_guard<std::mutex> guard(lock);
    wav = std::move(loaded);
    wavRate = reader->sampleRate;
    currentKind = Kind::WavFile;
    return true;
}

void SignalSource::setPushed(int capacityFrames)
{
    std::vector<float> left(static_cast<size_t>(capacityFrames + 1)), right(left.size());
    std::lock_guard<std::mutex> guard(lock);
    fifoLeft = std::move(left);
    fifoRight = std::move(right);
    fifo.setTotalSize(capacityFrames + 1);
    fifo.reset();
    currentKind = Kind::Pushed;
}

int SignalSource::push(const float *left, const float *right, int frames)
{
    std::lock_guard<std::mutex> guard(lock);
    if (currentKind != Kind::Pushed)
        return 0;
    int start1, size1, start2, size2;
    fifo.prepareToWrite(frames, start1, size1, start2, size2);
    auto copy = [&](int dst, int src, int n) {
        std::copy(left + src, left + src + n, fifoLeft.begin() + dst);
        std::copy(right + src, right + src + n, fifoRight.begin() + dst);
    };
    copy(start1, 0, size1);
    copy(start2, size1, size2);
    fifo.finishedWrite(size1 + size2);
    return size1 + size2;
}

int SignalSource::queuedFrames() const
{
    std::lock_guard<std::mutex> guard(lock);
    return currentKind == Kind::Pushed ? fifo.getNumReady() : 0;
}

void SignalSource::render(std::int64_t startFrame, double sampleRate, float *left, float *right, int frames)
{
    std::lock_guard<std::mutex> guard(lock);
    switch (currentKind) {
    case Kind::Silence:
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
        break;
    case Kind::Sine: {
        // The phase follows from the absolute position, so blocks join without a step.
        const double step = frequency / sampleRate;
        for (int i = 0; i < frames; ++i) {
            const double cycles = static_cast<double>(startFrame + i) * step;
            const auto value = level
                * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi
                                              * (cycles - std::floor(cycles))));
            left[i] = right[i] = value;
        }
        break;
    }
    case Kind::Noise:
        for (int i = 0; i < frames; ++i) {
            left[i] = level * (random.nextFloat() * 2.0f - 1.0f);
            right[i] = level * (random.nextFloat() * 2.0f - 1.0f);
        }
        break;
    case Kind::WavFile: {
        // Looped, with linear interpolation when the file's rate differs from the reader's.
        const int length = wav.getNumSamples();
        const double step = wavRate / sampleRate;
        const float *l = wav.getReadPointer(0), *r = wav.getReadPointer(1);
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
        fifo.prepareToRead(frames, start1, size1, start2, size2);
        std::copy(fifoLeft.begin() + start1, fifoLeft.begin() + start1 + size1, left);
        std::copy(fifoRight.begin() + start1, fifoRight.begin() + start1 + size1, right);
        std::copy(fifoLeft.begin() + start2, fifoLeft.begin() + start2 + size2, left + size1);
        std::copy(fifoRight.begin() + start2, fifoRight.begin() + start2 + size2, right + size1);
        fifo.finishedRead(size1 + size2);
        std::fill(left + size1 + size2, left + frames, 0.0f);
        std::fill(right + size1 + size2, right + frames, 0.0f);
        break;
    }
    }
}
