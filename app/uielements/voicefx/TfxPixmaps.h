#pragma once

// The pictures of the voice-effect window and its controls: one process-wide set, loaded from
// the compiled-in resources on first use and released when the last Holder goes, so that the
// window's pages (four backgrounds of 1875 x 1556, 53 MB decoded in all) leave memory when it
// closes.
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

// The picture; loads the set when it is not loaded. The reference is good until the set is
// released: widgets that keep a picture keep a copy.
const QPixmap &get(Index index);
bool isLoaded();

// Keeps the set loaded while it lives; the last one to go releases it. The voice-effect window
// holds one.
class Holder
{
public:
    Holder();
    ~Holder();
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;
};

// The resource path of a picture (":/resources/knob.png").
QString resourcePath(Index index);

} // namespace TfxPixmaps
