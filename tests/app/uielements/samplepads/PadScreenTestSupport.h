#pragma once

// The pads on a running mixer screen: the real store in a temporary HOME, the real engine on the
// simulated hardware's manual clock, pad sounds written as WAV files on the spot, and the mixer
// screen's message dialog answered and noted whenever it waits.

#include "app/engine/SampleTestSupport.h"
#include "app/uielements/mixer/MixerScreenTestSupport.h"

#include "settings/SamplePadSettings.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/samplepads/AppSample.h"
#include "uielements/samplepads/AppSamplePad.h"
#include "uielements/windows/AppBlockingFrame.h"

#include <QSignalSpy>
#include <QTimer>

#include <cmath>

namespace padtest {

constexpr float Pi = 3.14159265f;

// A stereo sine of `seconds` at `frequency` with the given peak level in dBFS, 48000 Hz.
inline std::vector<std::vector<float>> sine(float seconds, float frequency, float peakDb)
{
    const float peak = std::pow(10.0f, peakDb / 20.0f);
    std::vector<float> tone(size_t(seconds * 48000.0f));
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = peak * std::sin(2.0f * Pi * frequency * float(i) / 48000.0f);
    return {tone, tone};
}

class PadScreenFixture : public mixertest::MixerScreenFixture
{
protected:
    void SetUp() override
    {
        MixerScreenFixture::SetUp();
        answerer.setInterval(0);
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            ColorDialog *dialog = screen ? screen->messageDialog() : nullptr;
            if (dialog && dialog->isRunning()) {
                messages.append(dialog->text());
                dialog->finish(1);
            }
        });
        answerer.start();
    }

    void TearDown() override
    {
        answerer.stop();
        MixerScreenFixture::TearDown();
    }

    static bool eventually(const std::function<bool()> &condition)
    {
        return QTest::qWaitFor(condition, 10000);
    }

    // A sample pad record on a file.
    static SamplePadSettings samplePad(const QString &name, const QString &file)
    {
        SamplePadSettings pad;
        pad.name = name;
        pad.color = Palette::Green;
        pad.is_sample = true;
        pad.file_path = file;
        pad.hotkey = SamplePadSettings::NoHotkey;
        return pad;
    }

    static SamplePadSettings bleepPad(const QString &name)
    {
        SamplePadSettings pad = samplePad(name, AppSample::ToneFile);
        pad.is_sample = false;
        return pad;
    }

    // A WAV file of the test's folder.
    QString writeWav(const QString &name, const std::vector<std::vector<float>> &channels)
    {
        const QString path = filePath(name);
        EXPECT_TRUE(writeTestWav(path, 48000.0, channels));
        return path;
    }

    // The layout, the screen and the mixer running; waits until all 32 pads heard back.
    void startScreen(std::array<QString, Submix::Count> outputs
                     = {mixertest::mixEndpoint(0), mixertest::mixEndpoint(1), mixertest::mixEndpoint(2),
                        mixertest::mixEndpoint(3)})
    {
        screen.reset();
        writeLayout({{QStringLiteral("Game"), QStringLiteral("Virtual input A")}}, outputs);
        QSignalSpy loaded(engine, &AudioEngine::audioSampleLoaded);
        makeScreen().reloadFromSettings();
        ASSERT_TRUE(eventually([&] { return loaded.count() >= 32; }));
        QCoreApplication::processEvents();
    }

    AppSample *pad(const QString &id) const { return screen->samplePad->findSample(id); }

    // Lets `ms` of audio pass on the manual clock, delivering what it reports.
    static void advance(int ms)
    {
        for (int t = 0; t < ms; t += 10)
            mixertest::simulator().clock().advance(std::chrono::milliseconds(std::min(10, ms - t)));
        QCoreApplication::processEvents();
    }

    // Whether the engine plays the pad's sample in a submix.
    bool playing(const QString &id, SubmixID submix)
    {
        AudioSampleStatus status;
        QMutexLocker lock(&engine->engineLock());
        engine->getSampleStatus(id, submix, status);
        return status.playing;
    }

    QTimer answerer;
    QStringList messages;
};

} // namespace padtest
