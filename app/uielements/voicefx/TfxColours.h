#pragma once

// The colours of the voice-effect controls by their roles, taken from the program's palette.

#include "common/Palette.h"

struct TfxColours
{
    static QColor black() { return Palette::Black; }
    static QColor white() { return Palette::White; }
    // Menu button ground.
    static QColor menuButtonGround() { return Palette::Grey24; }
    // List and panel ground, name editor ground and its selected text.
    static QColor listGround() { return Palette::Grey34; }
    // Highlights, frames, ticks and grooves.
    static QColor darkGrey() { return Palette::Grey51; }
    // List texts, separators, the robot buttons' idle outline.
    static QColor dimGrey() { return Palette::Grey105; }
    // Bright texts, the selected tab and robot button, the knob's indicator.
    static QColor lightGrey() { return Palette::Grey195; }
    static QColor sliderHandle() { return Palette::Grey217; }
    static QColor powerOn() { return Palette::Green; }
    static QColor nameEditorHighlight() { return Palette::Jade; }
    // The tabs' own colours; the voice-effect orange also fills the sliders and the mode captions.
    static QColor reverb() { return Palette::Lavender; }
    static QColor delay() { return Palette::Sky; }
    static QColor telephone() { return Palette::Emerald; }
    static QColor voiceFx() { return Palette::Orange; }
    // The dimming overlays: an inactive control, and an active one under the pointer.
    static QColor inactiveOverlay() { return Palette::withAlpha(Palette::Black, 64); }
    static QColor hoverOverlay() { return Palette::withAlpha(Palette::White, 64); }
};
