// The 12-band vocoder: its noise sequence, its silent start, the oscillators, the envelope
// release and the block lengths it accepts.

#include "DspTestSignals.h"
#include "engine/dsp/Vocoder.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace DspTest;

namespace {

// Each test feeds its signal through runBlocks in chunks of this many samples, and prepareVocoder
// sizes every vocoder for the same length.
constexpr int BlockLength = 64;
// Exactly 2^-31, which turns a signed 32-bit register value into a sample in [-1, 1).
constexpr float TwoToMinus31 = 4.656612873077392578125e-10f;

// Every vocoder in these tests is prepared, sized and reset in this order before any parameter is
// set.
void prepareVocoder(Vocoder &vocoder)
{
    vocoder.prepare();
    vocoder.prepareForBlockSize(BlockLength);
    vocoder.reset();
}

// Listening to the excitation with unity excitation and output gains. After sizing both
// gains are 0 while their stored values say 0 dB, so each is moved away and back.
void listenToExcitation(Vocoder &vocoder)
{
    // With listening on, the output is the excitation alone, whatever the input;
    // ListenOutputsTheExcitationWhateverTheVoice relies on this.
    vocoder.setParameter("excitationListen", 1);
    vocoder.setParameter("excitationGain", 1);
    vocoder.setParameter("excitationGain", 0);
    vocoder.setParameter("outputGain", 1);
    vocoder.setParameter("outputGain", 0);
}

// The voice changer's disguise settings.
void disguiseSettings(Vocoder &vocoder)
{
    vocoder.setParameter("excitation", 0);
    vocoder.setParameter("excitationGain", 1);
    vocoder.setParameter("excitationListen", 0);
    vocoder.setParameter("freq", 50);
    vocoder.setParameter("dutyCycle", 0.2);
    vocoder.setParameter("analysis", 1);
    vocoder.setParameter("outputGain", 5);
}

} // namespace

TEST(Vocoder, NoiseStartsWithTheSeededSequenceAndWrapsAt32Bits)
{
    Vocoder vocoder;
    prepareVocoder(vocoder);
    listenToExcitation(vocoder);
    std::vector<float> signal(4096, 0.0f);
    runBlocks(vocoder, signal, BlockLength);

    // Traced from the seed 0x123456 = 1193046 with b = 1: a becomes 1193047, b becomes 1193048, a
    // becomes 2386095, b becomes 3579143. These are the first four samples, in that order.
    EXPECT_EQ(signal[0], 1193047.0f * TwoToMinus31);
    EXPECT_EQ(signal[1], 1193048.0f * TwoToMinus31);
    EXPECT_EQ(signal[2], 2386095.0f * TwoToMinus31);
    EXPECT_EQ(signal[3], 3579143.0f * TwoToMinus31);
    EXPECT_NEAR(signal[0], 0.00055556f, 1e-7f);
    EXPECT_NEAR(signal[3], 0.00166667f, 1e-7f);

    // Two registers added in turn, wrapping modulo 2^32 and read as signed values.
    std::uint32_t a = 0x123456, b = 1;
    // Each step of the model writes two samples, a then b. The sums grow by roughly the golden
    // ratio each time, so they pass 2^31 within the first few dozen samples, and most of the 4096
    // samples check the wrapped, signed reading.
    for (std::size_t i = 0; i < signal.size(); i += 2) {
        a += b;
        b += a;
        ASSERT_EQ(signal[i], static_cast<float>(static_cast<std::int32_t>(a)) * TwoToMinus31) << i;
        ASSERT_EQ(signal[i + 1], static_cast<float>(static_cast<std::int32_t>(b)) * TwoToMinus31) << i;
    }
}

// Sizing leaves both gains at 0, so the voice must come out as exact zeros until each gain is
// moved off its stored 0 dB.
TEST(Vocoder, IsSilentAfterSizingUntilItsGainsAreSet)
{
    Vocoder vocoder;
    prepareVocoder(vocoder);
    // The stored excitation gain is already 0 dB: setting it again applies nothing.
    vocoder.setParameter("excitationGain", 0);
    std::vector<float> voice = sine(300.0, 4800, 0.5);
    runBlocks(vocoder, voice, BlockLength);
    for (float x : voice)
        ASSERT_EQ(x, 0.0f);

    // Both values differ from the stored 0 dB, so both are applied and the vocoder starts to
    // sound.
    vocoder.setParameter("excitationGain", 1);
    vocoder.setParameter("outputGain", 1);
    std::vector<float> more = sine(300.0, 4800, 0.5);
    runBlocks(vocoder, more, BlockLength);
    // Only the second half is measured, after the first 2400 samples have let the output build up.
    EXPECT_GT(rms(more, 2400, more.size()), 1e-4);
}

TEST(Vocoder, OutputFadesToSilenceWhenTheVoiceStops)
{
    Vocoder vocoder;
    prepareVocoder(vocoder);
    disguiseSettings(vocoder);
    std::vector<float> voice = sine(500.0, 9600, 0.5);
    runBlocks(vocoder, voice, BlockLength);
    // The second half of the voice must be clearly audible, so that the fade below starts from
    // real output.
    EXPECT_GT(rms(voice, 4800, voice.size()), 1e-3);

    std::vector<float> silence(48000, 0.0f);
    runBlocks(vocoder, silence, BlockLength);
    // One second of silence follows, and its last 4800 samples, a tenth of a second, must all have
    // faded below 1e-6.
    for (std::size_t i = 48000 - 4800; i < silence.size(); ++i)
        ASSERT_LT(std::fabs(silence[i]), 1e-6f);
}

TEST(Vocoder, SquareAndTriangleFollowFrequencyAndDutyCycle)
{
    // 100 Hz: a 480-sample cycle, half of it at each level for a duty cycle of 0.5.
    Vocoder square;
    prepareVocoder(square);
    listenToExcitation(square);
    square.setParameter("excitation", 1);
    square.setParameter("freq", 100);
    // As with the gains in listenToExcitation, the duty cycle is moved away and back so that 0.5
    // is applied.
    square.setParameter("dutyCycle", 0.4);
    square.setParameter("dutyCycle", 0.5);
    std::vector<float> wave(4800, 0.0f);
    runBlocks(square, wave, BlockLength);
    int highs = 0;
    // Samples 960 to 1440 are one whole 480-sample cycle, two cycles after the start. Every sample
    // is exactly +1 or -1, and about half of them are high.
    for (std::size_t i = 960; i < 1440; ++i) {
        ASSERT_TRUE(wave[i] == 1.0f || wave[i] == -1.0f);
        highs += wave[i] > 0.0f ? 1 : 0;
    }
    EXPECT_NEAR(highs, 240, 1);

    Vocoder triangle;
    prepareVocoder(triangle);
    listenToExcitation(triangle);
    triangle.setParameter("excitation", 2);
    triangle.setParameter("freq", 100);
    triangle.setParameter("dutyCycle", 0.4);
    triangle.setParameter("dutyCycle", 0.5);
    std::vector<float> ramp(4800, 0.0f);
    runBlocks(triangle, ramp, BlockLength);
    // The triangle spans the full -1 to 1 range within the same cycle.
    const auto [low, high] = std::minmax_element(ramp.begin() + 960, ramp.begin() + 1440);
    EXPECT_NEAR(*low, -1.0f, 0.01f);
    EXPECT_NEAR(*high, 1.0f, 0.01f);
    // Symmetric: rising and falling slopes are equal.
    EXPECT_NEAR(std::fabs(ramp[1000] - ramp[999]), 2.0f / 240.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(ramp[1300] - ramp[1299]), 2.0f / 240.0f, 1e-4f);
}

TEST(Vocoder, DutyCycleLimitsStayFinite)
{
    // Duty cycles at and near 0 and 1, for excitation kinds 1 to 3, must keep every sample finite
    // and within [-1, 1].
    for (double duty : {0.0, 0.01, 0.99, 1.0}) {
        for (int kind : {1, 2, 3}) {
            SCOPED_TRACE(duty);
            SCOPED_TRACE(kind);
            Vocoder vocoder;
            prepareVocoder(vocoder);
            listenToExcitation(vocoder);
            vocoder.setParameter("excitation", kind);
            vocoder.setParameter("freq", 200);
            vocoder.setParameter("dutyCycle", duty);
            std::vector<float> wave(2400, 0.0f);
            runBlocks(vocoder, wave, BlockLength);
            for (float x : wave) {
                ASSERT_TRUE(std::isfinite(x));
                ASSERT_LE(std::fabs(x), 1.0f);
            }
        }
    }
}

TEST(Vocoder, AnalysisValueDoesNotChangeTheOutput)
{
    Vocoder first;
    Vocoder second;
    prepareVocoder(first);
    prepareVocoder(second);
    disguiseSettings(first);
    disguiseSettings(second);
    // Two vocoders with the same settings except the analysis value must give bit-identical
    // output.
    first.setParameter("analysis", 0);
    second.setParameter("analysis", 5);
    std::vector<float> a = sine(700.0, 4800, 0.3);
    std::vector<float> b = a;
    runBlocks(first, a, BlockLength);
    runBlocks(second, b, BlockLength);
    EXPECT_EQ(a, b);
}

TEST(Vocoder, ListenOutputsTheExcitationWhateverTheVoice)
{
    Vocoder quiet;
    Vocoder loud;
    for (Vocoder *v : {&quiet, &loud}) {
        prepareVocoder(*v);
        listenToExcitation(*v);
    }
    std::vector<float> silence(1024, 0.0f);
    std::vector<float> voice = sine(440.0, 1024);
    runBlocks(quiet, silence, BlockLength);
    runBlocks(loud, voice, BlockLength);
    // A silent input and a 440 Hz sine must give the same samples, because listening outputs only
    // the excitation.
    EXPECT_EQ(silence, voice);
}

TEST(Vocoder, BlockOfUnevenLengthStaysInsideTheBlock)
{
    Vocoder vocoder;
    prepareVocoder(vocoder);
    listenToExcitation(vocoder);
    std::vector<float> buffer(16, 9.0f);
    // The block covers only 6 of the 16 samples. The 10 samples past it must keep their 9.0.
    DSPChannelBlock block{6, buffer.data()};
    vocoder.process(block);
    EXPECT_EQ(buffer[0], 1193047.0f * TwoToMinus31);
    // The sixth noise value, b after three steps: 3579143 + (2386095 + 3579143) = 9544381, which
    // is the sum written here.
    EXPECT_EQ(buffer[5], static_cast<float>(1193048 + 2 * 2386095 + 3579143) * TwoToMinus31);
    for (std::size_t i = 6; i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], 9.0f);
}

TEST(Vocoder, BypassLeavesTheBlockUnchanged)
{
    Vocoder vocoder;
    prepareVocoder(vocoder);
    disguiseSettings(vocoder);
    // Even with the disguise settings applied, bypass leaves every sample as it was.
    vocoder.setParameter("bypass", 1);
    std::vector<float> voice = sine(300.0, 512);
    const std::vector<float> input = voice;
    runBlocks(vocoder, voice, BlockLength);
    EXPECT_EQ(voice, input);
}
