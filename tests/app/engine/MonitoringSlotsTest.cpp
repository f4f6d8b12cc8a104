#include "engine/AudioEngine.h"
#include "engine/AudioMixer.h"
#include "engine/AudioSubmixOutput.h"
#include "support/TestLabels.h"

#include <QMetaObject>
#include <QMutexLocker>

#include <gtest/gtest.h>

namespace {

QUILLON_TEST_LABELS(MonitoringSlots, realtime);

// The monitoring commands are blocking invocations by name that never take the engine lock,
// so the GUI may hold it while it waits. They act on the configured device objects; no
// device needs to be open for that.
TEST(MonitoringSlots, EnableAndDisableByNameWhileTheCallerHoldsTheEngineLock)
{
    AudioEngine *engine = AudioEngine::createInstance();
    ASSERT_NE(engine, nullptr);
    AudioMixer *mixer = engine->mixer();
    ASSERT_NE(mixer, nullptr);
    ASSERT_TRUE(QMetaObject::invokeMethod(
        engine, "callSetMixerConfiguration", Qt::BlockingQueuedConnection, Q_ARG(int, 14400),
        Q_ARG(QStringList, {QStringLiteral("Mic")}),
        Q_ARG(QStringList, (QStringList{QStringLiteral("Monitor out"), QStringLiteral("Mix 2 out")})),
        Q_ARG(QList<SubmixID>, (QList<SubmixID>{Submix::Monitor, Submix::VirtualMix1}))));
    ASSERT_EQ(mixer->outputCount(), 2);

    {
        QMutexLocker locker(&engine->engineLock());
        ASSERT_TRUE(QMetaObject::invokeMethod(engine, "callEnableMonitoring", Qt::BlockingQueuedConnection,
                                              Q_ARG(SubmixID, Submix::VirtualMix1)));
        EXPECT_EQ(mixer->monitoredOutput(), 1);
        EXPECT_TRUE(mixer->output(1)->isSilenced());
        ASSERT_TRUE(QMetaObject::invokeMethod(engine, "callDisableMonitoring", Qt::BlockingQueuedConnection));
        EXPECT_EQ(mixer->monitoredOutput(), Submix::None);
        EXPECT_FALSE(mixer->output(1)->isSilenced());
    }
    AudioEngine::destroyInstance();
}

} // namespace
