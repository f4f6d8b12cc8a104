/*
 * Runs a stereo-linked noise gate. GateCore passes each sample through an RMS follower and then a
 * peak follower, and turns the level into a per-frame gain using a threshold, a hold and a range.
 * Gate reads the parameters once per block and refreshes the core only when one changed. It then
 * applies one gain per frame to every channel and publishes a meter value. prepareToPlay must run
 * before processBlock: until then preparedChannels is 0 and blocks pass through untouched.
 */
#include "processor/Gate.h"

#include "processor/DynamicsMath.h"
#include "processor/ParameterLayout.h"

using Sundrop::readPlainValue;

//==============================================================================
GateCore::GateCore()
{
    // The RMS stage keeps a fixed instant attack and 50 ms release; only the peak stage's times
    // follow the parameters, in update.
    rmsFilter.setLaw (EnvelopeFollower::Law::rms);
    rmsFilter.setAttackTime (0.0f);
    rmsFilter.setReleaseTime (50.0f);
    envelopeFilter.setLaw (EnvelopeFollower::Law::peak);
    // Gives threshold, rangeGain and holdSamples valid values before any prepare, using the
    // default 44100 Hz rate.
    update();
}

void GateCore::update()
{
    // At -200 dB or lower the threshold is 0, so any positive level opens the gate; for example,
    // -20 dB gives 0.1.
    threshold = thresholdDb <= -200.0f ? 0.0f : std::pow (10.0f, thresholdDb / 20.0f);
    rangeGain = DynamicsMath::gainFromDb (rangeDb);
    envelopeFilter.setAttackTime (attackMs);
    envelopeFilter.setReleaseTime (releaseMs);
    // In double precision from the millisecond value, so that 100 ms at 48 kHz is exactly 4800 frames.
    holdSamples = (double)holdMs * sampleRate / 1000.0;
}

void GateCore::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    envelopeFilter.prepare (newSampleRate);
    rmsFilter.prepare (newSampleRate);
    // Runs after the new rate is stored because holdSamples depends on it; 10 ms at 96 kHz gives
    // 960 frames.
    update();
    resetDetectors();
}

void GateCore::resetDetectors()
{
    envelopeFilter.reset();
    rmsFilter.reset();
}

float GateCore::nextGain (float level)
{
    // Only a level strictly above the threshold opens the gate, and each such frame restarts the
    // hold.
    if (level > threshold)
    {
        open = true;
        holdCounter = 0;
        return 1.0f;
    }

    // The counter runs from 0 while it stays below holdSamples: 4800 gives 4800 held frames, and
    // 4.5 gives 5. The gate starts closed, so quiet input at the start never holds.
    if (open && holdSamples > (double)holdCounter)
    {
        ++holdCounter;
        return 1.0f;
    }

    // The gain jumps straight to rangeGain; only the detector is smoothed.
    open = false;
    return rangeGain;
}

//==============================================================================
Gate::Gate (juce::AudioProcessorValueTreeState* state) : apvts (state)
{
    // With a null state the pointers stay null, and readParameters falls back to the core's
    // current values.
    if (apvts != nullptr)
    {
        attackParameter = apvts->getRawParameterValue (ParameterId::gateAttack);
        releaseParameter = apvts->getRawParameterValue (ParameterId::gateRelease);
        thresholdParameter = apvts->getRawParameterValue (ParameterId::gateThreshold);
        rangeParameter = apvts->getRawParameterValue (ParameterId::gateRange);
        holdParameter = apvts->getRawParameterValue (ParameterId::gateHold);
    }
    // The meter starts at the closed gain, matching the core's initial closed state.
    meterValue.store (core.rangeGain);
}

Gate::~Gate() = default;

void Gate::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    juce::ignoreUnused (maximumExpectedSamplesPerBlock);
    // Channels beyond this count still receive the gain but never feed the detector.
    preparedChannels = EnvelopeFollower::maxChannels;
    core.prepare (sampleRate);
}

void Gate::reset()
{
    core.resetDetectors();
}

float Gate::getMeterValue()
{
    return meterValue.load (std::memory_order_relaxed);
}

void Gate::readParameters()
{
    const auto attack = readPlainValue (attackParameter, core.attackMs);
    const auto release = readPlainValue (releaseParameter, core.releaseMs);
    const auto thresholdDb = readPlainValue (thresholdParameter, core.thresholdDb);
    const auto rangeDb = readPlainValue (rangeParameter, core.rangeDb);
    const auto holdMs = readPlainValue (holdParameter, core.holdMs);

    // The core's update costs a few transcendental calls, so it runs only on a change.
    if (attack != core.attackMs || release != core.releaseMs || thresholdDb != core.thresholdDb
        || rangeDb != core.rangeDb || holdMs != core.holdMs)
    {
        core.attackMs = attack;
        core.releaseMs = release;
        core.thresholdDb = thresholdDb;
        core.rangeDb = rangeDb;
        core.holdMs = holdMs;
        core.update();
    }
}

void Gate::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    readParameters();

    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();
    const auto detectedChannels = juce::jmin (numChannels, preparedChannels);
    auto* const* channels = buffer.getArrayOfWritePointers();

    if (detectedChannels == 2 && numChannels == 2)
    {
        // The stereo case with the detector states in locals, so that the gain's stores into the channels do
        // not send them back to memory on every sample; the same steps as the general loop below.
        auto& rms = core.rmsFilter;
        auto& envelope = core.envelopeFilter;
        // The detector states are copied into locals here and must be written back after the loop.
        // Otherwise the next block resumes from stale states.
        auto rms0 = rms.state (0), rms1 = rms.state (1);
        auto envelope0 = envelope.state (0), envelope1 = envelope.state (1);
        auto* left = channels[0];
        auto* right = channels[1];
        for (int i = 0; i < numSamples; ++i)
        {
            auto level = 0.0f;
            // Same order as detect: RMS first, then envelope, and the louder channel wins.
            level = juce::jmax (level, envelope.step (envelope0, rms.step (rms0, left[i])));
            level = juce::jmax (level, envelope.step (envelope1, rms.step (rms1, right[i])));
            const auto gain = core.nextGain (level);
            left[i] *= gain;
            right[i] *= gain;
        }
        rms.state (0) = rms0;
        rms.state (1) = rms1;
        envelope.state (0) = envelope0;
        envelope.state (1) = envelope1;
    }
    else if (detectedChannels > 0)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            // One decision per frame from the loudest channel keeps both channels on the same gain.
            auto level = 0.0f;
            for (int channel = 0; channel < detectedChannels; ++channel)
                level = juce::jmax (level, core.detect (channel, channels[channel][i]));

            const auto gain = core.nextGain (level);
            // Every channel is scaled, including those past detectedChannels.
            for (int channel = 0; channel < numChannels; ++channel)
                channels[channel][i] *= gain;
        }
    }

    // Shows the state at the block's end only: 1 while open or holding, otherwise the closed gain.
    meterValue.store (core.open ? 1.0f : core.rangeGain, std::memory_order_relaxed);
}

void Gate::addParameters (ParameterList& parameters)
{
    addGateParameters (parameters);
}

void Gate::addMappingRanges (MappingRangeTable& ranges)
{
    // Builds a throwaway parameter list only to read each gate parameter's own range; the filter
    // keeps gateParameterIds.
    ParameterList parameters;
    addGateParameters (parameters);
    setDefaultMappingRanges (
        ranges, parameters,
        [] (const juce::String& id)
        { return std::find (gateParameterIds.begin(), gateParameterIds.end(), id) != gateParameterIds.end(); });
}
