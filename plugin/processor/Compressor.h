#pragma once

#include "processor/DynamicsMath.h"
#include "processor/EnvelopeFollower.h"
#include "processor/ModdedNormalisableRange.h"
#include "processor/ParameterLayout.h"
#include "processor/ProcessorBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

// Compressor state and static gain law. Audio thread only.
struct CompressorCore
{
    CompressorCore();

    // Recomputes the linear threshold, the ratio, the detector times and the knee from the plain values.
    void update();

    // Static gain for a detector level. Hard knee (kneeWidth 0): 1 up to the threshold, then
    // (level / threshold)^(1/ratio - 1). Soft knee: within kneeLow..kneeHigh (linear amplitudes, clamped
    // at silence) the output level follows a quadratic Bezier from the unity line to the hard curve, tangent
    // to both, so the gain is continuous and never above 1.
    float computeGain (float level) const noexcept
    {
        if (level <= kneeStart)
            return 1.0f;
        const auto hardGain = DynamicsMath::pow (level * thresholdInverse, ratioInverse - 1.0f);
        if (level >= kneeHigh || !softKneeActive)
            return hardGain;
        return softKneeGain (level);
    }

    float softKneeGain (float level) const noexcept;

    // Replaces the gains of the levels inside the soft knee by softKneeGain, four levels at a time where the
    // processor allows, with the same operations in the same order, so each gain is the same to the bit.
    void applySoftKnee (const float* levels, float* gains, int numSamples) const noexcept;

    float threshold = 1.0f;
    float thresholdInverse = 1.0f;
    float ratioInverse = 1.0f;
    EnvelopeFollower envelopeFilter;
    double sampleRate = 44100.0;
    float thresholdDb = 0.0f;
    float ratio = 1.0f;
    float attackMs = 1.0f;
    float releaseMs = 100.0f;
    float kneeWidth = 0.1f;
    float kneeLow = 0.0f;
    float kneeHigh = 0.0f;

    // Derived soft-knee curve: the level below which the gain is 1 (kneeLow, at least 0), the Bezier's
    // middle control point on the unity line and its end point on the hard curve.
    float kneeStart = 0.0f;
    float kneeControl = 0.0f;
    float kneeEndOutput = 0.0f;
    bool softKneeActive = false;
};

// Feed-forward peak compressor with a soft or hard knee and a makeup gain after the gain computer.
class Compressor : public Sundrop::ProcessorBase
{
public:
    explicit Compressor (juce::AudioProcessorValueTreeState* state);
    ~Compressor() override;

    const juce::String getName() const override { return "Compressor"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void reset() override;

    // Gain reduction before makeup as a factor: 1 for none, 0 for 100 dB or more.
    float getMeterValue() override;

    // Default macro ranges of the compressor's parameters: each parameter's own range.
    static void addMappingRanges (MappingRangeTable& ranges);

    // Appends the module's parameters in host order (used by the processor's parameter layout).
    static void addParameters (ParameterList& parameters);

private:
    void readParameters();
    void publishMeterValue();

    juce::AudioProcessorValueTreeState* apvts;
    CompressorCore core;
    juce::dsp::Gain<float> makeup;
    // Channel-0 peaks of the input and of the compressed block. Audio thread only.
    juce::LinearSmoothedValue<float> inputFollower { 0.0f };
    juce::LinearSmoothedValue<float> outputFollower { 0.0f };
    int preparedChannels = 0; // channels the detector is prepared for; 0 until prepareToPlay
    // Per-block scratch: detector levels and gains of each channel. Sized by prepareToPlay; longer blocks are
    // processed in pieces.
    juce::AudioBuffer<float> scratch;

    // Plain parameter values, owned by apvts; read on the audio thread.
    std::atomic<float>* thresholdParameter = nullptr;
    std::atomic<float>* attackParameter = nullptr;
    std::atomic<float>* releaseParameter = nullptr;
    std::atomic<float>* ratioParameter = nullptr;
    std::atomic<float>* makeupParameter = nullptr;
    std::atomic<float>* kneeParameter = nullptr;

    // Written by the audio thread after each block and by reset, read by the editor's timers.
    std::atomic<float> meterValue { 1.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Compressor)
};
