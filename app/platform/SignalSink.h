#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace juce {
class AudioFormatWriter;
}

// What a simulated endpoint receives: the program's mix arriving on a Mix endpoint, or what it
// plays into a simulated loudspeaker. Always metered; optionally captured to memory or to a
// 32-bit float WAV file. Written on the simulated device threads, read from any thread.
class SignalSink
{
public:
    SignalSink();
    ~SignalSink();

    // Stops capturing (a WAV file is finished and closed); the meter keeps running.
    void setMeterOnly();
    // Keeps at most maxFrames frames; later frames are dropped.
    void captureToMemory(int maxFrames = 48000 * 60);
    bool captureToWavFile(const QString &path, double sampleRate, QString *error);
    bool isCapturingToWavFile() const;

    // Simulated device thread. left or right may be null (silence on that side).
    void write(const float *left, const float *right, int frames);

    // Meter: peak since the last resetMeter(), linear. rms of the last block written.
    float peak() const { return m_peakLevel.load(); }
    float lastBlockRms() const { return m_blockRms.load(); }
    std::int64_t framesWritten() const { return m_totalFrames.load(); }
    void resetMeter();

    std::vector<float> capturedLeft() const;
    std::vector<float> capturedRight() const;
    void clearCapture();

private:
    // Written by the device thread that writes the sink, read by any thread.
    std::atomic<float> m_peakLevel{0.0f};
    std::atomic<float> m_blockRms{0.0f};
    std::atomic<std::int64_t> m_totalFrames{0};

    // Guards the capture state; taken by write() and the configuration calls.
    mutable std::mutex m_lock;
    bool m_toMemory = false;
    size_t m_memoryLimit = 0;
    std::vector<float> m_memoryLeft, m_memoryRight;
    std::unique_ptr<juce::AudioFormatWriter> m_wavWriter;
};
