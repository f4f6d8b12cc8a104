#pragma once

// Every colour the plug-in's editor, its panels and its preset windows paint with, named once (ARGB).
// The looks set them from their constructors and the components use them by name; only the artwork
// generator and the tests write colour values of their own. They are plain numbers so that the look
// variants can hold them as compile-time constants: write juce::Colour (OlvaneColours::white).

#include <juce_graphics/juce_graphics.h>

namespace OlvaneColours
{
// Fully transparent: nothing is drawn, whichever of the two.
constexpr juce::uint32 transparentBlack = 0x00000000;
constexpr juce::uint32 transparentWhite = 0x00ffffff;

// Black to white. The panel looks' accent colour is black, their foreground white and their neutral
// colour grey.
constexpr juce::uint32 black = 0xff000000;
constexpr juce::uint32 grey0f = 0xff0f0f0f;
constexpr juce::uint32 grey18 = 0xff181818;
constexpr juce::uint32 grey20 = 0xff202020;
constexpr juce::uint32 grey22 = 0xff222222;
constexpr juce::uint32 grey28 = 0xff282828;
constexpr juce::uint32 grey2a = 0xff2a2a2a;
constexpr juce::uint32 grey30 = 0xff303030;
constexpr juce::uint32 grey33 = 0xff333333;
constexpr juce::uint32 knobTrackGrey = 0xff555555;
constexpr juce::uint32 grey64 = 0xff646464;
constexpr juce::uint32 grey = 0xff808080;
constexpr juce::uint32 knobTextGrey = 0xff979797;
constexpr juce::uint32 grey98 = 0xff989898;
constexpr juce::uint32 silver = 0xffc0c0c0;
constexpr juce::uint32 greyC6 = 0xffc6c6c6;
constexpr juce::uint32 greyCC = 0xffcccccc;
constexpr juce::uint32 greyD0 = 0xffd0d0d0;
constexpr juce::uint32 lightGrey = 0xffd3d3d3;
constexpr juce::uint32 greyD9 = 0xffd9d9d9;
constexpr juce::uint32 gainsboro = 0xffdcdcdc;
constexpr juce::uint32 whiteSmoke = 0xfff5f5f5;
constexpr juce::uint32 white = 0xffffffff;

// Dark tints of the preset bars' buttons and menus.
constexpr juce::uint32 midnight = 0xff121418;
constexpr juce::uint32 slate = 0xff1d1f22;

// Reds, oranges and yellows.
constexpr juce::uint32 red = 0xffff0000;
constexpr juce::uint32 scarlet = 0xffff2a00;
constexpr juce::uint32 orangeRed = 0xffff4500;
constexpr juce::uint32 controlOrange = 0xffe67e22;
constexpr juce::uint32 orange = 0xfff39c12;
constexpr juce::uint32 yellow = 0xffffff00;
constexpr juce::uint32 cream = 0xfff4f4d2;

// Greens.
constexpr juce::uint32 green = 0xff008000;
constexpr juce::uint32 appleGreen = 0xff74c103;
constexpr juce::uint32 yellowGreen = 0xff9acd32;
constexpr juce::uint32 leafGreen = 0xff9dcc55;
constexpr juce::uint32 greenYellow = 0xffadff2f;

// Blues and purples.
constexpr juce::uint32 lagoon = 0xff00b0b9;
constexpr juce::uint32 turquoise = 0xff40e0d0;
constexpr juce::uint32 sage = 0xff6f9a97;
constexpr juce::uint32 skyBlue = 0xff87ceeb;
constexpr juce::uint32 denim = 0xff336699;
constexpr juce::uint32 purple = 0xff800080;
constexpr juce::uint32 lilac = 0xffc471ed;
constexpr juce::uint32 orchid = 0xffda70d6;
constexpr juce::uint32 violet = 0xffee82ee;

// A colour of the palette at another opacity (0 to 255).
constexpr juce::uint32 withAlpha (juce::uint32 colour, juce::uint8 alpha)
{
    return (colour & 0x00ffffffu) | (juce::uint32 (alpha) << 24);
}

// The level meters' hold line before it is darkened: a light grey at half opacity, given in JUCE's
// floating-point channels.
inline juce::Colour meterHoldLine()
{
    return juce::Colour::fromFloatRGBA (0.9f, 0.9f, 0.9f, 0.5f);
}
} // namespace OlvaneColours
