#include "uielements/equalizer/EqWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

EqWindow::EqWindow(QWidget *parent)
    : AppCustomWindow(parent, nullptr, false)
{
    setMinimumSize(EqScreen::ContentWidth, EqScreen::ContentHeight);
    m_screen = new EqScreen;
    setContent(m_screen);
    m_screen->setParent(this);
    m_screen->show();
    relayoutAreas();
    // Placed by its whole size, frame included, so that the window's centre is its owner's.
    childSize = QSize(EqScreen::ContentWidth + 2 * borderWidth,
                      EqScreen::ContentHeight + 2 * borderWidth + titleBarHeight);
    props.mmzEnable = false;
    props.mxzEnable = false;
    props.clsEnable = true;
    props.handleClose = false;
    AppCustomWindowOptions options;
    options.keepRatio = false;
    options.ratio = 1.0f;
    options.resizeTop = options.resizeBottom = options.resizeLeft = options.resizeRight = false;
    setOptions(options);
    if (AppCustomWindow *main = findMainWindow())
        main->companionWindow = this;
}

EqWindow::~EqWindow() = default;

void EqWindow::showEvent(QShowEvent *event)
{
    // The first show centres the whole window, frame included, on its owner (or the primary
    // screen's work area); later shows keep where the user moved it.
    if (!m_placed) {
        m_placed = true;
        QRect owner;
        if (parentWidget())
            owner = parentWidget()->window()->geometry();
        else if (const QScreen *primary = QGuiApplication::primaryScreen())
            owner = primary->availableGeometry();
        if (owner.isValid())
            storedGeometry = windowgeometry::centredIn(QRect(QPoint(0, 0), childSize), owner);
    }
    AppCustomWindow::showEvent(event);
}

void EqWindow::closeEvent(QCloseEvent *event)
{
    if (m_screen) {
        // Handlers of the screen may be waiting in a nested loop below this call: end the
        // waits, and let the screen go only once they have returned.
        m_screen->endWaits();
        m_screen->deleteLater();
    }
    if (AppCustomWindow *main = findMainWindow(); main && main->companionWindow == this)
        main->companionWindow = nullptr;
    AppCustomWindow::closeEvent(event);
    Q_EMIT screenClosed();
}
