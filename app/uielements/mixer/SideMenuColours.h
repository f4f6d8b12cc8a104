#pragma once

// The side menu's colours, each named once.

#include "uielements/kit/ColorStyle.h"

struct SideMenuColours
{
    static QColor dimming() { return QColor(0, 0, 0, 192); } // over the mixer screen
    static QColor logo() { return QColor(156, 204, 86); }
    // Entry icons and labels: white while hovered, else (195,195,195).
    static ColorSet entryLight()
    {
        return {QColor(255, 255, 255), QColor(195, 195, 195), QColor(51, 51, 51)};
    }
    // The close cross rests darker.
    static QColor crossFaded() { return QColor(105, 105, 105); }
};
