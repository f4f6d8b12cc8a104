/*
 * Tests four block-based stereo effects: delay, reverb, telephone band filter and voice changer.
 * Helpers build a seeded two-sine signal or silence, feed it through an effect in BlockSize
 * chunks, and measure the worst per-sample difference or the peak. Each effect is prepared with a
 * block length and then configured through setParameters, whose first argument switches it on. The
 * cases check wet/dry blending, how values map and clamp, what switching off and on does to stored
 * state, and that samples past the prepared length are left alone.
 */
#include "engine/TFXEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

// 480 samples is 10 ms at the 48000 Hz rate the signal formulas assume. The delay test relies on
// that rate too: 1 ms of delay should be 48 samples.
constexpr int BlockSize = 480;
constexpr double Pi = 3.14159265358979323846;
// Key under which a delay line reports its time, read back with getParameter in the repeated-time
// test.
const juce::Identifier TimeId("time");

// A stereo test signal: a different sine on each side plus a little noise.
juce::AudioBuffer<float> makeSignal(int numSamples, unsigned seed = 7)
{
    // Every helper here assumes exactly two channels.
    juce::AudioBuffer<float> buffer(2, numSamples);
    // The fixed seed makes each call with the same seed return an identical signal, so separate
    // runs over makeSignal can be compared bit for bit.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
    for (int i = 0; i < numSamples; ++i) {
        // The phase comes from the sample index over 48000. The left channel is 440 Hz at 0.5 and
        // the right is 1250 Hz at 0.4, each plus noise of up to ±0.05.
        buffer.setSample(0, i,
                         0.5f * static_cast<float>(std::sin(2.0 * Pi * 440.0 * i / 48000.0)) + noise(random));
        buffer.setSample(
            1, i, 0.4f * static_cast<float>(std::sin(2.0 * Pi * 1250.0 * i / 48000.0)) + noise(random));
    }
    return buffer;
}

juce::AudioBuffer<float> silence(int numSamples)
{
    juce::AudioBuffer<float> buffer(2, numSamples);
    // Every sample is set to zero so that the tail tests can demand a peak of exactly 0.0.
    buffer.clear();
    return buffer;
}

// Runs an effect over a whole signal in blocks of BlockSize and returns the result.
template <typename Effect>
juce::AudioBuffer<float> runBlocks(Effect &effect, const juce::AudioBuffer<float> &input)
{
    // The output starts as a copy of the input, so samples after the last whole block come back
    // untouched. For a length of 1000, blocks run at 0 and 480, and samples 960 to 999 pass
    // straight through.
    juce::AudioBuffer<float> output(input);
    // One reused buffer means the effect always receives exactly BlockSize samples, matching the
    // length given to prepare.
    juce::AudioBuffer<float> block(2, BlockSize);
    for (int offset = 0; offset + BlockSize <= input.getNumSamples(); offset += BlockSize) {
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom(channel, 0, output, channel, offset, BlockSize);
        // The effect keeps its internal state between calls, so consecutive blocks behave as one
        // continuous stream.
        effect.process(block);
        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom(channel, offset, block, channel, 0, BlockSize);
    }
    return output;
}

// Assumes b has at least as many samples as a. A result of 0 means the two buffers are
// bit-identical, which the EXPECT_EQ checks rely on.
float maxDifference(const juce::AudioBuffer<float> &a, const juce::AudioBuffer<float> &b)
{
    float worst = 0.0f;
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max(worst, std::fabs(a.getSample(channel, i) - b.getSample(channel, i)));
    return worst;
}

float peak(const juce::AudioBuffer<float> &buffer)
{
    return std::max(buffer.getMagnitude(0, 0, buffer.getNumSamples()),
                    buffer.getMagnitude(1, 0, buffer.getNumSamples()));
}

// Makes an effect of one kind with a wet share, prepared for BlockSize and switched on.
struct EffectCase
{
    const char *name;
    // Each call builds a fresh effect, so runs at different shares start from the same empty state
    // and see the same input history.
    std::function<juce::AudioBuffer<float>(float share, const juce::AudioBuffer<float> &input)> run;
};

// The share goes into the level argument for delay and reverb, the only value argument for
// telephone, and the fourth argument for disguise, which the clamping test reads back as
// intensity().
const EffectCase ShareCases[] = {
    {"delay",
     [](float share, const juce::AudioBuffer<float> &input) {
         TFXDelay delay;
         delay.prepare(BlockSize);
         // The arguments are time, feedback, lowpass and level, matching the getters used in the
         // clamping test.
         delay.setParameters(true, 5.0f, 0.3f, 8000.0f, share);
         return runBlocks(delay, input);
     }},
    {"reverb",
     [](float share, const juce::AudioBuffer<float> &input) {
         TFXReverb reverb;
         reverb.prepare(BlockSize);
         // The arguments are predelay, decay, lowpass and level.
         reverb.setParameters(true, 0.0f, 3000.0f, 9000.0f, share);
         return runBlocks(reverb, input);
     }},
    {"telephone",
     [](float share, const juce::AudioBuffer<float> &input) {
         TFXTelephone telephone;
         telephone.prepare(BlockSize);
         telephone.setParameters(true, share);
         return runBlocks(telephone, input);
     }},
    {"disguise",
     [](float share, const juce::AudioBuffer<float> &input) {
         TFXVoiceChanger changer;
         changer.prepare(BlockSize);
         changer.setParameters(true, TFXVoiceChanger::Disguise, 0.0f, share, 0);
         return runBlocks(changer, input);
     }},
};

TEST(TFXEffects, LevelZeroPassesTheInputOneGivesTheWetSignalAndBetweenBlendsThem)
{
    const auto input = makeSignal(BlockSize * 40);
    for (const auto &c : ShareCases) {
        SCOPED_TRACE(c.name);
        // A share of 0 must be bit-identical to the input.
        const auto dry = c.run(0.0f, input);
        EXPECT_EQ(maxDifference(dry, input), 0.0f);

        const auto wet = c.run(1.0f, input);
        EXPECT_GT(maxDifference(wet, input), 0.01f) << "the effect does something";

        // The result at a share of 0.25 must equal 0.25·wet + 0.75·dry within 1e-5. Float rounding
        // aside, the blend is linear in the share.
        const auto half = c.run(0.25f, input);
        juce::AudioBuffer<float> expected(input);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < input.getNumSamples(); ++i)
                expected.setSample(channel, i,
                                   0.25f * wet.getSample(channel, i) + 0.75f * input.getSample(channel, i));
        EXPECT_LT(maxDifference(half, expected), 1e-5f);
    }
}

// A level of 0.995 is stored as exactly 1.0, and the output matches a level of 1.0 bit for bit.
TEST(TFXEffects, ReverbLevelAboveNinetyNineHundredthsCountsAsOne)
{
    const auto input = makeSignal(BlockSize * 20);
    TFXReverb full, almost;
    full.prepare(BlockSize);
    almost.prepare(BlockSize);
    full.setParameters(true, 20.0f, 4000.0f, 12000.0f, 1.0f);
    almost.setParameters(true, 20.0f, 4000.0f, 12000.0f, 0.995f);
    EXPECT_EQ(almost.level(), 1.0f);
    EXPECT_EQ(maxDifference(runBlocks(full, input), runBlocks(almost, input)), 0.0f);
}

TEST(TFXEffects, ReverbDecayAndLowpassGiveRoomSizeAndDamping)
{
    // The expected values fit roomSize = 0.9·decay/8000 with decay clamped to 0..8000, and damping
    // = 1 − lowpass/20000 with lowpass clamped to 20..20000. For example, a lowpass of 10000 gives
    // 0.5, and −50 clamps to 20, giving 0.999.
    const struct
    {
        float decay, lowpass, roomSize, damping;
    } cases[] = {
        {8000.0f, 20000.0f, 0.9f, 0.0f},
        {0.0f, 20000.0f, 0.0f, 0.0f},
        {4000.0f, 10000.0f, 0.45f, 0.5f},
        // Outside the controls' ranges: clamped first.
        {1e9f, 1e9f, 0.9f, 0.0f},
        {-50.0f, -50.0f, 0.0f, 0.999f},
    };
    for (const auto &c : cases) {
        TFXReverb reverb;
        reverb.prepare(BlockSize);
        reverb.setParameters(true, 0.0f, c.decay, c.lowpass, 0.5f);
        EXPECT_FLOAT_EQ(reverb.roomSize(), c.roomSize) << c.decay;
        EXPECT_NEAR(reverb.damping(), c.damping, 1e-6) << c.lowpass;
        EXPECT_FLOAT_EQ(reverb.reverbParameters().roomSize, c.roomSize);
        EXPECT_NEAR(reverb.reverbParameters().damping, c.damping, 1e-6);
        // The inner reverb parameters are fully wet with no dry part, so mixing with the dry
        // signal depends on level alone.
        EXPECT_EQ(reverb.reverbParameters().wetLevel, 1.0f);
        EXPECT_EQ(reverb.reverbParameters().dryLevel, 0.0f);
    }
}

TEST(TFXEffects, RepeatingADelayTimeLeavesTheLinesUntouched)
{
    TFXDelay delay;
    delay.prepare(BlockSize);
    // A time of 1.0 gives 48 samples at 48 kHz. Forty blocks are long enough for the fade gain to
    // reach 1 and the holdoff count to reach 0.
    delay.setParameters(true, 1.0f, 0.2f, 20000.0f, 1.0f);
    // Let the lines settle at the requested delay.
    runBlocks(delay, makeSignal(BlockSize * 40));
    ASSERT_EQ(delay.lineLeft().currentDelay(), 48);
    ASSERT_EQ(delay.lineLeft().fadeGain(), 1.0f);
    ASSERT_EQ(delay.lineLeft().holdoffRemaining(), 0);

    // 1.0000005f is a different float from 1.0f. The test still expects the stored time to stay
    // exactly 1.0 and no fade to start, so a change this small is treated as a repeat.
    for (float time : {1.0f, 1.0000005f}) {
        delay.setParameters(true, time, 0.2f, 20000.0f, 1.0f);
        EXPECT_EQ(delay.time(), 1.0f) << time;
        EXPECT_EQ(delay.lineLeft().getParameter(TimeId), 1.0) << time;
        runBlocks(delay, makeSignal(BlockSize));
        EXPECT_EQ(delay.lineLeft().fadeGain(), 1.0f) << "no fade for " << time;
        EXPECT_EQ(delay.lineRight().holdoffRemaining(), 0);
    }

    // A real change goes through the lines' fade.
    delay.setTime(2.0f);
    runBlocks(delay, makeSignal(BlockSize));
    EXPECT_LT(delay.lineLeft().fadeGain(), 1.0f);
}

TEST(TFXEffects, SwitchingDelayOrReverbOffAndOnClearsTheTail)
{
    const auto input = makeSignal(BlockSize * 20);
    const auto quiet = silence(BlockSize * 200);

    TFXDelay delay;
    delay.prepare(BlockSize);
    delay.setParameters(true, 10.0f, 0.7f, 20000.0f, 1.0f);
    runBlocks(delay, input);
    // Switching off and back on with the same settings must clear the stored echoes. Two hundred
    // blocks of silence then give a peak of exactly 0.
    delay.setParameters(false, 10.0f, 0.7f, 20000.0f, 1.0f);
    delay.setParameters(true, 10.0f, 0.7f, 20000.0f, 1.0f);
    EXPECT_EQ(peak(runBlocks(delay, quiet)), 0.0f) << "delay tail after off and on";

    TFXReverb reverb;
    reverb.prepare(BlockSize);
    reverb.setParameters(true, 50.0f, 8000.0f, 20000.0f, 1.0f);
    runBlocks(reverb, input);
    reverb.setParameters(false, 50.0f, 8000.0f, 20000.0f, 1.0f);
    reverb.setParameters(true, 50.0f, 8000.0f, 20000.0f, 1.0f);
    EXPECT_EQ(peak(runBlocks(reverb, quiet)), 0.0f) << "reverb tail after off and on";

    // Switched on again while on: the tail rings on.
    TFXReverb ringing;
    ringing.prepare(BlockSize);
    ringing.setParameters(true, 0.0f, 8000.0f, 20000.0f, 1.0f);
    runBlocks(ringing, input);
    ringing.setParameters(true, 0.0f, 8000.0f, 20000.0f, 1.0f);
    EXPECT_GT(peak(runBlocks(ringing, silence(BlockSize * 4))), 0.01f);
}

TEST(TFXEffects, SwitchedOffEffectsPassTheBlockUnchanged)
{
    const auto input = makeSignal(BlockSize * 4);
    TFXDelay delay;
    TFXReverb reverb;
    TFXTelephone telephone;
    TFXVoiceChanger changer;
    delay.prepare(BlockSize);
    reverb.prepare(BlockSize);
    telephone.prepare(BlockSize);
    changer.prepare(BlockSize);
    // When off, the block must come back bit-identical even though the level is 1.
    delay.setParameters(false, 100.0f, 0.5f, 5000.0f, 1.0f);
    reverb.setParameters(false, 10.0f, 5000.0f, 5000.0f, 1.0f);
    telephone.setParameters(false, 1.0f);
    changer.setParameters(false, TFXVoiceChanger::PitchShift, 7.0f, 1.0f, 0);
    EXPECT_EQ(maxDifference(runBlocks(delay, input), input), 0.0f);
    EXPECT_EQ(maxDifference(runBlocks(reverb, input), input), 0.0f);
    EXPECT_EQ(maxDifference(runBlocks(telephone, input), input), 0.0f);
    EXPECT_EQ(maxDifference(runBlocks(changer, input), input), 0.0f);
}

TEST(TFXEffects, VoiceChangerModeThreePassesTheChannelEvenAfterAnotherMode)
{
    const auto input = makeSignal(BlockSize * 10);
    TFXVoiceChanger changer;
    changer.prepare(BlockSize);
    // The fourth argument is 0 here, yet the pitch shift still changes the signal.
    changer.setParameters(true, TFXVoiceChanger::PitchShift, 5.0f, 0.0f, 0);
    EXPECT_GT(maxDifference(runBlocks(changer, input), input), 0.01f);

    // Mode 3 leaves the effect enabled but returns the input unchanged.
    changer.setParameters(true, 3, 5.0f, 0.0f, 0);
    EXPECT_TRUE(changer.isEnabled());
    EXPECT_EQ(maxDifference(runBlocks(changer, input), input), 0.0f);
}

TEST(TFXEffects, RobotSizesAreFixedPitchShifts)
{
    const auto input = makeSignal(BlockSize * 20);
    const struct
    {
        int size;
        float shift;
    } cases[]
        = {{TFXVoiceChanger::Small, 6.0f}, {TFXVoiceChanger::Medium, 1.0f}, {TFXVoiceChanger::Large, -6.0f}};
    for (const auto &c : cases) {
        TFXVoiceChanger robot, shifter;
        robot.prepare(BlockSize);
        shifter.prepare(BlockSize);
        // Each Robot size replaces the given shift of 3.0 with a fixed amount. The result must
        // match a plain pitch shift by that amount, even though the intensities differ (0.7
        // against 0).
        robot.setParameters(true, TFXVoiceChanger::Robot, 3.0f, 0.7f, c.size);
        shifter.setParameters(true, TFXVoiceChanger::PitchShift, c.shift, 0.0f, 0);
        EXPECT_EQ(robot.mode(), TFXVoiceChanger::Robot);
        EXPECT_EQ(robot.shift(), c.shift);
        EXPECT_EQ(maxDifference(runBlocks(robot, input), runBlocks(shifter, input)), 0.0f) << c.size;
    }

    // An unknown size keeps the shift.
    TFXVoiceChanger changer;
    changer.prepare(BlockSize);
    changer.setParameters(true, TFXVoiceChanger::Robot, 0.0f, 0.0f, TFXVoiceChanger::Large);
    // Size 9 matches none of the sizes, so the −6 set by Large remains.
    changer.setParameters(true, TFXVoiceChanger::Robot, 0.0f, 0.0f, 9);
    EXPECT_EQ(changer.shift(), -6.0f);
    // Disguise keeps the shift too.
    changer.setParameters(true, TFXVoiceChanger::Disguise, 4.0f, 0.5f, 0);
    EXPECT_EQ(changer.mode(), TFXVoiceChanger::Disguise);
    EXPECT_EQ(changer.shift(), -6.0f);
    EXPECT_EQ(changer.intensity(), 0.5f);
}

TEST(TFXEffects, ValuesFromStoredStatesAreClampedToTheirRanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    TFXDelay delay;
    delay.prepare(BlockSize);
    // The delay ranges shown are time 1..2000, feedback 0..1, lowpass 20..20000 and level 0..1.
    // Infinities clamp to the ends of these ranges.
    delay.setParameters(true, 1e9f, 5.0f, -3.0f, 7.0f);
    EXPECT_EQ(delay.time(), 2000.0f);
    EXPECT_EQ(delay.feedback(), 1.0f);
    EXPECT_EQ(delay.lowpass(), 20.0f);
    EXPECT_EQ(delay.level(), 1.0f);
    delay.setParameters(true, -inf, -1.0f, inf, -2.0f);
    EXPECT_EQ(delay.time(), 1.0f);
    EXPECT_EQ(delay.feedback(), 0.0f);
    EXPECT_EQ(delay.lowpass(), 20000.0f);
    EXPECT_EQ(delay.level(), 0.0f);
    delay.setParameters(true, 250.0f, 0.5f, 4000.0f, 0.5f);
    // A NaN leaves the previous value in place, here the values set on the line above.
    delay.setParameters(true, nan, nan, nan, nan);
    EXPECT_EQ(delay.time(), 250.0f) << "a NaN changes nothing";
    EXPECT_EQ(delay.feedback(), 0.5f);
    EXPECT_EQ(delay.lowpass(), 4000.0f);
    EXPECT_EQ(delay.level(), 0.5f);

    TFXReverb reverb;
    reverb.prepare(BlockSize);
    reverb.setParameters(true, 1e7f, 0.0f, 20000.0f, -4.0f);
    EXPECT_EQ(reverb.predelay(), 2000.0f);
    EXPECT_EQ(reverb.level(), 0.0f);
    // Room size and damping remain at the values produced by a decay of 0 and a lowpass of 20000
    // earlier.
    reverb.setParameters(true, nan, nan, nan, nan);
    EXPECT_EQ(reverb.predelay(), 2000.0f);
    EXPECT_EQ(reverb.roomSize(), 0.0f);
    EXPECT_EQ(reverb.damping(), 0.0f);

    TFXTelephone telephone;
    // The telephone and voice changer are never prepared here, so setParameters stores values
    // before prepare.
    telephone.setParameters(true, 3.0f);
    EXPECT_EQ(telephone.intensity(), 1.0f);
    telephone.setParameters(true, nan);
    EXPECT_EQ(telephone.intensity(), 1.0f);

    TFXVoiceChanger changer;
    changer.setParameters(true, TFXVoiceChanger::PitchShift, 40.0f, 0.0f, 0);
    EXPECT_EQ(changer.shift(), 12.0f);
    changer.setParameters(true, TFXVoiceChanger::PitchShift, nan, 0.0f, 0);
    EXPECT_EQ(changer.shift(), 12.0f);
    changer.setParameters(true, TFXVoiceChanger::Disguise, 0.0f, -1.0f, 0);
    EXPECT_EQ(changer.intensity(), 0.0f);

    // The clamped values run without producing anything but finite samples.
    auto output = runBlocks(delay, makeSignal(BlockSize * 10));
    for (int i = 0; i < output.getNumSamples(); ++i)
        ASSERT_TRUE(std::isfinite(output.getSample(0, i)));
}

TEST(TFXEffects, BlocksLongerThanPreparedAreProcessedOnlyUpToThePreparedLength)
{
    const auto input = makeSignal(BlockSize * 3);
    // The block is three times the prepared length. The first BlockSize samples must change and
    // every later sample must stay bit-identical.
    const auto checkEffect = [&](auto &effect, const char *name) {
        juce::AudioBuffer<float> block(input);
        effect.process(block);
        EXPECT_GT(maxDifference(block, input), 0.0f) << name;
        for (int channel = 0; channel < 2; ++channel)
            for (int i = BlockSize; i < input.getNumSamples(); ++i)
                ASSERT_EQ(block.getSample(channel, i), input.getSample(channel, i))
                    << name << " sample " << i;
    };
    TFXDelay delay;
    delay.prepare(BlockSize);
    // Feedback of 0 and a level of 0.5 make the change in the first samples come only from the
    // delayed mix.
    delay.setParameters(true, 1.0f, 0.0f, 20000.0f, 0.5f);
    for (int i = 0; i < 10; ++i) {
        juce::AudioBuffer<float> warmUp(input);
        delay.process(warmUp); // past the lines' start
    }
    checkEffect(delay, "delay");
    TFXReverb reverb;
    reverb.prepare(BlockSize);
    reverb.setParameters(true, 0.0f, 2000.0f, 20000.0f, 0.5f);
    checkEffect(reverb, "reverb");
    TFXTelephone telephone;
    telephone.prepare(BlockSize);
    telephone.setParameters(true, 1.0f);
    checkEffect(telephone, "telephone");
    TFXVoiceChanger changer;
    changer.prepare(BlockSize);
    changer.setParameters(true, TFXVoiceChanger::Disguise, 0.0f, 1.0f, 0);
    checkEffect(changer, "voice changer");

    // Before prepare there is nothing to process with.
    TFXTelephone unprepared;
    unprepared.setParameters(true, 1.0f);
    juce::AudioBuffer<float> block(input);
    unprepared.process(block);
    EXPECT_EQ(maxDifference(block, input), 0.0f);
}

TEST(TFXEffects, TelephonePassesTheVoiceBandAndCutsBelowAndAbove)
{
    // The same sine feeds both channels. The ratio compares output RMS over the second half with
    // input RMS over the first half. Skipping the first 20 blocks lets the filters settle, and a
    // steady sine has the same RMS in both halves.
    const auto level = [](float frequency) {
        juce::AudioBuffer<float> input(2, BlockSize * 40);
        for (int i = 0; i < input.getNumSamples(); ++i) {
            const float s = static_cast<float>(std::sin(2.0 * Pi * frequency * i / 48000.0));
            input.setSample(0, i, s);
            input.setSample(1, i, s);
        }
        TFXTelephone telephone;
        telephone.prepare(BlockSize);
        telephone.setParameters(true, 1.0f);
        const auto output = runBlocks(telephone, input);
        return output.getRMSLevel(0, BlockSize * 20, BlockSize * 20)
            / input.getRMSLevel(0, 0, BlockSize * 20);
    };
    // 1500 Hz must pass within 5% of unity gain, while 100 Hz and 18000 Hz must fall below 0.1,
    // which is −20 dB.
    EXPECT_NEAR(level(1500.0f), 1.0f, 0.05f);
    EXPECT_LT(level(100.0f), 0.1f);
    EXPECT_LT(level(18000.0f), 0.1f);
}

} // namespace
