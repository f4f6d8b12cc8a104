#pragma once

#include <QString>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <mutex>
#include <vector>

// What a simulated endpoint produces: what other programs play into a channel endpoint, or
// what a simulated microphone hears. Rendered on the simulated device threads; configured from
// any thread. The output is a function of the reader's frame position, so two devices reading
// the same source at different rates each see a continuous signal.
class SignalSource
{
public:
    enum class Kind { Silence, Sine, Noise, WavFile, Pushed };

    SignalSource();

    Kind kind() const;
    void setSilence();
    // amplitude is linear peak (0..1).
    void setSine(double frequencyHz, float amplitude);
    void setNoise(float amplitude);
    // Loads the whole file; it loops. On failure the source keeps its previous signal.
    bool setWavFile(const QString &path, QString *error);
    // Samples pushed with push() are played once, in order; silence when none are queued.
    // capacityFrames bounds what may wait in the queue.
    void setPushed(int capacityFrames = 480000);
    // Returns the number of frames accepted (less than frames when the queue is full).
    int push(const float *left, const float *right, int frames);
    int queuedFrames() const;

    // Simulated device thread. Never allocates.
    void render(std::int64_t startFrame, double sampleRate, float *left, float *right, int frames);

private:
    // Taken briefly by configuration calls and by render(); only the simulator's threads see it.
    mutable std::mutex m_lock;
    Kind m_currentKind = Kind::Silence;
    double m_frequency = 440.0;
    float m_level = 0.0f;
    juce::Random m_random;
    juce::AudioBuffer<float> m_wav;
    double m_wavRate = 48000.0;
    juce::AbstractFifo m_fifo{1};
    std::vector<float> m_fifoLeft, m_fifoRight;
};
