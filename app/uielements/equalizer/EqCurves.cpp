#include "uielements/equalizer/EqCurves.h"

#include "engine/AudioEngine.h"
#include "engine/LevelMeter.h"
#include "engine/OutputEqBandCall.h"
#include "uielements/equalizer/EqGridTransform.h"

#include <QPainter>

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
    painter->setPen(QPen(QBrush(m_colour), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(curvePath());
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
    if (engine) {
        engine->enableSpectrumTap(submix, outputDevice);
        // Queued even where the emitting thread is this one (the simulated hardware's manual
        // clock runs the audio callbacks on whoever steps it): the slot takes the engine lock
        // and allocates, which an audio callback must never do. Connected once per layer.
        connect(engine, &AudioEngine::monoBufferReady, this,
                &EqSignalSpectrumCurveConfig::monoChannelSamplesReady,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    }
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
    update();
}

void EqSignalSpectrumCurveConfig::buildPath()
{
    m_path.clear();
    if (!m_transform)
        return;
    const EqGridTransform &t = *m_transform;
    const int n = m_analyser.fftSize();
    const double rate = m_analyser.sampleRate();
    const float *data = m_analyser.spectrum().getReadPointer(0);
    const float floorY
        = t.mapYInRange(EqGraphScale::SpectrumFloor, EqGraphScale::SpectrumTop, EqGraphScale::SpectrumFloor);
    m_path.moveTo(t.mapX(0.0f), floorY);

    // Many bins share a pixel column at the top of the scale: each column keeps the point of
    // its highest level, which draws the same outline with far fewer points.
    bool open = false;
    int column = 0;
    QPointF best;
    for (int i = 0; i < n; ++i) {
        const float frequency = float(double(float(i)) * rate / double(n));
        const float level = data[i] / float(n) * 0.5f;
        float db = EqGraphScale::SpectrumFloor;
        if (level > 0.0f)
            db = std::max(EqGraphScale::SpectrumFloor, 20.0f * std::log10(level));
        const QPointF point(t.mapX(frequency),
                            t.mapYInRange(EqGraphScale::SpectrumFloor, EqGraphScale::SpectrumTop, db));
        const int pointColumn = int(std::floor(point.x()));
        if (open && pointColumn == column) {
            if (point.y() < best.y()) // higher on screen
                best = point;
            continue;
        }
        if (open)
            m_path.lineTo(best);
        open = true;
        column = pointColumn;
        best = point;
    }
    if (open)
        m_path.lineTo(best);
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
    painter->setRenderHint(QPainter::Antialiasing);
    buildPath();
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_colour);
    painter->drawPath(m_path);
}
