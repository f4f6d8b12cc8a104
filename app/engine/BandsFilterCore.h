#pragma once

// The five-band stereo equaliser of a submix output, also the model behind the equaliser
// window's curve: each band is flat, a low shelf, a high shelf or a peak filter, enabled or
// bypassed. With the response switched on it keeps the combined magnitude response in dB on
// a fixed grid of 705 frequencies, so the same band settings give the same curve as the sound.
// Free of engine state.
//
// Threads: an output's instance is processed on that output's device thread and changed only
// under its audio callback lock; the equaliser window's instance lives on the GUI thread.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

class BandsFilterCore
{
public:
    static constexpr int BandCount = 5;
    enum Type { Flat = 0, LowShelf = 1, HighShelf = 2, Peak = 3 };

    // Limits that keep every design finite.
    static constexpr double MinFrequency = 2.0; // Hz
    static constexpr double MaxFrequencyShare = 0.49; // of the sample rate
    static constexpr float MinWidth = 0.01f; // Q
    static constexpr float MinGain = 1e-5f; // -100 dB as a factor

    struct Band
    {
        bool enabled = true;
        int type = Flat;
        float frequency = 0.0f; // Hz
        float width = 0.0f; // Q
        float gain = 0.0f; // linear factor, 1 is 0 dB
        std::vector<double> magnitudes; // linear magnitude at each grid frequency
    };

    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    BandsFilterCore(float sampleRate, bool responseEnabled);
    virtual ~BandsFilterCore();

    BandsFilterCore(const BandsFilterCore &) = delete;
    BandsFilterCore &operator=(const BandsFilterCore &) = delete;

    // Every band enabled and flat; the response is 0 dB everywhere.
    void initBands();
    // False, and nothing changes, for a band outside 0 to 4 or a type outside 0 to 3. The
    // design keeps the frequency inside [2 Hz, 0.49 of the rate], the width at least 0.01 and
    // the gain factor at least 1e-5; a non-finite value makes the band flat.
    bool setBand(int band, bool enabled, int type, float frequency, float width, float gain);
    // The band's coefficients at this rate (always second order, the identity for a flat
    // band), or null for a type outside 0 to 3.
    Coefficients::Ptr designCoefficients(int type, float frequency, float width, float gain) const;

    // With the response on: the band's curve from the coefficients (a band outside 0 to 4 or
    // no coefficients leave every band's curve as it is), then the combined response.
    void computeResponse(int band, const Coefficients::Ptr &coefficients);

    // Prepares the chain for stereo blocks of up to maximumBlockLength samples and resets it.
    void prepare(int maximumBlockLength);
    // Filters the block in place. Before prepare the block passes unchanged.
    void process(const juce::dsp::ProcessContextReplacing<float> &context);
    // Filters channels 0 and 1 of the first numSamples samples in place.
    void process(juce::AudioBuffer<float> &buffer, int numSamples);

    double sampleRate() const { return m_sampleRate; }
    bool responseEnabled() const { return m_responseEnabled; }
    const std::vector<double> &frequencies() const { return m_frequencies; }
    // Combined magnitude response in dB (floor -100), one entry per frequency.
    const std::vector<double> &response() const { return m_response; }
    const Band &band(int index) const { return m_bands[static_cast<size_t>(index)]; }
    bool isBandBypassed(int index) const;

    // The 705-point grid from 20 Hz to half the rate.
    static std::vector<double> frequencyGrid(double sampleRate);

private:
    using BandFilter = juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, Coefficients>;
    using Chain = juce::dsp::ProcessorChain<BandFilter, BandFilter, BandFilter, BandFilter, BandFilter,
                                            juce::dsp::Gain<float>>;

    BandFilter &bandFilter(int index);
    void setBandBypassed(int index, bool bypassed);

    // Audio thread (process) and the owner under the output's audio callback lock.
    Chain m_chain;
    bool m_prepared = false;
    double m_sampleRate = 48000.0;
    // Owner's thread only.
    bool m_responseEnabled = false;
    std::vector<double> m_frequencies;
    std::vector<double> m_response;
    std::array<Band, BandCount> m_bands;
};
