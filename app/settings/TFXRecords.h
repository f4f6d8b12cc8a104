#pragma once

// The voice-effect records: the whole voice-effect setting of one channel in one submix
// (also the content of a voice-effect preset) and the four values of a delay or reverb
// preset. Each reads and writes itself in the current group of any settings object (the
// store or an open preset file); callers position the group, hold the store lock and sync.

#include <QString>

class QSettings;

// The name the voice-effects window shows when a setting comes from no preset.
inline const QString DefaultPresetName = QStringLiteral("Default Preset");

struct TFXState
{
    QString presetName = DefaultPresetName;
    bool presetChanged = false;
    bool reverbOn = false;
    QString reverbPresetName = DefaultPresetName;
    bool reverbPresetChanged = false;
    float reverbPredelay = 0.0f;
    float reverbDecay = 0.0f;
    float reverbLowpass = 0.0f;
    float reverbLevel = 0.0f;
    bool delayOn = false;
    QString delayPreset = DefaultPresetName;
    bool delayPresetChanged = false;
    float delayTime = 0.0f;
    float delayFeedback = 0.0f;
    float delayLowpass = 0.0f;
    float delayLevel = 0.0f;
    bool telephoneOn = false;
    float telephoneIntencity = 0.0f;
    bool voiceFxOn = false;
    bool voiceFxPitchShiftEnable = true;
    float voiceFxPitchShift = 0.0f;
    bool voiceFxDisguiseEnable = false;
    float voiceFxIntencity = 0.0f;
    bool voiceFxRobotVoiceEnable = false;
    bool voiceFxLevelSmall = true;
    bool voiceFxLevelMedium = false;
    bool voiceFxLevelLarge = false;

    // Assigns every field; a missing key gives the field's default.
    void readFrom(QSettings &settings);
    void writeTo(QSettings &settings) const;

    bool operator==(const TFXState &other) const;
    bool operator!=(const TFXState &other) const { return !(*this == other); }
};

// A delay preset. Its keys differ from the same values inside TFXState ("feedback", not
// "delayFeedback"); the preset's name is the name of its group.
struct DelayPresetValues
{
    float delayTime = 0.0f;
    float feedback = 0.0f;
    float lowpass = 0.0f;
    float level = 0.0f;

    void readFrom(QSettings &settings);
    void writeTo(QSettings &settings) const;

    bool operator==(const DelayPresetValues &other) const;
    bool operator!=(const DelayPresetValues &other) const { return !(*this == other); }
};

// A reverb preset; like DelayPresetValues, named by its group.
struct ReverbPresetValues
{
    float predelay = 0.0f;
    float decay = 0.0f;
    float lowpass = 0.0f;
    float level = 0.0f;

    void readFrom(QSettings &settings);
    void writeTo(QSettings &settings) const;

    bool operator==(const ReverbPresetValues &other) const;
    bool operator!=(const ReverbPresetValues &other) const { return !(*this == other); }
};
