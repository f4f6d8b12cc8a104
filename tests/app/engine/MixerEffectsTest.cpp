/*
 * Tests how an AudioMixer routes effect, equaliser and spectrum-tap calls by submix and channel
 * name, and what the routed stages do to sound. The fixture configures two inputs and three
 * outputs playing Stream, Monitor and Virtual Mix 2, leaving Virtual Mix 1 without an output;
 * setters act only after start. To render, a test opens an output, which prepares it and every
 * input for that output's submix, writes sine blocks straight into an input's rings, and calls the
 * output's device callback by hand, reading back the left channel. TapCallbacks records tap
 * announcements for counting.
 */
#include "engine/AudioMixer.h"
#include "engine/AudioMixerInput.h"
#include "engine/AudioOutputStages.h"
#include "engine/AudioSubmixOutput.h"
#include "engine/TFXEffects.h"

#include "SignalPathTestSupport.h"

#include <gtest/gtest.h>

#include "support/TestLabels.h"
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr int Capacity = 14400;
// One block is 10 ms at the 48000 Hz that every output and input here is prepared for.
constexpr int Block = 480;
constexpr double Pi = 3.14159265358979323846;

// Device names double as channel names: Mic and Line become inputs 0 and 1, and the three outputs
// become outputs 0, 1 and 2 in the order given to setConfiguration.
const QString Mic = QStringLiteral("Microphone (USB)");
const QString Line = QStringLiteral("A - Channel Tovalo Quillon");
const QString StreamOut = QStringLiteral("Stream Mix - Tovalo Quillon");
const QString MonitorOut = QStringLiteral("Monitor Mix - Tovalo Quillon");
const QString MixOut = QStringLiteral("Speakers");

// Records the spectrum tap announcements.
class TapCallbacks : public QuietCallbacks
{
public:
    // Appends each announcement in arrival order, so tests can count the renders that fed a tap.
    void onMonoBufferReady(SubmixID submix, const QString &name) override { ready.append({submix, name}); }

    QList<QPair<SubmixID, QString>> ready;
};

// Two channels; outputs for Stream, Monitor and Virtual Mix 2; none for Virtual Mix 1.
class MixerEffectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        holdSimulatedDevices();
        // The output list pairs by position with the submix list: output 0 plays Stream, 1 Monitor
        // and 2 Virtual Mix 2.
        ASSERT_TRUE(mixer.setConfiguration(Capacity, {Mic, Line}, {StreamOut, MonitorOut, MixOut},
                                           {Submix::Stream, Submix::Monitor, Submix::VirtualMix2}));
    }
    // Until this runs, every setter and tap read behaves as on a stopped mixer and changes
    // nothing.
    void start() { mixer.start(&callbacks, nullptr); }

    template <typename Effect> Effect &channelEffect(int input, SubmixID submix, ChannelEffect::Slot slot)
    {
        // The dynamic_cast checks that the slot holds the expected effect type and records a
        // failure otherwise.
        auto *effect = dynamic_cast<Effect *>(mixer.input(input)->effect(submix, slot));
        EXPECT_NE(effect, nullptr);
        return *effect;
    }
    template <typename Effect> Effect &samplesEffect(int output, ChannelEffect::Slot slot)
    {
        auto *effect = dynamic_cast<Effect *>(mixer.output(output)->samplesEffect(slot));
        EXPECT_NE(effect, nullptr);
        return *effect;
    }
    BandsFilterCore &equaliser(int output)
    {
        // Reaches the filter core behind an output's equaliser stage, whose bands the equaliser
        // tests read back.
        auto *stage = dynamic_cast<AudioOutputEqualiser *>(mixer.output(output)->stages().equaliser);
        EXPECT_NE(stage, nullptr);
        return stage->core();
    }

    // Opens an output as its device opening would: named, prepared for Block at 48000 Hz,
    // fed by every channel at 0 dB.
    void openOutput(int index, const QString &name)
    {
        AudioSubmixOutput &output = *mixer.output(index);
        // Opening gives the output its name and callbacks before it is prepared for Block samples
        // at 48000 Hz.
        output.resetForOpening(name, &callbacks);
        output.prepareBlocks(48000.0, Block);
        output.setOutputVolumeDb(0.0f);
        for (int i = 0; i < mixer.inputCount(); ++i) {
            AudioMixerInput &input = *mixer.input(i);
            // Every input is prepared for capture and for this output's submix chain, so its
            // effects are ready when the output pulls from it; all submixes are unmuted at 0 dB.
            input.prepareCapture(48000.0, Block);
            input.prepareChain(output.submix(), Block);
            for (int k = 0; k < Submix::Count; ++k) {
                input.setMuted(k, false);
                input.setVolumeDb(k, 0.0f);
            }
        }
    }
    // Writes one block of a sine of `frequency` into a channel's ring of a submix.
    void feed(int input, SubmixID submix, double frequency, int position)
    {
        // Position carries the phase across blocks: block 3 starts at sample 1440, so consecutive
        // feeds form one unbroken sine of amplitude 0.25.
        std::vector<float> samples(Block);
        for (int i = 0; i < Block; ++i)
            samples[static_cast<size_t>(i)]
                = 0.25f * static_cast<float>(std::sin(2.0 * Pi * frequency * (position + i) / 48000.0));
        // The same samples go to both sides; a full ring refuses the write and fails the test.
        ASSERT_TRUE(mixer.input(input)->ring(submix).write(0, samples.data(), Block));
        ASSERT_TRUE(mixer.input(input)->ring(submix).write(1, samples.data(), Block));
    }
    // Runs one output callback and returns the left device channel.
    std::vector<float> render(int output)
    {
        std::vector<float> left(Block), right(Block);
        float *channels[2] = {left.data(), right.data()};
        // The callback is called directly with no input channels, two output channels and one
        // block, standing in for the device.
        mixer.output(output)->audioDeviceIOCallbackWithContext(nullptr, 0, channels, 2, Block, {});
        return left;
    }

    TapCallbacks callbacks;
    AudioMixer mixer;
};

double rms(const std::vector<float> &samples)
{
    double sum = 0.0;
    for (float s : samples)
        sum += double(s) * s;
    return std::sqrt(sum / double(samples.size()));
}

// Each setter with the observation that tells whether it reached an effect.
struct SetterCase
{
    const char *name;
    ChannelEffect::Slot slot;
    std::function<void(AudioMixer &, SubmixID, const QString &)> set;
    std::function<bool(ChannelEffectStage &)> changed;
};

const SetterCase Setters[] = {
    {"delay", ChannelEffect::Delay,
     [](AudioMixer &m, SubmixID s, const QString &c) {
         m.setDelayFx(s, c, true, 250.0f, 0.5f, 8000.0f, 0.7f);
     },
     [](ChannelEffectStage &e) {
         auto &d = dynamic_cast<TFXDelay &>(e);
         return d.isEnabled() && d.time() == 250.0f && d.level() == 0.7f;
     }},
    {"reverb", ChannelEffect::Reverb,
     [](AudioMixer &m, SubmixID s, const QString &c) {
         // The check expects a room size of 0.9, which the stage derives from these arguments, and
         // the predelay of 10 as passed.
         m.setReverbFx(s, c, true, 10.0f, 8000.0f, 20000.0f, 0.5f);
     },
     [](ChannelEffectStage &e) {
         auto &r = dynamic_cast<TFXReverb &>(e);
         return r.isEnabled() && r.roomSize() == 0.9f && r.predelay() == 10.0f;
     }},
    {"telephone", ChannelEffect::Telephone,
     [](AudioMixer &m, SubmixID s, const QString &c) { m.setTelephoneFx(s, c, true, 0.6f); },
     [](ChannelEffectStage &e) {
         auto &t = dynamic_cast<TFXTelephone &>(e);
         return t.isEnabled() && t.intensity() == 0.6f;
     }},
    {"voice", ChannelEffect::VoiceChanger,
     [](AudioMixer &m, SubmixID s, const QString &c) {
         // A shift of 0 is passed, yet the check expects -6 for Robot with Large.
         m.setVoiceFx(s, c, true, TFXVoiceChanger::Robot, 0.0f, 0.0f, TFXVoiceChanger::Large);
     },
     [](ChannelEffectStage &e) {
         auto &v = dynamic_cast<TFXVoiceChanger &>(e);
         return v.isEnabled() && v.mode() == TFXVoiceChanger::Robot && v.shift() == -6.0f;
     }},
};

QUILLON_TEST_LABELS(MixerEffectsTest, realtime);
TEST_F(MixerEffectsTest, EffectSettersReachTheChannelOfTheSubmixOnly)
{
    start();
    for (const auto &c : Setters) {
        SCOPED_TRACE(c.name);
        c.set(mixer, Submix::Stream, Mic);
        // The Mic setter on Stream must reach input 0's Stream effect and no other submix of it,
        // including Virtual Mix 1 which has no output, no effect of input 1, and no samples effect
        // of any output.
        EXPECT_TRUE(c.changed(*mixer.input(0)->effect(Submix::Stream, c.slot)));
        for (SubmixID other : {Submix::Monitor, Submix::VirtualMix1, Submix::VirtualMix2})
            EXPECT_FALSE(c.changed(*mixer.input(0)->effect(other, c.slot))) << other;
        EXPECT_FALSE(c.changed(*mixer.input(1)->effect(Submix::Stream, c.slot)));
        for (int j = 0; j < mixer.outputCount(); ++j)
            EXPECT_FALSE(c.changed(*mixer.output(j)->samplesEffect(c.slot))) << j;
    }
}

TEST_F(MixerEffectsTest, SamplesSettersChangeTheSamplesEffectsOfTheSubmixOutputOnly)
{
    start();
    for (const auto &c : Setters) {
        SCOPED_TRACE(c.name);
        // The samples channel name targets the samples effect of the output playing the submix,
        // here output 0.
        c.set(mixer, Submix::Stream, SamplesChannelName);
        EXPECT_TRUE(c.changed(*mixer.output(0)->samplesEffect(c.slot)));
        EXPECT_FALSE(c.changed(*mixer.output(1)->samplesEffect(c.slot)));
        EXPECT_FALSE(c.changed(*mixer.output(2)->samplesEffect(c.slot)));
        for (int i = 0; i < mixer.inputCount(); ++i)
            EXPECT_FALSE(c.changed(*mixer.input(i)->effect(Submix::Stream, c.slot)));
    }
}

TEST_F(MixerEffectsTest, EffectSettersChangeNothingForOutputsUnknownNamesMissingOutputsOrAStoppedMixer)
{
    // Scans every effect slot of every input and submix and every output's samples effect; any
    // changed one fails the case.
    const auto nothingChanged = [&](const SetterCase &c) {
        for (int i = 0; i < mixer.inputCount(); ++i)
            for (SubmixID k = 0; k < Submix::Count; ++k)
                if (c.changed(*mixer.input(i)->effect(k, c.slot)))
                    return false;
        for (int j = 0; j < mixer.outputCount(); ++j)
            if (c.changed(*mixer.output(j)->samplesEffect(c.slot)))
                return false;
        return true;
    };
    for (const auto &c : Setters) {
        SCOPED_TRACE(c.name);
        // Before start both an input name and the samples channel name are ignored.
        c.set(mixer, Submix::Stream, Mic); // stopped
        c.set(mixer, Submix::Stream, SamplesChannelName);
        EXPECT_TRUE(nothingChanged(c)) << "stopped";
    }
    start();
    for (const auto &c : Setters) {
        SCOPED_TRACE(c.name);
        // While running, an output's name, an unknown name, Virtual Mix 1 which no output plays,
        // and Submix::None all reach nothing.
        c.set(mixer, Submix::Stream, StreamOut);
        c.set(mixer, Submix::Stream, QStringLiteral("Unknown device"));
        c.set(mixer, Submix::VirtualMix1, Mic); // no output plays Virtual Mix 1
        c.set(mixer, Submix::VirtualMix1, SamplesChannelName);
        c.set(mixer, Submix::None, Mic);
        EXPECT_TRUE(nothingChanged(c));
    }
}

TEST_F(MixerEffectsTest, EffectSettersWorkWhileTheSubmixIsMonitored)
{
    start();
    mixer.enableMonitoring(Submix::Stream);
    // Monitoring Stream picks output 0, the one that plays it.
    ASSERT_EQ(mixer.monitoredOutput(), 0);
    mixer.setDelayFx(Submix::Stream, Mic, true, 100.0f, 0.0f, 20000.0f, 1.0f);
    mixer.setDelayFx(Submix::Stream, SamplesChannelName, true, 100.0f, 0.0f, 20000.0f, 1.0f);
    EXPECT_TRUE(channelEffect<TFXDelay>(0, Submix::Stream, ChannelEffect::Delay).isEnabled());
    EXPECT_TRUE(samplesEffect<TFXDelay>(0, ChannelEffect::Delay).isEnabled());
    mixer.disableMonitoring();
}

TEST_F(MixerEffectsTest, AChannelEffectSoundsInItsSubmixOutput)
{
    start();
    openOutput(0, StreamOut);
    mixer.setTelephoneFx(Submix::Stream, Mic, true, 1.0f);
    // 100 Hz lies far below the telephone's band.
    double played = 0.0;
    for (int block = 0; block < 20; ++block) {
        feed(0, Submix::Stream, 100.0, block * Block);
        const auto out = render(0);
        // The first 10 blocks let the filter settle; the loudest later block must stay under a
        // tenth of the input RMS, 0.25/√2 × 0.1, about 0.018.
        if (block >= 10)
            played = std::max(played, rms(out));
    }
    EXPECT_LT(played, 0.25 / std::sqrt(2.0) * 0.1);
}

// Silence after a signal, as on a muted or idle channel: every effect settles to zeros and
// normal numbers, never to subnormal ones that cost many times the work of a signal.
TEST_F(MixerEffectsTest, FiveSecondsOfSilenceAfterASignalLeaveNoSubnormalInAnyEffect)
{
    start();
    openOutput(0, StreamOut);
    using Set = std::function<void(AudioMixer &)>;
    const std::pair<const char *, Set> effects[] = {
        {"delay",
         [](AudioMixer &m) { m.setDelayFx(Submix::Stream, Mic, true, 250.0f, 0.5f, 8000.0f, 0.7f); }},
        {"reverb",
         [](AudioMixer &m) { m.setReverbFx(Submix::Stream, Mic, true, 10.0f, 8000.0f, 20000.0f, 0.5f); }},
        {"telephone", [](AudioMixer &m) { m.setTelephoneFx(Submix::Stream, Mic, true, 1.0f); }},
        {"pitch",
         [](AudioMixer &m) {
             m.setVoiceFx(Submix::Stream, Mic, true, TFXVoiceChanger::PitchShift, 4.0f, 1.0f,
                          TFXVoiceChanger::Large);
         }},
        {"disguise",
         [](AudioMixer &m) {
             m.setVoiceFx(Submix::Stream, Mic, true, TFXVoiceChanger::Disguise, 0.0f, 1.0f,
                          TFXVoiceChanger::Large);
         }},
        {"robot",
         [](AudioMixer &m) {
             m.setVoiceFx(Submix::Stream, Mic, true, TFXVoiceChanger::Robot, 0.0f, 1.0f,
                          TFXVoiceChanger::Large);
         }},
    };
    for (const auto &[name, set] : effects) {
        SCOPED_TRACE(name);
        set(mixer);
        const std::vector<float> silence(Block, 0.0f);
        int subnormals = 0;
        // 20 blocks of a 440 Hz tone, then 500 blocks of silence, which at 10 ms each is five
        // seconds.
        for (int block = 0; block < 20 + 500; ++block) {
            if (block < 20) {
                feed(0, Submix::Stream, 440.0, block * Block);
            } else {
                ASSERT_TRUE(mixer.input(0)->ring(Submix::Stream).write(0, silence.data(), Block));
                ASSERT_TRUE(mixer.input(0)->ring(Submix::Stream).write(1, silence.data(), Block));
            }
            const auto out = render(0);
            // Only the last 100 blocks are scanned, after four seconds of silence, giving every
            // effect time to decay.
            if (block >= 20 + 400) {
                for (float sample : out)
                    subnormals += std::fpclassify(sample) == FP_SUBNORMAL ? 1 : 0;
            }
        }
        EXPECT_EQ(subnormals, 0);
        // All four effects are switched off before the next case, so each case measures its effect
        // alone.
        mixer.setDelayFx(Submix::Stream, Mic, false, 0.0f, 0.0f, 8000.0f, 0.0f);
        mixer.setReverbFx(Submix::Stream, Mic, false, 0.0f, 8000.0f, 20000.0f, 0.0f);
        mixer.setTelephoneFx(Submix::Stream, Mic, false, 0.0f);
        mixer.setVoiceFx(Submix::Stream, Mic, false, TFXVoiceChanger::PitchShift, 0.0f, 0.0f,
                         TFXVoiceChanger::Large);
    }
}

TEST_F(MixerEffectsTest, EqualiserBandsGoToTheFirstOutputOfTheSubmixWhileRunning)
{
    mixer.setOutputEqBand(Submix::Stream, StreamOut, 2, true, BandsFilterCore::Peak, 1000.0f, 0.707f, 2.0f);
    // Sent before start, the band is dropped and stays Flat.
    EXPECT_EQ(equaliser(0).band(2).type, BandsFilterCore::Flat) << "stopped";

    start();
    mixer.setOutputEqBand(Submix::Stream, Mic, 2, true, BandsFilterCore::Peak, 1000.0f, 0.707f, 2.0f);
    mixer.setOutputEqBand(Submix::Stream, QStringLiteral("Unknown"), 2, true, BandsFilterCore::Peak, 1000.0f,
                          0.707f, 2.0f);
    // An input name or an unknown name sends no band to any output.
    EXPECT_EQ(equaliser(0).band(2).type, BandsFilterCore::Flat) << "input or unknown name";

    // Named by another output, the band still goes to the submix's own.
    mixer.setOutputEqBand(Submix::Stream, MixOut, 2, true, BandsFilterCore::Peak, 1000.0f, 0.707f, 2.0f);
    EXPECT_EQ(equaliser(0).band(2).type, BandsFilterCore::Peak);
    EXPECT_EQ(equaliser(0).band(2).gain, 2.0f);
    // Only output 0, the Stream output, gets the band; outputs 1 and 2 stay Flat.
    EXPECT_EQ(equaliser(2).band(2).type, BandsFilterCore::Flat);
    EXPECT_EQ(equaliser(1).band(2).type, BandsFilterCore::Flat);

    // Refused bands and types change nothing.
    mixer.setOutputEqBand(Submix::Stream, StreamOut, 5, true, BandsFilterCore::Peak, 500.0f, 1.0f, 4.0f);
    mixer.setOutputEqBand(Submix::Stream, StreamOut, 2, true, 4, 500.0f, 1.0f, 4.0f);
    // Band 5 and type 4 are refused, so the frequency is still the 1000 Hz set before.
    EXPECT_EQ(equaliser(0).band(2).frequency, 1000.0f);

    // The output plays its mix through the equaliser: +6 dB at 1000 Hz.
    openOutput(0, StreamOut);
    double in = 0.0, out = 0.0;
    for (int block = 0; block < 40; ++block) {
        feed(0, Submix::Stream, 1000.0, block * Block);
        const auto played = render(0);
        if (block >= 20) {
            out += rms(played);
            in += 0.25 / std::sqrt(2.0);
        }
    }
    // A linear gain of 2.0 is 20·log10(2), about 6.02 dB; the input RMS is summed over the same
    // measured blocks, 20 to 39, as the output's.
    EXPECT_NEAR(20.0 * std::log10(out / in), 6.02, 0.05);
}

TEST_F(MixerEffectsTest, TapsAreEmptyWhileStoppedAndForInputsUnknownNamesOrMissingOutputs)
{
    const auto isEmpty = [](const juce::AudioBuffer<float> &buffer) {
        // Both counts must be 0: a known output's tap with nothing in it returns one channel, as
        // the end of this test shows.
        return buffer.getNumChannels() == 0 && buffer.getNumSamples() == 0;
    };
    EXPECT_TRUE(isEmpty(mixer.readSpectrumTap(Submix::Stream, StreamOut)));
    start();
    EXPECT_TRUE(isEmpty(mixer.readSpectrumTap(Submix::Stream, Mic)));
    EXPECT_TRUE(isEmpty(mixer.readSpectrumTap(Submix::Stream, QStringLiteral("Unknown"))));
    // Virtual Mix 1 has no output, so neither an output name nor the samples channel has a tap for
    // it.
    EXPECT_TRUE(isEmpty(mixer.readSpectrumTap(Submix::VirtualMix1, StreamOut)));
    EXPECT_TRUE(isEmpty(mixer.readSpectrumTap(Submix::VirtualMix1, SamplesChannelName)));
    // An output with nothing in its tap gives one channel and no samples.
    const auto &nothing = mixer.readSpectrumTap(Submix::Stream, StreamOut);
    EXPECT_EQ(nothing.getNumChannels(), 1);
    EXPECT_EQ(nothing.getNumSamples(), 0);
}

TEST_F(MixerEffectsTest, ATapGivesTheMonoMixAndOnlyNewSamplesOnTheNextRead)
{
    start();
    openOutput(0, StreamOut);
    mixer.enableSpectrumTap(Submix::Stream, Mic); // input names have no tap
    feed(0, Submix::Stream, 1000.0, 0);
    render(0);
    // With no tap switched on, a render neither fills the output's tap nor announces.
    EXPECT_EQ(mixer.readSpectrumTap(Submix::Stream, StreamOut).getNumSamples(), 0);
    EXPECT_TRUE(callbacks.ready.isEmpty());

    mixer.enableSpectrumTap(Submix::Stream, StreamOut);
    std::vector<float> played;
    for (int block = 0; block < 2; ++block) {
        feed(0, Submix::Stream, 1000.0, block * Block);
        const auto left = render(0);
        played.insert(played.end(), left.begin(), left.end());
    }
    const auto &first = mixer.readSpectrumTap(Submix::Stream, StreamOut);
    ASSERT_EQ(first.getNumChannels(), 1);
    // Two renders give 960 samples in one read; since feed writes the same sine to both sides, the
    // mono mix equals the left channel sample for sample.
    ASSERT_EQ(first.getNumSamples(), 2 * Block);
    for (int i = 0; i < 2 * Block; ++i)
        ASSERT_FLOAT_EQ(first.getSample(0, i), played[static_cast<size_t>(i)]) << i; // left == right
    // One announcement per render while the tap is on.
    ASSERT_EQ(callbacks.ready.size(), 2);
    EXPECT_EQ(callbacks.ready.at(0).first, Submix::Stream);
    EXPECT_EQ(callbacks.ready.at(0).second, StreamOut);

    // A read consumes the tap: the next read before another render is empty, and one render adds
    // exactly one block.
    EXPECT_EQ(mixer.readSpectrumTap(Submix::Stream, StreamOut).getNumSamples(), 0);
    feed(0, Submix::Stream, 1000.0, 2 * Block);
    render(0);
    EXPECT_EQ(mixer.readSpectrumTap(Submix::Stream, StreamOut).getNumSamples(), Block);

    mixer.disableSpectrumTap(Submix::Stream, StreamOut);
    feed(0, Submix::Stream, 1000.0, 3 * Block);
    render(0);
    EXPECT_EQ(mixer.readSpectrumTap(Submix::Stream, StreamOut).getNumSamples(), 0);
}

TEST_F(MixerEffectsTest, ATapThatNobodyReadsStopsAtItsCapacityInWholeBlocks)
{
    start();
    openOutput(0, StreamOut);
    mixer.enableSpectrumTap(Submix::Stream, StreamOut);
    for (int block = 0; block < 40; ++block)
        render(0);
    // No feed is needed, as each render still pushes a block, and the tap keeps only as many whole
    // blocks as its capacity holds, the integer division dropping any remainder.
    EXPECT_EQ(mixer.readSpectrumTap(Submix::Stream, StreamOut).getNumSamples(),
              (SampleTapFifo::Capacity / Block) * Block);
    // Switching the tap on again empties it.
    render(0);
    // Enabling an enabled tap empties it, discarding the block just rendered.
    mixer.enableSpectrumTap(Submix::Stream, StreamOut);
    EXPECT_EQ(mixer.readSpectrumTap(Submix::Stream, StreamOut).getNumSamples(), 0);
}

TEST_F(MixerEffectsTest, TheSamplesTapTakesTheSamplesChannelOfTheSourceOutputUnlessMuted)
{
    start();
    openOutput(0, StreamOut);
    openOutput(1, MonitorOut);
    juce::AudioBuffer<float> samples(2, Block);
    for (int i = 0; i < Block; ++i) {
        samples.setSample(0, i, 0.5f);
        samples.setSample(1, i, 0.25f);
    }
    // The samples come from output 0's samples channel while output 1's render context does the
    // feeding; the tap used is that of the source's submix, Stream.
    const SamplesChannelContext source = mixer.output(0)->samplesContext();
    const SubmixRenderContext renderer = mixer.output(1)->renderContext();

    feedSamplesSpectrumTap(renderer, source, samples);
    EXPECT_EQ(mixer.readSpectrumTap(Submix::Stream, SamplesChannelName).getNumSamples(), 0) << "tap off";

    mixer.enableSpectrumTap(Submix::Stream, SamplesChannelName);
    feedSamplesSpectrumTap(renderer, source, samples);
    const auto &tapped = mixer.readSpectrumTap(Submix::Stream, SamplesChannelName);
    ASSERT_EQ(tapped.getNumSamples(), Block);
    // The mono mix averages the sides: (0.5 + 0.25) / 2 = 0.375.
    EXPECT_FLOAT_EQ(tapped.getSample(0, 7), 0.375f);
    ASSERT_EQ(callbacks.ready.size(), 1);
    EXPECT_EQ(callbacks.ready.at(0).first, Submix::Stream);
    EXPECT_EQ(callbacks.ready.at(0).second, SamplesChannelName);
    EXPECT_EQ(mixer.readSpectrumTap(Submix::Stream, StreamOut).getNumSamples(), 0) << "the output's own tap";

    // Muting Stream's samples stops the tap being fed even while it is on.
    mixer.muteSamples(Submix::Stream);
    feedSamplesSpectrumTap(renderer, source, samples);
    EXPECT_EQ(mixer.readSpectrumTap(Submix::Stream, SamplesChannelName).getNumSamples(), 0) << "muted";
}

} // namespace
