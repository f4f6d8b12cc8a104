#include "engine/AudioEngine.h"

#include "engine/AudioMixer.h"
#include "engine/JuceRunLoopWatch.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QTimer>
#include <QtCore/qtsan_impl.h>

#include <juce_events/juce_events.h>

namespace {
// Holds a submix's level lock, which the output callbacks take too. QRecursiveMutex locks
// inside Qt, where ThreadSanitizer cannot see it, so the locker tells it (the calls are empty
// in other builds).
class LevelLocker
{
public:
    explicit LevelLocker(QRecursiveMutex &mutex)
        : m_mutex(mutex)
    {
        m_mutex.lock();
        QtTsan::futexAcquire(&m_mutex);
    }
    ~LevelLocker()
    {
        QtTsan::futexRelease(&m_mutex);
        m_mutex.unlock();
    }
    LevelLocker(const LevelLocker &) = delete;
    LevelLocker &operator=(const LevelLocker &) = delete;

private:
    QRecursiveMutex &m_mutex;
};
} // namespace

namespace {
// GUI thread only.
AudioEngine *s_instance = nullptr;

// Ring capacity of every capture device, in samples per channel.
constexpr int RingCapacitySamples = 14400;
constexpr int RestartDelayMs = 500;
constexpr int LockedWorkRetryMs = 2;
constexpr int LockedWorkTryMs = 1;
} // namespace

AudioEngine::AudioEngine()
{
    registerAudioMetaTypes();
    if (!s_instance)
        s_instance = this;

    // Children move to the engine thread with the engine and are only used there.
    m_restartTimer = new QTimer(this);
    m_restartTimer->setSingleShot(true);
    m_restartTimer->setInterval(RestartDelayMs);
    connect(m_restartTimer, &QTimer::timeout, this, &AudioEngine::callRestartMixer);

    m_juceRunLoop = new JuceRunLoopWatch(this);

    m_lockedWorkRetryTimer = new QTimer(this);
    m_lockedWorkRetryTimer->setInterval(LockedWorkRetryMs);
    connect(m_lockedWorkRetryTimer, &QTimer::timeout, this, &AudioEngine::runPendingLockedWork);

    // Device discovery and the hardware driver's client hook in here, before the move.
    startDeviceDiscovery();
    startDriverClient();
    m_engineThread.setObjectName(QStringLiteral("AudioEngine"));
    moveToThread(&m_engineThread);
    m_engineThread.start(QThread::InheritPriority);
}

AudioEngine::~AudioEngine()
{
    if (m_engineThread.isRunning()) {
        stopDeviceDiscovery();
        QMetaObject::invokeMethod(this, &AudioEngine::callStopMixer, Qt::BlockingQueuedConnection);
        // The timers belong to the engine thread: stop them there before it ends. Work still
        // waiting for the engine lock is dropped with the engine.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_restartTimer->stop();
                m_juceRunLoop->stop();
                m_lockedWorkRetryTimer->stop();
                m_pendingLockedWork.clear();
            },
            Qt::BlockingQueuedConnection);
        m_engineThread.quit();
        m_engineThread.wait();
    }
    stopDriverClient();
    m_mixer.store(nullptr);
    m_mixerOwner.reset();
    if (s_instance == this)
        s_instance = nullptr;
}

AudioEngine *AudioEngine::createInstance()
{
    if (!s_instance) {
        // The instance owns itself until destroyInstance.
        auto *engine = new AudioEngine;
        engine->setMixer(std::make_unique<AudioMixer>());
    }
    return s_instance;
}

AudioEngine *AudioEngine::instance()
{
    return s_instance;
}

void AudioEngine::destroyInstance()
{
    if (!s_instance)
        return;
    std::unique_ptr<AudioEngine> engine(s_instance);
    engine->stopDeviceDiscovery();
    if (engine->mixer()) {
        QMetaObject::invokeMethod(engine.get(), &AudioEngine::callStopMixer, Qt::BlockingQueuedConnection);
        engine->takeMixer().reset();
    }
    engine.reset();
    s_instance = nullptr;
}

void AudioEngine::setMixer(std::unique_ptr<AudioMixer> mixer)
{
    QMutexLocker locker(&m_engineLock);
    m_mixer.store(mixer.get());
    m_mixerOwner = std::move(mixer);
}

std::unique_ptr<AudioMixer> AudioEngine::takeMixer()
{
    QMutexLocker locker(&m_engineLock);
    m_mixer.store(nullptr);
    return std::move(m_mixerOwner);
}

bool AudioEngine::setMixerConfiguration(const QStringList &inputs, const QStringList &outputs,
                                        const QList<SubmixID> &submixes)
{
    bool accepted = false;
    QMetaObject::invokeMethod(
        this, [&] { return callSetMixerConfiguration(RingCapacitySamples, inputs, outputs, submixes); },
        Qt::BlockingQueuedConnection, &accepted);
    return accepted;
}

void AudioEngine::getMixerConfiguration(QStringList &inputs, QStringList &outputs, QList<SubmixID> &submixes)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->getConfiguration(inputs, outputs, submixes);
}

void AudioEngine::startMixer()
{
    QMutexLocker locker(&m_engineLock);
    clearLevelMaps();
    if (m_mixer.load())
        QMetaObject::invokeMethod(this, &AudioEngine::callStartMixer, Qt::BlockingQueuedConnection);
}

void AudioEngine::stopMixer()
{
    QMetaObject::invokeMethod(this, &AudioEngine::callStopMixer, Qt::BlockingQueuedConnection);
    clearLevelMaps();
}

bool AudioEngine::isMixerRunning()
{
    QMutexLocker locker(&m_engineLock);
    const AudioMixer *mixer = m_mixer.load();
    return mixer && mixer->isRunning();
}

void AudioEngine::setLatency(const QString &latencyName)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->setLatency(latencyName);
}

void AudioEngine::requestMixerRestart()
{
    const AudioMixer *mixer = m_mixer.load();
    if (!mixer || !mixer->isRunning())
        return;
    if (m_restartPending.exchange(true))
        return;
    QMetaObject::invokeMethod(this, &AudioEngine::callRestartMixerDelayed, Qt::QueuedConnection);
}

void AudioEngine::getLevels(SubmixID submix, QMap<QString, ChannelLevel> &levels)
{
    levels.clear();
    if (!Submix::isValid(submix))
        return;
    const LevelLocker locker(m_levelLocks[submix]);
    levels.swap(m_levelMaps[submix]);
}

QMap<QString, ChannelLevel> AudioEngine::getLevels(SubmixID submix)
{
    QMap<QString, ChannelLevel> levels;
    getLevels(submix, levels);
    return levels;
}

void AudioEngine::clearLevelMaps()
{
    for (int submix = 0; submix < Submix::Count; ++submix) {
        const LevelLocker locker(m_levelLocks[submix]);
        m_levelMaps[submix].clear();
    }
    // After the maps are empty: a report forced by it lands in an emptied map and signals.
    m_levelReportRound.fetch_add(1, std::memory_order_release);
}

quint32 AudioEngine::levelReportRound() const
{
    return m_levelReportRound.load(std::memory_order_acquire);
}

void AudioEngine::onLevelUpdate(int submix, const QString &name, float leftDb, float rightDb, bool isChannel)
{
    if (!Submix::isValid(submix))
        return;
    bool wasEmpty = false;
    {
        const LevelLocker locker(m_levelLocks[submix]);
        auto &map = m_levelMaps[submix];
        wasEmpty = map.isEmpty();
        auto it = map.find(name);
        if (it == map.end())
            map.insert(name, ChannelLevel{leftDb, rightDb, isChannel});
        else
            *it = ChannelLevel{leftDb, rightDb, isChannel};
    }
    // One signal per taken map: the screen takes the whole map when it arrives, with every key
    // added after the first. A signal per new key woke the GUI thread for each channel of a block.
    if (wasEmpty)
        Q_EMIT audioDeviceLevelUpdated();
}

void AudioEngine::onMonoBufferReady(SubmixID submix, const QString &deviceName)
{
    Q_EMIT monoBufferReady(submix, deviceName);
}

void AudioEngine::onSampleLoaded(const QString &sampleId, bool ok)
{
    Q_EMIT audioSampleLoaded(sampleId, ok);
}

void AudioEngine::onSamplePlaybackStopped(const QString &sampleId, AudioSampleStatus status, SubmixID submix)
{
    Q_EMIT audioSamplePlaybackStopped(sampleId, status, submix);
}

void AudioEngine::onSamplePlaybackProgress(const QString &sampleId, SubmixID submix, AudioSampleStatus status)
{
    Q_EMIT audioSamplePlaybackProgress(sampleId, submix, status);
}

void AudioEngine::onSampleRecordingProgress(SubmixID submix, int recordedMs)
{
    Q_EMIT audioSampleRecordingProgress(submix, recordedMs);
}

void AudioEngine::onSampleRecordingStopped(SubmixID submix, int recordedMs)
{
    Q_EMIT audioSampleRecordingStopped(submix, recordedMs);
}

void AudioEngine::onSamplePreviewPlaybackStopped(SubmixID submix)
{
    Q_EMIT audioSamplePreviewPlaybackStopped(submix);
}

void AudioEngine::onVstWindowClose()
{
    // The window's close button asks here. Closing it saves the instance's state and reports
    // back here through AudioCallbacks, which then finds no window and signals the screens,
    // once per close.
    AudioMixer *mixer = m_mixer.load();
    if (mixer && mixer->hasPluginWindow()) {
        mixer->closePluginWindow();
        return;
    }
    Q_EMIT vstWindowIsAboutToClose();
}

void AudioEngine::onAudioNotStarted(SubmixID submix, const QString &outputDeviceName)
{
    Q_EMIT audioNotStarted(submix, outputDeviceName);
}

bool AudioEngine::callSetMixerConfiguration(int bufferedSamplesNum, QStringList inputDevices,
                                            QStringList outputDevices, QList<SubmixID> sid)
{
    QMutexLocker locker(&m_engineLock);
    AudioMixer *mixer = m_mixer.load();
    return mixer && mixer->setConfiguration(bufferedSamplesNum, inputDevices, outputDevices, sid);
}

void AudioEngine::callStopMixer()
{
    if (AudioMixer *mixer = m_mixer.load()) {
        mixer->stop();
        stopJuceMessageLoop();
    }
    // A restart asked for by the run that just ended is void: the stop closed the device whose
    // driver asked, and whoever starts the mixer again opens it afresh. Left pending, it would
    // restart a mixer the user stopped, or the next run. The devices are closed here, and a
    // driver's message in delivery ends before its device closes, so no request of the old run
    // can still arrive.
    m_restartTimer->stop();
    m_restartPending.store(false);
    ++m_stopCount;
}

void AudioEngine::callStartMixer()
{
    AudioMixer *mixer = m_mixer.load();
    if (!mixer)
        return;
    // Every JUCE object the running mixer creates (plug-in instances, editors, the plug-in
    // window) belongs to this thread's message loop.
    startJuceMessageLoop();
    mixer->start(this, this);
}

void AudioEngine::callRestartMixer()
{
    // Nothing when a stop came while this work waited for the lock: the stop cancelled the
    // request, and a request of the next run has its own timer.
    runWithEngineLock([this, stopCount = m_stopCount] {
        if (stopCount != m_stopCount)
            return;
        m_restartPending.store(false);
        const AudioMixer *mixer = m_mixer.load();
        if (mixer && mixer->isRunning())
            Q_EMIT audioMixerRestartRequired();
    });
}

void AudioEngine::callRestartMixerDelayed()
{
    // A request queued while the mixer stopped was cancelled by that stop.
    if (m_restartPending.load())
        m_restartTimer->start();
}

void AudioEngine::callEnableMonitoring(SubmixID submix)
{
    if (AudioMixer *mixer = m_mixer.load())
        mixer->enableMonitoring(submix);
}

void AudioEngine::callDisableMonitoring()
{
    if (AudioMixer *mixer = m_mixer.load())
        mixer->disableMonitoring();
}

void AudioEngine::runWithEngineLock(std::function<void()> work)
{
    Q_ASSERT(QThread::currentThread() == &m_engineThread);
    m_pendingLockedWork.push_back(std::move(work));
    runPendingLockedWork();
}

void AudioEngine::runPendingLockedWork()
{
    while (!m_pendingLockedWork.empty()) {
        // A short wait catches a GUI that takes and releases the lock in quick turns; a
        // longer one would hold up the blocking slots queued behind this work.
        if (!m_engineLock.tryLock(LockedWorkTryMs)) {
            if (!m_lockedWorkRetryTimer->isActive())
                m_lockedWorkRetryTimer->start();
            return;
        }
        const std::function<void()> work = std::move(m_pendingLockedWork.front());
        m_pendingLockedWork.pop_front();
        work();
        m_engineLock.unlock();
    }
    m_lockedWorkRetryTimer->stop();
}

void AudioEngine::startJuceMessageLoop()
{
    // Creates the message manager on this thread when none exists: this thread becomes
    // JUCE's message thread.
    juce::MessageManager::getInstance();
    m_juceRunLoop->start();
}

void AudioEngine::stopJuceMessageLoop()
{
    m_juceRunLoop->stop();
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
}
