#pragma once

#include "processor/EnvelopeFollower.h"
#include "processor/ModdedNormalisableRange.h"
#include "processor/ParameterLayout.h"
#include "processor/ProcessorBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>

// Gate state and gain law. Audio thread only.
struct GateCore
{
    GateCore();

    // Recomputes the linear threshold, the closed gain and the envelope times from the plain values.
    void update();

    // Prepares both detector stages (stereo) for the rate and clears them.
    void prepare (double newSampleRate);
    void resetDetectors();

    // Detector level of one channel's sample: RMS stage, then the envelope stage.
    float detect (int channel, float sample)
    {
        return envelopeFilter.processSample (channel, rmsFilter.processSample (channel, sample));
    }

    // Gain for one frame whose loudest channel has the detector level `level`: opens above the threshold,
    // holds for holdMs after the level falls and closes to rangeGain afterwards. The hold counts frames.
    float nextGain (float level);

    float threshold = 0.0f;
    float rangeGain = 0.0f;
    EnvelopeFollower envelopeFilter;
    EnvelopeFollower rmsFilter;
    double sampleRate = 44100.0;
    float thresholdDb = -100.0f;
    float attackMs = 1.0f;
    float releaseMs = 100.0f;
    juce::int64 holdCounter = 0; // frames counted since the detector fell to the threshold or below
    float holdMs = 10000.0f;
    double holdSamples = 0.0; // hold time in frames, from holdMs and sampleRate
    float rangeDb = -12.0f;
    bool open = false;
};

// Noise gate: passes the voice while it is above the threshold and for the hold time after it, otherwise
// attenuates it by the range. Both channels share one detector decision, so the image never shifts.
class Gate : public Sundrop::ProcessorBase
{
public:
    explicit Gate (juce::AudioProcessorValueTreeState* state);
    ~Gate() override;

    const juce::String getName() const override { return "Gate"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void reset() override;

    // 1 while the gate is open, otherwise the closed gain.
    float getMeterValue() override;

    // Default macro ranges of the gate's parameters: each parameter's own range.
    static void addMappingRanges (MappingRangeTable& ranges);

    // Appends the module's parameters in host order (used by the processor's parameter layout).
    static void addParameters (ParameterList& parameters);

private:
    void readParameters();

    juce::AudioProcessorValueTreeState* apvts;
    GateCore core;
    int preparedChannels = 0; // channels the detectors are prepared for; 0 until prepareToPlay

    // Plain parameter values, owned by apvts; read on the audio thread.
    std::atomic<float>* attackParameter = nullptr;
    std::atomic<float>* releaseParameter = nullptr;
    std::atomic<float>* thresholdParameter = nullptr;
    std::atomic<float>* rangeParameter = nullptr;
    std::atomic<float>* holdParameter = nullptr;

    // Written by the audio thread at the end of each block, read by the editor's timers.
    std::atomic<float> meterValue { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Gate)
};
