#pragma once

// The settings screen's colours, each named once.

#include <QColor>

struct SettingsScreenColours
{
    static QColor background() { return QColor(24, 24, 24); } // the dialog, the close button
    static QColor outline() { return QColor(195, 195, 195); } // the frame, labels, button texts
    static QColor green() { return QColor(156, 204, 86); } // title, switches, the chosen latency
    static QColor white() { return QColor(255, 255, 255); } // switch knobs, the check mark
    static QColor field() { return QColor(34, 34, 34); } // the latency items' ground
    static QColor saveRegular() { return QColor(105, 105, 105); }
    static QColor saveFaded() { return QColor(51, 51, 51); }
};
