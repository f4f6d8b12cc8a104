// The engine under restarts on the simulated hardware with the real-time clock: start,
// monitoring, a driver reset, a device going offline and online, the hardware detached and
// attached, the plug-in window opened and closed, stop; again and again, with sound after
// every start and after every re-attach, the plug-in window where it was put, a restart for
// every driver reset and none for a run that ended, and no deadlock.
//
// The suite runs a few cycles, a hundred in the AddressSanitizer build (about two minutes);
// QUILLON_SOAK_CYCLES sets another count. It needs an X server for the plug-in window, for
// example (with Xvfb :170 running):
//   DISPLAY=:170 QUILLON_SOAK_CYCLES=100 bin/engine_tests --gtest_filter='EngineSoakTest.*'
// In a sanitizer build LeakSanitizer checks the whole run at exit (ASAN_OPTIONS=detect_leaks=1).
#include "DeviceTestSupport.h"
#include "support/Sanitizers.h"

#include "common/AppTextTable.h"
#include "engine/AppVstScreen.h"
#include "engine/AudioEngine.h"
#include "platform/SimulatedAsioDriver.h"
#include "settings/SettingsStore.h"
#include "support/TestLabels.h"

#include <QMetaObject>
#include <QObject>
#include <QTest>

#include <atomic>

namespace {
const QString ChannelA = QStringLiteral("Virtual input A");
const QString Microphone = QStringLiteral("Microphone (Soak Audio)");
const QString StreamMix = StravonEndpoints::MixEndpoints[Submix::Stream];
const QString MonitorMix = StravonEndpoints::MixEndpoints[Submix::Monitor];
// The AddressSanitizer build runs the long soak, so that LeakSanitizer sees what a hundred
// restarts leave behind; elsewhere a few cycles.
constexpr int DefaultCycles = testsupport::underAddressSanitizer() ? 100 : 4;
int soakCycles()
{
    bool ok = false;
    const int cycles = qEnvironmentVariableIntValue("QUILLON_SOAK_CYCLES", &ok);
    return ok && cycles > 0 ? cycles : DefaultCycles;
}

// What the engine thread does comes late while that thread paints the freshly opened plug-in
// window: its first paint after every start loads the system's fonts, which takes seconds in a
// sanitizer build on a busy machine. So the waits allow for that; a lost signal or a deadlock
// still fails them.
template <typename Condition> bool waitFor(Condition condition)
{
    return QTest::qWaitFor(condition, 20000);
}

QUILLON_TEST_LABELS(EngineSoakTest, soak realtime);

TEST(EngineSoakTest, RestartCyclesKeepTheSoundAndTheWindowWorking)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "the plug-in window needs an X server (DISPLAY)";
    StravonSimulator &simulator = StravonSimulator::instance();
    SimulationScenario scenario = SimulationScenario::defaults();
    scenario.sources.clear();
    scenario.clock = SimulatorClock::Mode::RealTime;
    scenario.systemDevices = false;
    ASSERT_TRUE(simulator.applyScenario(scenario));
    ASSERT_TRUE(simulator.addSystemDevice(Microphone, true, 44100));
    simulator.source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, 0.5f);
    OlvanePluginModule::setModuleFileOverride({});
    SettingsStore::createInstance();
    AppTextTable::useEnglish();

    AudioEngine *engine = AudioEngine::createInstance();
    ASSERT_NE(engine, nullptr);
    // Written by the engine thread's signal; declared before the receiver, whose end
    // disconnects it.
    std::atomic<bool> resetAsked{false};
    std::atomic<int> unaskedRestarts{0};
    QObject receiver;
    int restarts = 0, offline = 0, online = 0, statusChanges = 0, closing = 0;
    QObject::connect(engine, &AudioEngine::audioMixerRestartRequired, &receiver, [&] { ++restarts; });
    // Counted where the engine signals, so that a restart that outlived its run is caught in
    // the act: from a stop until the next reset nothing asks for one.
    QObject::connect(
        engine, &AudioEngine::audioMixerRestartRequired, &receiver,
        [&] {
            if (!resetAsked.load())
                ++unaskedRestarts;
        },
        Qt::DirectConnection);
    QObject::connect(engine, &AudioEngine::audioDeviceOffline, &receiver, [&] { ++offline; });
    QObject::connect(engine, &AudioEngine::audioDeviceOnline, &receiver, [&] { ++online; });
    QObject::connect(engine, &AudioEngine::stravonDeviceStatusChanged, &receiver, [&] { ++statusChanges; });
    QObject::connect(engine, &AudioEngine::vstWindowIsAboutToClose, &receiver, [&] { ++closing; });
    engine->setWatchedDevices({Microphone}, {});
    SignalSink &stream = *simulator.sink(StreamMix);
    // Where the plug-in window stands, asked on the engine thread that owns it.
    const auto windowPosition = [engine] {
        juce::Point<int> position(-1, -1);
        QMetaObject::invokeMethod(
            engine,
            [&] {
                if (AppVstScreen *window = engine->mixer()->pluginWindow())
                    position = window->getScreenPosition();
            },
            Qt::BlockingQueuedConnection);
        return position;
    };

    const int cycles = soakCycles();
    for (int cycle = 0; cycle < cycles; ++cycle) {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(engine->setMixerConfiguration({ChannelA, Microphone}, {StreamMix, MonitorMix},
                                                  {Submix::Stream, Submix::Monitor}));
        engine->startMixer();
        ASSERT_TRUE(engine->isMixerRunning());
        engine->unmuteChannel(Submix::Stream, ChannelA);
        engine->setChannelVolume(Submix::Stream, ChannelA, 0.0f);
        engine->setSubmixVolume(Submix::Stream, 0.0f);
        stream.resetMeter();
        ASSERT_TRUE(waitFor([&] { return stream.peak() > 0.01f; })) << "no sound after the start";

        engine->enableMonitoring(Submix::Stream);
        engine->disableMonitoring();

        ASSERT_TRUE(engine->showOlvaneWindow(Submix::Stream, QStringLiteral("A"), ChannelA, 100 + cycle, 100))
            << "Olvane.vst3 next to the test program: build Olvane_VST3";
        engine->setVstWindowMoveRequest(200, 150 + cycle, true);
        const juce::Point<int> placement(200, 150 + cycle);
        EXPECT_TRUE(waitFor([&] { return windowPosition() == placement; })) << "the window did not move";

        // Detaching the hardware below may make the driver ask for a restart of its own, so
        // count from here.
        const int restartsBefore = restarts;
        resetAsked = true;
        simulator.injectAsioMessage(AsioMessage::ResetRequest);
        EXPECT_TRUE(waitFor([&] { return restarts > restartsBefore; })) << "restarts " << restarts;

        simulator.removeSystemDevice(Microphone, true);
        EXPECT_TRUE(waitFor([&] { return offline == cycle + 1; })) << "offline " << offline;
        ASSERT_TRUE(simulator.addSystemDevice(Microphone, true, 44100));
        EXPECT_TRUE(waitFor([&] { return online == cycle + 1; })) << "online " << online;

        const int statusBefore = statusChanges;
        simulator.setAttached(false);
        EXPECT_TRUE(waitFor([&] { return statusChanges > statusBefore; }));
        simulator.setAttached(true);
        EXPECT_TRUE(waitFor([&] { return statusChanges > statusBefore + 1; }));
        // The hardware back: its sound flows again and the window stays where it was put.
        stream.resetMeter();
        EXPECT_TRUE(waitFor([&] { return stream.peak() > 0.01f; })) << "no sound after the re-attach";
        EXPECT_EQ(windowPosition(), placement);

        // The window closes by its button or with the mixer, in turn.
        if (cycle % 2 == 0) {
            QMetaObject::invokeMethod(
                engine,
                [engine] {
                    if (AppVstScreen *window = engine->mixer()->pluginWindow())
                        window->closeButtonPressed();
                },
                Qt::BlockingQueuedConnection);
        }
        engine->stopMixer();
        resetAsked = false;
        EXPECT_FALSE(engine->isMixerRunning());
        // Nothing of the run stays behind: no driver instance still takes host messages.
        EXPECT_EQ(simulator.liveAsioDriverCount(), 0);
        EXPECT_TRUE(waitFor([&] { return closing == cycle + 1; })) << "closing " << closing;
        EXPECT_TRUE(engine->getVstWindowTitle().isEmpty());
        EXPECT_EQ(unaskedRestarts.load(), 0) << "a restart asked for by a run reached a later one";
        if (HasFatalFailure())
            break;
    }
    AudioEngine::destroyInstance();
    simulator.removeSystemDevice(Microphone, true);
    SimulationScenario quiet = SimulationScenario::defaults();
    quiet.systemDevices = false;
    quiet.clock = SimulatorClock::Mode::Manual;
    simulator.applyScenario(quiet);
}
} // namespace
