#pragma once

#include <array>
#include <optional>

struct EqBand;
struct EqPreset;

// One band of a submix's output equaliser as the filter bank takes it: the stored record's
// gain in dB becomes a linear factor and its band mode a filter type.
struct OutputEqBandCall
{
    int band = 0;
    bool enabled = false;
    int filterType = 0;
    float frequency = 0.0f;
    float width = 0.0f;
    float linearGain = 0.0f;

    bool operator==(const OutputEqBandCall &other) const;

    // LowShelf -> 1, HighShelf -> 2, Peak -> 3, any other stored number -> 0.
    static int filterTypeOf(int bandMode);

    // The five bands of a preset in order, each enabled only while the preset is; their
    // widths pass whatever they are (the filter bank keeps degenerate bands finite).
    static std::array<OutputEqBandCall, 5> forPreset(const EqPreset &preset);
    // A single band edit; none for a width of 0.01 or less.
    static std::optional<OutputEqBandCall> forBand(const EqBand &band);
};
