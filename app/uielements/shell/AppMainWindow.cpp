/*
 * Switches the main window among full-size child screens: the start-up screen, the mixer setup
 * screen and the mixer screen, with the member device screen covering them while isDevicePresent()
 * is false. The constructor opens the screen stored in the settings. Every later switch runs in a
 * queued slot that reacts to a screen's screenClosed, the setup screen's configuration signal or
 * the engine's device status. The start-up screen is built and deleted per use, while the mixer
 * and setup screens are created once and then only hidden and shown again.
 */
#include "uielements/shell/AppMainWindow.h"

#include "common/Palette.h"
#include "engine/AudioEngine.h"
#include "settings/SettingsStore.h"
#include "uielements/kit/RunningManIcon.h"
#include "uielements/mixer/AppMixerScreen.h"
#include "uielements/mixer/AppMixerSetupScreen.h"
#include "uielements/shell/AppStartupScreen.h"
#include "uielements/windows/AppCustomWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
// Queued, so a switch runs after the emitting screen's handler has returned. Unique, so the
// connects repeated on every show add no second connection.
constexpr auto QueuedOnce = Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection);
} // namespace

AppMainWindow::AppMainWindow(QWidget *parent)
    : QWidget(parent)
    , m_deviceScreen(this)
{
    // Starts hidden. It is enabled below only when no start-up screen was opened and the device is
    // absent.
    m_deviceScreen.disable();

    setWindowTitle(AppCustomWindow::MainWindowTitle);
    setWindowIcon(kit::runningManIcon(Palette::Green));
    setMinimumWidth(1040);
    setMinimumHeight(640);
    setMaximumHeight(640);
    const QScreen *primary = QGuiApplication::primaryScreen();
    const QSize screenSize = primary ? primary->size() : QSize(1024, 610);
    // Without a primary screen, the fallback size puts the window at the origin: 1024/2-512 = 0
    // and 610/2-305 = 0. On a 1920x1080 screen it lands at 448, 235.
    setGeometry(screenSize.width() / 2 - 512, screenSize.height() / 2 - 305, 1024, 610);

    openStoredScreen();
    // The start-up screen stays uncovered even while the device is absent.
    if (!m_startupScreen && !isDevicePresent())
        showNoDeviceScreen();

    // Without an engine instance, the window never follows device changes.
    if (AudioEngine *engine = AudioEngine::instance())
        connect(engine, &AudioEngine::stravonDeviceStatusChanged, this,
                &AppMainWindow::onStravonDeviceStatusChanged, Qt::QueuedConnection);
}

AppMainWindow::~AppMainWindow()
{
    // Deleting a child widget removes it from this window's children, so the QWidget base does not
    // delete these screens a second time.
    delete m_startupScreen;
    delete m_mixerSetupScreen;
    delete m_mixerScreen;
}

bool AppMainWindow::isDevicePresent()
{
    AudioEngine *engine = AudioEngine::instance();
    return engine && engine->isStravonDevicePresent();
}

void AppMainWindow::openStoredScreen()
{
    switch (SettingsStore::currentScreen()) {
    case 0:
        showStartupScreen();
        break;
    case 1:
        showMixerScreen();
        // Case 1 builds the mixer screen and hides it again, so it already exists behind the setup
        // screen when mixerSetupScreenClosed shows it.
        m_mixerScreen->hide();
        showMixerSetupScreen();
        break;
    case 2:
        showMixerScreen();
        break;
    default:
        break;
    }
}

void AppMainWindow::showNoDeviceScreen()
{
    // Only the mixer screens are hidden; a start-up screen stays where it is.
    hideMixerScreens();
    m_deviceScreen.enable();
}

void AppMainWindow::hideMixerScreens()
{
    if (m_mixerScreen)
        m_mixerScreen->hide();
    if (m_mixerSetupScreen)
        m_mixerSetupScreen->hide();
}

void AppMainWindow::showStartupScreen()
{
    // Built anew on each call. A non-null pointer marks the start-up phase, during which
    // onStravonDeviceStatusChanged does nothing.
    m_startupScreen = new AppStartupScreen(this);
    connect(m_startupScreen, &AppStartupScreen::screenClosed, this, &AppMainWindow::startupScreenClosed,
            QueuedOnce);
    m_startupScreen->show();
    // Sized here because resizeEvent runs only on later window resizes.
    m_startupScreen->resize(size());
}

void AppMainWindow::showMixerScreen()
{
    if (!m_mixerScreen)
        m_mixerScreen = new AppMixerScreen(this);
    // Reloaded on every show, so settings changed while the screen was hidden are picked up.
    reloadMixerScreen();
    connect(m_mixerScreen, &AppMixerScreen::screenClosed, this, &AppMainWindow::mixerScreenClosed,
            QueuedOnce);
    m_mixerScreen->show();
    m_mixerScreen->resize(size());
    m_mixerScreen->metrics.recompute();
    m_mixerScreen->update();
    // Each show rechecks the device, so a screen opened while it is absent ends up hidden under
    // the device screen.
    if (!isDevicePresent())
        showNoDeviceScreen();
}

void AppMainWindow::showMixerSetupScreen()
{
    if (!SettingsStore::hasCurrentSettings())
        SettingsStore::writeDefaultSubmixes();
    if (!m_mixerSetupScreen)
        m_mixerSetupScreen = new AppMixerSetupScreen(this);
    connect(m_mixerSetupScreen, &AppMixerSetupScreen::screenClosed, this,
            &AppMainWindow::mixerSetupScreenClosed, QueuedOnce);
    connect(m_mixerSetupScreen, &AppMixerSetupScreen::mixerConfigurationUpdated, this,
            &AppMainWindow::onMixerConfigurationUpdated, QueuedOnce);
    m_mixerSetupScreen->show();
    m_mixerSetupScreen->resize(size());
    m_mixerSetupScreen->logic.refreshDevices();
    m_mixerSetupScreen->logic.loadFromSettings();
    if (!isDevicePresent())
        showNoDeviceScreen();
}

void AppMainWindow::startupScreenClosed()
{
    if (!m_startupScreen)
        return;
    // The guard ignores a second queued call after the screen is gone. Dropping every connection
    // from the screen means no later emission reaches this window.
    disconnect(m_startupScreen, nullptr, this, nullptr);
    m_startupScreen->hide();
    showMixerScreen();
    m_mixerScreen->hide();
    showMixerSetupScreen();
    // With the device absent, the setup screen stays hidden under the device screen.
    if (!isDevicePresent())
        m_mixerSetupScreen->hide();
    // Safe to delete here because this slot is queued and runs after the screen's own clicked
    // handler has returned.
    delete m_startupScreen;
    m_startupScreen = nullptr;
}

void AppMainWindow::mixerSetupScreenClosed()
{
    if (!m_mixerSetupScreen)
        return;
    // This also drops mixerConfigurationUpdated, so configuration signals are not received until
    // showMixerSetupScreen connects again.
    disconnect(m_mixerSetupScreen, nullptr, this, nullptr);
    m_mixerSetupScreen->hide();
    showMixerScreen();
}

void AppMainWindow::mixerScreenClosed()
{
    if (!m_mixerScreen)
        return;
    disconnect(m_mixerScreen, nullptr, this, nullptr);
    m_mixerScreen->hide();
    showMixerSetupScreen();
}

void AppMainWindow::onMixerConfigurationUpdated()
{
    if (m_mixerSetupScreen)
        m_mixerSetupScreen->logic.refreshDevices();
    if (m_mixerScreen)
        reloadMixerScreen();
}

void AppMainWindow::reloadMixerScreen()
{
    // Counts every reload requested through this window, including the one on each mixer screen
    // show.
    ++m_mixerScreenReloads;
    m_mixerScreen->reloadFromSettings();
}

void AppMainWindow::onStravonDeviceStatusChanged()
{
    // Device changes during the start-up phase are ignored; startupScreenClosed checks the device
    // itself.
    if (m_startupScreen)
        return;
    if (!isDevicePresent()) {
        showNoDeviceScreen();
        return;
    }
    // Reopens the stored screen, reusing the existing mixer and setup widgets with a reload and
    // reconnect, and hides the device screen only after that.
    openStoredScreen();
    m_deviceScreen.disable();
    if (m_mixerSetupScreen)
        m_mixerSetupScreen->logic.refreshDevices();
}

void AppMainWindow::resizeEvent(QResizeEvent *)
{
    const QRect whole = rect();
    if (m_startupScreen)
        m_startupScreen->setGeometry(whole);
    if (m_mixerSetupScreen)
        m_mixerSetupScreen->setGeometry(whole);
    if (m_mixerScreen)
        m_mixerScreen->setGeometry(whole);
    // Every screen fills the whole window. Stacking is left to enable(), which raises the device
    // screen.
    m_deviceScreen.setGeometry(whole);
}
