/*
 * Returns fixed palette colours through static accessors and groups them into three-entry
 * ColorSets. Where the editor has no inactive colour of its own, the inactive entry comes from
 * ColorStyle's grey and light sets.
 */
#pragma once

// The pad editor's colours, each named once.

#include "common/Palette.h"
#include "uielements/kit/ColorStyle.h"

#include <QColor>

struct PadEditorColours
{
    // The dark ground of fields and flat buttons.
    static QColor field() { return Palette::Grey24; }
    static QColor buttonRegular() { return Palette::Grey68; }
    static QColor buttonFaded() { return Palette::Grey51; }
    static QColor white() { return Palette::White; }
    static QColor offWhite() { return Palette::Grey195; }
    static QColor switchKnobOff() { return Palette::Grey221; }
    static QColor switchKnobOffFaded() { return Palette::Grey195; }
    static QColor red() { return Palette::Red; }
    // Red at alpha 192 of 255, about three quarters opaque, used for both the faded and the
    // inactive Delete entries.
    static QColor redFaded() { return Palette::withAlpha(Palette::Red, 192); }
    static QColor title() { return Palette::White; }
    static QColor shadow() { return Palette::Black; }

    // All three entries are the same, so a field looks alike whichever entry its widget uses.
    static ColorSet fieldSet() { return {field(), field(), field()}; }
    static ColorSet buttonSet() { return {buttonRegular(), buttonFaded(), ColorStyle::grey().inactive}; }
    static ColorSet whiteSet() { return {white(), offWhite(), ColorStyle::light().inactive}; }
    static ColorSet selectedTextSet() { return {Palette::Black, buttonFaded(), Palette::Black}; }
    // The "Save" and "Delete" labels.
    static ColorSet saveSet() { return ColorStyle::green(); }
    static ColorSet deleteSet() { return {red(), redFaded(), redFaded()}; }
};
