// The spectrum feed's hand-over between the audio thread and the display.
#include "processor/SpectrumAnalyserFifo.h"
#include "support/TestLabels.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
constexpr int frameSize = SpectrumAnalyserFifo::fftSize;

void pushConstant (SpectrumAnalyserFifo& fifo, float value, int count)
{
    std::vector<float> samples ((size_t)count, value);
    fifo.pushSamples (samples.data(), nullptr, count);
}

// Bin 0 of a frame of constant samples: the Hann window is normalised to sum to the frame size.
float dcMagnitude (float value)
{
    return value * (float)frameSize;
}

float pullDc (SpectrumAnalyserFifo& fifo)
{
    const auto [magnitudes, ready] = fifo.pullFrame();
    EXPECT_TRUE (ready);
    return ready ? magnitudes[0] : -1.0f;
}
} // namespace

QUILLON_TEST_LABELS (SpectrumAnalyserFifo, realtime);

TEST (SpectrumAnalyserFifo, FreshFeedOffersOneFrameOfZeros)
{
    SpectrumAnalyserFifo fifo;
    const auto [magnitudes, ready] = fifo.pullFrame();
    ASSERT_TRUE (ready);
    for (int i = 0; i < 2 * frameSize; ++i)
        ASSERT_EQ (magnitudes[i], 0.0f);
    EXPECT_FALSE (fifo.pullFrame().second);
}

TEST (SpectrumAnalyserFifo, FrameIsHandedOverByTheSampleAfterAFullFifo)
{
    SpectrumAnalyserFifo fifo;
    fifo.pullFrame();

    pushConstant (fifo, 1.0f, frameSize);
    EXPECT_FALSE (fifo.pullFrame().second) << "2048 samples are not yet a frame";
    pushConstant (fifo, 0.5f, 1);
    EXPECT_NEAR (pullDc (fifo), dcMagnitude (1.0f), 0.01f);

    // Sample 2049 opened the next frame.
    pushConstant (fifo, 0.5f, frameSize - 1);
    EXPECT_FALSE (fifo.pullFrame().second);
    pushConstant (fifo, 0.0f, 1);
    EXPECT_NEAR (pullDc (fifo), dcMagnitude (0.5f), 0.01f);

    pushConstant (fifo, 1.0f, 0);
    EXPECT_FALSE (fifo.pullFrame().second);
}

TEST (SpectrumAnalyserFifo, StereoIsAveragedAndMonoTakenAsIs)
{
    SpectrumAnalyserFifo fifo;
    fifo.pullFrame();

    std::vector<float> left (frameSize + 1, 1.0f), right (frameSize + 1, 0.0f);
    fifo.pushSamples (left.data(), right.data(), frameSize + 1);
    EXPECT_NEAR (pullDc (fifo), dcMagnitude (0.5f), 0.01f);

    fifo.pushSamples (left.data(), nullptr, frameSize);
    EXPECT_NEAR (pullDc (fifo), dcMagnitude (1.0f), 0.01f);
}

TEST (SpectrumAnalyserFifo, WaitingFrameIsKeptAndLaterOnesDropped)
{
    SpectrumAnalyserFifo fifo;
    fifo.pullFrame();

    pushConstant (fifo, 1.0f, frameSize + 1);
    pushConstant (fifo, 0.25f, 3 * frameSize);
    EXPECT_NEAR (pullDc (fifo), dcMagnitude (1.0f), 0.01f);
    EXPECT_FALSE (fifo.pullFrame().second);
}

TEST (SpectrumAnalyserFifo, ClearFromTheDisplayOffersZerosAndDropsOlderFrames)
{
    SpectrumAnalyserFifo fifo;
    fifo.pullFrame();
    pushConstant (fifo, 1.0f, frameSize + 1);

    fifo.clear();
    EXPECT_EQ (pullDc (fifo), 0.0f);
    EXPECT_FALSE (fifo.pullFrame().second) << "the frame collected before the clear is gone";

    // The audio thread carries the clear out on its next call and starts collecting afresh.
    pushConstant (fifo, 0.5f, frameSize);
    EXPECT_EQ (pullDc (fifo), 0.0f);
    pushConstant (fifo, 0.5f, 1);
    EXPECT_NEAR (pullDc (fifo), dcMagnitude (0.5f), 0.01f);
}

TEST (SpectrumAnalyserFifo, ClearFromTheAudioThreadOffersZeros)
{
    SpectrumAnalyserFifo fifo;
    fifo.pullFrame();
    pushConstant (fifo, 1.0f, 1000);
    fifo.clearFromAudioThread();
    EXPECT_EQ (pullDc (fifo), 0.0f);
    pushConstant (fifo, 0.5f, frameSize + 1);
    EXPECT_NEAR (pullDc (fifo), dcMagnitude (0.5f), 0.01f) << "the 1000 samples before the clear are gone";
}

TEST (SpectrumAnalyserFifo, ThousandHertzAt48kPeaksInBin42Or43)
{
    SpectrumAnalyserFifo fifo;
    fifo.pullFrame();
    std::vector<float> sine (frameSize + 1);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = std::sin (juce::MathConstants<float>::twoPi * 1000.0f * (float)i / 48000.0f);
    fifo.pushSamples (sine.data(), nullptr, (int)sine.size());

    const auto [magnitudes, ready] = fifo.pullFrame();
    ASSERT_TRUE (ready);
    const auto peak = std::max_element (magnitudes, magnitudes + frameSize / 2) - magnitudes;
    EXPECT_TRUE (peak == 42 || peak == 43) << peak;
    for (int i = frameSize; i < 2 * frameSize; ++i)
        ASSERT_EQ (magnitudes[i], 0.0f);
}

// Frames are whole: with the writer pushing frames of one constant value each, every frame the display takes
// is constant, whatever the two threads interleave. The run lasts until the display has taken a number of
// frames, so it checks as much however the threads are scheduled.
TEST (SpectrumAnalyserFifo, FramesNeverTearBetweenThreads)
{
    SpectrumAnalyserFifo fifo;
    std::atomic<bool> enough { false };

    std::thread audio (
        [&]
        {
            std::vector<float> frame (frameSize);
            for (int n = 1; !enough; n = n % 3000 + 1)
            {
                // One call per frame: a clear request is carried out at the start of a call, so frames stay
                // aligned to the calls.
                std::fill (frame.begin(), frame.end(), (float)(n % 97 + 1));
                fifo.pushSamples (frame.data(), nullptr, frameSize);
                if (n % 500 == 0)
                    fifo.clearFromAudioThread();
            }
        });

    constexpr int framesToSee = 100;
    int framesSeen = 0, tornFrames = 0;
    while (framesSeen < framesToSee)
    {
        const auto [magnitudes, ready] = fifo.pullFrame();
        if (!ready || magnitudes[0] == 0.0f)
            continue;
        ++framesSeen;
        // A constant frame has all its energy in bins 0 and 1 (the window's own width).
        const auto spill = *std::max_element (magnitudes + 3, magnitudes + frameSize / 2);
        if (spill >= magnitudes[0] * 1.0e-3f)
            ++tornFrames;
        if (framesSeen % 10 == 0)
            fifo.clear();
    }
    enough = true;
    audio.join();
    EXPECT_EQ (tornFrames, 0);
}
