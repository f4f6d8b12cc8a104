// The plug-in window of a channel: the mixer's window operations and the engine's commands
// and facades that reach them.
#include "engine/AppVstScreen.h"
#include "engine/AudioEngine.h"
#include "engine/AudioMixer.h"
#include "engine/AudioMixerInput.h"
#include "engine/AudioSubmixOutput.h"
#include "settings/SettingsStore.h"

#include <QMutexLocker>

bool AudioMixer::showPluginWindow(SubmixID submix, const QString &channelName, const QString &deviceName,
                                  int x, int y)
{
    // The submix is named as everywhere else: as the store names its group.
    const QString title = QStringLiteral("Channel Name: ") + channelName + QStringLiteral(" (")
        + SettingsStore::mixGroupName(submix) + QStringLiteral(")");
    juce::AudioProcessor *instance = nullptr;
    if (deviceName == SamplesChannelName) {
        AudioSubmixOutput *target = output(firstOutputOf(submix));
        if (target == nullptr)
            return false;
        instance = target->samplesInstance();
    } else {
        // The first input of that exact name; an output's name names no channel.
        const int index = static_cast<int>(m_inputNames.indexOf(deviceName));
        AudioMixerInput *channel = index >= 0 && Submix::isValid(submix) ? input(index) : nullptr;
        if (channel == nullptr)
            return false;
        instance = channel->pluginInstance(submix);
    }
    return openPluginWindow(title, instance, x, y, deviceName, submix);
}

bool AudioMixer::openPluginWindow(const QString &title, juce::AudioProcessor *instance, int x, int y,
                                  const QString &deviceName, SubmixID submix)
{
    if (instance == nullptr)
        return false;
    // Another instance's window would be left open without an owner and lose its state.
    if (AppVstScreen *open = pluginWindow(); open != nullptr && open->instance() != instance)
        destroyPluginWindow(false);

    if (pluginWindow() == nullptr) {
        juce::AudioProcessorEditor *editor = nullptr;
        {
            const juce::ScopedLock locker(instance->getCallbackLock());
            editor = instance->getActiveEditor();
            if (editor == nullptr)
                editor = instance->createEditorIfNeeded();
        }
        // An instance without an editor has nothing to show.
        if (editor == nullptr)
            return false;
        auto window = std::make_unique<AppVstScreen>(juce::String::fromUTF8(title.toUtf8().constData()),
                                                     m_windowCallbacks, instance, x, y, deviceName, submix);
        QMutexLocker locker(&m_pluginWindowLock);
        m_pluginWindowTitle = window->getName();
        m_pluginWindow = std::move(window);
    }
    // Only this thread deletes the window, so it stays valid here without the lock.
    pluginWindow()->updatePlacement(x, y, true, true, true, true);
    return true;
}

void AudioMixer::closePluginWindow()
{
    destroyPluginWindow(true);
}

void AudioMixer::destroyPluginWindow(bool report)
{
    std::unique_ptr<AppVstScreen> window;
    {
        // The GUI thread finds no window from here on, so nothing it does reaches the window
        // while it goes (closing it activates the main window, which sends a move request).
        QMutexLocker locker(&m_pluginWindowLock);
        window = std::move(m_pluginWindow);
        m_pluginWindowTitle.clear();
    }
    if (window == nullptr)
        return;
    window->removeFromDesktop();
    // Saves the instance's state and deletes the editor.
    window.reset();
    if (report && m_callbacks != nullptr)
        m_callbacks->onVstWindowClose();
}

void AudioMixer::movePluginWindow(int x, int y, bool moveToCoords)
{
    if (AppVstScreen *window = pluginWindow())
        window->updatePlacement(x, y, moveToCoords, true, true, true);
}

void AudioMixer::setPluginWindowMoveRequest(int x, int y, bool moveToCoords)
{
    QMutexLocker locker(&m_pluginWindowLock);
    if (m_pluginWindow != nullptr)
        m_pluginWindow->setMoveRequest(x, y, moveToCoords);
}

bool AudioMixer::hasPluginWindow() const
{
    QMutexLocker locker(&m_pluginWindowLock);
    return m_pluginWindow != nullptr;
}

juce::String AudioMixer::pluginWindowTitle() const
{
    QMutexLocker locker(&m_pluginWindowLock);
    return m_pluginWindowTitle;
}

AppVstScreen *AudioMixer::pluginWindow() const
{
    QMutexLocker locker(&m_pluginWindowLock);
    return m_pluginWindow.get();
}

bool AudioEngine::callShowOlvaneWindow(SubmixID submix, QString channelName, QString deviceName, int x, int y)
{
    // The caller, blocked until this returns, does not hold the lock.
    QMutexLocker locker(&m_engineLock);
    AudioMixer *mixer = m_mixer.load();
    return mixer && mixer->showPluginWindow(submix, channelName, deviceName, x, y);
}

void AudioEngine::callShowOlvaneWindowIfExists(int x, int y, bool moveToCoords)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->movePluginWindow(x, y, moveToCoords);
}

void AudioEngine::setVstWindowMoveRequest(int x, int y, bool moveToCoords)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->setPluginWindowMoveRequest(x, y, moveToCoords);
}

QString AudioEngine::getVstWindowTitle()
{
    QMutexLocker locker(&m_engineLock);
    AudioMixer *mixer = m_mixer.load();
    return mixer ? QString::fromUtf8(mixer->pluginWindowTitle().toRawUTF8()) : QString();
}
