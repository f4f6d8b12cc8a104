/*
 * Buffers mono samples in a 48000-slot ring and, at each boundary of 1024 pushed samples, turns
 * the 4096 oldest waiting samples into a Hann-windowed magnitude spectrum. pushSamples splits its
 * input at hop boundaries and calls computeSpectrum at each one. Only computeSpectrum and reset
 * move the read index, and only pushSamples and reset move the write index. spectrumSerial counts
 * each change of the spectrum buffer.
 */
#include "engine/FftTransform.h"

#include <algorithm>

FftTransform::FftTransform()
    : m_fft(std::make_unique<juce::dsp::FFT>(Order))
    , m_window(std::make_unique<juce::dsp::WindowingFunction<float>>(
          static_cast<size_t>(Size), juce::dsp::WindowingFunction<float>::hann, true))
    , m_spectrum(1, 2 * Size)
{
    m_hopSize = Size / m_overlap;
    m_samplesUntilHop = m_hopSize;
    // One second at the 48000 Hz rate gives 48000 slots.
    m_fifoCapacity = static_cast<int>(m_sampleRate);
    m_fifo.setSize(1, m_fifoCapacity);
    m_fifo.clear();
    m_spectrum.clear();
}

FftTransform::~FftTransform() = default;

int FftTransform::used(int read, int write) const
{
    // With a wrapped write index the distance goes round the ring: read 47000 and write 24 give 24
    // - 47000 + 48000 = 1024.
    return write >= read ? write - read : write - read + m_fifoCapacity;
}

int FftTransform::waitingSamples() const
{
    return used(m_fifoRead.load(), m_fifoWrite.load());
}

bool FftTransform::hasFullBlock() const
{
    return waitingSamples() >= Size;
}

bool FftTransform::pushSamples(const juce::AudioBuffer<float> &block)
{
    const int count = block.getNumSamples();
    if (block.getNumChannels() < 1 || count <= 0)
        return false;
    // One slot stays free so that read == write can only mean empty. A block too large is refused
    // whole, so no partial block ever enters.
    const int free = m_fifoCapacity - waitingSamples() - 1;
    if (free < count)
        return false;

    const float *source = block.getReadPointer(0);
    float *ring = m_fifo.getWritePointer(0);
    bool crossedHop = false;
    int done = 0;
    // Chunks end at the next hop boundary, so a spectrum is attempted where each 1024th sample
    // lands, even in the middle of one large block.
    int chunk = std::min(count, m_samplesUntilHop);
    while (chunk > 0) {
        const int write = m_fifoWrite.load();
        // Wrap split: with write 47000 and a chunk of 1024, 1000 samples go to the end and the
        // remaining 24 go to the start, and the index becomes 24.
        const int first = std::min(chunk, m_fifoCapacity - write);
        std::copy(source + done, source + done + first, ring + write);
        std::copy(source + done + first, source + done + chunk, ring);
        // The index is published only after the copy, so waitingSamples never counts slots not yet
        // written.
        m_fifoWrite.exchange((write + chunk) % m_fifoCapacity);
        m_samplesUntilHop -= chunk;
        if (m_samplesUntilHop == 0) {
            computeSpectrum();
            m_samplesUntilHop = m_hopSize;
            crossedHop = true;
        }
        done += chunk;
        chunk = std::min(count - done, m_samplesUntilHop);
    }
    return crossedHop;
}

void FftTransform::computeSpectrum()
{
    // Each transform consumes its block: in a steady stream a new spectrum comes every
    // fourth hop, and the hops in between keep the previous one.
    if (!hasFullBlock())
        return;
    // Cleared so that the part of the 2 * Size work area past the 4096 copied samples starts at
    // zero.
    m_spectrum.clear();
    float *work = m_spectrum.getWritePointer(0);
    const float *ring = m_fifo.getReadPointer(0);
    const int read = m_fifoRead.load();
    const int first = std::min(Size, m_fifoCapacity - read);
    std::copy(ring + read, ring + read + first, work);
    std::copy(ring, ring + (Size - first), work + first);
    m_fifoRead.exchange((read + Size) % m_fifoCapacity);

    m_window->multiplyWithWindowingTable(work, static_cast<size_t>(Size));
    m_fft->performFrequencyOnlyForwardTransform(work, true);
    ++m_spectrumSerial;
}

// The hop countdown keeps running across a reset. The serial still moves, so a reader notices the
// cleared spectrum.
void FftTransform::reset()
{
    m_fifoRead.exchange(0);
    m_fifoWrite.exchange(0);
    m_spectrum.clear();
    ++m_spectrumSerial;
}
