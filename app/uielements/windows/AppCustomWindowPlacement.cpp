// Where the frameless windows go: the placement on show, the modal widget kept over the main
// window, the re-placement after a screen change with its short timer run, and the plug-in
// window kept in front of the main window.

#include "uielements/windows/AppCustomWindow.h"

#include "uielements/windows/PluginWindowLink.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>

using namespace windowgeometry;

namespace {

QScreen *primaryScreen()
{
    return QGuiApplication::primaryScreen();
}

// A child window is centred over its parent; one without a parent over the primary work area.
QSize parentSizeOf(const QWidget *window)
{
    if (window->parentWidget())
        return window->parentWidget()->size();
    const QScreen *primary = primaryScreen();
    return primary ? primary->availableGeometry().size() : window->size();
}

} // namespace

QSize AppCustomWindow::placementSize() const
{
    // A window that was given no placement size keeps its own. A placement size below the
    // window's minimum (a content size, without the frame) grows to it, so that the window is
    // centred as it will be shown, frame included.
    return childSize.isValid() ? childSize.expandedTo(minimumSize()) : size();
}

void AppCustomWindow::placeOnShow()
{
    centreModalWidget();
    QRect reference;
    QSize ruleSize = storedGeometry.size();
    QSize shownSize = ruleSize;
    const QScreen *s = screen();
    if (!mainWindow && parentWidget()) {
        reference = parentWidget()->window()->geometry();
        // The placement size decides; the window is centred as it is shown, frame included.
        ruleSize = childSize.isValid() ? childSize : size();
        shownSize = placementSize();
    } else if (s) {
        reference = s->geometry();
    }
    storedGeometry = placementOnShow(storedGeometry, ruleSize, shownSize, reference);
    setGeometry(storedGeometry);
}

void AppCustomWindow::centreModalWidget()
{
    if (!mainWindow)
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == this)
        return;
    const QRect g = geometry();
    modal->setGeometry(g.left() + (g.width() - modal->width()) / 2,
                       g.top() + (g.height() - modal->height()) / 2, modal->width(), modal->height());
}

void AppCustomWindow::onVirtualGeometryChanged(QRect)
{
    fitToScreens();
}

void AppCustomWindow::onOrientationChanged(Qt::ScreenOrientation)
{
    fitToScreens();
}

void AppCustomWindow::onScreenRemoved(const QScreen *)
{
    fitToScreens();
}

void AppCustomWindow::onScreenAdded(const QScreen *)
{
    m_screenAdded = true;
}

void AppCustomWindow::fitToScreens()
{
    m_maximized = false;
    const QScreen *primary = primaryScreen();
    if (!primary)
        return;
    const QPoint workTopLeft = primary->availableGeometry().topLeft();
    const float d = float(primary->devicePixelRatio());
    const QRect r = fitTarget(mainWindow, workTopLeft, d, parentSizeOf(this), placementSize());
    if (!mainWindow)
        resize(r.size());
    storedGeometry = r;
    QRect constrained = r;
    applySizeConstraints(constrained);
    // The next move relayouts the frame for the screen's pixel ratio.
    m_screenRatio = 0.0;
    move(r.topLeft());
    if (!m_placementRunning) {
        m_placementRunning = true;
        m_placementTicks = PlacementCountdown;
        m_placementTimer.start(PlacementIntervalMs);
    }
}

void AppCustomWindow::onTimerEvent()
{
    --m_placementTicks;
    const QScreen *primary = primaryScreen();
    if (primary) {
        const QSize childPlacement = placementSize();
        const QRect r = tickTarget(mainWindow, primary->availableGeometry().topLeft(), parentSizeOf(this),
                                   childPlacement);
        if (!mainWindow)
            resize(childPlacement);
        storedGeometry = r;
        QRect constrained = r;
        applySizeConstraints(constrained);
        // A one-pixel nudge makes the window system take the position even when it did not change.
        move(r.topLeft());
        move(r.topLeft() + QPoint(1, 0));
        move(r.topLeft());
    }
    // A screen change after this tick restarts the countdown.
    m_placementRunning = false;
    if (m_placementTicks >= 0)
        return;

    m_applyStoredGeometry = true;
    m_placementTimer.stop();
    if (!mainWindow)
        return;
    centreModalWidget();
    if (AppCustomWindow *main = findMainWindow()) {
        main->raise();
        main->activateWindow();
    }
    // The plug-in window, when one is open, comes to the front through the move request itself.
    const QPoint p = pluginWindowPosition();
    PluginWindowLink::current().requestMove(p.x(), p.y(), true);
}

QPoint AppCustomWindow::pluginWindowPosition() const
{
    const QScreen *s = screen();
    const AppCustomWindow *main = findMainWindow();
    if (!s || !main)
        return QPoint(0, 0);
    return pluginWindowPositionFor(main->frameGeometry(), s->availableGeometry().size());
}

bool AppCustomWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // Keeps an open plug-in window in front of every frameless window, where it is.
        const QPoint p = pluginWindowPosition();
        PluginWindowLink::current().requestMove(p.x(), p.y(), false);
    }
    return QWidget::event(event);
}
