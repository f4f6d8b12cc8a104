/*
 * Tests simulated Windows audio and ASIO devices end to end: signals played into channel
 * endpoints, routed through ASIO channel pairs and the program's callback, and captured at mix
 * endpoints, along with clock modes, native rates, pushed input and WAV capture. Each test first
 * configures the fixture's simulator with sources, sinks, extra system devices and driver results.
 * It then opens devices through PlatformAudioDeviceManager, attaches a LoopbackCallback and
 * advances the manual clock with advanceMs. Finally it reads what the sinks captured and what the
 * callback received. The ASIO tests also compare the driver's logged call sequence and the answers
 * to messages that the driver sends from its own thread.
 */
#include "SimulatorFixture.h"

#include "common/AudioTypes.h"
#include "platform/PlatformAudioDeviceManager.h"
#include "platform/SimulatedAsioDriver.h"
#include "platform/SimulatedAudioDevices.h"

#include <cmath>
#include <thread>

namespace {
using DeviceSetup = juce::AudioDeviceManager::AudioDeviceSetup;

class SimulatedAudioDevicesTest : public SimulatorFixture
{
protected:
    // Several tests install a restart handler that captures their locals by reference. Clearing it
    // here keeps it from outliving the test.
    void TearDown() override { SimulatedAsioDevice::setRestartRequestHandler({}); }

    // Opens the "Tovalo Stravon" ASIO device with one input pair and one output pair (negative:
    // none) at the driver's own buffer size; returns JUCE's error text.
    static juce::String openAsio(juce::AudioDeviceManager &manager, int inputPair, int outputPair)
    {
        manager.setCurrentAudioDeviceType(PlatformAudio::AsioTypeName, false);
        DeviceSetup setup;
        // A side without a pair gets no device name, so the device opens in one direction only.
        if (inputPair >= 0)
            setup.inputDeviceName = PlatformAudio::StravonAsioDeviceName;
        if (outputPair >= 0)
            setup.outputDeviceName = PlatformAudio::StravonAsioDeviceName;
        // The defaults are switched off, so only the channels enabled below are opened.
        setup.useDefaultInputChannels = setup.useDefaultOutputChannels = false;
        // setRange enables channels pair and pair + 1. For example, 10 gives ASIO inputs 10 and
        // 11.
        if (inputPair >= 0)
            setup.inputChannels.setRange(inputPair, 2, true);
        if (outputPair >= 0)
            setup.outputChannels.setRange(outputPair, 2, true);
        setup.sampleRate = 48000;
        setup.bufferSize = 0;
        return manager.setAudioDeviceSetup(setup, true);
    }

    // Opens a Windows audio device on one side only, using its first two channels, at the asked
    // rate and buffer size. It returns JUCE's error text, which is empty on success.
    static juce::String openWindowsAudio(juce::AudioDeviceManager &manager, const QString &name, bool input,
                                         double rate, int bufferSize)
    {
        manager.setCurrentAudioDeviceType(PlatformAudio::WindowsAudioTypeName, false);
        DeviceSetup setup;
        (input ? setup.inputDeviceName : setup.outputDeviceName) = name.toStdString();
        setup.useDefaultInputChannels = setup.useDefaultOutputChannels = false;
        (input ? setup.inputChannels : setup.outputChannels).setRange(0, 2, true);
        setup.sampleRate = rate;
        setup.bufferSize = bufferSize;
        return manager.setAudioDeviceSetup(setup, true);
    }

    // The value at a given frame of a sine that starts at phase zero on frame 0. Sources are
    // compared against this from the first frame received.
    static float expectedSine(double frequency, float amplitude, int frame, double rate)
    {
        return amplitude
            * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * frequency * frame / rate));
    }
};

// channelEndpoint and mix index ChannelEndpoints and MixEndpoints. The two pairs give the first
// ASIO channel of each stereo pair.
struct RouteCase
{
    int channelEndpoint; // A = 0
    int inputPair;
    int mix; // SubmixID
    int outputPair;
};

class AsioRoutingTest : public SimulatedAudioDevicesTest, public ::testing::WithParamInterface<RouteCase>
{
};
} // namespace

// A sine played into a channel endpoint arrives on its ASIO input pair; what the program writes
// to an output pair comes out of that mix endpoint. No other endpoint hears anything.
TEST_P(AsioRoutingTest, LoopsChannelEndpointThroughProgramIntoMixEndpoint)
{
    const RouteCase route = GetParam();
    const QString channelName
        = StravonEndpoints::ChannelEndpoints[static_cast<size_t>(route.channelEndpoint)];
    const QString mixName = StravonEndpoints::MixEndpoints[static_cast<size_t>(route.mix)];
    simulator().source(channelName)->setSine(1000.0, 0.5f);
    // Every mix sink records, so the test can check that only the routed one heard anything.
    for (const QString &name : StravonEndpoints::MixEndpoints)
        simulator().sink(name)->captureToMemory();

    // Two managers open the same ASIO device, one input-only and one output-only.
    PlatformAudioDeviceManager capture, playback;
    ASSERT_EQ(openAsio(capture, route.inputPair, -1), juce::String());
    ASSERT_EQ(openAsio(playback, -1, route.outputPair), juce::String());
    EXPECT_EQ(capture.getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 480); // size 0: the driver's
    LoopbackCallback input, output;
    // The playback callback writes the constant 0.25, which must reach the chosen mix sink from
    // its first frame to its last.
    output.writeValue = 0.25f;
    capture.addAudioCallback(&input);
    playback.addAudioCallback(&output);

    // At 48000 Hz, 100 ms is 4800 frames, which is ten buffers of 480.
    advanceMs(100);

    ASSERT_EQ(input.received.size(), 4800u);
    // The frames cover both ends of the first buffer, the start of the second and the last frame,
    // so the sine's phase must carry across buffer boundaries.
    for (int frame : {0, 1, 12, 479, 480, 4799})
        EXPECT_NEAR(input.received[static_cast<size_t>(frame)], expectedSine(1000.0, 0.5f, frame, 48000.0),
                    1e-5)
            << "frame " << frame;
    for (int m = 0; m < Submix::Count; ++m) {
        const auto captured
            = simulator().sink(StravonEndpoints::MixEndpoints[static_cast<size_t>(m)])->capturedLeft();
        if (m == route.mix) {
            ASSERT_EQ(captured.size(), 4800u) << mixName.toStdString();
            EXPECT_FLOAT_EQ(captured.front(), 0.25f);
            EXPECT_FLOAT_EQ(captured.back(), 0.25f);
        } else {
            EXPECT_TRUE(captured.empty()) << m;
        }
    }
    capture.removeAudioCallback(&input);
    playback.removeAudioCallback(&output);
}

INSTANTIATE_TEST_SUITE_P(Pairs, AsioRoutingTest,
                         ::testing::Values(RouteCase{0, 10, Submix::Stream, 14},
                                           RouteCase{2, 14, Submix::Monitor, 16},
                                           RouteCase{5, 20, Submix::VirtualMix2, 20}));

// The end-to-end loop the engine makes: endpoint A, ASIO input 10/11, the program's callback,
// ASIO output 14/15, "Stream Mix - Tovalo Quillon" - in one device.
TEST_F(SimulatedAudioDevicesTest, OneAsioDeviceLoopsEndpointAIntoStreamMix)
{
    simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSine(440.0, 0.5f);
    SignalSink *stream = simulator().sink(StravonEndpoints::MixEndpoints[Submix::Stream]);
    stream->captureToMemory();
    PlatformAudioDeviceManager manager;
    manager.setCurrentAudioDeviceType(PlatformAudio::AsioTypeName, false);
    DeviceSetup setup;
    // The same ASIO device serves both directions in a single manager, reading inputs 10/11 and
    // writing outputs 14/15.
    setup.inputDeviceName = setup.outputDeviceName = PlatformAudio::StravonAsioDeviceName;
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = false;
    setup.inputChannels.setRange(10, 2, true);
    setup.outputChannels.setRange(14, 2, true);
    ASSERT_EQ(manager.setAudioDeviceSetup(setup, true), juce::String());
    LoopbackCallback loop;
    manager.addAudioCallback(&loop);

    advanceMs(20);

    const auto left = stream->capturedLeft(), right = stream->capturedRight();
    // 20 ms at 48000 Hz is 960 frames. Left and right must both carry endpoint A's sine.
    ASSERT_EQ(left.size(), 960u);
    for (int frame : {0, 100, 959}) {
        EXPECT_NEAR(left[static_cast<size_t>(frame)], expectedSine(440.0, 0.5f, frame, 48000.0), 1e-5);
        EXPECT_NEAR(right[static_cast<size_t>(frame)], expectedSine(440.0, 0.5f, frame, 48000.0), 1e-5);
    }
    EXPECT_NEAR(stream->peak(), 0.5f, 0.01f);
    manager.removeAudioCallback(&loop);
}

TEST_F(SimulatedAudioDevicesTest, ManualClockKeepsDevicesAtDifferentRatesInStep)
{
    // The microphone runs natively at 44100 Hz. Although 48000 is asked for, it runs at its own
    // rate, so 441 frames make a 10 ms buffer, the same period as 480 frames at 48000 Hz.
    simulator().addSystemDevice(QStringLiteral("Microphone (2- USB Audio)"), true, 44100);
    PlatformAudioDeviceManager slow, fast;
    ASSERT_EQ(openWindowsAudio(slow, QStringLiteral("Microphone (2- USB Audio)"), true, 48000, 441),
              juce::String());
    ASSERT_EQ(openWindowsAudio(fast, StravonEndpoints::MixEndpoints[0], true, 48000, 480), juce::String());
    LoopbackCallback slowCallback, fastCallback;
    slow.addAudioCallback(&slowCallback);
    fast.addAudioCallback(&fastCallback);

    // Uneven steps: after each, both have run the buffers whose end has passed, 10 ms each.
    int elapsedMs = 0;
    // The steps add up to 1000 ms. After 3 ms no buffer has ended, after 10 ms one has, after 40
    // ms four have, and after 1000 ms a hundred have. That gives 100 × 441 = 44100 and 100 × 480 =
    // 48000 frames.
    for (int step : {3, 7, 10, 1, 19, 60, 900}) {
        advanceMs(step);
        elapsedMs += step;
        EXPECT_EQ(slowCallback.blocks.load(), elapsedMs / 10) << elapsedMs;
        EXPECT_EQ(fastCallback.blocks.load(), elapsedMs / 10) << elapsedMs;
    }
    EXPECT_EQ(slowCallback.frames.load(), 44100);
    EXPECT_EQ(fastCallback.frames.load(), 48000);
    slow.removeAudioCallback(&slowCallback);
    fast.removeAudioCallback(&fastCallback);
}

TEST_F(SimulatedAudioDevicesTest, RealTimeClockTicksAtTheBufferPeriod)
{
    // In real-time mode the clock follows the wall clock. Over 300 ms a 10 ms period gives about
    // 30 buffers, and the bounds of 5 and 60 leave wide slack.
    simulator().clock().setMode(SimulatorClock::Mode::RealTime);
    PlatformAudioDeviceManager manager;
    ASSERT_EQ(openWindowsAudio(manager, StravonEndpoints::MixEndpoints[0], true, 48000, 480), juce::String());
    LoopbackCallback callback;
    manager.addAudioCallback(&callback);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    manager.removeAudioCallback(&callback);
    // Loose bounds: only that the clock runs at about its period, not a timing measurement.
    EXPECT_GT(callback.blocks.load(), 5);
    EXPECT_LT(callback.blocks.load(), 60);
}

struct NativeRateCase
{
    const char *name;
    bool input;
    int nativeRate;
    double askedRate;
};

class NativeRateTest : public SimulatedAudioDevicesTest, public ::testing::WithParamInterface<NativeRateCase>
{
};

TEST_P(NativeRateTest, WindowsAudioDeviceReportsItsOwnRateWhateverIsAsked)
{
    const NativeRateCase c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    // Names containing "Tovalo Quillon" are endpoints the simulator already has. Any other name is
    // added as a system device at its native rate.
    if (!name.contains(QStringLiteral("Tovalo Quillon")))
        simulator().addSystemDevice(name, c.input, c.nativeRate);
    PlatformAudioDeviceManager manager;
    ASSERT_EQ(openWindowsAudio(manager, name, c.input, c.askedRate, 4800), juce::String());
    // The open device and the manager's stored setup must both report the native rate rather than
    // the one asked for.
    EXPECT_EQ(manager.getCurrentAudioDevice()->getCurrentSampleRate(), c.nativeRate);
    EXPECT_EQ(manager.getAudioDeviceSetup().sampleRate, c.nativeRate);
    EXPECT_EQ(manager.getAudioDeviceSetup().bufferSize, 4800); // any size is taken as asked
}

INSTANTIATE_TEST_SUITE_P(Devices, NativeRateTest,
                         ::testing::Values(NativeRateCase{"Microphone (2- USB Audio)", true, 44100, 48000},
                                           NativeRateCase{"Speakers (USB Audio)", false, 96000, 48000},
                                           NativeRateCase{"Stream Mix - Tovalo Quillon", true, 48000, 44100},
                                           NativeRateCase{"A - Channel Tovalo Quillon", false, 48000,
                                                          96000}));

TEST_F(SimulatedAudioDevicesTest, ExtraInputPlaysPushedSamplesAndOutputCapturesToWavFile)
{
    simulator().addSystemDevice(QStringLiteral("Line In"), true, 48000);
    simulator().addSystemDevice(QStringLiteral("Speakers"), false, 48000);
    SignalSource *line = simulator().source(QStringLiteral("Line In"));
    // A pushed source plays only the samples pushed into it.
    line->setPushed();
    std::vector<float> ramp(700);
    // Sample i holds i / 1000, so the 700 samples run from 0 to 0.699 and each position can be
    // recognised.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<float>(i) / 1000.0f;
    // The same ramp goes to both sides, and push returns how many frames it took.
    ASSERT_EQ(line->push(ramp.data(), ramp.data(), 700), 700);
    const juce::File wav = juce::File::createTempFile(".wav");
    QString error;
    ASSERT_TRUE(
        simulator()
            .sink(QStringLiteral("Speakers"))
            ->captureToWavFile(QString::fromStdString(wav.getFullPathName().toStdString()), 48000, &error))
        << error.toStdString();

    PlatformAudioDeviceManager manager;
    manager.setCurrentAudioDeviceType(PlatformAudio::WindowsAudioTypeName, false);
    DeviceSetup setup;
    setup.inputDeviceName = "Line In";
    setup.outputDeviceName = "Speakers";
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = false;
    setup.inputChannels.setRange(0, 2, true);
    setup.outputChannels.setRange(0, 2, true);
    setup.bufferSize = 480;
    ASSERT_EQ(manager.setAudioDeviceSetup(setup, true), juce::String());
    LoopbackCallback loop;
    manager.addAudioCallback(&loop);
    // 20 ms at 48000 Hz is 960 frames: the 700 pushed frames followed by 260 frames of silence.
    advanceMs(20);
    manager.removeAudioCallback(&loop);
    simulator().sink(QStringLiteral("Speakers"))->setMeterOnly(); // finishes the file

    // The pushed samples play once, then silence.
    ASSERT_EQ(loop.received.size(), 960u);
    EXPECT_FLOAT_EQ(loop.received[699], 0.699f);
    EXPECT_FLOAT_EQ(loop.received[700], 0.0f);
    juce::WavAudioFormat format;
    // release hands ownership of the stream to the reader.
    std::unique_ptr<juce::AudioFormatReader> reader(
        format.createReaderFor(wav.createInputStream().release(), true));
    ASSERT_NE(reader, nullptr);
    // The file holds all 960 frames as 32-bit floating-point samples.
    EXPECT_EQ(reader->lengthInSamples, 960);
    EXPECT_TRUE(reader->usesFloatingPointData);
    EXPECT_EQ(reader->bitsPerSample, 32u);
    juce::AudioBuffer<float> back(2, 960);
    reader->read(&back, 0, 960, 0, true, true);
    // Exactly what was played: no rounding to 16 bits, no offset.
    for (int i = 0; i < 960; ++i) {
        ASSERT_EQ(back.getSample(0, i), loop.received[static_cast<size_t>(i)]) << i;
        ASSERT_EQ(back.getSample(1, i), loop.received[static_cast<size_t>(i)]) << i;
    }
    // The reader is closed before the file is deleted, so the file is no longer open.
    reader.reset();
    wav.deleteFile();
}

// --- The ASIO driver: initialisation, host messages from the driver's own thread ----------------

TEST_F(SimulatedAudioDevicesTest, OpeningInitialisesTheDriverWithTheVendorCommand)
{
    PlatformAudioDeviceManager manager;
    ASSERT_EQ(openAsio(manager, 10, 14), juce::String());
    manager.closeAudioDevice();

    // Opening creates, initialises and names the driver, with the vendor command sent with
    // argument 1 and answered 1. It then creates buffers for the four chosen channels at the
    // driver's 480 frames and starts. Closing stops, disposes the buffers and releases, in that
    // order.
    const QStringList expected = {
        QStringLiteral("create"),
        QStringLiteral("init"),
        QStringLiteral("future(0x10234126, 1) -> 1"),
        QStringLiteral("getDriverName"),
        QStringLiteral("createBuffers(inputs 10 11; outputs 14 15; size 480)"),
        QStringLiteral("start"),
        QStringLiteral("stop"),
        QStringLiteral("disposeBuffers"),
        QStringLiteral("release"),
    };
    EXPECT_EQ(simulator().asioDriverCalls(), expected);
}

TEST_F(SimulatedAudioDevicesTest, ExitCommandTellsTheDriverTheProgramEnds)
{
    // The exit command creates and initialises its own driver, sends the vendor command with
    // argument 0 and releases it, without creating buffers or starting.
    EXPECT_TRUE(SimulatedAsioDriver::sendExitCommand());
    const QStringList expected = {QStringLiteral("create"), QStringLiteral("init"),
                                  QStringLiteral("future(0x10234126, 0) -> 1"), QStringLiteral("release")};
    EXPECT_EQ(simulator().asioDriverCalls(), expected);

    // With the device detached there is no driver to tell, and the call reports failure.
    simulator().setAttached(false);
    EXPECT_FALSE(SimulatedAsioDriver::sendExitCommand());
}

struct InitFailureCase
{
    long vendorResult;
    const char *driverMessage;
    const char *expectedError;
};

class DriverInitTest : public SimulatedAudioDevicesTest, public ::testing::WithParamInterface<InitFailureCase>
{
};

TEST_P(DriverInitTest, VendorCommandDecidesWhetherTheDriverStarts)
{
    const InitFailureCase c = GetParam();
    simulator().setAsioVendorCommandResult(c.vendorResult);
    simulator().setAsioErrorMessage(QString::fromUtf8(c.driverMessage));
    PlatformAudioDeviceManager manager;
    // A vendor answer of 0 fails the open with the driver's message, or with JUCE's default text
    // when the message is empty. Any other answer opens normally.
    EXPECT_EQ(openAsio(manager, 10, -1), juce::String(c.expectedError));
    // A failed open must leave no driver alive; a successful one leaves exactly one.
    EXPECT_EQ(simulator().liveAsioDriverCount(), manager.getCurrentAudioDevice() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Results, DriverInitTest,
    ::testing::Values(InitFailureCase{0, "", "Driver failed to initialise"},
                      InitFailureCase{0, "Stravon firmware busy", "Stravon firmware busy"},
                      // Any non-zero answer is success, ASIO error codes too.
                      InitFailureCase{-1000, "ignored", ""}, InitFailureCase{1, "", ""}));

TEST_F(SimulatedAudioDevicesTest, DriverMessagesArriveOnTheDriverThreadAndGetTheirAnswers)
{
    // The handler runs on the driver's thread, so the count it raises is atomic.
    std::atomic<int> restarts{0};
    std::thread::id handlerThread;
    SimulatedAsioDevice::setRestartRequestHandler([&] {
        handlerThread = std::this_thread::get_id();
        ++restarts;
    });
    PlatformAudioDeviceManager manager;
    ASSERT_EQ(openAsio(manager, 10, -1), juce::String());
    // The log is cleared after opening, so last() is always the answer to the message just
    // injected.
    simulator().clearAsioDriverCalls();

    struct
    {
        // answer is what the host returns to the driver, and restartsAfter is the running count of
        // restart requests. Reset, buffer size change and resync each add one, giving 1, 2 and 3.
        // The single Overload message becomes the one xrun counted at the end.
        long selector, value, answer;
        int restartsAfter;
    } const cases[] = {
        {AsioMessage::SelectorSupported, AsioMessage::ResetRequest, 1, 0},
        {AsioMessage::SelectorSupported, AsioMessage::BufferSizeChange, 0, 0}, // handled, not announced
        {AsioMessage::SelectorSupported, AsioMessage::Overload, 1, 0},
        {AsioMessage::SelectorSupported, 16, 0, 0},
        {AsioMessage::EngineVersion, 0, 2, 0},
        {AsioMessage::ResetRequest, 0, 0, 1},
        {AsioMessage::BufferSizeChange, 256, 0, 2},
        {AsioMessage::ResyncRequest, 0, 0, 3},
        {AsioMessage::LatenciesChanged, 0, 1, 3},
        {AsioMessage::Overload, 0, 1, 3},
        {99, 0, 0, 3},
    };
    for (const auto &c : cases) {
        simulator().injectAsioMessage(c.selector, c.value);
        // Waits until the injected message has been delivered and answered before the log and the
        // count are read.
        ASSERT_TRUE(simulator().waitForAsioMessages());
        EXPECT_EQ(simulator().asioDriverCalls().last(),
                  QStringLiteral("message(%1, %2) -> %3").arg(c.selector).arg(c.value).arg(c.answer));
        EXPECT_EQ(restarts.load(), c.restartsAfter) << c.selector;
    }
    EXPECT_NE(handlerThread, std::this_thread::get_id());
    EXPECT_EQ(manager.getCurrentAudioDevice()->getXRunCount(), 1);
}

// A driver that asks for a reset while the host creates its buffers: the message comes from the
// driver's thread while the opening thread waits inside the driver.
TEST_F(SimulatedAudioDevicesTest, ResetInjectedDuringOpeningIsDeliveredWhileTheOpenWaits)
{
    std::atomic<bool> opened{false};
    std::atomic<bool> resetSeenBeforeOpenReturned{false};
    std::thread::id handlerThread;
    SimulatedAsioDevice::setRestartRequestHandler([&] {
        handlerThread = std::this_thread::get_id();
        // The flag records whether the reset arrived before the open returned, which can only
        // happen while the opening thread is still waiting inside createBuffers.
        resetSeenBeforeOpenReturned = !opened.load();
    });
    // The reset request is injected while createBuffers is running.
    simulator().injectAsioMessageDuring(QStringLiteral("createBuffers"), AsioMessage::ResetRequest);

    PlatformAudioDeviceManager manager;
    ASSERT_EQ(openAsio(manager, 10, -1), juce::String());
    opened = true;

    EXPECT_TRUE(resetSeenBeforeOpenReturned.load());
    EXPECT_NE(handlerThread, std::this_thread::get_id());
    EXPECT_TRUE(simulator().asioDriverCalls().contains(QStringLiteral("message(3, 0) -> 0")));
}

// A host whose callback blocks (as one that waits for a lock held by the opening thread) is
// reported instead of hanging the test.
TEST_F(SimulatedAudioDevicesTest, UnansweredMessageDuringOpeningIsLogged)
{
    std::mutex hostLock;
    // The handler blocks for as long as the test holds hostLock.
    SimulatedAsioDevice::setRestartRequestHandler([&] { std::lock_guard<std::mutex> wait(hostLock); });
    // The reset request is sent with value 0, and the driver waits at most 200 ms for its answer
    // before logging a timeout.
    simulator().injectAsioMessageDuring(QStringLiteral("createBuffers"), AsioMessage::ResetRequest, 0, 200);
    PlatformAudioDeviceManager manager;
    {
        // Holding the lock through the whole open keeps the handler blocked. The open must still
        // succeed, and the missed answer must be logged.
        std::lock_guard<std::mutex> holding(hostLock);
        EXPECT_EQ(openAsio(manager, 10, -1), juce::String());
        EXPECT_TRUE(simulator().asioDriverCalls().contains(
            QStringLiteral("message(3, 0) not answered within 200 ms during createBuffers")));
    }
    // Once the host lets go, the late answer arrives.
    ASSERT_TRUE(simulator().waitForAsioMessages());
    EXPECT_EQ(simulator().asioDriverCalls().last(), QStringLiteral("message(3, 0) -> 0"));
}
