#pragma once

// The colours of the equaliser graph: its layers, handles, band popups and readout, each named
// once here.

#include "common/Palette.h"
#include <QColor>

#include <array>

struct EqGraphColours
{
    static QColor gridLine() { return Palette::Grey105; }
    static QColor gainLabel() { return Palette::Green; }
    static QColor spectrumLabel() { return Palette::Grey160; }
    static QColor curve() { return Palette::Green; }
    static QColor spectrum() { return Palette::Grey160; }
    static QColor panelBackground() { return Palette::Grey34; }
    // What the T-EQ window paints behind the graph.
    static QColor graphGround() { return Palette::Grey24; }
    static QColor readoutText() { return Palette::White; }
    static QColor popupSwitchKnob() { return Palette::White; }
    static QColor handleFill() { return Palette::Grey160; }
    static QColor handleHaloInner() { return Palette::Grey160; }
    static QColor handleHaloMiddle() { return Palette::Grey195; }

    // Band k's handle and the accent of its popup.
    static QColor band(int idx)
    {
        static const std::array<QColor, 5> colours
            = {Palette::Crimson, Palette::Orange, Palette::Amber, Palette::Green, Palette::Sky};
        return colours[static_cast<size_t>(idx < 0 ? 0 : (idx > 4 ? 4 : idx))];
    }
};
