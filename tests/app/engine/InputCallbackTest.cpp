/*
 * Drives AudioMixerInput's capture path: a device block passes through runCapture into one
 * SampleRingPair per submix, whose left and right rings a reader then drains. The Capture helper
 * keeps the opening order the tests rely on: resetForOpening, then prepareCapture, then unmuting
 * at 0 dB on every submix, then arm, because every opening mutes, disarms and empties and nothing
 * is written until armed. The tests cover muted submixes, mono devices, full rings, conversion of
 * other rates to 480 samples per 10 ms with a low-pass when downsampling, and blocks longer than
 * prepared.
 */
#include "SignalPathTestSupport.h"

#include "engine/AudioMixerInput.h"
#include "support/TestLabels.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Ring capacity in samples per channel: 30 blocks of 480, which the full-ring test fills exactly.
constexpr int Capacity = 14400;

// A capture device object opened at `rate` with blocks of `block`, unmuted everywhere except
// where a test says, and armed as an output's first read would arm it.
class Capture
{
public:
    Capture(double rate, int block)
        : input(Capacity)
    {
        // Opening comes first because it mutes every submix and empties the rings, which would
        // undo the unmuting below.
        input.resetForOpening(QStringLiteral("Mic"), &callbacks);
        input.prepareCapture(rate, block);
        for (int k = 0; k < Submix::Count; ++k) {
            input.setMuted(k, false);
            input.setVolumeDb(k, 0.0f);
        }
        // Arming last: before it, captured blocks reach no ring at all.
        input.arm();
    }

    // Everything a reader of the submix's ring pair gets now: {left, right}.
    std::array<std::vector<float>, 2> drain(SubmixID submix)
    {
        // Takes the count once and reads that many from both channels, consuming them, so a later
        // drain returns only samples written since.
        SampleRingPair &ring = input.ring(submix);
        std::array<std::vector<float>, 2> out;
        out[0].resize(ring.available());
        out[1].resize(out[0].size());
        ring.read(0, out[0].data(), out[0].size());
        ring.read(1, out[1].data(), out[1].size());
        return out;
    }

    // Declared before input so it is built first and destroyed last; input keeps its address from
    // resetForOpening.
    RecordingCallbacks callbacks;
    AudioMixerInput input;
};

// Each sample tells its position and channel: from 1 with 480 samples, left holds 1 to 480 and
// right -1 to -480.
DeviceBlock stereoRamp(int samples, float from)
{
    DeviceBlock block(2, samples);
    for (int i = 0; i < samples; ++i) {
        block.data[0][static_cast<size_t>(i)] = from + static_cast<float>(i);
        block.data[1][static_cast<size_t>(i)] = -(from + static_cast<float>(i));
    }
    return block;
}

QUILLON_TEST_LABELS(InputCallback, realtime);

TEST(InputCallback, WritesNothingBeforeAnOutputArmsIt)
{
    RecordingCallbacks callbacks;
    AudioMixerInput input(Capacity);
    input.resetForOpening(QStringLiteral("Mic"), &callbacks);
    input.prepareCapture(48000.0, 480);
    // Submix 1 is muted, yet once armed it still receives 480 samples, as zeros.
    for (int k = 0; k < Submix::Count; ++k)
        input.setMuted(k, k == 1);

    const DeviceBlock block = stereoRamp(480, 1.0f);
    for (int i = 0; i < 50; ++i)
        runCapture(input, block);
    for (int k = 0; k < Submix::Count; ++k)
        EXPECT_EQ(input.ring(k).available(), 0u) << k;

    // A single block after arming lands in every ring, muted or not.
    input.arm();
    runCapture(input, block);
    for (int k = 0; k < Submix::Count; ++k)
        EXPECT_EQ(input.ring(k).available(), 480u) << k;

    input.resetForOpening(QStringLiteral("Mic"), &callbacks);
    EXPECT_FALSE(input.isArmed()) << "every opening disarms";
    for (int k = 0; k < Submix::Count; ++k) {
        EXPECT_TRUE(input.isMuted(k)) << "every opening mutes";
        EXPECT_EQ(input.ring(k).available(), 0u) << "every opening empties the rings";
    }
}

TEST(InputCallback, At48000HzFeedsAllFourSubmixesWithZerosWhereMuted)
{
    Capture capture(48000.0, 480);
    capture.input.setMuted(Submix::Monitor, true);
    const DeviceBlock block = stereoRamp(480, 1.0f);
    const DeviceBlock untouched = block;

    runCapture(capture.input, block);

    // At 48000 Hz there is no conversion, so each unmuted submix receives the device samples
    // unchanged at 0 dB.
    for (SubmixID k : {Submix::Stream, Submix::VirtualMix1, Submix::VirtualMix2}) {
        const auto fed = capture.drain(k);
        EXPECT_EQ(fed[0], block.data[0]) << k;
        EXPECT_EQ(fed[1], block.data[1]) << k;
    }
    const auto muted = capture.drain(Submix::Monitor);
    EXPECT_EQ(muted[0], std::vector<float>(480, 0.0f));
    EXPECT_EQ(muted[1], std::vector<float>(480, 0.0f));
    EXPECT_EQ(block.data, untouched.data) << "the device's block is read-only";
}

TEST(InputCallback, MonoDeviceFeedsItsChannelToBothSides)
{
    Capture capture(48000.0, 480);
    DeviceBlock block(1, 480);
    for (int i = 0; i < 480; ++i)
        block.data[0][static_cast<size_t>(i)] = static_cast<float>(i);
    runCapture(capture.input, block);
    const auto fed = capture.drain(Submix::Stream);
    EXPECT_EQ(fed[0], block.data[0]);
    EXPECT_EQ(fed[1], block.data[0]);
}

TEST(InputCallback, FullRingsDropWhenUnmutedAndStartAgainWhenMuted)
{
    Capture capture(48000.0, 480);
    capture.input.setMuted(Submix::Monitor, true);
    // Capacity / 480 is 30 blocks, each starting where the last ended, so the Stream ring ends up
    // holding 0 through 14399 and the muted Monitor ring is full of zeros.
    for (int i = 0; i < Capacity / 480; ++i)
        runCapture(capture.input, stereoRamp(480, static_cast<float>(i * 480)));
    ASSERT_EQ(capture.input.ring(Submix::Stream).available(), static_cast<size_t>(Capacity));
    ASSERT_EQ(capture.input.ring(Submix::Monitor).available(), static_cast<size_t>(Capacity));

    // The 31st block finds both rings full: the muted one is emptied, while the unmuted one keeps
    // its contents and loses this block.
    runCapture(capture.input, stereoRamp(480, 1e6f));
    EXPECT_EQ(capture.input.ring(Submix::Monitor).available(), 0u) << "a full muted ring is emptied";
    const auto kept = capture.drain(Submix::Stream)[0];
    ASSERT_EQ(kept.size(), static_cast<size_t>(Capacity));
    EXPECT_EQ(kept.front(), 0.0f) << "a full unmuted ring drops the new block";
    EXPECT_EQ(kept.back(), static_cast<float>(Capacity - 1));

    runCapture(capture.input, stereoRamp(480, 0.0f));
    EXPECT_EQ(capture.input.ring(Submix::Monitor).available(), 480u) << "and is refilled";
}

// Runs a continuous sine through `blocks` device blocks and collects what a reader of the
// Stream ring gets, checking the count of every block.
std::vector<float> convertSine(double rate, int block, int blocks, int expectedPerBlock, double frequency,
                               int *largestCarry = nullptr)
{
    Capture capture(rate, block);
    // The two sides get different levels; only the left one, 0.5, is checked by the callers.
    Sine left{frequency, rate, 0.5};
    Sine right{frequency, rate, 0.25};
    std::vector<float> collected;
    DeviceBlock device(2, block);
    for (int i = 0; i < blocks; ++i) {
        left.fill(device.data[0].data(), block);
        right.fill(device.data[1].data(), block);
        runCapture(capture.input, device);
        // Only the left channel is kept; draining both each block keeps the ring from filling.
        const auto got = capture.drain(Submix::Stream)[0];
        EXPECT_EQ(static_cast<int>(got.size()), expectedPerBlock) << "block " << i;
        collected.insert(collected.end(), got.begin(), got.end());
        // carryCount is read after every block and the largest value over the run is handed back.
        if (largestCarry != nullptr)
            *largestCarry = std::max(*largestCarry, capture.input.carryCount());
    }
    return collected;
}

TEST(InputCallback, At44100HzEvery441SampleBlockGives480WithoutLosingPhase)
{
    int largestCarry = 0;
    // 441 samples at 44100 Hz are 10 ms, which is 480 samples at 48000 Hz; 1000 blocks give
    // 480000.
    const auto out = convertSine(44100.0, 441, 1000, 480, 1000.0, &largestCarry);
    ASSERT_EQ(out.size(), 480000u);
    EXPECT_LE(largestCarry, 4);
    // One sine, fitted once over all 1000 blocks: a lost or repeated sample anywhere would
    // shift the phase after it by 1000/44100 of a period.
    EXPECT_LT(sineFitError(out, 1000.0, 48000.0, 16), 2e-3);
    // The first 16 samples are skipped; a sine of amplitude 0.5 has an RMS of 0.5/√2, about 0.354.
    EXPECT_NEAR(rms(out.data() + 16, out.size() - 16), 0.5 / std::sqrt(2.0), 1e-3);
}

TEST(InputCallback, At96000HzEvery960SampleBlockGives480LowPassedAtTheLowerRatesHalf)
{
    // 960 samples at 96000 Hz are again 10 ms, so each block halves to 480.
    const auto passed = convertSine(96000.0, 960, 50, 480, 1000.0);
    EXPECT_LT(sineFitError(passed, 1000.0, 48000.0, 480), 2e-3);
    EXPECT_NEAR(rms(passed.data() + 480, passed.size() - 480), 0.5 / std::sqrt(2.0), 5e-3);

    // 40 kHz cannot exist at 48000 Hz; without the low-pass it would fold down to 8 kHz.
    const auto folded = convertSine(96000.0, 960, 50, 480, 40000.0);
    // Less than a tenth of the full-level RMS means the 40 kHz tone is attenuated by more than 20
    // dB.
    EXPECT_LT(rms(folded.data() + 480, folded.size() - 480), 0.1 * 0.5 / std::sqrt(2.0));
}

TEST(InputCallback, FilteringAndMutingLeaveTheDevicesBlockAsItWas)
{
    Capture capture(96000.0, 960);
    capture.input.setMuted(Submix::Stream, true);
    DeviceBlock block(2, 960);
    // 30 kHz lies above the 24 kHz half of 48000 Hz, so the low-pass acts on it while the Stream
    // submix is also muted.
    Sine sine{30000.0, 96000.0};
    sine.fill(block.data[0].data(), 960);
    sine.fill(block.data[1].data(), 960);
    const DeviceBlock untouched = block;
    runCapture(capture.input, block);
    EXPECT_EQ(block.data, untouched.data);
    EXPECT_EQ(capture.input.ring(Submix::Stream).available(), 480u);
}

TEST(InputCallback, BlocksLongerThanPreparedAreTakenInPieces)
{
    const struct
    {
        double rate;
        int prepared;
        int delivered;
        size_t expected;
    } cases[] = {{48000.0, 480, 1200, 1200}, {44100.0, 441, 882, 960}, {96000.0, 960, 2880, 1440}};
    for (const auto &c : cases) {
        Capture capture(c.rate, c.prepared);
        DeviceBlock block(2, c.delivered);
        Sine sine{500.0, c.rate, 0.5};
        sine.fill(block.data[0].data(), c.delivered);
        runCapture(capture.input, block);
        EXPECT_EQ(capture.input.ring(Submix::Stream).available(), c.expected) << c.rate;
    }
}

} // namespace
