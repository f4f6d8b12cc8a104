#include "uielements/voicefx/AppTFXWindow.h"

#include "common/Palette.h"
#include "settings/SettingsStore.h"
#include "uielements/kit/RunningManIcon.h"
#include "uielements/voicefx/AppTFXWidget.h"

#include <QCloseEvent>

AppTFXWindow::AppTFXWindow(SubmixID submix, const QString &channelName, const QString &channelKey,
                           QWidget *parent)
    : AppCustomWindow(parent, nullptr, false)
{
    // The main window shows this window again whenever it is shown itself.
    if (AppCustomWindow *main = findMainWindow())
        main->companionWindow = this;
    childSize = ContentSize;
    setMinimumSize(ContentSize);

    m_widget = new AppTFXWidget(submix, channelKey);
    m_widget->setWindowTitle(title(submix, channelName));
    m_widget->setWindowIcon(kit::runningManIcon(Palette::Green));
    setContent(m_widget);

    setMmzEnable(false);
    setMxzEnable(false);
    setClsEnable(true);
    setHandleClose(false);
    AppCustomWindowOptions options;
    options.keepRatio = false;
    options.ratio = Ratio;
    options.resizeTop = false;
    options.resizeLeft = false;
    options.resizeBottom = true;
    options.resizeRight = true;
    setOptions(options);
}

AppTFXWindow::~AppTFXWindow()
{
    // The widget stores the setting in its destructor; it goes with the window.
    delete m_widget.data();
}

QString AppTFXWindow::title(SubmixID submix, const QString &channelName)
{
    return QStringLiteral("Channel Name: ") + channelName + QStringLiteral(" (")
        + SettingsStore::mixGroupName(submix) + QStringLiteral(")");
}

void AppTFXWindow::closeEvent(QCloseEvent *event)
{
    // A preset flow waiting in a nested loop returns first; the widget is deleted with the
    // window, by the owner, after screenClosed.
    if (m_widget)
        m_widget->endNestedLoops();
    setContent(nullptr);
    AppCustomWindow::closeEvent(event);
    if (m_closed)
        return;
    m_closed = true;
    if (AppCustomWindow *main = findMainWindow()) {
        if (main->companionWindow == this)
            main->companionWindow = nullptr;
        main->setBlocked(false);
    }
    Q_EMIT screenClosed();
}
