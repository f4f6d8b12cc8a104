#pragma once

// The settings screen's colours, each named once.

#include "common/Palette.h"

struct SettingsScreenColours
{
    static QColor background() { return Palette::Grey24; } // the dialog, the close button
    static QColor outline() { return Palette::Grey195; } // the frame, labels, button texts
    static QColor green() { return Palette::Green; } // title, switches, the chosen latency
    static QColor white() { return Palette::White; } // switch knobs, the check mark
    static QColor field() { return Palette::Grey34; } // the latency items' ground
    static QColor saveRegular() { return Palette::Grey105; }
    static QColor saveFaded() { return Palette::Grey51; }
};
