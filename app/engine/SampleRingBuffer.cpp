/*
 * Moves float samples between threads through fixed-size rings, each operation copying under a
 * lock that the holder passes in. SampleRingBuffer does the index arithmetic and copying,
 * SampleRingPair shares one spin lock between a left and a right ring, and SampleTapFifo wraps one
 * ring with a reusable output block. Each write or read moves all n samples or none, and copies
 * while the lock is held, so count and contents agree whenever the lock is free. popAll takes the
 * count first and then reads exactly that many.
 */
#include "engine/SampleRingBuffer.h"

#include <algorithm>
#include <cstring>

SampleRingBuffer::SampleRingBuffer(size_t capacity)
    : m_storage(new float[capacity]())
    , m_capacity(capacity)
{ }

bool SampleRingBuffer::write(juce::SpinLock &lock, const float *source, size_t n)
{
    const juce::SpinLock::ScopedLockType locker(lock);
    // m_count never exceeds m_capacity, so the free space cannot underflow.
    if (m_capacity - m_count < n)
        return false;
    // This return comes before the modulo, so a ring of capacity 0 accepts n == 0 without dividing
    // by zero and refuses anything larger above.
    if (n == 0)
        return true;
    const size_t w = m_writeIndex;
    m_writeIndex = (w + n) % m_capacity;
    m_count += n;
    // Splits the copy at the end of storage: with capacity 8, w = 6 and n = 5, two samples go to
    // 6..7, three go to 0..2, and m_writeIndex becomes 3. Without a wrap the second memcpy copies
    // zero bytes.
    const size_t first = std::min(m_capacity - w, n);
    std::memcpy(m_storage.get() + w, source, first * sizeof(float));
    std::memcpy(m_storage.get(), source + first, (n - first) * sizeof(float));
    return true;
}

bool SampleRingBuffer::read(juce::SpinLock &lock, float *destination, size_t n)
{
    const juce::SpinLock::ScopedLockType locker(lock);
    if (m_count < n)
        return false;
    if (n == 0)
        return true;
    const size_t r = m_readIndex;
    // The count changes before the copy, but all of it happens under the lock, so no other thread
    // sees the gap.
    m_count -= n;
    m_readIndex = (r + n) % m_capacity;
    const size_t first = std::min(m_capacity - r, n);
    std::memcpy(destination, m_storage.get() + r, first * sizeof(float));
    std::memcpy(destination + first, m_storage.get(), (n - first) * sizeof(float));
    return true;
}

void SampleRingBuffer::reset(juce::SpinLock &lock)
{
    const juce::SpinLock::ScopedLockType locker(lock);
    resetLocked();
}

// The stored samples are not cleared; they only stop being counted.
void SampleRingBuffer::resetLocked()
{
    m_readIndex = 0;
    m_writeIndex = 0;
    m_count = 0;
}

SampleRingPair::SampleRingPair(size_t capacity)
    : m_right(capacity)
    , m_left(capacity)
{ }

bool SampleRingPair::write(int channel, const float *source, size_t n)
{
    return ring(channel).write(m_lock, source, n);
}

bool SampleRingPair::read(int channel, float *destination, size_t n)
{
    return ring(channel).read(m_lock, destination, n);
}

size_t SampleRingPair::available() const
{
    const juce::SpinLock::ScopedLockType locker(m_lock);
    // The number of frames that both channels can supply.
    return std::min(m_left.count(), m_right.count());
}

size_t SampleRingPair::freeSpace() const
{
    const juce::SpinLock::ScopedLockType locker(m_lock);
    return std::min(m_left.capacity() - m_left.count(), m_right.capacity() - m_right.count());
}

void SampleRingPair::reset()
{
    // One lock period for both rings, so a reader never sees one emptied and the other not.
    const juce::SpinLock::ScopedLockType locker(m_lock);
    m_left.resetLocked();
    m_right.resetLocked();
}

SampleTapFifo::SampleTapFifo()
    : m_ring(Capacity)
    , m_output(1, Capacity)
{
    m_output.clear();
}

bool SampleTapFifo::push(const juce::AudioBuffer<float> &block)
{
    if (block.getNumChannels() < 1)
        return false;
    const size_t n = static_cast<size_t>(block.getNumSamples());
    // write() refuses a block that does not fit as a whole, under the same lock period.
    return m_ring.write(m_lock, block.getReadPointer(0), n);
}

const juce::AudioBuffer<float> &SampleTapFifo::popAll()
{
    // Only popAll's caller touches m_output; the count may only grow until the read below,
    // and the read takes exactly the samples counted here.
    size_t m = 0;
    {
        const juce::SpinLock::ScopedLockType locker(m_lock);
        m = m_ring.count();
    }
    // m never exceeds Capacity, the size m_output was built with, and avoidReallocating keeps that
    // storage when the block shrinks.
    m_output.setSize(1, static_cast<int>(m), false, false, true);
    if (m > 0)
        m_ring.read(m_lock, m_output.getWritePointer(0), m);
    return m_output;
}

void SampleTapFifo::reset()
{
    m_ring.reset(m_lock);
}
