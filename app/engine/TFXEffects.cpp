/*
 * Runs four stereo effects in place on a buffer: delay, reverb, a telephone band limit and a voice
 * changer. Each keeps a left and a right set of blocks, stores the dry input, strips DC,
 * processes, and blends the dry copy back by its wet share; pitch shift and robot stay fully wet.
 * prepare(blockSize) must come first: it sizes the dry copy and sets the limit StereoBlock clips
 * each buffer to, so samples past it pass unprocessed. Setters clamp to TFXRange and fall back to
 * the current value on NaN. The delay and reverb rebuild their state when switched on.
 */
#include "engine/TFXEffects.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float ChangeThreshold = 0.000001f;
constexpr double FilterQ = 0.707;

const juce::Identifier BypassId("bypass");
const juce::Identifier TimeId("time");
const juce::Identifier FeedbackId("feedback");
const juce::Identifier KindId("kind");
const juce::Identifier QId("q");
const juce::Identifier FreqId("freq");
const juce::Identifier ShiftId("shift");

// Changes within ChangeThreshold count as equal: 0.5 against 0.5000005 does not differ, so the
// setters skip it.
bool differs(float a, float b)
{
    return std::fabs(a - b) > ChangeThreshold;
}

// Channels 0 and 1 of a buffer, limited to the prepared block length; right is null for a
// one-channel buffer.
struct StereoBlock
{
    float *left = nullptr;
    float *right = nullptr;
    int count = 0;

    // A buffer with no channel, or a block limit of 0, gives count 0, and every process returns
    // before touching it.
    StereoBlock(juce::AudioBuffer<float> &buffer, int blockSize)
    {
        count = std::min(buffer.getNumSamples(), blockSize);
        if (count <= 0 || buffer.getNumChannels() < 1) {
            count = 0;
            return;
        }
        // Write pointers: the buffer counts as written from here on.
        left = buffer.getWritePointer(0);
        right = buffer.getNumChannels() > 1 ? buffer.getWritePointer(1) : nullptr;
    }
};

void run(DSPBlock &block, float *samples, int count)
{
    // Skips the missing right side of a one-channel buffer.
    if (samples == nullptr)
        return;
    DSPChannelBlock channel{count, samples};
    block.process(channel);
}

void runPair(DSPBlock &left, DSPBlock &right, const StereoBlock &block)
{
    run(left, block.left, block.count);
    run(right, block.right, block.count);
}

// The DC filters, filter bands and pitch shifters run both sides at once (the filters so that
// the two sides' recurrences overlap, the shifters to move their taps once): the same samples
// as one side after the other.
template <typename Block> void runSideBySide(Block &left, Block &right, const StereoBlock &block)
{
    // A one-channel buffer takes the per-side path, where run skips the null right side.
    if (block.left == nullptr || block.right == nullptr) {
        runPair(static_cast<DSPBlock &>(left), static_cast<DSPBlock &>(right), block);
        return;
    }
    DSPChannelBlock leftBlock{block.count, block.left};
    DSPChannelBlock rightBlock{block.count, block.right};
    Block::processPair(left, right, leftBlock, rightBlock);
}

// These exact-type overloads win over the DSPBlock & one, so DC filters, filter bands and pitch
// shifters take the side-by-side path.
void runPair(DCFilter &left, DCFilter &right, const StereoBlock &block)
{
    runSideBySide(left, right, block);
}

void runPair(TFXEqBand &left, TFXEqBand &right, const StereoBlock &block)
{
    runSideBySide(left, right, block);
}

void runPair(BasicPitchShifter &left, BasicPitchShifter &right, const StereoBlock &block)
{
    runSideBySide(left, right, block);
}

void prepareFilter(TFXEqBand &band, int kind, double frequency)
{
    // Prepare and reset come before the parameters, so the band starts from a cleared state with
    // kind, Q 0.707 and frequency applied.
    band.prepare();
    band.reset();
    band.setParameter(KindId, kind);
    band.setParameter(QId, FilterQ);
    band.setParameter(FreqId, frequency);
}

} // namespace

float TFXRange::clamp(float value, float low, float high, float fallback)
{
    // NaN is sent to the fallback because std::clamp leaves it as NaN.
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, low, high);
}

// ---- TFXDryCopy ----

void TFXDryCopy::allocate(int blockSize)
{
    // A negative block size gives empty arrays, matching the zero count StereoBlock then produces.
    const auto size = static_cast<size_t>(std::max(blockSize, 0));
    m_left.reset(new float[size]());
    m_right.reset(new float[size]());
}

void TFXDryCopy::store(const float *left, const float *right, int count)
{
    if (count <= 0)
        return;
    // count is at most the allocated size, because it comes from a StereoBlock limited to the same
    // block size.
    std::copy(left, left + count, m_left.get());
    if (right != nullptr)
        std::copy(right, right + count, m_right.get());
}

void TFXDryCopy::blend(float *left, float *right, int count, float wetShare) const
{
    if (count <= 0)
        return;
    // The dry copy goes in with weight 1 − wetShare: a level of 0.25 gives 0.75, and a level of 1
    // gives 0.
    const float amount = 1.0f - wetShare;
    DSPChannelBlock wetLeft{count, left};
    wetLeft.blend(DSPChannelBlock{count, m_left.get()}, amount);
    if (right != nullptr) {
        DSPChannelBlock wetRight{count, right};
        wetRight.blend(DSPChannelBlock{count, m_right.get()}, amount);
    }
}

// ---- TFXDelay ----

void TFXDelay::prepare(int blockSize)
{
    m_blockSize = std::max(blockSize, 0);
    m_dry.allocate(m_blockSize);
    // Only the first prepare rebuilds the lines and filters; later calls resize the dry copy and
    // update the lines' block size without clearing their state.
    if (!m_parametersApplied) {
        m_parametersApplied = true;
        applyParameters();
    }
    m_lineLeft.blockSize = m_blockSize;
    m_lineRight.blockSize = m_blockSize;
}

void TFXDelay::applyParameters()
{
    m_dcLeft.prepare();
    m_dcRight.prepare();
    for (FeedbackDelay *line : {&m_lineLeft, &m_lineRight}) {
        line->prepare();
        // refillLength is the line's block size plus the delay for its current time, plus a
        // margin. The new time is applied only after the reset.
        line->targetDelay = DelayLine::samplesForTime(line->getParameter(TimeId));
        line->refillLength = line->blockSize + line->targetDelay + DelayLine::FeedbackRefillMargin;
        line->reset();
        line->setParameter(TimeId, m_time);
        line->setParameter(FeedbackId, m_feedback);
    }
    for (TFXEqBand *band : {&m_lowpassLeft, &m_lowpassRight})
        prepareFilter(*band, TFXEqBand::Lowpass, m_lowpass);
    // Makes process silence the delayed signal until both lines reach their target delay.
    m_restarting = true;
}

void TFXDelay::setTime(float milliseconds)
{
    const float value = TFXRange::clamp(milliseconds, TFXRange::MinDelayTime, TFXRange::MaxDelayTime, m_time);
    // Unchanged values return here, so the lines see no parameter call.
    if (!differs(value, m_time))
        return;
    m_time = value;
    m_lineLeft.setParameter(TimeId, m_time);
    m_lineRight.setParameter(TimeId, m_time);
}

void TFXDelay::setFeedback(float feedback)
{
    const float value = TFXRange::clamp(feedback, TFXRange::MinShare, TFXRange::MaxShare, m_feedback);
    if (!differs(value, m_feedback))
        return;
    m_feedback = value;
    m_lineLeft.setParameter(FeedbackId, m_feedback);
    m_lineRight.setParameter(FeedbackId, m_feedback);
}

void TFXDelay::setLowpass(float hertz)
{
    const float value = TFXRange::clamp(hertz, TFXRange::MinLowpass, TFXRange::MaxLowpass, m_lowpass);
    if (!differs(value, m_lowpass))
        return;
    m_lowpass = value;
    m_lowpassLeft.setParameter(FreqId, m_lowpass);
    m_lowpassRight.setParameter(FreqId, m_lowpass);
    // Coefficients are recomputed only after a real frequency change.
    m_lowpassLeft.updateCoefficients();
    m_lowpassRight.updateCoefficients();
}

void TFXDelay::setLevel(float level)
{
    // The level needs no threshold: it is only read by the blend in process.
    m_level = TFXRange::clamp(level, TFXRange::MinShare, TFXRange::MaxShare, m_level);
}

void TFXDelay::setParameters(bool on, float time, float feedback, float lowpass, float level)
{
    // Rebuilds only on the off-to-on step, from the previous values; the setters below then push
    // the new ones.
    if (on && !m_enabled)
        applyParameters();
    m_enabled = on;
    setTime(time);
    setFeedback(feedback);
    setLowpass(lowpass);
    setLevel(level);
}

void TFXDelay::process(juce::AudioBuffer<float> &buffer)
{
    if (!m_enabled)
        return;
    const StereoBlock block(buffer, m_blockSize);
    if (block.count == 0)
        return;
    m_dry.store(block.left, block.right, block.count);
    runPair(m_dcLeft, m_dcRight, block);

    // mute is decided before the lines run. They still process this block so they keep advancing,
    // and m_restarting clears on the first block where both current delays equal their targets.
    const bool mute = m_restarting
        && (m_lineLeft.currentDelay() != m_lineLeft.targetDelay
            || m_lineRight.currentDelay() != m_lineRight.targetDelay);
    if (m_restarting && !mute)
        m_restarting = false;
    runPair(m_lineLeft, m_lineRight, block);
    // Only the wet path is zeroed: the dry blend below still adds the input back.
    if (mute) {
        std::fill(block.left, block.left + block.count, 0.0f);
        if (block.right != nullptr)
            std::fill(block.right, block.right + block.count, 0.0f);
    }
    runPair(m_lowpassLeft, m_lowpassRight, block);
    m_dry.blend(block.left, block.right, block.count, m_level);
}

// ---- TFXReverb ----

TFXReverb::TFXReverb()
{
    // Defaults for the reverb's own parameters; applyParameters replaces them with wet only and
    // dry 0.
    m_reverbParameters.roomSize = 0.5f;
    m_reverbParameters.damping = 0.5f;
    m_reverbParameters.wetLevel = 0.33f;
    m_reverbParameters.dryLevel = 0.4f;
    m_reverbParameters.width = 1.0f;
    m_reverbParameters.freezeMode = 0.0f;
}

void TFXReverb::prepare(int blockSize)
{
    m_blockSize = std::max(blockSize, 0);
    m_dry.allocate(m_blockSize);
    // As in the delay, only the first prepare rebuilds the reverb and predelay lines.
    if (!m_parametersApplied) {
        m_parametersApplied = true;
        applyParameters();
    }
    m_predelayLeft.blockSize = m_blockSize;
    m_predelayRight.blockSize = m_blockSize;
}

void TFXReverb::applyParameters()
{
    m_dcLeft.prepare();
    m_dcRight.prepare();
    // The reverbs give the reverberated signal alone; the dry part comes from the blend.
    m_reverbParameters.roomSize = m_roomSize;
    m_reverbParameters.damping = m_damping;
    m_reverbParameters.wetLevel = 1.0f;
    m_reverbParameters.dryLevel = 0.0f;
    m_reverbParameters.width = 1.0f;
    m_reverbParameters.freezeMode = 0.0f;
    // Setting the rate clears the reverbs' buffers: no tail survives.
    m_reverb.setSampleRate(DSPBlock::SampleRate);
    m_reverb.setParameters(m_reverbParameters);
    for (Delay *line : {&m_predelayLeft, &m_predelayRight}) {
        line->prepare();
        line->targetDelay = DelayLine::samplesForTime(line->getParameter(TimeId));
        // Unlike the feedback delay, the predelay's refill length does not include the block size.
        line->refillLength = line->targetDelay + DelayLine::DelayRefillMargin;
        line->setParameter(TimeId, m_predelay);
    }
}

void TFXReverb::setParameters(bool on, float predelay, float decay, float lowpass, float level)
{
    if (on && !m_enabled)
        applyParameters();

    m_level = TFXRange::clamp(level, TFXRange::MinShare, TFXRange::MaxShare, m_level);
    // Levels above 0.99 snap to 1, so a level of 0.995 gives a fully wet signal with no dry share.
    if (m_level > 0.99f)
        m_level = 1.0f;

    // Inverts the mappings below to give the NaN fallbacks, so a NaN decay or lowpass keeps the
    // current room size or damping.
    const float currentDecay = m_roomSize * TFXRange::MaxDecay / 0.9f;
    const float currentLowpass = (1.0f - m_damping) * TFXRange::MaxLowpass;
    const float d = TFXRange::clamp(decay, TFXRange::MinDecay, TFXRange::MaxDecay, currentDecay);
    const float l = TFXRange::clamp(lowpass, TFXRange::MinLowpass, TFXRange::MaxLowpass, currentLowpass);
    // MaxDecay maps to room size 0.9, and half of MaxDecay to 0.45. MaxLowpass maps to damping 0.
    m_roomSize = d * 0.9f / TFXRange::MaxDecay;
    m_damping = 1.0f - l / TFXRange::MaxLowpass;
    // The reverb is updated only when room size or damping actually changed.
    if (differs(m_reverbParameters.roomSize, m_roomSize) || differs(m_reverbParameters.damping, m_damping)) {
        m_reverbParameters.roomSize = m_roomSize;
        m_reverbParameters.damping = m_damping;
        m_reverb.setParameters(m_reverbParameters);
    }

    const float p = TFXRange::clamp(predelay, TFXRange::MinPredelay, TFXRange::MaxPredelay, m_predelay);
    if (differs(m_predelay, p)) {
        m_predelay = p;
        m_predelayLeft.setParameter(TimeId, m_predelay);
        m_predelayRight.setParameter(TimeId, m_predelay);
    }
    // Set last, so a reverb turned on is rebuilt before the new values are applied.
    m_enabled = on;
}

void TFXReverb::process(juce::AudioBuffer<float> &buffer)
{
    if (!m_enabled)
        return;
    const StereoBlock block(buffer, m_blockSize);
    if (block.count == 0)
        return;
    m_dry.store(block.left, block.right, block.count);
    runPair(m_dcLeft, m_dcRight, block);
    m_reverb.process(block.left, block.right, block.count);
    // The predelay delays the reverberated signal.
    runPair(m_predelayLeft, m_predelayRight, block);
    m_dry.blend(block.left, block.right, block.count, m_level);
}

// ---- TFXTelephone ----

void TFXTelephone::prepare(int blockSize)
{
    // Unlike the delay and reverb, every prepare resets the filters; their frequencies are fixed.
    m_blockSize = std::max(blockSize, 0);
    m_dry.allocate(m_blockSize);
    m_dcLeft.prepare();
    m_dcRight.prepare();
    prepareFilter(m_highpassLeft, TFXEqBand::Highpass, HighpassFrequency);
    prepareFilter(m_highpassRight, TFXEqBand::Highpass, HighpassFrequency);
    prepareFilter(m_lowpassLeft, TFXEqBand::Lowpass, LowpassFrequency);
    prepareFilter(m_lowpassRight, TFXEqBand::Lowpass, LowpassFrequency);
}

void TFXTelephone::setParameters(bool on, float intensity)
{
    // Turning on does not reset anything: the filters keep their state from the last prepare or
    // block.
    m_enabled = on;
    m_intensity = TFXRange::clamp(intensity, TFXRange::MinShare, TFXRange::MaxShare, m_intensity);
}

void TFXTelephone::process(juce::AudioBuffer<float> &buffer)
{
    if (!m_enabled)
        return;
    const StereoBlock block(buffer, m_blockSize);
    if (block.count == 0)
        return;
    m_dry.store(block.left, block.right, block.count);
    runPair(m_dcLeft, m_dcRight, block);
    // The highpass and then the lowpass leave only the band between HighpassFrequency and
    // LowpassFrequency.
    runPair(m_highpassLeft, m_highpassRight, block);
    runPair(m_lowpassLeft, m_lowpassRight, block);
    m_dry.blend(block.left, block.right, block.count, m_intensity);
}

// ---- TFXVoiceChanger ----

void TFXVoiceChanger::prepare(int blockSize)
{
    // Built once, on the first call, and reused by every voice changer.
    static const juce::Identifier excitation("excitation"), excitationGain("excitationGain"),
        excitationListen("excitationListen"), dutyCycle("dutyCycle"), analysis("analysis"),
        outputGain("outputGain");

    m_blockSize = std::max(blockSize, 0);
    m_dry.allocate(m_blockSize);
    m_dcLeft.prepare();
    m_dcRight.prepare();
    for (BasicPitchShifter *shifter : {&m_shifterLeft, &m_shifterRight}) {
        shifter->prepare();
        shifter->prepareForBlockSize(m_blockSize);
        shifter->reset();
        // Reapplies the stored shift, so a new prepare keeps the chosen pitch.
        shifter->setParameter(ShiftId, m_shift);
    }
    for (Vocoder *vocoder : {&m_vocoderLeft, &m_vocoderRight}) {
        vocoder->prepare();
        vocoder->prepareForBlockSize(m_blockSize);
        vocoder->reset();
        // The vocoders' settings are fixed here; only the intensity blend is set from outside.
        vocoder->setParameter(excitation, 0.0);
        vocoder->setParameter(excitationGain, 1.0);
        vocoder->setParameter(excitationListen, 0.0);
        vocoder->setParameter(FreqId, 50.0);
        vocoder->setParameter(dutyCycle, 0.2);
        vocoder->setParameter(analysis, 1.0);
        vocoder->setParameter(outputGain, 5.0);
    }
}

void TFXVoiceChanger::setPitchShift(float semitones)
{
    m_mode = PitchShift;
    // The shifters get the new value even while the effect is off, so it applies as soon as the
    // effect is turned on.
    m_shift = TFXRange::clamp(semitones, TFXRange::MinPitch, TFXRange::MaxPitch, m_shift);
    m_shifterLeft.setParameter(ShiftId, m_shift);
    m_shifterRight.setParameter(ShiftId, m_shift);
}

void TFXVoiceChanger::setRobotSize(int size)
{
    m_mode = Robot;
    switch (size) {
    case Small:
        m_shift = 6.0f;
        break;
    case Medium:
        m_shift = 1.0f;
        break;
    case Large:
        m_shift = -6.0f;
        break;
    // An unknown size still selects Robot and reapplies the current shift.
    default:
        break;
    }
    m_shifterLeft.setParameter(ShiftId, m_shift);
    m_shifterRight.setParameter(ShiftId, m_shift);
}

void TFXVoiceChanger::setParameters(bool on, int mode, float pitch, float intensity, int robotSize)
{
    m_enabled = on;
    switch (mode) {
    case PitchShift:
        setPitchShift(pitch);
        break;
    case Disguise:
        // Disguise sets only the blend intensity and leaves the shifters alone.
        m_intensity = TFXRange::clamp(intensity, TFXRange::MinShare, TFXRange::MaxShare, m_intensity);
        m_mode = Disguise;
        break;
    case Robot:
        setRobotSize(robotSize);
        break;
    default:
        // Keeping the earlier mode would go on shifting a channel that was asked to pass.
        m_mode = mode;
        break;
    }
}

void TFXVoiceChanger::process(juce::AudioBuffer<float> &buffer)
{
    if (!m_enabled)
        return;
    // A mode outside the three passes the buffer through unchanged.
    if (m_mode != PitchShift && m_mode != Disguise && m_mode != Robot)
        return;
    const StereoBlock block(buffer, m_blockSize);
    if (block.count == 0)
        return;
    // Only Disguise keeps a dry share; the vocoder output is blended with the input by
    // m_intensity.
    if (m_mode == Disguise) {
        m_dry.store(block.left, block.right, block.count);
        runPair(m_dcLeft, m_dcRight, block);
        runPair(m_vocoderLeft, m_vocoderRight, block);
        m_dry.blend(block.left, block.right, block.count, m_intensity);
        return;
    }
    // Pitch shift and robot: fully wet.
    runPair(m_dcLeft, m_dcRight, block);
    runPair(m_shifterLeft, m_shifterRight, block);
}
