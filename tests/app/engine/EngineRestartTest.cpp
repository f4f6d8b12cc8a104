// The delayed restart across a stop: a restart asked for by one run never reaches the stopped
// mixer or the next run, and the next run's own request is taken. Where the timer would have
// to fire at an exact moment, its slot is invoked directly, so the cases do not hang on timing.
#include "DeadlockWatchdog.h"

#include "engine/AudioEngine.h"
#include "support/TestLabels.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutexLocker>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class EngineRestartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = AudioEngine::createInstance();
        ASSERT_NE(engine, nullptr);
        QObject::connect(engine, &AudioEngine::audioMixerRestartRequired, &receiver, [this] { ++restarts; });
    }
    void TearDown() override
    {
        DeadlockWatchdog watchdog("destroyInstance");
        AudioEngine::destroyInstance();
    }

    AudioEngine *engine = nullptr;
    QObject receiver;
    int restarts = 0;
};

QUILLON_TEST_LABELS(EngineRestartTest, realtime);

TEST_F(EngineRestartTest, StopCancelsThePendingRestart)
{
    engine->startMixer();
    engine->requestMixerRestart();
    engine->stopMixer();
    QTest::qWait(800);
    EXPECT_EQ(restarts, 0) << "the stopped mixer was asked to restart";

    // A timer slot that runs after the stop all the same finds nothing to restart.
    ASSERT_TRUE(QMetaObject::invokeMethod(engine, "callRestartMixer", Qt::BlockingQueuedConnection));
    QCoreApplication::processEvents();
    EXPECT_EQ(restarts, 0) << "the stopped mixer was asked to restart";

    // Nothing stays pending: the next run's request gives its own restart, a full delay later.
    engine->startMixer();
    QElapsedTimer clock;
    clock.start();
    engine->requestMixerRestart();
    EXPECT_TRUE(QTest::qWaitFor([&] { return restarts == 1; }, 5000)) << "restarts " << restarts;
    EXPECT_GE(clock.elapsed(), 450);
    engine->stopMixer();
}

TEST_F(EngineRestartTest, RestartWaitingForTheLockAcrossAStopNeverReachesTheNextRun)
{
    engine->startMixer();
    {
        DeadlockWatchdog watchdog("stop and start behind restart work that waits for the engine lock");
        // The timer fires while the GUI holds the engine lock, which it keeps through a stop
        // and a start: the restart work waits for the lock behind them.
        QMutexLocker locker(&engine->engineLock());
        ASSERT_TRUE(QMetaObject::invokeMethod(engine, "callRestartMixer", Qt::QueuedConnection));
        engine->stopMixer();
        engine->startMixer();
        ASSERT_TRUE(engine->isMixerRunning());
    }
    QTest::qWait(100);
    EXPECT_EQ(restarts, 0) << "the previous run's restart reached this one";
    engine->stopMixer();
}

} // namespace
