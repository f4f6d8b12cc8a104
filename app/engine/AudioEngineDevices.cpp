// The engine's view of the system's audio devices: the names it offers, the rules that
// recognise the hardware's own endpoints, and the watch of the configured devices that tells
// the screens when one goes away or comes back.

#include "engine/AudioEngine.h"

#include "platform/SystemAudioDevices.h"

#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>

namespace {
// One hardware event changes both lists, and a device's endpoints may arrive one by one:
// notifications within this time give one presence check.
constexpr int DeviceChangeSettleMs = 50;

// Both strings lowered, the pattern searched in the name.
bool containsIgnoringCase(const QString &name, const QString &pattern)
{
    return name.toLower().contains(pattern.toLower());
}

template <size_t N> bool containsAnyIgnoringCase(const QString &name, const std::array<QString, N> &patterns)
{
    for (const QString &pattern : patterns) {
        if (containsIgnoringCase(name, pattern))
            return true;
    }
    return false;
}
} // namespace

void AudioEngine::startDeviceDiscovery()
{
    // Children of the engine: they move to the engine thread with it.
    m_mediaDevices = new SystemAudioDevices(this);
    m_deviceChangeTimer = new QTimer(this);
    m_deviceChangeTimer->setSingleShot(true);
    m_deviceChangeTimer->setInterval(DeviceChangeSettleMs);
    connect(m_deviceChangeTimer, &QTimer::timeout, this, &AudioEngine::onAudioDeviceChange);
    connect(m_mediaDevices, &SystemAudioDevices::audioInputsChanged, this,
            &AudioEngine::scheduleAudioDeviceChange, Qt::QueuedConnection);
    connect(m_mediaDevices, &SystemAudioDevices::audioOutputsChanged, this,
            &AudioEngine::scheduleAudioDeviceChange, Qt::QueuedConnection);
}

void AudioEngine::stopDeviceDiscovery()
{
    // Both live on the engine thread. Notifications already queued to it still arrive, so the
    // flag drops them, and a check already scheduled is dropped too.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_deviceDiscoveryStopped = true;
            m_mediaDevices->disconnect(this);
            m_deviceChangeTimer->stop();
        },
        Qt::BlockingQueuedConnection);
}

void AudioEngine::scheduleAudioDeviceChange()
{
    if (m_deviceDiscoveryStopped)
        return;
    // Not restarted by later notifications: the check runs at most this long after the first.
    if (!m_deviceChangeTimer->isActive())
        m_deviceChangeTimer->start();
}

void AudioEngine::onAudioDeviceChange()
{
    runWithEngineLock([this] {
        if (!m_watchedInputs.isEmpty())
            updateDevicePresence(SystemAudioDevices::audioInputs(), m_watchedInputs, true);
        if (!m_watchedOutputs.isEmpty())
            updateDevicePresence(SystemAudioDevices::audioOutputs(), m_watchedOutputs, false);
        updateStravonDeviceStatus();
        Q_EMIT audioOutputDeviceListChanged();
    });
}

void AudioEngine::updateDevicePresence(const QStringList &devices, QMap<QString, bool> &watched, bool input)
{
    const QSet<QString> present(devices.cbegin(), devices.cend());
    for (auto it = watched.begin(); it != watched.end(); ++it) {
        const bool now = present.contains(it.key());
        if (now == it.value())
            continue;
        it.value() = now;
        if (now)
            Q_EMIT audioDeviceOnline(it.key(), input);
        else
            Q_EMIT audioDeviceOffline(it.key(), input);
    }
}

void AudioEngine::setWatchedDevices(const QStringList &inputs, const QStringList &outputs)
{
    QMutexLocker locker(&m_engineLock);
    m_watchedInputs.clear();
    m_watchedOutputs.clear();
    if (!inputs.isEmpty()) {
        const QStringList present = SystemAudioDevices::audioInputs();
        for (const QString &name : inputs)
            m_watchedInputs.insert(name, present.contains(name));
    }
    if (!outputs.isEmpty()) {
        const QStringList present = SystemAudioDevices::audioOutputs();
        for (const QString &name : outputs)
            m_watchedOutputs.insert(name, present.contains(name));
    }
}

void AudioEngine::getAudioDeviceNames(QStringList &inputs, QStringList &outputs)
{
    inputs.clear();
    outputs.clear();
    AudioEngine *engine = instance();
    if (!engine)
        return;
    QMutexLocker locker(&engine->m_engineLock);
    // Inputs never offer the hardware's mixes; outputs offer them first under their fixed
    // names, present or not, and never offer the endpoints that feed the virtual inputs.
    for (const QString &name : SystemAudioDevices::audioInputs()) {
        if (!isStravonMixEndpoint(name))
            inputs.append(name);
    }
    for (const QString &name : StravonEndpoints::MixEndpoints)
        outputs.append(name);
    for (const QString &name : SystemAudioDevices::audioOutputs()) {
        if (!containsAnyIgnoringCase(name, StravonEndpoints::ChannelEndpoints))
            outputs.append(name);
    }
}

bool AudioEngine::isStravonMixEndpoint(const QString &name)
{
    return containsAnyIgnoringCase(name, StravonEndpoints::MixEndpoints);
}

bool AudioEngine::isVirtualInputName(const QString &name)
{
    return containsIgnoringCase(name, StravonEndpoints::VirtualInputPrefix);
}

QString AudioEngine::cleanDeviceName(const QString &name)
{
    // The system numbers a second device of the same kind: "Speakers (2- USB Audio)" is the
    // same device as "Speakers (USB Audio)". Exactly one digit is taken as such a number.
    static const QRegularExpression numberedPrefix(QStringLiteral("[\\s0-9a-zA-Z]\\([0-9]-"));
    QString cleaned = name;
    cleaned.remove(numberedPrefix);
    cleaned.remove(QLatin1Char('('));
    cleaned.remove(QLatin1Char(')'));
    return cleaned;
}
