// AudioEngine: the commands and facades of the hosted plug-in instances, their states and their
// window.
#include "engine/AudioEngine.h"

#include "engine/AudioMixer.h"

#include <QMutexLocker>

void AudioEngine::callSetOlvaneParams(SubmixID submix, QString deviceName, QByteArray state)
{
    // The caller, blocked until this returns, must not hold the lock (see the header).
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->setPluginState(submix, deviceName, state);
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
