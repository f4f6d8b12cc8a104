#pragma once

#include "common/AudioTypes.h"

#include <QString>

// Pushes the stored voice-effect state of a channel in a submix to the engine, without a
// window: the defaults overlaid with what is stored, sent as stored (no clamping to the
// window's control ranges). The channel key is the channel's input device name, or "Samples".
// The mixer screen calls it after every mixer start.
void applyStoredTfxState(SubmixID submix, const QString &channelKey);
