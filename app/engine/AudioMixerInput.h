#pragma once

#include "common/AudioTypes.h"
#include "engine/AntiAliasFilter.h"
#include "engine/AudioStages.h"
#include "engine/LevelMeter.h"
#include "engine/SampleRingBuffer.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <QString>

#include <array>
#include <atomic>
#include <memory>

namespace juce {
class AudioPluginInstance;
}

// One capture device of the mixer: its capture callback turns each device block into a block
// at 48000 Hz (anti-alias low-pass above 48000 Hz, 5-point Lagrange interpolation with a carry
// of unconsumed samples) and writes it into one stereo ring pair per submix, silence for the
// submixes in which the channel is muted. The submix outputs read the rings and run the
// channel's per-submix plug-in instance, voice effects, mute, volume and meter.
//
// Threads: the engine thread creates, prepares and deletes it (no callback runs then); the
// capture device's thread runs the callback; each output device thread uses only the
// per-submix objects of the submix it renders; the GUI thread writes mute and volume.
//
// Its definitions: AudioMixerInput.cpp (preparation and the callback) and
// AudioMixerInputDevice.cpp (opening and closing its device).
class AudioMixerInput : public juce::AudioIODeviceCallback
{
public:
    explicit AudioMixerInput(int ringCapacity);
    ~AudioMixerInput() override;

    AudioMixerInput(const AudioMixerInput &) = delete;
    AudioMixerInput &operator=(const AudioMixerInput &) = delete;

    // Opening, on the engine thread before the device calls back: the state every opening
    // starts from. Resets the resampler and filters, empties the four ring pairs, resets the
    // meters and the levels last reported (0 dB), mutes the channel in every submix, deletes
    // any plug-in instance left and disarms the callback until an output reads it.
    void resetForOpening(const QString &deviceName, AudioCallbacks *callbacks);
    // Opening, after the device runs: its rate and block length. At 48000 Hz the blocks go
    // straight to the rings; otherwise they are converted, and above 48000 Hz low-passed
    // first. Sizes every buffer the callback uses, so it never allocates.
    void prepareCapture(double deviceRate, int deviceBlockLength);

    juce::AudioDeviceManager &deviceManager() { return *m_deviceManager; }

    // Engine thread: opens the capture device (the hardware's virtual inputs through ASIO,
    // others through Windows audio in the latency mode), creates a plug-in instance per
    // submix and adds the input as the device's callback, even when the device failed.
    // Returns whether the device setup succeeded.
    bool openDevice(const QString &deviceName, AudioCallbacks *callbacks, int latencyMode);
    // Engine thread: removes the callback, closes the device, deletes the plug-in instances.
    void closeDevice();

    // JUCE callback, on the capture device's thread.
    void audioDeviceIOCallbackWithContext(const float *const *inputChannelData, int numInputChannels,
                                          float *const *outputChannelData, int numOutputChannels,
                                          int numSamples,
                                          const juce::AudioIODeviceCallbackContext &context) override;
    void audioDeviceAboutToStart(juce::AudioIODevice *) override { }
    void audioDeviceStopped() override { }

    // Writes one block at 48000 Hz (left, right; the same pointer twice for a mono block) to
    // the ring pair of every submix: the unmuted ones first, dropping the block where it does
    // not fit; then the muted ones with silence, emptying a full ring instead.
    void distributeToSubmixes(const float *left, const float *right, int numSamples);

    // Output device threads: lets the capture callback feed the rings from now on.
    void arm() { m_armed.store(true, std::memory_order_release); }
    bool isArmed() const { return m_armed.load(std::memory_order_acquire); }

    SampleRingPair &ring(SubmixID submix) { return *m_rings[static_cast<size_t>(submix)]; }

    // Written by the GUI thread under the engine lock, read by the capture and output threads.
    void setMuted(SubmixID submix, bool muted) { m_muted[static_cast<size_t>(submix)].store(muted); }
    bool isMuted(SubmixID submix) const { return m_muted[static_cast<size_t>(submix)].load(); }
    void setVolumeDb(SubmixID submix, float db) { m_volumeDb[static_cast<size_t>(submix)].store(db); }
    float volumeDb(SubmixID submix) const { return m_volumeDb[static_cast<size_t>(submix)].load(); }

    // Used by the output that renders the submix, under its audio callback lock.
    LevelMeter &meter(SubmixID submix) { return m_meters[static_cast<size_t>(submix)]; }
    LevelReport &lastReported(SubmixID submix) { return m_lastReported[static_cast<size_t>(submix)]; }

    // The hosted plug-in of this channel in a submix, or null. Set and released on the engine
    // thread while no output renders it.
    juce::AudioPluginInstance *pluginInstance(SubmixID submix) const
    {
        return m_pluginInstances[static_cast<size_t>(submix)].get();
    }
    void setPluginInstance(SubmixID submix, std::unique_ptr<juce::AudioPluginInstance> instance);
    // Deletes every instance: its open editor first, then releaseResources.
    void releasePluginInstances();

    // The channel's voice effect of a submix, or null; installed on the engine thread before
    // the device opens.
    void setEffect(SubmixID submix, ChannelEffect::Slot slot, std::unique_ptr<ChannelEffectStage> effect);
    ChannelEffectStage *effect(SubmixID submix, ChannelEffect::Slot slot) const;
    // Prepares the submix's plug-in instance and voice effects for a block length. Monitoring
    // prepares the effects in reverse chain order.
    void prepareChain(SubmixID submix, int blockLength, bool reverseEffectOrder = false);
    // Runs the submix's voice effects on a channel block, in chain order.
    void runEffects(SubmixID submix, juce::AudioBuffer<float> &block);

    const QString &name() const { return m_name; }
    bool isResampling() const { return m_resampling; }
    double ratio() const { return m_ratio; }
    double deviceRate() const { return m_deviceRate; }
    int carryCount() const { return m_carryCount; }

private:
    void captureBlock(const float *left, const float *right, int numSamples);

    std::unique_ptr<juce::AudioDeviceManager> m_deviceManager;
    // Engine thread only (opening), before callbacks run.
    AudioCallbacks *m_callbacks = nullptr;
    QString m_name;

    // Capture thread only, set up by the opening.
    juce::LagrangeInterpolator m_interpolatorLeft;
    juce::LagrangeInterpolator m_interpolatorRight;
    BiquadCoefficients m_antiAliasLeft;
    BiquadCoefficients m_antiAliasRight;
    BiquadState m_antiAliasStateLeft;
    BiquadState m_antiAliasStateRight;
    bool m_resampling = false;
    bool m_filtering = false;
    double m_ratio = 1.0;
    double m_deviceRate = 48000.0;
    int m_preparedBlockLength = 0;
    // Unconsumed device samples followed by the new device block, per channel.
    juce::AudioBuffer<float> m_carry;
    int m_carryCount = 0;
    // The converted block.
    juce::AudioBuffer<float> m_work;
    // Zeros that the muted rings receive; the device's own block is never written.
    juce::AudioBuffer<float> m_silence;

    std::array<std::unique_ptr<SampleRingPair>, Submix::Count> m_rings;
    // GUI thread writes, device threads read.
    std::array<std::atomic<float>, Submix::Count> m_volumeDb;
    std::array<std::atomic<bool>, Submix::Count> m_muted;
    // Written by an output thread (arm) and the engine thread (opening), read by the capture
    // thread.
    std::atomic<bool> m_armed{false};

    // Per submix, used by the output that renders that submix.
    std::array<LevelMeter, Submix::Count> m_meters;
    std::array<LevelReport, Submix::Count> m_lastReported;
    std::array<std::unique_ptr<juce::AudioPluginInstance>, Submix::Count> m_pluginInstances;
    std::array<std::array<std::unique_ptr<ChannelEffectStage>, ChannelEffect::Count>, Submix::Count>
        m_effects;
};

// Prepares a hosted plug-in instance for stereo blocks of `blockLength` at 48000 Hz, with the
// rate and block size details that every preparation sets first.
void preparePluginInstance(juce::AudioPluginInstance &instance, int blockLength);

// n rounded to the nearest integer, halves to even.
int roundHalfEven(double value);
