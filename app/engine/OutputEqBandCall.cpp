/*
 * Converts stored equaliser band records into the calls the filter bank takes, one band or a whole
 * preset at a time. Band modes are mapped to filter types, and gains are turned from dB into
 * linear factors.
 */
#include "engine/OutputEqBandCall.h"

#include "engine/LevelMeter.h"
#include "settings/EqRecords.h"

#include <cmath>

namespace {
constexpr float SmallestBandWidth = 0.01f;

OutputEqBandCall callFor(const EqBand &band, bool enabled)
{
    OutputEqBandCall call;
    call.band = band.idx;
    call.enabled = enabled;
    call.filterType = OutputEqBandCall::filterTypeOf(band.mode);
    call.frequency = band.freq;
    call.width = band.width;
    // 6 dB gives about 1.995, and -100 dB or below gives 0.
    call.linearGain = gainFromDb(band.gain);
    return call;
}
} // namespace

// Exact float comparison: a change in any field counts as a different call.
bool OutputEqBandCall::operator==(const OutputEqBandCall &other) const
{
    return band == other.band && enabled == other.enabled && filterType == other.filterType
        && frequency == other.frequency && width == other.width && linearGain == other.linearGain;
}

int OutputEqBandCall::filterTypeOf(int bandMode)
{
    switch (bandMode) {
    case BandModeValues::LowShelf:
        return 1;
    case BandModeValues::HighShelf:
        return 2;
    case BandModeValues::Peak:
        return 3;
    default:
        return 0;
    }
}

std::array<OutputEqBandCall, 5> OutputEqBandCall::forPreset(const EqPreset &preset)
{
    static_assert(EqPreset::BandCount == 5, "the output equaliser has five bands");
    std::array<OutputEqBandCall, 5> calls;
    for (size_t i = 0; i < calls.size(); ++i)
        calls[i] = callFor(preset.bands[i], preset.enabled && preset.bands[i].enabled);
    return calls;
}

std::optional<OutputEqBandCall> OutputEqBandCall::forBand(const EqBand &band)
{
    // The negated test also refuses a NaN width.
    if (!(band.width > SmallestBandWidth))
        return std::nullopt;
    return callFor(band, band.enabled);
}
