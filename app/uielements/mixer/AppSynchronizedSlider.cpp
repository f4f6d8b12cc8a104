/*
 * Lays out, paints and drives the channel fader. layout() turns props into the track, fill, handle
 * and ghost rectangles through scaled(). paintEvent calls it first, so values that owners write
 * straight into props show on the next repaint without a resize. A left-button press or drag maps
 * the pointer's height back onto the scale, and a right button sets resetValue. Each accepted
 * event repaints and emits valueChanged. Events the fader does not take, releases among them, are
 * ignored and so pass on to the parent.
 */
#include "uielements/mixer/AppSynchronizedSlider.h"

#include "uielements/PaintPrimitives.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QColor TickColor = Palette::Grey105;
const QColor MutedColor = Palette::Red;
const QColor PlainHandleHovered = Palette::Green;
const QColor PlainHandle = Palette::Olive;
const QColor GhostOutline = Palette::Olive;
const QColor ShadowColor = Palette::Black;
constexpr int ShadowAlpha = 21;
constexpr int ShadowWidth = 10;
constexpr int GhostLineWidth = 2;
// The value the unity ticks mark, whatever the reset value or the scale.
constexpr float UnityValue = 70.0f;

void fill(QPainter &painter, const QRect &rect, const QColor &color)
{
    PaintRoundedRect area;
    area.rect = rect;
    area.brush = QBrush(color, Qt::SolidPattern);
    area.draw(painter);
}

// Centres a rectangle of the given size horizontally on area, at area's top.
QRect centredOn(const QRect &area, int width, int height)
{
    QRect placed(0, 0, width, height);
    PaintPlacement placement(&placed);
    placement.area = area;
    placement.vAlign = Qt::AlignTop;
    placement.hAlign = Qt::AlignCenter;
    placement.apply();
    return placed;
}

} // namespace

AppSynchronizedSlider::AppSynchronizedSlider(QWidget *parent)
    : kit::HoverWidget(parent, HoverRule::Always, HintRule::Always)
{
    kit::registerColorSet();
}

int AppSynchronizedSlider::scaled(float v) const
{
    if (props.maxVal == 0.0f)
        return 0;
    // Example: a 200-px widget with a 10-px handle has a travel of 190, so with maxVal 100 the
    // value 70 gives int(190 * 70 / 100) = 133.
    const float pixels = float(travel()) * v / props.maxVal;
    if (std::isnan(pixels))
        return 0;
    // A value far outside the scale (written as a property) draws off the widget, not wrapped.
    constexpr float Limit = float(std::numeric_limits<int>::max() / 2);
    return int(std::clamp(pixels, -Limit, Limit));
}

void AppSynchronizedSlider::layout()
{
    // ghostValue is clamped to maxVal first and minVal last, and the stored ghost value itself
    // changes, not only its drawing.
    props.ghostValue = std::min(props.ghostValue, props.maxVal);
    props.ghostValue = std::max(props.ghostValue, props.minVal);

    const int s = travel();
    m_trackRect = centredOn(rect(), trackWidth, height());

    // The fill is scaled(value) plus the handle's lower half (rounded up) and sits on the track's
    // bottom, so its top meets the handle's middle. In the 200-px example the value 70 gives a
    // fill of 133 + 10 - 5 = 138 px, with its top at 62; the handle's top is at 190 - 133 = 57.
    m_fillRect = QRect(0, 0, trackWidth, scaled(props.value) + props.barHeight - props.barHeight / 2);
    PaintPlacement fillPlacement(&m_fillRect);
    fillPlacement.area = m_trackRect;
    fillPlacement.vAlign = Qt::AlignBottom;
    fillPlacement.hAlign = Qt::AlignLeft;
    fillPlacement.apply();

    m_handleRect = centredOn(m_trackRect, props.barWidth, props.barHeight);
    m_handleRect.moveTop(s - scaled(props.value));
    m_handleRect.translate(1, 0);

    // The ghost rectangle is recomputed only in Linkable mode; in Plain mode neither painting nor
    // the pointer reads it.
    if (props.mode == Linkable) {
        m_ghostRect = centredOn(m_trackRect, props.barWidth, props.barHeight);
        m_ghostRect.moveTop(s - scaled(props.ghostValue));
        m_ghostRect.translate(1, 0);
    }
}

int AppSynchronizedSlider::unityTickTop() const
{
    // In the 200-px example the top is 199 - 10 + 5 - 133 = 61. The 2-px ticks cover rows 61 and
    // 62, the middle of a handle standing at 70, which spans rows 57 to 66.
    return height() - 1 - props.barHeight + m_handleRect.height() / 2 - scaled(UnityValue);
}

QRect AppSynchronizedSlider::leftUnityTick() const
{
    const int top = unityTickTop();
    // Each tick runs from 4 px outside the handle's edge to 5 px inside it, 10 px in all.
    return QRect(QPoint(m_handleRect.left() - 4, top), QPoint(m_handleRect.left() + 5, top + tickHeight - 1));
}

QRect AppSynchronizedSlider::rightUnityTick() const
{
    const int top = unityTickTop();
    return QRect(QPoint(m_handleRect.right() - 5, top),
                 QPoint(m_handleRect.right() + 4, top + tickHeight - 1));
}

void AppSynchronizedSlider::resizeEvent(QResizeEvent *)
{
    layout();
}

void AppSynchronizedSlider::paintEvent(QPaintEvent *)
{
    // layout runs again before painting because owners write props directly and then only call
    // update.
    layout();
    QPainter painter(this);
    // The filled rectangles are drawn without antialiasing; only the ghost outline below turns it
    // on.
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!props.transparency)
        kit::fillBackground(painter, this, props);

    fill(painter, m_trackRect, props.baseColors.pick(isHovered()));
    fill(painter, m_fillRect, props.lightColors.pick(isHovered()));
    fill(painter, leftUnityTick(), TickColor);
    fill(painter, rightUnityTick(), TickColor);

    QColor handle;
    // Muted takes precedence over mode: a muted Stream fader's handle is red, not green.
    if (muted)
        handle = MutedColor;
    else if (props.mode == Plain)
        handle = isHovered() ? PlainHandleHovered : PlainHandle;
    else
        handle = props.neutralLightColors.pick(isHovered());
    fill(painter, m_handleRect, handle);

    PaintShadow shadow;
    shadow.rect = m_handleRect;
    shadow.color = ShadowColor;
    shadow.alpha = ShadowAlpha;
    shadow.width = ShadowWidth;
    shadow.draw(painter);

    // The ghost outline is drawn after the handle and its shadow, so it lies over them where they
    // overlap.
    if (props.mode == Linkable && linked) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        PaintRoundedRect ghost;
        ghost.rect = m_ghostRect;
        ghost.pen = QPen(GhostOutline);
        ghost.setPenWidth(GhostLineWidth);
        ghost.draw(painter);
    }
}

bool AppSynchronizedSlider::handlePointer(QMouseEvent *event, bool press)
{
    // A fader no taller than its handle has no scale to map the pointer onto (the strip at its
    // base height gives it none): a value would come out infinite or undefined.
    const int s = travel();
    if (s <= 0)
        return false;
    const Qt::MouseButtons held = event->buttons();
    // When both buttons are held, the left one wins.
    if (held & Qt::LeftButton) {
        const QPoint at(int(event->position().x()), int(event->position().y()));
        // The pointer's y is taken as the handle's top. With a travel of 190, y = 57 gives 100 -
        // 57 * 100 / 190 = 70 and y = 0 gives maxVal. Points above or below the widget are then
        // clamped into minVal..maxVal.
        float v = props.maxVal - float(at.y()) * props.maxVal / float(s);
        // Only a press snaps to the ghost; a drag that passes over it keeps following the pointer.
        if (press && props.mode == Linkable && linked && m_ghostRect.contains(at))
            v = props.ghostValue;
        v = std::min(v, props.maxVal);
        props.value = std::max(v, props.minVal);
    } else if (held & Qt::RightButton) {
        props.value = float(resetValue);
    } else {
        return false;
    }
    update();
    // valueChanged fires on every accepted press and move, even when the value stayed the same.
    Q_EMIT valueChanged(props.value);
    return true;
}

void AppSynchronizedSlider::mousePressEvent(QMouseEvent *event)
{
    event->setAccepted(handlePointer(event, true));
}

void AppSynchronizedSlider::mouseMoveEvent(QMouseEvent *event)
{
    event->setAccepted(handlePointer(event, false));
}

void AppSynchronizedSlider::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
}
