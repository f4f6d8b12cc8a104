// The mixer screen's channel windows: the output check every opener makes, and the plug-in
// window of a channel.

#include "uielements/mixer/AppMixerScreen.h"

#include "engine/AudioEngine.h"
#include "settings/SettingsStore.h"
#include "uielements/AppTextTable.h"
#include "uielements/mixer/AppChannelStripe.h"
#include "uielements/windows/AppCustomWindow.h"
#include "uielements/windows/AppMessageBox.h"

#include <QPixmap>

const QString AppMixerScreen::NoOutputTitle = QStringLiteral("Plug-in window can't be shown.");
const QString AppMixerScreen::OlvaneFailedTitle = QStringLiteral("Loading of Olvane effect has failed!");
const QString AppMixerScreen::OlvaneFailedText
    = QStringLiteral("Application has ommited Olvane audio effect processing.");

namespace {
// The display text of a submix by the table's keys, empty for any other id.
QString mixDisplayText(SubmixID submix)
{
    static const QString *const keys[Submix::Count]
        = {&AppTextTable::StreamKey, &AppTextTable::MonitorKey, &AppTextTable::VirtualMix1Key,
           &AppTextTable::VirtualMix2Key};
    return Submix::isValid(submix) ? AppTextTable::text(*keys[submix]) : QString();
}
} // namespace

AppCustomWindow *AppMixerScreen::mainWindow() const
{
    return AppCustomWindow::owningWindow(parentWidget());
}

QString AppMixerScreen::noOutputPicture(const QString &mixText)
{
    QString stem = QStringLiteral("vmix2");
    if (mixText == AppTextTable::text(AppTextTable::StreamKey))
        stem = QStringLiteral("stream");
    else if (mixText == AppTextTable::text(AppTextTable::MonitorKey))
        stem = QStringLiteral("monitor");
    else if (mixText == AppTextTable::text(AppTextTable::VirtualMix1Key))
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
    const QString mix = mixDisplayText(submix);
    AppMessageBox box(this);
    box.setTitle(NoOutputTitle)
        .setText(QStringLiteral("Please select an output device instead of 'No Output' for ") + mix
                 + QStringLiteral(" submix."))
        .setPixmap(QPixmap(noOutputPicture(mix)))
        .hideIcon();
    box.exec();
    return false;
}

namespace {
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
