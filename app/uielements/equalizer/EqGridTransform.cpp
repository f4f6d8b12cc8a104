/*
 * Maps between the equaliser graph's value plane and its pixels. The base class stores the two
 * corner pairs and converts a point one axis at a time through virtual per-axis calls. The linear
 * transform runs every axis through one straight-line formula, and the logarithmic one replaces
 * only X with a line through the base's logarithms of the range ends. Those logarithms are cached,
 * so the value range or base must be set through the logarithmic transform's own setters, which
 * refresh them, before the next mapping.
 */
#include "uielements/equalizer/EqGridTransform.h"

#include <algorithm>
#include <cmath>

namespace {

// Qt's fuzzy zero test as the graph uses it: |v| * 100000 <= 0.
bool fuzzyZero(float v)
{
    return std::abs(v) * 100000.0f <= 0.0f;
}

} // namespace

EqGridTransform::~EqGridTransform() = default;

void EqGridTransform::setPixelRect(QPointF from, QPointF to)
{
    m_pixelFrom = from;
    m_pixelTo = to;
}

void EqGridTransform::setValueRect(QPointF min, QPointF max)
{
    m_valueMin = min;
    m_valueMax = max;
}

QPointF EqGridTransform::toPixel(QPointF value) const
{
    return QPointF(double(mapX(float(value.x()))), double(mapY(float(value.y()))));
}

QPointF EqGridTransform::toValue(QPointF pixel) const
{
    return QPointF(double(unmapX(float(pixel.x()))), double(unmapY(float(pixel.y()))));
}

// At v = b the second term vanishes, giving q; at v = a it is -(q - p), giving p. Example with
// gain -12..12 dB onto pixels 250..0: v = 6 gives 0 + (-250 / 24) * (6 - 12) = 62.5.
float EqGridTransformLinear::lerp(float v, float a, float b, float p, float q) const
{
    return q + (q - p) / (b - a) * (v - b);
}

float EqGridTransformLinear::mapY(float v) const
{
    return lerp(v, float(m_valueMin.y()), float(m_valueMax.y()), float(m_pixelFrom.y()),
                float(m_pixelTo.y()));
}

float EqGridTransformLinear::mapX(float v) const
{
    return lerp(v, float(m_valueMin.x()), float(m_valueMax.x()), float(m_pixelFrom.x()),
                float(m_pixelTo.x()));
}

float EqGridTransformLinear::unmapY(float p) const
{
    return lerp(p, float(m_pixelFrom.y()), float(m_pixelTo.y()), float(m_valueMin.y()),
                float(m_valueMax.y()));
}

float EqGridTransformLinear::unmapX(float p) const
{
    return lerp(p, float(m_pixelFrom.x()), float(m_pixelTo.x()), float(m_valueMin.x()),
                float(m_valueMax.x()));
}

float EqGridTransformLinear::mapYInRange(float lo, float hi, float v) const
{
    return lerp(v, lo, hi, float(m_pixelFrom.y()), float(m_pixelTo.y()));
}

float EqGridTransformLinear::unmapYInRange(float lo, float hi, float p) const
{
    return lerp(p, float(m_pixelFrom.y()), float(m_pixelTo.y()), lo, hi);
}

void EqGridTransformXLog::setValueRect(QPointF min, QPointF max)
{
    EqGridTransformLinear::setValueRect(min, max);
    updateLogRange();
}

void EqGridTransformXLog::setBase(float base)
{
    m_base = base;
    updateLogRange();
}

float EqGridTransformXLog::logBase(float x) const
{
    return std::log(x) / std::log(m_base);
}

float EqGridTransformXLog::powBase(float x) const
{
    return std::pow(m_base, x);
}

void EqGridTransformXLog::updateLogRange()
{
    m_logMinX = logBase(float(m_valueMin.x()));
    m_logMaxX = logBase(float(m_valueMax.x()));
}

float EqGridTransformXLog::clampX(float v) const
{
    const float a = float(m_valueMin.x());
    const float b = float(m_valueMax.x());
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

// Example with 20..24000 Hz onto pixels 0..1000: log10 200 = 2.301 lies between 1.301 and 3.380,
// so 200 Hz maps to 1000 + (1000 / 2.079) * (2.301 - 3.380) ≈ 481. Anything below 20 Hz clamps to
// pixel 0.
float EqGridTransformXLog::mapX(float v) const
{
    const float clamped = clampX(v);
    if (fuzzyZero(clamped))
        return 0.0f;
    return lerp(logBase(clamped), m_logMinX, m_logMaxX, float(m_pixelFrom.x()), float(m_pixelTo.x()));
}

float EqGridTransformXLog::unmapX(float p) const
{
    // Pixel exactly 0 yields value 0, which the final clamp raises to the range's lower end when
    // that end is above 0 (20 Hz on the graph's scale); pixels outside the span clamp to the range
    // ends.
    const float value = fuzzyZero(p)
        ? 0.0f
        : powBase(lerp(p, float(m_pixelFrom.x()), float(m_pixelTo.x()), m_logMinX, m_logMaxX));
    return clampX(value);
}
