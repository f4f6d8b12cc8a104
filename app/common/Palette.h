#pragma once

// Every colour the program paints with or stores, named once. The store's factory channels and
// pads, the plug-in window's title bar and every screen take their colours from here; the kit's
// colour sets (ColorStyle) are built from these names. Only the artwork generator and the tests
// write colour values of their own.

#include <QColor>

#include <array>

namespace Palette {

// Greys, named by their level (0 black to 255 white).
inline constexpr QColor Black(0, 0, 0);
inline constexpr QColor Grey24(24, 24, 24);
inline constexpr QColor Grey34(34, 34, 34);
inline constexpr QColor Grey39(39, 39, 39);
inline constexpr QColor Grey51(51, 51, 51);
inline constexpr QColor Grey68(68, 68, 68);
inline constexpr QColor Grey85(85, 85, 85);
inline constexpr QColor Grey105(105, 105, 105);
inline constexpr QColor Grey160(160, 160, 160);
inline constexpr QColor Grey195(195, 195, 195);
inline constexpr QColor Grey217(217, 217, 217);
inline constexpr QColor Grey221(221, 221, 221);
inline constexpr QColor White(255, 255, 255);
// A grey a touch bluer than Grey160 (Qt's own gray): the T-EQ preset list's hovered rows.
inline constexpr QColor BlueGrey160(160, 160, 164);

// The 16 swatches of the channel colour chooser, row by row. Channel and pad colours, the
// factory ones included, are picked among them.
inline constexpr QColor Crimson(234, 26, 91);
inline constexpr QColor Coral(241, 95, 93);
inline constexpr QColor Red(238, 53, 36);
inline constexpr QColor Orange(240, 88, 42);
inline constexpr QColor Tangerine(249, 164, 43);
inline constexpr QColor Amber(255, 201, 9);
inline constexpr QColor Yellow(246, 236, 59);
inline constexpr QColor Green(156, 204, 86);
inline constexpr QColor Emerald(78, 185, 108);
inline constexpr QColor Mint(133, 204, 169);
inline constexpr QColor Teal(33, 186, 172);
inline constexpr QColor Sky(100, 203, 229);
inline constexpr QColor Azure(27, 169, 213);
inline constexpr QColor Blue(46, 112, 183);
inline constexpr QColor Lavender(162, 118, 179);
inline constexpr QColor Purple(133, 77, 158);

inline constexpr std::array<QColor, 16> Swatches
    = {Crimson, Coral, Red,  Orange, Tangerine, Amber, Yellow,   Green,
       Emerald, Mint,  Teal, Sky,    Azure,     Blue,  Lavender, Purple};

// The dark green of a fader handle at rest.
inline constexpr QColor Olive(78, 102, 43);

// The selection of the voice-effect window's name editor, a bluer green than Green.
inline constexpr QColor Jade(12, 204, 86);

// A palette colour at another opacity (0 to 255), for shades, hovers and fades.
inline QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

} // namespace Palette
