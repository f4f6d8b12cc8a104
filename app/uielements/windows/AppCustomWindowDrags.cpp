// The frame's own behaviour: hover feedback and cursors of the hit areas, moving by the title
// bar, resizing by the margin, the title-bar buttons, and maximising to a screen's work area.
// Every geometry change of a drag goes through applySizeConstraints.

#include "uielements/windows/AppCustomWindow.h"

#include "uielements/PaintPrimitives.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <cstdlib>

using namespace windowgeometry;

namespace {

// Replaces the application's override cursor; one is set when there is none yet, so entering
// areas never grows Qt's cursor stack.
void setFrameCursor(Qt::CursorShape shape)
{
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(shape));
    else
        QGuiApplication::setOverrideCursor(QCursor(shape));
}

// Event positions to whole pixels, halves away from zero.
QPoint rounded(const QPointF &point)
{
    return QPoint(int(std::round(point.x())), int(std::round(point.y())));
}

bool startSystemDrag(QWindow *window, Qt::Edges edges)
{
    if (!window)
        return false;
    return edges ? window->startSystemResize(edges) : window->startSystemMove();
}

// The window edges each resize handle moves, in the ring order of the handles.
Qt::Edges handleEdges(int handle)
{
    switch (handle) {
    case TopLeftCorner:
        return Qt::TopEdge | Qt::LeftEdge;
    case TopEdge:
        return Qt::TopEdge;
    case TopRightCorner:
        return Qt::TopEdge | Qt::RightEdge;
    case RightEdge:
        return Qt::RightEdge;
    case BottomRightCorner:
        return Qt::BottomEdge | Qt::RightEdge;
    case BottomEdge:
        return Qt::BottomEdge;
    case BottomLeftCorner:
        return Qt::BottomEdge | Qt::LeftEdge;
    default:
        return Qt::LeftEdge;
    }
}

} // namespace

AppCustomWindow::SystemDrag AppCustomWindow::systemDrag = startSystemDrag;

AppCustomWindowActiveArea::AppCustomWindowActiveArea(AppCustomWindow *owner, int index)
    : QWidget(owner)
    , owner(owner)
    , index(index)
{
    raise();
}

AppCustomWindowActiveArea::~AppCustomWindowActiveArea() = default;

void AppCustomWindowActiveArea::enterEvent(QEnterEvent *event)
{
    event->accept();
    if (index < IconArea) {
        if (owner->m_maximized || !owner->m_dragStates[size_t(index)].enabled || owner->m_blocked)
            return;
        const QWidget *content = owner->m_content;
        const bool widthFixed = content && content->minimumWidth() == content->maximumWidth();
        const bool heightFixed = content && content->minimumHeight() == content->maximumHeight();
        if (const auto shape = frameCursor(index, content != nullptr, widthFixed, heightFixed))
            setFrameCursor(*shape);
        return;
    }
    const auto titleBar = [this] {
        owner->iconHovered = true;
        owner->titleHovered = true;
    };
    switch (index) {
    case MinimizeButton:
        owner->props.mmzEnable ? void(owner->minimizeHovered = true) : titleBar();
        break;
    case MaximizeButton:
        owner->props.mxzEnable ? void(owner->maximizeHovered = true) : titleBar();
        break;
    case CloseButton:
        owner->props.clsEnable ? void(owner->closeHovered = true) : titleBar();
        break;
    default:
        titleBar();
        break;
    }
    owner->update();
}

void AppCustomWindowActiveArea::leaveEvent(QEvent *event)
{
    setFrameCursor(Qt::ArrowCursor);
    owner->clearDragStates();
    owner->update();
    event->accept();
}

void AppCustomWindowActiveArea::paintEvent(QPaintEvent *)
{
    // Practically invisible, but it makes the transparent margin take the mouse.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    PaintRoundedRect cover;
    cover.rect = rect();
    cover.brush = QBrush(Palette::withAlpha(Palette::Black, 1), Qt::SolidPattern);
    cover.draw(painter);
}

void AppCustomWindow::clearDragStates()
{
    iconHovered = titleHovered = minimizeHovered = maximizeHovered = closeHovered = false;
    for (DragState &state : m_dragStates)
        state.active = false;
}

QSize AppCustomWindow::constrainSize(const QSize &windowSize) const
{
    const int b = borderWidth;
    const int t = titleBarHeight;
    int cw = windowSize.width() - 2 * b;
    int ch = windowSize.height() - t - 2 * b;
    if (m_content) {
        if (cw < m_content->minimumWidth())
            cw = m_content->minimumWidth();
        else if (cw > m_content->maximumWidth())
            cw = m_content->maximumWidth();
        if (ch < m_content->minimumHeight())
            ch = m_content->minimumHeight();
        else if (ch > m_content->maximumHeight())
            ch = m_content->maximumHeight();
    }
    cw = std::max(cw, MinimumContentWidth);
    ch = std::max(ch, 1);
    if (props.keepRatio) {
        const int previousWidth = m_lastGeometry.width() - 2 * b;
        const int previousHeight = m_lastGeometry.height() - 2 * b - t;
        const int dw = std::abs(previousWidth - cw);
        const int dh = std::abs(previousHeight - ch);
        if (dw > dh)
            ch = int(float(cw) / props.ratio);
        else if (dw < dh)
            cw = int(float(ch) * props.ratio);
    }
    return QSize(cw + 2 * b, ch + 2 * b + t);
}

void AppCustomWindow::applySizeConstraints(QRect &r)
{
    const QSize s = constrainSize(r.size());
    if (s != r.size()) {
        // An edge dragged past a limit stays where it was last applied; the opposite edge of a
        // drag keeps its place.
        const int left = m_lastGeometry.left();
        if ((r.width() > s.width() && r.left() < left) || (r.width() < s.width() && r.left() > left))
            r = QRect(left, r.top(), s.width(), r.height());
        else if (r.left() == left && r.width() != s.width())
            r.setWidth(s.width());
        const int top = m_lastGeometry.top();
        if ((r.height() > s.height() && r.top() < top) || (r.height() < s.height() && r.top() > top))
            r = QRect(r.left(), top, r.width(), s.height());
        else if (r.top() == top && r.height() != s.height())
            r.setHeight(s.height());
    }
    m_lastGeometry = r;
    setGeometry(r);
}

void AppCustomWindow::toggleMaximized()
{
    if (m_maximized) {
        setGeometry(m_restoreGeometry);
        m_maximized = false;
        return;
    }
    m_restoreGeometry = geometry();
    QList<ScreenArea> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append({screen->geometry(), screen->availableGeometry()});
    const int chosen = maximizeScreen(m_restoreGeometry, areas);
    if (chosen < 0)
        return;
    const QRect &workArea = areas[chosen].workArea;
    setGeometry(maximizedGeometry(workArea, constrainSize(workArea.size()), m_restoreGeometry));
    m_maximized = true;
}

void AppCustomWindow::startMoveDrag(const QPoint &globalPosition)
{
    DragState &move = m_dragStates[MoveDrag];
    move.active = true;
    move.last = globalPosition;
    if (!m_maximized)
        return;
    // Restored in place under the pointer: at the screen's left edge, top and size kept.
    QRect restored = m_restoreGeometry;
    const QScreen *s = screen();
    if (s)
        restored.moveLeft(s->geometry().left());
    m_restoreGeometry = restored;
    m_dragGeometry = restored;
    applySizeConstraints(restored);
    m_maximized = false;
    relayoutAreas();
    updateTopLevel();
}

bool AppCustomWindow::handOverDrag(int index)
{
    const bool move = index == MoveDrag;
    // The window system knows no aspect ratio: such windows keep resizing by the frame's rule.
    if (!systemDrag || (!move && props.keepRatio))
        return false;
    if (!move) {
        // The window system's resize keeps to the limits the frame's own drags would.
        const QSize largest(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setMinimumSize(constrainSize(QSize(0, 0)));
        setMaximumSize(constrainSize(largest).boundedTo(largest));
    }
    if (!systemDrag(windowHandle(), move ? Qt::Edges() : handleEdges(index)))
        return false;
    m_dragStates[size_t(index)].active = false;
    return true;
}

void AppCustomWindow::mousePressEvent(QMouseEvent *event)
{
    clearDragStates();
    const QPoint p = rounded(event->position());
    const QPoint global = rounded(event->globalPosition());
    const auto on = [&](int area) { return hits(m_frameRects[size_t(area)], p); };
    const bool move = on(IconArea) || on(TitleArea) || (on(MinimizeButton) && !props.mmzEnable)
        || (on(MaximizeButton) && !props.mxzEnable) || (on(CloseButton) && !props.clsEnable);
    if (!move) {
        for (int i = 0; i < IconArea; ++i) {
            if (on(i) && !m_blocked) {
                m_dragStates[size_t(i)].active = true;
                m_dragStates[size_t(i)].last = global;
                // Only a drag the frame would carry out is offered to the window system.
                if (m_dragStates[size_t(i)].enabled && !m_maximized)
                    handOverDrag(i);
                break;
            }
        }
        // Enabled buttons act on release.
        event->accept();
        return;
    }
    // Not refused while blocked: the overlay then covers the title bar.
    startMoveDrag(global);
    handOverDrag(MoveDrag);
    event->accept();
}

void AppCustomWindow::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint g = rounded(event->globalPosition());
    DragState &move = m_dragStates[MoveDrag];
    if (move.active) {
        const QPoint delta = g - move.last;
        move.last = g;
        QRect target = geometry().translated(delta);
        m_dragGeometry = target;
        applySizeConstraints(target);
        return;
    }
    if (m_maximized)
        return;
    for (int i = 0; i < IconArea; ++i) {
        DragState &state = m_dragStates[size_t(i)];
        if (!state.enabled || !state.active)
            continue;
        const QPoint delta = g - state.last;
        state.last = g;
        QRect target = geometry();
        const bool moveLeft = i == TopLeftCorner || i == BottomLeftCorner || i == LeftEdge;
        const bool moveTop = i == TopLeftCorner || i == TopEdge || i == TopRightCorner;
        const bool moveRight = i == TopRightCorner || i == RightEdge || i == BottomRightCorner;
        const bool moveBottom = i == BottomRightCorner || i == BottomEdge || i == BottomLeftCorner;
        if (moveLeft)
            target.setLeft(target.left() + delta.x());
        if (moveTop)
            target.setTop(target.top() + delta.y());
        if (moveRight)
            target.setRight(target.right() + delta.x());
        if (moveBottom)
            target.setBottom(target.bottom() + delta.y());
        applySizeConstraints(target);
        return;
    }
}

void AppCustomWindow::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    bool dragging = false;
    for (const DragState &state : m_dragStates)
        dragging = dragging || state.active;
    if (dragging) {
        if (m_dragStates[MoveDrag].active)
            m_dragGeometry = geometry();
        QRect current = geometry();
        applySizeConstraints(current);
        relayoutAreas();
        return;
    }
    const QPoint p = rounded(event->position());
    const auto on = [&](int area) { return hits(m_frameRects[size_t(area)], p); };
    if (on(CloseButton) && props.clsEnable && !m_blocked) {
        // The close question runs a local loop, in which this window may be deleted.
        const QPointer<AppCustomWindow> self(this);
        close();
        if (!self)
            return;
    } else if (on(MinimizeButton) && props.mmzEnable && !m_blocked)
        showMinimized();
    else if (on(MaximizeButton) && props.mxzEnable && !m_blocked)
        toggleMaximized();
    QRect current = geometry();
    applySizeConstraints(current);
}

void AppCustomWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double-click on the title bar does not maximise.
    event->accept();
}
