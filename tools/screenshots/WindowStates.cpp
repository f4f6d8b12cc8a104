// The frameless window, its close question and the dialog frame, at the main window's size.

#include "ScreenshotRegistry.h"

#include "uielements/PaintPrimitives.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/windows/AppCustomWindow.h"
#include "uielements/windows/AppMessageBox.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QIcon>
#include <QPainter>

namespace {

// Every state below is grabbed at this size, and main.cpp's render fails a state whose grab comes
// out at any other size; it is 14 wider and 44 taller than the content's minimum.
const QSize FrameSize(1054, 684);

// Stands in for the main window's screens: its limits, title and icon, and a caption.
class SampleContent : public QWidget
{
public:
    SampleContent()
    {
        // Together with the maximum height, this pins the content's height at 640 while its width
        // may still grow past 1040.
        setMinimumSize(1040, 640);
        setMaximumHeight(640);
        setWindowTitle(AppCustomWindow::MainWindowTitle);
        QPixmap icon(QStringLiteral(":/resources/running_man.png"));
        QPainter tint(&icon);
        // SourceIn keeps the icon's alpha and replaces every colour with Palette::Green, so the
        // icon's shape shows in one colour.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(icon.rect(), Palette::Green);
        // The painter is ended before the pixmap is turned into an icon.
        tint.end();
        setWindowIcon(QIcon(icon));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        PaintText caption(QStringLiteral("Content 1040 x 640"));
        caption.rect = rect();
        caption.color = Palette::Grey105;
        caption.pixelSize = 14;
        caption.draw(painter, true);
    }
};

std::unique_ptr<QWidget> frame(bool withContent)
{
    // A fresh top-level window is built for each grab, so a hover, box or maximized state from one
    // grab never carries into the next.
    return std::make_unique<AppCustomWindow>(nullptr, withContent ? new SampleContent : nullptr, true);
}

// The offscreen pointer may rest over the title bar when the window shows: no hover then.
void unhovered(QWidget &widget)
{
    // Every state in this file builds its widget with frame(), so the cast to AppCustomWindow
    // holds.
    auto &window = static_cast<AppCustomWindow &>(widget);
    window.clearDragStates();
    window.update();
}

// The grab hook that enters one of the frame's hit areas.
std::function<void(QWidget &)> entering(int area)
{
    return [area](QWidget &widget) {
        auto &window = static_cast<AppCustomWindow &>(widget);
        // Clearing first leaves the chosen area as the only hovered one.
        unhovered(window);
        // The event is sent synchronously, and main.cpp grabs right after this hook, so no later
        // leave event can clear the hover.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(window.activeArea(area), &enter);
    };
}

// Keeps a box alive as long as its window.
class BoxKeeper : public QObject
{
public:
    // The window becomes the keeper's QObject parent, so the box is deleted with the window when
    // render drops its widget.
    explicit BoxKeeper(AppCustomWindow *window)
        : QObject(window)
        , box(window)
    { }
    AppMessageBox box;
};

void showCloseQuestion(QWidget &widget)
{
    auto &window = static_cast<AppCustomWindow &>(widget);
    unhovered(window);
    auto *keeper = new BoxKeeper(&window);
    // The box is filled with the close question before it is shown inside the window.
    AppCustomWindow::prepareCloseQuestion(keeper->box);
    keeper->box.showInWindow();
}

void showDialog(QWidget &widget)
{
    auto &window = static_cast<AppCustomWindow &>(widget);
    unhovered(window);
    // Parented to the content widget, so showDialog is only registered for states built with
    // content.
    auto *dialog = new ColorDialog(window.content());
    dialog->updateGeometry();
    dialog->setPixmap(QPixmap(QStringLiteral(":/resources/warning.png")))
        .setPixmapHeight(40)
        .setHeader(QStringLiteral("Output device not started"))
        .setText(QStringLiteral("The output of Stream could not be opened.\nCheck that the device is "
                                "connected\nand not in use by another program."))
        .addButton(QStringLiteral("Retry"), ColorStyle::green())
        .addButton(QStringLiteral("Cancel"), ColorStyle::light());
    // Raised so that it stacks above any other children of the content.
    dialog->raise();
    dialog->show();
}

const screenshots::Registrar windowStates([] {
    const QString area = QStringLiteral("windows");
    // Each entry gives the area, the state's name, the grab size, a builder and a hook run just
    // before the grab; main.cpp writes it to windows/<name>.png.
    screenshots::add(
        {area, QStringLiteral("frame-empty"), FrameSize, [] { return frame(false); }, unhovered});
    screenshots::add(
        {area, QStringLiteral("frame-content"), FrameSize, [] { return frame(true); }, unhovered});
    screenshots::add({area, QStringLiteral("frame-title-hovered"), FrameSize, [] { return frame(true); },
                      entering(windowgeometry::TitleArea)});
    screenshots::add({area, QStringLiteral("frame-close-hovered"), FrameSize, [] { return frame(true); },
                      entering(windowgeometry::CloseButton)});
    screenshots::add({area, QStringLiteral("frame-maximized"), FrameSize, [] { return frame(true); },
                      [](QWidget &widget) {
                          unhovered(widget);
                          // Runs after render has already resized the window to FrameSize, so the
                          // grab must still come out at that size to count.
                          static_cast<AppCustomWindow &>(widget).toggleMaximized();
                      }});
    screenshots::add(
        {area, QStringLiteral("close-question"), FrameSize, [] { return frame(true); }, showCloseQuestion});
    screenshots::add({area, QStringLiteral("dialog"), FrameSize, [] { return frame(true); }, showDialog});
});

} // namespace
