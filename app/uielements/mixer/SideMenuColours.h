#pragma once

// The side menu's colours, each named once.

#include "common/Palette.h"
#include "uielements/kit/ColorStyle.h"

struct SideMenuColours
{
    static QColor dimming() { return Palette::withAlpha(Palette::Black, 192); } // over the mixer screen
    static QColor logo() { return Palette::Green; }
    // Entry icons and labels: white while hovered, else (195,195,195).
    static ColorSet entryLight() { return {Palette::White, Palette::Grey195, Palette::Grey51}; }
    // The close cross rests darker.
    static QColor crossFaded() { return Palette::Grey105; }
};
