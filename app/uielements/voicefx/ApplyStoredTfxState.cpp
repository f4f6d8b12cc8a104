#include "uielements/voicefx/ApplyStoredTfxState.h"

#include "engine/AudioEngine.h"
#include "settings/SettingsStore.h"
#include "settings/TFXRecords.h"

void applyStoredTfxState(SubmixID submix, const QString &channelKey)
{
    AudioEngine *engine = AudioEngine::instance();
    if (engine == nullptr)
        return;
    TFXState state;
    SettingsStore::loadCurrentTFXState(submix, channelKey, state);

    // The voice changer's mode and robot size: the first flag set wins, the last is the rest.
    const int mode = state.voiceFxPitchShiftEnable ? 0 : (state.voiceFxDisguiseEnable ? 1 : 2);
    const int robotSize = state.voiceFxLevelSmall ? 0 : (state.voiceFxLevelMedium ? 1 : 2);

    engine->setReverbFx(submix, channelKey, state.reverbOn, state.reverbPredelay, state.reverbDecay,
                        state.reverbLowpass, state.reverbLevel);
    engine->setDelayFx(submix, channelKey, state.delayOn, state.delayTime, state.delayFeedback,
                       state.delayLowpass, state.delayLevel);
    engine->setTelephoneFx(submix, channelKey, state.telephoneOn, state.telephoneIntencity);
    engine->setVoiceFx(submix, channelKey, state.voiceFxOn, mode, state.voiceFxPitchShift,
                       state.voiceFxIntencity, robotSize);
}
