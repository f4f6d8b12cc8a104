/*
 * Paints and drives the kit's click widgets: three buttons built on ColorClickButton and a slider
 * switch built directly on HoverWidget. A button's release goes through the virtual click(), which
 * may change state (the light button toggles checked) or hold back the clicked signal (the text
 * button while inactive). The label, picture and track rectangles are computed in resizeEvent and
 * only read in paintEvent, so drawing uses the geometry of the last resize. The two picture
 * buttons share one paint routine, and the switch keeps its own checked state, emitting
 * checkedChanged only on a real change.
 */
#include "uielements/kit/ColorButtons.h"

#include "uielements/PaintPrimitives.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Loaded by the constructors, so a new button shows a picture before its owner assigns one.
const QString DefaultButtonIcon = QStringLiteral(":/resources/rect_arrow.png");
const QString DefaultPicture = QStringLiteral(":/resources/cube.png");

// Every body in this file goes through this one fill: the button faces, the switch track and the
// knob.
void fillBody(QPainter &painter, const QRect &rect, int radius, const QColor &color)
{
    kit::fillRounded(painter, rect, radius, color);
}

// The two picture buttons: the background, the body in the base colour of the hover state, and
// the picture over the whole widget.
void paintPictureButton(QWidget *button, const ColorStyle &style, int radius, const QPixmap &picture,
                        float scale, const QColor &tint, bool hovered)
{
    QPainter painter(button);
    // The background is filled with hard edges, and only the rounded body and picture are
    // antialiased.
    painter.setRenderHint(QPainter::Antialiasing, false);
    kit::fillBackground(painter, button, style);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The single-argument pick chooses only by hover; these buttons have no inactive state.
    fillBody(painter, button->rect(), radius, style.baseColors.pick(hovered));
    kit::drawPicture(painter, button, picture, button->rect(), scale, tint);
}

} // namespace

// ColorClickButton

ColorClickButton::ColorClickButton(QWidget *parent, HintRule hintRule)
    : kit::HoverWidget(parent, HoverRule::Always, hintRule)
{
    kit::registerColorSet();
}

void ColorClickButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Any mouse button's release counts. The event is accepted even when click() returns false, so
    // it never reaches the parent.
    if (click())
        Q_EMIT clicked();
    event->accept();
}

// ColorButton

ColorButton::ColorButton(QWidget *parent)
    : ColorClickButton(parent, HintRule::WhenSet)
{
    // A button keeps drawing this picture until an owner assigns a null pixmap.
    props.icon = QPixmap(DefaultButtonIcon);
}

void ColorButton::resizeEvent(QResizeEvent *)
{
    const int w = width(), h = height();
    const bool withIcon = !props.icon.isNull();
    const bool iconLeft = props.iconAlign == Qt::AlignLeft;
    // Example with border 5, textSize 12, width 100 and height 30: a right picture gives label (5,
    // 9, 73, 12) and picture (83, 9, 12, 12), which leaves a 5-pixel gap between them; with the
    // picture on the left, the label starts at 12 + 2 × 5 = 22.
    const int labelLeft = withIcon && iconLeft ? props.textSize + 2 * props.border : props.border;
    const int labelTop = (h - props.textSize) / 2;
    // The picture's side and one more gap come out of the label width in either alignment.
    const int labelWidth = withIcon ? w - 3 * props.border - props.textSize : w - 2 * props.border;
    m_labelRect = QRect(labelLeft, labelTop, labelWidth, props.textSize);
    const int iconLeftEdge = iconLeft ? props.border : w - props.textSize - props.border;
    m_iconRect = QRect(iconLeftEdge, labelTop, props.textSize, props.textSize);
}

void ColorButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    kit::fillBackground(painter, this, props);
    painter.setRenderHint(QPainter::Antialiasing, true);
    fillBody(painter, rect(), props.radius, props.baseColors.pick(props.active, isHovered()));

    // The same colour tints the picture below, so the label and the picture change together on
    // hover and activity.
    const QColor &textColor = props.textColors.pick(props.active, isHovered());
    PaintText text(props.label);
    text.rect = m_labelRect;
    text.color = textColor;
    text.bold = props.bold;
    text.underline = props.underscored;
    text.alignment = props.align;
    text.elide = true;
    text.fitPixelSize = true;
    text.draw(painter, true);

    // The picture fills its square at scale 1.
    if (!props.icon.isNull())
        kit::drawPicture(painter, this, props.icon, m_iconRect, 1.0f, textColor);
}

// ColorLightButton

ColorLightButton::ColorLightButton(QWidget *parent)
    : ColorClickButton(parent, HintRule::Always)
{
    props.onPixmap = QPixmap(DefaultPicture);
    // Both states start with the same picture, so until an owner sets them, checking changes only
    // the tint.
    props.offPixmap = props.onPixmap;
}

void ColorLightButton::paintEvent(QPaintEvent *)
{
    // The checked state picks the colour set, and hover picks within it.
    const ColorSet &tint = props.checked ? props.lightColors : props.neutralLightColors;
    paintPictureButton(this, props, props.radius, props.checked ? props.onPixmap : props.offPixmap,
                       props.iconRatio, tint.pick(isHovered()), isHovered());
}

bool ColorLightButton::click()
{
    // The state flips before clicked is emitted, so receivers of clicked read the new value.
    props.checked = !props.checked;
    update();
    return true;
}

// ColorLightPushButton

ColorLightPushButton::ColorLightPushButton(QWidget *parent)
    : ColorClickButton(parent, HintRule::Always)
{
    props.icon = QPixmap(DefaultPicture);
}

void ColorLightPushButton::paintEvent(QPaintEvent *)
{
    // No checked state exists here, so the tint is always the light set.
    paintPictureButton(this, props, props.radius, props.icon, props.scaleFactor,
                       props.lightColors.pick(isHovered()), isHovered());
}

// ColorSwitch

ColorSwitch::ColorSwitch(QWidget *parent)
    : kit::HoverWidget(parent)
{
    kit::registerColorSet();
    setEnabled(true);
}

void ColorSwitch::setChecked(bool chk)
{
    // A repeated value neither emits nor repaints; programmatic calls emit just like clicks.
    if (chk == m_checked)
        return;
    m_checked = chk;
    Q_EMIT checkedChanged(chk);
    update();
}

void ColorSwitch::resizeEvent(QResizeEvent *event)
{
    // The track is centred. Example: a 40 × 25 widget with the default 30 × 15 track gives (5, 5,
    // 30, 15).
    m_trackRect = QRect((width() - props.switchWidth) / 2, (height() - props.switchHeight) / 2,
                        props.switchWidth, props.switchHeight);
    event->accept();
}

void ColorSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    kit::fillBackground(painter, this, props);

    // A disabled switch is drawn as off even while checked.
    const bool on = m_checked && isEnabled();
    // Half the height rounds the track's ends and makes the square knob a circle.
    const int radius = int(props.switchHeight * 0.5);
    fillBody(painter, m_trackRect, radius,
             (on ? props.lightColors : props.negativeLightColors).pick(active, isHovered()));

    // right() is left + width − 1, so the knob ends on the track's last pixel. Example: left 5
    // gives right 34 and knob x 20 to 34.
    const int knobLeft = on ? m_trackRect.right() - props.switchHeight + 1 : m_trackRect.left();
    const QRect knob(knobLeft, m_trackRect.top(), props.switchHeight, props.switchHeight);
    fillBody(painter, knob, radius,
             (on ? props.circleColors : props.negativeCircleColors).pick(active, isHovered()));
}

void ColorSwitch::mouseReleaseEvent(QMouseEvent *event)
{
    // While inactive, the release is accepted and nothing changes.
    if (active) {
        const QPoint at = event->position().toPoint();
        if (at.x() < m_trackRect.left() || at.x() > m_trackRect.right() || at.y() < m_trackRect.top()
            || at.y() > m_trackRect.bottom()) {
            // A release off the track goes on to the parent; the track's edges count as inside.
            event->ignore();
            return;
        }
        setChecked(!m_checked);
    }
    event->accept();
}
