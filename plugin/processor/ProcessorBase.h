#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// Position of a module's node in the processor's chain; the per-module preset bars use the same numbers.
enum ModuleIndex : int
{
    gateModule = 0,
    deEsserModule = 1,
    equalizerModule = 2,
    compressorModule = 3,
    numModules = 4
};

namespace Sundrop
{

// Common base of the four voice modules that run as nodes of the processor's internal graph: a stereo bus
// pair, the dry/wet ramp, the bypassed flag and a level value for the editor's module meters.
class ProcessorBase : public juce::AudioProcessor
{
public:
    ProcessorBase();
    ~ProcessorBase() override;

    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override { }
    void releaseResources() override { }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override { }
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override { }
    void getStateInformation (juce::MemoryBlock&) override { }
    void setStateInformation (const void*, int) override { }
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }

    // The module's meter value, read by the editor on the message thread. The base gives the channel-0
    // peak of the last processed block, 0 after releaseLevel, -60 before the first block.
    virtual float getMeterValue();

    // Audio thread: the level rule applied to the base level from a module's output block.
    void updateLevel (juce::AudioBuffer<float>& buffer);

    // Message thread (the processor's watchdog): the base level reads 0 until the next block measures it.
    // Only a request: the audio thread carries it out on its next updateLevel.
    void releaseLevel();

    // The level rule: skip the follower by the block length, then fall towards the channel-0 peak of the
    // block or jump up to it at once.
    template <typename FloatType>
    static void measureBlockLevel (const juce::AudioBuffer<float>& buffer,
                                   juce::LinearSmoothedValue<FloatType>& follower)
    {
        const auto numSamples = buffer.getNumSamples();
        follower.skip (numSamples);
        const auto peak
            = buffer.getNumChannels() > 0 ? (FloatType)buffer.getMagnitude (0, 0, numSamples) : FloatType (0);
        if (follower.getCurrentValue() > peak)
            follower.setTargetValue (peak);
        else
            follower.setCurrentAndTargetValue (peak);
    }

    // Dry/wet amount 0..1. The processor sets its ramp in prepareToPlay and its target every block; both
    // happen on the audio thread, which is also the only reader.
    juce::LinearSmoothedValue<float> mixSmoother;

    // Written every block by the processor (audio thread), read by the editor (message thread).
    std::atomic<bool> bypassed { false };

private:
    // Audio thread only.
    juce::LinearSmoothedValue<double> levelSmoother { -60.0 };
    // Written by the audio thread after each measurement, read by getMeterValue on the message thread.
    std::atomic<float> publishedLevel { -60.0f };
    // Set by releaseLevel on the message thread, cleared by the audio thread once a block has been measured.
    std::atomic<bool> levelReleaseRequested { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorBase)
};

// A parameter's plain value as the audio thread reads it once per block, or the fallback when the
// module was built without that parameter.
inline float readPlainValue (const std::atomic<float>* parameter, float fallback)
{
    return parameter != nullptr ? parameter->load (std::memory_order_relaxed) : fallback;
}

} // namespace Sundrop
