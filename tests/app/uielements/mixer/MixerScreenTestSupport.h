#pragma once

// A mixer screen over a fresh store and, where a test needs one, the real engine on the
// simulated hardware with a manual clock, silent sources and no plug-in module.

#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "engine/AudioMixer.h"
#include "engine/AudioMixerInput.h"
#include "engine/AudioPluginHost.h"
#include "engine/AudioSubmixOutput.h"
#include "platform/StravonSimulator.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "support/BoxAnswerer.h"
#include "support/StoreInFolder.h"
#include "uielements/kit/AppComboBox.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorSliderMeter.h"
#include "uielements/mixer/AppChannelStripe.h"
#include "uielements/mixer/AppMixerScreen.h"
#include "uielements/mixer/AppSampleChannel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace mixertest {

inline StravonSimulator &simulator()
{
    return StravonSimulator::instance();
}

// Runs the event loop until the meters' clock has ticked once more: the screen takes the levels
// the engine signalled just before that tick.
inline bool waitForMetersTick()
{
    bool ticked = false;
    QObject context;
    ColorVUMeter::atNextTick(&context, [&ticked] { ticked = true; });
    return QTest::qWaitFor([&ticked] { return ticked; }, 10000);
}

inline const QString &mixEndpoint(SubmixID submix)
{
    return StravonEndpoints::MixEndpoints[static_cast<size_t>(submix)];
}

// The RMS level in dB of what a mix endpoint received over the last 200 ms of 400 on the
// manual clock (-120 for silence).
inline float capturedLevelDb(SubmixID submix)
{
    SignalSink &sink = *simulator().sink(mixEndpoint(submix));
    sink.clearCapture();
    sink.captureToMemory(48 * 400 + 480);
    for (int t = 0; t < 400; t += 100)
        simulator().clock().advance(std::chrono::milliseconds(100));
    const std::vector<float> samples = sink.capturedLeft();
    sink.setMeterOnly();
    if (samples.size() < 48 * 200)
        return -200.0f;
    double sum = 0.0;
    const size_t from = samples.size() - 48 * 200;
    for (size_t i = from; i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    const double rms = std::sqrt(sum / double(samples.size() - from));
    return rms > 1e-6 ? float(20.0 * std::log10(rms)) : -120.0f;
}

inline QString noOutput()
{
    return AppTextTable::text(AppTextTable::NoOutputKey);
}

struct Channel
{
    QString name;
    QString device;
};

// The six channels of the end-to-end layout, on the virtual inputs A to F.
inline QList<Channel> sixChannels()
{
    return {{"Game", "Virtual input A"},    {"Chat", "Virtual input B"},   {"Music", "Virtual input C"},
            {"Browser", "Virtual input D"}, {"System", "Virtual input E"}, {"Aux", "Virtual input F"}};
}

class MixerScreenFixture : public ::testing::Test
{
protected:
    // Tests of the bus alone run without an engine.
    virtual bool withEngine() const { return true; }

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        createStoreIn(m_folder.filePath("config"));
        SimulationScenario scenario = SimulationScenario::defaults();
        scenario.sources.clear();
        scenario.clock = SimulatorClock::Mode::Manual;
        scenario.systemDevices = false;
        ASSERT_TRUE(simulator().applyScenario(scenario));
        OlvanePluginModule::setModuleFileOverride(QStringLiteral("/nonexistent/Olvane.vst3"));
        if (withEngine())
            engine = AudioEngine::createInstance();
    }

    void TearDown() override
    {
        screen.reset();
        QCoreApplication::processEvents();
        if (engine != nullptr)
            AudioEngine::destroyInstance();
        engine = nullptr;
        OlvanePluginModule::setModuleFileOverride({});
        SettingsStore::destroyInstance();
    }

    // Writes the current layout: the channels at 70 everywhere, the four submixes at 70 on
    // their mix endpoints (or the outputs given), Stream selected.
    static void writeLayout(const QList<Channel> &channels,
                            std::array<QString, Submix::Count> outputs
                            = {mixEndpoint(0), mixEndpoint(1), mixEndpoint(2), mixEndpoint(3)})
    {
        MixerState state;
        for (const Channel &spec : channels) {
            ChannelSettings channel;
            channel.name = spec.name;
            channel.inputAudioDeviceName = spec.device;
            channel.color = QColor(78, 185, 108);
            channel.iconID = ChannelIcon::Joystick;
            state.channels.append(channel);
        }
        for (SubmixID j = 0; j < Submix::Count; ++j) {
            state.submixes[j].id = j;
            state.submixes[j].volume = 70.0f;
            state.submixes[j].outputAudioDeviceName = outputs[j];
            state.submixes[j].selected = j == Submix::Stream;
        }
        state.samplesChannel.name = SamplesChannelName;
        state.samplesChannel.inputAudioDeviceName = SamplesChannelName;
        state.saveAsCurrent();
    }

    AppMixerScreen &makeScreen()
    {
        screen = std::make_unique<AppMixerScreen>();
        screen->show();
        QCoreApplication::processEvents();
        return *screen;
    }

    static ChannelSettings stored(const QString &name)
    {
        for (const ChannelSettings &channel : SettingsStore::loadCurrentMixerState().channels)
            if (channel.name == name)
                return channel;
        ADD_FAILURE() << "no stored channel " << name.toStdString();
        return {};
    }

    AudioMixerInput *input(const QString &device) const
    {
        AudioMixer *mixer = engine->mixer();
        const int index = mixer->inputIndex(device);
        return index >= 0 ? mixer->input(index) : nullptr;
    }

    AudioSubmixOutput *output(const QString &device) const
    {
        AudioMixer *mixer = engine->mixer();
        const int index = mixer->outputIndex(device);
        return index >= 0 ? mixer->output(index) : nullptr;
    }

    AppChannelStripeContainerItem *strip(const QString &name) const
    {
        for (AppChannelStripeContainerItem *item : screen->strips())
            if (item->name() == name)
                return item;
        return nullptr;
    }

    // A file in the test's temporary folder.
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

    AudioEngine *engine = nullptr;
    std::unique_ptr<AppMixerScreen> screen;

private:
    QTemporaryDir m_folder;
};

// Records every message of the mixer bus after the screen's two nodes.
class SpyNode : public mBus::Node
{
public:
    SpyNode() { mBus::attach(this, AppMixerScreen::mixerBus()); }
    void receive(QDataStream &stream) override
    {
        if (const std::optional<MixerCommand> command = mixerCommands.read(stream))
            commands.append(*command);
    }
    QList<MixerCommand> commands;
};

} // namespace mixertest
