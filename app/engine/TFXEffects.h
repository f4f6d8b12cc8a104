#pragma once

// The T-FX voice effects of a channel (or of a Samples channel) in one submix: delay, reverb,
// telephone and voice changer. Each processes channels 0 and 1 of a stereo block in place at
// 48000 Hz with its DSP blocks and blends the result with a dry copy of the input by the
// effect's level or intensity (a wet share from 0 to 1).
//
// Threads: prepare runs on the engine thread under the rendering output's audio callback lock
// or before that output's device runs; process on that output's device thread under the same
// lock; the setters on the GUI thread under the engine lock and that audio callback lock. So
// every member is used by one thread at a time, serialised by the lock.
//
// Each is a channel effect stage of the signal path, installed per channel and submix and
// per Samples channel.
//
// Every value a setter takes is clamped to its control's range before it reaches a delay line
// or buffer (stored states and preset files are outside input); a NaN changes nothing.

#include "engine/AudioStages.h"
#include "engine/dsp/DCFilter.h"
#include "engine/dsp/DelayLines.h"
#include "engine/dsp/PitchShifter.h"
#include "engine/dsp/ReverbPair.h"
#include "engine/dsp/TFXEqBand.h"
#include "engine/dsp/Vocoder.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

// The ranges of the effect values, in the units the T-FX window uses.
namespace TFXRange {
constexpr float MinDelayTime = 1.0f, MaxDelayTime = 2000.0f; // ms
constexpr float MinPredelay = 0.0f, MaxPredelay = 2000.0f; // ms
constexpr float MinDecay = 0.0f, MaxDecay = 8000.0f; // ms
constexpr float MinLowpass = 20.0f, MaxLowpass = 20000.0f; // Hz
constexpr float MinShare = 0.0f, MaxShare = 1.0f; // levels, intensities, feedback
constexpr float MinPitch = -12.0f, MaxPitch = 12.0f; // semitones

// value clamped to [low, high]; a NaN gives fallback (the value currently held).
float clamp(float value, float low, float high, float fallback);
} // namespace TFXRange

// Owns the dry copies of one effect: two arrays of the prepared block length.
class TFXDryCopy
{
public:
    void allocate(int blockSize);
    // Copies the first count samples of left (and of right when given).
    void store(const float *left, const float *right, int count);
    // Blends each channel with its copy: wet share w, so w * wet + (1 - w) * dry.
    void blend(float *left, float *right, int count, float wetShare) const;

private:
    std::unique_ptr<float[]> m_left;
    std::unique_ptr<float[]> m_right;
};

class TFXDelay : public ChannelEffectStage
{
public:
    TFXDelay() = default;
    ~TFXDelay() override = default;

    TFXDelay(const TFXDelay &) = delete;
    TFXDelay &operator=(const TFXDelay &) = delete;

    void prepare(int blockSize) override;
    // Does nothing while off or before prepare; runs the smaller of the buffer's length and
    // the prepared block length.
    void process(juce::AudioBuffer<float> &buffer) override;

    // Prepares and resets every block with the current values: the first prepare and every
    // switch from off to on.
    void applyParameters();
    // Each acts only on a change of more than 0.000001.
    void setTime(float milliseconds);
    void setFeedback(float feedback);
    void setLowpass(float hertz);
    void setLevel(float level);
    // The mixer's change: a switch from off to on applies the parameters first (so the lines
    // restart without their tail), then the values.
    void setParameters(bool on, float time, float feedback, float lowpass, float level);

    bool isEnabled() const { return m_enabled; }
    int blockSize() const { return m_blockSize; }
    float time() const { return m_time; }
    float feedback() const { return m_feedback; }
    float lowpass() const { return m_lowpass; }
    float level() const { return m_level; }
    const FeedbackDelay &lineLeft() const { return m_lineLeft; }
    const FeedbackDelay &lineRight() const { return m_lineRight; }

private:
    int m_blockSize = 0;
    DCFilter m_dcLeft, m_dcRight;
    FeedbackDelay m_lineLeft, m_lineRight;
    TFXEqBand m_lowpassLeft, m_lowpassRight;
    TFXDryCopy m_dry;
    bool m_enabled = false;
    float m_time = 1.0f;
    float m_feedback = 0.0f;
    float m_lowpass = 20000.0f;
    float m_level = 0.0f;
    bool m_parametersApplied = false;
    // After a restart the lines first fade out of their start delay of 0, which reads what
    // the ring held before: that output is muted until the lines switch.
    bool m_restarting = false;
};

class TFXReverb : public ChannelEffectStage
{
public:
    TFXReverb();
    ~TFXReverb() override = default;

    TFXReverb(const TFXReverb &) = delete;
    TFXReverb &operator=(const TFXReverb &) = delete;

    void prepare(int blockSize) override;
    void process(juce::AudioBuffer<float> &buffer) override;

    // Prepares the DC filters and predelay lines and restarts both reverbs without a tail.
    void applyParameters();
    // A switch from off to on applies the parameters first. A level above 0.99 counts as 1;
    // room size is decay * 0.9 / 8000 and damping 1 - lowpass / 20000.
    void setParameters(bool on, float predelay, float decay, float lowpass, float level);

    bool isEnabled() const { return m_enabled; }
    int blockSize() const { return m_blockSize; }
    float level() const { return m_level; }
    float predelay() const { return m_predelay; }
    float roomSize() const { return m_roomSize; }
    float damping() const { return m_damping; }
    const juce::Reverb::Parameters &reverbParameters() const { return m_reverbParameters; }

private:
    bool m_enabled = false;
    int m_blockSize = 0;
    float m_level = 0.0f;
    float m_predelay = 0.0f;
    float m_roomSize = 0.5f;
    float m_damping = 0.5f;
    DCFilter m_dcLeft, m_dcRight;
    Delay m_predelayLeft, m_predelayRight;
    ReverbPair m_reverb; // one reverb per side
    juce::Reverb::Parameters m_reverbParameters;
    TFXDryCopy m_dry;
    bool m_parametersApplied = false;
};

class TFXTelephone : public ChannelEffectStage
{
public:
    static constexpr float HighpassFrequency = 400.0f;
    static constexpr float LowpassFrequency = 7000.0f;

    TFXTelephone() = default;
    ~TFXTelephone() override = default;

    TFXTelephone(const TFXTelephone &) = delete;
    TFXTelephone &operator=(const TFXTelephone &) = delete;

    // Prepares every block again on each call.
    void prepare(int blockSize) override;
    void process(juce::AudioBuffer<float> &buffer) override;

    void setParameters(bool on, float intensity);

    bool isEnabled() const { return m_enabled; }
    int blockSize() const { return m_blockSize; }
    float intensity() const { return m_intensity; }

private:
    int m_blockSize = 0;
    DCFilter m_dcLeft, m_dcRight;
    TFXEqBand m_highpassLeft, m_highpassRight, m_lowpassLeft, m_lowpassRight;
    TFXDryCopy m_dry;
    bool m_enabled = false;
    float m_intensity = 0.0f;
};

class TFXVoiceChanger : public ChannelEffectStage
{
public:
    // Any other mode passes the block unchanged.
    enum Mode { PitchShift = 0, Disguise = 1, Robot = 2 };
    enum RobotSize { Small = 0, Medium = 1, Large = 2 };

    TFXVoiceChanger() = default;
    ~TFXVoiceChanger() override = default;

    TFXVoiceChanger(const TFXVoiceChanger &) = delete;
    TFXVoiceChanger &operator=(const TFXVoiceChanger &) = delete;

    // Prepares every block again on each call.
    void prepare(int blockSize) override;
    void process(juce::AudioBuffer<float> &buffer) override;

    // Pitch-shift mode with that shift.
    void setPitchShift(float semitones);
    // Robot mode: a fixed shift of +6 (small), +1 (medium) or -6 (large) semitones; any other
    // size keeps the current shift.
    void setRobotSize(int size);
    // The mixer's change: on/off, then by mode the shift, the disguise intensity or the robot
    // size; any other mode makes the changer pass the block unchanged.
    void setParameters(bool on, int mode, float pitch, float intensity, int robotSize);

    bool isEnabled() const { return m_enabled; }
    int blockSize() const { return m_blockSize; }
    int mode() const { return m_mode; }
    float shift() const { return m_shift; }
    float intensity() const { return m_intensity; }

private:
    int m_mode = PitchShift;
    int m_blockSize = 0;
    DCFilter m_dcLeft, m_dcRight;
    BasicPitchShifter m_shifterLeft, m_shifterRight;
    Vocoder m_vocoderLeft, m_vocoderRight;
    TFXDryCopy m_dry;
    bool m_enabled = false;
    float m_intensity = 0.0f;
    float m_shift = 0.0f;
};
