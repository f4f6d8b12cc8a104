// The engine under restarts on the simulated hardware with the real-time clock: start,
// monitoring, a driver reset, a device going offline and online, the hardware detached and
// attached, the plug-in window opened and closed, stop; again and again, with sound after
// every start and no deadlock.
#include "DeviceTestSupport.h"

#include "engine/AppVstScreen.h"
#include "engine/AudioEngine.h"
#include "platform/SimulatedAsioDriver.h"
#include "settings/SettingsStore.h"
#include "uielements/AppTextTable.h"

#include <QMetaObject>
#include <QObject>
#include <QTest>

namespace {
const QString ChannelA = QStringLiteral("Virtual input A");
const QString Microphone = QStringLiteral("Microphone (Soak Audio)");
const QString StreamMix = StravonEndpoints::MixEndpoints[Submix::Stream];
const QString MonitorMix = StravonEndpoints::MixEndpoints[Submix::Monitor];
// QUILLON_SOAK_CYCLES runs the long soak; the suite runs a bounded one.
int soakCycles()
{
    bool ok = false;
    const int cycles = qEnvironmentVariableIntValue("QUILLON_SOAK_CYCLES", &ok);
    return ok && cycles > 0 ? cycles : 10;
}

template <typename Condition> bool waitFor(Condition condition)
{
    return QTest::qWaitFor(condition, 5000);
}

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
    QObject receiver;
    int restarts = 0, offline = 0, online = 0, statusChanges = 0, closing = 0;
    QObject::connect(engine, &AudioEngine::audioMixerRestartRequired, &receiver, [&] { ++restarts; });
    QObject::connect(engine, &AudioEngine::audioDeviceOffline, &receiver, [&] { ++offline; });
    QObject::connect(engine, &AudioEngine::audioDeviceOnline, &receiver, [&] { ++online; });
    QObject::connect(engine, &AudioEngine::stravonDeviceStatusChanged, &receiver, [&] { ++statusChanges; });
    QObject::connect(engine, &AudioEngine::vstWindowIsAboutToClose, &receiver, [&] { ++closing; });
    engine->setWatchedDevices({Microphone}, {});
    SignalSink &stream = *simulator.sink(StreamMix);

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

        // Detaching the hardware below may make the driver ask for a restart of its own, so
        // count from here.
        const int restartsBefore = restarts;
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
        EXPECT_FALSE(engine->isMixerRunning());
        // Nothing of the run stays behind: no driver instance still takes host messages.
        EXPECT_EQ(simulator.liveAsioDriverCount(), 0);
        EXPECT_TRUE(waitFor([&] { return closing == cycle + 1; })) << "closing " << closing;
        EXPECT_TRUE(engine->getVstWindowTitle().isEmpty());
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
