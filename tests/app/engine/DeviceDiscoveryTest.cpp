/*
 * Tests how the audio engine names, lists and watches devices on the simulated hardware. The name
 * rules and the engine-less listing run without the fixture. Each fixture test starts from a
 * manual-clock scenario with no real system devices plus one microphone and one speakers device,
 * creates the engine, and records its presence, list-change and status signals on the test thread.
 * A test changes devices step by step and calls settle with the running total of list changes
 * after each step, so the expected counts build up across the test. TearDown destroys the engine
 * before resetting the simulator.
 */
#include "engine/AudioEngine.h"
#include "platform/StravonSimulator.h"
#include "support/TestLabels.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {
// Every test reaches the same simulator, so SetUp and TearDown each apply a scenario to reset it.
StravonSimulator &simulator()
{
    return StravonSimulator::instance();
}

// The microphone carries the numbered "(2- ...)" form of a system name and the speakers the
// unnumbered one.
const QString Microphone = QStringLiteral("Microphone (2- USB Audio)");
const QString Speakers = QStringLiteral("Speakers (USB Audio)");
const QString Headset = QStringLiteral("Headset Microphone");

// One online or offline signal. operator== and PrintTo let EXPECT_EQ compare and print whole lists
// of them.
struct PresenceEvent
{
    QString name;
    bool input;
    bool online;
    bool operator==(const PresenceEvent &other) const
    {
        return name == other.name && input == other.input && online == other.online;
    }
};

// gtest finds this overload by argument-dependent lookup, so a failure prints e.g.
// "offline(Microphone (2- USB Audio), input)".
void PrintTo(const PresenceEvent &event, std::ostream *out)
{
    *out << (event.online ? "online(" : "offline(") << event.name.toStdString() << ", "
         << (event.input ? "input" : "output") << ')';
}

// The simulated hardware attached with two extra system devices (a microphone and speakers)
// and none of the machine's real ones; the engine's signals are counted on this thread.
class DeviceDiscoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SimulationScenario scenario = SimulationScenario::defaults();
        scenario.clock = SimulatorClock::Mode::Manual;
        scenario.systemDevices = false;
        // A fatal failure here makes gtest skip the test body, so no test runs on a half-made
        // scenario.
        ASSERT_TRUE(simulator().applyScenario(scenario));
        // The flag is true for an input device.
        ASSERT_TRUE(simulator().addSystemDevice(Microphone, true, 44100));
        ASSERT_TRUE(simulator().addSystemDevice(Speakers, false, 48000));

        // The devices are added first so that the engine starts with them present.
        engine = AudioEngine::createInstance();
        // With receiver as the context object, each lambda runs on the receiver's thread, the test
        // thread. Signals emitted elsewhere are queued, so events and the counters are only
        // touched while the test runs the event loop.
        QObject::connect(engine, &AudioEngine::audioDeviceOnline, &receiver,
                         [this](const QString &name, bool input) {
                             events.append({name, input, true});
                         });
        QObject::connect(engine, &AudioEngine::audioDeviceOffline, &receiver,
                         [this](const QString &name, bool input) {
                             events.append({name, input, false});
                         });
        QObject::connect(engine, &AudioEngine::audioOutputDeviceListChanged, &receiver,
                         [this] { ++listChanges; });
        QObject::connect(engine, &AudioEngine::stravonDeviceStatusChanged, &receiver, [this] {
            ++statusChanges;
            // This is read inside the slot, so it is the presence as of each status signal, not a
            // later value.
            presentAtStatus = engine->isStravonDevicePresent();
        });
    }
    void TearDown() override
    {
        // The engine goes first, so no handling of the reset below can reach a destroyed engine.
        AudioEngine::destroyInstance();
        SimulationScenario scenario = SimulationScenario::defaults();
        scenario.systemDevices = false;
        simulator().applyScenario(scenario);
    }

    // Waits until the engine has handled `expected` device list changes in all, then a while
    // longer to see that no further handling follows.
    void settle(int expected)
    {
        // qWaitFor runs the event loop, which lets the queued signals arrive, for up to 3000 ms.
        EXPECT_TRUE(QTest::qWaitFor([&] { return listChanges >= expected; }, 3000));
        // The extra 200 ms lets a surplus change show up, and the EXPECT_EQ below then fails on
        // any count above expected.
        QTest::qWait(200);
        EXPECT_EQ(listChanges, expected);
    }

    AudioEngine *engine = nullptr;
    QObject receiver;
    QList<PresenceEvent> events;
    int listChanges = 0;
    int statusChanges = 0;
    bool presentAtStatus = false;
};
} // namespace

TEST(DeviceNameRules, CleanDeviceName)
{
    const struct
    {
        const char *name, *cleaned;
    } cases[] = {
        {"Speakers (2- USB Audio)", "Speakers USB Audio"},
        {"Speakers (USB Audio)", "Speakers USB Audio"},
        // Exactly one digit before the hyphen counts as the system's number.
        {"Line (12- Device)", "Line 12- Device"},
        {"Mic(3- Webcam)", "Mi Webcam"}, // the character before the parenthesis goes too
        {"Headset", "Headset"},
        {"", ""},
    };
    // Streaming c.name labels a failing case with its raw input.
    for (const auto &c : cases)
        EXPECT_EQ(AudioEngine::cleanDeviceName(QString::fromUtf8(c.name)), QString::fromUtf8(c.cleaned))
            << c.name;
}

// A mix endpoint's name counts anywhere in a longer name and in any case. "Stream Mix" alone, a
// channel endpoint and a virtual input name do not count.
TEST(DeviceNameRules, HardwareEndpointsAreRecognisedAnywhereInTheNameIgnoringCase)
{
    for (const QString &mix : StravonEndpoints::MixEndpoints) {
        EXPECT_TRUE(AudioEngine::isStravonMixEndpoint(mix)) << mix.toStdString();
        EXPECT_TRUE(AudioEngine::isStravonMixEndpoint(QStringLiteral("2- ") + mix.toUpper()));
    }
    EXPECT_TRUE(AudioEngine::isStravonMixEndpoint(QStringLiteral("Stream Mix - Tovalo Quillon (Stravon)")));
    EXPECT_FALSE(AudioEngine::isStravonMixEndpoint(QStringLiteral("Stream Mix")));
    EXPECT_FALSE(AudioEngine::isStravonMixEndpoint(StravonEndpoints::ChannelEndpoints[0]));
    EXPECT_FALSE(AudioEngine::isStravonMixEndpoint(StravonEndpoints::virtualInputName(0)));

    // "virtual input" must appear as two words in any case. Without the space, or in a virtual
    // mix's name, it does not match.
    EXPECT_TRUE(AudioEngine::isVirtualInputName(QStringLiteral("Virtual input C")));
    EXPECT_TRUE(AudioEngine::isVirtualInputName(QStringLiteral("MY VIRTUAL INPUT")));
    EXPECT_FALSE(AudioEngine::isVirtualInputName(QStringLiteral("Virtual Mix 1 - Tovalo Quillon")));
    EXPECT_FALSE(AudioEngine::isVirtualInputName(QStringLiteral("Virtualinput")));
}

TEST(DeviceNameRules, NoEngineListsNothing)
{
    // This also checks that no engine survived an earlier test, since the lists come back empty
    // only without one.
    ASSERT_EQ(AudioEngine::instance(), nullptr);
    QStringList inputs{QStringLiteral("stale")}, outputs{QStringLiteral("stale")};
    // Old contents are cleared rather than kept: both lists started with "stale".
    AudioEngine::getAudioDeviceNames(inputs, outputs);
    EXPECT_TRUE(inputs.isEmpty());
    EXPECT_TRUE(outputs.isEmpty());
}

QUILLON_TEST_LABELS(DeviceDiscoveryTest, realtime);

TEST_F(DeviceDiscoveryTest, ListsHideTheHardwareEndpointsAndOfferTheMixesFirst)
{
    // Devices whose names carry a hardware endpoint's name, in other case or with more words.
    const QString streamCopy = QStringLiteral("STREAM MIX - TOVALO QUILLON");
    // The "(2- ...)" suffix and the upper- and lower-case copies all still contain an endpoint's
    // name, so none of these three may appear in either list.
    const QString streamMore = QStringLiteral("Stream Mix - Tovalo Quillon (2- Stravon)");
    const QString channelC = QStringLiteral("c - channel TOVALO quillon");
    ASSERT_TRUE(simulator().addSystemDevice(streamCopy, true, 48000));
    ASSERT_TRUE(simulator().addSystemDevice(streamMore, true, 48000));
    ASSERT_TRUE(simulator().addSystemDevice(channelC, false, 48000));

    QStringList mixes;
    for (const QString &mix : StravonEndpoints::MixEndpoints)
        mixes << mix;
    for (bool attached : {true, false}) {
        SCOPED_TRACE(attached ? "attached" : "detached");
        simulator().setAttached(attached);
        QStringList inputs, outputs;
        AudioEngine::getAudioDeviceNames(inputs, outputs);
        // The hardware's own microphone comes and goes with the hardware.
        const QStringList expected
            = attached ? QStringList{StravonEndpoints::HardwareInput, Microphone} : QStringList{Microphone};
        EXPECT_EQ(inputs, expected);
        // The outputs are the same whether attached or not: the mix endpoints come first even
        // while detached, then the system speakers.
        EXPECT_EQ(outputs, mixes + QStringList{Speakers});
    }
}

TEST_F(DeviceDiscoveryTest, WatchedDeviceGoingAndComingIsReportedOnceEach)
{
    // Speakers is named twice, in two cases, yet the expected list below holds one event per
    // Speakers change.
    engine->setWatchedDevices({Microphone, Headset}, {Speakers, Speakers.toLower()});

    simulator().removeSystemDevice(Microphone, true);
    // Each add or remove is one list change, so the totals rise 1 to 6 across the steps.
    settle(1);
    EXPECT_EQ(events, (QList<PresenceEvent>{{Microphone, true, false}}));

    simulator().addSystemDevice(Microphone, true, 44100);
    settle(2);
    // The headset was absent when watched: its arrival is news too.
    simulator().addSystemDevice(Headset, true, 48000);
    settle(3);
    simulator().removeSystemDevice(Speakers, false);
    settle(4);
    simulator().addSystemDevice(Speakers, false, 48000);
    settle(5);
    // Unrelated changes report nothing for the watched names.
    simulator().addSystemDevice(QStringLiteral("Line In"), true, 48000);
    settle(6);

    const QList<PresenceEvent> expected = {
        {Microphone, true, false}, {Microphone, true, true}, {Headset, true, true},
        {Speakers, false, false},  {Speakers, false, true},
    };
    EXPECT_EQ(events, expected);
}

TEST_F(DeviceDiscoveryTest, NewWatchReplacesTheOldOne)
{
    engine->setWatchedDevices({Microphone}, {Speakers});
    // The second call drops Microphone from the inputs, so its removal is counted as a list change
    // but reports nothing.
    engine->setWatchedDevices({}, {Speakers});
    simulator().removeSystemDevice(Microphone, true);
    settle(1);
    EXPECT_TRUE(events.isEmpty());

    // Watched while absent, then gone still: nothing to report.
    engine->setWatchedDevices({Microphone}, {});
    simulator().removeSystemDevice(Speakers, false);
    settle(2);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(DeviceDiscoveryTest, DetachAndAttachUpdateThePresenceThroughTheListChange)
{
    // The fixture starts with the hardware attached.
    ASSERT_TRUE(engine->isStravonDevicePresent());
    // Detaching changes both lists at once: one check handles the burst.
    simulator().setAttached(false);
    settle(1);
    // The status slot runs exactly once per attach or detach, and its snapshot shows the new
    // presence.
    EXPECT_EQ(statusChanges, 1);
    EXPECT_FALSE(presentAtStatus);

    simulator().setAttached(true);
    settle(2);
    EXPECT_EQ(statusChanges, 2);
    EXPECT_TRUE(presentAtStatus);

    // A second device joins while the first stays: the count changes once.
    simulator().usbDriver().setDeviceCount(2);
    simulator().addSystemDevice(Headset, true, 48000);
    settle(3);
    EXPECT_EQ(statusChanges, 3);
    EXPECT_TRUE(presentAtStatus);

    // With no watch at all a list change still reaches the screens, and changes nothing else.
    simulator().removeSystemDevice(Headset, true);
    settle(4);
    // With the device count unchanged by the removal, no status signal follows; the count stays at
    // 3 from the step before.
    EXPECT_EQ(statusChanges, 3);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(DeviceDiscoveryTest, DeviceChangeWaitsWhileTheGuiHoldsTheEngineLock)
{
    // This shows that a device change is held back, not lost, while the GUI thread holds the
    // engine lock.
    engine->setWatchedDevices({Microphone}, {});
    {
        QMutexLocker locker(&engine->engineLock());
        simulator().removeSystemDevice(Microphone, true);
        // The engine thread keeps serving blocking slots meanwhile.
        engine->startMixer();
        // startMixer returns while the lock is held, so serving it does not wait on the lock.
        EXPECT_TRUE(engine->isMixerRunning());
        QTest::qWait(200);
        // After 200 ms under the lock, the list change has not been handled.
        EXPECT_EQ(listChanges, 0);
    }
    // Once the lock is released, exactly one change is handled and the watched removal is
    // reported.
    settle(1);
    EXPECT_EQ(events, (QList<PresenceEvent>{{Microphone, true, false}}));
    engine->stopMixer();
}

TEST_F(DeviceDiscoveryTest, EngineEndsWithAChangePending)
{
    engine->setWatchedDevices({Microphone}, {});
    simulator().removeSystemDevice(Microphone, true);
    // The engine is destroyed while the removal is still unhandled. The 100 ms wait then shows
    // that no list-change signal arrives afterwards.
    AudioEngine::destroyInstance();
    QTest::qWait(100);
    EXPECT_EQ(listChanges, 0);
}
