/*
 * Routes the four voice-effect calls to one of two receivers: an installed replacement, or a
 * file-local set of facades that forward each call to the running AudioEngine. It also turns a
 * stored state's flags into the voice changer's mode and robot size codes.
 */
#include "uielements/voicefx/TfxEngineCalls.h"

#include "engine/AudioEngine.h"
#include "settings/TFXRecords.h"

namespace {

class EngineFacades : public TfxEngineCalls
{
public:
    void setReverbFx(SubmixID submix, const QString &channel, bool on, float predelay, float decay,
                     float lowpass, float level) override
    {
        // Each call looks up the engine anew, so while there is no engine the call does nothing.
        if (AudioEngine *engine = AudioEngine::instance())
            engine->setReverbFx(submix, channel, on, predelay, decay, lowpass, level);
    }
    void setDelayFx(SubmixID submix, const QString &channel, bool on, float time, float feedback,
                    float lowpass, float level) override
    {
        if (AudioEngine *engine = AudioEngine::instance())
            engine->setDelayFx(submix, channel, on, time, feedback, lowpass, level);
    }
    void setTelephoneFx(SubmixID submix, const QString &channel, bool on, float intensity) override
    {
        if (AudioEngine *engine = AudioEngine::instance())
            engine->setTelephoneFx(submix, channel, on, intensity);
    }
    void setVoiceFx(SubmixID submix, const QString &channel, bool on, int mode, float pitch, float intensity,
                    int robotSize) override
    {
        if (AudioEngine *engine = AudioEngine::instance())
            engine->setVoiceFx(submix, channel, on, mode, pitch, intensity, robotSize);
    }
};

EngineFacades s_engineFacades;
TfxEngineCalls *s_installed = nullptr;

} // namespace

TfxEngineCalls &TfxEngineCalls::current()
{
    return s_installed != nullptr ? *s_installed : s_engineFacades;
}

void TfxEngineCalls::install(TfxEngineCalls *calls)
{
    s_installed = calls;
}

int tfxVoiceMode(const TFXState &state)
{
    // Example: pitch shift off and disguise on give 1; both off give 2, robot, whatever the other
    // flags hold.
    return state.voiceFxPitchShiftEnable ? 0 : (state.voiceFxDisguiseEnable ? 1 : 2);
}

int tfxRobotSize(const TFXState &state)
{
    // Small wins over medium; with neither set the size is 2, large.
    return state.voiceFxLevelSmall ? 0 : (state.voiceFxLevelMedium ? 1 : 2);
}
