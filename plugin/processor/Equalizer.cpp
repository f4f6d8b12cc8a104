/*
 * The equaliser's parameter reading, coefficient computation, coefficient handover and filtering.
 * Parameter listeners mark a change and post an async update, and gesture callbacks compute at
 * once; updateCoefficients builds a full coefficient set from the parameter tree and leaves it in
 * pendingCoefficients under coefficientLock. At the start of each block, takeNewCoefficients tries
 * that lock and installs the pending set; when rendering offline it instead recomputes from the
 * cached parameter pointers. installCoefficients normalises each biquad, drops the ones that pass
 * the signal unchanged and lists the rest, which filterChannels runs two at a time in
 * wetBuffer-sized chunks before the dry/wet mix.
 */
#include "processor/Equalizer.h"

#include "processor/DynamicsMath.h"

#include <cstring>
#include <optional>

namespace
{
// Order b0, b1, b2, a0, a1, a2: b0 = a0 = 1 with the rest 0, so the output equals the input.
constexpr EqualizerBiquad identityBiquad { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };

// A band's frequency stays this fraction of the sample rate or lower: at exactly half the rate the shelves'
// and peaks' poles would sit on the unit circle.
constexpr double maximumFrequencyRatio = 0.49;

// The fallback covers a parameter ID that the tree does not know. A relaxed load is enough because
// only the value itself is read, not any other memory ordered with it.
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
    // Any nonzero bypass value counts as bypassed.
    band.bypassed = bypass != 0.0f;
    // The choice parameter's float is truncated to an index into the band's allowed types, not
    // into EqualizerFilterType.
    band.choiceIndex = (int)type;
    if (!allowedTypes.empty())
    {
        // The index is clamped into the list. For example, allowed types {0, 2, 4} and index 5
        // give position 2 and so highShelf. With an empty list the type stays at the default peak.
        const auto position = juce::jlimit (0, (int)allowedTypes.size() - 1, band.choiceIndex);
        band.filterType = (EqualizerFilterType)allowedTypes[(size_t)position];
    }
    return band;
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
    // Bounded by the smallest of the three sizes, so lists of different lengths never index past
    // an end.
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
    // Identity is installed first, so filters and activeFilters are consistent (none active)
    // before prepareToPlay, and they stay that way when there is no parameter tree.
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
    // The atomic pointers are cached here so that the audio thread reads the parameters without
    // looking them up by ID. allowedTypes is copied once, in the constructor.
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

        // Listeners are added only to the parameters found; the list lets the destructor remove
        // exactly those.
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
    // Listeners are removed before pending updates are cancelled, so no callback can post a new
    // update afterwards.
    for (auto* parameter : listenedParameters)
        parameter->removeListener (this);
    cancelPendingUpdate();
}

void Equalizer::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // At least one sample, so chunkSize in processBlock is never 0; otherwise start += chunkSize
    // would not advance.
    const auto blockSize = juce::jmax (1, maximumExpectedSamplesPerBlock);
    preparedSampleRate.store (sampleRate);

    reset();

    {
        // Any set queued for the previous rate is discarded. The set installed below already
        // reflects the current parameters, so the offline flag is cleared as well.
        const juce::ScopedLock lock (coefficientLock);
        pendingReady.store (false);
    }
    parametersChanged.store (false);
    // Installed directly, without the handover.
    if (apvts != nullptr)
        installCoefficients (makeBandCoefficients (sampleRate, *apvts));

    // The buffer is reallocated only when its shape changes, so repeated prepares with the same
    // block size do not allocate.
    if (wetBuffer.getNumChannels() != 2 || wetBuffer.getNumSamples() != blockSize)
        wetBuffer.setSize (2, blockSize);
}

void Equalizer::reset()
{
    std::memset (filterStates, 0, sizeof (filterStates));
}

// This may run on any thread. It only sets the offline flag and posts an update; the coefficients
// are computed later, in handleAsyncUpdate.
void Equalizer::parameterValueChanged (int, float)
{
    parametersChanged.store (true);
    triggerAsyncUpdate();
}

void Equalizer::parameterGestureChanged (int, bool)
{
    // The coefficients are computed on the calling thread straight away, rather than waiting for
    // the async update.
    updateCoefficients();
}

void Equalizer::handleAsyncUpdate()
{
    updateCoefficients();
}

void Equalizer::updateCoefficients()
{
    const auto sampleRate = preparedSampleRate.load();
    // Nothing is queued before prepareToPlay (rate 0) or without a parameter tree.
    if (sampleRate <= 0.0 || apvts == nullptr)
        return;

    // The set is computed outside the lock, so the lock is held only for the copy and the audio
    // thread's try-lock seldom fails.
    const auto set = makeBandCoefficients (sampleRate, *apvts);
    const juce::ScopedLock lock (coefficientLock);
    pendingCoefficients = set;
    // The flag is set under the lock after the copy, so an audio thread that sees it and gets the
    // lock reads a complete set.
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
        // Both slots start as identity, and slot 1 is never replaced here.
        set[n] = { identityBiquad, identityBiquad };
        if (band.bypassed || sampleRate <= 0.0)
            continue;

        // For example, at 48000 Hz the cap is 23520 Hz, so a band set to 24000 Hz is computed at
        // 23520 Hz.
        const auto frequency = (float)juce::jmin ((double)band.frequency, sampleRate * maximumFrequencyRatio);
        // At -100 dB or lower the factor is 0.
        const auto gainFactor = DynamicsMath::gainFromDb (band.gainDb);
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
        // These types keep the identity set above.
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
        // Looks nothing up by ID. The fallbacks differ from getEqualizerSettings: a band without a
        // bypass parameter counts as bypassed and so stays identity. postGainDb, mix and bypassed
        // keep their defaults, because makeBandCoefficients reads only the bands.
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
    // The table names each of the seven positions once, so every pointer in biquads is set before
    // the loop below uses it.
    for (size_t n = 0; n < set.size(); ++n)
        for (size_t slot = 0; slot < 2; ++slot)
            if (positions[n][slot] >= 0)
                biquads[(size_t)positions[n][slot]] = &set[n][slot];

    // Taken from the previous active list before that list is rebuilt.
    std::array<bool, numFilters> wasActive {};
    for (int k = 0; k < numActiveFilters; ++k)
        wasActive[(size_t)activeFilters[(size_t)k]] = true;

    numActiveFilters = 0;
    for (int i = 0; i < numFilters; ++i)
    {
        const auto& c = *biquads[(size_t)i];
        // Normalised by a0 as JUCE's coefficient objects do.
        const auto a0Inverse = c[3] != 0.0f ? 1.0f / c[3] : 0.0f;
        filters[(size_t)i]
            = { c[0] * a0Inverse, c[1] * a0Inverse, c[2] * a0Inverse, c[4] * a0Inverse, c[5] * a0Inverse };

        // A filter whose numerator equals its denominator (the identity, or a shelf or peak at 0 dB) passes
        // the signal unchanged and keeps a zero state in transposed direct form II. It is skipped while
        // processing, and its state is cleared when it becomes active again, as if it had run all along.
        const auto& f = filters[(size_t)i];
        constexpr auto tolerance = 1.0e-6f;
        // For example, a peak at 0 dB has a gain factor of 1, which makes b1 = a1 and b2 = a2 with
        // b0 = 1, so it is skipped.
        if (std::abs (f.b0 - 1.0f) <= tolerance && std::abs (f.b1 - f.a1) <= tolerance
            && std::abs (f.b2 - f.a2) <= tolerance)
        {
            filters[(size_t)i] = {};
            continue;
        }
        // Only a filter that was inactive is cleared; one that stays active keeps its state across
        // coefficient changes.
        if (!wasActive[(size_t)i])
            for (auto& channelStates : filterStates)
                channelStates[i][0] = channelStates[i][1] = 0.0f;
        // Filled in ascending position order, which is the processing order.
        activeFilters[(size_t)numActiveFilters++] = i;
    }
}

void Equalizer::takeNewCoefficients() noexcept
{
    if (isNonRealtime())
    {
        // Offline the message thread may not run between blocks: compute here, so no automation is missed.
        // This set is at least as fresh as any pending one, which is dropped.
        if (parametersChanged.exchange (false))
            installCoefficients (makeBandCoefficients (preparedSampleRate.load(), readCachedState()));
        // The pending set is dropped only if the lock is free; otherwise it stays pending and is
        // dropped on a later block.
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
        // If updateCoefficients holds the lock, the set waits for the next block instead of
        // blocking the audio thread.
        const juce::ScopedTryLock lock (coefficientLock);
        if (lock.isLocked())
        {
            installCoefficients (pendingCoefficients);
            pendingReady.store (false);
        }
    }
}

namespace
{
// One biquad with its state held in locals while a block runs: transposed direct form II, the same arithmetic
// as JUCE's second-order IIR filter.
struct BiquadStage
{
    // Copies the coefficients and the two state values into members for the length of the block;
    // the destructor writes the state back.
    template <typename Coefficients>
    BiquadStage (const Coefficients& c, float* stateToUse)
        : b0 (c.b0), b1 (c.b1), b2 (c.b2), a1 (c.a1), a2 (c.a2), state (stateToUse), s1 (stateToUse[0]),
          s2 (stateToUse[1])
    {
    }

    ~BiquadStage()
    {
        // Very small values are flushed to zero before storing, so a decaying tail does not leave
        // denormal states.
        juce::dsp::util::snapToZero (s1);
        juce::dsp::util::snapToZero (s2);
        state[0] = s1;
        state[1] = s2;
    }

    float process (float input) noexcept
    {
        const auto output = input * b0 + s1;
        s1 = (input * b1) - (output * a1) + s2;
        s2 = (input * b2) - (output * a2);
        return output;
    }

    const float b0, b1, b2, a1, a2;
    float* const state;
    float s1, s2;
};

// With a second stage, each sample passes through both stages in series.
template <typename Stage> void runStages (float* samples, int numSamples, Stage& first, Stage* second) noexcept
{
    if (second != nullptr)
        for (int i = 0; i < numSamples; ++i)
            samples[i] = second->process (first.process (samples[i]));
    else
        for (int i = 0; i < numSamples; ++i)
            samples[i] = first.process (samples[i]);
}
}

void Equalizer::filterChannels (float* left, float* right, int numSamples) noexcept
{
    // Two filters at a time over the block, both channels in one loop: the four recurrences are independent,
    // so they overlap in the pipeline instead of each waiting on its own latency.
    for (int k = 0; k < numActiveFilters; k += 2)
    {
        const auto first = activeFilters[(size_t)k];
        // With an odd count, the last pass has one filter. For example, three active filters run
        // as the pair (0, 1) and then filter 2 alone.
        const auto second = k + 1 < numActiveFilters ? activeFilters[(size_t)k + 1] : -1;
        const auto coefficients = [this] (int index) -> const Biquad& { return filters[(size_t)index]; };

        // Each stage writes its state back when it goes out of scope at the end of this iteration,
        // including through the continue.
        BiquadStage leftFirst (coefficients (first), filterStates[0][first]);
        std::optional<BiquadStage> leftSecond;
        if (second >= 0)
            leftSecond.emplace (coefficients (second), filterStates[0][second]);

        // In a mono block only the left states are used and updated.
        if (right == nullptr)
        {
            runStages (left, numSamples, leftFirst, leftSecond ? &*leftSecond : nullptr);
            continue;
        }

        BiquadStage rightFirst (coefficients (first), filterStates[1][first]);
        std::optional<BiquadStage> rightSecond;
        if (second >= 0)
            rightSecond.emplace (coefficients (second), filterStates[1][second]);

        if (second >= 0)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                left[i] = leftSecond->process (leftFirst.process (left[i]));
                right[i] = rightSecond->process (rightFirst.process (right[i]));
            }
        }
        else
        {
            for (int i = 0; i < numSamples; ++i)
            {
                left[i] = leftFirst.process (left[i]);
                right[i] = rightFirst.process (right[i]);
            }
        }
    }
}

void Equalizer::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The block stays unprocessed before prepareToPlay or when the buffer has no channels.
    if (preparedSampleRate.load (std::memory_order_relaxed) <= 0.0 || wetBuffer.getNumSamples() == 0
        || buffer.getNumChannels() == 0)
        return;

    // Coefficients change at most once per block, before the first chunk.
    takeNewCoefficients();

    const auto numSamples = buffer.getNumSamples();
    // Channel 0 through the left chain; channel 1 through the right chain only for a stereo block. Further
    // channels pass dry.
    const auto filteredChannels = buffer.getNumChannels() == 2 ? 2 : juce::jmin (1, buffer.getNumChannels());
    const auto chunkSize = wetBuffer.getNumSamples();

    // wetBuffer holds only the prepared block size, so a longer host block is filtered in pieces
    // with the filter states carried across.
    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const auto length = juce::jmin (chunkSize, numSamples - start);
        for (int channel = 0; channel < filteredChannels; ++channel)
            wetBuffer.copyFrom (channel, 0, buffer, channel, start, length);
        filterChannels (wetBuffer.getWritePointer (0), filteredChannels > 1 ? wetBuffer.getWritePointer (1) : nullptr,
                        length);

        float* outputs[2]
            = { buffer.getWritePointer (0, start), filteredChannels > 1 ? buffer.getWritePointer (1, start) : nullptr };
        // wetBuffer always has two channels, so the second read pointer exists even when only one
        // channel is filtered.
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
                // At exactly 1 the wet signal is copied with no dry part.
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
    // The predicate accepts every ID, so every equaliser parameter gets the default mapping
    // ranges.
    setDefaultMappingRanges (ranges, EqualizerSettings::getParameters(), [] (const juce::String&) { return true; });
}
