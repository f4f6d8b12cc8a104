#pragma once

// Helpers of the kit's widget tests.

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

// Counts the paints a widget receives after it is shown.
class UpdateCounter : public QObject
{
public:
    explicit UpdateCounter(QWidget *widget)
    {
        widget->installEventFilter(this);
        if (widget->size().isEmpty())
            widget->resize(40, 20);
        widget->show();
        QCoreApplication::processEvents();
        m_count = 0;
    }
    // Delivers the pending repaint requests (and nothing else: no timers run).
    int count()
    {
        QCoreApplication::sendPostedEvents();
        return m_count;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

namespace kittest {

inline void hover(QWidget *widget, bool over)
{
    if (over) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &leave);
    }
}

// Sends a mouse event; returns whether the widget accepted it.
inline bool mouse(QWidget *widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                  Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    event.setAccepted(false);
    QCoreApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

inline bool release(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    return mouse(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// The widget rendered at its own size on a transparent ground.
inline QImage render(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline QColor pixel(const QImage &image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

} // namespace kittest
