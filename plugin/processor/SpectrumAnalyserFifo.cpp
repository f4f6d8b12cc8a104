/*
 * Moves mono frames from the audio thread to the display without a lock. pushSamples first carries
 * out any clear request and retries an owed zero frame, then collects samples and publishes each
 * full frame through the slot. pullFrame copies the frame, then windows and transforms it. Between
 * clear() and the audio thread's next call, pullFrame drops stale frames and returns one zeroed
 * frame.
 */
#include "processor/SpectrumAnalyserFifo.h"

SpectrumAnalyserFifo::SpectrumAnalyserFifo() = default;

SpectrumAnalyserFifo::~SpectrumAnalyserFifo() = default;

void SpectrumAnalyserFifo::carryOutClearRequest()
{
    if (clearRequested.load (std::memory_order_acquire))
        clearFromAudioThread();
}

void SpectrumAnalyserFifo::publishZeroFrameIfFree()
{
    // While the counters differ the display still owns the slot, so the zero frame stays pending
    // and pushSamples retries it.
    if (framesPublished.load (std::memory_order_relaxed) != framesTaken.load (std::memory_order_acquire))
        return;

    frameSlot.fill (0.0f);
    zeroFramePending = false;
    slotHoldsZeros = true;
    framesPublished.fetch_add (1, std::memory_order_release);
}

void SpectrumAnalyserFifo::clearFromAudioThread()
{
    fifo.fill (0.0f);
    fifoIndex = 0;
    // A frame of zeros that still waits needs no successor.
    zeroFramePending
        = !(slotHoldsZeros
            && framesPublished.load (std::memory_order_relaxed) != framesTaken.load (std::memory_order_acquire));
    // Example: if zeros were already published but not yet taken, slotHoldsZeros is true and the
    // counters differ, so nothing more is owed.
    if (zeroFramePending)
        publishZeroFrameIfFree();
    // This clear also answers a request made before it.
    clearRequested.store (false, std::memory_order_release);
}

void SpectrumAnalyserFifo::handOverFrame()
{
    // While the display still holds a frame, the collected samples are dropped.
    if (framesPublished.load (std::memory_order_relaxed) != framesTaken.load (std::memory_order_acquire))
        return;

    frameSlot = fifo;
    zeroFramePending = false;
    slotHoldsZeros = false;
    framesPublished.fetch_add (1, std::memory_order_release);
}

void SpectrumAnalyserFifo::pushSamples (const float* left, const float* right, int numSamples)
{
    carryOutClearRequest();

    if (zeroFramePending)
        publishZeroFrameIfFree();

    if (numSamples < 1 || left == nullptr)
        return;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto sample = right != nullptr ? (left[i] + right[i]) * 0.5f : left[i];

        // A full fifo is handed over only when the next sample arrives; if the slot is still busy,
        // those 2048 samples are overwritten.
        if (fifoIndex == fftSize)
        {
            handOverFrame();
            fifoIndex = 0;
        }

        fifo[(size_t)fifoIndex++] = sample;
    }
}

void SpectrumAnalyserFifo::clear()
{
    clearRequested.store (true, std::memory_order_release);
    // Set here on the message thread so that pullFrame can answer with zeros before the audio
    // thread has cleared.
    zeroFrameOwed = true;
}

std::pair<const float*, bool> SpectrumAnalyserFifo::pullFrame()
{
    const auto published = framesPublished.load (std::memory_order_acquire);
    const auto frameWaiting = published != framesTaken.load (std::memory_order_relaxed);

    if (clearRequested.load (std::memory_order_acquire))
    {
        // The audio thread has not cleared yet: what waits was collected before the clear.
        if (frameWaiting)
            framesTaken.store (published, std::memory_order_release);

        // Only the first pull after clear() gets zeros; later pulls report nothing until the clear
        // is carried out.
        if (!zeroFrameOwed)
            return { fftData.data(), false };

        zeroFrameOwed = false;
        fftData.fill (0.0f);
        return { fftData.data(), true };
    }

    zeroFrameOwed = false;

    if (!frameWaiting)
        return { fftData.data(), false };

    // Copy the frame out before giving the slot back, then work on the copy.
    std::copy (frameSlot.begin(), frameSlot.end(), fftData.begin());
    framesTaken.store (published, std::memory_order_release);

    // The in-place transform uses the whole 2 × fftSize array, so the upper half is zeroed before
    // each frame is windowed.
    std::fill (fftData.begin() + fftSize, fftData.end(), 0.0f);
    window.multiplyWithWindowingTable (fftData.data(), (size_t)fftSize);
    fft.performFrequencyOnlyForwardTransform (fftData.data(), false);
    return { fftData.data(), true };
}
