// JUCE's message loop on a Qt thread: messages, timers and descriptor changes wake the thread,
// and an idle loop does not.
#include "engine/JuceRunLoopWatch.h"
#include "support/TestLabels.h"

#include <QMetaObject>
#include <QTest>
#include <QThread>

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <unistd.h>

namespace {

// A Qt thread that is JUCE's message thread, its loop served by a watch.
class JuceRunLoopWatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        thread.start();
        watch = new JuceRunLoopWatch;
        watch->moveToThread(&thread);
        onThread([this] {
            juce::MessageManager::getInstance();
            watch->start();
        });
    }
    void TearDown() override
    {
        onThread([this] {
            timer.reset();
            watch->stop();
            juce::DeletedAtShutdown::deleteAll();
            juce::MessageManager::deleteInstance();
            delete watch;
        });
        thread.quit();
        thread.wait();
    }
    template <typename Work> void onThread(Work work)
    {
        QMetaObject::invokeMethod(watch, work, Qt::BlockingQueuedConnection);
    }
    quint64 wakes()
    {
        quint64 count = 0;
        onThread([&] { count = watch->wakeCount(); });
        return count;
    }

    struct Ticker : juce::Timer
    {
        std::atomic<int> ticks{0};
        void timerCallback() override { ++ticks; }
    };

    QThread thread;
    JuceRunLoopWatch *watch = nullptr;
    std::unique_ptr<Ticker> timer;
};
QUILLON_TEST_LABELS(JuceRunLoopWatchTest, realtime);

TEST_F(JuceRunLoopWatchTest, MessagesAndTimersWakeTheThreadAndAnIdleLoopSleeps)
{
    std::atomic<bool> ran{false};
    std::atomic<bool> onMessageThread{false};
    juce::MessageManager::callAsync([&] {
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        ran = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.load(); }, 5000));
    EXPECT_TRUE(onMessageThread.load());

    onThread([this] {
        timer = std::make_unique<Ticker>();
        timer->startTimer(10);
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer->ticks.load() >= 3; }, 5000));
    onThread([this] { timer->stopTimer(); });

    // Nothing posted and no timer running: the thread is not woken at all, however long it
    // sits (a polling pump would have run every few milliseconds). A tick already in flight
    // when the timer stopped may still arrive.
    const quint64 before = wakes();
    QThread::msleep(200);
    EXPECT_LE(wakes() - before, 1u);

    // Still served after the quiet spell.
    ran = false;
    juce::MessageManager::callAsync([&] { ran = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.load(); }, 5000));
}

TEST_F(JuceRunLoopWatchTest, DescriptorsAddedLaterAreWatchedAndAStoppedWatchServesNone)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    std::atomic<int> reads{0};
    // Registered from another thread, as JUCE's windows and hosted plug-ins may.
    juce::LinuxEventLoop::registerFdCallback(pipeFds[0], [&](int fd) {
        char byte;
        if (::read(fd, &byte, 1) == 1)
            ++reads;
    });
    const char byte = 1;
    ASSERT_EQ(::write(pipeFds[1], &byte, 1), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reads.load() == 1; }, 5000));

    // A stopped watch serves nothing: the descriptor stays readable and unread.
    onThread([this] { watch->stop(); });
    ASSERT_EQ(::write(pipeFds[1], &byte, 1), 1);
    QThread::msleep(50);
    EXPECT_EQ(reads.load(), 1);
    juce::LinuxEventLoop::unregisterFdCallback(pipeFds[0]);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

} // namespace
