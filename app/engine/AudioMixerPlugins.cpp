// AudioMixer: the hosted plug-in instances of its channels, their stored states and their
// window.
#include "engine/AudioMixer.h"

#include "engine/AppVstScreen.h"
#include "engine/AudioMixerInput.h"
#include "engine/AudioSubmixOutput.h"
#include "settings/SettingsStore.h"

#include <QByteArray>
#include <QMutexLocker>

#include <climits>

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

void AudioMixer::setPluginState(SubmixID submix, const QString &name, const QByteArray &state)
{
    if (!m_running.load() || !Submix::isValid(submix) || state.isEmpty() || state.size() > INT_MAX)
        return;
    // Under the lock of the output that processes the instance: the Monitor output's while it
    // renders the submix (taken first), and the output's own.
    const auto transfer = [&](AudioSubmixOutput &target, juce::AudioPluginInstance *instance) {
        AudioSubmixOutput *monitor = monitorRendering(submix);
        const juce::ScopedLock first(monitor != nullptr ? monitor->callbackLock() : target.callbackLock());
        const juce::ScopedLock second(target.callbackLock());
        if (instance != nullptr)
            instance->setStateInformation(state.constData(), static_cast<int>(state.size()));
    };

    if (name == SamplesChannelName) {
        for (const auto &output : m_outputs) {
            if (output->submix() == submix)
                transfer(*output, output->samplesInstance());
        }
        return;
    }
    // An output's name, or one configured both ways, names no channel.
    AudioMixerInput *channel = input(inputIndex(name));
    AudioSubmixOutput *target = output(firstOutputOf(submix));
    if (channel == nullptr || target == nullptr)
        return;
    transfer(*target, channel->pluginInstance(submix));
}
