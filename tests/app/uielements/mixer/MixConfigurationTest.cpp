// The configuration the mixer screen asks of the engine and its comparison with the running one,
// without an engine: which devices are opened and watched, and when the mixer must be rebuilt.
#include "uielements/mixer/MixConfiguration.h"

#include "support/TestLabels.h"

#include <gtest/gtest.h>

QUILLON_TEST_LABELS(MixConfigurationTest, unit);

namespace {

const QString VirtualA = QStringLiteral("Virtual input A");
const QString Microphone = QStringLiteral("Microphone (USB Audio)");
const QString Headset = QStringLiteral("Headset Microphone");
const QString StreamOut = QStringLiteral("Stream Mix - Tovalo Quillon");
const QString VirtualMixOut = QStringLiteral("Virtual Mix 1 - Tovalo Quillon");
const QString Speakers = QStringLiteral("Speakers (USB Audio)");

// A layout with channels on the given devices and the submixes' outputs in submix order.
MixerState layout(const QStringList &inputs, const QStringList &outputs)
{
    // Each channel is named after its device. Output j goes to submix j, and submixes beyond the
    // list keep their defaults.
    MixerState state;
    for (const QString &device : inputs) {
        ChannelSettings channel;
        channel.name = device;
        channel.inputAudioDeviceName = device;
        state.channels.append(channel);
    }
    for (int j = 0; j < outputs.size(); ++j)
        state.submixes[size_t(j)].outputAudioDeviceName = outputs[j];
    return state;
}

} // namespace

TEST(MixConfigurationTest, OpensVirtualAndPresentDevicesAndWatchesEveryStoredOne)
{
    const MixerState state = layout({VirtualA, Microphone, Headset},
                                    {StreamOut, Speakers, VirtualMixOut, QStringLiteral("No Output")});
    // Only the microphone is present among the non-virtual inputs, and only the Stream and Virtual
    // Mix outputs among the outputs.
    const WantedMixConfiguration wanted
        = wantedMixConfiguration(state, {Microphone}, {StreamOut, VirtualMixOut});

    // Headset is absent, so it is not opened. The virtual input is opened although it is not in
    // the present list.
    EXPECT_EQ(wanted.devices.inputs, QStringList({VirtualA, Microphone}));
    // Speakers are absent and "No Output" is not a device, so only the two present outputs open,
    // each paired with its submix by position.
    EXPECT_EQ(wanted.devices.outputs, QStringList({StreamOut, VirtualMixOut}));
    EXPECT_EQ(wanted.devices.submixes, QList<SubmixID>({Submix::Stream, Submix::VirtualMix1}));
    // A virtual input is always there: nothing to watch for.
    EXPECT_EQ(wanted.watchedInputs, QStringList({Microphone, Headset}));
    // Every stored output is watched, including absent ones and the "No Output" entry.
    EXPECT_EQ(wanted.watchedOutputs,
              QStringList({StreamOut, Speakers, VirtualMixOut, QStringLiteral("No Output")}));
}

TEST(MixConfigurationTest, DiffersWhenDevicesOrTheSubmixOfAnOutputChange)
{
    const MixerState stored = layout({}, {StreamOut, Speakers, VirtualMixOut});
    // The fields are, in order: inputs, outputs, and the submix each output plays, paired with the
    // outputs by position.
    const MixDevices wanted{{VirtualA, Microphone}, {StreamOut, Speakers}, {Submix::Stream, Submix::Monitor}};
    struct Case
    {
        const char *name;
        MixDevices running;
        bool differs;
    };
    // Order alone is no change, but a different device set, a different pairing, or a submix
    // number past the last one counts as a change.
    const Case cases[] = {
        {"the same", wanted, false},
        {"inputs in another order", {{Microphone, VirtualA}, wanted.outputs, wanted.submixes}, false},
        {"outputs in another order, each with its submix",
         {wanted.inputs, {Speakers, StreamOut}, {Submix::Monitor, Submix::Stream}},
         false},
        {"not running", {}, true},
        {"an input more", {{VirtualA, Microphone, Headset}, wanted.outputs, wanted.submixes}, true},
        {"another input", {{VirtualA, Headset}, wanted.outputs, wanted.submixes}, true},
        {"an output less", {wanted.inputs, {StreamOut}, {Submix::Stream}}, true},
        {"another output",
         {wanted.inputs, {StreamOut, VirtualMixOut}, {Submix::Stream, Submix::VirtualMix1}},
         true},
        {"an output playing another submix",
         {wanted.inputs, wanted.outputs, {Submix::Stream, Submix::VirtualMix1}},
         true},
        {"a submix out of range", {wanted.inputs, wanted.outputs, {Submix::Stream, SubmixID(7)}}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mixConfigurationDiffers(wanted, c.running, stored), c.differs);
    }
}

TEST(MixConfigurationTest, NothingWantedAndNothingRunningIsNoChange)
{
    // Empty wanted and empty running configurations compare equal, even with an empty stored
    // state.
    EXPECT_FALSE(mixConfigurationDiffers({}, {}, MixerState()));
}
