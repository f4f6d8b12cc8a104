#pragma once

// The two data layers of the equaliser graph: the combined response of the five bands, from a
// filter bank of its own that designs them as the output's equaliser does, and the live
// spectrum of a submix output, analysed from the engine's spectrum tap.

#include "common/AudioTypes.h"
#include "engine/BandsFilterCore.h"
#include "engine/FftTransform.h"
#include "settings/EqRecords.h"
#include "uielements/equalizer/EqGraphLayer.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <vector>

class EqFilterCurveConfig : public EqGraphLayer
{
public:
    explicit EqFilterCurveConfig(const QColor &colour);

    // Every band of the preset, each enabled only while the preset is.
    void updateCurve(const EqPreset &preset);
    // One band as it stands (the view sends no band while the equaliser is off).
    void updateCurveBand(const EqBand &band);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    const BandsFilterCore &bank() const { return m_bank; }
    // The response in pixels through the transform; empty without one.
    QPainterPath curvePath() const;

private:
    void setBankBand(const EqBand &band, bool enabled);

    QColor m_colour;
    BandsFilterCore m_bank;
};

class EqSignalSpectrumCurveConfig : public QObject, public EqGraphLayer
{
    Q_OBJECT

public:
    static constexpr int RepaintIntervalMs = 33;

    explicit EqSignalSpectrumCurveConfig(const QColor &colour);
    // Switches the source's tap off first.
    ~EqSignalSpectrumCurveConfig() override;

    // Points the layer at a submix output (or its "Samples" channel): the old tap off, the
    // analyser emptied, the new tap on (nothing while the mixer is stopped).
    void setSource(SubmixID submix, const QString &outputDevice);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    SubmixID sourceSubmix() const { return m_sourceSubmix; }
    const QString &sourceDevice() const { return m_sourceDevice; }
    const FftTransform &analyser() const { return m_analyser; }
    // The filled outline of the last spectrum in pixels: from the floor at the left edge, the
    // highest level of each pixel column at its bin's position, back to the floor at the
    // right; empty without a transform.
    const QPainterPath &spectrumPath();

public Q_SLOTS:
    // Blocks for (s, d) may wait in its tap: drains it into the analyser when it is this
    // layer's source.
    void monoChannelSamplesReady(SubmixID s, QString d);
    // The repaint tick: drains the source's tap, then repaints what a spectrum not yet shown
    // changes, the old outline's and the new one's rectangle; nothing when the spectrum is the
    // one on screen.
    void onTimerEvent();

private:
    static constexpr std::uint64_t NoSpectrum = ~std::uint64_t(0);

    // Builds the outline again when the spectrum or the transform's pixel corners changed
    // since it was last built.
    void buildPath();

    QColor m_colour;
    SubmixID m_sourceSubmix = 0;
    QString m_sourceDevice;
    FftTransform m_analyser;
    QTimer m_repaintTimer;
    // The outline and the bins' x positions, kept from repaint to repaint: the spectrum changes
    // every 4096 samples (each transform takes a whole block), about every 85 ms.
    QPainterPath m_path;
    // The analyser's spectrum the outline was built from.
    std::uint64_t m_builtSerial = NoSpectrum;
    // The filled outline at the view's pixel ratio, drawn again when the outline changed.
    QImage m_picture;
    bool m_pictureStale = true;
    std::vector<float> m_binX;
    QPointF m_builtFrom;
    QPointF m_builtTo;
    // The analyser's spectrum at the last tick that repainted.
    std::uint64_t m_tickedSerial = NoSpectrum;
    // Where outlines may stand on screen: the outlines painted since the last tick's repaint.
    QRectF m_shownBounds;
};
