/*
 * Tests the engine as a client of the simulated USB driver library and the simulated ASIO driver.
 * It covers profile selection for each device and direction, the preferred ASIO device, presence
 * tracking with its status signal, library load and version errors, and driver reset requests. The
 * simulator is a process-wide singleton. Before each test the fixture puts it in a known state
 * with a manual clock and no system devices. Each test then shapes the hardware and only
 * afterwards creates the engine, which TearDown destroys before it reapplies the defaults for the
 * next test.
 */
#include "DeadlockWatchdog.h"

#include "engine/AudioEngine.h"
#include "platform/PlatformAudioDeviceManager.h"
#include "platform/SimulatedAsioDriver.h"
#include "platform/SimulatedAudioDevices.h"
#include "platform/StravonSimulator.h"
#include "support/TestLabels.h"

#include <QMutexLocker>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {
using namespace std::chrono_literals;

// The singleton keeps its state from test to test, which is why SetUp and TearDown both reapply a
// scenario.
StravonSimulator &simulator()
{
    return StravonSimulator::instance();
}

// The simulated driver library that records every call it receives and lets a test inject counts,
// errors and device contents.
SimulatedUsbDriver &usb()
{
    return simulator().usbDriver();
}

// The simulated hardware in a known state; the engine is created by each test once the
// simulator is set up as the test needs.
class DriverClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SimulationScenario scenario = SimulationScenario::defaults();
        // With a manual clock, no audio time passes unless a test advances it.
        scenario.clock = SimulatorClock::Mode::Manual;
        scenario.systemDevices = false;
        ASSERT_TRUE(simulator().applyScenario(scenario));
    }
    // The engine is destroyed before the scenario is reapplied. The scenario overrides only
    // systemDevices, so device counts, errors or detachment set by a test are reset to their
    // defaults.
    void TearDown() override
    {
        AudioEngine::destroyInstance();
        SimulationScenario scenario = SimulationScenario::defaults();
        scenario.systemDevices = false;
        simulator().applyScenario(scenario);
    }

    // The connections are made only after createInstance returns, so a signal emitted while the
    // engine is being constructed is never counted. Both connections are bound to receiver and end
    // with the fixture.
    AudioEngine *createEngine()
    {
        engine = AudioEngine::createInstance();
        QObject::connect(engine, &AudioEngine::stravonDeviceStatusChanged, &receiver,
                         [this] { ++statusSignals; });
        QObject::connect(engine, &AudioEngine::audioMixerRestartRequired, &receiver,
                         [this] { ++restartSignals; });
        return engine;
    }

    // Reads the profile the simulated device currently has selected for the direction, looked up
    // by device index.
    static QString selected(int device, unsigned direction)
    {
        return usb().device(device).selectedProfile[direction];
    }

    // Set by createEngine and released only through AudioEngine::destroyInstance, never deleted
    // here.
    AudioEngine *engine = nullptr;
    QObject receiver;
    int statusSignals = 0;
    int restartSignals = 0;
};
} // namespace

QUILLON_TEST_LABELS(DriverClientTest, realtime);

TEST_F(DriverClientTest, TwoDevicesGetTheirProfilesAndThePreferredDeviceIsSetOnce)
{
    // Two devices: device 0 is expected to get the profiles whose names contain virt, and device 1
    // to keep its no_virt ones.
    usb().setDeviceCount(2);
    usb().clearCalls();
    createEngine();

    EXPECT_TRUE(engine->isStravonDevicePresent());
    EXPECT_EQ(selected(0, TUsbAudio::DirectionPlayback), QStringLiteral("plb_virt"));
    EXPECT_EQ(selected(0, TUsbAudio::DirectionRecording), QStringLiteral("rec_virt"));
    EXPECT_EQ(selected(1, TUsbAudio::DirectionPlayback), QStringLiteral("plb_no_virt"));
    EXPECT_EQ(selected(1, TUsbAudio::DirectionRecording), QStringLiteral("rec_no_virt"));
    // Exactly one SetPreferredASIODevice call is made for two devices, and it names device 0's
    // ASIO instance.
    EXPECT_EQ(usb().countCalls(QStringLiteral("SetPreferredASIODevice")), 1);
    EXPECT_EQ(usb().preferredAsioInstance(), SimulatedUsbDriver::asioInstanceValue(0));
    // Every device opened is closed again.
    EXPECT_EQ(usb().countCalls(QStringLiteral("OpenDeviceByIndex")),
              usb().countCalls(QStringLiteral("CloseDevice")));
}

TEST_F(DriverClientTest, CountAndPresenceChangesSignalOnceEach)
{
    createEngine();
    ASSERT_TRUE(engine->isStravonDevicePresent());

    // Repeating an update with nothing changed emits nothing. Each later pair of updates shows
    // that only a change of count or presence signals.
    engine->updateStravonDeviceStatus();
    EXPECT_EQ(statusSignals, 0); // nothing changed

    usb().setDeviceCount(2); // present all along, one more device
    engine->updateStravonDeviceStatus();
    engine->updateStravonDeviceStatus();
    EXPECT_EQ(statusSignals, 1);
    EXPECT_TRUE(engine->isStravonDevicePresent());

    simulator().setAttached(false); // enumeration works and counts 0
    engine->updateStravonDeviceStatus();
    engine->updateStravonDeviceStatus();
    EXPECT_EQ(statusSignals, 2);
    EXPECT_FALSE(engine->isStravonDevicePresent());

    simulator().setAttached(true);
    engine->updateStravonDeviceStatus();
    EXPECT_EQ(statusSignals, 3);
    EXPECT_TRUE(engine->isStravonDevicePresent());

    // A failed enumeration counts as absent, so it signals like a detach.
    usb().setEnumerationError(TUsbAudio::StatusFailed);
    engine->updateStravonDeviceStatus();
    engine->updateStravonDeviceStatus();
    EXPECT_EQ(statusSignals, 4);
    EXPECT_FALSE(engine->isStravonDevicePresent());
}

TEST_F(DriverClientTest, FailedLoadLeavesTheHardwareAbsentUntilReloaded)
{
    // With a load error, the engine makes no call to the library at all.
    usb().setLoadError(2);
    usb().clearCalls();
    createEngine();
    EXPECT_FALSE(engine->isStravonDevicePresent());
    EXPECT_TRUE(usb().calls().isEmpty());

    QString error;
    // The reload fails with the library's error text for the same code. Presence stays false, so
    // no status signal is emitted.
    EXPECT_FALSE(engine->reloadDriverApi(error));
    EXPECT_EQ(error, TUsbAudioApiDll::errorText(2));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(statusSignals, 0);

    usb().setLoadError(0);
    // Presence turns true only through a successful reload, which gives exactly one status signal.
    EXPECT_TRUE(engine->reloadDriverApi(error));
    EXPECT_TRUE(engine->isStravonDevicePresent());
    EXPECT_EQ(statusSignals, 1);
    // Loaded already: code 1.
    EXPECT_FALSE(engine->reloadDriverApi(error));
    EXPECT_EQ(error, TUsbAudioApiDll::errorText(TUsbAudioApiDll::AlreadyLoaded));
}

TEST_F(DriverClientTest, LibraryOfAnotherInterfaceVersionIsRefused)
{
    // A library reporting interface version 5.11 is refused both at creation and on reload.
    usb().setApiVersion(5, 11);
    createEngine();
    EXPECT_FALSE(engine->isStravonDevicePresent());
    QString error;
    EXPECT_FALSE(engine->reloadDriverApi(error));
    EXPECT_EQ(error, TUsbAudioApiDll::errorText(TUsbAudio::StatusVersionMismatch));
}

// Each case rewrites device 0 and creates a fresh engine. It then checks which profile ends up
// selected in each direction, where plb_default and rec_default are the device's untouched
// selection.
TEST_F(DriverClientTest, ProfileSelectionCases)
{
    struct Case
    {
        const char *what;
        QStringList playbackProfiles, recordingProfiles;
        bool playbackQueryFails;
        bool noPlaybackFormats;
        const char *expectedPlayback, *expectedRecording;
    };
    // The recording list shared by the cases that vary only playback, with rec_virt in second
    // place.
    const QStringList plainRecording = {QStringLiteral("rec_default"), QStringLiteral("rec_virt")};
    const Case cases[] = {
        {"the third of three records",
         {"plb_a", "plb_b", "plb_virt"},
         plainRecording,
         false,
         false,
         "plb_virt",
         "rec_virt"},
        {"no matching name keeps the profile",
         {"plb_a"},
         {"rec_a"},
         false,
         false,
         "plb_default",
         "rec_default"},
        // The recording list is read with its own capacity, not the playback list's.
        {"recording list longer than playback list",
         {"plb_virt"},
         {"rec_a", "rec_b", "rec_c", "rec_virt"},
         false,
         false,
         "plb_virt",
         "rec_virt"},
        {"failed playback query hides nothing",
         {"plb_virt"},
         plainRecording,
         true,
         false,
         "plb_default",
         "rec_virt"},
        {"no playback format: that direction is skipped",
         {"plb_virt"},
         plainRecording,
         false,
         true,
         "plb_default",
         "rec_virt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from the default device each time, so nothing from one case carries into the
        // next.
        SimulatedUsbDriver::Device device = SimulatedUsbDriver::defaultDevice();
        device.profiles[TUsbAudio::DirectionPlayback] = c.playbackProfiles;
        device.profiles[TUsbAudio::DirectionRecording] = c.recordingProfiles;
        // A failing playback query leaves playback at its default, but recording is still
        // selected.
        device.profileQueryFails[TUsbAudio::DirectionPlayback] = c.playbackQueryFails;
        if (c.noPlaybackFormats)
            device.formats[TUsbAudio::DirectionPlayback].clear();
        usb().setDevice(0, device);
        usb().clearCalls();
        createEngine();

        EXPECT_EQ(selected(0, TUsbAudio::DirectionPlayback), QString::fromUtf8(c.expectedPlayback));
        EXPECT_EQ(selected(0, TUsbAudio::DirectionRecording), QString::fromUtf8(c.expectedRecording));
        // Never a profile query for a format the library did not report.
        for (const QString &call : usb().calls())
            EXPECT_FALSE(call.startsWith(QStringLiteral("GetExtendedInfo(0, 9, 0x0,"))) << call.toStdString();
        // Ends this case's engine so that the next createEngine builds a new one.
        AudioEngine::destroyInstance();
    }
}

TEST_F(DriverClientTest, DeviceThatFailsToOpenIsNotUsed)
{
    // Opening fails for every device. The device still counts as present, but nothing is
    // configured, and nothing is closed because nothing was opened.
    usb().setOpenDeviceError(TUsbAudio::StatusFailed);
    usb().clearCalls();
    createEngine();

    EXPECT_TRUE(engine->isStravonDevicePresent()); // it is counted all the same
    EXPECT_GE(usb().countCalls(QStringLiteral("OpenDeviceByIndex")), 1);
    EXPECT_EQ(usb().countCalls(QStringLiteral("SetPreferredASIODevice")), 0);
    EXPECT_EQ(usb().countCalls(QStringLiteral("GetSupportedStreamFormats")), 0);
    EXPECT_EQ(usb().countCalls(QStringLiteral("SetSoundDeviceProfile")), 0);
    EXPECT_EQ(usb().countCalls(QStringLiteral("CloseDevice")), 0);
}

// The mixer is never started. A manager opens only the Stravon ASIO input on channels 10 and 11,
// so a reset request has no running mixer to restart.
TEST_F(DriverClientTest, ResetWhileTheMixerIsStoppedAnswersZeroAndRestartsNothing)
{
    createEngine();
    PlatformAudioDeviceManager manager;
    manager.setCurrentAudioDeviceType(PlatformAudio::AsioTypeName, false);
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.inputDeviceName = PlatformAudio::StravonAsioDeviceName;
    setup.useDefaultInputChannels = false;
    setup.inputChannels.setRange(10, 2, true);
    // An empty error string means the device setup succeeded.
    ASSERT_EQ(manager.setAudioDeviceSetup(setup, true), juce::String());

    simulator().injectAsioMessage(AsioMessage::ResetRequest);
    ASSERT_TRUE(simulator().waitForAsioMessages());
    EXPECT_EQ(simulator().asioDriverCalls().last(), QStringLiteral("message(3, 0) -> 0"));
    // Allows time for a delayed restart to appear; none may.
    QTest::qWait(800);
    EXPECT_EQ(restartSignals, 0);
}

// The driver asks for a reset while the engine thread opens its device and the GUI waits for
// the engine thread holding the engine lock. The request must not need that lock.
TEST_F(DriverClientTest, ResetDuringDeviceOpeningDoesNotDeadlockAndRestartsOnce)
{
    createEngine();
    // With the mixer running, a reset request is expected to lead to exactly one restart signal.
    engine->startMixer();
    ASSERT_TRUE(engine->isMixerRunning());
    simulator().clearAsioDriverCalls();
    // The reset request is delivered while the driver is inside its createBuffers call.
    simulator().injectAsioMessageDuring(QStringLiteral("createBuffers"), AsioMessage::ResetRequest, 0, 5000);
    juce::String error = "not run";
    {
        DeadlockWatchdog watchdog("opening the ASIO device while the GUI holds the engine lock");
        // This thread holds the engine lock while it blocks on the engine thread. If handling the
        // reset needed that lock, the two threads would wait on each other forever.
        QMutexLocker locker(&engine->engineLock());
        // BlockingQueuedConnection runs the lambda on the engine's thread and returns only once it
        // has finished. Because of that, error can be read right after the block.
        QMetaObject::invokeMethod(
            engine,
            [&error] {
                PlatformAudioDeviceManager manager;
                manager.setCurrentAudioDeviceType(PlatformAudio::AsioTypeName, false);
                juce::AudioDeviceManager::AudioDeviceSetup setup;
                setup.outputDeviceName = PlatformAudio::StravonAsioDeviceName;
                setup.useDefaultOutputChannels = false;
                setup.outputChannels.setRange(14, 2, true);
                // In JUCE, a buffer size of 0 asks for the device's default buffer size.
                setup.bufferSize = 0;
                error = manager.setAudioDeviceSetup(setup, true);
            },
            Qt::BlockingQueuedConnection);
    }
    EXPECT_EQ(error, juce::String());
    // Answered while the opening waited inside the driver, not after it gave up.
    EXPECT_TRUE(simulator().asioDriverCalls().filter(QStringLiteral("not answered")).isEmpty())
        << simulator().asioDriverCalls().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(simulator().asioDriverCalls().contains(QStringLiteral("message(3, 0) -> 0")));
    // The restart signal arrives later than the reset answer, so the test waits up to five seconds
    // for it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return restartSignals == 1; }, 5000));
    engine->stopMixer();
}
