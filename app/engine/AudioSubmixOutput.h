#pragma once

#include "common/AudioTypes.h"
#include "engine/AntiAliasFilter.h"
#include "engine/AudioStages.h"
#include "engine/LevelMeter.h"
#include "engine/SampleRingBuffer.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class AudioMixerInput;

namespace juce {
class AudioPluginInstance;
}

// One submix output device of the mixer. Its callback computes a block of its submix at
// 48000 Hz: each channel's block from that channel's ring pair, through the channel's hosted
// plug-in, voice effects, mute, volume and meter; the sum of the channels, the Samples
// channel, the output volume, the output equaliser and the recorder; then the conversion to
// the device rate, the output meter and the spectrum tap.
//
// The Monitor output (submix 1) can render another submix X instead of its own (monitoring);
// X's own output is then silenced and its channel objects are used by the Monitor output
// alone.
//
// Threads: the engine thread creates, prepares and deletes it and switches monitoring under
// the audio callback lock; the output device's thread runs the callback under that lock for
// the whole block; the GUI thread writes the volumes and the Samples mute without it.
//
// Its definitions: AudioSubmixOutput.cpp (preparation, the callback, monitoring) and
// AudioSubmixOutputDevice.cpp (opening and closing its device).
class AudioSubmixOutput : public juce::AudioIODeviceCallback
{
public:
    static constexpr double InternalRate = 48000.0;

    // [engine thread], as is its deletion.
    AudioSubmixOutput(SubmixID submix, const QList<AudioMixerInput *> &inputs, SampleSlotTable *sampleSlots);
    ~AudioSubmixOutput() override;

    AudioSubmixOutput(const AudioSubmixOutput &) = delete;
    AudioSubmixOutput &operator=(const AudioSubmixOutput &) = delete;

    // Opening, before the device calls back. [engine thread]
    void resetForOpening(const QString &deviceName, AudioCallbacks *callbacks);
    // Opening, after the device runs: its rate and block length. Sets the internal block
    // length b (the device block at 48000 Hz, halves rounded to even) and sizes every buffer
    // the callback uses, so it never allocates. Returns b. [engine thread]
    int prepareBlocks(double deviceRate, int deviceBlockLength);

    // [engine thread]
    juce::AudioDeviceManager &deviceManager() { return *m_deviceManager; }

    // [engine thread] Opens the output device (the hardware's mix endpoints through ASIO,
    // others through Windows audio in the latency mode), sizes the blocks, creates the
    // Samples channel's plug-in instance and prepares this submix's chains of every input.
    // Returns whether the output was started; otherwise it reports onAudioNotStarted.
    bool openDevice(const QString &deviceName, AudioCallbacks *callbacks, int latencyMode);
    // [engine thread] Removes the callback, closes the device, deletes the Samples instance.
    void closeDevice();
    // The lock the device thread holds for the whole callback. [any thread]
    juce::CriticalSection &callbackLock() { return m_deviceManager->getAudioCallbackLock(); }

    // JUCE callback. [device thread]
    void audioDeviceIOCallbackWithContext(const float *const *inputChannelData, int numInputChannels,
                                          float *const *outputChannelData, int numOutputChannels,
                                          int numSamples,
                                          const juce::AudioIODeviceCallbackContext &context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice *) override { }
    void audioDeviceStopped() override { }

    // Monitoring. The caller holds the Monitor output's callback lock, then the monitored
    // output's. [engine thread]
    // Monitor output: renders X with X's objects, prepared for this output's block length.
    void beginMonitoring(SubmixID monitored, SampleSlotTable *slotTable, AudioSubmixOutput *source);
    // Monitor output: gives X's objects back to X's block length and renders its own submix
    // again, from fresh rings: its own rings were not read while it monitored.
    void endMonitoring();
    // Monitored output: plays silence while another output renders its submix.
    void setSilenced(bool silenced);
    // Prepares the Samples channel's plug-in instance and voice effects for a block length.
    // [engine thread]
    void prepareSamplesChain(int blockLength);

    // The stages other parts of the engine run in this output's chain, set under the callback
    // lock. [engine thread]; stages() also [device thread]
    void setStages(const SubmixStages &stages) { m_stages = stages; }
    const SubmixStages &stages() const { return m_stages; }

    // Setters [GUI thread] under the engine lock; getters [any thread] (the callbacks read them).
    void setOutputVolumeDb(float db) { m_outputVolumeDb.store(db); }
    float outputVolumeDb() const { return m_outputVolumeDb.load(); }
    void setSamplesVolumeDb(float db) { m_samplesVolumeDb.store(db); }
    float samplesVolumeDb() const { return m_samplesVolumeDb.load(); }
    void setSamplesMuted(bool muted) { m_samplesMuted.store(muted); }
    bool samplesMuted() const { return m_samplesMuted.load(); }
    // Spectrum tap switches: written [GUI thread], read [device thread].
    std::atomic<bool> &tapEnabled() { return m_tapEnabled; }
    std::atomic<bool> &samplesTapEnabled() { return m_samplesTapEnabled; }

    // The Samples channel's plug-in instance and voice effects. Set [engine thread] under the
    // callback lock of the output that renders this one; got [engine thread] or [GUI thread]
    // under the engine lock, to be changed under that callback lock.
    juce::AudioPluginInstance *samplesInstance() const { return m_samplesInstance.get(); }
    void setSamplesInstance(std::unique_ptr<juce::AudioPluginInstance> instance);
    void setSamplesEffect(ChannelEffect::Slot slot, std::unique_ptr<ChannelEffectStage> effect);
    ChannelEffectStage *samplesEffect(ChannelEffect::Slot slot) const;
    // The Samples meter, for tests: [any thread] while the callback is held off.
    const LevelMeter &samplesMeter() const { return m_samplesMeter; }
    // The spectrum taps' FIFOs: pushed by the callback; read and reset [engine thread] or
    // [GUI thread] under the engine lock.
    SampleTapFifo &tap() { return m_tap; }
    SampleTapFifo &samplesTap() { return m_samplesTap; }
    // [engine thread]
    SampleSlotTable *sampleSlots() const { return m_sampleSlots; }
    // What the stages get of this output when it renders a block (its scratch, reports and tap),
    // and of its Samples channel when a block of its submix is rendered (by itself, or by the
    // Monitor output while monitored). [device thread], under the rendering output's callback lock
    SubmixRenderContext renderContext();
    SamplesChannelContext samplesContext();
    // The mixer's recording while this output records its submix, and while it previews the
    // recording on its Samples channel. Switched under the audio callback lock of the output
    // that renders this one (its own, or the Monitor output's while monitored); the recorder
    // detaches itself from the callback when the recording is full. [engine thread], or
    // [GUI thread] under the engine lock.
    SampleSlot *recorder() const { return m_recorder; }
    void setRecorder(SampleSlot *recording) { m_recorder = recording; }
    SampleSlot *preview() const { return m_preview; }
    void setPreview(SampleSlot *recording) { m_preview = recording; }

    // Fixed by the constructor and the opening. [any thread] while no opening runs
    SubmixID submix() const { return m_submix; }
    const QString &name() const { return m_name; }
    const QList<AudioMixerInput *> &inputs() const { return m_inputs; }
    int blockLength() const { return m_blockLength; }
    bool isResampling() const { return m_resampling; }
    double ratio() const { return m_ratio; }
    double deviceRate() const { return m_deviceRate; }
    // [device thread], or any thread while the callback is held off.
    int carryCount() const { return m_carryCount; }

    // Under the callback lock (monitoring changes them under it). [engine thread], [device thread]
    bool isMonitoring() const { return m_monitoring; }
    SubmixID monitoredSubmix() const { return m_monitoredSubmix; }
    AudioSubmixOutput *monitoredSource() const { return m_monitoredSource; }
    bool isSilenced() const { return m_silenced; }
    bool isMonitoredElsewhere() const { return m_monitoredElsewhere; }
    LevelMeter &meter() { return m_meter; }

private:
    void renderBlock(float *const *outputChannelData, int numOutputChannels, int offset, int deviceSamples);
    void renderSilence(float *const *outputChannelData, int numOutputChannels, int offset, int numSamples,
                       SubmixID belongsTo);
    void renderChannels(SubmixID belongsTo, int b);
    void reportOutputLevel(SubmixID belongsTo);
    // Every level this output reports goes out at its next block (the reader emptied them).
    void forceLevelReports(SubmixID belongsTo);
    // A view of the first `numSamples` of `storage`, without allocating.
    static juce::AudioBuffer<float> &view(juce::AudioBuffer<float> &viewBuffer,
                                          juce::AudioBuffer<float> &storage, int numSamples);

    // Set by the constructor.
    const SubmixID m_submix;
    QList<AudioMixerInput *> m_inputs;
    SampleSlotTable *m_sampleSlots = nullptr;
    std::unique_ptr<juce::AudioDeviceManager> m_deviceManager;

    // Engine thread (opening), before the callback runs.
    AudioCallbacks *m_callbacks = nullptr;
    QString m_name;
    SubmixStages m_stages;

    // Set by the opening; used by the callback under the callback lock.
    int m_blockLength = 0;
    int m_preparedDeviceBlockLength = 0;
    bool m_resampling = false;
    bool m_filtering = false;
    double m_ratio = 1.0;
    double m_deviceRate = InternalRate;
    juce::LagrangeInterpolator m_interpolatorLeft;
    juce::LagrangeInterpolator m_interpolatorRight;
    BiquadCoefficients m_antiAliasLeft;
    BiquadCoefficients m_antiAliasRight;
    BiquadState m_antiAliasStateLeft;
    BiquadState m_antiAliasStateRight;
    std::vector<std::unique_ptr<juce::AudioBuffer<float>>> m_inputBlocks;
    juce::AudioBuffer<float> m_mixBuffer;
    juce::AudioBuffer<float> m_samplesBuffer;
    juce::AudioBuffer<float> m_monitoredSamplesBuffer;
    juce::AudioBuffer<float> m_tapBlock;
    juce::AudioBuffer<float> m_carry;
    int m_carryCount = 0;
    // Zeros for the silenced meter and a sink for a device channel that is missing.
    juce::AudioBuffer<float> m_zeros;
    juce::AudioBuffer<float> m_deviceScratch;
    // Views handed to the stages: the first b samples of a block, referring to its storage.
    juce::AudioBuffer<float> m_channelView;
    juce::AudioBuffer<float> m_mixView;
    juce::AudioBuffer<float> m_samplesView;
    juce::AudioBuffer<float> m_monitoredSamplesView;
    juce::AudioBuffer<float> m_deviceView;
    juce::MidiBuffer m_midiBuffer;

    // Output callback only, and the opening.
    LevelMeter m_meter;
    LevelReport m_lastReported;
    // The engine's level report round this output last saw.
    quint32 m_levelReportRound = 0;
    LevelMeter m_samplesMeter;
    LevelReport m_samplesLastReported;

    // GUI thread writes, device threads read.
    std::atomic<float> m_outputVolumeDb{LevelMeter::SilenceDb};
    std::atomic<float> m_samplesVolumeDb{LevelMeter::SilenceDb};
    std::atomic<bool> m_samplesMuted{false};
    std::atomic<bool> m_tapEnabled{false};
    std::atomic<bool> m_samplesTapEnabled{false};
    SampleTapFifo m_tap;
    SampleTapFifo m_samplesTap;

    // Monitoring: changed by the engine thread under this output's callback lock.
    bool m_monitoring = false;
    SubmixID m_monitoredSubmix = Submix::None;
    SampleSlotTable *m_monitoredSlots = nullptr;
    AudioSubmixOutput *m_monitoredSource = nullptr;
    bool m_silenced = false;
    bool m_monitoredElsewhere = false;

    // The Samples channel's plug-in and voice effects: engine thread under the callback lock,
    // and the rendering output's callback.
    std::unique_ptr<juce::AudioPluginInstance> m_samplesInstance;
    std::array<std::unique_ptr<ChannelEffectStage>, ChannelEffect::Count> m_samplesEffects;

    // The recording, attached while recording or previewing: changed under the rendering
    // output's callback lock (GUI or engine thread, or the callback), used by the callback.
    SampleSlot *m_recorder = nullptr;
    SampleSlot *m_preview = nullptr;
};
