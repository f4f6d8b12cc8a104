#pragma once

// The program's own top-level window frame. The system frame is off; the window draws its
// title bar (icon, title, minimise, maximise and close), keeps a transparent margin around
// itself in which it is resized, and wraps exactly one content widget. It moves, resizes,
// maximises and places itself, and owns the overlay that blocks it while a box or a child
// window is open. The main window, the T-EQ window and the T-FX window are frameless windows.
//
// The frame: a window of W x H keeps a margin of borderWidth (7) on every side; the title bar
// is titleBarHeight (30) high; the content fills the rest, (W - 14) x (H - 44), at (7, 37).
//
// Its definitions: AppCustomWindow.cpp (the frame, its painting and its content),
// AppCustomWindowDrags.cpp (hover feedback, moves, resizes, title-bar buttons, maximise) and
// AppCustomWindowPlacement.cpp (placement on show, modal widgets, screen changes, the plug-in
// window kept in front).

#include "uielements/kit/ColorStyle.h"
#include "uielements/windows/AppBlockingFrame.h"
#include "uielements/windows/WindowGeometry.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class AppCustomWindow;
class AppMessageBox;
class QScreen;

// The options of the frame's mouse resizing: an edge resizes when its flag is set, a corner
// when both of its edges are; keepRatio keeps the content's width : height at ratio.
struct AppCustomWindowOptions
{
    bool keepRatio = false;
    float ratio = 1.0f;
    bool resizeTop = true;
    bool resizeBottom = true;
    bool resizeLeft = true;
    bool resizeRight = true;
};

struct AppCustomWindowProperties : ColorStyle
{
    AppCustomWindowProperties() { lightColors = ColorStyle::green(); }

    bool mmzEnable = true; // the minimise button is shown and works
    bool mxzEnable = true; // the maximise button is shown and works
    bool clsEnable = true; // the close button is shown and works
    bool handleClose = false; // closing asks for confirmation
    bool keepRatio = false; // resizing keeps the content's aspect ratio
    float ratio = 1.0f; // content width : content height
};

// One transparent hit area of the frame (a margin edge or corner, the icon, the title or a
// button). It shows the resize cursor and the title bar's hover colours; the mouse presses,
// moves and releases themselves go on to the window.
class AppCustomWindowActiveArea : public QWidget
{
    Q_OBJECT
public:
    AppCustomWindowActiveArea(AppCustomWindow *owner, int index);
    ~AppCustomWindowActiveArea() override;

    AppCustomWindow *const owner;
    const int index; // the frame rectangle it covers, 0 to 12

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

class AppCustomWindow : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(bool, mmzEnable, MmzEnable)
    QUILLON_KIT_PROPERTY(bool, mxzEnable, MxzEnable)
    QUILLON_KIT_PROPERTY(bool, clsEnable, ClsEnable)
    QUILLON_KIT_PROPERTY(bool, handleClose, HandleClose)
    QUILLON_KIT_PROPERTY(bool, keepRatio, KeepRatio)
    QUILLON_KIT_PROPERTY(float, ratio, Ratio)

public:
    explicit AppCustomWindow(QWidget *parent = nullptr, QWidget *content = nullptr, bool mainWindow = false);
    ~AppCustomWindow() override;

    AppCustomWindowProperties props;

    static constexpr int borderWidth = windowgeometry::BorderWidth;
    static constexpr int titleTextHeight = windowgeometry::TitleTextHeight;
    static constexpr int titleBarHeight = windowgeometry::TitleBarHeight;
    static constexpr int titleLineWidth = windowgeometry::TitleLineWidth;

    // The title by which the main window is found (its content sets it).
    static const QString MainWindowTitle; // "Tovalo Quillon"

    // The program's main window: its own placement rules, and it raises the plug-in window at
    // the end of a placement run.
    const bool mainWindow;
    // A window shown and hidden together with this one: the T-EQ and T-FX windows set the main
    // window's companion to themselves while they are open.
    QPointer<QWidget> companionWindow;
    // The size a child window is placed with (the T-EQ window 1020 x 600, the T-FX 609 x 533).
    QSize childSize{-1, -1};
    // The remembered geometry, restored when the window is shown again.
    QRect storedGeometry{0, 0, 1024, 610};

    void setOptions(const AppCustomWindowOptions &options);
    // Adopts a content widget: size limits from it, its window title and icon followed, made
    // this window's child. Null keeps the window empty.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // The frame's rectangles for the current size, and one hit area.
    const windowgeometry::FrameRects &frameRects() const { return m_frameRects; }
    QRect frameRect(int area) const { return m_frameRects[size_t(area)]; }
    AppCustomWindowActiveArea *activeArea(int index) const { return m_activeAreas[size_t(index)]; }

    // Recomputes the rectangles from the size and places the content.
    void updateLayout();
    // updateLayout, then places the hit areas, the content and the overlay.
    void relayoutAreas();
    // Repaints the top-level window above this one, every descendant, this window and its overlay.
    void updateTopLevel();

    // ---- Drags and maximise ----
    struct DragState
    {
        QPoint last;
        bool active = false;
        bool enabled = true;
    };
    const DragState &dragState(int i) const { return m_dragStates[size_t(i)]; }
    void clearDragStates();
    // The nearest window size the content allows: its limits, at least 150 pixels of content,
    // and the aspect ratio when keepRatio is set.
    QSize constrainSize(const QSize &windowSize) const;
    // Constrains r (changed in place) and makes it the window's geometry.
    void applySizeConstraints(QRect &r);
    void toggleMaximized();
    bool isMaximizedByFrame() const { return m_maximized; }

    // Hands a move (no edges) or a resize (the edges dragged) of window to the window system,
    // which places windows itself on desktops that ignore a program's positions (Wayland);
    // false when it cannot, and the frame then drags the window by its own moves. Replaceable
    // for tests; by default QWindow::startSystemMove and startSystemResize.
    using SystemDrag = std::function<bool(QWindow *window, Qt::Edges edges)>;
    static SystemDrag systemDrag;
    QRect restoreGeometryOfFrame() const { return m_restoreGeometry; }
    QRect lastGeometry() const { return m_lastGeometry; }

    bool iconHovered = false;
    bool titleHovered = false;
    bool minimizeHovered = false;
    bool maximizeHovered = false;
    bool closeHovered = false;

    // ---- Placement ----
    // Centres the application's active modal widget over the main window.
    void centreModalWidget();
    // Re-places the window after a screen change, then starts the placement run.
    void fitToScreens();
    // Where the plug-in window belongs: right of and below the main window's corner.
    QPoint pluginWindowPosition() const;
    QTimer &placementTimer() { return m_placementTimer; }
    int placementTicks() const { return m_placementTicks; }
    bool placementRunning() const { return m_placementRunning; }

    // ---- Blocking ----
    // Shows (true) or hides the overlay and sets the blocked flag.
    void setBlocked(bool blocked);
    bool isBlocked() const { return m_blocked; }
    AppBlockingFrame *overlay() const { return m_overlay; }
    // A window that this one blocks while it is shown (references only, duplicates kept).
    void addBlockableWindow(AppCustomWindow *window);

    // Fills a box with the question closing the application asks.
    static void prepareCloseQuestion(AppMessageBox &box);

    // ---- Registry ----
    // The frameless window a widget belongs to: the widget itself or its first ancestor that is
    // a live frameless window; null when none.
    static AppCustomWindow *owningWindow(QObject *object);
    // The main window ("Tovalo Quillon") among the live frameless windows; null when none.
    static AppCustomWindow *findMainWindow();

Q_SIGNALS:
    void screenClosed();

private Q_SLOTS:
    void onVirtualGeometryChanged(QRect r);
    void onOrientationChanged(Qt::ScreenOrientation orientation);
    void onScreenRemoved(const QScreen *s);
    void onScreenAdded(const QScreen *s);
    void onTimerEvent();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class AppCustomWindowActiveArea;

    void placeOnShow();
    QSize placementSize() const;
    void startMoveDrag(const QPoint &globalPosition);
    // Offers the drag of state index (MoveDrag or a handle) to systemDrag; true when the window
    // system took it, and the frame's own drag state is then cleared.
    bool handOverDrag(int index);
    void paintTitle(QPainter &painter);

    bool m_applyStoredGeometry = false;
    int m_placementTicks = 0;
    QTimer m_placementTimer;
    bool m_placementRunning = false;
    bool m_screenAdded = false;
    QRect m_dragGeometry;
    double m_screenRatio = 1.0;
    AppBlockingFrame *m_overlay;
    bool m_blocked = false;
    QList<QPointer<AppCustomWindow>> m_blockableWindows;
    QRect m_lastGeometry;
    QPointer<QWidget> m_content;
    windowgeometry::FrameRects m_frameRects;
    std::array<DragState, 9> m_dragStates;
    bool m_maximized = false;
    QRect m_restoreGeometry;
    std::array<AppCustomWindowActiveArea *, windowgeometry::ActiveAreaCount> m_activeAreas{};
};

// The process-wide list of live frameless windows, in the order they were built.
const QList<AppCustomWindow *> &customWindowRegistry();
