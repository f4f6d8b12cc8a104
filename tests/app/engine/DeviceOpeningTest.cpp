/*
 * Tests how device names map to channel routes and block lengths, and how AudioMixer opens inputs
 * and outputs on the simulated hardware. The DeviceRouting cases run without a fixture. Fixture
 * tests first call configure, then start the mixer, which opens every device and reports outputs
 * that fail to start through callbacks.notStarted. They let simulated time pass with advanceMs and
 * check the peaks at the simulator's sinks. The plug-in tests need the Olvane module next to the
 * test program. They check the instances made per submix, where plug-in states land, and that a
 * state waits for an output's callback lock.
 */
#include "DeviceTestSupport.h"

#include "engine/AudioDeviceOpening.h"
#include "platform/PlatformAudioDeviceManager.h"
#include "platform/SimulatedAudioDevices.h"

#include "support/TestLabels.h"
#include <chrono>
#include <thread>

namespace {
using DeviceOpeningTest = SimulatedDeviceFixture;

const QString StreamMix = QStringLiteral("Stream Mix - Tovalo Quillon");
const QString MonitorMix = QStringLiteral("Monitor Mix - Tovalo Quillon");
const QString Headset = QStringLiteral("Headset (USB Audio)");

// A channel mask with bits first and first + 1 set. For example, pair(14) selects channels 14 and
// 15, in the form JUCE uses for active channels.
juce::BigInteger pair(int first)
{
    juce::BigInteger bits;
    bits.setRange(first, 2, true);
    return bits;
}
} // namespace

// In these cases, outputs map Stream, Monitor, Virtual Mix 1 and Virtual Mix 2 to pairs from 14 to
// 20, matched anywhere in the name and in any case. Virtual inputs A to F map to 10 plus twice the
// letter's index, so A is 10, C is 14 and F is 20. An own name without a letter in range gives -1.
// Every name that is not the hardware's own gives 0, and the direction decides which list a name
// is looked up in.
TEST(DeviceRoutingTest, OwnEndpointsGetTheirPairsOthersTheFirst)
{
    struct Case
    {
        const char *name;
        bool input;
        bool own;
        int first;
    };
    const Case cases[] = {
        {"Stream Mix - Tovalo Quillon", false, true, 14},
        {"monitor mix - TOVALO QUILLON", false, true, 16},
        {"Virtual Mix 1 - Tovalo Quillon", false, true, 18},
        {"Speakers (Virtual Mix 2 - Tovalo Quillon)", false, true, 20},
        {"Virtual input A", true, true, 10},
        {"Virtual input C", true, true, 14},
        {"VIRTUAL INPUT F", true, true, 20},
        // Own, but no pair: it cannot be opened.
        {"Virtual input G", true, true, -1},
        {"Virtual input", true, true, -1},
        {"Headset (USB Audio)", false, false, 0},
        {"Microphone (USB Audio)", true, false, 0},
        // A mix endpoint's name is no input of the hardware, nor a virtual input an output.
        {"Stream Mix - Tovalo Quillon", true, false, 0},
        {"Virtual input A", false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.input ? " (input)" : " (output)"));
        const QString name = QString::fromUtf8(c.name);
        const auto route = c.input ? DeviceRouting::inputRoute(name) : DeviceRouting::outputRoute(name);
        EXPECT_EQ(route.ownEndpoint, c.own);
        // Every case is checked on both fields, so an own endpoint routed to 0 would still fail on
        // ownEndpoint.
        EXPECT_EQ(route.firstChannel, c.first);
    }
}

TEST(DeviceRoutingTest, InternalBlockLengthRoundsHalvesToEven)
{
    // The block length is the buffer scaled to 48000 Hz: 480 × 48000 / 44100 = 522.4 gives 522,
    // and 4410 gives exactly 4800.
    EXPECT_EQ(DeviceRouting::internalBlockLength(48000.0, 480), 480);
    EXPECT_EQ(DeviceRouting::internalBlockLength(44100.0, 480), 522);
    EXPECT_EQ(DeviceRouting::internalBlockLength(44100.0, 4410), 4800);
    // 961 × 48000 / 96000 = 480.5 rounds down to the even 480, while 481.5 below rounds up to 482:
    // halves go to the even neighbour.
    EXPECT_EQ(DeviceRouting::internalBlockLength(96000.0, 961), 480); // 480.5
    EXPECT_EQ(DeviceRouting::internalBlockLength(96000.0, 963), 482); // 481.5
}

QUILLON_TEST_LABELS(DeviceOpeningTest, realtime);
TEST_F(DeviceOpeningTest, StreamMixOpensAsioPairWithTheDriversOwnBufferSize)
{
    PlatformAudioDeviceManager manager;
    // A stereo output on the Stream Mix endpoint is routed to ASIO channels 14 and 15.
    auto setup = DeviceRouting::buildSetup(StreamMix, false, DeviceRouting::outputRoute(StreamMix));
    EXPECT_EQ(setup.outputChannels, pair(14));
    ASSERT_TRUE(setupAsioDevice(manager, setup));
    // At the driver's 48000 Hz the setup keeps bufferSize 0, and the device opens with the
    // driver's default buffer.
    EXPECT_EQ(setup.bufferSize, 0);
    EXPECT_EQ(manager.getCurrentAudioDeviceType(), PlatformAudio::AsioTypeName);
    auto *device = manager.getCurrentAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getName(), PlatformAudio::StravonAsioDeviceName);
    EXPECT_EQ(device->getActiveOutputChannels(), pair(14));
    EXPECT_EQ(device->getCurrentBufferSizeSamples(), simulator().defaultBufferSize());
}

TEST_F(DeviceOpeningTest, AsioDriverAwayFrom48000HzGetsTheSameDurationAgain)
{
    simulator().setSampleRate(44100);
    simulator().setDefaultBufferSize(441);
    PlatformAudioDeviceManager manager;
    auto setup = DeviceRouting::buildSetup(StreamMix, false, DeviceRouting::outputRoute(StreamMix));
    ASSERT_TRUE(setupAsioDevice(manager, setup));
    // 441 x 44100 / 48000 = 405.2
    EXPECT_EQ(setup.bufferSize, 405);
    // The opened device runs at the rescaled size, not the driver's default of 441.
    EXPECT_EQ(manager.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 405);
}

TEST_F(DeviceOpeningTest, MixerOpensVirtualInputAndMixEndpointOnTheirPairs)
{
    configure({QStringLiteral("Virtual input C")}, {StreamMix}, {Submix::Stream});
    mixer.start(&callbacks, nullptr);

    auto *inputDevice = mixer.input(0)->deviceManager().getCurrentAudioDevice();
    ASSERT_NE(inputDevice, nullptr);
    EXPECT_EQ(mixer.input(0)->deviceManager().getCurrentAudioDeviceType(), PlatformAudio::AsioTypeName);
    // Virtual input C opens through ASIO as capture only, on channels 14 and 15 as the routing
    // cases give.
    EXPECT_EQ(inputDevice->getActiveInputChannels(), pair(14));
    EXPECT_TRUE(inputDevice->getActiveOutputChannels().isZero());

    AudioSubmixOutput &output = *mixer.output(0);
    auto *outputDevice = output.deviceManager().getCurrentAudioDevice();
    ASSERT_NE(outputDevice, nullptr);
    EXPECT_EQ(outputDevice->getActiveOutputChannels(), pair(14));
    // 480 is the block length at the 48000 Hz driver rate.
    EXPECT_EQ(output.blockLength(), 480);
    EXPECT_TRUE(callbacks.notStarted.isEmpty());

    // Every input starts muted at -100 dB everywhere; the engine pushes the stored levels.
    for (int k = 0; k < Submix::Count; ++k) {
        EXPECT_TRUE(mixer.input(0)->isMuted(k)) << k;
        EXPECT_EQ(mixer.input(0)->volumeDb(k), LevelMeter::SilenceDb) << k;
    }
}

TEST_F(DeviceOpeningTest, OwnEndpointWithoutPairIsAFailedOpen)
{
    configure({QStringLiteral("Virtual input G")}, {StreamMix}, {Submix::Stream});
    AudioMixerInput &input = *mixer.input(0);
    // Virtual input G has no pair (route -1), so opening it fails and leaves no current device.
    EXPECT_FALSE(input.openDevice(QStringLiteral("Virtual input G"), &callbacks, AudioMixer::Low));
    EXPECT_EQ(input.deviceManager().getCurrentAudioDevice(), nullptr);

    // The rest of the mix runs.
    input.closeDevice();
    mixer.start(&callbacks, nullptr);
    EXPECT_NE(mixer.output(0)->deviceManager().getCurrentAudioDevice(), nullptr);
    advanceMs(100);
    // A failed input is not reported through notStarted, which only lists outputs.
    EXPECT_TRUE(callbacks.notStarted.isEmpty());
}

TEST_F(DeviceOpeningTest, LatencyModesOfWindowsOutputs)
{
    struct Case
    {
        int rate;
        int mode;
        const char *type;
        int bufferSize;
        int blockLength;
        bool started;
    };
    // UltraLow uses the low-latency Windows type with 480 samples, and at 44100 Hz the 522-sample
    // block keeps that output from starting. Low, Medium and High ask for 4800, 14400 and 24000
    // samples at 48000 Hz, scaled down at 44100 Hz: 14400 × 44100 / 48000 = 13230.
    const Case cases[] = {
        {44100, AudioMixer::UltraLow, "Windows Audio (Low Latency Mode)", 480, 522, false},
        {48000, AudioMixer::UltraLow, "Windows Audio (Low Latency Mode)", 480, 480, true},
        // 4800 first, then trunc(44100 / 48000 x 4800) = 4410.
        {44100, AudioMixer::Low, "Windows Audio", 4410, 4800, true},
        {48000, AudioMixer::Low, "Windows Audio", 4800, 4800, true},
        {48000, AudioMixer::Medium, "Windows Audio", 14400, 14400, true},
        {44100, AudioMixer::Medium, "Windows Audio", 13230, 14400, true},
        {48000, AudioMixer::High, "Windows Audio", 24000, 24000, true},
        // Outside the four modes: low latency.
        {48000, 7, "Windows Audio", 4800, 4800, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, mode " << c.mode);
        // Each case gets its own device name from rate and mode, so no case opens a device left by
        // an earlier one.
        const QString name = Headset + QString::number(c.rate) + QString::number(c.mode);
        ASSERT_TRUE(simulator().addSystemDevice(name, false, c.rate));
        // The list is cleared per case, so the size check below only sees this case's failures.
        callbacks.notStarted.clear();
        configure({}, {name}, {Submix::VirtualMix1});
        mixer.setLatencyMode(c.mode);
        mixer.start(&callbacks, nullptr);

        AudioSubmixOutput &output = *mixer.output(0);
        EXPECT_EQ(output.deviceManager().getCurrentAudioDeviceType(), juce::String(c.type));
        auto *device = output.deviceManager().getCurrentAudioDevice();
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->getName(), juce::String(name.toStdString()));
        // A system device is no own endpoint, so it opens on the first pair, channels 0 and 1.
        EXPECT_EQ(device->getActiveOutputChannels(), pair(0));
        EXPECT_EQ(device->getCurrentBufferSizeSamples(), c.bufferSize);
        EXPECT_EQ(output.blockLength(), c.blockLength);
        if (c.started) {
            EXPECT_TRUE(callbacks.notStarted.isEmpty());
        } else {
            ASSERT_EQ(callbacks.notStarted.size(), 1);
            EXPECT_EQ(callbacks.notStarted.at(0).first, Submix::VirtualMix1);
            EXPECT_EQ(callbacks.notStarted.at(0).second, name);
        }
        // Stopping releases the device before the next case configures the mixer again.
        mixer.stop();
    }
}

TEST_F(DeviceOpeningTest, NotStartedOutputPlaysNothingAndOthersRun)
{
    simulator().addSystemDevice(Headset, false, 44100);
    configure({QStringLiteral("Virtual input A")}, {Headset, StreamMix},
              {Submix::VirtualMix1, Submix::Stream});
    // With UltraLow, the 44100 Hz headset gets a 522-sample block and does not start, as in the
    // latency cases.
    mixer.setLatencyMode(AudioMixer::UltraLow);
    mixer.start(&callbacks, nullptr);
    ASSERT_EQ(callbacks.notStarted.size(), 1);
    EXPECT_EQ(callbacks.notStarted.at(0).second, Headset);

    // In this test, the sine on the first channel endpoint is what Virtual input A captures.
    simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, 0.5f);
    mixer.unmuteChannel(Submix::Stream, QStringLiteral("Virtual input A"));
    mixer.unmuteChannel(Submix::VirtualMix1, QStringLiteral("Virtual input A"));
    mixer.setChannelVolume(Submix::Stream, QStringLiteral("Virtual input A"), 0.0f);
    mixer.setChannelVolume(Submix::VirtualMix1, QStringLiteral("Virtual input A"), 0.0f);
    // Volumes of 0 leave the 0.5 sine at a peak near 0.5, as the later tests check at their sinks.
    mixer.setSubmixVolume(Submix::Stream, 0.0f);
    mixer.setSubmixVolume(Submix::VirtualMix1, 0.0f);
    advanceMs(200);
    EXPECT_GT(simulator().sink(StreamMix)->peak(), 0.1f);
    // The headset that did not start gets nothing, while Stream Mix still carries the sine.
    EXPECT_EQ(simulator().sink(Headset)->peak(), 0.0f);
}

// A device that takes one client at a time, named by two submixes: the second opening fails
// as any failed opening does, and the first submix keeps sounding on it.
TEST_F(DeviceOpeningTest, SecondSubmixOnAnOutputDeviceInUseDoesNotStartAndTheFirstSounds)
{
    const QString channel = QStringLiteral("Virtual input A");
    ASSERT_TRUE(simulator().addSystemDevice(Headset, false, 48000));
    configure({channel}, {Headset, Headset}, {Submix::Stream, Submix::VirtualMix1});
    mixer.setLatencyMode(AudioMixer::UltraLow);
    mixer.start(&callbacks, nullptr);
    ASSERT_EQ(callbacks.notStarted.size(), 1);
    EXPECT_EQ(callbacks.notStarted.at(0).first, Submix::VirtualMix1);
    EXPECT_EQ(callbacks.notStarted.at(0).second, Headset);

    simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, 0.5f);
    for (SubmixID submix : {Submix::Stream, Submix::VirtualMix1}) {
        mixer.unmuteChannel(submix, channel);
        mixer.setChannelVolume(submix, channel, 0.0f);
        mixer.setSubmixVolume(submix, 0.0f);
    }
    advanceMs(200);
    // A peak near 0.5 rather than near 1.0 shows that only the Stream submix reaches the shared
    // device.
    EXPECT_NEAR(simulator().sink(Headset)->peak(), 0.5f, 0.01f) << "Stream alone, not a sum of two";

    // Once the mixer closed it, the device opens again.
    mixer.stop();
    configure({channel}, {Headset}, {Submix::VirtualMix1});
    callbacks.notStarted.clear();
    mixer.start(&callbacks, nullptr);
    // Reconfigured with a single submix on the headset, the same device now starts without a
    // report.
    EXPECT_TRUE(callbacks.notStarted.isEmpty());
}

// The factory layout's hardware channel: the device's own microphone opens as a system
// capture device and sounds in the mix.
TEST_F(DeviceOpeningTest, TheHardwaresMicrophoneOpensAndSoundsInTheMix)
{
    // The hardware's own microphone opens as a system capture device under its own name, and its
    // 500 Hz sine reaches Stream Mix at unity.
    const QString microphone = StravonEndpoints::HardwareInput;
    simulator().source(microphone)->setSine(500.0, 0.5f);
    configure({microphone}, {StreamMix}, {Submix::Stream});
    mixer.setLatencyMode(AudioMixer::UltraLow);
    mixer.start(&callbacks, nullptr);
    EXPECT_TRUE(callbacks.notStarted.isEmpty());
    ASSERT_NE(mixer.input(0)->deviceManager().getCurrentAudioDevice(), nullptr);
    EXPECT_EQ(mixer.input(0)->deviceManager().getCurrentAudioDevice()->getName(),
              juce::String(microphone.toStdString()));
    mixer.unmuteChannel(Submix::Stream, microphone);
    mixer.setChannelVolume(Submix::Stream, microphone, 0.0f);
    mixer.setSubmixVolume(Submix::Stream, 0.0f);
    advanceMs(200);
    EXPECT_NEAR(simulator().sink(StreamMix)->peak(), 0.5f, 0.01f);
}

TEST_F(DeviceOpeningTest, InstancesPerInputAndOutputArePreparedForTheirSubmix)
{
    simulator().addSystemDevice(Headset, false, 44100);
    configure({QStringLiteral("Virtual input A")}, {StreamMix, Headset},
              {Submix::Stream, Submix::VirtualMix2});
    mixer.start(&callbacks, nullptr);

    AudioMixerInput &input = *mixer.input(0);
    for (int k = 0; k < Submix::Count; ++k) {
        auto *instance = input.pluginInstance(k);
        // Each input holds one stereo instance for every submix, not only for the submixes that
        // have an output.
        ASSERT_NE(instance, nullptr) << "Olvane.vst3 next to the test program: build Olvane_VST3";
        EXPECT_EQ(instance->getMainBusNumInputChannels(), 2);
        EXPECT_EQ(instance->getMainBusNumOutputChannels(), 2);
    }
    // Each output prepares the instances of its own submix for its block length.
    EXPECT_EQ(input.pluginInstance(Submix::Stream)->getBlockSize(), 480);
    // 480 comes from Stream's ASIO output. 4800 matches the Low mode's block for a 44100 Hz system
    // device in the latency cases.
    EXPECT_EQ(input.pluginInstance(Submix::VirtualMix2)->getBlockSize(), 4800);
    EXPECT_EQ(input.pluginInstance(Submix::Stream)->getSampleRate(), 48000.0);
    for (int j = 0; j < mixer.outputCount(); ++j) {
        auto *samples = mixer.output(j)->samplesInstance();
        ASSERT_NE(samples, nullptr);
        EXPECT_EQ(samples->getBlockSize(), mixer.output(j)->blockLength());
    }

    mixer.stop();
    // Stopping removes the outputs, so outputCount falls to 0.
    EXPECT_EQ(mixer.outputCount(), 0);
}

TEST_F(DeviceOpeningTest, MissingModuleLeavesNoInstancesAndAudioFlows)
{
    // The module file is pointed at a path that does not exist, so no instance can be created.
    // SetUp and TearDown clear the override again.
    OlvanePluginModule::setModuleFileOverride(QStringLiteral("/nonexistent/Olvane.vst3"));
    configure({QStringLiteral("Virtual input A")}, {StreamMix}, {Submix::Stream});
    mixer.start(&callbacks, nullptr);
    for (int k = 0; k < Submix::Count; ++k)
        EXPECT_EQ(mixer.input(0)->pluginInstance(k), nullptr);
    EXPECT_EQ(mixer.output(0)->samplesInstance(), nullptr);
    EXPECT_TRUE(callbacks.notStarted.isEmpty());

    simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, 0.5f);
    mixer.unmuteChannel(Submix::Stream, QStringLiteral("Virtual input A"));
    mixer.setChannelVolume(Submix::Stream, QStringLiteral("Virtual input A"), 0.0f);
    mixer.setSubmixVolume(Submix::Stream, 0.0f);
    // With no instances, the state call changes nothing and the sine still reaches the sink at
    // unity.
    mixer.setPluginState(Submix::Stream, QStringLiteral("Virtual input A"), QByteArray("state"));
    advanceMs(200);
    EXPECT_NEAR(simulator().sink(StreamMix)->peak(), 0.5f, 0.01f);
}

TEST_F(DeviceOpeningTest, PluginStateReachesTheAddressedInstancesOnly)
{
    // The states differ only in the Output knob, at -6 dB and 9 dB, with the four modules
    // bypassed. An empty state means the module could not be loaded.
    const QByteArray quiet = olvaneState(-6.0f);
    const QByteArray loud = olvaneState(9.0f);
    ASSERT_FALSE(quiet.isEmpty()) << "Olvane.vst3 next to the test program: build Olvane_VST3";
    const QString a = QStringLiteral("Virtual input A");
    const QString b = QStringLiteral("Virtual input B");
    configure({a, b}, {StreamMix, MonitorMix}, {Submix::Stream, Submix::Monitor});

    // Stopped: nothing to reach, nothing happens.
    mixer.setPluginState(Submix::Stream, a, quiet);

    mixer.start(&callbacks, nullptr);
    mixer.setPluginState(Submix::Stream, a, quiet);
    EXPECT_FLOAT_EQ(outputGainDb(*mixer.input(0)->pluginInstance(Submix::Stream)), -6.0f);
    EXPECT_FLOAT_EQ(outputGainDb(*mixer.input(0)->pluginInstance(Submix::Monitor)), 0.0f);
    // The state reached one instance only: the same input's Monitor instance and the other input's
    // Stream instance keep 0 dB.
    EXPECT_FLOAT_EQ(outputGainDb(*mixer.input(1)->pluginInstance(Submix::Stream)), 0.0f);

    // "Samples" reaches the Samples instance of the submix's output.
    mixer.setPluginState(Submix::Stream, SamplesChannelName, loud);
    // Output 0 carries Stream, so its Samples instance takes the state, while the Monitor output's
    // Samples instance keeps 0 dB.
    EXPECT_FLOAT_EQ(outputGainDb(*mixer.output(0)->samplesInstance()), 9.0f);
    EXPECT_FLOAT_EQ(outputGainDb(*mixer.output(1)->samplesInstance()), 0.0f);

    // An output's name, an unknown name or a submix without output: nothing.
    mixer.setPluginState(Submix::Stream, StreamMix, loud);
    mixer.setPluginState(Submix::Stream, QStringLiteral("Nobody"), loud);
    // VirtualMix1 has no output in this configuration, so input B's instances keep 0 dB.
    mixer.setPluginState(Submix::VirtualMix1, b, loud);
    EXPECT_FLOAT_EQ(outputGainDb(*mixer.input(1)->pluginInstance(Submix::Stream)), 0.0f);
    EXPECT_FLOAT_EQ(outputGainDb(*mixer.input(1)->pluginInstance(Submix::VirtualMix1)), 0.0f);
}

TEST_F(DeviceOpeningTest, PluginStateOfAMonitoredSubmixWaitsForTheMonitorOutput)
{
    const QByteArray state = olvaneState(-3.0f);
    ASSERT_FALSE(state.isEmpty()) << "Olvane.vst3 next to the test program: build Olvane_VST3";
    const QString a = QStringLiteral("Virtual input A");
    configure({a}, {StreamMix, MonitorMix}, {Submix::Stream, Submix::Monitor});
    mixer.start(&callbacks, nullptr);
    // Monitoring Stream makes output 1 render the Stream instances.
    mixer.enableMonitoring(Submix::Stream);
    AudioSubmixOutput &monitor = *mixer.output(1);
    ASSERT_TRUE(monitor.isMonitoring());

    // While the Monitor output's callback holds its lock, the state must not go in.
    std::atomic<bool> holding{false};
    std::thread callback([&] {
        const juce::ScopedLock locker(monitor.callbackLock());
        holding.store(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    // The busy wait makes sure the other thread holds the lock before timing starts, so the
    // measured wait is the time the state spent blocked.
    while (!holding.load())
        std::this_thread::yield();
    const auto begin = std::chrono::steady_clock::now();
    mixer.setPluginState(Submix::Stream, a, state);
    const auto waited = std::chrono::steady_clock::now() - begin;
    callback.join();

    // The bound is 200 ms rather than 300 ms because some of the hold passes before setPluginState
    // is called.
    EXPECT_GE(waited, std::chrono::milliseconds(200));
    EXPECT_FLOAT_EQ(outputGainDb(*mixer.input(0)->pluginInstance(Submix::Stream)), -3.0f);
    // The Monitor output renders the Stream instance, prepared for its own block length.
    EXPECT_EQ(mixer.input(0)->pluginInstance(Submix::Stream)->getBlockSize(), monitor.blockLength());
}

TEST_F(DeviceOpeningTest, OpeningOffTheMessageThreadRunsWithoutPlugin)
{
    // JUCE would pass the creation to the message thread and wait for it, which here waits
    // for the opening itself.
    configure({QStringLiteral("Virtual input A")}, {StreamMix}, {Submix::Stream});
    // Starting the mixer on a thread other than the message thread gives no plug-in instances, yet
    // the output device still opens.
    std::thread engine([&] { mixer.start(&callbacks, nullptr); });
    engine.join();
    EXPECT_EQ(mixer.input(0)->pluginInstance(Submix::Stream), nullptr);
    EXPECT_EQ(mixer.output(0)->samplesInstance(), nullptr);
    EXPECT_NE(mixer.output(0)->deviceManager().getCurrentAudioDevice(), nullptr);
}
