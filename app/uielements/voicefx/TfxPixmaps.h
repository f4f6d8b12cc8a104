#pragma once

// The pictures of the voice-effect window and its controls: one process-wide set, loaded from
// the compiled-in resources on first use and kept until the process ends.
//
// GUI thread only.

#include <QPixmap>

namespace TfxPixmaps {

enum Index {
    Knob = 0, // 600 x 625, the knob's face
    Power, // on/off switch
    MenuClosed, // the preset-name button's arrow
    Dots3, // a user preset row's three-dot icon
    LogoReverb,
    LogoDelay,
    LogoTelephone,
    LogoVoiceFx,
    VoicePitch,
    VoiceDisguise,
    VoiceRobot,
    BackgroundReverb, // the page backgrounds, 1875 x 1556, one per tab
    BackgroundDelay,
    BackgroundTelephone,
    BackgroundVoiceFx,
    Count
};

const QPixmap &get(Index index);
// The resource path of a picture (":/resources/knob.png").
QString resourcePath(Index index);

} // namespace TfxPixmaps
