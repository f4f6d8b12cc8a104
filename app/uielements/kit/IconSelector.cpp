/*
 * Keeps an ordered list of entries, each a value with an optional owned picture, and one current
 * index. Clicks and wheel turns move the index through step, setValue moves it by value, and both
 * emit the new current value and repaint. The resize handler lays out a square frame at the top
 * with an optional caption below, and splits the frame into one equal row per entry. Painting
 * reads those stored rows, so a change in the entry count only gets rows at the next resize.
 */
#include "uielements/kit/IconSelector.h"

#include "uielements/PaintPrimitives.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

IconSelector::IconSelector(QWidget *parent)
    : kit::HoverWidget(parent, HoverRule::WhileEnabled)
{
    kit::registerColorSet();
    QFont captionFont = font();
    captionFont.setPointSize(std::max(1, props.textSize));
    captionFont.setBold(true);
    // Measured once here from a bold font of textSize points; later property changes do not update
    // it.
    m_captionHeight = QFontMetrics(captionFont).height();
    // A new selector has two entries, both value 0 and without a picture.
    resizeIconsToTwo();
}

IconSelector::~IconSelector()
{
    destroyIcons();
}

bool IconSelector::setIcon(int index, uint value, QPixmap *pixmap)
{
    // The unsigned cast makes a negative index fail the same bound check.
    if (uint(index) >= m_entries.size())
        return false;
    Entry &entry = m_entries[size_t(index)];
    // reset deletes the previous picture.
    entry.pixmap.reset(pixmap);
    entry.value = value;
    return true;
}

void IconSelector::resizeIconsToTwo()
{
    m_entries.resize(2);
}

void IconSelector::destroyIcons()
{
    m_entries.clear();
}

void IconSelector::setValue(uint val)
{
    // The current entry already shows the value (a new selector's two entries both hold 0).
    if (size_t(m_current) < m_entries.size() && m_entries[size_t(m_current)].value == val)
        return;
    // The loop keeps going after a match: with values [1, 5, 5] and index 0 current, setValue(5)
    // makes index 1 current, then index 2, emitting twice, so the last match ends up current.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].value == val && int(i) != m_current) {
            m_current = int(i);
            Q_EMIT valueChanged(m_entries[i].value);
            update();
        }
    }
}

void IconSelector::step(int direction)
{
    const int count = int(m_entries.size());
    if (count == 0)
        return;
    int i = m_current + direction;
    // With three entries, stepping +1 from index 2 gives 3, which the modulo wraps to 0; stepping
    // -1 from 0 gives -1, which is set to 2.
    if (i < 0)
        i = count - 1;
    i %= count;
    // Selects the entry itself, so that stepping also moves between entries of one value.
    if (i == m_current)
        return;
    m_current = i;
    Q_EMIT valueChanged(m_entries[size_t(i)].value);
    update();
}

void IconSelector::resizeEvent(QResizeEvent *event)
{
    const int w = width(), h = height();
    const int ch = props.caption.isEmpty() ? 0 : m_captionHeight;
    // The side is the width or the height left above the caption, whichever is smaller: 100×150
    // with a 20 px caption gives 100, and 100×90 gives 70.
    const int side = std::max(0, std::min(w, h - ch));

    m_outerRect = QRect(0, 0, side, side);
    PaintPlacement outer(&m_outerRect);
    outer.area = rect();
    outer.vAlign = Qt::AlignTop;
    outer.hAlign = Qt::AlignCenter;
    outer.apply();
    m_frameRect = m_outerRect.adjusted(props.border, props.border, -props.border, -props.border);

    if (!props.caption.isEmpty()) {
        m_captionRect = QRect(0, 0, w, m_captionHeight);
        PaintPlacement caption(&m_captionRect);
        caption.area = rect();
        caption.vAlign = Qt::AlignBottom;
        caption.hAlign = Qt::AlignCenter;
        caption.apply();
    }

    if (!m_entries.empty()) {
        // Integer division leaves the remainder unused at the frame's bottom: a 90 px frame with 4
        // entries gives 22 px rows and 2 spare pixels.
        const int rowHeight = m_frameRect.height() / int(m_entries.size());
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_entries[i].rect = QRect(m_frameRect.left(), m_frameRect.top() + int(i) * rowHeight,
                                      m_frameRect.width(), rowHeight);
    }
    event->accept();
}

void IconSelector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    kit::fillBackground(painter, this, props);

    // The frame and caption share one colour, chosen by the hover state.
    const QColor &frameColor = props.textColors.pick(isHovered());
    PaintRoundedRect frame;
    frame.rect = m_frameRect;
    frame.radius = props.radius;
    frame.pen = QPen(frameColor);
    frame.setPenWidth(props.scaleThickness);
    frame.draw(painter);

    const float ratio = kit::devicePixelRatio(this);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        PaintRoundedRect row;
        row.rect = entry.rect;
        row.radius = props.radius;
        // Only the current row gets a filled background.
        row.brush = QBrush(int(i) == m_current ? props.baseColors.regular : QColor(Qt::transparent));
        row.draw(painter);
        if (entry.pixmap) {
            PaintPixmap picture(*entry.pixmap);
            picture.rect = entry.rect;
            picture.scale = 0.6f;
            picture.tint = true;
            picture.color = props.textColors.regular;
            picture.draw(painter, ratio, true);
        }
    }

    if (!props.caption.isEmpty()) {
        PaintText caption(props.caption);
        caption.rect = m_captionRect;
        caption.color = frameColor;
        caption.alignment = Qt::AlignHCenter | Qt::AlignTop;
        caption.pixelSize = props.textSize;
        caption.draw(painter, true);
    }
}

void IconSelector::mousePressEvent(QMouseEvent *event)
{
    // Any mouse button steps forward.
    step(+1);
    event->accept();
}

void IconSelector::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // Scrolling up steps forward and scrolling down steps back; a purely horizontal scroll (y of
    // zero) changes nothing but is still accepted.
    if (delta > 0)
        step(+1);
    else if (delta < 0)
        step(-1);
    event->accept();
}
