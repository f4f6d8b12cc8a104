/*
 * Drives audio outputs by hand: a test writes stereo samples straight into an input's per-submix
 * ring, runs one device block through the output callback, then compares the played block, the
 * meters and the level reports noted by RecordingCallbacks. SubmixOutputTest builds one
 * AudioSubmixOutput over one input; MonitoringTest builds a whole AudioMixer with three outputs
 * and checks monitoring, the setters, volume clamping and the order of block stages. Every fixture
 * calls resetForOpening, then prepareBlocks, then setOutputVolumeDb before an output is run.
 */
#include "SignalPathTestSupport.h"

#include "engine/AudioMixer.h"
#include "engine/AudioMixerInput.h"
#include "engine/AudioSubmixOutput.h"
#include "support/TestLabels.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Ring size in samples per channel; 14400 samples are 0.3 s at 48000 Hz.
constexpr int Capacity = 14400;
const QString Mic = QStringLiteral("Mic");
const QString Out = QStringLiteral("Out");

// Opens the input for capture at 48000 Hz in 480-sample blocks and unmutes every submix at 0 dB,
// so only what a test changes differs from unity.
void prepareInput(AudioMixerInput &input, const QString &name, AudioCallbacks *callbacks)
{
    input.resetForOpening(name, callbacks);
    input.prepareCapture(48000.0, 480);
    for (int k = 0; k < Submix::Count; ++k) {
        input.setMuted(k, false);
        input.setVolumeDb(k, 0.0f);
    }
}

void feed(AudioMixerInput &input, SubmixID submix, const std::vector<float> &left,
          const std::vector<float> &right)
{
    // A failed write means the ring had no room; ASSERT_TRUE then returns from feed alone, and the
    // calling test goes on with the failure recorded.
    ASSERT_TRUE(input.ring(submix).write(0, left.data(), left.size()));
    ASSERT_TRUE(input.ring(submix).write(1, right.data(), right.size()));
}

std::vector<float> constant(size_t count, float value)
{
    return std::vector<float>(count, value);
}

// Every sample within 1e-6 of `value`.
::testing::AssertionResult allNear(const std::vector<float> &samples, float value)
{
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i] - value) > 1e-6f)
            return ::testing::AssertionFailure()
                << "sample " << i << " is " << samples[i] << ", not " << value;
    }
    return ::testing::AssertionSuccess();
}

// Continues the sine from where the previous call left it, so consecutive blocks are one unbroken
// signal.
std::vector<float> sineBlock(Sine &sine, int count)
{
    std::vector<float> samples(static_cast<size_t>(count));
    sine.fill(samples.data(), count);
    return samples;
}

// One output of submix 0 at `rate` with device blocks of `block`, fed by one channel "Mic"
// at 0 dB; the output volume at 0 dB.
class SubmixOutputTest : public ::testing::Test
{
protected:
    // Callable again by a test to reopen with another rate or block: the input is prepared again
    // and a new output replaces the old one.
    void open(double rate = 48000.0, int block = 480)
    {
        prepareInput(input, Mic, &callbacks);
        output
            = std::make_unique<AudioSubmixOutput>(Submix::Stream, QList<AudioMixerInput *>{&input}, nullptr);
        output->resetForOpening(Out, &callbacks);
        output->prepareBlocks(rate, block);
        output->setOutputVolumeDb(0.0f);
    }
    void SetUp() override { open(); }

    // Plays `blocks` device blocks of `sine` on both sides of "Mic" through the Stream output.
    void playSine(Sine &sine, int blocks)
    {
        for (int i = 0; i < blocks; ++i) {
            // Both sides get the same samples, so level reports for left and right match.
            const auto samples = sineBlock(sine, 480);
            feed(input, Submix::Stream, samples, samples);
            DeviceBlock device(2, 480);
            runOutput(*output, device);
        }
    }

    RecordingCallbacks callbacks;
    AudioMixerInput input{Capacity};
    std::unique_ptr<AudioSubmixOutput> output;
};

QUILLON_TEST_LABELS(SubmixOutputTest, realtime);

TEST_F(SubmixOutputTest, ChannelVolumeIsSilenceAtMinus100DbAndBitExactAt0Db)
{
    // gain is the expected linear factor: -6.0206 dB is 0.5, two such stages give 0.25, and -100
    // dB or lower must be silence.
    const struct
    {
        float channelDb;
        float outputDb;
        float gain;
    } cases[]
        = {{0.0f, 0.0f, 1.0f},    {-100.0f, 0.0f, 0.0f},  {-140.0f, 0.0f, 0.0f},      {-6.0206f, 0.0f, 0.5f},
           {0.0f, -100.0f, 0.0f}, {0.0f, -6.0206f, 0.5f}, {-6.0206f, -6.0206f, 0.25f}};
    Sine sine{997.0, 48000.0, 0.8};
    for (const auto &c : cases) {
        input.setVolumeDb(Submix::Stream, c.channelDb);
        output->setOutputVolumeDb(c.outputDb);
        // Left and right take consecutive blocks of the sine so the two sides differ and a swapped
        // channel would show.
        const auto left = sineBlock(sine, 480);
        const auto right = sineBlock(sine, 480);
        feed(input, Submix::Stream, left, right);
        DeviceBlock device(2, 480);
        runOutput(*output, device);
        for (size_t i = 0; i < 480; ++i) {
            // At unity the block must come through bit for bit, hence exact equality instead of a
            // tolerance.
            if (c.gain == 1.0f) {
                ASSERT_EQ(device.data[0][i], left[i]) << c.channelDb;
                ASSERT_EQ(device.data[1][i], right[i]) << c.channelDb;
            } else {
                ASSERT_NEAR(device.data[0][i], left[i] * c.gain, 1e-5) << c.channelDb << " " << c.outputDb;
                ASSERT_NEAR(device.data[1][i], right[i] * c.gain, 1e-5) << c.channelDb << " " << c.outputDb;
            }
        }
    }
}

TEST_F(SubmixOutputTest, ChannelsOfTheSubmixAreSummedAndAMutedOneIsLeftOut)
{
    // A second input on the same output, read for Virtual Mix 1 only.
    AudioMixerInput second(Capacity);
    prepareInput(second, QStringLiteral("Game"), &callbacks);
    output = std::make_unique<AudioSubmixOutput>(Submix::VirtualMix1,
                                                 QList<AudioMixerInput *>{&input, &second}, nullptr);
    output->resetForOpening(Out, &callbacks);
    output->prepareBlocks(48000.0, 480);
    output->setOutputVolumeDb(0.0f);

    feed(input, Submix::VirtualMix1, constant(480, 0.25f), constant(480, 0.5f));
    feed(second, Submix::VirtualMix1, constant(480, 0.125f), constant(480, -0.5f));
    feed(input, Submix::Stream, constant(480, 0.9f), constant(480, 0.9f)); // another submix's ring
    DeviceBlock device(2, 480);
    runOutput(*output, device);
    // Left 0.25 + 0.125 = 0.375 and right 0.5 + (-0.5) = 0; the Stream ring's 0.9 never reaches
    // this output.
    EXPECT_EQ(device.data[0], constant(480, 0.375f));
    EXPECT_EQ(device.data[1], constant(480, 0.0f));
    // After the output has run, both inputs report armed.
    EXPECT_TRUE(input.isArmed());
    EXPECT_TRUE(second.isArmed());

    second.setMuted(Submix::VirtualMix1, true);
    feed(input, Submix::VirtualMix1, constant(480, 0.25f), constant(480, 0.5f));
    feed(second, Submix::VirtualMix1, constant(480, 0.125f), constant(480, -0.5f));
    // The same device block is reused; the run overwrites all of it.
    runOutput(*output, device);
    EXPECT_EQ(device.data[0], constant(480, 0.25f));
    EXPECT_EQ(device.data[1], constant(480, 0.5f));
}

TEST_F(SubmixOutputTest, SteadySineReportsOnceAndAStepAboveAQuarterDecibelReportsAgain)
{
    Sine sine{1000.0, 48000.0, 0.5}; // ten whole periods a block: the same level every block
    playSine(sine, 20);
    // Twenty equal blocks give exactly one report for the channel and one for the output.
    ASSERT_EQ(callbacks.levelsOf(Mic).size(), 1);
    ASSERT_EQ(callbacks.levelsOf(Out).size(), 1);
    const auto first = callbacks.levelsOf(Mic).first();
    EXPECT_EQ(first.submix, Submix::Stream);
    EXPECT_TRUE(first.isChannel);
    // The RMS of a sine is amplitude / √2: 0.5 / 1.4142 = 0.3536, about -9.03 dB.
    EXPECT_NEAR(first.leftDb, 20.0 * std::log10(0.5 / std::sqrt(2.0)), 1e-3);
    EXPECT_FALSE(callbacks.levelsOf(Out).first().isChannel);

    // A 0.2 dB rise stays under the quarter-decibel step, so no new report.
    sine.amplitude *= std::pow(10.0, 0.2 / 20.0);
    playSine(sine, 5);
    EXPECT_EQ(callbacks.levelsOf(Mic).size(), 1) << "0.2 dB is no news";

    // Another 0.3 dB puts the level 0.5 dB above the last report, past the step, so both channel
    // and output report again.
    sine.amplitude *= std::pow(10.0, 0.3 / 20.0);
    playSine(sine, 5);
    ASSERT_EQ(callbacks.levelsOf(Mic).size(), 2);
    EXPECT_NEAR(callbacks.levelsOf(Mic).last().leftDb - first.leftDb, 0.5, 1e-3);
    EXPECT_EQ(callbacks.levelsOf(Out).size(), 2);
}

TEST_F(SubmixOutputTest, ASteadyLevelIsReportedAgainOnceTheLevelsWereEmptied)
{
    Sine sine{1000.0, 48000.0, 0.1};
    // Ten blocks of a steady sine give one report each; only a new reportRound brings the same
    // values back.
    playSine(sine, 10);
    ASSERT_EQ(callbacks.levelsOf(Mic).size(), 1);
    ASSERT_EQ(callbacks.levelsOf(Out).size(), 1);

    // The reader emptied its levels: the next block reports the steady levels again, once.
    callbacks.reportRound += 1;
    playSine(sine, 10);
    ASSERT_EQ(callbacks.levelsOf(Mic).size(), 2);
    ASSERT_EQ(callbacks.levelsOf(Out).size(), 2);
    EXPECT_EQ(callbacks.levelsOf(Mic).last().leftDb, callbacks.levelsOf(Mic).first().leftDb);
    EXPECT_EQ(callbacks.levelsOf(Out).last().rightDb, callbacks.levelsOf(Out).first().rightDb);
}

TEST_F(SubmixOutputTest, UnderrunPlaysSilenceAndTheMeterFallsLinearlyOver2400Samples)
{
    // Two full blocks at 0.5 leave the channel and output meters at 0.5.
    for (int i = 0; i < 2; ++i) {
        feed(input, Submix::Stream, constant(480, 0.5f), constant(480, 0.5f));
        DeviceBlock device(2, 480);
        runOutput(*output, device);
    }
    feed(input, Submix::Stream, constant(479, 0.5f), constant(479, 0.5f)); // one short of a block

    // Once the underrun sets in, the meter falls 0.1 per 480-sample block: 0.5 spread over 2400
    // samples is 0.1 per block, reaching 0 after five blocks and staying there.
    const float expected[] = {0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f, 0.0f};
    for (float level : expected) {
        // The device block starts at 1.0, so a pass shows the output wrote silence instead of
        // leaving the buffer alone.
        DeviceBlock device(2, 480, 1.0f);
        runOutput(*output, device);
        EXPECT_EQ(device.data[0], constant(480, 0.0f));
        EXPECT_NEAR(input.meter(Submix::Stream).leftValue(), level, 1e-5);
        EXPECT_NEAR(output->meter().rightValue(), level, 1e-5);
    }
    const auto reports = callbacks.levelsOf(Mic);
    ASSERT_EQ(reports.size(), 6) << "0.5 first, then each step of the fall";
    EXPECT_NEAR(reports.at(2).leftDb, 20.0 * std::log10(0.3), 1e-3);
    // A meter at zero is reported as the -100 dB floor.
    EXPECT_EQ(reports.last().leftDb, -100.0f);
    EXPECT_EQ(input.ring(Submix::Stream).available(), 479u) << "an underrun reads nothing";
}

TEST_F(SubmixOutputTest, AShortDeviceBlockReadsItsOwnLengthInsteadOfReplayingTheLastBlock)
{
    feed(input, Submix::Stream, constant(480, 0.25f), constant(480, 0.25f));
    DeviceBlock full(2, 480);
    runOutput(*output, full);
    ASSERT_EQ(full.data[0], constant(480, 0.25f));

    // 300 samples wait: more than this 240-sample block needs, fewer than a usual block.
    feed(input, Submix::Stream, constant(300, 0.75f), constant(300, 0.75f));
    DeviceBlock shortBlock(2, 240);
    runOutput(*output, shortBlock);
    EXPECT_EQ(shortBlock.data[0], constant(240, 0.75f));
    // 300 fed minus 240 read leaves 60 waiting.
    EXPECT_EQ(input.ring(Submix::Stream).available(), 60u);
}

TEST_F(SubmixOutputTest, ADeviceBlockLongerThanPreparedIsServedInPieces)
{
    const struct
    {
        double rate;
        int prepared;
        int asked;
        size_t consumed;
    } cases[] = {{48000.0, 480, 1440, 1440}, {44100.0, 441, 882, 960}, {96000.0, 960, 1920, 960}};
    for (const auto &c : cases) {
        open(c.rate, c.prepared);
        // Empties the Stream ring so the 2000 samples fed next are all that wait.
        input.ring(Submix::Stream).reset();
        feed(input, Submix::Stream, constant(2000, 0.5f), constant(2000, 0.5f));
        DeviceBlock device(2, c.asked);
        runOutput(*output, device);
        EXPECT_EQ(input.ring(Submix::Stream).available(), 2000 - c.consumed) << c.rate;
        // The last device sample still carries 0.5, so every piece of the long block was filled.
        EXPECT_NEAR(device.data[0][static_cast<size_t>(c.asked) - 1], 0.5f, 1e-3) << c.rate;
    }
}

TEST_F(SubmixOutputTest, At44100HzEach441SampleBlockTakes480AndKeepsThePhase)
{
    open(44100.0, 441);
    // 441 device samples at 44100 Hz correspond to 441 × 48000 / 44100 = 480 ring samples.
    ASSERT_EQ(output->blockLength(), 480);
    Sine sine{1000.0, 48000.0, 0.5};
    std::vector<float> played;
    int largestCarry = 0;
    for (int i = 0; i < 300; ++i) {
        const auto samples = sineBlock(sine, 480);
        feed(input, Submix::Stream, samples, samples);
        DeviceBlock device(2, 441);
        runOutput(*output, device);
        // Each 441-sample device block takes exactly the 480 fed, leaving the ring empty every
        // time.
        ASSERT_EQ(input.ring(Submix::Stream).available(), 0u) << i;
        played.insert(played.end(), device.data[0].begin(), device.data[0].end());
        largestCarry = std::max(largestCarry, output->carryCount());
    }
    // Over 300 blocks carryCount never rises above 4.
    EXPECT_LE(largestCarry, 4);
    // The played samples are fitted against a 1000 Hz sine at 44100 Hz from sample 64 on; an error
    // under 2e-3 means no block boundary jumped in phase.
    EXPECT_LT(sineFitError(played, 1000.0, 44100.0, 64), 2e-3);
}

TEST_F(SubmixOutputTest, CaptureAndOutputOnTwoThreadsPassEverySampleOnceInOrder)
{
    // The input is armed before the capture thread starts writing through its callback.
    input.arm();
    constexpr int Blocks = 2000;
    // Sample i of block k is k × 480 + i on the left and its negative on the right, so a lost,
    // repeated or reordered sample is counted as wrong.
    std::thread capture([this] {
        DeviceBlock block(2, 480);
        for (int k = 0; k < Blocks; ++k) {
            for (int i = 0; i < 480; ++i) {
                block.data[0][static_cast<size_t>(i)] = static_cast<float>(k * 480 + i);
                block.data[1][static_cast<size_t>(i)] = -static_cast<float>(k * 480 + i);
            }
            // Waits for room so no capture block is written to a full ring.
            while (input.ring(Submix::Stream).freeSpace() < 480)
                std::this_thread::yield();
            runCapture(input, block);
        }
    });
    int wrong = 0;
    for (int k = 0; k < Blocks; ++k) {
        // Waits for a whole block so the output never underruns and plays silence.
        while (input.ring(Submix::Stream).available() < 480)
            std::this_thread::yield();
        DeviceBlock device(2, 480);
        runOutput(*output, device);
        for (int i = 0; i < 480; ++i) {
            const float expected = static_cast<float>(k * 480 + i);
            if (device.data[0][static_cast<size_t>(i)] != expected
                || device.data[1][static_cast<size_t>(i)] != -expected)
                ++wrong;
        }
    }
    capture.join();
    EXPECT_EQ(wrong, 0);
}

// A mixer with one channel and outputs for Stream, Monitor and Virtual Mix 1, opened at
// 48000 Hz in blocks of 480 (Monitor's in blocks of 240).
class MonitoringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Holds the simulated devices before start, so only the test runs the callbacks.
        holdSimulatedDevices();
        ASSERT_TRUE(mixer.setConfiguration(Capacity, {Mic}, {StreamOut, MonitorOut, MixOut},
                                           {Submix::Stream, Submix::Monitor, Submix::VirtualMix1}));
        mixer.start(&callbacks, nullptr);
        prepareInput(channel(), Mic, &callbacks);
        // Monitor runs 240-sample blocks, the other two 480, so a monitor read is told apart from
        // a Virtual Mix 1 read by its length.
        const int blocks[] = {480, 240, 480};
        for (int j = 0; j < 3; ++j) {
            mixer.output(j)->resetForOpening(mixer.output(j) == nullptr ? QString() : outputName(j),
                                             &callbacks);
            mixer.output(j)->prepareBlocks(48000.0, blocks[j]);
            mixer.output(j)->setOutputVolumeDb(0.0f);
        }
    }
    void TearDown() override { mixer.stop(); }

    QString outputName(int j) const { return QList<QString>{StreamOut, MonitorOut, MixOut}.at(j); }
    AudioMixerInput &channel() { return *mixer.input(0); }
    AudioSubmixOutput &monitor() { return *mixer.output(1); }
    AudioSubmixOutput &mix1() { return *mixer.output(2); }

    // The names the outputs are configured with; level reports are looked up by them.
    const QString StreamOut = QStringLiteral("Stream Mix - Tovalo Quillon");
    const QString MonitorOut = QStringLiteral("Headphones");
    const QString MixOut = QStringLiteral("Virtual Mix 1 - Tovalo Quillon");
    RecordingCallbacks callbacks;
    AudioMixer mixer;
};

QUILLON_TEST_LABELS(MonitoringTest, realtime);

TEST_F(MonitoringTest, MonitorPlaysTheMonitoredSubmixWithItsSettingsAndReportsUnderBoth)
{
    // Virtual Mix 1 hears the channel at half gain, Monitor at unity, so the gain applied shows
    // whose settings the monitor uses.
    mixer.setChannelVolume(Submix::VirtualMix1, Mic, -6.0206f);
    mixer.setChannelVolume(Submix::Monitor, Mic, 0.0f);
    mixer.setSubmixVolume(Submix::Monitor, 0.0f);
    // Virtual Mix 1 was playing before.
    feed(channel(), Submix::VirtualMix1, constant(480, 0.5f), constant(480, 0.5f));
    DeviceBlock before(2, 480);
    runOutput(mix1(), before);
    ASSERT_TRUE(allNear(before.data[0], 0.25f));

    mixer.enableMonitoring(Submix::VirtualMix1);
    // monitoredOutput gives 2, the index of the Virtual Mix 1 output, and that output is silenced.
    ASSERT_EQ(mixer.monitoredOutput(), 2);
    EXPECT_TRUE(monitor().isMonitoring());
    EXPECT_TRUE(mix1().isSilenced());
    callbacks.levels.clear();

    feed(channel(), Submix::VirtualMix1, constant(240, 0.8f), constant(240, 0.8f));
    feed(channel(), Submix::Monitor, constant(240, 0.1f), constant(240, 0.1f));
    DeviceBlock monitored(2, 240);
    runOutput(monitor(), monitored);
    // The monitor reads the Virtual Mix 1 ring with its channel volume: 0.8 × 0.5 = 0.4; Monitor's
    // own ring keeps its 240 samples.
    EXPECT_TRUE(allNear(monitored.data[0], 0.4f)) << "Virtual Mix 1's channel volume";
    EXPECT_EQ(channel().ring(Submix::VirtualMix1).available(), 0u);
    EXPECT_EQ(channel().ring(Submix::Monitor).available(), 240u);

    const auto channelReports = callbacks.levelsOf(Mic);
    ASSERT_EQ(channelReports.size(), 1);
    EXPECT_EQ(channelReports.first().submix, Submix::VirtualMix1);
    const auto outputReports = callbacks.levelsOf(MonitorOut);
    // The output reports once under Virtual Mix 1 and once under Monitor, both of the played 0.4,
    // which is -7.96 dB.
    ASSERT_EQ(outputReports.size(), 2);
    EXPECT_EQ(outputReports.at(0).submix, Submix::VirtualMix1);
    EXPECT_EQ(outputReports.at(1).submix, Submix::Monitor);
    EXPECT_NEAR(outputReports.at(1).leftDb, 20.0 * std::log10(0.4), 1e-3);

    // Virtual Mix 1's own output plays silence and says so once.
    for (int i = 0; i < 3; ++i) {
        // Filled with 1.0, so only an output that writes zeros passes.
        DeviceBlock silenced(2, 480, 1.0f);
        runOutput(mix1(), silenced);
        EXPECT_EQ(silenced.data[0], constant(480, 0.0f));
        EXPECT_EQ(silenced.data[1], constant(480, 0.0f));
    }
    const auto silencedReports = callbacks.levelsOf(MixOut);
    ASSERT_EQ(silencedReports.size(), 1);
    EXPECT_EQ(silencedReports.first().submix, Submix::VirtualMix1);
    EXPECT_EQ(silencedReports.first().leftDb, -100.0f) << "what it plays, not the falling meter";
    EXPECT_EQ(silencedReports.first().rightDb, -100.0f);
}

TEST_F(MonitoringTest, EndingMonitoringStartsTheMonitorFromFreshRings)
{
    mixer.enableMonitoring(Submix::VirtualMix1);
    // While monitoring nothing reads Monitor's own rings: they fill with old audio.
    feed(channel(), Submix::Monitor, constant(Capacity, 0.9f), constant(Capacity, 0.9f));

    mixer.disableMonitoring();
    EXPECT_FALSE(monitor().isMonitoring());
    EXPECT_FALSE(mix1().isSilenced());
    EXPECT_EQ(mixer.monitoredOutput(), Submix::None);
    // Ending monitoring empties Monitor's ring.
    EXPECT_EQ(channel().ring(Submix::Monitor).available(), 0u);

    feed(channel(), Submix::Monitor, constant(240, 0.125f), constant(240, 0.125f));
    DeviceBlock own(2, 240);
    runOutput(monitor(), own);
    // Only the freshly fed 0.125 plays, none of the 0.9.
    EXPECT_EQ(own.data[0], constant(240, 0.125f)) << "the Monitor mix again, without 0.3 s of old audio";

    mixer.disableMonitoring(); // a second time changes nothing
    EXPECT_EQ(mixer.monitoredOutput(), Submix::None);
}

TEST_F(MonitoringTest, MonitoringMonitorItselfOrASubmixWithoutOutputChangesNothing)
{
    // Monitoring Monitor itself, or Virtual Mix 2 which has no output here, leaves monitoring off.
    mixer.enableMonitoring(Submix::Monitor);
    mixer.enableMonitoring(Submix::VirtualMix2);
    EXPECT_EQ(mixer.monitoredOutput(), Submix::None);
    EXPECT_FALSE(monitor().isMonitoring());

    // A mixer whose only output is Virtual Mix 1 has no Monitor output, so monitoring is refused
    // and Virtual Mix 1 keeps playing.
    AudioMixer withoutMonitor;
    ASSERT_TRUE(withoutMonitor.setConfiguration(Capacity, {Mic}, {MixOut}, {Submix::VirtualMix1}));
    withoutMonitor.enableMonitoring(Submix::VirtualMix1);
    EXPECT_EQ(withoutMonitor.monitoredOutput(), Submix::None);
    EXPECT_FALSE(withoutMonitor.output(0)->isSilenced());
}

// Monitoring asked for while the mixer is configured but stopped ends with the next start:
// that run plays the submix on its own output, before and after monitoring is turned off.
TEST_F(MonitoringTest, MonitoringAskedForWhileStoppedLeavesTheNextRunPlaying)
{
    // Stopped and configured again; monitoring is then asked for while no run is going.
    mixer.stop();
    ASSERT_TRUE(mixer.setConfiguration(Capacity, {Mic}, {StreamOut, MonitorOut, MixOut},
                                       {Submix::Stream, Submix::Monitor, Submix::VirtualMix1}));
    mixer.enableMonitoring(Submix::VirtualMix1);

    mixer.start(&callbacks, nullptr);
    // The start leaves monitoring off, and Virtual Mix 1 is not silenced.
    EXPECT_EQ(mixer.monitoredOutput(), Submix::None);
    EXPECT_FALSE(monitor().isMonitoring());
    EXPECT_FALSE(mix1().isSilenced());
    // The restart needs the input and the Virtual Mix 1 output prepared again before they are run.
    prepareInput(channel(), Mic, &callbacks);
    mix1().resetForOpening(MixOut, &callbacks);
    mix1().prepareBlocks(48000.0, 480);
    mix1().setOutputVolumeDb(0.0f);
    for (int run = 0; run < 2; ++run) {
        feed(channel(), Submix::VirtualMix1, constant(480, 0.5f), constant(480, 0.5f));
        DeviceBlock played(2, 480);
        runOutput(mix1(), played);
        EXPECT_TRUE(allNear(played.data[0], 0.5f)) << "run " << run;
        // Disabling monitoring that is already off leaves the second run playing 0.5 just like the
        // first.
        mixer.disableMonitoring();
    }
}

TEST_F(MonitoringTest, SettersReachTheChannelOrEveryOutputOfTheSubmixByName)
{
    mixer.muteChannel(Submix::VirtualMix1, Mic);
    mixer.setChannelVolume(Submix::Stream, Mic, -12.0f);
    EXPECT_TRUE(channel().isMuted(Submix::VirtualMix1));
    EXPECT_FALSE(channel().isMuted(Submix::Stream));
    EXPECT_EQ(channel().volumeDb(Submix::Stream), -12.0f);
    mixer.unmuteChannel(Submix::VirtualMix1, Mic);
    EXPECT_FALSE(channel().isMuted(Submix::VirtualMix1));

    // Output names, unknown names and no submix change nothing.
    for (const QString &name : {MonitorOut, QStringLiteral("Unknown"), SamplesChannelName}) {
        // Only a channel name reaches a channel; an output name, an unknown name or the samples
        // channel name is ignored.
        mixer.muteChannel(Submix::Stream, name);
        mixer.setChannelVolume(Submix::Stream, name, 6.0f);
    }
    mixer.muteChannel(Submix::None, Mic);
    EXPECT_FALSE(channel().isMuted(Submix::Stream));
    EXPECT_EQ(channel().volumeDb(Submix::Stream), -12.0f);

    // These setters reach only the Monitor output; Virtual Mix 1 keeps unmuted samples and 0 dB.
    mixer.setSubmixVolume(Submix::Monitor, -3.0f);
    mixer.setSamplesVolume(Submix::Monitor, -9.0f);
    mixer.muteSamples(Submix::Monitor);
    EXPECT_EQ(monitor().outputVolumeDb(), -3.0f);
    EXPECT_EQ(monitor().samplesVolumeDb(), -9.0f);
    EXPECT_TRUE(monitor().samplesMuted());
    EXPECT_FALSE(mix1().samplesMuted());
    EXPECT_EQ(mix1().outputVolumeDb(), 0.0f);
    mixer.unmuteSamples(Submix::Monitor);
    EXPECT_FALSE(monitor().samplesMuted());
}

// Volumes restored from a damaged backup stay within -100 to +12 dB, so no stage overflows.
TEST_F(MonitoringTest, VolumesAreKeptWithinSilenceAndTwelveDecibels)
{
    // Too large or positive infinity clamps to +12 dB, too small or negative infinity to -100 dB,
    // and NaN is treated as silence at -100 dB.
    const struct
    {
        float given;
        float kept;
    } cases[] = {
        {1e30f, 12.0f},
        {std::numeric_limits<float>::infinity(), 12.0f},
        {-1e30f, -100.0f},
        {-std::numeric_limits<float>::infinity(), -100.0f},
        {std::numeric_limits<float>::quiet_NaN(), -100.0f},
        {3.1f, 3.1f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        // The channel, samples and submix volume setters all clamp to the same range.
        mixer.setChannelVolume(Submix::Stream, Mic, c.given);
        mixer.setSamplesVolume(Submix::Monitor, c.given);
        mixer.setSubmixVolume(Submix::Monitor, c.given);
        EXPECT_EQ(channel().volumeDb(Submix::Stream), c.kept);
        EXPECT_EQ(monitor().samplesVolumeDb(), c.kept);
        EXPECT_EQ(monitor().outputVolumeDb(), c.kept);
    }
}

// Notes which stage saw which block, in order.
class StageLog : public SamplesChannelRenderer, public SubmixBlockStage
{
public:
    explicit StageLog(QStringList *log, const char *name)
        : m_log(log)
        , m_name(QString::fromLatin1(name))
    { }
    void renderSamplesChannel(const SubmixRenderContext &renderer, juce::AudioBuffer<float> &samplesBuffer,
                              SampleSlotTable *, juce::AudioBuffer<float> &mix,
                              const SamplesChannelContext &source, bool mixIn, bool process) override
    {
        m_log->append(QStringLiteral("%1 %2 from submix %3 into %4 mix=%5 process=%6 level=%7")
                          .arg(m_name, renderer.name)
                          .arg(source.submix)
                          .arg(samplesBuffer.getNumSamples())
                          .arg(mixIn)
                          .arg(process)
                          .arg(mix.getSample(0, 0)));
    }
    void processSubmixBlock(const SubmixRenderContext &renderer, const SamplesChannelContext &source,
                            SubmixID submix, juce::AudioBuffer<float> &block) override
    {
        m_log->append(QStringLiteral("%1 %2 for the output of submix %3: submix %4 length %5 level %6")
                          .arg(m_name, renderer.name)
                          .arg(source.submix)
                          .arg(submix)
                          .arg(block.getNumSamples())
                          .arg(block.getSample(0, 0)));
    }

private:
    QStringList *m_log;
    QString m_name;
};

TEST_F(MonitoringTest, StagesRunInChainOrderAndTheRecorderFollowsTheMonitoredSubmix)
{
    QStringList log;
    StageLog samples(&log, "samples"), equaliser(&log, "eq"), recorder(&log, "rec"), tap(&log, "tap"),
        mixRecorder(&log, "mix1 rec");
    // Monitor's chain: samples renderer, equaliser, recorder, tap; Virtual Mix 1's has only a
    // samples renderer and its own recorder, with nullptr in the other two slots.
    monitor().setStages({&samples, &equaliser, &recorder, &tap});
    mix1().setStages({&samples, nullptr, &mixRecorder, nullptr});
    // Monitor at -6.0206 dB halves the block: the samples stage sees the mix at 0.5, every later
    // stage sees 0.25.
    mixer.setSubmixVolume(Submix::Monitor, -6.0206f);
    mixer.setChannelVolume(Submix::VirtualMix1, Mic, 0.0f);

    feed(channel(), Submix::Monitor, constant(240, 0.5f), constant(240, 0.5f));
    DeviceBlock device(2, 240);
    runOutput(monitor(), device);
    EXPECT_EQ(
        log,
        QStringList(
            {QStringLiteral("samples Headphones from submix 1 into 240 mix=1 process=1 level=0.5"),
             QStringLiteral("eq Headphones for the output of submix 1: submix 1 length 240 level 0.25"),
             QStringLiteral("rec Headphones for the output of submix 1: submix 1 length 240 level 0.25"),
             QStringLiteral("tap Headphones for the output of submix 1: submix 1 length 240 level 0.25")}));

    log.clear();
    // While monitoring, the samples stage runs for Virtual Mix 1, mixed in and processed, then for
    // Monitor's own with mix and process off; the recorder slot is taken by Virtual Mix 1's
    // recorder, while eq and tap stay Monitor's, and blocks carry submix 2 at 0.25.
    mixer.enableMonitoring(Submix::VirtualMix1);
    feed(channel(), Submix::VirtualMix1, constant(240, 0.5f), constant(240, 0.5f));
    runOutput(monitor(), device);
    EXPECT_EQ(
        log,
        QStringList(
            {QStringLiteral("samples Headphones from submix 2 into 240 mix=1 process=1 level=0.5"),
             QStringLiteral("samples Headphones from submix 1 into 240 mix=0 process=0 level=0.5"),
             QStringLiteral("eq Headphones for the output of submix 2: submix 2 length 240 level 0.25"),
             QStringLiteral("mix1 rec Headphones for the output of submix 2: submix 2 length 240 level 0.25"),
             QStringLiteral("tap Headphones for the output of submix 2: submix 2 length 240 level 0.25")}));

    log.clear();
    DeviceBlock silenced(2, 480);
    // Virtual Mix 1 is silenced while monitored, so its run calls no stage and renders no samples.
    runOutput(mix1(), silenced);
    EXPECT_TRUE(log.isEmpty()) << "a silenced output renders nothing, its samples neither";
}

} // namespace
