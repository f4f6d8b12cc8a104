// The plug-in through the engine object: its thread is JUCE's message thread while the mixer
// runs, creates the instances at every start and takes stored states by name.
#include "DeviceTestSupport.h"

#include "engine/AudioEngine.h"
#include "support/TestLabels.h"

#include <QMetaObject>
#include <QMutexLocker>

namespace {
// The channel endpoint fed into the stream submix.
const QString ChannelA = QStringLiteral("Virtual input A");
const QString StreamMix = StravonEndpoints::MixEndpoints[Submix::Stream];

// Runs `work` on the engine thread and waits for it.
template <typename Work> void onEngineThread(AudioEngine &engine, Work work)
{
    // The caller must not be on the engine's own thread, because a blocking queued call to its own
    // thread would deadlock.
    QMetaObject::invokeMethod(&engine, work, Qt::BlockingQueuedConnection);
}

QUILLON_TEST_LABELS(EnginePluginStateTest, e2e);

TEST(EnginePluginStateTest, StatesReachTheInstancesOfEveryStart)
{
    // No message manager on this thread: the engine thread becomes JUCE's message thread.
    ASSERT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    // No sources, a manual clock and no system devices: only the plug-in and its state matter
    // here.
    SimulationScenario scenario = SimulationScenario::defaults();
    scenario.sources.clear();
    scenario.clock = SimulatorClock::Mode::Manual;
    scenario.systemDevices = false;
    ASSERT_TRUE(StravonSimulator::instance().applyScenario(scenario));
    OlvanePluginModule::setModuleFileOverride({});

    AudioEngine *engine = AudioEngine::createInstance();
    ASSERT_NE(engine, nullptr);
    AudioMixer &mixer = *engine->mixer();
    bool configured = false;
    // Configures one channel into the stream submix on the engine thread. Q_RETURN_ARG carries the
    // result back into configured.
    ASSERT_TRUE(QMetaObject::invokeMethod(engine, "callSetMixerConfiguration", Qt::BlockingQueuedConnection,
                                          Q_RETURN_ARG(bool, configured), Q_ARG(int, 14400),
                                          Q_ARG(QStringList, {ChannelA}), Q_ARG(QStringList, {StreamMix}),
                                          Q_ARG(QList<SubmixID>, {Submix::Stream})));
    ASSERT_TRUE(configured);

    // Two starts are needed because the instances are created anew at every start. The second
    // start uses a different gain, which shows that the state reaches the new instance rather than
    // the old one.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        // Before the second start, the configuration is set again the same way.
        if (start > 0) {
            QMetaObject::invokeMethod(engine, "callSetMixerConfiguration", Qt::BlockingQueuedConnection,
                                      Q_RETURN_ARG(bool, configured), Q_ARG(int, 14400),
                                      Q_ARG(QStringList, {ChannelA}), Q_ARG(QStringList, {StreamMix}),
                                      Q_ARG(QList<SubmixID>, {Submix::Stream}));
        }
        {
            // The start runs on the engine thread while this thread holds the engine lock. It can
            // finish only if it does not take that lock on the engine thread.
            QMutexLocker locker(&engine->engineLock());
            QMetaObject::invokeMethod(engine, "callStartMixer", Qt::BlockingQueuedConnection);
        }
        QByteArray state;
        // Built on the engine thread, which is JUCE's message thread while the mixer runs. An
        // empty state means the plug-in could not be loaded.
        onEngineThread(*engine, [&] { state = olvaneState(start == 0 ? -7.0f : 5.0f); });
        ASSERT_FALSE(state.isEmpty()) << "Olvane.vst3 next to the test program: build Olvane_VST3";
        ASSERT_TRUE(QMetaObject::invokeMethod(engine, "callSetOlvaneParams", Qt::BlockingQueuedConnection,
                                              Q_ARG(SubmixID, Submix::Stream), Q_ARG(QString, ChannelA),
                                              Q_ARG(QByteArray, state)));
        float gain = 0.0f;
        // If there is no instance, gain stays at 0 and the expectation below fails.
        onEngineThread(*engine, [&] {
            if (auto *instance = mixer.input(0)->pluginInstance(Submix::Stream))
                gain = outputGainDb(*instance);
        });
        EXPECT_FLOAT_EQ(gain, start == 0 ? -7.0f : 5.0f);
        {
            QMutexLocker locker(&engine->engineLock());
            QMetaObject::invokeMethod(engine, "callStopMixer", Qt::BlockingQueuedConnection);
        }
        // After each stop, no JUCE message manager is left behind.
        EXPECT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    }
    AudioEngine::destroyInstance();
}
} // namespace
