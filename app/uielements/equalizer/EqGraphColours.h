#pragma once

// The colours of the equaliser graph: its layers, handles, band popups and readout, each named
// once here.

#include <QColor>

#include <array>

struct EqGraphColours
{
    static QColor gridLine() { return QColor(105, 105, 105); }
    static QColor gainLabel() { return QColor(156, 204, 86); }
    static QColor spectrumLabel() { return QColor(160, 160, 160); }
    static QColor curve() { return QColor(156, 204, 86); }
    static QColor spectrum() { return QColor(160, 160, 160); }
    static QColor panelBackground() { return QColor(34, 34, 34); }
    // What the T-EQ window paints behind the graph.
    static QColor graphGround() { return QColor(24, 24, 24); }
    static QColor readoutText() { return QColor(255, 255, 255); }
    static QColor popupSwitchKnob() { return QColor(255, 255, 255); }
    static QColor handleFill() { return QColor(160, 160, 160); }
    static QColor handleHaloInner() { return QColor(160, 160, 160); }
    static QColor handleHaloMiddle() { return QColor(195, 195, 195); }

    // Band k's handle and the accent of its popup.
    static QColor band(int idx)
    {
        static const std::array<QColor, 5> colours
            = {QColor(234, 26, 91), QColor(240, 88, 42), QColor(255, 201, 9), QColor(156, 204, 86),
               QColor(100, 203, 229)};
        return colours[static_cast<size_t>(idx < 0 ? 0 : (idx > 4 ? 4 : idx))];
    }
};
