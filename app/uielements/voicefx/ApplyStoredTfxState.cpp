/*
 * Reads the channel's stored voice-effect record and sends it to the engine as four calls: reverb,
 * delay, telephone, then voice changer.
 */
#include "uielements/voicefx/ApplyStoredTfxState.h"

#include "settings/SettingsStore.h"
#include "settings/TFXRecords.h"
#include "uielements/voicefx/TfxEngineCalls.h"

void applyStoredTfxState(SubmixID submix, const QString &channelKey)
{
    TFXState state;
    SettingsStore::loadCurrentTFXState(submix, channelKey, state);

    // Taken once, so all four calls reach the same receiver, whether that is the engine or a
    // test's recorder.
    TfxEngineCalls &engine = TfxEngineCalls::current();
    engine.setReverbFx(submix, channelKey, state.reverbOn, state.reverbPredelay, state.reverbDecay,
                       state.reverbLowpass, state.reverbLevel);
    engine.setDelayFx(submix, channelKey, state.delayOn, state.delayTime, state.delayFeedback,
                      state.delayLowpass, state.delayLevel);
    engine.setTelephoneFx(submix, channelKey, state.telephoneOn, state.telephoneIntencity);
    engine.setVoiceFx(submix, channelKey, state.voiceFxOn, tfxVoiceMode(state), state.voiceFxPitchShift,
                      state.voiceFxIntencity, tfxRobotSize(state));
}
