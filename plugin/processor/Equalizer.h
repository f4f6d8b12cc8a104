#pragma once

#include "processor/ModdedNormalisableRange.h"
#include "processor/ParameterLayout.h"
#include "processor/ProcessorBase.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <vector>

// Filter types of the equaliser bands; the band type parameters' choice names are these, in this order.
enum class EqualizerFilterType : int
{
    lowShelf = 0,
    lowPass = 1,
    peak = 2,
    highPass = 3,
    highShelf = 4
};

struct EqualizerBandState
{
    int index = 0;
    float gainDb = 0.0f;
    float q = 0.71f;
    float frequency = 1000.0f; // Hz
    bool bypassed = false;
    int choiceIndex = 0; // index into the band's allowed types, as the parameter holds it
    EqualizerFilterType filterType = EqualizerFilterType::peak;
};

// Snapshot of the equaliser parameters.
struct EqualizerState
{
    float postGainDb = 0.0f;
    float mix = 100.0f;
    bool bypassed = false;
    std::array<EqualizerBandState, EqualizerSettings::numBands> bands;
};

// Reads the current equaliser parameters. Takes no lock; may be called from any thread but allocates (it looks
// the parameters up by ID), so the audio thread uses the equaliser's own cached reader.
EqualizerState getEqualizerSettings (juce::AudioProcessorValueTreeState& apvts);

// One biquad as b0, b1, b2, a0, a1, a2 (not normalised), and the two filter slots of a band.
using EqualizerBiquad = std::array<float, 6>;
using EqualizerBandCoefficients = std::array<EqualizerBiquad, 2>;
using EqualizerCoefficientSet = std::array<EqualizerBandCoefficients, EqualizerSettings::numBands>;

// Five-band equaliser of shelves and peaks with a dry/wet mix. Coefficients are computed off the audio thread
// when band parameters change and handed over through a pending set that the audio thread installs; when
// rendering offline the audio thread computes them itself, so automation is never missed.
class Equalizer : public Sundrop::ProcessorBase,
                  public juce::AudioProcessorParameter::Listener,
                  private juce::AsyncUpdater
{
public:
    explicit Equalizer (juce::AudioProcessorValueTreeState* state);
    ~Equalizer() override;

    const juce::String getName() const override { return "Equalizer"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void reset() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    // Computes the coefficients from the current parameters and queues them for the audio thread. Runs on
    // the message thread or on a thread that begins or ends a gesture; never on the audio thread.
    void updateCoefficients();

    // Per band: slot 0 the band's shelf or peak (identity when bypassed), slot 1 the identity. A band's
    // frequency is kept just below Nyquist, where the filters stay stable.
    static EqualizerCoefficientSet makeBandCoefficients (double sampleRate, const EqualizerState& state);
    static EqualizerCoefficientSet makeBandCoefficients (double sampleRate, juce::AudioProcessorValueTreeState& apvts);

    static void addParameters (ParameterList& parameters);
    static void addMappingRanges (MappingRangeTable& ranges);

private:
    // Band 0 (two slots), bands 1 to 3, band 4 (two slots): seven biquads in processing order.
    static constexpr int numFilters = 7;

    // Normalised coefficients of one biquad, run in transposed direct form II.
    struct Biquad
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    };

    struct BandSource
    {
        std::atomic<float>* gain = nullptr;
        std::atomic<float>* q = nullptr;
        std::atomic<float>* frequency = nullptr;
        std::atomic<float>* bypass = nullptr;
        std::atomic<float>* type = nullptr;
        std::vector<int> allowedTypes;
    };

    void handleAsyncUpdate() override;
    EqualizerState readCachedState() const noexcept;
    void installCoefficients (const EqualizerCoefficientSet& set) noexcept;
    void takeNewCoefficients() noexcept;
    void filterChannels (float* left, float* right, int numSamples) noexcept;

    juce::AudioProcessorValueTreeState* apvts;
    // Guards pendingCoefficients. The audio thread only ever tries it.
    juce::CriticalSection coefficientLock;
    // The filters belong to the audio thread (and to prepareToPlay/reset). Identity filters are skipped; the
    // others are listed in processing order. States per channel (left, right), per filter.
    std::array<Biquad, numFilters> filters;
    std::array<int, numFilters> activeFilters {};
    int numActiveFilters = 0;
    float filterStates[2][numFilters][2] = {};
    // Scratch copy that the chains filter; sized by prepareToPlay, never resized while processing.
    juce::AudioBuffer<float> wetBuffer;
    std::vector<juce::RangedAudioParameter*> listenedParameters;
    std::array<BandSource, EqualizerSettings::numBands> bandSources;

    // Written under coefficientLock by updateCoefficients, taken by the audio thread.
    EqualizerCoefficientSet pendingCoefficients {};
    // Set by updateCoefficients after writing pendingCoefficients, cleared by the audio thread.
    std::atomic<bool> pendingReady { false };
    // Set by parameter listeners (any thread), consumed by the audio thread when rendering offline.
    std::atomic<bool> parametersChanged { false };
    // Written by prepareToPlay, read by updateCoefficients on other threads; 0 until prepared.
    std::atomic<double> preparedSampleRate { 0.0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Equalizer)
};
