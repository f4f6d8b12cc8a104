/*
 * Drives the AudioEngine singleton through its per-submix level maps, its delayed restart signal,
 * mixer start and stop together with the JUCE message manager, configuration passed by name, and
 * signals sent from other threads. Each fixture test creates the instance in SetUp and destroys it
 * in TearDown, which must leave no instance and no JUCE message manager. Signals are counted on
 * the test thread through a receiver object, so tests spin the event loop with waitFor or
 * QTest::qWait before reading counts. Some tests hold the engine lock themselves to show that
 * restart requests and blocking starts do not wait on it.
 */
#include "DeadlockWatchdog.h"

#include "engine/AudioEngine.h"
#include "engine/AudioMixer.h"
#include "support/TestLabels.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QTest>

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Serves the GUI thread's events until `condition` holds or five seconds pass.
template <typename Condition> bool waitFor(Condition condition)
{
    return QTest::qWaitFor(condition, 5000);
}

bool juceMessageManagerExists()
{
    // getInstanceWithoutCreating only asks. Asking through getInstance would create a manager and
    // spoil every check that none exists.
    return juce::MessageManager::getInstanceWithoutCreating() != nullptr;
}

class AudioEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = AudioEngine::createInstance();
        ASSERT_NE(engine, nullptr);
        // Most tests reach through engine->mixer(), so the singleton must come with a mixer
        // attached.
        ASSERT_NE(engine->mixer(), nullptr);
    }
    void TearDown() override
    {
        DeadlockWatchdog watchdog("destroyInstance");
        // This must leave no instance and no JUCE message manager, whether or not the test stopped
        // the mixer itself.
        AudioEngine::destroyInstance();
        EXPECT_EQ(AudioEngine::instance(), nullptr);
        EXPECT_FALSE(juceMessageManagerExists());
    }

    // Counts a signal on the GUI thread; emissions on other threads arrive queued.
    template <typename Signal> std::shared_ptr<int> count(Signal signal)
    {
        // The counter is shared with the lambda so it stays valid for queued calls. Using receiver
        // as context runs the lambda on receiver's thread and disconnects it when the fixture goes
        // away.
        auto counter = std::make_shared<int>(0);
        QObject::connect(engine, signal, &receiver, [counter] { ++*counter; });
        return counter;
    }

    AudioEngine *engine = nullptr;
    // It lives on the test thread, so emissions from device threads reach it only while the event
    // loop runs.
    QObject receiver;
};

QUILLON_TEST_LABELS(AudioEngineTest, realtime);

TEST_F(AudioEngineTest, LevelMapKeepsLatestValuesAndSignalsOncePerTaking)
{
    const auto levelSignals = count(&AudioEngine::audioDeviceLevelUpdated);
    const QString mic = QStringLiteral("Microphone");

    // The first update fills an empty map and signals. The second overwrites -20/-21 with -10/-11
    // in the same map without signalling, so the count stays 1.
    engine->onLevelUpdate(Submix::VirtualMix1, mic, -20.f, -21.f, true);
    engine->onLevelUpdate(Submix::VirtualMix1, mic, -10.f, -11.f, true);
    EXPECT_EQ(*levelSignals, 1);
    // The other channels of the block join the map the signal already announced.
    engine->onLevelUpdate(Submix::VirtualMix1, QStringLiteral("Samples"), -30.f, -30.f, true);
    EXPECT_EQ(*levelSignals, 1);

    // getLevels hands over the map for that submix; here it holds two keys, Microphone and
    // Samples.
    auto levels = engine->getLevels(Submix::VirtualMix1);
    ASSERT_EQ(levels.size(), 2);
    EXPECT_FLOAT_EQ(levels.value(mic).leftDb, -10.f);
    EXPECT_FLOAT_EQ(levels.value(mic).rightDb, -11.f);
    EXPECT_TRUE(levels.value(mic).isChannel);

    // Reading took the map: it is empty, and the known key levelSignals again.
    EXPECT_TRUE(engine->getLevels(Submix::VirtualMix1).isEmpty());
    // Because the map was emptied, even a key it held before starts a fresh signal, taking the
    // count to 2.
    engine->onLevelUpdate(Submix::VirtualMix1, mic, -5.f, -5.f, true);
    EXPECT_EQ(*levelSignals, 2);

    // The out map is replaced, not merged into.
    QMap<QString, ChannelLevel> out{{QStringLiteral("stale"), ChannelLevel{}}};
    engine->getLevels(Submix::VirtualMix1, out);
    EXPECT_EQ(out.keys(), QStringList{mic});

    // Maps are kept per submix, so Stream holds nothing from the Virtual Mix 1 updates.
    EXPECT_TRUE(engine->getLevels(Submix::Stream).isEmpty());
}

TEST_F(AudioEngineTest, LevelReportsForNoSubmixAreIgnored)
{
    const auto levelSignals = count(&AudioEngine::audioDeviceLevelUpdated);
    // -1 and 100 lie outside the submix range and None is no real submix. None of them stores a
    // level or signals.
    for (int submix : {-1, Submix::None, 100})
        engine->onLevelUpdate(submix, QStringLiteral("Samples"), -1.f, -1.f, true);
    EXPECT_EQ(*levelSignals, 0);
    EXPECT_TRUE(engine->getLevels(Submix::None).isEmpty());
}

TEST_F(AudioEngineTest, LevelUpdatesFromDeviceThreadsArriveQueued)
{
    const auto levelSignals = count(&AudioEngine::audioDeviceLevelUpdated);
    // 100 updates from a foreign thread leave one queued signal, because the map stays filled
    // after the first.
    std::thread device([this] {
        for (int i = 0; i < 100; ++i)
            engine->onLevelUpdate(Submix::Stream, QStringLiteral("Stream Mix - Tovalo Quillon"),
                                  static_cast<float>(-i), static_cast<float>(-i), false);
    });
    device.join();
    EXPECT_TRUE(waitFor([&] { return *levelSignals == 1; })) << "*levelSignals is " << *levelSignals;
    const auto levels = engine->getLevels(Submix::Stream);
    // The last update wins: i = 99 gives -99 dB, and isChannel keeps the false it was given.
    EXPECT_FLOAT_EQ(levels.first().leftDb, -99.f);
    EXPECT_FALSE(levels.first().isChannel);
}

TEST_F(AudioEngineTest, StoppingEmptiesAllFourLevelMapsEvenWhenNotRunning)
{
    // Every submix below Submix::Count is filled while the mixer is stopped, so the stop must
    // empty the maps regardless of running state.
    for (int submix = 0; submix < Submix::Count; ++submix)
        engine->onLevelUpdate(submix, QStringLiteral("Samples"), -3.f, -3.f, true);
    ASSERT_FALSE(engine->isMixerRunning());

    engine->stopMixer();
    for (int submix = 0; submix < Submix::Count; ++submix)
        EXPECT_TRUE(engine->getLevels(submix).isEmpty()) << submix;
}

TEST_F(AudioEngineTest, StartingEmptiesTheLevelMaps)
{
    engine->onLevelUpdate(Submix::Monitor, QStringLiteral("Samples"), -3.f, -3.f, true);
    // Levels left from before the start are discarded.
    engine->startMixer();
    EXPECT_TRUE(engine->getLevels(Submix::Monitor).isEmpty());
    engine->stopMixer();
}

TEST_F(AudioEngineTest, RestartRequestsWithin500msGiveOneRestartSignal)
{
    const auto restarts = count(&AudioEngine::audioMixerRestartRequired);
    engine->startMixer();
    ASSERT_TRUE(engine->isMixerRunning());

    QElapsedTimer clock;
    // The three requests span about 100 ms and come from two threads. The single signal must come
    // no sooner than 450 ms after the first, allowing timer slack on the 500 ms delay.
    clock.start();
    engine->requestMixerRestart();
    QTest::qWait(100);
    // The hardware driver asks from a thread of its own.
    std::thread driver([this] { engine->requestMixerRestart(); });
    driver.join();
    engine->requestMixerRestart();

    EXPECT_TRUE(waitFor([&] { return *restarts == 1; })) << "*restarts is " << *restarts;
    EXPECT_GE(clock.elapsed(), 450);
    // 700 ms more with no further signal shows the requests were merged, not each queued.
    QTest::qWait(700);
    EXPECT_EQ(*restarts, 1);

    // Once signalled, the next request starts a new delay.
    engine->requestMixerRestart();
    EXPECT_TRUE(waitFor([&] { return *restarts == 2; })) << "*restarts is " << *restarts;
    engine->stopMixer();
}

TEST_F(AudioEngineTest, RestartRequestWhileStoppedGivesNoSignal)
{
    const auto restarts = count(&AudioEngine::audioMixerRestartRequired);
    // A request before start or after stop never signals, even after waiting past the 500 ms
    // delay.
    engine->requestMixerRestart();
    engine->startMixer();
    engine->stopMixer();
    engine->requestMixerRestart();
    QTest::qWait(800);
    EXPECT_EQ(*restarts, 0);
}

TEST_F(AudioEngineTest, RestartRequestNeverWaitsForTheEngineLock)
{
    engine->startMixer();
    const auto restarts = count(&AudioEngine::audioMixerRestartRequired);
    {
        // This thread holds the engine lock while the request runs on another thread. If
        // requestMixerRestart took the lock, wait_for would time out after 5 s.
        QMutexLocker locker(&engine->engineLock());
        auto request = std::async(std::launch::async, [this] { engine->requestMixerRestart(); });
        EXPECT_EQ(request.wait_for(5s), std::future_status::ready);
    }
    // Once the lock is released the request still yields its one signal.
    EXPECT_TRUE(waitFor([&] { return *restarts == 1; })) << "*restarts is " << *restarts;
    engine->stopMixer();
}

TEST_F(AudioEngineTest, JuceMessageThreadLivesFromStartToStopCycleAfterCycle)
{
    // Three cycles show that a manager is created on each start and deleted on each stop, not only
    // on the first.
    for (int cycle = 0; cycle < 3; ++cycle) {
        engine->startMixer();
        ASSERT_TRUE(juceMessageManagerExists()) << cycle;

        // The engine thread serves JUCE's queue while the mixer runs.
        struct Seen
        {
            std::atomic<bool> ran{false};
            std::atomic<bool> onMessageThread{false};
        };
        // The flags are shared and atomic because the callback writes them on the engine thread
        // while the test thread polls them.
        auto seen = std::make_shared<Seen>();
        // callAsync posts to JUCE's queue. The lambda running at all proves the queue is served,
        // and the flag records whether JUCE regards that thread as its message thread.
        juce::MessageManager::callAsync([seen] {
            seen->onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            seen->ran = true;
        });
        ASSERT_TRUE(waitFor([&] { return seen->ran.load(); })) << cycle;
        EXPECT_TRUE(seen->onMessageThread.load()) << cycle;

        engine->stopMixer();
        EXPECT_FALSE(juceMessageManagerExists()) << cycle;
    }
}

TEST_F(AudioEngineTest, StopSlotDeletesJuceMessageManagerEvenWhenNotRunning)
{
    engine->startMixer();
    ASSERT_TRUE(juceMessageManagerExists());
    // Stop the mixer alone, as if it had stopped some other way.
    QMetaObject::invokeMethod(
        engine, [this] { engine->mixer()->stop(); }, Qt::BlockingQueuedConnection);
    ASSERT_FALSE(engine->isMixerRunning());

    // The stop slot still deletes the manager although the mixer was already stopped, and the
    // start slot then creates it again.
    ASSERT_TRUE(QMetaObject::invokeMethod(engine, "callStopMixer", Qt::BlockingQueuedConnection));
    EXPECT_FALSE(juceMessageManagerExists());

    ASSERT_TRUE(QMetaObject::invokeMethod(engine, "callStartMixer", Qt::BlockingQueuedConnection));
    EXPECT_TRUE(juceMessageManagerExists());
    engine->stopMixer();
}

TEST_F(AudioEngineTest, StartAndStopAreIdempotent)
{
    // Stopping an engine that never started is harmless, and a second start or stop leaves the
    // same state as the first.
    engine->stopMixer();
    EXPECT_FALSE(engine->isMixerRunning());
    EXPECT_FALSE(juceMessageManagerExists());

    engine->startMixer();
    engine->startMixer();
    EXPECT_TRUE(engine->isMixerRunning());
    EXPECT_TRUE(juceMessageManagerExists());

    engine->stopMixer();
    engine->stopMixer();
    EXPECT_FALSE(engine->isMixerRunning());
    EXPECT_FALSE(juceMessageManagerExists());
}

TEST_F(AudioEngineTest, LatencyNamesReachTheMixer)
{
    const struct
    {
        const char *name;
        int mode;
    } cases[] = {{"ULTRA-low", 0}, {"High", 3}, {"normal", 1}, {"", 1}};
    for (const auto &c : cases) {
        // The names reach the mixer's latency mode with case ignored: ULTRA-low gives 0 and High
        // gives 3, while "normal" and the empty name fall back to 1.
        engine->setLatency(QString::fromUtf8(c.name));
        EXPECT_EQ(engine->mixer()->latencyMode(), c.mode) << c.name;
    }
}

TEST_F(AudioEngineTest, SubmixTypesAreRegisteredByName)
{
    for (const char *name :
         {"SubmixID", "QList<SubmixID>", "QVector<SubmixID>", "AudioSampleStatus", "ChannelLevel"})
        EXPECT_TRUE(QMetaType::fromName(name).isValid()) << name;
    // SubmixID is registered as int and QVector<SubmixID> as QList<int>, so a queued call may use
    // either spelling.
    EXPECT_EQ(QMetaType::fromName("SubmixID"), QMetaType::fromType<int>());
    EXPECT_EQ(QMetaType::fromName("QVector<SubmixID>"), QMetaType::fromType<QList<int>>());
}

TEST_F(AudioEngineTest, ConfigurationTravelsByNameWithSubmixLists)
{
    const QStringList inputs = {QStringLiteral("Microphone"), QStringLiteral("A - Channel Tovalo Quillon")};
    const QStringList outputs = {QStringLiteral("Stream Mix - Tovalo Quillon"), QStringLiteral("Headphones")};
    const QList<SubmixID> submixes = {Submix::Stream, Submix::Monitor};

    // As the mixer screen invokes it; the QVector spelling reaches the same slot.
    bool accepted = false;
    // The blocking queued call runs the slot on the engine's thread and waits, so accepted is
    // written before it is checked. The 14400 arrives as the mixer's ring capacity.
    ASSERT_TRUE(QMetaObject::invokeMethod(engine, "callSetMixerConfiguration", Qt::BlockingQueuedConnection,
                                          Q_RETURN_ARG(bool, accepted), Q_ARG(int, 14400),
                                          Q_ARG(QStringList, inputs), Q_ARG(QStringList, outputs),
                                          Q_ARG(QVector<SubmixID>, submixes)));
    EXPECT_TRUE(accepted);
    // The direct call with the same lists is also accepted while the mixer is stopped.
    EXPECT_TRUE(engine->setMixerConfiguration(inputs, outputs, submixes));
    EXPECT_EQ(engine->mixer()->ringCapacity(), 14400);

    // The configuration is reported only while the mixer runs, hence the start before reading it
    // back.
    engine->startMixer();
    QStringList gotInputs, gotOutputs;
    QList<SubmixID> gotSubmixes;
    engine->getMixerConfiguration(gotInputs, gotOutputs, gotSubmixes);
    EXPECT_EQ(gotInputs, inputs);
    EXPECT_EQ(gotOutputs, outputs);
    EXPECT_EQ(gotSubmixes, submixes);
    engine->stopMixer();

    // A list that leaves an output without a submix is refused and changes nothing.
    EXPECT_FALSE(engine->setMixerConfiguration(inputs, outputs, {Submix::Stream}));
    EXPECT_FALSE(engine->setMixerConfiguration(inputs, outputs, {Submix::Stream, Submix::None}));
    // Headphones is still output 1 from the accepted configuration.
    EXPECT_EQ(engine->mixer()->outputIndex(outputs.at(1)), 1);
}

TEST_F(AudioEngineTest, SignalsCarrySubmixAndSampleStatusAcrossThreads)
{
    SubmixID notStartedSubmix = -1;
    QString notStartedDevice;
    QThread *deliveredOn = nullptr;
    // With receiver as context, delivery is queued onto the test thread, which deliveredOn
    // confirms.
    QObject::connect(engine, &AudioEngine::audioNotStarted, &receiver,
                     [&](SubmixID submix, const QString &device) {
                         notStartedSubmix = submix;
                         notStartedDevice = device;
                         deliveredOn = QThread::currentThread();
                     });
    AudioSampleStatus stopped;
    SubmixID stoppedSubmix = -1;
    QObject::connect(engine, &AudioEngine::audioSamplePlaybackStopped, &receiver,
                     [&](const QString &, AudioSampleStatus status, SubmixID submix) {
                         stopped = status;
                         stoppedSubmix = submix;
                     });

    std::thread device([this] {
        engine->onAudioNotStarted(Submix::VirtualMix2, QStringLiteral("Headphones"));
        // After the queued trip the test checks loop true, durationMs 1500 and playStyle 2 from
        // this aggregate.
        engine->onSamplePlaybackStopped(QStringLiteral("A1"), AudioSampleStatus{false, true, 1500, 0, 2},
                                        Submix::VirtualMix1);
    });
    device.join();

    EXPECT_TRUE(waitFor([&] { return notStartedSubmix == Submix::VirtualMix2; }))
        << "notStartedSubmix is " << notStartedSubmix;
    EXPECT_EQ(notStartedDevice, QStringLiteral("Headphones"));
    EXPECT_EQ(deliveredOn, QThread::currentThread());
    EXPECT_TRUE(waitFor([&] { return stoppedSubmix == Submix::VirtualMix1; }))
        << "stoppedSubmix is " << stoppedSubmix;
    EXPECT_TRUE(stopped.loop);
    EXPECT_EQ(stopped.durationMs, 1500);
    EXPECT_EQ(stopped.playStyle, 2);
}

// The GUI holds the engine lock while it waits for the blocking start. Engine-thread work that
// needs the engine lock and was queued ahead of the start must not make both threads wait for
// each other: it runs after the start, once the lock is free.
TEST_F(AudioEngineTest, LockedWorkQueuedAheadOfBlockingStartCannotDeadlock)
{
    // The counter is connected before the lock is taken and counts restart signals on the test
    // thread.
    const auto restarts = count(&AudioEngine::audioMixerRestartRequired);
    {
        DeadlockWatchdog watchdog("blocking start behind engine-thread work that takes the engine lock");
        QMutexLocker locker(&engine->engineLock());
        ASSERT_TRUE(QMetaObject::invokeMethod(engine, "callRestartMixer", Qt::QueuedConnection));
        engine->startMixer();
        EXPECT_TRUE(engine->isMixerRunning());

        // The same with the start invoked by name, as the mixer screen does.
        engine->stopMixer();
        ASSERT_TRUE(QMetaObject::invokeMethod(engine, "callRestartMixer", Qt::QueuedConnection));
        ASSERT_TRUE(QMetaObject::invokeMethod(engine, "callStartMixer", Qt::BlockingQueuedConnection));
        EXPECT_TRUE(engine->isMixerRunning());

        // Waiting 50 ms while still holding the lock gives queued work its chance to run. No
        // signal means that work waited for the lock.
        QTest::qWait(50);
        EXPECT_EQ(*restarts, 0) << "work needing the lock ran while the GUI held it";
    }
    // Once the lock is free. The stop cancelled the restart queued before it; the one queued
    // after it signals.
    EXPECT_TRUE(waitFor([&] { return *restarts == 1; })) << "*restarts is " << *restarts;
    // 50 ms more confirms that the cancelled restart never signals late.
    QTest::qWait(50);
    EXPECT_EQ(*restarts, 1);
    engine->stopMixer();
}

QUILLON_TEST_LABELS(AudioEngineInstance, realtime);

TEST(AudioEngineInstance, DestroyInstanceTwiceDeletesOnceThenDoesNothing)
{
    // This suite has no fixture, so it starts with no instance and manages the singleton itself.
    ASSERT_EQ(AudioEngine::instance(), nullptr);
    AudioEngine *engine = AudioEngine::createInstance();
    // A second createInstance returns the same engine, not a new one.
    EXPECT_EQ(AudioEngine::createInstance(), engine);
    engine->startMixer();

    AudioEngine::destroyInstance();
    EXPECT_EQ(AudioEngine::instance(), nullptr);
    EXPECT_FALSE(juceMessageManagerExists());
    // The second destroyInstance finds no instance and does nothing.
    AudioEngine::destroyInstance();
    EXPECT_EQ(AudioEngine::instance(), nullptr);
}

TEST(AudioEngineInstance, DeletingARunningEngineStopsItsMixer)
{
    // An engine constructed directly becomes instance(), and setMixer supplies the mixer that
    // startMixer runs.
    auto engine = std::make_unique<AudioEngine>();
    EXPECT_EQ(AudioEngine::instance(), engine.get());
    engine->setMixer(std::make_unique<AudioMixer>());
    engine->startMixer();
    ASSERT_TRUE(juceMessageManagerExists());

    // Deleting the running engine without a stopMixer call clears instance() and deletes the JUCE
    // message manager.
    engine.reset();
    EXPECT_EQ(AudioEngine::instance(), nullptr);
    EXPECT_FALSE(juceMessageManagerExists());
}

} // namespace
