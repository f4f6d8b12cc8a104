#pragma once

// Helpers for the tests that drive the capture and output callbacks directly.

#include "common/AudioTypes.h"
#include "platform/SimulationScenario.h"
#include "platform/StravonSimulator.h"

#include "app/platform/SimulatorFixture.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <QList>
#include <QString>

#include <cmath>
#include <vector>

// Tests that run callbacks by hand still start the mixer, which opens the simulated devices:
// with the manual clock no device thread runs the same callbacks behind the test's back.
inline void holdSimulatedDevices()
{
    StravonSimulator::instance().applyScenario(manualSilentScenario());
}

// Ignores every report; tests override the ones they look at.
class QuietCallbacks : public AudioCallbacks
{
public:
    void onLevelUpdate(int, const QString &, float, float, bool) override { }
    void onMonoBufferReady(SubmixID, const QString &) override { }
    void onSampleLoaded(const QString &, bool) override { }
    void onSamplePlaybackStopped(const QString &, AudioSampleStatus, SubmixID) override { }
    void onSamplePlaybackProgress(const QString &, SubmixID, AudioSampleStatus) override { }
    void onSampleRecordingProgress(SubmixID, int) override { }
    void onSampleRecordingStopped(SubmixID, int) override { }
    void onSamplePreviewPlaybackStopped(SubmixID) override { }
    void onVstWindowClose() override { }
    void onAudioNotStarted(SubmixID, const QString &) override { }
};

// Records the level reports; every other report is ignored.
class RecordingCallbacks : public QuietCallbacks
{
public:
    struct Level
    {
        int submix;
        QString name;
        float leftDb;
        float rightDb;
        bool isChannel;
    };

    void onLevelUpdate(int submix, const QString &name, float leftDb, float rightDb, bool isChannel) override
    {
        levels.append({submix, name, leftDb, rightDb, isChannel});
    }
    quint32 levelReportRound() const override { return reportRound; }

    QList<Level> levelsOf(const QString &name) const
    {
        QList<Level> found;
        for (const Level &level : levels) {
            if (level.name == name)
                found.append(level);
        }
        return found;
    }

    QList<Level> levels;
    // Moved by a test as the engine moves it when the level maps are emptied.
    quint32 reportRound = 0;
};

// A stereo block that a test hands to a device callback.
struct DeviceBlock
{
    DeviceBlock(int channels, int samples, float fill = 0.0f)
        : data(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(samples), fill))
    {
        for (auto &channel : data)
            pointers.push_back(channel.data());
    }
    float *const *write() { return pointers.data(); }
    const float *const *read() const { return pointers.data(); }
    int channels() const { return static_cast<int>(data.size()); }
    int samples() const { return data.empty() ? 0 : static_cast<int>(data[0].size()); }

    std::vector<std::vector<float>> data;
    std::vector<float *> pointers;
};

inline void runCapture(juce::AudioIODeviceCallback &device, const DeviceBlock &block)
{
    device.audioDeviceIOCallbackWithContext(block.read(), block.channels(), nullptr, 0, block.samples(), {});
}

inline void runOutput(juce::AudioIODeviceCallback &device, DeviceBlock &block)
{
    device.audioDeviceIOCallbackWithContext(nullptr, 0, block.write(), block.channels(), block.samples(), {});
}

// A sine that continues from call to call.
struct Sine
{
    double frequency;
    double rate;
    double amplitude = 1.0;
    long long position = 0;

    float next()
    {
        return static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * position++ / rate));
    }
    void fill(float *samples, int count)
    {
        for (int i = 0; i < count; ++i)
            samples[i] = next();
    }
};

inline double rms(const float *samples, size_t count)
{
    double sum = 0.0;
    for (size_t i = 0; i < count; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return count == 0 ? 0.0 : std::sqrt(sum / count);
}

// The largest distance between `samples` and the best-fitting sine of `frequency` at
// `rate` (amplitude and phase fitted over the whole range), from `skip` on.
inline double sineFitError(const std::vector<float> &samples, double frequency, double rate, size_t skip)
{
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (size_t i = skip; i < samples.size(); ++i) {
        const double w = 2.0 * M_PI * frequency * i / rate;
        const double s = std::sin(w), c = std::cos(w);
        ss += s * s;
        sc += s * c;
        cc += c * c;
        ys += samples[i] * s;
        yc += samples[i] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    double worst = 0.0;
    for (size_t i = skip; i < samples.size(); ++i) {
        const double w = 2.0 * M_PI * frequency * i / rate;
        worst = std::max(worst, std::abs(samples[i] - (a * std::sin(w) + b * std::cos(w))));
    }
    return worst;
}
