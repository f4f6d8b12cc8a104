#pragma once

#include "common/AudioTypes.h"
#include "engine/AudioSamplesStage.h"
#include "engine/AudioStages.h"
#include "engine/SampleSlot.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class AppVstScreen;
class AudioMixerInput;
class AudioSubmixOutput;
struct AudioOutputStageSet;
namespace juce {
class AudioProcessor;
}

// The mixer core: the device configuration (which capture devices feed the mix, which output
// device plays each submix), the running state and the latency mode. Owned by AudioEngine.
//
// Threads: setConfiguration, getConfiguration, start and stop run on the engine thread; the
// GUI thread calls the setters under the engine lock while no configuration change, start or
// stop is in progress (it holds the engine lock while it waits for them).
//
// The device objects (one capture object per input name, one submix output per output name),
// the sample slots, the recording buffer, monitoring and the plug-in window belong to the
// device, sample, recording and plug-in window code; start and stop mark where they open and
// close.
//
// Its definitions: AudioMixer.cpp (configuration, start and stop, mute and volumes,
// monitoring), AudioMixerEffects.cpp (voice effects, output equalisers, spectrum taps),
// AudioMixerSamples.cpp (sample slots, playback, recording) and AudioMixerPlugins.cpp (the
// hosted plug-in instances' states and window).
class AudioMixer
{
public:
    // Latency modes, read by every device opening.
    enum LatencyMode { UltraLow = 0, Low = 1, Medium = 2, High = 3 };

    // Marks an output's entry in the device index, so every output entry is negative and
    // every input entry is zero or positive.
    static constexpr quint32 OutputIndexFlag = 0x80000000u;

    AudioMixer();
    ~AudioMixer();

    AudioMixer(const AudioMixer &) = delete;
    AudioMixer &operator=(const AudioMixer &) = delete;

    // Replaces the configuration; the caller has stopped the mixer. Refused (returns false,
    // nothing changes) while running, or when `submixes` does not name a submix from 0 to 3
    // for every output, or names one submix for two outputs.
    bool setConfiguration(int ringCapacity, const QStringList &inputs, const QStringList &outputs,
                          const QList<SubmixID> &submixes);
    // While running: the configured names and each output's submix. Otherwise the lists stay
    // as passed.
    void getConfiguration(QStringList &inputs, QStringList &outputs, QList<SubmixID> &submixes) const;

    void start(AudioCallbacks *callbacks, VstWindowCallbacks *windowCallbacks);
    void stop();
    bool isRunning() const { return m_running.load(); }

    // Lower-case comparison: "ultra-low" 0, "low" 1, "medium" 2, "high" 3, anything else 1.
    static int latencyModeFromName(const QString &name);
    void setLatency(const QString &name);
    void setLatencyMode(int mode);
    int latencyMode() const { return m_latencyMode.load(); }

    // Index of a configured capture device, or -1. A name configured both as input and as
    // output is an output, so it is not found here.
    int inputIndex(const QString &name) const;
    // Index of a configured output device, or -1.
    int outputIndex(const QString &name) const;

    // The device objects of the configuration: one capture object per input name, one submix
    // output per output name, in configuration order. They exist from setConfiguration to the
    // next stop. Engine thread, or the GUI thread under the engine lock.
    int inputCount() const { return static_cast<int>(m_inputs.size()); }
    int outputCount() const { return static_cast<int>(m_outputs.size()); }
    AudioMixerInput *input(int index) const;
    AudioSubmixOutput *output(int index) const;

    // Channel and submix levels. GUI thread under the engine lock; each writes one value the
    // device threads read. An unknown name, or an output's, changes nothing. Volumes are
    // kept within SilenceDb to MaxVolumeDb (not a number counts as silence): a damaged stored
    // value must not drive the gains to overflow.
    static constexpr float MaxVolumeDb = 12.0f;
    void muteChannel(SubmixID submix, const QString &name);
    void unmuteChannel(SubmixID submix, const QString &name);
    void setChannelVolume(SubmixID submix, const QString &name, float db);
    void muteSamples(SubmixID submix);
    void unmuteSamples(SubmixID submix);
    void setSamplesVolume(SubmixID submix, float db);
    void setSubmixVolume(SubmixID submix, float db);

    // Monitoring: the Monitor output plays submix X instead of its own, and X's own output
    // plays silence. Engine thread, without the engine lock; each takes the Monitor output's
    // callback lock, then the monitored output's. Enabling Monitor itself, or without an
    // output for X or for Monitor, changes nothing.
    void enableMonitoring(SubmixID submix);
    void disableMonitoring();
    // Position of the monitored output in the outputs, or Submix::None.
    int monitoredOutput() const { return m_monitoredOutput; }

    // Voice effects of a channel (an input device name, or "Samples" for the Samples channel
    // of every output of the submix) in a submix. GUI thread under the engine lock; each
    // change is made under the audio callback lock of the output that renders the effect.
    // While stopped, for an output's name, an unknown name or a submix without an output,
    // nothing changes. Values are clamped to their ranges by the effects.
    void setVoiceFx(SubmixID submix, const QString &channel, bool on, int mode, float pitch, float intensity,
                    int robotSize);
    void setTelephoneFx(SubmixID submix, const QString &channel, bool on, float intensity);
    void setReverbFx(SubmixID submix, const QString &channel, bool on, float predelay, float decay,
                     float lowpass, float level);
    void setDelayFx(SubmixID submix, const QString &channel, bool on, float time, float feedback,
                    float lowpass, float level);

    // One band of the output equaliser of the first output of the submix, under that
    // output's audio callback lock. GUI thread under the engine lock. Only while running and
    // for the name of a configured output.
    void setOutputEqBand(SubmixID submix, const QString &outputName, int band, bool enabled, int type,
                         float frequency, float width, float gain);

    // Spectrum taps: the name is an output's (the tap of the first output of the submix) or
    // "Samples" (that output's Samples tap). GUI thread under the engine lock. Switching
    // empties the tap. Reading takes everything that arrived since the last read, into a
    // block valid until the next read of the same tap; while stopped, for an input's or an
    // unknown name, or a submix without an output, it is an empty buffer.
    void enableSpectrumTap(SubmixID submix, const QString &name);
    void disableSpectrumTap(SubmixID submix, const QString &name);
    const juce::AudioBuffer<float> &readSpectrumTap(SubmixID submix, const QString &name);

    // Sample pads. Every operation runs under the engine lock (GUI thread, or the engine
    // thread in its command slots); a submix's slot table is changed under the audio callback
    // lock of the output that renders it (its first output, or the Monitor output while that
    // one is monitored). Unknown ids and submixes without an output are ignored.
    //
    // Decodes the file (Qt's file access, so ":/resources/..." works; ".wav", ".ogg" or ".mp3"
    // in lower case; converted to 48000 Hz) and registers it. False, changing nothing, for an
    // id already loaded or a file that cannot be read.
    bool loadSample(const QString &sampleId, const QString &filePath);
    // Registers an already decoded sample; false for an id already loaded.
    bool addDecodedSample(const QString &sampleId, std::unique_ptr<juce::AudioBuffer<float>> buffer);
    // Makes `buffer` (two channels, 48000 Hz) the sample of the id in all four submixes, not
    // playing, style 0, no loop; a sample loaded under the id before goes. `status`, when
    // given, receives the new slot's status.
    void registerSample(const QString &sampleId, std::unique_ptr<juce::AudioBuffer<float>> buffer,
                        AudioSampleStatus *status = nullptr);
    // Removes the sample everywhere without any report, also while it plays.
    void unloadSample(const QString &sampleId);
    bool isSampleLoaded(const QString &sampleId) const;
    // The loaded audio, or null.
    const juce::AudioBuffer<float> *loadedSample(const QString &sampleId) const;
    // The pad press in one submix, by the play style (see applySampleTrigger).
    void triggerSample(const QString &sampleId, SubmixID submix);
    // Stops and rewinds the sample in one submix, without a report.
    void stopSample(const QString &sampleId, SubmixID submix);
    // Style 0 "stop", 1 "pause", 2 "repeat" (which forces loop off) in all four submixes;
    // position and playing state stay.
    void setSamplePlayStyle(const QString &sampleId, int playStyle, bool loop);
    // False, with a cleared status, for an unknown id or a submix without an output.
    bool getSampleStatus(const QString &sampleId, SubmixID submix, AudioSampleStatus &status);
    // The play-style state machine of a pad press on one slot. "stop": plays from the start,
    // or stops, rewinds and reports; "pause": resumes, or pauses and reports the position;
    // "repeat": restarts, never reports. The report (on the caller's thread) names `submix`.
    void applySampleTrigger(const QString &sampleId, SampleSlot &slot, SubmixID submix);

    // Recording into the mixer's 600 s buffer from a submix's first output, after its output
    // volume and equaliser, and its preview on a submix's Samples channel. Engine lock held.
    // False without an output of the submix.
    bool startRecording(SubmixID submix);
    // Detaches the recorder; the recording stays for preview and saving.
    void stopRecording(SubmixID submix);
    // Detaches the recorder and discards the recording.
    void cancelRecording(SubmixID submix);
    void startPreview(SubmixID submix);
    void stopPreview();
    // Detaches the recording from every output, writes it unchanged as a 32-bit float WAV
    // file (replacing the file at the path only once it is complete) and registers a copy,
    // faded in and out over 480 samples when longer than that, as the id's sample. Consumes
    // the recording. False, keeping the recording, the id's sample and the file at the path,
    // when nothing is recorded or the file cannot be written; saveFailure then says why.
    bool saveRecording(const QString &sampleId, const QString &filePath, AudioSampleStatus &status);
    // Why the latest save failed (for a failed write, the system's words); empty after a
    // success. Engine lock held.
    const QString &saveFailure() const { return m_saveFailure; }
    // The recorded length in samples (engine lock held, recorder detached).
    int recordedLength() const { return m_recording.position; }
    const juce::AudioBuffer<float> &recordingBuffer() const { return *m_recordingBuffer; }

    // Hands a stored plug-in state to the running instance of a channel (an input device name,
    // or "Samples" for the Samples channel of every output of the submix) in a submix, under
    // the audio callback lock of the output that processes it. Engine thread. While stopped,
    // for an output's or an unknown name, a submix without an output, or an empty state,
    // nothing happens.
    void setPluginState(SubmixID submix, const QString &name, const QByteArray &state);

    // The plug-in window: at most one, showing the editor of one hosted instance. It lives
    // on the engine thread; the GUI thread only reads its title and leaves move requests, under
    // the engine lock and then the window lock, so the pointer and the title change under the
    // window lock and the pointer is cleared before the window is deleted.
    //
    // Engine thread under the engine lock: opens (or moves and raises) the window of a channel
    // (an input device name, or "Samples" for the Samples channel of the submix's first
    // output); false when there is no such instance or it offers no editor.
    bool showPluginWindow(SubmixID submix, const QString &channelName, const QString &deviceName, int x,
                          int y);
    // Engine thread. A window open for another instance is closed first, saving its state,
    // without the closing report (the caller opens the next one at once).
    bool openPluginWindow(const QString &title, juce::AudioProcessor *instance, int x, int y,
                          const QString &deviceName, SubmixID submix);
    // Engine thread: closes the window, saving the instance's state, then reports
    // AudioCallbacks::onVstWindowClose. Nothing when no window is open.
    void closePluginWindow();
    // Engine thread: moves and raises the open window at once.
    void movePluginWindow(int x, int y, bool moveToCoords);
    // GUI thread under the engine lock: the window's timer applies the request.
    void setPluginWindowMoveRequest(int x, int y, bool moveToCoords);
    bool hasPluginWindow() const;
    // Empty when no window is open.
    juce::String pluginWindowTitle() const;
    // The open window, or null (engine thread).
    AppVstScreen *pluginWindow() const;

    int ringCapacity() const { return m_ringCapacity; }
    AudioCallbacks *callbacks() const { return m_callbacks; }
    VstWindowCallbacks *windowCallbacks() const { return m_windowCallbacks; }

private:
    void deleteDeviceObjects();
    // Position of the last output of a submix, or -1.
    int lastOutputOf(SubmixID submix) const;
    // Position of the first output of a submix, or -1.
    int firstOutputOf(SubmixID submix) const;
    // The Monitor output while it renders the submix, else null.
    AudioSubmixOutput *monitorRendering(SubmixID submix) const;
    void switchSpectrumTap(SubmixID submix, const QString &name, bool on);
    // The sample pads' part of a configuration: the table an output renders, and its stages.
    SampleSlotTable *slotTableFor(SubmixID submix, int outputPosition);
    void installSamplesStage(AudioSubmixOutput &output);
    // The output whose monitoring is on, or null.
    AudioSubmixOutput *monitoringOutput() const;
    // Runs `change` under the audio callback lock of the output that renders `target` (the
    // Monitor output's first while it renders it).
    void underRenderLock(AudioSubmixOutput &target, const std::function<void()> &change);
    // Runs `change` on the submix's slot table under the lock that guards it.
    void withSlotTable(SubmixID submix, const std::function<void(SampleSlotTable &)> &change);
    // Lets go of the recording as recorder and/or preview on every output.
    void detachRecording(bool recorder, bool preview);
    // Mixer stop: every playing slot stops, rewinds and is reported.
    void stopAllSamples();
    // Applies a voice-effect change to the effect of `slot` that a setter addresses, under
    // the audio callback lock of the output that renders it.
    void changeEffect(SubmixID submix, const QString &channel, ChannelEffect::Slot slot,
                      const std::function<void(ChannelEffectStage &)> &change);

    // Written by the engine thread (start, stop) without the engine lock; read by the GUI
    // thread, the engine thread and the hardware driver's thread.
    std::atomic<bool> m_running{false};
    // Written by the GUI thread under the engine lock; read by the engine thread when it opens
    // devices, which it does without the engine lock.
    std::atomic<int> m_latencyMode{Low};

    // Engine thread only, and the GUI thread under the engine lock while the engine thread is
    // idle (the configuration is changed only while stopped).
    QHash<QString, int> m_deviceIndex;
    QStringList m_inputNames;
    QStringList m_outputNames;
    QList<SubmixID> m_outputSubmixes;
    int m_ringCapacity = 0;

    // Sample pads: the slot table of each submix (under the lock of the output that renders
    // it, and the engine lock), the loaded audio (engine lock only; the callbacks reach it
    // through the slots), the stage every output runs them with, and the recording with its
    // 600 s buffer, allocated once here (its fields under the rendering output's lock while
    // attached, else under the engine lock). Declared before the device objects, which point
    // at them.
    std::array<SampleSlotTable, Submix::Count> m_sampleSlots;
    std::map<QString, std::unique_ptr<juce::AudioBuffer<float>>> m_loadedSamples;
    AudioSamplesStage m_samplesStage;
    std::unique_ptr<juce::AudioBuffer<float>> m_recordingBuffer{
        std::make_unique<juce::AudioBuffer<float>>(2, SampleTiming::RecordingCapacitySamples)};
    SampleSlot m_recording;
    SubmixID m_recordingSubmix = Submix::None;
    QString m_saveFailure;

    // The equaliser and spectrum tap of each output, one set per output in the same order;
    // engine thread, or the GUI thread under the engine lock. Declared before the device
    // objects so they outlive the outputs that run them.
    std::vector<std::unique_ptr<AudioOutputStageSet>> m_outputStages;
    // The device objects; engine thread, or the GUI thread under the engine lock while the
    // engine thread is idle. Inputs are declared first so the outputs, which use them, go
    // first.
    std::vector<std::unique_ptr<AudioMixerInput>> m_inputs;
    std::vector<std::unique_ptr<AudioSubmixOutput>> m_outputs;
    // What a tap read returns when there is nothing to read.
    const juce::AudioBuffer<float> m_emptyTapBuffer;
    // Engine thread (monitoring, start, stop).
    int m_monitoredOutput = Submix::None;

    // Closes the window, saving its state; reports the close when `report` is set.
    void destroyPluginWindow(bool report);

    // The plug-in window and its title: created and deleted by the engine thread, read by the
    // GUI thread (title, move requests), both under m_pluginWindowLock, taken after the engine
    // lock and before the window's own move lock.
    mutable QRecursiveMutex m_pluginWindowLock;
    std::unique_ptr<AppVstScreen> m_pluginWindow;
    juce::String m_pluginWindowTitle;

    // Set by start on the engine thread before any device opens; the device threads read them
    // only while their device is open.
    AudioCallbacks *m_callbacks = nullptr;
    VstWindowCallbacks *m_windowCallbacks = nullptr;
};
