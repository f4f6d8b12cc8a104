#pragma once

// The equaliser graph of a submix output: the grid, the five bands' combined response, the
// output's live spectrum and five draggable band handles, each with a popup to switch the band
// and set its width (and, for the outer bands, its shape), and a readout of a hovered handle.
// Every edit leaves the view as bandChanged.

#include "common/AudioTypes.h"
#include "settings/EqRecords.h"
#include "uielements/equalizer/EqCurves.h"
#include "uielements/equalizer/EqGraphGrid.h"
#include "uielements/equalizer/EqToolTips.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class EqGridTransformXLog;
class QDrag;
class QMimeData;

// The drag payload of a band handle: the band's idx as decimal text.
namespace EqBandDrag {
inline const QString Format = QStringLiteral("bandNo");
// The band a payload names: only "0" to "4" (any program can offer the format).
std::optional<int> bandOf(const QMimeData *mime);

// Runs a handle's drag until it ends. Qt's drag loop by default; tests replace it, since the
// offscreen platform has none.
using Runner = std::function<Qt::DropAction(QDrag *)>;
extern Runner run;
Qt::DropAction qtRun(QDrag *drag);
} // namespace EqBandDrag

class EqCircleGraphConfig : public QObject, public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    static constexpr float HaloExtent = 20.0f;
    static constexpr float RingWidth = 4.0f;
    static constexpr float MinFrequency = 25.0f; // Hz: a handle never goes lower
    static constexpr float MaxFrequency = 22000.0f;
    // Under this many pixels between press and release a press is a click.
    static constexpr double ClickDistance = 3.0;

    EqCircleGraphConfig(const QColor &colour, float diameter);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    const EqBand &band() const { return m_band; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    void setGridTransform(EqGridTransform *transform);

    // The drop path: the band at that scene position, clamped to 25 to 22000 Hz and +-12 dB.
    void moveTo(QPointF scenePos);
    // After the transform changed: a band inside the limits stays as it is and the handle
    // moves to its point (a round trip through the pixels would change it by a float's
    // error); one outside them is pulled in through moveTo.
    void replace();

Q_SIGNALS:
    void bandConfigChanged(EqBand b);
    void eqCircleClicked(EqBand b, QPointF mpos);

public Q_SLOTS:
    // Takes every field; emits only when the frequency, gain or idx changed.
    void setBandConfig(EqBand b);

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    EqBand m_band;
    QColor m_colour;
    float m_diameter;
    bool m_highlighted = false;
    EqGridTransform *m_transform = nullptr;
};

class EqGraphConfig : public QGraphicsView
{
    Q_OBJECT

public:
    static constexpr int BandCount = EqPreset::BandCount;
    static constexpr float HandleDiameter = 12.0f;
    // (diameter + ring) / 2: a panel's pointer starts at the handle's ring.
    static constexpr int PanelOffset = 8;

    explicit EqGraphConfig(QWidget *parent = nullptr);
    ~EqGraphConfig() override;

    void setSpectrumSource(SubmixID submix, const QString &outputDevice);

    // The margin m: the line height of the view's font at 3 points, plus 10 pixels.
    int margin() const;

    EqGridTransformXLog *gridTransform() const { return m_transform.get(); }
    EqCircleGraphConfig *handle(int k) const { return m_handles[size_t(k)].get(); }
    EqBandToolTipConfig *popup(int k) const { return m_popups[size_t(k)]; }
    EqSignalToolTipConfig *readout() { return &m_readout; }
    EqFilterCurveConfig *curve() { return &m_curve; }
    EqGraphGrid *grid() { return &m_grid; }
    EqSignalSpectrumCurveConfig *spectrum() { return &m_spectrum; }

Q_SIGNALS:
    void bandChanged(EqBand b);

public Q_SLOTS:
    void setFilter(EqPreset pr);
    void setBand(EqBand b);
    void bandConfigChanged(EqBand b);
    void eqCircleClicked(EqBand b, QPointF mp);
    void bandTooltipChanged(int bandIdx, bool enabled, BandModeValues::BandMode mode, float width);

protected:
    // Tool-tip events reach the viewport, not the view.
    bool viewportEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static bool isBand(int idx) { return idx >= 0 && idx < BandCount; }
    void updatePixelRect();
    // Places popup k beside band b and loads b into it without letting it signal.
    void placeAndLoadPopup(int k, const EqBand &b);
    void hideAllPopups();
    void repaintView();
    // The band a drag carries, its event accepted and the band's popup hidden; null (the event
    // ignored) for any other payload.
    std::optional<int> acceptBandDrag(QDropEvent *event);

    std::unique_ptr<EqGridTransformXLog> m_transform;
    std::array<std::unique_ptr<EqCircleGraphConfig>, BandCount> m_handles;
    std::array<EqBandToolTipConfig *, BandCount> m_popups{};
    EqFilterCurveConfig m_curve;
    EqGraphGrid m_grid;
    EqSignalSpectrumCurveConfig m_spectrum;
    QGraphicsScene m_scene;
    EqSignalToolTipConfig m_readout;
};
