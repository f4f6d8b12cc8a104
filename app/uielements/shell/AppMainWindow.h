#pragma once

// The content of the program's frameless main window. It holds the full-size screens on top
// of each other and decides which one shows: the start-up screen, the mixer setup screen, the
// mixer screen, and over them the no-device screen while the Tovalo Stravon is absent.
//
// The first screen follows the stored currentScreen (0 start-up, 1 setup with the mixer screen
// built behind it, 2 mixer, anything else none). Later switches follow the screens' own
// closing signals, the setup screen's configuration signal and the engine's device status,
// all queued, so a switch happens after the emitting handler has returned. Each screen signal
// is connected at most once, so every emission causes exactly one switch.

#include "uielements/shell/AppDeviceScreen.h"

#include <QWidget>

class AppMixerScreen;
class AppMixerSetupScreen;
class AppStartupScreen;

class AppMainWindow : public QWidget
{
    Q_OBJECT
public:
    explicit AppMainWindow(QWidget *parent = nullptr);
    ~AppMainWindow() override;

    AppDeviceScreen &deviceScreen() { return m_deviceScreen; }
    AppStartupScreen *startupScreen() const { return m_startupScreen; }
    // The mixer screen and the setup screen: built on first show, kept for the whole run.
    AppMixerScreen *mixerScreen() const { return m_mixerScreen; }
    AppMixerSetupScreen *mixerSetupScreen() const { return m_mixerSetupScreen; }
    // How often this window had the mixer screen reload from the store.
    int mixerScreenReloads() const { return m_mixerScreenReloads; }

public Q_SLOTS:
    void startupScreenClosed();
    void mixerSetupScreenClosed();
    void mixerScreenClosed();
    void onStravonDeviceStatusChanged();
    void onMixerConfigurationUpdated();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void openStoredScreen();
    void showStartupScreen();
    void showMixerScreen();
    void showMixerSetupScreen();
    void showNoDeviceScreen();
    void reloadMixerScreen();
    void hideMixerScreens();
    static bool isDevicePresent();

    AppDeviceScreen m_deviceScreen;
    AppStartupScreen *m_startupScreen = nullptr;
    AppMixerScreen *m_mixerScreen = nullptr;
    AppMixerSetupScreen *m_mixerSetupScreen = nullptr;
    int m_mixerScreenReloads = 0;
};
