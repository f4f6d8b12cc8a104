#pragma once

// The colour record that starts the property block of every kit widget, and the macros that
// expose it (and a widget's own settings) as Qt properties. moc expands these macros, so the
// properties they declare are real meta-object properties.

#include "common/Palette.h"

#include <QColor>
#include <QMetaType>
#include <QString>

class QEvent;
class QPainter;
class QPixmap;
class QRect;
class QWidget;

// Three colours of one role: regular while the pointer is over a usable widget, faded while it
// is not, inactive while the widget's own active flag is off.
struct ColorSet
{
    ColorSet() = default;
    ColorSet(const QColor &regularColor, const QColor &fadedColor, const QColor &inactiveColor)
        : regular(regularColor)
        , faded(fadedColor)
        , inactive(inactiveColor)
    { }

    QColor regular;
    QColor faded;
    QColor inactive;

    // The drawing-state rule every kit widget paints by.
    const QColor &pick(bool active, bool hovered) const
    {
        return !active ? inactive : (hovered ? regular : faded);
    }
    const QColor &pick(bool hovered) const { return hovered ? regular : faded; }
};
Q_DECLARE_METATYPE(ColorSet)

struct ColorStyle
{
    bool transparency = true;
    QColor backgroundColor = QColor(Qt::transparent);
    ColorSet baseColors = grey();
    ColorSet textColors = light();
    ColorSet lightColors = light();
    ColorSet lightContrastColors = black();
    ColorSet negativeLightColors = grey();
    ColorSet negativeContrastLightColors = black();
    ColorSet neutralLightColors = light();
    ColorSet neutralContrastLightColors = black();

    // The standard sets the class defaults are made of.
    static ColorSet grey() { return {Palette::Grey51, Palette::Grey34, Palette::Grey24}; }
    static ColorSet light() { return {Palette::Grey160, Palette::Grey105, Palette::Grey51}; }
    static ColorSet black() { return uniform(Palette::Black); }
    // The green of the slider's handle and the meter's level.
    static ColorSet green() { return {Palette::Green, Palette::Emerald, Palette::Emerald}; }
    // Brighter greys: the presets dialog's button labels and the mixer screen's output fader.
    static ColorSet bright() { return {Palette::Grey195, Palette::Grey160, Palette::Grey105}; }
    // The red of destructive actions, fading with the button's state.
    static ColorSet red()
    {
        return {Palette::Red, Palette::withAlpha(Palette::Red, 192), Palette::withAlpha(Palette::Red, 128)};
    }
    // One colour whatever the drawing state.
    static ColorSet uniform(const QColor &color) { return {color, color, color}; }
};

namespace kit {

// Registers ColorSet under the meta-type name "ColorSet" (idempotent; every kit widget calls it).
void registerColorSet();

// The 34 colour property names in declaration order.
extern const char *const ColorStylePropertyNames[34];

// Fills the whole widget with the style's background colour: the first step of every paint.
void fillBackground(QPainter &painter, const QWidget *widget, const ColorStyle &style);

// Sets the widget's tooltip from the hover-hint table for a QEvent::ToolTip.
void applyHintTooltip(QWidget *widget, const QString &hintPath);

// Shared by the property setters: writes the transparency and the opaque-paint attribute.
void setTransparency(QWidget *widget, ColorStyle &style, bool transparent);

// The device pixel ratio pictures are drawn at.
float devicePixelRatio(const QWidget *widget);

// Holds (or releases) the repaints of a window's live widgets, the meters: while its content is
// covered by its blocking overlay each of their repaints would repaint the overlay and all under
// it. They go on taking their values; the overlay's going repaints what it covered, and so
// shows the values of that moment.
void holdLiveRepaints(QWidget *window, bool held);
// Whether the repaints of the window that holds the widget are held.
bool liveRepaintsHeld(const QWidget *widget);

// A rectangle filled with one colour, rounded by radius, without outline.
void fillRounded(QPainter &painter, const QRect &rect, int radius, const QColor &color);

// A picture tinted with one colour, scaled inside rect, at the widget's device pixel ratio.
void drawPicture(QPainter &painter, const QWidget *widget, const QPixmap &picture, const QRect &rect,
                 float scale, const QColor &tint);

} // namespace kit

// Property helpers. Every kit widget keeps its property block in a public member named props
// (a record that derives from ColorStyle); every write through the property system stores the
// value and repaints.
#define QUILLON_COLOR_SINGLES(name, Name)                                                                    \
    Q_PROPERTY(QColor name##ColorRegular READ name##ColorRegular WRITE set##Name##ColorRegular)              \
    Q_PROPERTY(QColor name##ColorFaded READ name##ColorFaded WRITE set##Name##ColorFaded)                    \
    Q_PROPERTY(QColor name##ColorInactive READ name##ColorInactive WRITE set##Name##ColorInactive)           \
public:                                                                                                      \
    QColor name##ColorRegular() const                                                                        \
    {                                                                                                        \
        return props.name##Colors.regular;                                                                   \
    }                                                                                                        \
    QColor name##ColorFaded() const                                                                          \
    {                                                                                                        \
        return props.name##Colors.faded;                                                                     \
    }                                                                                                        \
    QColor name##ColorInactive() const                                                                       \
    {                                                                                                        \
        return props.name##Colors.inactive;                                                                  \
    }                                                                                                        \
    void set##Name##ColorRegular(const QColor &color)                                                        \
    {                                                                                                        \
        props.name##Colors.regular = color;                                                                  \
        update();                                                                                            \
    }                                                                                                        \
    void set##Name##ColorFaded(const QColor &color)                                                          \
    {                                                                                                        \
        props.name##Colors.faded = color;                                                                    \
        update();                                                                                            \
    }                                                                                                        \
    void set##Name##ColorInactive(const QColor &color)                                                       \
    {                                                                                                        \
        props.name##Colors.inactive = color;                                                                 \
        update();                                                                                            \
    }

#define QUILLON_COLOR_SET(name, Name)                                                                        \
    Q_PROPERTY(ColorSet name##Colors READ name##Colors WRITE set##Name##Colors)                              \
public:                                                                                                      \
    ColorSet name##Colors() const                                                                            \
    {                                                                                                        \
        return props.name##Colors;                                                                           \
    }                                                                                                        \
    void set##Name##Colors(const ColorSet &colors)                                                           \
    {                                                                                                        \
        props.name##Colors = colors;                                                                         \
        update();                                                                                            \
    }

// The 34 colour properties, in order. Put it right after Q_OBJECT; it leaves access public.
#define QUILLON_COLOR_STYLE                                                                                  \
    Q_PROPERTY(bool transparency READ transparency WRITE setTransparency)                                    \
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)                         \
public:                                                                                                      \
    bool transparency() const                                                                                \
    {                                                                                                        \
        return props.transparency;                                                                           \
    }                                                                                                        \
    void setTransparency(bool transparent)                                                                   \
    {                                                                                                        \
        kit::setTransparency(this, props, transparent);                                                      \
    }                                                                                                        \
    QColor backgroundColor() const                                                                           \
    {                                                                                                        \
        return props.backgroundColor;                                                                        \
    }                                                                                                        \
    void setBackgroundColor(const QColor &color)                                                             \
    {                                                                                                        \
        props.backgroundColor = color;                                                                       \
        update();                                                                                            \
    }                                                                                                        \
    QUILLON_COLOR_SINGLES(base, Base)                                                                        \
    QUILLON_COLOR_SINGLES(text, Text)                                                                        \
    QUILLON_COLOR_SINGLES(light, Light)                                                                      \
    QUILLON_COLOR_SINGLES(lightContrast, LightContrast)                                                      \
    QUILLON_COLOR_SINGLES(negativeLight, NegativeLight)                                                      \
    QUILLON_COLOR_SINGLES(negativeContrastLight, NegativeContrastLight)                                      \
    QUILLON_COLOR_SINGLES(neutralLight, NeutralLight)                                                        \
    QUILLON_COLOR_SINGLES(neutralContrastLight, NeutralContrastLight)                                        \
    QUILLON_COLOR_SET(base, Base)                                                                            \
    QUILLON_COLOR_SET(text, Text)                                                                            \
    QUILLON_COLOR_SET(light, Light)                                                                          \
    QUILLON_COLOR_SET(lightContrast, LightContrast)                                                          \
    QUILLON_COLOR_SET(negativeLight, NegativeLight)                                                          \
    QUILLON_COLOR_SET(negativeContrastLight, NegativeContrastLight)                                          \
    QUILLON_COLOR_SET(neutralLight, NeutralLight)                                                            \
    QUILLON_COLOR_SET(neutralContrastLight, NeutralContrastLight)

// One own property of a kit widget, read from and written to props.<name>. Leaves access public.
#define QUILLON_KIT_PROPERTY(Type, name, Name)                                                               \
    Q_PROPERTY(Type name READ name WRITE set##Name)                                                          \
public:                                                                                                      \
    Type name() const                                                                                        \
    {                                                                                                        \
        return props.name;                                                                                   \
    }                                                                                                        \
    void set##Name(const Type &value)                                                                        \
    {                                                                                                        \
        props.name = value;                                                                                  \
        update();                                                                                            \
    }
