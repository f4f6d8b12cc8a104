/*
 * Helpers that every kit widget shares: registration of ColorSet as a meta-type, the ordered list
 * of colour property names, drawing helpers built on PaintRoundedRect and PaintPixmap, hint
 * tooltips, and the per-window flag that holds meter repaints. The flag is a dynamic property of
 * the top-level window, so every widget reads it through its own window, and nothing has to be
 * cleared when a window goes.
 */
#include "uielements/kit/ColorStyle.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/base/AppHints.h"

#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace kit {

void registerColorSet()
{
    // The function-local static makes the registration run once, on the first call, however many
    // widgets call it.
    static const int id = qRegisterMetaType<ColorSet>("ColorSet");
    Q_UNUSED(id);
}

// The two plain properties come first, then the 24 single colours role by role as regular, faded
// and inactive, then the 8 sets: the order QUILLON_COLOR_STYLE declares them in.
const char *const ColorStylePropertyNames[34] = {
    "transparency",
    "backgroundColor",
    "baseColorRegular",
    "baseColorFaded",
    "baseColorInactive",
    "textColorRegular",
    "textColorFaded",
    "textColorInactive",
    "lightColorRegular",
    "lightColorFaded",
    "lightColorInactive",
    "lightContrastColorRegular",
    "lightContrastColorFaded",
    "lightContrastColorInactive",
    "negativeLightColorRegular",
    "negativeLightColorFaded",
    "negativeLightColorInactive",
    "negativeContrastLightColorRegular",
    "negativeContrastLightColorFaded",
    "negativeContrastLightColorInactive",
    "neutralLightColorRegular",
    "neutralLightColorFaded",
    "neutralLightColorInactive",
    "neutralContrastLightColorRegular",
    "neutralContrastLightColorFaded",
    "neutralContrastLightColorInactive",
    "baseColors",
    "textColors",
    "lightColors",
    "lightContrastColors",
    "negativeLightColors",
    "negativeContrastLightColors",
    "neutralLightColors",
    "neutralContrastLightColors",
};

void fillBackground(QPainter &painter, const QWidget *widget, const ColorStyle &style)
{
    PaintRoundedRect fill;
    fill.rect = widget->rect();
    fill.brush = QBrush(style.backgroundColor, Qt::SolidPattern);
    fill.draw(painter);
}

void applyHintTooltip(QWidget *widget, const QString &hintPath)
{
    widget->setToolTip(AppHints::hint(hintPath));
}

void setTransparency(QWidget *widget, ColorStyle &style, bool transparent)
{
    style.transparency = transparent;
    // An opaque widget tells Qt it paints every pixel, so Qt can skip what lies beneath it; a
    // transparent widget must not, so the attribute is the inverse of transparency.
    widget->setAttribute(Qt::WA_OpaquePaintEvent, !transparent);
    widget->update();
}

namespace {
// A dynamic property of the window, so that it goes with the window.
const char *const LiveRepaintsHeldProperty = "quillonLiveRepaintsHeld";
} // namespace

void holdLiveRepaints(QWidget *window, bool held)
{
    // liveRepaintsHeld reads a property that was never set as false.
    window->setProperty(LiveRepaintsHeldProperty, held);
}

bool liveRepaintsHeld(const QWidget *widget)
{
    // It goes through window() so that any widget inside the window sees the flag, not just the
    // window itself.
    return widget->window()->property(LiveRepaintsHeldProperty).toBool();
}

float devicePixelRatio(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    // A widget with no screen yet gets its pictures drawn at ratio 1.
    return screen ? float(screen->devicePixelRatio()) : 1.0f;
}

void fillRounded(QPainter &painter, const QRect &rect, int radius, const QColor &color)
{
    PaintRoundedRect body;
    body.rect = rect;
    body.radius = radius;
    body.brush = QBrush(color, Qt::SolidPattern);
    body.draw(painter);
}

void drawPicture(QPainter &painter, const QWidget *widget, const QPixmap &picture, const QRect &rect,
                 float scale, const QColor &tint)
{
    PaintPixmap pixmap(picture);
    pixmap.rect = rect;
    pixmap.scale = scale;
    // Tinting is on for every picture drawn here; the caller's colour sets it.
    pixmap.tint = true;
    pixmap.color = tint;
    pixmap.draw(painter, devicePixelRatio(widget), true);
}

} // namespace kit
