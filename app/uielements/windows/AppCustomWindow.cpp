/*
 * Builds the frameless window and paints its title bar. The constructor creates the overlay and
 * one hit area per frame rectangle, connects screen changes through queued connections, and adds
 * the window to a process-wide list that the destructor leaves again. setContent adopts the
 * content widget and turns its limits into the window's, while updateLayout and relayoutAreas
 * recompute the frame rectangles from the size and place the content, the hit areas and the
 * overlay. Show, hide and close carry the window's state to the windows it blocks, to its
 * companion and, when confirmation is on, to a question box.
 */
#include "uielements/windows/AppCustomWindow.h"

#include "settings/AppSettings.h"
#include "settings/SettingsStore.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/windows/AppMessageBox.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

using namespace windowgeometry;

namespace {

// A function-local static, built on first use; it holds plain pointers, which the constructor
// appends and the destructor removes.
QList<AppCustomWindow *> &registry()
{
    static QList<AppCustomWindow *> windows;
    return windows;
}

// A widget not yet on a screen has no QScreen, and its density then counts as 1.0.
double screenRatioOf(const QWidget *widget)
{
    const QScreen *screen = widget->screen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

void fill(QPainter &painter, const QRect &rect, const QColor &color)
{
    PaintRoundedRect area;
    area.rect = rect;
    area.brush = QBrush(color, Qt::SolidPattern);
    area.draw(painter);
}

} // namespace

// Together with the mainWindow flag, this title is what findMainWindow matches.
const QString AppCustomWindow::MainWindowTitle = QStringLiteral("Tovalo Quillon");

const QList<AppCustomWindow *> &customWindowRegistry()
{
    return registry();
}

AppCustomWindow::AppCustomWindow(QWidget *parent, QWidget *content, bool mainWindow)
    : QWidget(parent)
    , mainWindow(mainWindow)
    , m_overlay(new AppBlockingFrame(this))
{
    kit::registerColorSet();
    // Hit area i takes frame rectangle i in relayoutAreas, so the order of the areas follows the
    // frame's area numbering.
    for (int i = 0; i < ActiveAreaCount; ++i)
        m_activeAreas[size_t(i)] = new AppCustomWindowActiveArea(this, i);

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);

    // An alpha of 192 out of 255; the overlay stays hidden until setBlocked(true) activates it.
    m_overlay->fade(192);
    m_overlay->repaint();

    setContent(content);

    // Screens added later are not connected; their arrival re-places the window at its next move.
    for (QScreen *screen : QGuiApplication::screens()) {
        connect(screen, &QScreen::virtualGeometryChanged, this, &AppCustomWindow::onVirtualGeometryChanged,
                Qt::QueuedConnection);
        connect(screen, &QScreen::orientationChanged, this, &AppCustomWindow::onOrientationChanged,
                Qt::QueuedConnection);
    }
    connect(qApp, &QGuiApplication::screenRemoved, this, &AppCustomWindow::onScreenRemoved,
            Qt::QueuedConnection);
    connect(qApp, &QGuiApplication::screenAdded, this, &AppCustomWindow::onScreenAdded, Qt::QueuedConnection);
    // The timer repeats (setSingleShot(false) below) until it is stopped.
    connect(&m_placementTimer, &QTimer::timeout, this, &AppCustomWindow::onTimerEvent, Qt::QueuedConnection);

    storedGeometry = QRect(0, 0, 1024, 610);
    m_placementTimer.setSingleShot(false);
    // Cached so that moveEvent can tell when the window has reached a screen of another density.
    m_screenRatio = screenRatioOf(this);

    registry().append(this);
}

AppCustomWindow::~AppCustomWindow()
{
    // The QPointer reads null when the content is already gone, and deleting null does nothing.
    delete m_content.data();
    // Once removed, owningWindow and findMainWindow no longer return this window.
    registry().removeOne(this);
}

void AppCustomWindow::setOptions(const AppCustomWindowOptions &options)
{
    // A corner resizes only when both of its edges do: with resizeTop false, the top edge and both
    // top corners stop resizing, and the bottom corners keep resizing as long as their edges do.
    setKeepRatio(options.keepRatio);
    setRatio(options.ratio);
    m_dragStates[TopEdge].enabled = options.resizeTop;
    m_dragStates[RightEdge].enabled = options.resizeRight;
    m_dragStates[BottomEdge].enabled = options.resizeBottom;
    m_dragStates[LeftEdge].enabled = options.resizeLeft;
    m_dragStates[TopLeftCorner].enabled = options.resizeTop && options.resizeLeft;
    m_dragStates[TopRightCorner].enabled = options.resizeTop && options.resizeRight;
    m_dragStates[BottomRightCorner].enabled = options.resizeRight && options.resizeBottom;
    m_dragStates[BottomLeftCorner].enabled = options.resizeBottom && options.resizeLeft;
    update();
}

void AppCustomWindow::setContent(QWidget *content)
{
    // Only the signal links from the old content to this window are cut; the old widget is neither
    // deleted nor reparented here.
    if (m_content && m_content != content)
        disconnect(m_content, nullptr, this, nullptr);
    m_content = content;
    if (!content)
        return;
    updateLayout();

    // The window adds the margins and the title bar to the content's limits: with borderWidth 7
    // and titleBarHeight 30, a content of at least 300 x 200 gives a window of at least 314 x 244.
    const int b2 = 2 * borderWidth;
    setMinimumWidth(content->minimumWidth() + b2);
    setMinimumHeight(content->minimumHeight() + b2 + titleBarHeight);
    // A content without a maximum leaves the window without one.
    setMaximumWidth(content->maximumWidth() >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX
                                                               : content->maximumWidth() + b2);
    // An unbounded content maximum is passed on unchanged, because adding the frame to
    // QWIDGETSIZE_MAX would exceed Qt's largest size.
    setMaximumHeight(content->maximumHeight() >= QWIDGETSIZE_MAX
                         ? QWIDGETSIZE_MAX
                         : content->maximumHeight() + b2 + titleBarHeight);

    setWindowIcon(content->windowIcon());
    setWindowTitle(content->windowTitle());
    // This window is the context object, so these lambdas end with it; replacing the content
    // disconnects them.
    connect(content, &QWidget::windowIconChanged, this, [this](const QIcon &icon) {
        setWindowIcon(icon);
        update();
    });
    connect(content, &QWidget::windowTitleChanged, this, [this](const QString &title) {
        setWindowTitle(title);
        update();
    });

    // Reparenting hides a widget in Qt, so the content is laid out again and shown afterwards.
    content->setParent(this);
    updateLayout();
    content->show();
}

void AppCustomWindow::updateLayout()
{
    // For a 1024 x 610 window, the content area comes out at 1010 x 566, placed at (7, 37).
    m_frameRects = windowgeometry::frameRects(size());
    if (m_content)
        m_content->setGeometry(m_frameRects[ContentArea]);
}

void AppCustomWindow::relayoutAreas()
{
    updateLayout();
    for (int i = 0; i < ActiveAreaCount; ++i)
        m_activeAreas[size_t(i)]->setGeometry(m_frameRects[size_t(i)]);
    if (m_content)
        m_content->setGeometry(m_frameRects[ContentArea]);
    // The overlay spans the title bar and the content but not the margin, so the edge and corner
    // hit areas stay reachable.
    m_overlay->setGeometry(m_frameRects[TitleBarAndContent]);
}

void AppCustomWindow::updateTopLevel()
{
    // A parent, if there is one, repaints its whole top-level window as well.
    if (parentWidget())
        parentWidget()->window()->update();
    for (QWidget *child : findChildren<QWidget *>())
        child->update();
    update();
    m_overlay->update();
}

void AppCustomWindow::paintEvent(QPaintEvent *event)
{
    // Only the parts the repaint reaches: a child's update (a meter, the equaliser's spectrum)
    // repaints the frame under it, and the title's picture and the buttons lie elsewhere.
    const QRegion &region = event->region();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QColor &regular = props.baseColors.regular;
    const QColor &faded = props.baseColors.faded;
    const QColor &titleColor = (iconHovered || titleHovered) ? regular : faded;
    const float dpr = float(screenRatioOf(this));

    // The content area is painted on every repaint, since a child's update repaints the frame
    // beneath it.
    fill(painter, m_frameRects[ContentArea], faded);
    // The title bar runs from the icon to the close button, so a repaint that misses this span
    // draws nothing more.
    const QRect titleBar = m_frameRects[IconArea].united(m_frameRects[CloseButton]);
    if (!region.intersects(titleBar))
        return;
    fill(painter, m_frameRects[IconArea], titleColor);
    fill(painter, m_frameRects[TitleArea], titleColor);

    if (m_content && region.intersects(m_frameRects[IconArea])) {
        // The pixmap is asked for at the area's size and drawn at half that scale; a window
        // without an icon yields a null pixmap and draws none.
        const QPixmap iconPicture = windowIcon().pixmap(m_frameRects[IconArea].size());
        PaintPixmap icon(iconPicture);
        icon.rect = m_frameRects[IconArea];
        icon.scale = 0.5f;
        if (!iconPicture.isNull())
            icon.draw(painter, dpr, true);
    }
    if (m_content && region.intersects(m_frameRects[TitleArea]))
        paintTitle(painter);

    struct Button
    {
        int area;
        bool enabled;
        bool hovered;
        const char *picture;
    };
    const Button buttons[] = {
        {MinimizeButton, props.mmzEnable, minimizeHovered, ":/resources/minimize.png"},
        {MaximizeButton, props.mxzEnable, maximizeHovered, ":/resources/maximize.png"},
        {CloseButton, props.clsEnable, closeHovered, ":/resources/close.png"},
    };
    for (const Button &button : buttons) {
        const QRect &rect = m_frameRects[size_t(button.area)];
        if (!region.intersects(rect))
            continue;
        // A disabled button has no picture and takes the title bar's hover colour, since hovering
        // it counts as hovering the title.
        if (!button.enabled) {
            fill(painter, rect, titleHovered ? regular : faded);
            continue;
        }
        fill(painter, rect, button.hovered ? regular : faded);
        // While the frame keeps the window maximised, a translucent green lies over the maximise
        // button.
        if (button.area == MaximizeButton && m_maximized)
            fill(painter, rect, Palette::withAlpha(Palette::Green, 192));
        if (button.area == CloseButton && closeHovered)
            fill(painter, rect, Palette::withAlpha(Palette::Red, 192));
        PaintPixmap picture{QPixmap(QString::fromLatin1(button.picture))};
        picture.rect = rect;
        picture.scale = 0.3f;
        picture.tint = true;
        picture.color = Palette::White;
        picture.draw(painter, dpr, true);
    }

    const QRect &icon = m_frameRects[IconArea];
    // QRect's bottom is inclusive, hence the +1: with a bottom of 36 and a line width of 2, the
    // line covers rows 35 and 36 across the window's width less both margins.
    fill(painter,
         QRect(icon.left(), icon.bottom() - titleLineWidth + 1, width() - 2 * borderWidth, titleLineWidth),
         regular);
}

void AppCustomWindow::paintTitle(QPainter &painter)
{
    // Drawn into an image at the screen's pixel density and then tinted white, so that small
    // titles stay crisp.
    const QRect &title = m_frameRects[TitleArea];
    // The box is the title area less titleTextHeight in width and one text line high, centred in
    // the title area.
    QRect box(0, 0, title.width() - titleTextHeight, titleTextHeight);
    box.moveCenter(title.center());
    // A title area narrower than the text height leaves no room, and nothing is drawn.
    if (box.width() <= 0)
        return;
    const float dpr = float(screenRatioOf(this));
    // The image is sized in device pixels: a 200 x 12 box at a ratio of 2 gives a 400 x 24 image,
    // drawn back into the box at the same ratio.
    QImage image(int(float(box.width()) * dpr), int(float(box.height()) * dpr), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter imagePainter(&image);
        imagePainter.setFont(painter.font());
        PaintText text(windowTitle());
        text.rect = image.rect();
        text.color = Palette::White;
        text.alignment = Qt::AlignLeft;
        text.pixelSize = 10;
        text.fitPixelSize = true;
        text.elide = true;
        text.draw(imagePainter, false);
    }
    PaintPixmap picture(QPixmap::fromImage(image));
    picture.rect = box;
    picture.tint = true;
    picture.color = Palette::White;
    picture.draw(painter, dpr, false);
}

void AppCustomWindow::moveEvent(QMoveEvent *event)
{
    // Each move is remembered as the geometry to restore on the next show.
    storedGeometry = geometry();
    const double ratio = screenRatioOf(this);
    if (ratio != m_screenRatio) {
        m_screenRatio = ratio;
        relayoutAreas();
        updateTopLevel();
    }
    event->accept();
    // A screen that arrived since the last move is only acted on now, when the window is moved.
    if (m_screenAdded) {
        m_screenAdded = false;
        fitToScreens();
    }
}

void AppCustomWindow::resizeEvent(QResizeEvent *event)
{
    // During a title-bar drag, the unconstrained drag target is stored, while the constrained one
    // is applied; this branch does not lay the areas out again.
    if (m_dragStates[MoveDrag].active) {
        QRect target = m_dragGeometry;
        applySizeConstraints(target);
        storedGeometry = m_dragGeometry;
    } else if (m_applyStoredGeometry) {
        m_applyStoredGeometry = false;
        QRect target = storedGeometry;
        applySizeConstraints(target);
        relayoutAreas();
    } else {
        storedGeometry = geometry();
        relayoutAreas();
    }
    event->accept();
}

void AppCustomWindow::showEvent(QShowEvent *event)
{
    // Placed before Qt shows it, so the first frame appears in the right place.
    placeOnShow();
    // QPointer entries read null for windows already deleted, and those are skipped.
    for (const QPointer<AppCustomWindow> &window : std::as_const(m_blockableWindows))
        if (window)
            window->setBlocked(true);
    QWidget::showEvent(event);
    if (companionWindow)
        companionWindow->show();
    event->accept();
}

void AppCustomWindow::hideEvent(QHideEvent *event)
{
    for (const QPointer<AppCustomWindow> &window : std::as_const(m_blockableWindows))
        if (window)
            window->setBlocked(false);
    if (companionWindow)
        companionWindow->hide();
    event->accept();
}

void AppCustomWindow::closeEvent(QCloseEvent *event)
{
    // Without handleClose, or when the stored settings say not to ask, the window closes at once.
    if (!props.handleClose) {
        QWidget::closeEvent(event);
        return;
    }
    // Without a store the default applies: ask.
    const bool ask = SettingsStore::instance() ? SettingsStore::loadAppSettings().app_ask_close : true;
    if (!ask) {
        QWidget::closeEvent(event);
        return;
    }
    AppMessageBox box(this);
    // exec returns the label of the chosen button, so only "Yes" accepts the close.
    prepareCloseQuestion(box);
    // The box's loop may outlive this window; only the event is touched afterwards.
    if (box.exec() == QLatin1String("Yes"))
        event->accept();
    else
        event->ignore();
}

void AppCustomWindow::prepareCloseQuestion(AppMessageBox &box)
{
    // Both answers use the same default button colours; each setter returns the box, which lets
    // the calls chain.
    const ColorSet grey = AppMessageBox::defaultButtonColors();
    box.setTitle(QStringLiteral("Are you sure you want to close the application?"))
        .setText(QStringLiteral("Any ongoing streams will be interrupted."))
        .addButton(QStringLiteral("Yes"), grey)
        .addButton(QStringLiteral("No"), grey);
}

void AppCustomWindow::setBlocked(bool blocked)
{
    // The overlay hides the content: its meters stop repainting under it until it goes.
    kit::holdLiveRepaints(this, blocked);
    // The overlay is raised and shown, or hidden, before the flag changes.
    if (blocked)
        m_overlay->activate();
    else
        m_overlay->deactivate();
    m_blocked = blocked;
}

void AppCustomWindow::addBlockableWindow(AppCustomWindow *window)
{
    // Repeated windows are kept; each one is blocked and unblocked once per entry.
    m_blockableWindows.append(window);
}

AppCustomWindow *AppCustomWindow::owningWindow(QObject *object)
{
    // Each ancestor is compared by pointer with the registered windows, so only live frameless
    // windows match, the object itself included.
    for (QObject *o = object; o; o = o->parent()) {
        for (AppCustomWindow *window : registry())
            if (window == o)
                return window;
    }
    return nullptr;
}

AppCustomWindow *AppCustomWindow::findMainWindow()
{
    // Needs both the mainWindow flag and the title; the first such window in construction order
    // wins.
    for (AppCustomWindow *window : registry())
        if (window->mainWindow && window->windowTitle() == MainWindowTitle)
            return window;
    return nullptr;
}
