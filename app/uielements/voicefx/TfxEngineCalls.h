#pragma once

// The route of the voice-effect settings to the engine: the four facade calls of one channel in
// one submix, always all four in the order reverb, delay, telephone, voice changer. The window
// and applyStoredTfxState send through it; a test installs a recorder in place of the engine.
//
// GUI thread only.

#include "common/AudioTypes.h"

#include <QString>

struct TFXState;

class TfxEngineCalls
{
public:
    virtual ~TfxEngineCalls() = default;

    virtual void setReverbFx(SubmixID submix, const QString &channel, bool on, float predelay, float decay,
                             float lowpass, float level)
        = 0;
    virtual void setDelayFx(SubmixID submix, const QString &channel, bool on, float time, float feedback,
                            float lowpass, float level)
        = 0;
    virtual void setTelephoneFx(SubmixID submix, const QString &channel, bool on, float intensity) = 0;
    virtual void setVoiceFx(SubmixID submix, const QString &channel, bool on, int mode, float pitch,
                            float intensity, int robotSize)
        = 0;

    // The engine's facades (nothing without an engine), or the installed replacement.
    static TfxEngineCalls &current();
    // Replaces the engine's facades until the matching uninstall (null restores them).
    static void install(TfxEngineCalls *calls);
};

// The voice changer's mode (0 pitch shift, 1 disguise, 2 robot) and robot size (0 small,
// 1 medium, 2 large) a stored state names: the first flag set wins, the last one is the rest.
int tfxVoiceMode(const TFXState &state);
int tfxRobotSize(const TFXState &state);
