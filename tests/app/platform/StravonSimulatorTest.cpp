/*
 * Checks that StravonSimulator keeps every view of the hardware in step. Attaching or detaching
 * changes the USB driver's device count, the simulated ASIO driver list, the system endpoint lists
 * and the Qt change notifications together. It also checks that detaching while an ASIO device is
 * running requests a restart and stops its callbacks. Extra system devices must join and leave the
 * same lists that the Windows Audio device types scan. The helpers at the top build fresh views
 * each time: a newly loaded USB API's enumeration count and a newly scanned ASIO type.
 */
#include "SimulatorFixture.h"

#include "common/AudioTypes.h"
#include "platform/PlatformAudioDeviceManager.h"
#include "platform/SimulatedAsioDriver.h"
#include "platform/SimulatedAudioDevices.h"
#include "platform/SystemAudioDevices.h"
#include "platform/TUsbAudioApi.h"

#include <QSignalSpy>

namespace {
using StravonSimulatorTest = SimulatorFixture;

// Loads a new API on every call, so the count reflects the driver's presence at that moment.
unsigned enumeratedDeviceCount()
{
    std::unique_ptr<TUsbAudioApi> api;
    EXPECT_EQ(TUsbAudioLibrary::load(&api), 0u);
    EXPECT_EQ(api->TUSBAUDIO_EnumerateDevices(), TUsbAudio::StatusSuccess);
    return api->TUSBAUDIO_GetDeviceCount();
}

juce::StringArray asioDeviceNames()
{
    SimulatedAsioDeviceType type;
    type.scanForDevices();
    return type.getDeviceNames(false);
}

// Works with any container of QString, such as the endpoint name arrays.
template <typename Names> bool containsAll(const QStringList &list, const Names &names)
{
    return std::all_of(names.begin(), names.end(), [&](const QString &name) { return list.contains(name); });
}

template <typename Names> bool containsNone(const QStringList &list, const Names &names)
{
    return std::none_of(names.begin(), names.end(), [&](const QString &name) { return list.contains(name); });
}
} // namespace

TEST_F(StravonSimulatorTest, PresenceChangesCountDriverEndpointsAndNotificationsTogether)
{
    // Added before detaching so the test can show that devices other than the hardware's stay
    // listed.
    simulator().addSystemDevice(QStringLiteral("Microphone (2- USB Audio)"), true, 44100);
    SystemAudioDevices lists;
    QSignalSpy inputsChanged(&lists, &SystemAudioDevices::audioInputsChanged);
    QSignalSpy outputsChanged(&lists, &SystemAudioDevices::audioOutputsChanged);
    QSignalSpy presence(&simulator(), &StravonSimulator::presenceChanged);

    simulator().setAttached(false);

    EXPECT_EQ(inputsChanged.count(), 1);
    EXPECT_EQ(outputsChanged.count(), 1);
    ASSERT_EQ(presence.count(), 1);
    EXPECT_FALSE(presence.at(0).at(0).toBool());
    EXPECT_EQ(enumeratedDeviceCount(), 0u);
    EXPECT_TRUE(asioDeviceNames().isEmpty());
    EXPECT_EQ(SimulatedAsioDriver::create(), nullptr);
    // The hardware's mix endpoints appear as inputs and its channel endpoints as outputs, and both
    // sets leave the lists together.
    EXPECT_TRUE(containsNone(SystemAudioDevices::audioInputs(), StravonEndpoints::MixEndpoints));
    EXPECT_TRUE(containsNone(SystemAudioDevices::audioOutputs(), StravonEndpoints::ChannelEndpoints));
    // Other devices stay.
    EXPECT_EQ(SystemAudioDevices::audioInputs(), QStringList{QStringLiteral("Microphone (2- USB Audio)")});

    // Detaching again changes nothing and says nothing.
    simulator().setAttached(false);
    EXPECT_EQ(presence.count(), 1);

    simulator().setAttached(true);

    EXPECT_EQ(inputsChanged.count(), 2);
    EXPECT_EQ(outputsChanged.count(), 2);
    ASSERT_EQ(presence.count(), 2);
    EXPECT_TRUE(presence.at(1).at(0).toBool());
    EXPECT_EQ(enumeratedDeviceCount(), 1u);
    EXPECT_EQ(asioDeviceNames(), juce::StringArray(PlatformAudio::StravonAsioDeviceName));
    EXPECT_NE(SimulatedAsioDriver::create(), nullptr);
    EXPECT_TRUE(containsAll(SystemAudioDevices::audioInputs(), StravonEndpoints::MixEndpoints));
    EXPECT_TRUE(containsAll(SystemAudioDevices::audioOutputs(), StravonEndpoints::ChannelEndpoints));
}

TEST_F(StravonSimulatorTest, DetachingSendsResetToOpenDriverAndStopsItsBuffers)
{
    PlatformAudioDeviceManager manager;
    manager.setCurrentAudioDeviceType(PlatformAudio::AsioTypeName, false);
    juce::AudioDeviceManager::AudioDeviceSetup setup;
    setup.inputDeviceName = PlatformAudio::StravonAsioDeviceName;
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = false;
    // With default channels off, this enables input channels 10 and 11 only.
    setup.inputChannels.setRange(10, 2, true);
    ASSERT_EQ(manager.setAudioDeviceSetup(setup, true), juce::String());
    LoopbackCallback callback;
    manager.addAudioCallback(&callback);

    std::atomic<int> restarts{0};
    SimulatedAsioDevice::setRestartRequestHandler([&] { ++restarts; });
    simulator().setAttached(false);
    // Detaching reaches the open driver through ASIO messages, so the test waits for them before
    // advancing the manual clock 100 ms. Zero blocks after that advance shows the buffers stopped.
    ASSERT_TRUE(simulator().waitForAsioMessages());
    advanceMs(100);

    EXPECT_EQ(restarts.load(), 1);
    EXPECT_EQ(callback.blocks.load(), 0);
    manager.removeAudioCallback(&callback);
    // The handler captures the local counter by reference, so it is cleared before the counter
    // goes out of scope.
    SimulatedAsioDevice::setRestartRequestHandler({});
}

TEST_F(StravonSimulatorTest, ExtraSystemDevicesJoinTheListsAndSignalTheirDirection)
{
    SystemAudioDevices lists;
    QSignalSpy inputsChanged(&lists, &SystemAudioDevices::audioInputsChanged);
    QSignalSpy outputsChanged(&lists, &SystemAudioDevices::audioOutputsChanged);

    ASSERT_TRUE(simulator().addSystemDevice(QStringLiteral("Speakers (USB Audio)"), false, 44100));
    // A second add with the same name and direction returns false and sends no second
    // notification, even with a different rate.
    EXPECT_FALSE(simulator().addSystemDevice(QStringLiteral("Speakers (USB Audio)"), false, 48000));
    EXPECT_EQ(outputsChanged.count(), 1);
    EXPECT_EQ(inputsChanged.count(), 0);
    EXPECT_EQ(SystemAudioDevices::audioOutputs().last(), QStringLiteral("Speakers (USB Audio)"));

    // The "Windows Audio" types list exactly the same names.
    SimulatedWindowsAudioType type(PlatformAudio::WindowsAudioTypeName);
    type.scanForDevices();
    QStringList typeOutputs;
    for (const auto &name : type.getDeviceNames(false))
        typeOutputs << QString::fromUtf8(name.toRawUTF8());
    EXPECT_EQ(typeOutputs, SystemAudioDevices::audioOutputs());

    // Removal returns true and fires the output signal a second time.
    ASSERT_TRUE(simulator().removeSystemDevice(QStringLiteral("Speakers (USB Audio)"), false));
    EXPECT_EQ(outputsChanged.count(), 2);
    EXPECT_FALSE(SystemAudioDevices::audioOutputs().contains(QStringLiteral("Speakers (USB Audio)")));
}
