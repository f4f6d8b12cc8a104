#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

// A macro mapping range: a plain NormalisableRange copied by value into the processor's mapping tables. Its
// start is the mapping's Start and its end the mapping's End.
template <typename ValueType> class ModdedNormalisableRange : public juce::NormalisableRange<ValueType>
{
public:
    using juce::NormalisableRange<ValueType>::NormalisableRange;

    ModdedNormalisableRange() = default;
    ModdedNormalisableRange (const juce::NormalisableRange<ValueType>& other)
        : juce::NormalisableRange<ValueType> (other)
    {
    }
    ModdedNormalisableRange (const ModdedNormalisableRange&) = default;
    ModdedNormalisableRange& operator= (const ModdedNormalisableRange&) = default;
    ModdedNormalisableRange (ModdedNormalisableRange&&) = default;
    ModdedNormalisableRange& operator= (ModdedNormalisableRange&&) = default;
    virtual ~ModdedNormalisableRange() = default;
};

using MappingRangeTable = juce::HashMap<juce::String, ModdedNormalisableRange<float>>;

// Sets, for each parameter of the list whose ID passes the filter, its own start..end (interval 0, skew 1)
// as its default mapping range, replacing an existing entry.
template <typename IdFilter>
void setDefaultMappingRanges (MappingRangeTable& ranges,
                              const std::vector<std::unique_ptr<juce::RangedAudioParameter>>& parameters,
                              IdFilter&& accepts)
{
    for (const auto& parameter : parameters)
    {
        if (parameter == nullptr || !accepts (parameter->getParameterID()))
            continue;
        const auto& range = parameter->getNormalisableRange();
        ranges.set (parameter->getParameterID(), ModdedNormalisableRange<float> (range.start, range.end, 0.0f, 1.0f));
    }
}
