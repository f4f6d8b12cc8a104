/*
 * Lists what the plug-in's parameter layout must contain, one row per parameter in host order, so
 * that the row at index i describes the parameter at host position i + 1. Each row holds the
 * parameter's class, ID, display name, range, default, label, the text shown at the default,
 * version hint and meta flag. Tests step through the array and compare each row field by field
 * with the live parameter, so adding, removing or moving a parameter means changing this table in
 * the same place. Choice parameters draw their option texts from the band type names declared at
 * the end.
 */
#pragma once

// Every parameter of the plug-in in host order, as the layout defines it. Shared by the processor's own tests
// and the hosted ones.
#include <array>

// Tells which JUCE parameter class the row's parameter must be.
enum class ParameterKind
{
    // Float rows use interval 0 for continuous values or a step such as 0.01 or 1.
    float_,
    bool_,
    // Choice rows are the five band types, with range 0 to 4 and step 1, one value per entry of
    // bandTypeNames.
    choice
};

struct ParameterRow
{
    // Checked with a dynamic_cast to the matching JUCE class.
    ParameterKind kind;
    // The ID hosts and state use; checked against getParameterID.
    const char* id;
    // Display name as getName returns it; several rows share a name, e.g. the mix and offset of
    // each module.
    const char* name;
    // The plain range and step of the parameter's NormalisableRange and its plain default.
    // Interval 0 means no snapping, 1 is used by bools, choices and the two meta de-esser
    // parameters; EQ_MIX starts at 1.0e-11 rather than 0.
    float start, end, interval, defaultValue;
    // Unit text: "dB", "Hz" or "Q" on equalizer values, "enabled" on the equalizer's bools, empty
    // elsewhere.
    const char* label;
    // Text getText gives for the default with length 0, e.g. "-58.00" on a 0.01 grid, "0.0000000"
    // for continuous offsets, "100" for a band frequency, and "Off" or "ON" for bools.
    const char* defaultText;
    // Version hint: 0 for the equalizer's own parameters from EQ_GAIN to FFT_BYPASS, 1 for all
    // other rows.
    int version;
    // Only DEESSER_ATTACK and DEESSER_RELEASE are meta parameters.
    bool meta;
};

// The order matters as much as the values: gate rows 1 to 8, de-esser 9 to 17, equalizer 18 to 46,
// the EQ bypass and offset 47 to 48, compressor 49 to 57, then the macro and output level. The
// band frequency ranges join end to end (20-200, 200.1-4000, 4000.1-20000), so a band's cutoff
// stays inside its band.
inline const std::array<ParameterRow, 59> parameterTable { {
    { ParameterKind::float_, "GATE_THRESHOLD", "Gate Threshold", -60.0f, 0.0f, 0.01f, -58.0f, "", "-58.00", 1, false },
    { ParameterKind::float_, "GATE_ATTACK", "Gate Attack", 0.0f, 50.0f, 0.01f, 1.0f, "", "1.00", 1, false },
    { ParameterKind::float_, "GATE_RELEASE", "Gate Release", 0.0f, 100.0f, 0.01f, 100.0f, "", "100.00", 1, false },
    { ParameterKind::float_, "GATE_RANGE", "Gate Range", -60.0f, 0.0f, 0.01f, -12.0f, "", "-12.00", 1, false },
    { ParameterKind::float_, "GATE_HOLD", "Gate Hold", 1.0f, 1000.0f, 0.01f, 100.0f, "", "100.00", 1, false },
    { ParameterKind::float_, "GATE_MIX", "Gate Amount", 0.0f, 100.0f, 0.01f, 100.0f, "", "100.00", 1, false },
    { ParameterKind::bool_, "gateBypass", "Gate Bypass", 0.0f, 1.0f, 1.0f, 0.0f, "", "Off", 1, false },
    { ParameterKind::float_, "GATE_OLVANE_OFFSET", "Gate Amount", -1.0f, 1.0f, 0.0f, 0.0f, "", "0.0000000", 1, false },
    { ParameterKind::float_, "DEESSER_THRESHOLD", "De-Esser Threshold", -60.0f, 0.0f, 0.01f, -18.0f, "", "-18.00", 1,
      false },
    { ParameterKind::float_, "DEESSER_ATTACK", "Attack", 0.0f, 50.0f, 1.0f, 0.0f, "", "0", 1, true },
    { ParameterKind::float_, "DEESSER_RELEASE", "Release", 0.0f, 100.0f, 1.0f, 0.0f, "", "0", 1, true },
    { ParameterKind::float_, "DEESSER_RANGE", "De-Esser Range", 1.0f, 10.0f, 0.01f, 10.0f, "", "10.00", 1, false },
    { ParameterKind::float_, "DEESSER_CROSSOVERFREQ", "De-Esser Frequency", 2000.0f, 16000.0f, 0.01f, 5000.0f, "",
      "5000.00", 1, false },
    { ParameterKind::float_, "DEESSER_WIDTH", "De-Esser Width", 0.0f, 10.0f, 0.01f, 0.0f, "", "0.00", 1, false },
    { ParameterKind::float_, "DEESSER_MIX", "De-Esser Amount", 0.0f, 100.0f, 0.01f, 100.0f, "", "100.00", 1, false },
    { ParameterKind::bool_, "deEsserBypass", "DeEsser Bypass", 0.0f, 1.0f, 1.0f, 0.0f, "", "Off", 1, false },
    { ParameterKind::float_, "DEESSER_OLVANE_OFFSET", "DeEsser Amount", -1.0f, 1.0f, 0.0f, 0.0f, "", "0.0000000", 1,
      false },
    { ParameterKind::float_, "EQ_GAIN", "Post Gain", -36.0f, 24.0f, 0.0f, 0.0f, "dB", "0.0", 0, false },
    { ParameterKind::float_, "EQ_MIX", "Amount", 1.0e-11f, 100.0f, 0.0f, 100.0f, "", "100.0000000", 0, false },
    { ParameterKind::bool_, "EQ_BYPASS", "Bypass", 0.0f, 1.0f, 1.0f, 0.0f, "enabled", "ON", 0, false },
    { ParameterKind::float_, "EQ_BAND_A_GAIN_0", "Band Gain 1", -24.0f, 24.0f, 0.0f, 0.0f, "dB", "0.0", 0, false },
    { ParameterKind::float_, "EQ_BAND_FREQ_0", "Band Cutoff 1", 20.0f, 200.0f, 0.0f, 100.0f, "Hz", "100", 0, false },
    { ParameterKind::float_, "EQ_BAND_QF_0", "Band Q 1", 0.01f, 20.0f, 0.0f, 0.71f, "Q", "0.71", 0, false },
    { ParameterKind::choice, "EQ_BAND_TYPE_0", "Band Type 1", 0.0f, 4.0f, 1.0f, 0.0f, "", "Low Shelf", 0, false },
    { ParameterKind::bool_, "EQ_BAND_BYPASS_0", "Band Bypass 1", 0.0f, 1.0f, 1.0f, 0.0f, "enabled", "ON", 0, false },
    { ParameterKind::float_, "EQ_BAND_A_GAIN_1", "Band Gain 2", -24.0f, 24.0f, 0.0f, 0.0f, "dB", "0.0", 0, false },
    { ParameterKind::float_, "EQ_BAND_FREQ_1", "Band Cutoff 2", 200.1f, 4000.0f, 0.0f, 400.0f, "Hz", "400", 0, false },
    { ParameterKind::float_, "EQ_BAND_QF_1", "Band Q 2", 0.01f, 20.0f, 0.0f, 0.71f, "Q", "0.71", 0, false },
    { ParameterKind::choice, "EQ_BAND_TYPE_1", "Band Type 2", 0.0f, 4.0f, 1.0f, 2.0f, "", "Peak", 0, false },
    { ParameterKind::bool_, "EQ_BAND_BYPASS_1", "Band Bypass 2", 0.0f, 1.0f, 1.0f, 0.0f, "enabled", "ON", 0, false },
    { ParameterKind::float_, "EQ_BAND_A_GAIN_2", "Band Gain 3", -24.0f, 24.0f, 0.0f, 0.0f, "dB", "0.0", 0, false },
    { ParameterKind::float_, "EQ_BAND_FREQ_2", "Band Cutoff 3", 200.1f, 4000.0f, 0.0f, 1000.0f, "Hz", "1000", 0,
      false },
    { ParameterKind::float_, "EQ_BAND_QF_2", "Band Q 3", 0.01f, 20.0f, 0.0f, 0.71f, "Q", "0.71", 0, false },
    { ParameterKind::choice, "EQ_BAND_TYPE_2", "Band Type 3", 0.0f, 4.0f, 1.0f, 2.0f, "", "Peak", 0, false },
    { ParameterKind::bool_, "EQ_BAND_BYPASS_2", "Band Bypass 3", 0.0f, 1.0f, 1.0f, 0.0f, "enabled", "ON", 0, false },
    { ParameterKind::float_, "EQ_BAND_A_GAIN_3", "Band Gain 4", -24.0f, 24.0f, 0.0f, 0.0f, "dB", "0.0", 0, false },
    { ParameterKind::float_, "EQ_BAND_FREQ_3", "Band Cutoff 4", 200.1f, 4000.0f, 0.0f, 2000.0f, "Hz", "2000", 0,
      false },
    { ParameterKind::float_, "EQ_BAND_QF_3", "Band Q 4", 0.01f, 20.0f, 0.0f, 0.71f, "Q", "0.71", 0, false },
    { ParameterKind::choice, "EQ_BAND_TYPE_3", "Band Type 4", 0.0f, 4.0f, 1.0f, 2.0f, "", "Peak", 0, false },
    { ParameterKind::bool_, "EQ_BAND_BYPASS_3", "Band Bypass 4", 0.0f, 1.0f, 1.0f, 0.0f, "enabled", "ON", 0, false },
    { ParameterKind::float_, "EQ_BAND_A_GAIN_4", "Band Gain 5", -24.0f, 24.0f, 0.0f, 0.0f, "dB", "0.0", 0, false },
    { ParameterKind::float_, "EQ_BAND_FREQ_4", "Band Cutoff 5", 4000.1f, 20000.0f, 0.0f, 8000.0f, "Hz", "8000", 0,
      false },
    { ParameterKind::float_, "EQ_BAND_QF_4", "Band Q 5", 0.01f, 20.0f, 0.0f, 0.71f, "Q", "0.71", 0, false },
    { ParameterKind::choice, "EQ_BAND_TYPE_4", "Band Type 5", 0.0f, 4.0f, 1.0f, 0.0f, "", "Low Shelf", 0, false },
    { ParameterKind::bool_, "EQ_BAND_BYPASS_4", "Band Bypass 5", 0.0f, 1.0f, 1.0f, 0.0f, "enabled", "ON", 0, false },
    { ParameterKind::bool_, "FFT_BYPASS", "FFT Bypass", 0.0f, 1.0f, 1.0f, 0.0f, "enabled", "ON", 0, false },
    { ParameterKind::bool_, "eqBypass", "EQ Bypass", 0.0f, 1.0f, 1.0f, 0.0f, "", "Off", 1, false },
    { ParameterKind::float_, "EQ_OLVANE_OFFSET", "EQ Amount", -1.0f, 1.0f, 0.0f, 0.0f, "", "0.0000000", 1, false },
    { ParameterKind::float_, "COMPRESSOR_THRESHOLD", "Compressor Threshold", -60.0f, 0.0f, 0.01f, 0.0f, "", "0.00", 1,
      false },
    { ParameterKind::float_, "COMPRESSOR_ATTACK", "Compressor Attack", 0.0f, 50.0f, 0.01f, 1.0f, "", "1.00", 1, false },
    { ParameterKind::float_, "COMPRESSOR_RELEASE", "Compressor Release", 0.0f, 500.0f, 0.01f, 100.0f, "", "100.00", 1,
      false },
    { ParameterKind::float_, "COMPRESSOR_RATIO", "Compressor Ratio", 1.0f, 10.0f, 0.01f, 10.0f, "", "10.00", 1, false },
    { ParameterKind::float_, "COMPRESSOR_MAKEUP_GAIN", "Compressor Gain", -36.0f, 12.0f, 0.01f, 0.0f, "", "0.00", 1,
      false },
    { ParameterKind::float_, "COMPRESSOR_MIX", "Compressor Amount", 0.0f, 100.0f, 0.01f, 100.0f, "", "100.00", 1,
      false },
    { ParameterKind::float_, "COMPRESSOR_KNEE", "Compressor Knee", 0.0f, 1.0f, 0.01f, 0.0f, "", "0.00", 1, false },
    { ParameterKind::bool_, "compressorBypass", "Compressor Bypass", 0.0f, 1.0f, 1.0f, 0.0f, "", "Off", 1, false },
    { ParameterKind::float_, "COMPRESSOR_OLVANE_OFFSET", "Compressor Amount", -1.0f, 1.0f, 0.0f, 0.0f, "", "0.0000000",
      1, false },
    { ParameterKind::float_, "OLVANE", "Olvane", 0.0f, 1.0f, 0.01f, 0.5f, "", "0.50", 1, false },
    { ParameterKind::float_, "VOLUME_KNOB", "Output", -12.0f, 12.0f, 0.01f, 0.0f, "", "0.00", 1, false },
} };

// Choice texts by index; a band type's default index, e.g. 2, reads as the third name.
inline const char* const bandTypeNames[] = { "Low Shelf", "Low Pass", "Peak", "High Pass", "High Shelf" };
