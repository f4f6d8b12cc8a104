#include "uielements/kit/WaitCursor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

namespace kit {

WaitCursor::WaitCursor(QWidget *window)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (window)
        window->window()->repaint();
    // The paint and the cursor reach the display now, not when the event loop next waits.
    QGuiApplication::sync();
}

WaitCursor::~WaitCursor()
{
    // Posted behind the reloads the work queued, so the cursor lasts through them too.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QGuiApplication::restoreOverrideCursor(); });
}

} // namespace kit
