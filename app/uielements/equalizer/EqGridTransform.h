#pragma once

// The equaliser graph's coordinate system: the value plane (frequency in Hz on X, gain in dB
// on Y) onto the view's pixels and back, in single precision. Y is linear and never clamped;
// a second Y range of the caller's own (the spectrum's -60 to 0 dB) maps onto the same pixel
// span. The logarithmic X axis clamps into its value range.

#include <QPointF>

class EqGridTransform
{
public:
    virtual ~EqGridTransform();

    // The pixel corners need not be ordered: from = bottom-left and to = top-right turns Y
    // upside down, so larger gains are higher on screen.
    virtual void setPixelRect(QPointF from, QPointF to);
    virtual void setValueRect(QPointF min, QPointF max);
    virtual QPointF toPixel(QPointF value) const;
    virtual QPointF toValue(QPointF pixel) const;

    virtual float mapY(float v) const = 0;
    virtual float mapX(float v) const = 0;
    virtual float unmapY(float p) const = 0;
    virtual float unmapX(float p) const = 0;
    virtual float mapYInRange(float lo, float hi, float v) const = 0;
    virtual float unmapYInRange(float lo, float hi, float p) const = 0;

    QPointF valueMin() const { return m_valueMin; }
    QPointF valueMax() const { return m_valueMax; }
    QPointF pixelFrom() const { return m_pixelFrom; }
    QPointF pixelTo() const { return m_pixelTo; }

protected:
    QPointF m_valueMin;
    QPointF m_valueMax;
    QPointF m_pixelFrom;
    QPointF m_pixelTo;
};

class EqGridTransformLinear : public EqGridTransform
{
public:
    float mapY(float v) const override;
    float mapX(float v) const override;
    float unmapY(float p) const override;
    float unmapX(float p) const override;
    float mapYInRange(float lo, float hi, float v) const override;
    float unmapYInRange(float lo, float hi, float p) const override;

    // The straight line through (a, p) and (b, q) at v.
    virtual float lerp(float v, float a, float b, float p, float q) const;
};

class EqGridTransformXLog : public EqGridTransformLinear
{
public:
    void setValueRect(QPointF min, QPointF max) override;
    float mapX(float v) const override;
    float unmapX(float p) const override;

    virtual void setBase(float base);
    virtual float logBase(float x) const;
    virtual float powBase(float x) const;
    virtual void updateLogRange();

    float base() const { return m_base; }

private:
    // v clamped into the X value range.
    float clampX(float v) const;

    float m_base = 10.0f;
    float m_logMinX = 0.0f;
    float m_logMaxX = 0.0f;
};

// The graph's settings of its transform.
namespace EqGraphScale {
constexpr float Base = 10.0f;
constexpr float MinFrequency = 20.0f; // Hz
constexpr float MaxFrequency = 24000.0f;
constexpr float MinGain = -12.0f; // dB
constexpr float MaxGain = 12.0f;
constexpr float SpectrumFloor = -60.0f; // dB, the spectrum scale
constexpr float SpectrumTop = 0.0f;
} // namespace EqGraphScale
