#pragma once

// Single-channel sample FIFOs shared between a device thread that writes and another that
// reads: the stereo ring pair that carries a channel from its capture callback to a submix
// output, and the spectrum tap FIFO that carries a mono block from an output callback to the
// screens.

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstddef>
#include <memory>

// One single-channel FIFO of float samples. It has no lock of its own: each operation takes
// the lock of the holder it sits in, and copies the samples while holding it, so a reader
// never sees samples that are counted but not yet written.
class SampleRingBuffer
{
public:
    explicit SampleRingBuffer(size_t capacity);

    SampleRingBuffer(const SampleRingBuffer &) = delete;
    SampleRingBuffer &operator=(const SampleRingBuffer &) = delete;

    // False, and nothing written, when fewer than n samples are free.
    bool write(juce::SpinLock &lock, const float *source, size_t n);
    // False, and nothing read, when fewer than n samples are stored.
    bool read(juce::SpinLock &lock, float *destination, size_t n);
    // Empties the ring (indices and count to 0).
    void reset(juce::SpinLock &lock);
    // The same, for a caller that holds the holder's lock.
    void resetLocked();

    // The caller holds the holder's lock.
    size_t count() const { return m_count; }
    size_t capacity() const { return m_capacity; }

private:
    // All under the holder's lock.
    std::unique_ptr<float[]> m_storage;
    size_t m_capacity = 0;
    size_t m_readIndex = 0;
    size_t m_writeIndex = 0;
    size_t m_count = 0;
};

// A channel's stereo audio for one submix. Written by the capture thread, read by the
// thread of the output that renders the submix. The lock is innermost: nothing else is
// taken while it is held. Each ring operation is one lock period of its own.
class SampleRingPair
{
public:
    explicit SampleRingPair(size_t capacity);

    // Channel 0 is the left ring, channel 1 the right one.
    bool write(int channel, const float *source, size_t n);
    bool read(int channel, float *destination, size_t n);
    // The smaller of the two counts.
    size_t available() const;
    // The smaller of the two free spaces.
    size_t freeSpace() const;
    // Empties both rings.
    void reset();

    size_t capacity() const { return m_left.capacity(); }

private:
    SampleRingBuffer &ring(int channel) { return channel == 0 ? m_left : m_right; }

    mutable juce::SpinLock m_lock;
    SampleRingBuffer m_right;
    SampleRingBuffer m_left;
};

// The spectrum tap of a submix or of its Samples channel: an output callback pushes mono
// blocks, the screen's thread takes everything stored. The lock is innermost.
class SampleTapFifo
{
public:
    static constexpr int Capacity = 16384;

    SampleTapFifo();

    // Output device thread: writes the block's channel 0 as a whole. False, and nothing
    // written, when the block has no channel or does not fit.
    bool push(const juce::AudioBuffer<float> &block);
    // Reader's thread: every stored sample, in a one-channel block owned by the FIFO that
    // stays valid until the next call. Allocates only when the block must grow.
    const juce::AudioBuffer<float> &popAll();
    // Empties the FIFO.
    void reset();

private:
    mutable juce::SpinLock m_lock;
    SampleRingBuffer m_ring;
    // Written and read by popAll's caller only.
    juce::AudioBuffer<float> m_output;
};
