/*
 * Holds the bounds and transform setters shared by every graph layer, and the grid layer. The grid
 * draws horizontal lines every 6 dB from -12 to 12, with gain labels on the left and, on the
 * right, the spectrum level found at the same height. It also draws vertical lines on the log
 * frequency axis, with text only at 25, 100, 1K and 10K. Everything is mapped through the
 * transform; without one nothing is painted.
 */
#include "uielements/equalizer/EqGraphGrid.h"

#include "uielements/equalizer/EqGridTransform.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

void EqGraphLayer::setBounds(const QRect &bounds)
{
    // Skipping equal bounds avoids a needless geometry change in the scene.
    if (bounds == m_bounds)
        return;
    // Qt needs this before the bounding rect changes, or the scene's index goes stale.
    prepareGeometryChange();
    m_bounds = bounds;
}

void EqGraphLayer::setGridTransform(EqGridTransform *transform)
{
    m_transform = transform;
    update();
}

namespace {

QPen thinPen(const QColor &colour)
{
    return QPen(QBrush(colour), 0.2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

EqGraphGrid::EqGraphGrid(const QColor &lineColour, const QColor &leftLabelColour,
                         const QColor &rightLabelColour)
    : m_lineColour(lineColour)
    , m_leftLabelColour(leftLabelColour)
    , m_rightLabelColour(rightLabelColour)
{
    // Five lines: -12, -6, 0, 6 and 12.
    for (int gain = -12; gain <= 12; gain += 6)
        m_gainLines.push_back({float(gain), QString::number(gain)});
    m_frequencyLines.push_back({25.0f, QStringLiteral("25")});
    // 30 to 90, then 100 to 900, then 1000 to 9000, plus 25 and 10000: 27 lines, of which only
    // four carry a label.
    for (int decade = 10; decade <= 1000; decade *= 10)
        for (int step = decade == 10 ? 3 : 1; step <= 9; ++step) {
            const int frequency = step * decade;
            QString label;
            if (frequency == 100)
                label = QStringLiteral("100");
            else if (frequency == 1000)
                label = QStringLiteral("1K");
            m_frequencyLines.push_back({float(frequency), label});
        }
    m_frequencyLines.push_back({10000.0f, QStringLiteral("10K")});
}

QStringList EqGraphGrid::rightLabels() const
{
    QStringList labels;
    if (!m_transform)
        return labels;
    for (const Line &line : m_gainLines) {
        const float y = m_transform->mapY(line.value);
        // Rounded to whole decibels; a level a hair below zero reads 0, never -0.
        const long level = std::lround(
            m_transform->unmapYInRange(EqGraphScale::SpectrumFloor, EqGraphScale::SpectrumTop, y));
        labels.append(QString::number(level));
    }
    return labels;
}

void EqGraphGrid::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_transform)
        return;
    QFont font = painter->font();
    font.setPointSize(m_labelPointSize);
    painter->setFont(font);
    // Sized for "-000" so that every label shares one box width.
    const QRect labelBox = QFontMetrics(font).boundingRect(QStringLiteral("-000"));
    const int lw = labelBox.width();
    const int lh = labelBox.height();
    const int w = m_bounds.width();
    const int h = m_bounds.height();
    const auto labelTop = [lh](float y) { return int(y - float(lh / 2)); };

    painter->setPen(thinPen(m_leftLabelColour));
    for (const Line &line : m_gainLines)
        painter->drawText(QRect(0, labelTop(m_transform->mapY(line.value)), lw, lh), Qt::AlignCenter,
                          line.label);

    painter->setPen(thinPen(m_rightLabelColour));
    const QStringList right = rightLabels();
    for (size_t i = 0; i < m_gainLines.size(); ++i)
        painter->drawText(QRect(w - lw, labelTop(m_transform->mapY(m_gainLines[i].value)), lw, lh),
                          Qt::AlignCenter, right.at(int(i)));

    painter->setPen(thinPen(m_lineColour));
    for (const Line &line : m_gainLines) {
        const int y = int(m_transform->mapY(line.value));
        // Gain lines run between the two label columns.
        painter->drawLine(QLineF(lw, y, w - lw, y));
    }
    for (const Line &line : m_frequencyLines) {
        const float x = m_transform->mapX(line.value);
        // Unlabelled lines run the full height; labelled ones stop one label height short of the
        // bottom, leaving room for their text centred on x.
        if (line.label.isEmpty()) {
            painter->drawLine(QLineF(int(x), h, int(x), 0));
        } else {
            painter->drawLine(QLineF(int(x), h - lh, int(x), 0));
            painter->drawText(QRect(int(x - float(lw / 2)), h - lh, lw, lh), Qt::AlignCenter, line.label);
        }
    }
}
