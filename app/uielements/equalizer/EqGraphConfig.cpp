/*
 * Builds the equaliser graph view: one scene holds the spectrum, grid and curve layers and five
 * band handles, and the view owns a popup per band and one readout. Pressing a handle and moving
 * it starts a drag that carries the band's index. The view's drag events decode that index and
 * move the handle with moveTo; the handle's bandConfigChanged then comes back to the view, which
 * reloads the popup, updates the curve and emits bandChanged. Inbound setFilter and setBand set
 * handles under a signal blocker, so each band is reported once. The one transform shared by
 * layers and handles is resized in resizeEvent, and the handles then replace themselves.
 */
#include "uielements/equalizer/EqGraphConfig.h"

#include "common/AppTextTable.h"
#include "uielements/equalizer/EqBandLabels.h"
#include "uielements/equalizer/EqGraphColours.h"
#include "uielements/equalizer/EqGridTransform.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorCircleSlider.h"
#include "uielements/kit/IconSelector.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QHelpEvent>
#include <QLineF>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

// Qt's fuzzy comparison: |a - b| * 100000 <= min(|a|, |b|).
bool fuzzyEqual(double a, double b)
{
    // For example, 1000 and 1000.005 match, since 0.005 * 100000 = 500 <= 1000, but a value
    // compared against exactly 0 matches only an exact 0.
    return std::abs(a - b) * 100000.0 <= std::min(std::abs(a), std::abs(b));
}

} // namespace

// EqBandDrag

namespace EqBandDrag {

std::optional<int> bandOf(const QMimeData *mime)
{
    // Payloads come from any drag source, so the format alone is not enough.
    if (mime == nullptr || !mime->hasFormat(Format))
        return std::nullopt;
    const QByteArray data = mime->data(Format);
    // Exactly one byte in '0' to '4': "5", "10" or an empty payload give no band.
    if (data.size() != 1 || data.at(0) < '0' || data.at(0) > '4')
        return std::nullopt;
    return data.at(0) - '0';
}

// Blocks in Qt's drag loop until the drag ends, offering only a move.
Qt::DropAction qtRun(QDrag *drag)
{
    return drag->exec(Qt::MoveAction);
}

// Handles always call through this variable, so the loop can be swapped without touching them.
Runner run = qtRun;

} // namespace EqBandDrag

// EqCircleGraphConfig

EqCircleGraphConfig::EqCircleGraphConfig(const QColor &colour, float diameter)
    : m_colour(colour)
    , m_diameter(diameter)
{
    registerEqMetaTypes();
    // Only the left button presses reach mousePressEvent, which starts drags and clicks.
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
}

QRectF EqCircleGraphConfig::boundingRect() const
{
    // With the view's 12 pixel diameter: 12 + 4 + 20 = 36, so (-18, -18, 36, 36), centred on the
    // item's origin so that setPos puts the centre on the band's point.
    const double side = double(m_diameter + RingWidth + HaloExtent);
    return QRectF(-side / 2, -side / 2, side, side);
}

void EqCircleGraphConfig::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    update();
}

void EqCircleGraphConfig::setGridTransform(EqGridTransform *transform)
{
    m_transform = transform;
    update();
}

void EqCircleGraphConfig::setBandConfig(EqBand b)
{
    // Only frequency, gain and idx count: a new width, mode or enabled flag is stored but emits
    // nothing.
    const bool unchanged
        = fuzzyEqual(b.freq, m_band.freq) && fuzzyEqual(b.gain, m_band.gain) && b.idx == m_band.idx;
    m_band = b;
    if (!unchanged)
        Q_EMIT bandConfigChanged(b);
    // Without a transform the band is kept but the handle is not moved.
    if (m_transform)
        setPos(double(m_transform->mapX(b.freq)), double(m_transform->mapY(b.gain)));
    update();
}

void EqCircleGraphConfig::moveTo(QPointF scenePos)
{
    if (!m_transform)
        return;
    EqBand b = m_band;
    // Clamping after unmapping keeps the band inside the limits even when the pointer is dragged
    // past the plot's edge.
    b.freq = std::clamp(m_transform->unmapX(float(scenePos.x())), MinFrequency, MaxFrequency);
    b.gain
        = std::clamp(m_transform->unmapY(float(scenePos.y())), EqGraphScale::MinGain, EqGraphScale::MaxGain);
    setBandConfig(b);
}

void EqCircleGraphConfig::replace()
{
    if (!m_transform)
        return;
    const QPointF at = m_transform->toPixel(QPointF(m_band.freq, m_band.gain));
    const bool inside = m_band.freq >= MinFrequency && m_band.freq <= MaxFrequency
        && m_band.gain >= EqGraphScale::MinGain && m_band.gain <= EqGraphScale::MaxGain;
    // setPos keeps the stored band exactly; moveTo unmaps the point, clamps it and sets the band
    // again, which can emit bandConfigChanged.
    if (inside)
        setPos(at);
    else
        moveTo(at);
}

void EqCircleGraphConfig::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // A disabled handle (band or preset off) is not drawn at all.
    if (!isEnabled())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_highlighted) {
        // Radius diameter + 5, 17 pixels for a 12 pixel handle, fades to transparent just inside
        // the 18 pixel half side of the bounding rect.
        QRadialGradient halo(QPointF(0, 0), double(m_diameter + 5.0f));
        halo.setColorAt(0.0, EqGraphColours::handleHaloInner());
        halo.setColorAt(0.5, EqGraphColours::handleHaloMiddle());
        halo.setColorAt(1.0, Qt::transparent);
        QColor outline = m_colour;
        outline.setAlpha(1);
        painter->setPen(QPen(outline, 0));
        painter->setBrush(halo);
        painter->drawEllipse(boundingRect());
    }
    // For diameter 12 the ring ellipse is 16 wide; the 4 pixel pen straddles its edge, so the ring
    // runs from radius 6 to 10.
    const double ring = double(m_diameter + RingWidth);
    painter->setPen(QPen(m_colour, double(RingWidth)));
    painter->setBrush(EqGraphColours::handleFill());
    painter->drawEllipse(QRectF(-ring / 2, -ring / 2, ring, ring));
}

void EqCircleGraphConfig::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    setHighlighted(true);
}

void EqCircleGraphConfig::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    setHighlighted(false);
}

void EqCircleGraphConfig::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Accepting the press makes the handle the mouse grabber, which it needs to get the move and
    // release events.
    event->accept();
    setHighlighted(true);
}

void EqCircleGraphConfig::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const QPoint travelled = event->screenPos() - event->buttonDownScreenPos(Qt::LeftButton);
    // A drag starts only after the pointer has moved Qt's start-drag distance in screen pixels
    // (Manhattan), and only when there is a widget to parent the QDrag.
    if (travelled.manhattanLength() < QApplication::startDragDistance() || event->widget() == nullptr)
        return;
    auto *mime = new QMimeData;
    // Band idx 3 gives the payload "3", which is what bandOf reads back.
    mime->setData(EqBandDrag::Format, QByteArray::number(m_band.idx));
    // The drag may be deleted while the loop runs, so it is only touched afterwards through a
    // guarded pointer.
    const QPointer<QDrag> drag = new QDrag(event->widget());
    drag->setMimeData(mime);
    // The drop reaches the view, which moves this handle; the view and everything in it may
    // be gone when the drag returns.
    const QPointer<EqCircleGraphConfig> self(this);
    EqBandDrag::run(drag);
    if (drag)
        drag->deleteLater();
    // The scene lost the pointer to the drag and sends no hover leave for it: the drag's end,
    // dropped anywhere or not, ends the highlight.
    if (self)
        setHighlighted(false);
}

void EqCircleGraphConfig::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Straight-line distance in screen pixels; a press released within 3 pixels reports the band's
    // own pixel point, not the pointer's.
    const double distance = QLineF(event->screenPos(), event->buttonDownScreenPos(Qt::LeftButton)).length();
    if (distance < ClickDistance && m_transform)
        Q_EMIT eqCircleClicked(
            m_band, QPointF(double(m_transform->mapX(m_band.freq)), double(m_transform->mapY(m_band.gain))));
    QGraphicsItem::mouseReleaseEvent(event);
}

// EqGraphConfig

EqGraphConfig::EqGraphConfig(QWidget *parent)
    : QGraphicsView(parent)
    , m_curve(EqGraphColours::curve())
    , m_grid(EqGraphColours::gridLine(), EqGraphColours::gainLabel(), EqGraphColours::spectrumLabel())
    , m_spectrum(EqGraphColours::spectrum())
    , m_scene(this)
    , m_readout(this, EqGraphColours::panelBackground(), EqGraphColours::readoutText())
{
    registerEqMetaTypes();
    EqBandLabels::registerTexts();
    setRenderHint(QPainter::Antialiasing);
    // With a transparent brush and no autofill, whatever the parent paints shows through the
    // graph.
    setBackgroundBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setAcceptDrops(true);
    // Every update repaints the whole viewport, which repaintView relies on.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Scene coordinates match the view's pixels; resizeEvent sets this again.
    setSceneRect(rect());
    setScene(&m_scene);

    // The transform must exist before the layers and handles are given its pointer.
    m_transform = std::make_unique<EqGridTransformXLog>();
    m_transform->setBase(EqGraphScale::Base);
    updatePixelRect();
    m_transform->setValueRect(QPointF(EqGraphScale::MinFrequency, EqGraphScale::MinGain),
                              QPointF(EqGraphScale::MaxFrequency, EqGraphScale::MaxGain));
    m_spectrum.setGridTransform(m_transform.get());
    m_grid.setGridTransform(m_transform.get());
    m_curve.setGridTransform(m_transform.get());

    // Items with equal z are stacked in insertion order, so the spectrum lies under the grid, the
    // grid under the curve, and the handles added later lie on top.
    m_scene.addItem(&m_spectrum);
    m_scene.addItem(&m_grid);
    m_scene.addItem(&m_curve);
    // Each new spectrum repaints the view where it changed; the grid and the curve change only
    // with the size or a band, so each is drawn once into a picture of its own and laid from it.
    m_grid.setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    m_curve.setCacheMode(QGraphicsItem::DeviceCoordinateCache);

    for (int k = 0; k < BandCount; ++k)
        m_handles[size_t(k)] = std::make_unique<EqCircleGraphConfig>(EqGraphColours::band(k), HandleDiameter);

    for (int k = 0; k < BandCount; ++k) {
        auto *popup = new EqBandToolTipConfig(this);
        m_popups[size_t(k)] = popup;
        popup->hide();
        popup->bandIdx = k;
        // Only bands 0 and 4 offer a shape choice.
        const bool outer = k == 0 || k == BandCount - 1;
        EqBandLabels::setShelfShape(popup->shapeSelector(), k);
        popup->setModeAvailable(outer);
        popup->props.backgroundColor = EqGraphColours::panelBackground();
        popup->title = QStringLiteral("Band %1").arg(k + 1);
        popup->widthControl()->props.caption = AppTextTable::text(EqBandLabels::WidthCaptionKey);
        popup->widthControl()->props.units = AppTextTable::text(EqBandLabels::WidthUnitsKey);
        popup->shapeSelector()->props.caption = AppTextTable::text(EqBandLabels::ModeCaptionKey);
        const QColor colour = EqGraphColours::band(k);
        const ColorSet accent(colour, colour, colour);
        popup->props.baseColors = accent;
        popup->enableSwitch()->props.baseColors = accent;
        popup->enableSwitch()->props.lightColors = accent;
        popup->widthControl()->props.lightColors = accent;
        popup->shapeSelector()->props.baseColors = accent;
    }

    // Handle edits and popup edits both come back through the view's slots, which emit
    // bandChanged.
    for (int k = 0; k < BandCount; ++k) {
        EqCircleGraphConfig *handle = m_handles[size_t(k)].get();
        connect(handle, &EqCircleGraphConfig::bandConfigChanged, this, &EqGraphConfig::bandConfigChanged);
        connect(handle, &EqCircleGraphConfig::eqCircleClicked, this, &EqGraphConfig::eqCircleClicked);
        connect(m_popups[size_t(k)], &EqBandToolTipConfig::bandTooltipChanged, this,
                &EqGraphConfig::bandTooltipChanged);
        // The transform is set before the handle is added, so it is never painted without one.
        handle->setGridTransform(m_transform.get());
        m_scene.addItem(handle);
    }
    m_readout.hide();
}

EqGraphConfig::~EqGraphConfig()
{
    // The scene never owns the layers or the handles.
    m_scene.removeItem(&m_spectrum);
    m_scene.removeItem(&m_grid);
    m_scene.removeItem(&m_curve);
    for (auto &handle : m_handles)
        m_scene.removeItem(handle.get());
    // The view lets go of the scene before the scene member is destroyed.
    setScene(nullptr);
    // Handles go before the transform because each holds a raw pointer to it.
    for (auto &handle : m_handles)
        handle.reset();
    m_transform.reset();
    // Then the members: the readout, the scene, the spectrum (which switches its tap off), the
    // grid and the curve; the popups go with the view as its children.
}

int EqGraphConfig::margin() const
{
    QFont small = font();
    small.setPointSize(3);
    // If that line height were 6 pixels, m would be 16.
    return QFontMetrics(small).height() + 10;
}

void EqGraphConfig::updatePixelRect()
{
    const int m = margin();
    // Bottom-left (m, height - m) to (width - 2m, m): a 400 x 200 view with m = 16 maps values
    // onto x 16 to 368 and y 184 to 16.
    m_transform->setPixelRect(QPointF(m, height() - m), QPointF(width() - 2 * m, m));
}

void EqGraphConfig::setSpectrumSource(SubmixID submix, const QString &outputDevice)
{
    m_spectrum.setSource(submix, outputDevice);
    repaintView();
}

void EqGraphConfig::repaintView()
{
    viewport()->update();
}

void EqGraphConfig::hideAllPopups()
{
    for (EqBandToolTipConfig *popup : m_popups)
        popup->hide();
}

void EqGraphConfig::placeAndLoadPopup(int k, const EqBand &b)
{
    EqBandToolTipConfig *popup = m_popups[size_t(k)];
    // Placed by the band's pixel point, kept within the view's rect and offset from the handle's
    // centre.
    popup->placeNear(m_transform->toPixel(QPointF(b.freq, b.gain)), rect(), PanelOffset);
    // Any bandTooltipChanged raised while loading would otherwise reach bandTooltipChanged and
    // setBand, reporting the band again.
    const QSignalBlocker blocker(popup);
    popup->widthControl()->setValue(b.width);
    popup->shapeSelector()->setValue(uint(b.mode));
    popup->bandEnabled = b.enabled;
    popup->refresh();
    popup->update();
}

void EqGraphConfig::setFilter(EqPreset pr)
{
    // A preset that is off disables the whole view, and with it every handle and popup.
    setEnabled(pr.enabled);
    m_curve.updateCurve(pr);
    for (int k = 0; k < BandCount; ++k) {
        const EqBand &b = pr.bands[size_t(k)];
        EqCircleGraphConfig *handle = m_handles[size_t(k)].get();
        {
            // Reported once below, with the rest of the band.
            const QSignalBlocker blocker(handle);
            handle->setBandConfig(b);
        }
        // A handle is live only when both the preset and its band are on.
        handle->setEnabled(pr.enabled && b.enabled);
        EqBandToolTipConfig *popup = m_popups[size_t(k)];
        if (m_transform) {
            popup->setEnabled(pr.enabled);
            placeAndLoadPopup(k, b);
        }
        if (!pr.enabled)
            popup->hide();
        // Every band is reported, whether or not it changed.
        Q_EMIT bandChanged(b);
    }
    repaintView();
}

void EqGraphConfig::setBand(EqBand b)
{
    if (!isBand(b.idx))
        return;
    m_curve.updateCurveBand(b);
    EqCircleGraphConfig *handle = m_handles[size_t(b.idx)].get();
    {
        const QSignalBlocker blocker(handle);
        handle->setBandConfig(b);
    }
    // Here only the band's flag decides; the preset's state is not consulted.
    handle->setEnabled(b.enabled);
    if (m_transform)
        placeAndLoadPopup(b.idx, b);
    Q_EMIT bandChanged(b);
    repaintView();
}

void EqGraphConfig::bandConfigChanged(EqBand b)
{
    if (!isBand(b.idx))
        return;
    if (m_transform)
        placeAndLoadPopup(b.idx, b);
    m_curve.updateCurveBand(b);
    Q_EMIT bandChanged(b);
    repaintView();
}

void EqGraphConfig::eqCircleClicked(EqBand b, QPointF mp)
{
    if (!isBand(b.idx))
        return;
    EqBandToolTipConfig *popup = m_popups[size_t(b.idx)];
    popup->placeNear(mp, rect(), PanelOffset);
    // Clicking the same handle again closes its popup.
    popup->setVisible(!popup->isVisible());
}

void EqGraphConfig::bandTooltipChanged(int bandIdx, bool enabled, BandModeValues::BandMode mode, float width)
{
    if (!isBand(bandIdx))
        return;
    // Keeps the handle's frequency and gain and takes the rest from the popup.
    EqBand b = m_handles[size_t(bandIdx)]->band();
    b.enabled = enabled;
    b.mode = mode;
    b.width = width;
    setBand(b);
    repaintView();
}

bool EqGraphConfig::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        QGraphicsItem *item = itemAt(help->pos());
        for (int k = 0; k < BandCount; ++k) {
            EqCircleGraphConfig *handle = m_handles[size_t(k)].get();
            // The readout is skipped for disabled handles and for handles whose popup is already
            // open.
            if (item != handle || !handle->isEnabled() || m_popups[size_t(k)]->isVisible())
                continue;
            const EqBand &b = handle->band();
            m_readout.setValues(b.freq, b.gain, b.width);
            const QPointF anchor
                = m_transform ? m_transform->toPixel(QPointF(b.freq, b.gain)) : QPointF(help->pos());
            m_readout.placeNear(anchor, rect(), PanelOffset);
            m_readout.show();
            m_readout.raise();
        }
    }
    // The tool-tip event is always passed on to the base view as well.
    return QGraphicsView::viewportEvent(event);
}

void EqGraphConfig::mouseMoveEvent(QMouseEvent *event)
{
    // The readout lasts only until the pointer moves.
    m_readout.hide();
    QGraphicsView::mouseMoveEvent(event);
}

void EqGraphConfig::mouseReleaseEvent(QMouseEvent *event)
{
    m_readout.hide();
    const QGraphicsItem *item = itemAt(event->position().toPoint());
    const auto coversView = [this](const QRectF &bounds) {
        return fuzzyEqual(bounds.x(), 0.0) && fuzzyEqual(bounds.y(), 0.0)
            && fuzzyEqual(bounds.width(), width()) && fuzzyEqual(bounds.height(), height());
    };
    // A release on empty space, or on an item whose bounding rect is exactly the view's rect (the
    // layers' bounds are set to that in resizeEvent), closes every popup; a release on a handle
    // keeps them.
    if (item == nullptr || coversView(item->boundingRect()))
        hideAllPopups();
    QGraphicsView::mouseReleaseEvent(event);
}

void EqGraphConfig::enterEvent(QEnterEvent *event)
{
    repaintView();
    QGraphicsView::enterEvent(event);
}

void EqGraphConfig::leaveEvent(QEvent *event)
{
    repaintView();
    QGraphicsView::leaveEvent(event);
}

void EqGraphConfig::resizeEvent(QResizeEvent *event)
{
    // The transform follows the size even while hidden; the layers and handles catch up on a
    // resize that happens while visible.
    updatePixelRect();
    if (isVisible()) {
        setSceneRect(rect());
        const QRect whole(QPoint(0, 0), size());
        m_spectrum.setBounds(whole);
        m_grid.setBounds(whole);
        m_curve.setBounds(whole);
        for (auto &handle : m_handles)
            handle->replace();
    }
    QGraphicsView::resizeEvent(event);
}

std::optional<int> EqGraphConfig::acceptBandDrag(QDropEvent *event)
{
    const std::optional<int> k = EqBandDrag::bandOf(event->mimeData());
    if (!k) {
        // An ignored event refuses the drop for any other payload.
        event->ignore();
        return std::nullopt;
    }
    event->acceptProposedAction();
    // The popup would be left beside the handle's old position, so it is closed.
    m_popups[size_t(*k)]->hide();
    return k;
}

void EqGraphConfig::dragEnterEvent(QDragEnterEvent *event)
{
    m_readout.hide();
    if (const std::optional<int> k = acceptBandDrag(event)) {
        m_handles[size_t(*k)]->setHighlighted(true);
        repaintView();
    }
}

void EqGraphConfig::dragMoveEvent(QDragMoveEvent *event)
{
    m_readout.hide();
    if (const std::optional<int> k = acceptBandDrag(event)) {
        // The handle follows the pointer throughout the drag, and each step that changes frequency
        // or gain becomes bandChanged through bandConfigChanged.
        m_handles[size_t(*k)]->moveTo(event->position());
        m_handles[size_t(*k)]->setHighlighted(true);
        repaintView();
    }
}

void EqGraphConfig::dropEvent(QDropEvent *event)
{
    if (const std::optional<int> k = acceptBandDrag(event)) {
        // The final position is set again at the drop point, in case the last move event fell
        // elsewhere.
        m_handles[size_t(*k)]->moveTo(event->position());
        // The drop ends the highlight the drag gave it; the next hover gives it again.
        m_handles[size_t(*k)]->setHighlighted(false);
        repaintView();
    }
}
