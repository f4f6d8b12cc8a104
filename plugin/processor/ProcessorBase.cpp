/*
 * Shared plumbing of the voice modules: a stereo bus pair, a dry/wet ramp starting at 0, and a
 * meter level that the audio thread measures each block and publishes atomically for the message
 * thread.
 */
#include "processor/ProcessorBase.h"

namespace Sundrop
{

ProcessorBase::ProcessorBase()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    mixSmoother.setCurrentAndTargetValue (0.0f);
}

ProcessorBase::~ProcessorBase() = default;

float ProcessorBase::getMeterValue()
{
    // A pending release wins over the published value until the next updateLevel clears the flag.
    if (levelReleaseRequested.load())
        return 0.0f;
    return publishedLevel.load (std::memory_order_relaxed);
}

void ProcessorBase::updateLevel (juce::AudioBuffer<float>& buffer)
{
    measureBlockLevel (buffer, levelSmoother);
    publishedLevel.store ((float)levelSmoother.getCurrentValue(), std::memory_order_relaxed);
    // The fresh measurement replaces a pending release.
    levelReleaseRequested.store (false);
}

void ProcessorBase::releaseLevel()
{
    levelReleaseRequested.store (true);
}

} // namespace Sundrop
