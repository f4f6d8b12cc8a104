#pragma once

// Helpers of the frameless-window tests: contents with given limits, mouse events at window
// positions, and a recorder of the plug-in window's move requests.

#include "uielements/kit/ColorDialog.h"
#include "uielements/windows/AppCustomWindow.h"
#include "uielements/windows/PluginWindowLink.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace windowtest {

// A content widget with these limits (a negative maximum leaves it unlimited).
inline QWidget *content(QSize minimum, QSize maximum = QSize(-1, -1), const QString &title = QString())
{
    auto *widget = new QWidget;
    widget->setMinimumSize(minimum);
    if (maximum.width() >= 0)
        widget->setMaximumWidth(maximum.width());
    if (maximum.height() >= 0)
        widget->setMaximumHeight(maximum.height());
    widget->setWindowTitle(title);
    return widget;
}

// The main window's content: 1040 x 640 at least, 640 high at most, titled "Tovalo Quillon".
inline QWidget *mainContent()
{
    return content(QSize(1040, 640), QSize(-1, 640), AppCustomWindow::MainWindowTitle);
}

// Sends a mouse event at a window position; the global position follows the window's geometry.
inline void mouse(QWidget *window, QEvent::Type type, QPoint at, Qt::MouseButtons held = Qt::LeftButton)
{
    const QPointF global = QPointF(window->geometry().topLeft() + at);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), global, button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}
inline void press(QWidget *window, QPoint at)
{
    mouse(window, QEvent::MouseButtonPress, at);
}
inline void release(QWidget *window, QPoint at)
{
    mouse(window, QEvent::MouseButtonRelease, at, Qt::NoButton);
}
// A move drag's pointer motion: global positions relative to where the drag started, so that
// the window moving under the pointer does not change the delta.
inline void moveGlobal(QWidget *window, QPoint global)
{
    const QPointF local = QPointF(global - window->geometry().topLeft());
    QMouseEvent event(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

inline QPoint centre(const QRect &rect)
{
    return rect.center();
}

struct MoveRequest
{
    int x;
    int y;
    bool moveToCoords;
};

// Installed for its lifetime in place of the engine.
class RecordingPluginLink : public PluginWindowLink
{
public:
    RecordingPluginLink() { PluginWindowLink::install(this); }
    ~RecordingPluginLink() override { PluginWindowLink::install(nullptr); }
    void requestMove(int x, int y, bool moveToCoords) override { requests.push_back({x, y, moveToCoords}); }
    int movesToCoords() const
    {
        int n = 0;
        for (const MoveRequest &r : requests)
            n += r.moveToCoords ? 1 : 0;
        return n;
    }
    std::vector<MoveRequest> requests;
};

inline QRect primaryWorkArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The in-window dialog whose loop runs, if any.
inline ColorDialog *runningDialog()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *dialog = qobject_cast<ColorDialog *>(widget); dialog && dialog->isRunning())
            return dialog;
    return nullptr;
}

// Releases the button of that label on the running in-window dialog.
inline bool releaseDialogButton(const QString &label)
{
    ColorDialog *dialog = runningDialog();
    if (!dialog)
        return false;
    for (ColorDialogButton *button : dialog->buttons()) {
        if (button->label == label) {
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(button, &release);
            return true;
        }
    }
    return false;
}

// Once the next local loop runs: `check` sees the state while it runs, then `answer` ends it.
inline void whileRunning(std::function<void()> check, std::function<void()> answer)
{
    QTimer::singleShot(0, [check = std::move(check), answer = std::move(answer)] {
        if (check)
            check();
        answer();
    });
}

// Clicks the button of that label on the standard message box (an empty label rejects it).
inline void answerStandardBox(const QString &label, QString *seenText = nullptr)
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr) << "no standard box is open";
    if (seenText)
        *seenText = box->text();
    if (label.isEmpty()) {
        box->reject();
        return;
    }
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == label) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << label.toStdString();
    box->reject();
}

} // namespace windowtest
