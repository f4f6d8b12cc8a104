#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

// Parameter IDs of the plug-in. Module parameters are recognised by their prefixes "GATE_", "EQ_", "DEESSER_"
// and "COMPRESSOR_"; the four module bypass bools keep their lower camel case IDs.
namespace ParameterId
{
inline constexpr const char* gateThreshold = "GATE_THRESHOLD";
inline constexpr const char* gateAttack = "GATE_ATTACK";
inline constexpr const char* gateRelease = "GATE_RELEASE";
inline constexpr const char* gateRange = "GATE_RANGE";
inline constexpr const char* gateHold = "GATE_HOLD";
inline constexpr const char* gateMix = "GATE_MIX";
inline constexpr const char* gateBypass = "gateBypass";
inline constexpr const char* gateOffset = "GATE_OLVANE_OFFSET";

inline constexpr const char* deEsserThreshold = "DEESSER_THRESHOLD";
inline constexpr const char* deEsserAttack = "DEESSER_ATTACK";
inline constexpr const char* deEsserRelease = "DEESSER_RELEASE";
inline constexpr const char* deEsserRange = "DEESSER_RANGE";
inline constexpr const char* deEsserCrossover = "DEESSER_CROSSOVERFREQ";
inline constexpr const char* deEsserWidth = "DEESSER_WIDTH";
inline constexpr const char* deEsserMix = "DEESSER_MIX";
inline constexpr const char* deEsserBypass = "deEsserBypass";
inline constexpr const char* deEsserOffset = "DEESSER_OLVANE_OFFSET";

inline constexpr const char* eqGain = "EQ_GAIN";
inline constexpr const char* eqMix = "EQ_MIX";
inline constexpr const char* eqBypassSwitch = "EQ_BYPASS"; // drives the equaliser node's bypass
inline constexpr const char* eqBandGainStem = "EQ_BAND_A_GAIN";
inline constexpr const char* eqBandFrequencyStem = "EQ_BAND_FREQ";
inline constexpr const char* eqBandQStem = "EQ_BAND_QF";
inline constexpr const char* eqBandTypeStem = "EQ_BAND_TYPE";
inline constexpr const char* eqBandBypassStem = "EQ_BAND_BYPASS";
inline constexpr const char* fftBypass = "FFT_BYPASS";
inline constexpr const char* eqBypass = "eqBypass"; // the module bypass as presets store it
inline constexpr const char* eqOffset = "EQ_OLVANE_OFFSET";

inline constexpr const char* compressorThreshold = "COMPRESSOR_THRESHOLD";
inline constexpr const char* compressorAttack = "COMPRESSOR_ATTACK";
inline constexpr const char* compressorRelease = "COMPRESSOR_RELEASE";
inline constexpr const char* compressorRatio = "COMPRESSOR_RATIO";
inline constexpr const char* compressorMakeupGain = "COMPRESSOR_MAKEUP_GAIN";
inline constexpr const char* compressorMix = "COMPRESSOR_MIX";
inline constexpr const char* compressorKnee = "COMPRESSOR_KNEE";
inline constexpr const char* compressorBypass = "compressorBypass";
inline constexpr const char* compressorOffset = "COMPRESSOR_OLVANE_OFFSET";

inline constexpr const char* olvane = "OLVANE";
inline constexpr const char* volumeKnob = "VOLUME_KNOB";
} // namespace ParameterId

// Per-module ID and display-name arrays: index i of an ID array and of its name array describe the same
// parameter. The equaliser arrays hold the global IDs and the per-band stems.
inline const std::array<juce::String, 6> gateParameterIds { ParameterId::gateThreshold, ParameterId::gateAttack,
                                                            ParameterId::gateRelease,   ParameterId::gateRange,
                                                            ParameterId::gateHold,      ParameterId::gateMix };
inline const std::array<juce::String, 6> gateParameterNames { "Threshold", "Attack", "Release",
                                                              "Range",     "Hold",   "Amount" };

inline const std::array<juce::String, 7> deEsserParameterIds {
    ParameterId::deEsserThreshold, ParameterId::deEsserAttack, ParameterId::deEsserRelease, ParameterId::deEsserRange,
    ParameterId::deEsserCrossover, ParameterId::deEsserWidth,  ParameterId::deEsserMix
};
inline const std::array<juce::String, 7> deEsserParameterNames { "Threshold", "Attack", "Release", "Range",
                                                                 "Frequency", "Width",  "Amount" };

inline const std::array<juce::String, 7> compressorParameterIds {
    ParameterId::compressorThreshold, ParameterId::compressorAttack,     ParameterId::compressorRelease,
    ParameterId::compressorRatio,     ParameterId::compressorMakeupGain, ParameterId::compressorMix,
    ParameterId::compressorKnee
};
inline const std::array<juce::String, 7> compressorParameterNames { "Threshold", "Attack", "Release", "Ratio",
                                                                    "Gain",      "Amount", "Knee" };

inline const std::array<juce::String, 8> equalizerParameterIds {
    ParameterId::eqGain,      ParameterId::eqBandGainStem, ParameterId::eqBandFrequencyStem,
    ParameterId::eqBandQStem, ParameterId::eqBandTypeStem, ParameterId::eqBandBypassStem,
    ParameterId::eqMix,       ParameterId::eqBypassSwitch
};
inline const std::array<juce::String, 8> equalizerParameterNames {
    "Post Gain", "Band Gain", "Band Cutoff", "Band Q", "Band Type", "Band Bypass", "Amount", "Bypass"
};

using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

// IDs (or display names) of one equaliser band.
struct EqualizerBandNames
{
    int band = 0;
    juce::String gain, frequency, q, type, bypass;
};

// IDs (or display names) of every equaliser parameter but FFT_BYPASS.
struct EqualizerParameterNames
{
    juce::String gain, mix, bypass;
    std::vector<juce::String> all; // gain, mix, bypass, then per band gain, frequency, q, type, bypass
    std::vector<EqualizerBandNames> bands;
};

struct EqualizerBandDefaults
{
    int band = 0;
    float minimumFrequency = 0.0f;
    float maximumFrequency = 0.0f;
    float defaultFrequency = 0.0f;
    std::vector<int> allowedTypes; // EqualizerFilterType values, in choice order
    int defaultChoiceIndex = 0;
};

struct EqualizerSettings
{
    static constexpr int numBands = 5;

    // The names of the filter types, in type order; every band type parameter offers all five.
    static juce::StringArray getFilterTypeNames();

    // New objects each call: EQ_GAIN, EQ_MIX, EQ_BYPASS, the 25 band parameters and FFT_BYPASS.
    static ParameterList getParameters();
    static EqualizerParameterNames getParameterIds();
    static EqualizerParameterNames getParameterNames();
    static std::vector<EqualizerBandDefaults> getBandDefaults();
};

// Text of an equaliser gain, frequency or Q: two significant digits, three for exact powers of ten.
juce::String formatEqualizerValue (float value);

// Each appends one module's parameters in host order: the floats of its ID array, its bypass bool, its offset.
// The equaliser appends what EqualizerSettings::getParameters makes, then eqBypass and its offset.
void addGateParameters (ParameterList& parameters);
void addDeesserParameters (ParameterList& parameters);
void addEqualizerParameters (ParameterList& parameters);
void addCompressorParameters (ParameterList& parameters);

// The 59 parameters in host order: gate, de-esser, equaliser, compressor, then OLVANE and VOLUME_KNOB.
juce::AudioProcessorValueTreeState::ParameterLayout createOlvaneParameterLayout();
