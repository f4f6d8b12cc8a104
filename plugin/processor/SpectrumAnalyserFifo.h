#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <utility>

// Carries the processed audio from the audio thread to the spectrum display as frames of 2048 mono samples.
//
// Hand-over without a lock: the audio thread collects samples and, once 2048 have been collected and the next
// one arrives, copies them into the frame slot and publishes it by counting framesPublished up. The display
// copies the published frame out, then counts framesTaken up to the same value, which gives the slot back.
// The audio thread writes the slot only while both counters are equal, so a frame never tears. Each counter
// has one writer.
class SpectrumAnalyserFifo
{
public:
    static constexpr int fftOrder = 11;
    static constexpr int fftSize = 1 << fftOrder;

    SpectrumAnalyserFifo();
    ~SpectrumAnalyserFifo();

    // Audio thread: appends n mono samples, the average of both channels when right is given.
    void pushSamples (const float* left, const float* right, int numSamples);

    // Audio thread: empties the collection and offers a frame of zeros as soon as the slot is free.
    void clearFromAudioThread();

    // Message thread: asks the audio thread to clear on its next call. Until it has, the display is offered one
    // frame of zeros and frames collected before the request are dropped.
    void clear();

    // Message thread: when a frame is ready, windows and transforms it and returns its 2048 magnitudes (followed
    // by 2048 zeros) with true; otherwise false. The pointer stays valid until the next call.
    std::pair<const float*, bool> pullFrame();

private:
    void handOverFrame();
    void publishZeroFrameIfFree();
    void carryOutClearRequest();

    // Audio thread only.
    std::array<float, fftSize> fifo {};
    int fifoIndex = 0;
    bool zeroFramePending = false; // a clear is owed a frame of zeros once the slot is free
    bool slotHoldsZeros = true; // what the audio thread last published

    // The frame slot: written by the audio thread while framesPublished == framesTaken, read by the message
    // thread while they differ.
    std::array<float, fftSize> frameSlot {};
    std::atomic<juce::uint32> framesPublished { 1 }; // written by the audio thread; a new instance offers zeros
    std::atomic<juce::uint32> framesTaken { 0 }; // written by the message thread

    // Set by the message thread, cleared by the audio thread once it has cleared.
    std::atomic<bool> clearRequested { false };

    // Message thread only.
    bool zeroFrameOwed = false;
    std::array<float, fftSize * 2> fftData {};
    juce::dsp::FFT fft { fftOrder };
    juce::dsp::WindowingFunction<float> window { (size_t)fftSize, juce::dsp::WindowingFunction<float>::hann, true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAnalyserFifo)
};
