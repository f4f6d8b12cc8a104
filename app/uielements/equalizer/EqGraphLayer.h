#pragma once

// A full-view layer of the equaliser graph: a graphics item at (0, 0) whose bounds the view
// keeps equal to its whole rectangle, drawn through the view's transform, which it does not
// own. Nothing is drawn while the transform is not set.

#include <QGraphicsItem>
#include <QRect>

class EqGridTransform;

class EqGraphLayer : public QGraphicsItem
{
public:
    QRectF boundingRect() const override { return QRectF(m_bounds); }

    QRect bounds() const { return m_bounds; }
    void setBounds(const QRect &bounds);

    EqGridTransform *gridTransform() const { return m_transform; }
    void setGridTransform(EqGridTransform *transform);

protected:
    QRect m_bounds;
    EqGridTransform *m_transform = nullptr;
};
