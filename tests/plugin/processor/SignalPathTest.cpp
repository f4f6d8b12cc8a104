// What the processor does with a block: output gain, input and output meters, the watchdog that resets them
// when the host stops, the spectrum feed, and that none of it allocates on the audio thread.
#include "support/AllocationCounter.h"

#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A 1 kHz sine at 48 kHz has 48 samples per period, so a 480-sample block holds exactly ten
// periods.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;
const float sineRmsDb = 20.0f * std::log10 (std::sqrt (0.5f)); // RMS of a full-scale sine, -3.01 dB

class SignalPath : public ::testing::Test
{
protected:
    // Preparing the processor starts its watchdog timer, which the watchdog tests read at 100 ms.
    void SetUp() override { processor.prepareToPlay (sampleRate, blockSize); }

    void set (const juce::String& id, float plain)
    {
        auto* p = processor.apvts.getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    void bypassAllModules()
    {
        // Uses these four IDs exactly; "eqBypass" and "EQ_BYPASS" are separate parameters, as a
        // later test shows.
        for (auto* id : { "gateBypass", "deEsserBypass", "EQ_BYPASS", "compressorBypass" })
            set (id, 1.0f);
    }

    // A full-scale sine whose whole periods fill the block, or silence.
    static juce::AudioBuffer<float> block (float amplitude, int numChannels = 2, int numSamples = blockSize)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (
                    channel, i,
                    amplitude * std::sin (juce::MathConstants<float>::twoPi * 1000.0f * (float)i / (float)sampleRate));
        return buffer;
    }

    void process (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); }

    void process (float amplitude, int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            // Each block is built afresh from sample 0, so consecutive blocks are identical.
            auto buffer = block (amplitude);
            process (buffer);
        }
    }

    OlvaneAudioProcessor processor;
    juce::MidiBuffer midi;
};
} // namespace

TEST_F (SignalPath, OutputGainFollowsTheOutputKnob)
{
    bypassAllModules();
    // Each factor is 10^(dB/20): 12 dB gives 3.98107, -12 dB gives 0.25119 and 6 dB gives 1.99526.
    // Every seventh sample is checked to within 2e-6.
    const std::pair<float, float> cases[] = { { 12.0f, 3.98107f }, { -12.0f, 0.25119f }, { 6.0f, 1.99526f } };
    for (const auto& [decibels, factor] : cases)
    {
        set ("VOLUME_KNOB", decibels);
        const auto input = block (0.2f);
        auto output = input;
        process (output);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; i += 7)
                ASSERT_NEAR (output.getSample (channel, i), input.getSample (channel, i) * factor, 2.0e-6f)
                    << decibels << " dB, sample " << i;
    }

    // At 0 dB the block leaves bit for bit as it came.
    set ("VOLUME_KNOB", 0.0f);
    const auto input = block (0.2f);
    auto output = input;
    process (output);
    // memcmp checks bit-exact equality, which a multiply by a rounded factor could break.
    for (int channel = 0; channel < 2; ++channel)
        EXPECT_EQ (
            std::memcmp (output.getReadPointer (channel), input.getReadPointer (channel), sizeof (float) * blockSize),
            0);
}

TEST_F (SignalPath, MetersRiseAtOnceAndFallOverHalfASecond)
{
    bypassAllModules();
    process (1.0f);
    // getMeterLevel takes a channel and a meter index. After one block, both channels of both
    // meters read the sine's RMS. An index of 2 in either position reads 0.
    EXPECT_NEAR (processor.getMeterLevel (0, 0), sineRmsDb, 0.01f);
    EXPECT_NEAR (processor.getMeterLevel (1, 0), sineRmsDb, 0.01f);
    EXPECT_NEAR (processor.getMeterLevel (0, 1), sineRmsDb, 0.01f);
    EXPECT_NEAR (processor.getMeterLevel (1, 1), sineRmsDb, 0.01f);
    EXPECT_EQ (processor.getMeterLevel (2, 0), 0.0f);
    EXPECT_EQ (processor.getMeterLevel (0, 2), 0.0f);

    // Silence: the first quiet block sets the target, the ramp then runs over 24000 samples of later blocks.
    process (0.0f, 1 + 25);
    // The ramp runs over 24000 samples, which is 50 blocks of 480. After 25 ramp blocks the meter
    // is halfway between sineRmsDb and the -100 floor.
    const auto halfWay = (sineRmsDb - 100.0f) * 0.5f;
    EXPECT_NEAR (processor.getMeterLevel (0, 0), halfWay, 0.01f);
    EXPECT_NEAR (processor.getMeterLevel (1, 1), halfWay, 0.01f);

    // Ten more quiet blocks leave the meter partway down its fall before the loud block.
    process (0.0f, 10);
    process (1.0f);
    EXPECT_NEAR (processor.getMeterLevel (0, 0), sineRmsDb, 0.01f) << "a louder block shows at once";

    // One target-setting block plus 50 ramp blocks complete the fall to -100.
    process (0.0f, 1 + 50);
    EXPECT_FLOAT_EQ (processor.getMeterLevel (0, 0), -100.0f);
    EXPECT_FLOAT_EQ (processor.getMeterLevel (1, 1), -100.0f);
}

TEST_F (SignalPath, MonoBlockLeavesTheRightMetersAlone)
{
    bypassAllModules();
    process (1.0f);
    // A single-channel block at amplitude 0.1. The left target becomes 20·log10(0.1·0.707), about
    // -23.01 dB, while the right target and meter keep the previous stereo value.
    auto mono = block (0.1f, 1);
    process (mono);
    EXPECT_NEAR (processor.inputLevelLeft.getTargetValue(), 20.0f * std::log10 (0.1f * std::sqrt (0.5f)), 0.01f);
    EXPECT_NEAR (processor.inputLevelRight.getTargetValue(), sineRmsDb, 0.01f);
    EXPECT_NEAR (processor.getMeterLevel (1, 0), sineRmsDb, 0.01f);
}

TEST (Watchdog, PeriodCoversTwoBlocksAndAtLeastAHundredMilliseconds)
{
    const struct
    {
        double rate;
        int block;
        int periodMs;
    } cases[] = { { 48000.0, 512, 100 },  { 44100.0, 64, 100 }, { 48000.0, 4096, 171 },
                  { 48000.0, 9600, 400 }, { 0.0, 512, 100 },    { 48000.0, 0, 100 } };
    for (const auto& c : cases)
        EXPECT_EQ (OlvaneAudioProcessor::watchdogPeriodMs (c.rate, c.block), c.periodMs) << c.rate << " " << c.block;
}

TEST_F (SignalPath, WatchdogResetsMetersSpectrumAndModuleLevelsWhenBlocksStop)
{
    EXPECT_TRUE (processor.isTimerRunning());
    EXPECT_EQ (processor.getTimerInterval(), 100);

    process (1.0f, 5);
    ASSERT_GT (processor.getMeterLevel (0, 1), -50.0f);
    auto* equalizer = processor.getModuleProcessor (equalizerModule);
    ASSERT_GT (equalizer->getMeterValue(), 0.1f);
    // Drains the pending frame, so the next pull shows only what the reset offers.
    processor.analyser.pullFrame();

    // A block came since the last tick: nothing is reset.
    processor.timerCallback();
    EXPECT_GT (processor.getMeterLevel (0, 1), -50.0f);

    // No block since: everything reads silence at once.
    processor.timerCallback();
    for (int channel = 0; channel < 2; ++channel)
        for (int which = 0; which < 2; ++which)
            EXPECT_EQ (processor.getMeterLevel (channel, which), -100.0f) << channel << which;
    EXPECT_EQ (equalizer->getMeterValue(), 0.0f);
    const auto [magnitudes, ready] = processor.analyser.pullFrame();
    ASSERT_TRUE (ready);
    // All 2048 bins of the frame offered after the reset are zero.
    for (int bin = 0; bin < 2048; ++bin)
        ASSERT_EQ (magnitudes[bin], 0.0f);

    // The audio thread carries the reset out on its next block: a quiet block starts from the floor.
    process (0.001f);
    // 20·log10(0.001·0.707) is about -63.01 dB. The meter reads this directly, instead of ramping
    // down from the earlier level.
    EXPECT_NEAR (processor.getMeterLevel (0, 0), 20.0f * std::log10 (0.001f * std::sqrt (0.5f)), 0.01f);
}

TEST_F (SignalPath, LongBlocksAreNotResetWhileAudioRuns)
{
    // Each 4096-sample block lasts about 85 ms, under the 171 ms period, so a tick after every
    // block always finds one.
    processor.prepareToPlay (sampleRate, 4096);
    EXPECT_EQ (processor.getTimerInterval(), 171);

    for (int tick = 0; tick < 5; ++tick)
    {
        auto buffer = block (1.0f, 2, 4096);
        process (buffer);
        processor.timerCallback();
        EXPECT_GT (processor.getMeterLevel (0, 0), -50.0f) << tick;
    }
}

TEST_F (SignalPath, SpectrumFeedAndItsSwitch)
{
    bypassAllModules();
    processor.analyser.pullFrame(); // the frame of zeros a fresh feed offers

    process (1.0f, 5);
    auto [magnitudes, ready] = processor.analyser.pullFrame();
    ASSERT_TRUE (ready);
    const auto peak = std::max_element (magnitudes, magnitudes + 1024) - magnitudes;
    // The 1 kHz peak falls in bin 42 or 43 of the first 1024 bins.
    EXPECT_TRUE (peak == 42 || peak == 43) << peak;

    // With FFT_BYPASS on, the feed offers frames that are all zeros.
    set ("FFT_BYPASS", 1.0f);
    process (1.0f, 5);
    std::tie (magnitudes, ready) = processor.analyser.pullFrame();
    ASSERT_TRUE (ready);
    EXPECT_EQ (*std::max_element (magnitudes, magnitudes + 2048), 0.0f);
}

TEST_F (SignalPath, EqualiserNodeFollowsTheEqSwitchNotThePresetBypass)
{
    // "eqBypass" does not bypass the equaliser node; "EQ_BYPASS" below does. Gate bypass follows
    // gateBypass, and the compressor stays active.
    set ("eqBypass", 1.0f);
    process (0.5f);
    EXPECT_FALSE (processor.equalizerNode->isBypassed());
    EXPECT_FALSE (processor.getModuleProcessor (equalizerModule)->bypassed.load());

    set ("EQ_BYPASS", 1.0f);
    set ("gateBypass", 1.0f);
    process (0.5f);
    EXPECT_TRUE (processor.equalizerNode->isBypassed());
    EXPECT_TRUE (processor.getModuleProcessor (equalizerModule)->bypassed.load());
    EXPECT_TRUE (processor.getModuleProcessor (gateModule)->bypassed.load());
    EXPECT_FALSE (processor.getModuleProcessor (compressorModule)->bypassed.load());
}

TEST (AllocationCount, SeesAllocations)
{
    // Counting is unavailable when a sanitizer replaces the allocator, so the test is skipped.
    if (!ScopedAllocationCount::available())
        GTEST_SKIP() << "the sanitizer owns the allocator";
    ScopedAllocationCount count;
    auto block = std::make_unique<char[]> (100);
    juce::AudioBuffer<float> buffer (2, 64);
    // Both the array and the audio buffer allocate at least once, so the counter must see at least
    // two allocations.
    EXPECT_GE (count.count(), 2);
}

TEST_F (SignalPath, ProcessingAllocatesNothing)
{
    if (!ScopedAllocationCount::available())
        GTEST_SKIP() << "the sanitizer owns the allocator";

    // The processor's own work, from the very first block: meters, gain and spectrum feed.
    bypassAllModules();
    set ("VOLUME_KNOB", 3.0f);
    auto buffer = block (0.5f);
    // 3·480+17 = 1457 samples, longer than the prepared block size and not a multiple of it.
    auto longBuffer = block (0.5f, 2, 3 * blockSize + 17);
    {
        ScopedAllocationCount count;
        process (buffer);
        process (longBuffer);
        // Even the first blocks, including the long one, must not allocate, with every module
        // bypassed.
        EXPECT_EQ (count.count(), 0);
    }

    // The whole chain once it runs, parameters moving between blocks.
    for (auto* id : { "gateBypass", "deEsserBypass", "EQ_BYPASS", "compressorBypass" })
        set (id, 0.0f);
    // Three warm-up blocks run outside the count once the modules are active.
    process (0.5f, 3);
    long allocations = 0;
    const auto countWhileProcessing = [&] (juce::AudioBuffer<float>& block)
    {
        ScopedAllocationCount count;
        process (block);
        allocations += count.count();
    };
    // Twenty blocks are counted, with GATE_MIX stepping 0..95 and VOLUME_KNOB cycling 0..4 between
    // them. The allocations of all of them are summed.
    for (int i = 0; i < 20; ++i)
    {
        countWhileProcessing (buffer);
        set ("GATE_MIX", (float)(i * 5));
        set ("VOLUME_KNOB", (float)(i % 5));
    }
    countWhileProcessing (longBuffer);
    EXPECT_EQ (allocations, 0);
}
