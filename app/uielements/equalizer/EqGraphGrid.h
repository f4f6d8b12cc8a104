#pragma once

// The grid beneath the equaliser graph: five gain lines with their labels at the left, the
// spectrum scale's labels level with them at the right, and 27 frequency lines from 25 Hz to
// 10 kHz with labels at 25, 100, 1K and 10K.

#include "uielements/equalizer/EqGraphLayer.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

class EqGraphGrid : public EqGraphLayer
{
public:
    struct Line
    {
        float value; // dB or Hz
        QString label;
    };

    EqGraphGrid(const QColor &lineColour, const QColor &leftLabelColour, const QColor &rightLabelColour);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    const std::vector<Line> &gainLines() const { return m_gainLines; }
    const std::vector<Line> &frequencyLines() const { return m_frequencyLines; }
    // The spectrum scale's labels beside the gain lines, bottom to top; empty without a
    // transform.
    QStringList rightLabels() const;

private:
    QColor m_lineColour;
    QColor m_leftLabelColour;
    QColor m_rightLabelColour;
    int m_labelPointSize = 8;
    std::vector<Line> m_gainLines;
    std::vector<Line> m_frequencyLines;
};
