#include "uielements/equalizer/EqCurves.h"

#include "engine/AudioEngine.h"
#include "engine/LevelMeter.h"
#include "engine/OutputEqBandCall.h"
#include "uielements/equalizer/EqGridTransform.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>

// EqFilterCurveConfig

EqFilterCurveConfig::EqFilterCurveConfig(const QColor &colour)
    : m_colour(colour)
    , m_bank(48000.0f, true)
{
    m_bank.initBands();
}

void EqFilterCurveConfig::setBankBand(const EqBand &band, bool enabled)
{
    // A band outside 0 to 4 is refused by the bank and changes nothing.
    m_bank.setBand(band.idx, enabled, OutputEqBandCall::filterTypeOf(band.mode), band.freq, band.width,
                   gainFromDb(band.gain));
}

void EqFilterCurveConfig::updateCurve(const EqPreset &preset)
{
    for (const EqBand &band : preset.bands)
        setBankBand(band, preset.enabled && band.enabled);
    update();
}

void EqFilterCurveConfig::updateCurveBand(const EqBand &band)
{
    setBankBand(band, band.enabled);
    update();
}

QPainterPath EqFilterCurveConfig::curvePath() const
{
    QPainterPath path;
    if (!m_transform)
        return path;
    const std::vector<double> &frequencies = m_bank.frequencies();
    const std::vector<double> &response = m_bank.response();
    const size_t count = std::min(frequencies.size(), response.size());
    if (count == 0)
        return path;
    path.moveTo(m_transform->mapX(float(frequencies[0])), m_transform->mapY(float(response[0])));
    for (size_t i = 1; i < count; ++i)
        path.lineTo(m_transform->toPixel(QPointF(frequencies[i], response[i])));
    return path;
}

void EqFilterCurveConfig::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_transform)
        return;
    // Qt's thin-line stroker dims every joint of the 705 short segments, which shows as a dotted
    // line: the outline of the same pen, filled, draws it evenly.
    const QPainterPathStroker stroker(
        QPen(QBrush(m_colour), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->fillPath(stroker.createStroke(curvePath()), m_colour);
}

// EqSignalSpectrumCurveConfig

EqSignalSpectrumCurveConfig::EqSignalSpectrumCurveConfig(const QColor &colour)
    : m_colour(colour)
{
    m_colour.setAlphaF(0.1f);
    m_repaintTimer.setInterval(RepaintIntervalMs);
    connect(&m_repaintTimer, &QTimer::timeout, this, &EqSignalSpectrumCurveConfig::onTimerEvent);
    m_repaintTimer.start();
}

EqSignalSpectrumCurveConfig::~EqSignalSpectrumCurveConfig()
{
    if (AudioEngine *engine = AudioEngine::instance())
        engine->disableSpectrumTap(m_sourceSubmix, m_sourceDevice);
}

void EqSignalSpectrumCurveConfig::setSource(SubmixID submix, const QString &outputDevice)
{
    AudioEngine *engine = AudioEngine::instance();
    if (engine)
        engine->disableSpectrumTap(m_sourceSubmix, m_sourceDevice);
    m_analyser.reset();
    m_sourceSubmix = submix;
    m_sourceDevice = outputDevice;
    // The tap is drained at each tick rather than on the engine's announcement of every block:
    // the tick draws the spectrum of the same samples, its 16384 samples hold ten ticks' worth,
    // and an announcement delivered for each block woke this thread about a hundred times a
    // second and had the audio thread allocate the queued call.
    if (engine)
        engine->enableSpectrumTap(submix, outputDevice);
    update();
}

void EqSignalSpectrumCurveConfig::monoChannelSamplesReady(SubmixID s, QString d)
{
    if (s != m_sourceSubmix || d != m_sourceDevice)
        return;
    AudioEngine *engine = AudioEngine::instance();
    if (!engine)
        return;
    // The block stays valid until the next read of this tap, which only this layer makes.
    m_analyser.pushSamples(engine->readSpectrumTap(s, d));
}

void EqSignalSpectrumCurveConfig::onTimerEvent()
{
    // A spectrum lasts about 85 ms (a transform every fourth hop) and the tick comes every 33
    // ms: a tick between two spectra would paint the same pixels again. A new one changes the
    // pixels under the old outline and the new one only: the rest of the translucent window
    // (its frame, the screen's panels, the grid and the curve) is not painted again for it.
    monoChannelSamplesReady(m_sourceSubmix, m_sourceDevice);
    if (m_analyser.spectrumSerial() == m_tickedSerial || !m_transform)
        return;
    m_tickedSerial = m_analyser.spectrumSerial();
    buildPath();
    const QRectF now = m_path.boundingRect();
    const QRectF changed = m_shownBounds.isNull() ? now : m_shownBounds.united(now);
    m_shownBounds = now;
    const QGraphicsScene *shownIn = scene();
    if (!shownIn)
        return;
    // The view updates its whole viewport for any change of an item: the viewport is asked
    // directly. Anti-aliasing reaches into the pixels the outline only touches.
    for (QGraphicsView *view : shownIn->views())
        view->viewport()->update(
            view->mapFromScene(mapToScene(changed)).boundingRect().adjusted(-2, -2, 2, 2));
}

void EqSignalSpectrumCurveConfig::buildPath()
{
    if (!m_transform) {
        m_path.clear();
        m_pictureStale = true;
        return;
    }
    const EqGridTransform &t = *m_transform;
    const int n = m_analyser.fftSize();
    const double rate = m_analyser.sampleRate();
    const bool moved = t.pixelFrom() != m_builtFrom || t.pixelTo() != m_builtTo || m_binX.size() != size_t(n);
    if (!moved && m_builtSerial == m_analyser.spectrumSerial())
        return;
    if (moved) {
        m_binX.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            m_binX[size_t(i)] = t.mapX(float(double(float(i)) * rate / double(n)));
        m_builtFrom = t.pixelFrom();
        m_builtTo = t.pixelTo();
    }
    m_builtSerial = m_analyser.spectrumSerial();
    m_pictureStale = true;
    m_path.clear();
    const float *data = m_analyser.spectrum().getReadPointer(0);
    const float floorY
        = t.mapYInRange(EqGraphScale::SpectrumFloor, EqGraphScale::SpectrumTop, EqGraphScale::SpectrumFloor);
    m_path.moveTo(t.mapX(0.0f), floorY);

    // Many bins share a pixel column at the top of the scale: each column keeps the point of
    // its highest level, which draws the same outline with far fewer points (and decibels).
    const auto pointOf = [&t](float x, float magnitude, int size) {
        const float level = magnitude / float(size) * 0.5f;
        float db = EqGraphScale::SpectrumFloor;
        if (level > 0.0f)
            db = std::max(EqGraphScale::SpectrumFloor, 20.0f * std::log10(level));
        return QPointF(x, t.mapYInRange(EqGraphScale::SpectrumFloor, EqGraphScale::SpectrumTop, db));
    };
    int column = int(std::floor(m_binX[0]));
    int best = 0;
    for (int i = 1; i < n; ++i) {
        const int binColumn = int(std::floor(m_binX[size_t(i)]));
        if (binColumn == column) {
            if (data[i] > data[best])
                best = i;
            continue;
        }
        m_path.lineTo(pointOf(m_binX[size_t(best)], data[best], n));
        column = binColumn;
        best = i;
    }
    m_path.lineTo(pointOf(m_binX[size_t(best)], data[best], n));
    m_path.lineTo(t.mapX(float(double(n - 1) * rate / double(n))), floorY);
    m_path.closeSubpath();
}

const QPainterPath &EqSignalSpectrumCurveConfig::spectrumPath()
{
    buildPath();
    return m_path;
}

void EqSignalSpectrumCurveConfig::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_transform)
        return;
    buildPath();
    const QRectF outline = m_path.boundingRect();
    m_shownBounds = m_shownBounds.isNull() ? outline : m_shownBounds.united(outline);
    const QTransform &world = painter->worldTransform();
    const bool wholePixels = world.type() <= QTransform::TxTranslate && world.dx() == std::round(world.dx())
        && world.dy() == std::round(world.dy());
    if (!wholePixels) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(m_colour);
        painter->drawPath(m_path);
        return;
    }
    // The translucent fill goes into a picture of its own, once per spectrum, with the source
    // composition: on a transparent picture that gives each pixel exactly what blending the
    // fill would add, and the picture laid over the view blends it the same way, pixel for
    // pixel. Blended straight into the view, the fill's many anti-aliased runs were handed to
    // Qt's thread pool at every repaint; the source composition stays on this thread.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(m_bounds.size()) * dpr).toSize();
    if (m_picture.size() != pixels || m_picture.devicePixelRatio() != dpr) {
        m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(dpr);
        m_pictureStale = true;
    }
    if (m_pictureStale) {
        m_pictureStale = false;
        m_picture.fill(Qt::transparent);
        QPainter picturePainter(&m_picture);
        picturePainter.setRenderHint(QPainter::Antialiasing);
        picturePainter.setCompositionMode(QPainter::CompositionMode_Source);
        picturePainter.setPen(Qt::NoPen);
        picturePainter.setBrush(m_colour);
        picturePainter.drawPath(m_path);
    }
    painter->drawImage(QPointF(0, 0), m_picture);
}
