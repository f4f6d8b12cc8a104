/*
 * Builds and lays out the channel strip's children and keeps their visibility in step with the
 * channel state. The constructor creates every child with the strip as parent and buildControls
 * configures them once. resizeEvent then derives a chain of rectangles, each placed relative to
 * earlier ones (frame, header, body, the two buttons, the solo and mute row, fader area, meters,
 * fader), and moves the children only at its end. The state and text setters store in the header
 * and call applyState, which shows or hides the controls and repaints. The container item hands
 * the strip's mouse-taking widgets to its container as event filters.
 */
#include "uielements/mixer/AppChannelStripe.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/kit/LayoutRecords.h"

#include <QPainter>

namespace {

const QColor ChildBackground = Palette::Black;
const QColor DisconnectedTint = Palette::Grey105;
const ColorSet SoloLight = ColorStyle::uniform(Palette::Amber);
const ColorSet MuteLight = ColorStyle::uniform(Palette::Red);
// The link button's base colours are all transparent, unlike the black-backed children.
const ColorSet LinkBase(Qt::transparent, Qt::transparent, Qt::transparent);
const ColorSet LinkLight(Palette::Mint, Palette::Teal, Palette::Teal);
constexpr int LinkSide = 35;
// Pixels the link button moves left after being centred in the fader area.
constexpr int LinkShiftLeft = 4;
// Added to the OLVANE button's width to get the fader area's width.
constexpr int FaderAreaExtraWidth = 10;
// Added to the slider's bar width to get the fader widget's width.
constexpr int FaderExtraWidth = 16;
// Horizontal margin used when placing the meters in the left half of the fader area.
constexpr int MeterInset = 15;

// Places target (its size already set) inside area by the two alignments.
void place(QRect &target, const QRect &area, int vAlign, int hAlign)
{
    PaintPlacement placement(&target);
    placement.area = area;
    placement.vAlign = vAlign;
    placement.hAlign = hAlign;
    placement.apply();
}

// Every child except the link button goes through this: opaque, on a black background, and shown.
template <typename Child> void makeOpaqueChild(Child *child)
{
    child->setTransparency(false);
    child->props.backgroundColor = ChildBackground;
    child->show();
}

} // namespace

// Children are built in member declaration order with the strip as parent; later ones stack above
// earlier ones.
AppChannelStripeElement::AppChannelStripeElement()
    : header(new AppChannelHeader(this))
    , leftMeter(new ColorVUMeter(this))
    , rightMeter(new ColorVUMeter(this))
    , fader(new AppSynchronizedSlider(this))
    , muteButton(new ColorLightButton(this))
    , soloButton(new ColorLightButton(this))
    , linkButton(new ColorLightButton(this))
    , olvaneButton(new ColorButton(this))
    , tfxButton(new ColorButton(this))
{
    kit::registerColorSet();
    buildControls();
}

void AppChannelStripeElement::buildControls()
{
    const int b = props.border;
    // With the defaults the base size is 96 + 2 * (4 + 10) = 124 wide and 96 + 40 + 2 * (24 + 4) +
    // 5 * 10 = 242 high, the same as defaultWidth and defaultHeight.
    setBaseSize(props.headerWidth + 2 * (props.extBorder + b),
                props.headerHeight + props.controlsHeight + 2 * (props.buttonsHeight + props.extBorder)
                    + 5 * b);

    makeOpaqueChild(header);
    makeOpaqueChild(leftMeter);
    makeOpaqueChild(rightMeter);
    makeOpaqueChild(fader);
    makeOpaqueChild(muteButton);
    makeOpaqueChild(soloButton);
    makeOpaqueChild(olvaneButton);
    makeOpaqueChild(tfxButton);

    // In a strip the header offers only the pencil; removeEnable keeps its false default.
    header->props.editEnable = true;

    olvaneButton->props.label = QStringLiteral("OLVANE");
    olvaneButton->props.hint = QStringLiteral("mixerScreen/channel/OlvaneButton");
    tfxButton->props.label = QStringLiteral("T-FX");
    tfxButton->props.hint = QStringLiteral("mixerScreen/channel/TFXButton");

    leftMeter->props.orientation = Qt::Vertical;
    rightMeter->props.orientation = Qt::Vertical;

    fader->props.hint = QStringLiteral("mixerScreen/channel/volumeSlider");

    soloButton->props.onPixmap = QPixmap(QStringLiteral(":/resources/phones.png"));
    // Solo shows one picture for both states.
    soloButton->props.offPixmap = soloButton->props.onPixmap;
    soloButton->props.lightColors = SoloLight;
    soloButton->props.hint = QStringLiteral("mixerScreen/channel/soloButton");

    muteButton->props.onPixmap = QPixmap(QStringLiteral(":/resources/sound_off.png"));
    muteButton->props.offPixmap = QPixmap(QStringLiteral(":/resources/sound_on.png"));
    muteButton->props.lightColors = MuteLight;
    muteButton->props.hint = QStringLiteral("mixerScreen/channel/muteButton");

    // The one transparent child; the mixer screen shows it on the submixes that can link.
    linkButton->props.baseColors = LinkBase;
    linkButton->props.lightColors = LinkLight;
    linkButton->props.onPixmap = QPixmap(QStringLiteral(":/resources/vlink.png"));
    linkButton->props.offPixmap = QPixmap(QStringLiteral(":/resources/vunlink.png"));
    // Left explicitly hidden, so showing the strip does not show it; applyState only ever hides
    // it.
    linkButton->show();
    linkButton->hide();

    // The handle turns red at the click, before the mixer screen handles the message.
    connect(muteButton, &ColorLightButton::clicked, this, [this] {
        // The slider's muted flag takes the button's checked state as read when the click signal
        // arrives, then the slider and strip repaint.
        fader->muted = muteButton->props.checked;
        fader->update();
        applyState();
    });
}

void AppChannelStripeElement::setState(AppChannelState value)
{
    // Each setter stores in the header first, so applyState and the strip's getters read the new
    // value.
    header->setState(value);
    applyState();
}

void AppChannelStripeElement::setName(const QString &value)
{
    header->setName(value);
    applyState();
}

void AppChannelStripeElement::setDevname(const QString &value)
{
    header->setDevname(value);
    applyState();
}

void AppChannelStripeElement::setIcon(const QPixmap &value)
{
    header->setIcon(value);
    applyState();
}

void AppChannelStripeElement::setColor(const QColor &value)
{
    header->setColor(value);
    applyState();
}

void AppChannelStripeElement::applyState()
{
    const AppChannelState current = state();
    // A state other than Offline and Online leaves every child's visibility as it was, but the
    // strip still repaints.
    if (current == ChannelState::Offline || current == ChannelState::Online) {
        const bool online = current == ChannelState::Online;
        // All seven controls follow the online flag; the header is not in the list, and the link
        // button is only hidden, never shown, here.
        for (QWidget *control : std::initializer_list<QWidget *>{olvaneButton, tfxButton, leftMeter,
                                                                 rightMeter, fader, soloButton, muteButton})
            control->setVisible(online);
        if (!online)
            linkButton->hide();
    }
    update();
}

void AppChannelStripeElement::resizeEvent(QResizeEvent *)
{
    const int b = props.border;

    // For a 124x242 strip the frame is 116x234 at (4,4).
    m_frameRect = rect().adjusted(props.extBorder, props.extBorder, -props.extBorder, -props.extBorder);

    // The header spans the frame less both borders, 116 - 20 = 96, centred in it, then set one
    // border below the frame's top, at y = 14.
    m_headerRect = QRect(0, 0, m_frameRect.width() - 2 * b, props.headerHeight);
    place(m_headerRect, m_frameRect, Qt::AlignTop, Qt::AlignCenter);
    m_headerRect.moveTop(m_frameRect.top() + b);

    // Body height is the frame's less the header and three borders: 234 - 96 - 30 = 108, placed
    // one border under the header.
    m_bodyRect = QRect(0, 0, m_headerRect.width(), m_frameRect.height() - m_headerRect.height() - 3 * b);
    RectAnchor body;
    body.target = &m_bodyRect;
    body.anchor = m_headerRect;
    body.vGap = b;
    body.alignment = Qt::AlignLeft;
    body.placeBelow();

    // OLVANE takes the body's top edge and full width, 24 high.
    m_olvaneRect = QRect(m_bodyRect.topLeft(), QSize(m_bodyRect.width(), props.buttonsHeight));

    // T-FX has OLVANE's size and sits one border below it.
    m_tfxRect = m_olvaneRect;
    RectAnchor tfx;
    tfx.target = &m_tfxRect;
    tfx.anchor = m_olvaneRect;
    tfx.vGap = b;
    tfx.alignment = Qt::AlignLeft;
    tfx.placeBelow();

    // The 40-high solo and mute row is pinned to the body's bottom.
    m_controlsRect = QRect(0, 0, m_bodyRect.width(), props.controlsHeight);
    place(m_controlsRect, m_bodyRect, Qt::AlignBottom, Qt::AlignLeft);

    const int half = m_controlsRect.width() / 2;
    // Solo and mute are squares of the row's height, solo at the left of the left half and mute at
    // the right of the right half.
    const int side = m_controlsRect.height();
    const QRect leftHalf(m_controlsRect.left(), m_controlsRect.top(), half, side);
    const QRect rightHalf(m_controlsRect.left() + half, m_controlsRect.top(), m_controlsRect.width() - half,
                          side);
    m_soloRect = QRect(0, 0, side, side);
    place(m_soloRect, leftHalf, Qt::AlignTop, Qt::AlignLeft);
    m_muteRect = QRect(0, 0, side, side);
    place(m_muteRect, rightHalf, Qt::AlignTop, Qt::AlignRight);

    // Its width is the buttons' plus 10; the height starts at zero and RectBetween fills the space
    // between T-FX and the solo and mute row, with a border's margin.
    m_faderAreaRect = QRect(0, 0, m_olvaneRect.width() + FaderAreaExtraWidth, 0);
    RectBetween faderArea;
    faderArea.target = &m_faderAreaRect;
    faderArea.a = m_tfxRect;
    faderArea.b = m_controlsRect;
    faderArea.vAlignment = Qt::AlignCenter;
    faderArea.hAlignment = Qt::AlignCenter;
    faderArea.fillHeight = true;
    faderArea.vMargin = b;
    faderArea.place();

    // The left half holds the meters, the right half the fader.
    const int faderHalf = m_faderAreaRect.width() / 2;
    const QRect faderLeftHalf(m_faderAreaRect.left(), m_faderAreaRect.top(), faderHalf,
                              m_faderAreaRect.height());
    const QRect faderRightHalf(m_faderAreaRect.left() + faderHalf, m_faderAreaRect.top(),
                               m_faderAreaRect.width() - faderHalf, m_faderAreaRect.height());
    // Three meter widths, 12 with the default 4, so the two meters at its left and right edges
    // leave one width between them.
    m_meterAreaRect = QRect(0, 0, 3 * props.VUMeterWidth, m_faderAreaRect.height());
    PaintPlacement meterArea(&m_meterAreaRect);
    meterArea.area = faderLeftHalf;
    meterArea.marginH = MeterInset;
    meterArea.vAlign = Qt::AlignTop;
    meterArea.hAlign = Qt::AlignLeft;
    meterArea.apply();

    m_leftMeterRect = QRect(0, 0, props.VUMeterWidth, m_meterAreaRect.height());
    place(m_leftMeterRect, m_meterAreaRect, Qt::AlignTop, Qt::AlignLeft);
    m_rightMeterRect = QRect(0, 0, props.VUMeterWidth, m_meterAreaRect.height());
    place(m_rightMeterRect, m_meterAreaRect, Qt::AlignTop, Qt::AlignRight);

    // The fader is the slider's bar width plus 16, as tall as the fader area, at the right of its
    // half.
    m_faderRect = QRect(0, 0, fader->props.barWidth + FaderExtraWidth, m_faderAreaRect.height());
    place(m_faderRect, faderRightHalf, Qt::AlignTop, Qt::AlignRight);

    // Centred in the whole body, so it does not depend on the hidden controls' places.
    m_disconnectedRect = QRect(0, 0, DisconnectedWidth, DisconnectedHeight);
    place(m_disconnectedRect, m_bodyRect, Qt::AlignCenter, Qt::AlignCenter);

    // Centred in the fader area, then shifted 4 pixels left.
    m_linkRect = QRect(0, 0, LinkSide, LinkSide);
    place(m_linkRect, m_faderAreaRect, Qt::AlignCenter, Qt::AlignCenter);
    m_linkRect.translate(-LinkShiftLeft, 0);

    // Children are moved only after every rectangle is final.
    header->setGeometry(m_headerRect);
    olvaneButton->setGeometry(m_olvaneRect);
    tfxButton->setGeometry(m_tfxRect);
    leftMeter->setGeometry(m_leftMeterRect);
    rightMeter->setGeometry(m_rightMeterRect);
    fader->setGeometry(m_faderRect);
    soloButton->setGeometry(m_soloRect);
    muteButton->setGeometry(m_muteRect);
    linkButton->setGeometry(m_linkRect);
}

void AppChannelStripeElement::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    kit::fillBackground(painter, this, props);
    painter.setRenderHint(QPainter::Antialiasing, true);

    PaintRoundedRect frame;
    frame.rect = m_frameRect;
    frame.radius = props.frameRadius;
    // The frame uses the faded base colour at the configured thickness and radius.
    frame.pen = QPen(props.baseColors.faded);
    frame.setPenWidth(props.frameThickness);
    frame.draw(painter);

    // Offline only: the picture is loaded from resources on each paint and tinted grey into the
    // area set in resizeEvent.
    if (state() == ChannelState::Offline)
        kit::drawPicture(painter, this, QPixmap(QStringLiteral(":/resources/disconnected.png")),
                         m_disconnectedRect, 1.0f, DisconnectedTint);
}

void AppChannelStripeContainerItem::installEventFilters(QObject *container)
{
    // Nine objects, the strip and eight of its children, pass their events to the container's
    // filter.
    for (QObject *watched : std::initializer_list<QObject *>{this, header, leftMeter, rightMeter, fader,
                                                             soloButton, muteButton, olvaneButton, tfxButton})
        watched->installEventFilter(container);
}
