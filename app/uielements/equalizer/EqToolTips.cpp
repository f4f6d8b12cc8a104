/*
 * Positions and paints the equaliser graph's two floating panels and runs the band popup's
 * controls. Each panel keeps an EqPanelPlacement: placeNear asks it for a corner from the anchor,
 * the area and the panel's size, and then moves the panel. paintEvent has it draw the body and the
 * pointer in the background colour at PanelAlpha. The band popup turns every change from its
 * switch, width dial and shape selector into one bandTooltipChanged signal carrying all four band
 * values. refresh and hideIfUnused keep the controls' enabled states and the popup's visibility in
 * step with bandEnabled.
 */
#include "uielements/equalizer/EqToolTips.h"

#include "uielements/equalizer/EqBandLabels.h"
#include "uielements/equalizer/EqGraphColours.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorCircleSlider.h"
#include "uielements/kit/IconSelector.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

// EqPanelPlacement

QPoint EqPanelPlacement::place(QPointF anchor, const QRect &area, int offset, QSize size)
{
    const double w = size.width();
    const double h = size.height();
    double x = anchor.x();
    // The panel starts centred on the anchor vertically. Only the area's width and height are
    // used, so the anchor is taken relative to the area's top-left corner.
    double y = anchor.y() - h * 0.5;
    anchorX = anchor.x();
    pointerY = h - h * 0.5;
    // Clamping at the top moves the pointer to the anchor. For example, with h 80 and anchor y 20:
    // y is -20, so the panel is placed at y 0 and pointerY is 20.
    if (y < 0.0) {
        pointerY = anchor.y();
        y = 0.0;
    }
    // Clamping at the bottom works the same way. For example, with area height 300, h 80 and
    // anchor y 290: y is 250, which is clamped to 220, and pointerY is 80 - 10 = 70.
    if (y > area.height() - h) {
        y = area.height() - h;
        pointerY = h - (area.height() - anchor.y());
    }
    // Integer half of the width. For example, with area width 400, an anchor at x 199 goes to side
    // 1 and one at x 200 goes to side 2.
    if (anchor.x() < area.width() / 2) {
        side = 1;
        x = anchor.x() + offset;
    } else {
        side = 2;
        // On side 2 the panel's right edge ends offset pixels left of the anchor.
        x = anchor.x() - (w + offset);
    }
    return QPoint(int(x), int(y));
}

QRect EqPanelPlacement::body(QSize size) const
{
    const QRect whole(QPoint(0, 0), size);
    // For example, Width 126 leaves a body 120 wide, with the strip on the side the pointer comes
    // from.
    return side == 1 ? whole.adjusted(PointerStrip, 0, 0, 0) : whole.adjusted(0, 0, -PointerStrip, 0);
}

void EqPanelPlacement::paint(QPainter &painter, QSize size, const QColor &colour) const
{
    const QRect panel = body(size);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(panel, CornerRadius, CornerRadius);
    QPainterPath pointer;
    // A triangle whose tip is on the panel's outer edge at pointerY and whose base is a 10-pixel
    // span on the body's edge.
    if (side == 1) {
        pointer.moveTo(0, pointerY);
        pointer.lineTo(panel.left(), pointerY - 5);
        pointer.lineTo(panel.left(), pointerY + 5);
    } else {
        pointer.moveTo(size.width(), pointerY);
        pointer.lineTo(panel.left() + panel.width(), pointerY - 5);
        pointer.lineTo(panel.left() + panel.width(), pointerY + 5);
    }
    pointer.closeSubpath();
    painter.drawPath(pointer);
}

namespace {

// Works on a copy, so the style's colour keeps its own alpha.
QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// Out of 255, so the panels are about three quarters opaque.
constexpr int PanelAlpha = 190;

// DejaVu, the program's face, is too wide for "-12.00 dB" in the readout's 60 pixels: the sign
// would be cut off. Liberation Sans fits it at the same size.
const QString ReadoutFamily = QStringLiteral("Liberation Sans");

} // namespace

// EqBandToolTipConfig

EqBandToolTipConfig::EqBandToolTipConfig(QWidget *parent)
    : kit::HoverWidget(parent)
    , m_switch(new ColorSwitch(this))
    , m_width(new ColorCircleSlider(this))
    , m_selector(new IconSelector(this))
{
    kit::registerColorSet();
    registerEqMetaTypes();
    setFixedSize(Width, Height);
    QFont titleFont = font();
    titleFont.setPointSize(TitlePointSize);
    titleFont.setBold(false);
    // The title row is at least 12 pixels tall, the height of the switch set into it.
    m_titleHeight = std::max(12, QFontMetrics(titleFont).height());

    m_switch->props.circleColors
        = ColorSet(EqGraphColours::popupSwitchKnob(), EqGraphColours::popupSwitchKnob(),
                   EqGraphColours::popupSwitchKnob());
    // The knob is the same colour in every state and on both sides of the switch.
    m_switch->props.negativeCircleColors = m_switch->props.circleColors;
    m_switch->props.switchWidth = 25;
    m_switch->props.switchHeight = 12;
    // Set before the connections below, so this initial state calls no slot.
    m_switch->setChecked(bandEnabled);

    m_width->props.scaleMin = 0.2f;
    m_width->props.scaleMax = 20.0f;
    m_width->props.scrollStep = 0.1f;
    m_width->props.scaleThickness = 2;
    m_width->setDecimals(1);
    // 1.0 equals m_shownWidth's start value, so if the dial reports this value it is not taken as
    // a change.
    m_width->setValue(1.0f);

    m_selector->resizeIconsToTwo();
    EqBandLabels::setPeakShape(m_selector);

    connect(m_switch, &ColorSwitch::checkedChanged, this, &EqBandToolTipConfig::setBandEnabled);
    connect(m_width, &ColorCircleSlider::valueChanged, this, &EqBandToolTipConfig::onSignalParamsChange);
    connect(m_selector, &IconSelector::valueChanged, this, &EqBandToolTipConfig::onModeChange);
    layoutParts();
}

BandModeValues::BandMode EqBandToolTipConfig::currentMode() const
{
    const auto &entries = m_selector->entries();
    const int current = m_selector->current();
    // An empty selector or an out-of-range index, such as -1, reads as Peak.
    if (current < 0 || current >= int(entries.size()))
        return BandModeValues::Peak;
    return BandModeValues::BandMode(entries[size_t(current)].value);
}

void EqBandToolTipConfig::emitChange()
{
    Q_EMIT bandTooltipChanged(bandIdx, bandEnabled, currentMode(), m_width->value());
}

void EqBandToolTipConfig::onModeChange(uint)
{
    // The selector's reported value is ignored; emitChange reads the mode through currentMode.
    emitChange();
}

void EqBandToolTipConfig::onSignalParamsChange(float signal)
{
    // The dial also reports a commit of the value it holds (its field losing the focus when
    // the band is switched off): only a new width is a change.
    if (signal == m_shownWidth)
        return;
    m_shownWidth = signal;
    emitChange();
}

void EqBandToolTipConfig::setModeAvailable(bool available)
{
    modeAvailable = available;
    // The selector is also enabled by available, but refresh then sets its enabled state from
    // bandEnabled when it is shown.
    m_selector->setVisible(available);
    m_selector->setEnabled(available);
    // Without the selector, the width dial takes the whole controls area.
    layoutParts();
    refresh();
}

void EqBandToolTipConfig::refresh()
{
    if (m_switch->isChecked() != bandEnabled)
        m_switch->setChecked(bandEnabled); // comes back through setBandEnabled, unchanged
    // The width dial follows both the band and the popup's own enabled state.
    m_width->setEnabled(bandEnabled && isEnabled());
    if (modeAvailable)
        m_selector->setEnabled(bandEnabled && isEnabled());
}

void EqBandToolTipConfig::hideIfUnused()
{
    if (!isHovered() && (!bandEnabled || !isEnabled()))
        hide();
}

void EqBandToolTipConfig::setBandEnabled(bool enabled)
{
    // The signal is sent only on a real change, but the controls and visibility are brought up to
    // date on every call, including the echo from refresh.
    if (enabled != bandEnabled) {
        bandEnabled = enabled;
        emitChange();
    }
    refresh();
    hideIfUnused();
    update();
}

void EqBandToolTipConfig::placeNear(QPointF anchor, const QRect &area, int offset)
{
    const QPoint at = m_placement.place(anchor, area, offset, size());
    // place may have moved the pointer to the other side, which shifts the body by PointerStrip,
    // so the parts are laid out again before the move.
    layoutParts();
    update();
    move(at);
}

void EqBandToolTipConfig::layoutParts()
{
    const QRect body = m_placement.body(size());
    // The title is inset 6 pixels on each side and 4 at the top. For example, a body 120 wide
    // gives a title 108 wide.
    m_titleRect = QRect(body.left() + 6, body.top() + 4, body.width() - 12, m_titleHeight);
    // The 25×12 switch sits against the title's right end, centred vertically. For example, a
    // title height of 16 puts it 2 pixels below the title's top.
    m_switch->setGeometry(m_titleRect.right() + 1 - 25, m_titleRect.top() + (m_titleHeight - 12) / 2, 25, 12);
    const QRect controls(body.left(), m_titleRect.bottom() + 1, body.width(),
                         body.bottom() - m_titleRect.bottom());
    if (modeAvailable) {
        // For example, with a body 120 wide, the shape selector gets the left 60 pixels and the
        // width dial the right 60.
        const int half = controls.width() / 2;
        m_selector->setGeometry(controls.left(), controls.top(), half, controls.height());
        m_width->setGeometry(controls.left() + half, controls.top(), controls.width() - half,
                             controls.height());
    } else {
        m_width->setGeometry(controls);
    }
}

void EqBandToolTipConfig::resizeEvent(QResizeEvent *)
{
    layoutParts();
}

void EqBandToolTipConfig::hoverChanged(bool hovered)
{
    // Only leaving the popup can hide it; entering it changes nothing here.
    if (!hovered)
        hideIfUnused();
}

void EqBandToolTipConfig::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_placement.paint(painter, size(), withAlpha(props.backgroundColor, PanelAlpha));
    QFont titleFont = font();
    titleFont.setPointSize(TitlePointSize);
    titleFont.setBold(false);
    painter.setFont(titleFont);
    // The title's colour follows whether the pointer is over the popup.
    painter.setPen(props.textColors.pick(isHovered()));
    painter.drawText(m_titleRect, Qt::AlignLeft | Qt::AlignVCenter, title);
}

// EqSignalToolTipConfig

EqSignalToolTipConfig::EqSignalToolTipConfig(QWidget *parent, const QColor &background, const QColor &text)
    : QWidget(parent)
    , m_background(background)
    , m_text(text)
{
    m_textFont = font();
    m_textFont.setFamily(ReadoutFamily);
    m_textFont.setPointSize(TextPointSize);
    m_lineHeight = QFontMetrics(m_textFont).height();
    // Three text lines tall and of fixed width.
    setFixedSize(Width, 3 * m_lineHeight);
    // Mouse events pass through to the widgets beneath, so the readout never takes the hover from
    // the graph.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EqSignalToolTipConfig::setValues(float frequency, float gain, float q)
{
    // Frequency arrives in hertz and is shown in kHz. For example, 1250 gives "1.25 kHz".
    m_frequencyLine = QStringLiteral("%1 kHz").arg(QString::number(double(frequency) / 1000.0, 'f', 2));
    // The sign is always written. For example, -3.5 gives "-3.50 dB" and 0 gives "+0.00 dB".
    m_gainLine = QString::asprintf("%+.2f dB", double(gain));
    m_qLine = QStringLiteral("%1 Q").arg(QString::number(double(q), 'f', 2));
    update();
}

void EqSignalToolTipConfig::placeNear(QPointF anchor, const QRect &area, int offset)
{
    const QPoint at = m_placement.place(anchor, area, offset, size());
    update();
    move(at);
}

QRect EqSignalToolTipConfig::textArea() const
{
    return m_placement.body(size());
}

void EqSignalToolTipConfig::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_placement.paint(painter, size(), withAlpha(m_background, PanelAlpha));
    painter.setFont(m_textFont);
    painter.setPen(m_text);
    const QRect body = textArea();
    const QString lines[] = {m_frequencyLine, m_gainLine, m_qLine};
    // Each line gets a row one line height tall, from the body's top down, aligned to the body's
    // right edge.
    for (int i = 0; i < 3; ++i)
        painter.drawText(QRect(body.left(), body.top() + i * m_lineHeight, body.width(), m_lineHeight),
                         Qt::AlignRight | Qt::AlignVCenter, lines[i]);
}
