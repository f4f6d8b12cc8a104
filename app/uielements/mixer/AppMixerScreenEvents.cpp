// The mixer screen's engine events: restarts, the destination list, failed starts and the
// level feed of the meters.

#include "uielements/mixer/AppMixerScreen.h"

#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "uielements/kit/ColorSliderMeter.h"
#include "uielements/windows/AppCustomWindow.h"
#include "uielements/windows/AppMessageBox.h"

#include <QMap>
#include <QPointer>

namespace {
const QString NotStartedText = QStringLiteral(
    "The following steps may help:\n\n 1. Try to change the sampling rate of the device to some other "
    "value.\n 2. "
    "Try to change Latency (Buffer Suze) to some other value in the application settings.\n\n Please don't "
    "forget to restart the application after that change!");
} // namespace

void AppMixerScreen::restartAudio()
{
    // A closing window reports itself; its slot forgets and deletes it.
    if (eqWindow)
        eqWindow->close();
    if (tfxWindow)
        tfxWindow->close();
    AudioEngine *engine = AudioEngine::instance();
    if (engine != nullptr && engine->isMixerRunning())
        engine->stopMixer();
    reloadFromSettings();
}

void AppMixerScreen::clearLevelMaps()
{
    if (AudioEngine *engine = AudioEngine::instance())
        engine->clearLevelMaps();
}

void AppMixerScreen::onAudioDeviceOffline(QString, bool)
{
    restartAudio();
}

void AppMixerScreen::onAudioDeviceOnline(QString, bool)
{
    restartAudio();
}

void AppMixerScreen::onAudioMixerRestartRequired()
{
    // The driver asked for a reset: the open channel windows stay.
    AudioEngine *engine = AudioEngine::instance();
    if (engine != nullptr && engine->isMixerRunning())
        engine->stopMixer();
    reloadFromSettings();
}

void AppMixerScreen::onStravonDeviceStatusChanged()
{
    restartAudio();
    AudioEngine *engine = AudioEngine::instance();
    if (engine != nullptr && !engine->isStravonDevicePresent() && engine->isMixerRunning())
        engine->stopMixer();
}

void AppMixerScreen::onAudioOutputDeviceListChanged()
{
    QStringList inputs, outputs;
    AudioEngine::getAudioDeviceNames(inputs, outputs);
    const QString noOutput = AppTextTable::text(AppTextTable::NoOutputKey);
    const QString current = monitorDestinationText();
    mBus::Message(mixerBus()) << MixerCommand::DeleteAllDestinations;
    mBus::Message(mixerBus()) << MixerCommand::AddDestination << noOutput;
    for (const QString &output : std::as_const(outputs))
        mBus::Message(mixerBus()) << MixerCommand::AddDestination << output;
    // The stored output stays shown, offline while it is away; its return restarts the mixer.
    if (!current.isEmpty())
        showDestination(current, current == noOutput || outputs.contains(current));
}

void AppMixerScreen::onAudioNotStarted(SubmixID submix, QString deviceName)
{
    AudioEngine *engine = AudioEngine::instance();
    if (engine == nullptr)
        return;
    if (engine->isStravonDevicePresent())
        engine->updateStravonDeviceStatus();
    if (!engine->isStravonDevicePresent())
        return;
    const QString title = QStringLiteral("Can't start audio for \"") + deviceName + QStringLiteral("\" on \"")
        + submixText(submix) + QStringLiteral("\" submix.");
    AppMessageBox box(this);
    box.setTitle(title).setText(NotStartedText).hideIcon();
    box.exec();
}

void AppMixerScreen::onVstWindowIsAboutToClose()
{
    if (AppCustomWindow *window = mainWindow())
        window->setBlocked(false);
}

void AppMixerScreen::onAudioDeviceLevelUpdated()
{
    // The meters draw at their clock's tick, so the map is taken just before it: the tick draws
    // the same latest levels, and the reports of a whole tick come in one taking rather than in
    // several each waking the screen.
    if (m_levelsWaiting)
        return;
    m_levelsWaiting = true;
    ColorVUMeter::atNextTick(this, [this] { takeLevels(); });
}

void AppMixerScreen::takeLevels()
{
    m_levelsWaiting = false;
    AudioEngine *engine = AudioEngine::instance();
    if (engine == nullptr)
        return;
    // Taking the map empties it, so the next report signals again.
    QMap<QString, ChannelLevel> levels;
    engine->getLevels(m_currentSubmix, levels);
    for (auto it = levels.cbegin(); it != levels.cend(); ++it) {
        const ChannelLevel &level = it.value();
        showOutputLevelsInEqWindow(it.key(), level);
        if (it.key() == SamplesChannelName) {
            mBus::Message(mixerBus()) << MixerCommand::SamplesVuMeterVal << "left" << level.leftDb;
            mBus::Message(mixerBus()) << MixerCommand::SamplesVuMeterVal << "right" << level.rightDb;
        } else if (level.isChannel) {
            mBus::Message(mixerBus()) << MixerCommand::VuMeterVal << it.key() << "left" << level.leftDb;
            mBus::Message(mixerBus()) << MixerCommand::VuMeterVal << it.key() << "right" << level.rightDb;
        } else {
            mBus::Message(mixerBus()) << MixerCommand::SubmixVuMeterVal << "left" << level.leftDb;
            mBus::Message(mixerBus()) << MixerCommand::SubmixVuMeterVal << "right" << level.rightDb;
        }
    }
}
