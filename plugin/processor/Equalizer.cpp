#include "processor/Equalizer.h"

namespace
{
constexpr EqualizerBiquad identityBiquad { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };

// A band's frequency stays this fraction of the sample rate or lower: at exactly half the rate the shelves'
// and peaks' poles would sit on the unit circle.
constexpr double maximumFrequencyRatio = 0.49;

float loadOr (const std::atomic<float>* value, float fallback)
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
}

EqualizerBandState makeBandState (int index, float gainDb, float q, float frequency, float bypass, float type,
                                  const std::vector<int>& allowedTypes)
{
    EqualizerBandState band;
    band.index = index;
    band.gainDb = gainDb;
    band.q = q;
    band.frequency = frequency;
    band.bypassed = bypass != 0.0f;
    band.choiceIndex = (int)type;
    if (!allowedTypes.empty())
    {
        const auto position = juce::jlimit (0, (int)allowedTypes.size() - 1, band.choiceIndex);
        band.filterType = (EqualizerFilterType)allowedTypes[(size_t)position];
    }
    return band;
}

void installBiquad (juce::dsp::IIR::Filter<float>& filter, const EqualizerBiquad& biquad, bool wasActive)
{
    // Every filter keeps second-order coefficients, so the assignment reuses the coefficient storage and the
    // filter never reallocates its state on the audio thread.
    *filter.coefficients = biquad;
    if (!wasActive)
        filter.reset();
}
}

//==============================================================================
EqualizerState getEqualizerSettings (juce::AudioProcessorValueTreeState& apvts)
{
    const auto ids = EqualizerSettings::getParameterIds();
    const auto defaults = EqualizerSettings::getBandDefaults();
    const auto read = [&apvts] (const juce::String& id, float fallback)
    { return loadOr (apvts.getRawParameterValue (id), fallback); };

    EqualizerState state;
    state.postGainDb = read (ids.gain, 0.0f);
    state.mix = read (ids.mix, 100.0f);
    state.bypassed = read (ids.bypass, 0.0f) != 0.0f;
    for (size_t n = 0; n < state.bands.size() && n < ids.bands.size() && n < defaults.size(); ++n)
    {
        const auto& names = ids.bands[n];
        state.bands[n]
            = makeBandState ((int)n, read (names.gain, 0.0f), read (names.q, 0.71f),
                             read (names.frequency, defaults[n].defaultFrequency), read (names.bypass, 0.0f),
                             read (names.type, (float)defaults[n].defaultChoiceIndex), defaults[n].allowedTypes);
    }
    return state;
}

//==============================================================================
Equalizer::Equalizer (juce::AudioProcessorValueTreeState* state) : apvts (state)
{
    for (auto* chain : { &leftChain, &rightChain })
    {
        juce::dsp::ProcessSpec spec { 44100.0, 1, 1 };
        chain->prepare (spec);
    }
    installCoefficients (
        []
        {
            EqualizerCoefficientSet identity;
            for (auto& band : identity)
                band = { identityBiquad, identityBiquad };
            return identity;
        }());

    if (apvts == nullptr)
        return;

    const auto ids = EqualizerSettings::getParameterIds();
    const auto defaults = EqualizerSettings::getBandDefaults();
    for (size_t n = 0; n < bandSources.size() && n < ids.bands.size() && n < defaults.size(); ++n)
    {
        const auto& names = ids.bands[n];
        auto& source = bandSources[n];
        source.gain = apvts->getRawParameterValue (names.gain);
        source.q = apvts->getRawParameterValue (names.q);
        source.frequency = apvts->getRawParameterValue (names.frequency);
        source.bypass = apvts->getRawParameterValue (names.bypass);
        source.type = apvts->getRawParameterValue (names.type);
        source.allowedTypes = defaults[n].allowedTypes;

        for (const auto* id : { &names.gain, &names.q, &names.frequency, &names.bypass, &names.type })
        {
            if (auto* parameter = apvts->getParameter (*id))
            {
                parameter->addListener (this);
                listenedParameters.push_back (parameter);
            }
        }
    }
}

Equalizer::~Equalizer()
{
    for (auto* parameter : listenedParameters)
        parameter->removeListener (this);
    cancelPendingUpdate();
}

void Equalizer::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto blockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);
    preparedSampleRate.store (sampleRate);

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32)blockSize, 1 };
    leftChain.prepare (spec);
    rightChain.prepare (spec);

    {
        const juce::ScopedLock lock (coefficientLock);
        pendingReady.store (false);
    }
    parametersChanged.store (false);
    if (apvts != nullptr)
        installCoefficients (makeBandCoefficients (sampleRate, *apvts));

    if (wetBuffer.getNumChannels() != 2 || wetBuffer.getNumSamples() != blockSize)
        wetBuffer.setSize (2, blockSize);
}

void Equalizer::reset()
{
    leftChain.reset();
    rightChain.reset();
}

void Equalizer::parameterValueChanged (int, float)
{
    parametersChanged.store (true);
    triggerAsyncUpdate();
}

void Equalizer::parameterGestureChanged (int, bool)
{
    updateCoefficients();
}

void Equalizer::handleAsyncUpdate()
{
    updateCoefficients();
}

void Equalizer::updateCoefficients()
{
    const auto sampleRate = preparedSampleRate.load();
    if (sampleRate <= 0.0 || apvts == nullptr)
        return;

    const auto set = makeBandCoefficients (sampleRate, *apvts);
    const juce::ScopedLock lock (coefficientLock);
    pendingCoefficients = set;
    pendingReady.store (true);
}

EqualizerCoefficientSet Equalizer::makeBandCoefficients (double sampleRate, juce::AudioProcessorValueTreeState& state)
{
    return makeBandCoefficients (sampleRate, getEqualizerSettings (state));
}

EqualizerCoefficientSet Equalizer::makeBandCoefficients (double sampleRate, const EqualizerState& state)
{
    using Maker = juce::dsp::IIR::ArrayCoefficients<float>;
    EqualizerCoefficientSet set;

    for (size_t n = 0; n < set.size(); ++n)
    {
        const auto& band = state.bands[n];
        set[n] = { identityBiquad, identityBiquad };
        if (band.bypassed || sampleRate <= 0.0)
            continue;

        const auto frequency = (float)juce::jmin ((double)band.frequency, sampleRate * maximumFrequencyRatio);
        const auto gainFactor = band.gainDb <= -100.0f ? 0.0f : std::pow (10.0f, band.gainDb / 20.0f);
        switch (band.filterType)
        {
        case EqualizerFilterType::lowShelf:
            set[n][0] = Maker::makeLowShelf (sampleRate, frequency, band.q, gainFactor);
            break;
        case EqualizerFilterType::peak:
            set[n][0] = Maker::makePeakFilter (sampleRate, frequency, band.q, gainFactor);
            break;
        case EqualizerFilterType::highShelf:
            set[n][0] = Maker::makeHighShelf (sampleRate, frequency, band.q, gainFactor);
            break;
        case EqualizerFilterType::lowPass:
        case EqualizerFilterType::highPass:
            break; // no band offers these
        }
    }
    return set;
}

EqualizerState Equalizer::readCachedState() const noexcept
{
    EqualizerState state;
    for (size_t n = 0; n < bandSources.size(); ++n)
    {
        const auto& source = bandSources[n];
        state.bands[n] = makeBandState ((int)n, loadOr (source.gain, 0.0f), loadOr (source.q, 0.71f),
                                        loadOr (source.frequency, 1000.0f), loadOr (source.bypass, 1.0f),
                                        loadOr (source.type, 0.0f), source.allowedTypes);
    }
    return state;
}

void Equalizer::installCoefficients (const EqualizerCoefficientSet& set) noexcept
{
    // Filter positions of each band's two slots; -1 where a band has only one filter (its slot 1 is always
    // the identity).
    static constexpr int positions[EqualizerSettings::numBands][2]
        = { { 0, 1 }, { 2, -1 }, { 3, -1 }, { 4, -1 }, { 5, 6 } };
    std::array<const EqualizerBiquad*, numFilters> biquads {};
    for (size_t n = 0; n < set.size(); ++n)
        for (size_t slot = 0; slot < 2; ++slot)
            if (positions[n][slot] >= 0)
                biquads[(size_t)positions[n][slot]] = &set[n][slot];

    const auto install = [this, &biquads] (auto index)
    {
        constexpr size_t i = decltype (index)::value;
        const auto wasActive = filterActive[i];
        installBiquad (leftChain.get<i>(), *biquads[i], wasActive);
        installBiquad (rightChain.get<i>(), *biquads[i], wasActive);
        // An identity filter is skipped while processing; its state is cleared when it becomes active again.
        filterActive[i] = *biquads[i] != identityBiquad;
    };
    install (std::integral_constant<size_t, 0> {});
    install (std::integral_constant<size_t, 1> {});
    install (std::integral_constant<size_t, 2> {});
    install (std::integral_constant<size_t, 3> {});
    install (std::integral_constant<size_t, 4> {});
    install (std::integral_constant<size_t, 5> {});
    install (std::integral_constant<size_t, 6> {});
}

void Equalizer::takeNewCoefficients() noexcept
{
    if (isNonRealtime())
    {
        // Offline the message thread may not run between blocks: compute here, so no automation is missed.
        // This set is at least as fresh as any pending one, which is dropped.
        if (parametersChanged.exchange (false))
            installCoefficients (makeBandCoefficients (preparedSampleRate.load(), readCachedState()));
        if (pendingReady.load())
        {
            const juce::ScopedTryLock lock (coefficientLock);
            if (lock.isLocked())
                pendingReady.store (false);
        }
        return;
    }

    if (pendingReady.load())
    {
        const juce::ScopedTryLock lock (coefficientLock);
        if (lock.isLocked())
        {
            installCoefficients (pendingCoefficients);
            pendingReady.store (false);
        }
    }
}

void Equalizer::filterChannel (BandChain& chain, float* samples, int numSamples) noexcept
{
    juce::dsp::AudioBlock<float> block (&samples, 1, (size_t)numSamples);
    const juce::dsp::ProcessContextReplacing<float> context (block);
    const auto run = [this, &chain, &context] (auto index)
    {
        constexpr size_t i = decltype (index)::value;
        if (filterActive[i])
            chain.get<i>().process (context);
    };
    run (std::integral_constant<size_t, 0> {});
    run (std::integral_constant<size_t, 1> {});
    run (std::integral_constant<size_t, 2> {});
    run (std::integral_constant<size_t, 3> {});
    run (std::integral_constant<size_t, 4> {});
    run (std::integral_constant<size_t, 5> {});
    run (std::integral_constant<size_t, 6> {});
}

void Equalizer::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    if (preparedSampleRate.load (std::memory_order_relaxed) <= 0.0 || wetBuffer.getNumSamples() == 0
        || buffer.getNumChannels() == 0)
        return;

    takeNewCoefficients();

    const auto numSamples = buffer.getNumSamples();
    // Channel 0 through the left chain; channel 1 through the right chain only for a stereo block. Further
    // channels pass dry.
    const auto filteredChannels = buffer.getNumChannels() == 2 ? 2 : juce::jmin (1, buffer.getNumChannels());
    const auto chunkSize = wetBuffer.getNumSamples();

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto length = juce::jmin (chunkSize, numSamples - start);
        for (int channel = 0; channel < filteredChannels; ++channel)
        {
            wetBuffer.copyFrom (channel, 0, buffer, channel, start, length);
            filterChannel (channel == 0 ? leftChain : rightChain, wetBuffer.getWritePointer (channel), length);
        }

        float* outputs[2]
            = { buffer.getWritePointer (0, start), filteredChannels > 1 ? buffer.getWritePointer (1, start) : nullptr };
        const float* wets[2] = { wetBuffer.getReadPointer (0), wetBuffer.getReadPointer (1) };

        if (mixSmoother.isSmoothing())
        {
            // One mix value per frame: both channels follow the same ramp.
            for (int i = 0; i < length; ++i)
            {
                const auto mix = mixSmoother.getNextValue();
                for (int channel = 0; channel < filteredChannels; ++channel)
                    outputs[channel][i] = (1.0f - mix) * outputs[channel][i] + mix * wets[channel][i];
            }
        }
        else
        {
            const auto mix = mixSmoother.getCurrentValue();
            for (int channel = 0; channel < filteredChannels; ++channel)
            {
                if (mix == 1.0f)
                    juce::FloatVectorOperations::copy (outputs[channel], wets[channel], length);
                else
                    for (int i = 0; i < length; ++i)
                        outputs[channel][i] = (1.0f - mix) * outputs[channel][i] + mix * wets[channel][i];
            }
        }
    }

    updateLevel (buffer);
}

void Equalizer::addParameters (ParameterList& parameters)
{
    addEqualizerParameters (parameters);
}

void Equalizer::addMappingRanges (MappingRangeTable& ranges)
{
    setDefaultMappingRanges (ranges, EqualizerSettings::getParameters(), [] (const juce::String&) { return true; });
}
