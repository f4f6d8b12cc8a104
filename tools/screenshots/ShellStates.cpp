// The program's shell: the start-up screen, the no-device screen with its two texts, and the
// main window in its frame on each of its screens.

#include "ScreenshotRegistry.h"

#include "settings/SettingsStore.h"
#include "uielements/mixer/AppMixerScreen.h"
#include "uielements/mixer/AppMixerSetupScreen.h"
#include "uielements/shell/AppDeviceScreen.h"
#include "uielements/shell/AppMainWindow.h"
#include "uielements/shell/AppStartupScreen.h"
#include "uielements/windows/AppCustomWindow.h"

#include <QObject>

namespace {

const QSize ScreenSize(1040, 640);
const QSize FrameSize(1054, 684);

// The settings store for as long as the widget it is given to lives (the last child, so it is
// deleted after the screens that use it).
class StoreScope : public QObject
{
public:
    explicit StoreScope(QObject *owner)
        : QObject(owner)
    { }
    ~StoreScope() override { SettingsStore::destroyInstance(); }

    static void open(int currentScreen)
    {
        SettingsStore::createInstance();
        // The default layout, as after the start-up screen: the store may still hold the
        // layout an earlier state of this run wrote.
        if (currentScreen != 0)
            SettingsStore::writeFactoryMixerPresets();
        SettingsStore::Access access;
        access.setValue(QStringLiteral("currentScreen"), currentScreen);
    }
};

std::unique_ptr<QWidget> startupScreen()
{
    StoreScope::open(0);
    auto screen = std::make_unique<AppStartupScreen>();
    new StoreScope(screen.get());
    return screen;
}

std::unique_ptr<QWidget> mainWindow(int currentScreen)
{
    StoreScope::open(currentScreen);
    auto window = std::make_unique<AppCustomWindow>(nullptr, new AppMainWindow, true);
    new StoreScope(window.get());
    return window;
}

AppMainWindow &mainWindowOf(QWidget &widget)
{
    return *static_cast<AppMainWindow *>(static_cast<AppCustomWindow &>(widget).content());
}

// Whether an engine runs depends on the states drawn before these (the mixer screen's states
// start one), so these states set the device's presence as the engine would report it.
void devicePresent(QWidget &widget)
{
    AppMainWindow &main = mainWindowOf(widget);
    main.deviceScreen().disable();
    if (SettingsStore::currentScreen() == 1)
        main.mixerSetupScreen()->show();
    else
        main.mixerScreen()->show();
    static_cast<AppCustomWindow &>(widget).clearDragStates();
}

// The no-device screen covers the stored screen; the start-up screen shows without it.
void deviceAbsent(QWidget &widget)
{
    AppMainWindow &main = mainWindowOf(widget);
    if (!main.startupScreen()) {
        for (QWidget *screen :
             {static_cast<QWidget *>(main.mixerSetupScreen()), static_cast<QWidget *>(main.mixerScreen())})
            if (screen)
                screen->hide();
        main.deviceScreen().enable();
    }
    static_cast<AppCustomWindow &>(widget).clearDragStates();
}

const screenshots::Registrar shellStates([] {
    const QString area = QStringLiteral("shell");
    screenshots::add({area, QStringLiteral("startup-screen"), ScreenSize, startupScreen});
    screenshots::add({area, QStringLiteral("no-device-connect"), ScreenSize,
                      [] { return std::make_unique<AppDeviceScreen>(); },
                      [](QWidget &widget) { static_cast<AppDeviceScreen &>(widget).enable(); }});
    screenshots::add({area, QStringLiteral("no-device-advice"), ScreenSize,
                      [] { return std::make_unique<AppDeviceScreen>(); },
                      [](QWidget &widget) {
                          auto &screen = static_cast<AppDeviceScreen &>(widget);
                          screen.enable();
                          screen.onTimer();
                      }});
    screenshots::add(
        {area, QStringLiteral("main-window-startup"), FrameSize, [] { return mainWindow(0); }, deviceAbsent});
    screenshots::add(
        {area, QStringLiteral("main-window-setup"), FrameSize, [] { return mainWindow(1); }, devicePresent});
    screenshots::add(
        {area, QStringLiteral("main-window-mixer"), FrameSize, [] { return mainWindow(2); }, devicePresent});
    screenshots::add({area, QStringLiteral("main-window-no-device"), FrameSize, [] { return mainWindow(1); },
                      deviceAbsent});
});

} // namespace
