// The mixer screen's channel windows: the output check every opener makes, the voice-effect and
// plug-in windows of a channel, and the T-EQ window of the selected submix's output.

#include "uielements/mixer/AppMixerScreen.h"

#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "uielements/equalizer/EqWindow.h"
#include "uielements/mixer/AppChannelStripe.h"
#include "uielements/voicefx/AppTFXWindow.h"
#include "uielements/windows/AppCustomWindow.h"
#include "uielements/windows/AppMessageBox.h"

#include <QPixmap>

const QString AppMixerScreen::NoOutputTitle = QStringLiteral("Plug-in window can't be shown.");
const QString AppMixerScreen::OlvaneFailedTitle = QStringLiteral("Loading of Olvane effect has failed!");
const QString AppMixerScreen::OlvaneFailedText
    = QStringLiteral("Application has ommited Olvane audio effect processing.");

AppCustomWindow *AppMixerScreen::mainWindow() const
{
    return AppCustomWindow::owningWindow(parentWidget());
}

QString AppMixerScreen::noOutputPicture(const QString &mixText)
{
    QString stem = QStringLiteral("vmix2");
    if (mixText == submixText(Submix::Stream))
        stem = QStringLiteral("stream");
    else if (mixText == submixText(Submix::Monitor))
        stem = QStringLiteral("monitor");
    else if (mixText == submixText(Submix::VirtualMix1))
        stem = QStringLiteral("vmix1");
    return QStringLiteral(":/resources/no_output_") + stem + QStringLiteral(".png");
}

bool AppMixerScreen::selectedSubmixHasOutput()
{
    const SubmixID submix = SettingsStore::selectedSubmix();
    QString output;
    SettingsStore::submixOutputDevice(submix, output);
    if (output != AppTextTable::text(AppTextTable::NoOutputKey))
        return true;
    AppMessageBox box(this);
    prepareNoOutputBox(box, submix);
    box.exec();
    return false;
}

void AppMixerScreen::prepareNoOutputBox(AppMessageBox &box, SubmixID submix)
{
    const QString mix = submixText(submix);
    box.setTitle(NoOutputTitle)
        .setText(QStringLiteral("Please select an output device instead of 'No Output' for ") + mix
                 + QStringLiteral(" submix."))
        .setPixmap(QPixmap(noOutputPicture(mix)))
        .hideIcon();
}

namespace {
using ClosedSlot = void (AppMixerScreen::*)();

// Keeps a channel window in slot and shows it; onClosed deletes it once it has reported its
// close (queued, so that its own close handling has ended first).
void showChannelWindow(AppMixerScreen *screen, AppCustomWindow *window, QPointer<QWidget> &slot,
                       ClosedSlot onClosed)
{
    slot = window;
    QObject::connect(window, &AppCustomWindow::screenClosed, screen, onClosed, Qt::QueuedConnection);
    window->show();
}

// Forgets and deletes the channel window kept in slot, if any.
void deleteChannelWindow(AppMixerScreen *screen, QPointer<QWidget> &slot, ClosedSlot onClosed)
{
    auto *window = qobject_cast<AppCustomWindow *>(slot.data());
    if (window == nullptr)
        return;
    QObject::disconnect(window, &AppCustomWindow::screenClosed, screen, onClosed);
    slot = nullptr;
    delete window;
}

// Opens the channel's voice-effect window over the blocked main window.
void showVoiceEffectWindow(AppMixerScreen *screen, const QString &name, const QString &key)
{
    if (AppCustomWindow *window = screen->mainWindow())
        window->setBlocked(true);
    showChannelWindow(screen, new AppTFXWindow(SettingsStore::selectedSubmix(), name, key, screen),
                      screen->tfxWindow, &AppMixerScreen::onTFXWindowClosed);
}

// Shows the channel's plug-in window next to the main window and blocks the main window
// until the engine reports the window closing.
void showPluginWindow(AppMixerScreen *screen, const QString &name, const QString &key)
{
    AudioEngine *engine = AudioEngine::instance();
    AppCustomWindow *window = screen->mainWindow();
    const QPoint position = window != nullptr ? window->pluginWindowPosition() : QPoint();
    if (engine != nullptr
        && engine->showOlvaneWindow(screen->currentSubmix(), name, key, position.x(), position.y())) {
        if (window != nullptr)
            window->setBlocked(true);
        return;
    }
    AppMessageBox box(screen);
    box.setTitle(AppMixerScreen::OlvaneFailedTitle).setText(AppMixerScreen::OlvaneFailedText);
    box.exec();
}
} // namespace

void AppMixerScreen::openOlvaneWindow(AppChannelStripeElement *strip)
{
    if (strip != nullptr && selectedSubmixHasOutput())
        showPluginWindow(this, strip->name(), strip->devname());
}

void AppMixerScreen::openSamplesOlvaneWindow()
{
    if (selectedSubmixHasOutput())
        showPluginWindow(this, SamplesChannelName, SamplesChannelName);
}

void AppMixerScreen::onSubmixEqClick()
{
    if (!selectedSubmixHasOutput())
        return;
    const MixerState state = SettingsStore::loadCurrentMixerState();
    SubmixID submix = Submix::Stream;
    for (SubmixID j = 0; j < Submix::Count; ++j) {
        if (state.submixes[j].selected) {
            submix = j;
            break;
        }
    }
    auto *window = new EqWindow(this);
    EqScreen *screen = window->eqScreen();
    screen->setWindowTitle(QStringLiteral("Channel Name: Submix Output (") + submixText(submix)
                           + QStringLiteral(")"));
    screen->setSubmix(submix, state.submixes[submix].outputAudioDeviceName);
    screen->update();
    // A steady level was reported once, before the window was there: the outputs report every
    // level again at their next block, so the new meters show it at once.
    clearLevelMaps();
    window->setClsEnable(true);
    window->setMmzEnable(false);
    window->setMxzEnable(false);
    window->setHandleClose(false);
    // The main window is blocked exactly while this window is shown.
    if (AppCustomWindow *main = mainWindow())
        window->addBlockableWindow(main);
    showChannelWindow(this, window, eqWindow, &AppMixerScreen::onEqScreenClosed);
}

void AppMixerScreen::onEqScreenClosed()
{
    deleteChannelWindow(this, eqWindow, &AppMixerScreen::onEqScreenClosed);
}

void AppMixerScreen::showOutputLevelsInEqWindow(const QString &device, const ChannelLevel &level)
{
    auto *window = qobject_cast<EqWindow *>(eqWindow.data());
    if (window == nullptr || window->eqScreen() == nullptr || window->eqScreen()->outputDevice() != device)
        return;
    window->eqScreen()->setOutputLevels(level.leftDb, level.rightDb);
}

void AppMixerScreen::openTFXWindow(AppChannelStripeElement *strip)
{
    if (strip != nullptr && selectedSubmixHasOutput())
        showVoiceEffectWindow(this, strip->name(), strip->devname());
}

void AppMixerScreen::openSamplesTFXWindow()
{
    if (selectedSubmixHasOutput())
        showVoiceEffectWindow(this, SamplesChannelName, SamplesChannelName);
}

void AppMixerScreen::onTFXWindowClosed()
{
    if (AppCustomWindow *window = mainWindow())
        window->setBlocked(false);
    deleteChannelWindow(this, tfxWindow, &AppMixerScreen::onTFXWindowClosed);
}
