/*
 * Tests AudioMixer without an engine. Latency names map to modes, and device names map to input
 * and output indexes. setConfiguration accepts a submix list only while stopped and only when each
 * output gets its own valid submix; a refused list keeps the last accepted one. getConfiguration
 * reports only while running, and start with null callbacks is enough for that. Start and stop are
 * idempotent, and a second start keeps the first callbacks.
 */
#include "engine/AudioMixer.h"

#include "SignalPathTestSupport.h"

#include <gtest/gtest.h>

namespace {

const QStringList Inputs = {QStringLiteral("Microphone (USB)"), QStringLiteral("A - Channel Tovalo Quillon")};
const QStringList Outputs = {QStringLiteral("Stream Mix - Tovalo Quillon"), QStringLiteral("Headphones")};

TEST(AudioMixer, LatencyNamesAreComparedInLowerCaseAndDefaultToLow)
{
    const struct
    {
        const char *name;
        int mode;
    } cases[] = {
        {"ULTRA-low", 0}, {"ultra-low", 0}, {"low", 1}, {"LOW", 1},       {"Medium", 2},
        {"high", 3},      {"normal", 1},    {"", 1},    {"ultra low", 1},
    };
    // "ultra low" without the hyphen is unknown and falls back to 1, as do "normal" and the empty
    // name.
    for (const auto &c : cases) {
        AudioMixer mixer;
        // Starting from mode 3 shows that names giving 1 were actually written, not left
        // unchanged.
        mixer.setLatencyMode(3);
        mixer.setLatency(QString::fromUtf8(c.name));
        EXPECT_EQ(mixer.latencyMode(), c.mode) << c.name;
    }
}

TEST(AudioMixer, NameConfiguredAsInputAndOutputIsFoundAsTheOutputOnly)
{
    AudioMixer mixer;
    const QString both = QStringLiteral("Headset (2- USB Audio)");
    ASSERT_TRUE(mixer.setConfiguration(14400, {Inputs.at(0), both}, {Outputs.at(0), both},
                                       {Submix::Stream, Submix::Monitor}));

    // A name in both lists resolves as output 1 and is not found among the inputs.
    EXPECT_EQ(mixer.inputIndex(both), -1);
    EXPECT_EQ(mixer.outputIndex(both), 1);
    EXPECT_EQ(mixer.inputIndex(Inputs.at(0)), 0);
    EXPECT_EQ(mixer.outputIndex(Inputs.at(0)), -1);
    EXPECT_EQ(mixer.outputIndex(Outputs.at(0)), 0);
    EXPECT_EQ(mixer.inputIndex(QStringLiteral("Unknown")), -1);
    EXPECT_EQ(mixer.outputIndex(QStringLiteral("Unknown")), -1);
}

TEST(AudioMixer, ConfigurationWithoutAValidSubmixForEveryOutputIsRefusedAndKeepsTheLastOne)
{
    const struct
    {
        const char *what;
        QList<SubmixID> submixes;
    } cases[] = {
        {"shorter list", {Submix::Stream}},
        {"empty list", {}},
        {"no submix", {Submix::Stream, Submix::None}},
        {"negative", {-1, Submix::Monitor}},
        {"far out of range", {Submix::Stream, 1000}},
        {"one submix for both outputs", {Submix::Monitor, Submix::Monitor}},
    };
    for (const auto &c : cases) {
        AudioMixer mixer;
        // Each case starts from an accepted one-output configuration, so the refusal can be seen
        // to keep it.
        ASSERT_TRUE(
            mixer.setConfiguration(14400, Inputs, {QStringLiteral("Old output")}, {Submix::VirtualMix2}));
        EXPECT_FALSE(mixer.setConfiguration(14400, Inputs, Outputs, c.submixes)) << c.what;
        EXPECT_EQ(mixer.outputIndex(QStringLiteral("Old output")), 0) << c.what;
        EXPECT_EQ(mixer.outputIndex(Outputs.at(1)), -1) << c.what;

        // Null callbacks suffice to start. The mixer must run for getConfiguration to report the
        // kept lists.
        mixer.start(nullptr, nullptr);
        QStringList inputs, outputs;
        QList<SubmixID> submixes;
        mixer.getConfiguration(inputs, outputs, submixes);
        EXPECT_EQ(outputs, QStringList{QStringLiteral("Old output")}) << c.what;
        EXPECT_EQ(submixes, QList<SubmixID>{Submix::VirtualMix2}) << c.what;
        mixer.stop();
    }
}

TEST(AudioMixer, LongerSubmixListIsAcceptedAndOnlyItsLeadingEntriesUsed)
{
    AudioMixer mixer;
    // Three submixes for two outputs are accepted; only the leading Monitor and Stream are kept
    // and the trailing None is dropped.
    ASSERT_TRUE(mixer.setConfiguration(14400, {}, Outputs, {Submix::Monitor, Submix::Stream, Submix::None}));
    mixer.start(nullptr, nullptr);
    QStringList inputs, outputs;
    QList<SubmixID> submixes;
    mixer.getConfiguration(inputs, outputs, submixes);
    EXPECT_EQ(submixes, (QList<SubmixID>{Submix::Monitor, Submix::Stream}));
    mixer.stop();
}

TEST(AudioMixer, ConfigurationIsReportedOnlyWhileRunningAndCannotChangeWhileRunning)
{
    AudioMixer mixer;
    ASSERT_TRUE(mixer.setConfiguration(14400, Inputs, Outputs, {Submix::Stream, Submix::VirtualMix1}));

    // Pre-filled arguments show that getConfiguration leaves them untouched while stopped.
    QStringList inputs{QStringLiteral("caller's")}, outputs;
    QList<SubmixID> submixes{Submix::Monitor};
    mixer.getConfiguration(inputs, outputs, submixes);
    EXPECT_EQ(inputs, QStringList{QStringLiteral("caller's")});
    EXPECT_TRUE(outputs.isEmpty());
    EXPECT_EQ(submixes, QList<SubmixID>{Submix::Monitor});

    mixer.start(nullptr, nullptr);
    // Even an all-empty configuration is refused while running.
    EXPECT_FALSE(mixer.setConfiguration(14400, {}, {}, {}));
    mixer.getConfiguration(inputs, outputs, submixes);
    EXPECT_EQ(inputs, Inputs);
    EXPECT_EQ(outputs, Outputs);
    EXPECT_EQ(submixes, (QList<SubmixID>{Submix::Stream, Submix::VirtualMix1}));
    mixer.stop();

    // The names stay after a stop, but are not reported.
    EXPECT_EQ(mixer.outputIndex(Outputs.at(1)), 1);
    QStringList afterStop;
    mixer.getConfiguration(afterStop, afterStop, submixes);
    EXPECT_TRUE(afterStop.isEmpty());
}

TEST(AudioMixer, StartAndStopAreIdempotent)
{
    // Two distinct callback objects let the test see which pair the mixer kept.
    struct NoCallbacks : QuietCallbacks, VstWindowCallbacks
    {
        void onVstWindowClose() override { }
    } first, second;

    AudioMixer mixer;
    EXPECT_FALSE(mixer.isRunning());
    mixer.stop();
    EXPECT_FALSE(mixer.isRunning());

    mixer.start(&first, &first);
    EXPECT_TRUE(mixer.isRunning());
    // A second start while running changes nothing: callbacks() still returns the first object.
    mixer.start(&second, &second);
    EXPECT_TRUE(mixer.isRunning());
    EXPECT_EQ(mixer.callbacks(), &first);

    mixer.stop();
    mixer.stop();
    EXPECT_FALSE(mixer.isRunning());
}

} // namespace
