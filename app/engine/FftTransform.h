#pragma once

// The spectrum transform of a spectrum display: a ring of mono samples at 48000 Hz and the
// magnitude spectrum of the 4096 oldest of them, computed at every hop of 1024 samples once
// a full block waits. Free of engine state: the equaliser window feeds it from a spectrum tap.
//
// Threads: used from the GUI thread only; the ring indices are atomic nevertheless.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <cstdint>
#include <memory>

class FftTransform
{
public:
    static constexpr int Order = 12;
    static constexpr int Size = 1 << Order; // 4096 points
    static constexpr int BinCount = Size / 2 + 1; // elements 0 to 2048 of spectrum()

    FftTransform();
    virtual ~FftTransform();

    FftTransform(const FftTransform &) = delete;
    FftTransform &operator=(const FftTransform &) = delete;

    // Appends channel 0 of the block. The whole block is dropped (false) when it does not fit
    // in the ring; otherwise true when at least one hop boundary was crossed.
    bool pushSamples(const juce::AudioBuffer<float> &block);
    // Empties the ring and clears the spectrum.
    void reset();
    // At least Size samples wait in the ring.
    bool hasFullBlock() const;

    // Magnitudes of bins 0 to 2048 (bin k is k * sampleRate() / Size Hz); the rest is zero.
    const juce::AudioBuffer<float> &spectrum() const { return m_spectrum; }
    // Changes whenever spectrum() does (a transform or a reset): a hop that computes nothing
    // leaves it, so a reader can tell a new spectrum from the one it has.
    std::uint64_t spectrumSerial() const { return m_spectrumSerial; }
    double sampleRate() const { return m_sampleRate; }
    int fftSize() const { return Size; }
    int hopSize() const { return m_hopSize; }
    // Samples waiting in the ring.
    int waitingSamples() const;

private:
    void computeSpectrum();
    int used(int read, int write) const;

    double m_sampleRate = 48000.0;
    int m_overlap = 4;
    int m_hopSize = Size / 4;
    int m_samplesUntilHop = Size / 4;
    std::unique_ptr<juce::dsp::FFT> m_fft;
    std::unique_ptr<juce::dsp::WindowingFunction<float>> m_window;
    // Work area and result: 2 * Size samples.
    juce::AudioBuffer<float> m_spectrum;
    std::uint64_t m_spectrumSerial = 0;
    int m_fifoCapacity = 48000;
    // The ring keeps one slot free, so it holds at most capacity - 1 samples.
    std::atomic<int> m_fifoRead{0};
    std::atomic<int> m_fifoWrite{0};
    juce::AudioBuffer<float> m_fifo;
};
