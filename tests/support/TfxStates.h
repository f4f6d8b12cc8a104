#pragma once

// Voice-effect states for tests.

#include "settings/TFXRecords.h"

namespace testsupport {

// A state with every field away from its default, within the controls' ranges and with one mode
// and one robot size chosen, so that the voice-effect window shows it as it is.
inline TFXState tfxStateWithEveryFieldSet()
{
    TFXState s;
    s.presetName = QStringLiteral("Studio");
    s.presetChanged = true;
    s.reverbOn = true;
    s.reverbPresetName = QStringLiteral("Hall");
    s.reverbPresetChanged = true;
    s.reverbPredelay = 120.5f;
    s.reverbDecay = 3000.0f;
    s.reverbLowpass = 9000.0f;
    s.reverbLevel = 0.4f;
    s.delayOn = true;
    s.delayPreset = QStringLiteral("Warm");
    s.delayPresetChanged = true;
    s.delayTime = 250.0f;
    s.delayFeedback = 0.3f;
    s.delayLowpass = 4000.0f;
    s.delayLevel = 0.25f;
    s.telephoneOn = true;
    s.telephoneIntencity = 0.7f;
    s.voiceFxOn = true;
    s.voiceFxPitchShiftEnable = false;
    s.voiceFxPitchShift = -5.5f;
    s.voiceFxDisguiseEnable = true;
    s.voiceFxIntencity = 0.6f;
    s.voiceFxRobotVoiceEnable = false;
    s.voiceFxLevelSmall = false;
    s.voiceFxLevelMedium = true;
    s.voiceFxLevelLarge = false;
    return s;
}

} // namespace testsupport
