#pragma once

#include "common/AudioTypes.h"
#include "engine/TUsbAudioApiDll.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

class AudioMixer;
class JuceRunLoopWatch;
struct EqBand;
struct EqPreset;
class QTimer;
class SystemAudioDevices;

// The application's one audio engine: the only door between the user interface and the
// mixer. It owns the mixer, the engine thread (a Qt event loop of its own) and the engine
// lock, and reports back through its signals.
//
// The user interface reaches it by facade calls, which run on the calling (GUI) thread under
// the engine lock and act on the mixer directly, and by the call* command slots, invoked by
// name on the engine thread. The engine's own facades invoke those slots by pointer, so that
// the compiler checks each call.
//
// Its definitions: AudioEngine.cpp (life, thread, command slots, the engine's callbacks),
// AudioEngineFacade.cpp (the GUI's facades), AudioEngineDevices.cpp (device discovery and
// changes), AudioEngineDriverClient.cpp (the hardware driver's client),
// AudioEngineSamples.cpp (sample loading and saving) and AudioEnginePlugins.cpp (the hosted
// plug-in instances' states and window).
//
// Locks, outermost first: the engine lock; an output device's callback lock; a hosted plug-in
// instance. The level locks and the plug-in window's lock come after the engine lock. The GUI
// holds the engine lock while it waits for callStartMixer, callStopMixer and the monitoring
// slots, so those never take it. Work on the engine thread that needs the engine lock goes
// through runWithEngineLock, which never waits for it (see there).
class AudioEngine : public QObject, public AudioCallbacks, public VstWindowCallbacks
{
    Q_OBJECT
public:
    // Constructs the engine and starts its thread. The first engine constructed becomes the
    // process-wide instance until it is destroyed.
    AudioEngine();
    ~AudioEngine() override;

    // Creates the instance and its mixer when none exists; returns the instance.
    static AudioEngine *createInstance();
    static AudioEngine *instance();
    // Stops the mixer (blocking), deletes it and the engine. Does nothing without an instance.
    static void destroyInstance();

    // The engine lock (recursive). Callers that use the mixer directly hold it around that use.
    QRecursiveMutex &engineLock() { return m_engineLock; }
    // The mixer, or null. Use it under the engine lock.
    AudioMixer *mixer() const { return m_mixer.load(); }
    // Hands the engine its mixer (GUI thread, while the mixer does not run).
    void setMixer(std::unique_ptr<AudioMixer> mixer);
    // Takes the mixer back (GUI thread, after the final stop).
    std::unique_ptr<AudioMixer> takeMixer();

    // Facades (GUI thread).
    // Blocking configuration on the engine thread; false when the mixer refused it. The
    // caller must not hold the engine lock.
    bool setMixerConfiguration(const QStringList &inputs, const QStringList &outputs,
                               const QList<SubmixID> &submixes);
    void getMixerConfiguration(QStringList &inputs, QStringList &outputs, QList<SubmixID> &submixes);
    void startMixer();
    void stopMixer();
    bool isMixerRunning();
    void setLatency(const QString &latencyName);
    // Asks the screens, 500 ms from now, to restart the mixer. Requests while one is pending
    // or while the mixer is stopped are dropped, and stopping the mixer cancels a pending one.
    // Safe on any thread; never waits for a lock, so the hardware driver's thread can call it
    // while the engine thread opens its device.
    void requestMixerRestart();

    // The hardware driver's library and the hardware's presence (any thread; they take the
    // engine lock). reloadDriverApi loads the library and updates the status; false with the
    // system's text of the load error.
    bool reloadDriverApi(QString &error);
    bool isStravonDevicePresent();
    // Selects the sound-device profiles of a device: "plb_virt"/"rec_virt" with virtual
    // channels, else "plb_no_virt"/"rec_no_virt". The caller holds the engine lock.
    void applySoundDeviceProfiles(int deviceIndex, bool virtualChannels);

    // The system's audio devices by name (GUI thread). Inputs leave out the hardware's mix
    // endpoints; outputs begin with the four mix endpoints, present or not, and leave out the
    // channel endpoints. Two empty lists without an instance.
    static void getAudioDeviceNames(QStringList &inputs, QStringList &outputs);
    // Watches these names: each flip of a name's presence at a device list change signals
    // audioDeviceOnline or audioDeviceOffline once. Replaces the previous watch.
    void setWatchedDevices(const QStringList &inputs, const QStringList &outputs);
    // Name rules (no lock). A mix endpoint or virtual input is named anywhere in the name,
    // ignoring case. cleanDeviceName drops the system's one-digit numbering ("(2- ") and the
    // parentheses, so a device is found again when its number came or went.
    static bool isStravonMixEndpoint(const QString &name);
    static bool isVirtualInputName(const QString &name);
    static QString cleanDeviceName(const QString &name);

    // Takes a submix's level map: `levels` receives it and the engine's map is emptied, so
    // the next report of any key signals again.
    void getLevels(SubmixID submix, QMap<QString, ChannelLevel> &levels);
    QMap<QString, ChannelLevel> getLevels(SubmixID submix);
    // Empties the four level maps, each under its level lock; the outputs then report every
    // level again.
    void clearLevelMaps();

    // Facades of the mixer's channel, effect, equaliser, spectrum, sample, recording,
    // monitoring and plug-in window operations (GUI thread). Each holds the engine lock for
    // its whole run, except where said otherwise, and does nothing without a mixer.
    // Monitoring waits for its blocking slot while holding the engine lock.
    void enableMonitoring(SubmixID submix);
    void disableMonitoring();
    void muteChannel(SubmixID submix, const QString &channel);
    void unmuteChannel(SubmixID submix, const QString &channel);
    void setChannelVolume(SubmixID submix, const QString &channel, float db);
    void muteSamples(SubmixID submix);
    void unmuteSamples(SubmixID submix);
    void setSamplesVolume(SubmixID submix, float db);
    void setSubmixVolume(SubmixID submix, float db);
    void setVoiceFx(SubmixID submix, const QString &channel, bool on, int mode, float pitch, float intensity,
                    int robotSize);
    void setTelephoneFx(SubmixID submix, const QString &channel, bool on, float intensity);
    void setReverbFx(SubmixID submix, const QString &channel, bool on, float predelay, float decay,
                     float lowpass, float level);
    void setDelayFx(SubmixID submix, const QString &channel, bool on, float time, float feedback,
                    float lowpass, float level);
    // The five bands of a preset in order; a preset switched off sends them all disabled.
    void setOutputEq(SubmixID submix, const QString &outputDevice, const EqPreset &preset);
    // One band; a width of 0.01 or less is ignored without taking the engine lock.
    void setOutputEqBand(SubmixID submix, const QString &outputDevice, const EqBand &band);
    void setOutputEqBand(SubmixID submix, const QString &outputDevice, int band, bool enabled, int filterType,
                         float frequency, float width, float linearGain);
    // The block stays valid until the next read of the same tap.
    const juce::AudioBuffer<float> &readSpectrumTap(SubmixID submix, const QString &name);
    void enableSpectrumTap(SubmixID submix, const QString &name);
    void disableSpectrumTap(SubmixID submix, const QString &name);
    // Queued: the result arrives as audioSampleLoaded.
    void loadSample(const QString &sampleId, const QString &filePath);
    void unloadSample(const QString &sampleId);
    void triggerSample(const QString &sampleId, SubmixID submix);
    void stopSample(const QString &sampleId, SubmixID submix);
    void setSamplePlayStyle(const QString &sampleId, int playStyle, bool loop);
    bool getSampleStatus(const QString &sampleId, SubmixID submix, AudioSampleStatus &status);
    bool startRecording(SubmixID submix);
    void stopRecording(SubmixID submix);
    void cancelRecording(SubmixID submix);
    void startPreview(SubmixID submix);
    void stopPreview();
    // Queued: the result arrives as audioSampleSaveOperationCompleted.
    void saveRecordedSample(const QString &sampleId, const QString &filePath);
    // Blocking on the engine thread, which takes the engine lock: the caller must not hold it.
    // True when the plug-in window of the channel ("Samples" for the Samples channel) opened
    // or was raised.
    bool showOlvaneWindow(SubmixID submix, const QString &channelName, const QString &deviceName, int x,
                          int y);
    // The engine thread's window timer applies the request; the GUI never touches the window.
    void setVstWindowMoveRequest(int x, int y, bool moveToCoords);
    // The open plug-in window's title, empty when none is open.
    QString getVstWindowTitle();
    // Blocking, takes the engine lock on the engine thread: the caller must not hold it.
    void setOlvaneParams(SubmixID submix, const QString &deviceName, const QByteArray &state);

    // AudioCallbacks. Level updates take only the submix's level lock.
    void onLevelUpdate(int submix, const QString &name, float leftDb, float rightDb, bool isChannel) override;
    quint32 levelReportRound() const override;
    void onMonoBufferReady(SubmixID submix, const QString &deviceName) override;
    void onSampleLoaded(const QString &sampleId, bool ok) override;
    void onSamplePlaybackStopped(const QString &sampleId, AudioSampleStatus status, SubmixID submix) override;
    void onSamplePlaybackProgress(const QString &sampleId, SubmixID submix,
                                  AudioSampleStatus status) override;
    void onSampleRecordingProgress(SubmixID submix, int recordedMs) override;
    void onSampleRecordingStopped(SubmixID submix, int recordedMs) override;
    void onSamplePreviewPlaybackStopped(SubmixID submix) override;
    // Also VstWindowCallbacks::onVstWindowClose.
    void onVstWindowClose() override;
    void onAudioNotStarted(SubmixID submix, const QString &outputDeviceName) override;

public Q_SLOTS:
    // Counts the hardware devices through the driver library, makes the first ASIO instance
    // the preferred one, selects every device's profiles, and signals stravonDeviceStatusChanged
    // when the presence or the count changed. Takes the engine lock.
    void updateStravonDeviceStatus();

Q_SIGNALS:
    void audioDeviceLevelUpdated();
    void monoBufferReady(SubmixID submix, QString deviceName);
    void audioDeviceOffline(QString deviceName, bool input);
    void audioDeviceOnline(QString deviceName, bool input);
    void audioOutputDeviceListChanged();
    void audioSampleLoaded(QString sampleId, bool status);
    void audioSamplePreviewPlaybackStopped(SubmixID submix);
    void audioSamplePlaybackStopped(QString sampleId, AudioSampleStatus status, SubmixID submix);
    void audioSamplePlaybackProgress(QString sampleId, SubmixID submix, AudioSampleStatus status);
    void audioSampleRecordingProgress(SubmixID submix, int recordedTimeInMS);
    void audioSampleRecordingStopped(SubmixID submix, int recordedTimeInMS);
    void audioSampleSaveOperationCompleted(QString sampleId, AudioSampleStatus status, bool isSucceded);
    void audioNotStarted(SubmixID submix, QString deviceName);
    void stravonDeviceStatusChanged();
    void audioMixerRestartRequired();
    void vstWindowIsAboutToClose();

private Q_SLOTS:
    // Command slots run on the engine thread. A queued or timer slot that needs the engine
    // lock runs its body through runWithEngineLock. A blocking slot that takes the lock waits
    // for it, so its callers must not hold it. Start, stop and monitoring never take it.

    // Blocking; takes the engine lock, so the caller must not hold it.
    bool callSetMixerConfiguration(int bufferedSamplesNum, QStringList inputDevices,
                                   QStringList outputDevices, QList<SubmixID> sid);
    // Blocking; never take the engine lock (the caller may hold it). Stopping also cancels a
    // pending restart.
    void callStopMixer();
    void callStartMixer();
    // Queued. Decodes the file here, then registers it under the engine lock and reports
    // with audioSampleLoaded.
    void callLoadSampleToMixer(QString sampleId, QString filePath);
    // Queued. Saves the recording under the engine lock and reports with
    // audioSampleSaveOperationCompleted.
    void callSaveRecordedSampleToFileOffload(QString sampleId, QString filepath);
    // The delayed-restart timer's slot: clears the pending request and signals the restart
    // while the mixer runs, unless a stop came in between.
    void callRestartMixer();
    // Queued; starts the 500 ms restart timer, unless a stop cancelled the request.
    void callRestartMixerDelayed();
    // Blocking; never take the engine lock (the caller may hold it). The Monitor output plays
    // the submix instead of its own, or its own again.
    void callEnableMonitoring(SubmixID submix);
    void callDisableMonitoring();
    // Blocking; takes the engine lock, so the caller must not hold it. Hands a stored plug-in
    // state to the running instance of a channel ("Samples" for the Samples channel).
    void callSetOlvaneParams(SubmixID submix, QString deviceName, QByteArray state);
    // Blocking; takes the engine lock, so the caller must not hold it. Opens (or moves and
    // raises) the plug-in window of a channel; false when there is nothing to show.
    bool callShowOlvaneWindow(SubmixID submix, QString channelName, QString deviceName, int x, int y);
    // Moves the open plug-in window at once; takes the engine lock.
    void callShowOlvaneWindowIfExists(int x, int y, bool moveToCoords);
    // Device list changes, a short burst of them taken together: updates the watched
    // devices' presence, the hardware status, and signals audioOutputDeviceListChanged.
    void onAudioDeviceChange();
    void scheduleAudioDeviceChange();

private:
    // Runs `work` on the engine thread under the engine lock, in the order of the calls.
    // The GUI may hold the engine lock while it waits for a blocking slot queued behind this
    // work; waiting for the lock here would then deadlock both threads. So this never waits:
    // while the lock is busy the work stays in a queue that a short timer retries, and the
    // engine thread's event loop meanwhile runs the blocking slot that releases the caller.
    // Engine thread only.
    void runWithEngineLock(std::function<void()> work);
    void runPendingLockedWork();

    // JUCE's message loop on this thread's Qt loop, from the mixer's start to its stop
    // (engine thread).
    void startJuceMessageLoop();
    void stopJuceMessageLoop();

    // Constructor and destructor steps of the driver client (creating/destroying thread).
    void startDriverClient();
    void stopDriverClient();
    void selectPreferredAsioDevice(TUsbAudioApi &api);

    // Constructor step of the device watch (creating thread, before the move).
    void startDeviceDiscovery();
    // From the GUI thread as the engine ends: no device change is handled after it.
    void stopDeviceDiscovery();
    // Flips the watched names whose presence in `devices` changed and signals each flip.
    // The caller holds the engine lock.
    void updateDevicePresence(const QStringList &devices, QMap<QString, bool> &watched, bool input);

    QThread m_engineThread;
    QRecursiveMutex m_engineLock;

    // The driver library and what it last said, under the engine lock (any thread).
    TUsbAudioApiDll m_driverApi;
    bool m_devicePresent = false;
    int m_deviceCount = 0;

    // Owned; written by the GUI thread while the mixer does not run, read by the engine thread
    // in its slots and by any thread that requests a restart.
    std::unique_ptr<AudioMixer> m_mixerOwner;
    std::atomic<AudioMixer *> m_mixer{nullptr};

    // Set by any thread that requests a restart, cleared by the engine thread when the
    // restart is signalled or a stop cancels it.
    std::atomic<bool> m_restartPending{false};
    // Stops so far; tells a delayed restart whether a stop came since its timer fired (engine
    // thread only).
    quint64 m_stopCount = 0;

    // Level maps: written by output device threads, taken and emptied by the GUI thread, each
    // under its level lock.
    std::array<QRecursiveMutex, Submix::Count> m_levelLocks;
    std::array<QMap<QString, ChannelLevel>, Submix::Count> m_levelMaps;
    // Moves after the maps were emptied (GUI thread); read by the output device threads.
    std::atomic<quint32> m_levelReportRound{0};

    // Engine thread only (children of the engine, so they live on its thread).
    QTimer *m_restartTimer = nullptr;
    JuceRunLoopWatch *m_juceRunLoop = nullptr; // serves JUCE's queue while the mixer runs
    QTimer *m_lockedWorkRetryTimer = nullptr;
    std::deque<std::function<void()>> m_pendingLockedWork;

    // The system's device lists (a child, so it lives on the engine thread) and the timer
    // that gathers a burst of their change signals (engine thread only).
    SystemAudioDevices *m_mediaDevices = nullptr;
    QTimer *m_deviceChangeTimer = nullptr;
    bool m_deviceDiscoveryStopped = false; // engine thread only
    // Watched device name -> present at the last check; written by the GUI thread
    // (setWatchedDevices) and the engine thread (device changes), under the engine lock.
    QMap<QString, bool> m_watchedInputs;
    QMap<QString, bool> m_watchedOutputs;
};
