// The settings screen with its defaults and with the latency list open, and the mixer screen's
// side menu over the mixer screen with one entry hovered.

#include "ScreenshotRegistry.h"

#include "settings/SettingsStore.h"
#include "uielements/mixer/AppMixerScreen.h"
#include "uielements/mixer/AppRightPopupMenu.h"
#include "uielements/mixer/AppSettingsScreen.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEnterEvent>
#include <QLabel>

namespace {

// The store is created before the screen, so the screen is built against it.
std::unique_ptr<QWidget> settingsScreen()
{
    SettingsStore::createInstance();
    return std::make_unique<AppSettingsScreen>();
}

// The open list is a window of its own: its picture goes where it lies over the dialog.
void openLatencyList(QWidget &widget)
{
    // The static_cast holds only because every state using this step builds an AppSettingsScreen.
    auto &dialog = static_cast<AppSettingsScreen &>(widget);
    dialog.latencyBox->showPopup();
    // Lets the popup window get its geometry and paint before it is grabbed.
    QApplication::processEvents();
    QWidget *popup = dialog.latencyBox->view()->window();
    auto *picture = new QLabel(&dialog);
    picture->setAttribute(Qt::WA_TranslucentBackground);
    picture->setPixmap(popup->grab());
    // The popup's global top-left is mapped into the dialog, so the picture lies where the popup
    // was drawn on screen.
    picture->setGeometry(QRect(dialog.mapFromGlobal(popup->geometry().topLeft()), popup->size()));
    // The popup is a separate window, and a grab of the dialog would not show it. The label child
    // carries its picture instead, so the real popup is closed.
    dialog.latencyBox->hidePopup();
    picture->show();
    QApplication::processEvents();
}

std::unique_ptr<QWidget> mixerWithMenu()
{
    SettingsStore::createInstance();
    // Factory presets are written so that reloadFromSettings has a layout to load.
    SettingsStore::writeFactoryMixerPresets();
    auto screen = std::make_unique<AppMixerScreen>();
    screen->reloadFromSettings();
    auto *menu = new AppRightPopupMenu(screen.get());
    // Keeps the menu fitted when the program resizes the screen to the state's size before the
    // grab.
    QObject::connect(screen.get(), &AppMixerScreen::resized, menu, &AppRightPopupMenu::fitToParent);
    menu->show();
    return screen;
}

void hoverEntry(QWidget &widget)
{
    AppRightPopupMenu *menu = widget.findChild<AppRightPopupMenu *>();
    // Fits the menu to the screen's final size and lifts it over the screen's other children
    // before the hover.
    menu->fitToParent();
    menu->raise();
    QApplication::processEvents();
    QWidget *entry = &menu->technicalSupport;
    // An enter event at (5, 5) inside the entry, with its global point mapped, makes the entry
    // paint as hovered without a real pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), entry->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(entry, &enter);
}

const screenshots::Registrar settingsStates([] {
    // Both settings states share one size and differ only in the step run before the grab.
    const QSize dialogSize(480, 480);
    screenshots::add({QStringLiteral("settings"), QStringLiteral("defaults"), dialogSize, settingsScreen});
    screenshots::add({QStringLiteral("settings"), QStringLiteral("latency-open"), dialogSize, settingsScreen,
                      openLatencyList});
    screenshots::add({QStringLiteral("mixer"), QStringLiteral("side-menu-hovered"), QSize(1040, 640),
                      mixerWithMenu, hoverEntry});
});

} // namespace
