#pragma once

#include "processor/CrossoverSplit.h"
#include "processor/DynamicsMath.h"
#include "processor/EnvelopeFollower.h"
#include "processor/ModdedNormalisableRange.h"
#include "processor/ParameterLayout.h"
#include "processor/ProcessorBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <limits>

// Standard compressor for the de-esser's band: a peak detector per channel, gain 1 below the threshold and
// (level / threshold)^(1/ratio - 1) above it. Audio thread only.
class BandCompressor
{
public:
    BandCompressor() { update(); }

    void setThreshold (float newThresholdDb);
    void setRatio (float newRatio);
    void setAttack (float newAttackMs);
    void setRelease (float newReleaseMs);
    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() { detector.reset(); }

    // Detector level of one channel's band sample.
    float detect (int channel, float sample) noexcept { return detector.processSample (channel, sample); }

    // detect over a block of each channel's band samples: levels[c][i] for bands[c][i].
    void detectBlock (const float* const* bands, float* const* levels, int numChannels, int numSamples) noexcept
    {
        detector.processBlock (bands, levels, numChannels, numSamples);
    }

    // Turns a block of detector levels into gains in place: 1 below the threshold, else
    // (level / threshold)^(1/ratio - 1).
    void gainsFromLevels (float* levels, int numSamples) const noexcept
    {
        DynamicsMath::gainsFromLevels (levels, levels, numSamples, thresholdInverse, ratioInverse - 1.0f);
    }

private:
    void update();

    EnvelopeFollower detector;
    float threshold = 1.0f, thresholdInverse = 1.0f, ratioInverse = 1.0f;
    float thresholdDb = 0.0f, ratio = 1.0f, attackMs = 1.0f, releaseMs = 100.0f;
};

// De-esser: splits the voice at the crossover frequency and at the top of the sibilance band, compresses
// only the band in between and sums the three parts again.
class Deesser : public Sundrop::ProcessorBase
{
public:
    explicit Deesser (juce::AudioProcessorValueTreeState* state);
    ~Deesser() override;

    const juce::String getName() const override { return "Deesser"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void reset() override;

    // Gain reduction above the crossover as a factor: 1 for none, 0 for 100 dB or more.
    float getMeterValue() override;

    // Default macro ranges of the de-esser's parameters: each parameter's own range.
    static void addMappingRanges (MappingRangeTable& ranges);

    // Appends the module's parameters in host order (used by the processor's parameter layout).
    static void addParameters (ParameterList& parameters);

    // The two crossover frequencies for a crossover setting, a width setting (0..10) and a sample rate.
    struct Crossovers
    {
        float low;
        float high;
    };
    static Crossovers computeCrossovers (float crossoverFrequency, float width, double sampleRate);

private:
    void applyParameters();
    void publishMeterValue();
    // Splits a chunk of each channel into low, band and top.
    template <int numChannels> void split (float* const* channels, int start, int length, float* const* parts) noexcept;

    // Settings last passed to the splitters and the compressor; NaN forces the first update. Audio thread.
    struct AppliedSettings
    {
        float lowCutoff = std::numeric_limits<float>::quiet_NaN();
        float highCutoff = std::numeric_limits<float>::quiet_NaN();
        float attack = std::numeric_limits<float>::quiet_NaN();
        float release = std::numeric_limits<float>::quiet_NaN();
        float threshold = std::numeric_limits<float>::quiet_NaN();
        float ratio = std::numeric_limits<float>::quiet_NaN();
    };

    juce::AudioProcessorValueTreeState* apvts;
    CrossoverSplit lowSplit;
    CrossoverSplit highSplit;
    BandCompressor bandCompressor;
    // Level followers of band + top before and after compression (channel-0 peaks). Audio thread only.
    juce::LinearSmoothedValue<float> unprocessedFollower { 0.0f };
    juce::LinearSmoothedValue<float> processedFollower { 0.0f };

    AppliedSettings settings;
    // Per-block scratch of the split parts and detector levels: for each of the two channels low, band, top
    // and level. Sized by prepareToPlay; longer blocks are processed in pieces.
    juce::AudioBuffer<float> scratch;
    double currentSampleRate = 44100.0;
    int preparedChannels = 0; // channels the filters are prepared for; 0 until prepareToPlay

    // Plain parameter values, owned by apvts; read on the audio thread.
    std::atomic<float>* thresholdParameter = nullptr;
    std::atomic<float>* attackParameter = nullptr;
    std::atomic<float>* releaseParameter = nullptr;
    std::atomic<float>* rangeParameter = nullptr;
    std::atomic<float>* crossoverParameter = nullptr;
    std::atomic<float>* widthParameter = nullptr;

    // Written by the audio thread after each block and by reset, read by the editor's timers.
    std::atomic<float> meterValue { 1.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Deesser)
};
