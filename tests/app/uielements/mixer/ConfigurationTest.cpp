// Configuration and start on the simulated hardware: what the reload stores, sends to the
// engine and starts, and what it leaves running.
#include "MixerScreenTestSupport.h"

#include "engine/TFXEffects.h"
#include "settings/EqRecords.h"
#include "settings/TFXRecords.h"
#include "support/FileWrites.h"

using namespace mixertest;

namespace {

const QString GameDevice = QStringLiteral("Virtual input A");
const QString Microphone2 = QStringLiteral("Microphone (2- USB Audio)");
const QString Microphone3 = QStringLiteral("Microphone (3- USB Audio)");
const QString Speakers2 = QStringLiteral("Speakers (2- USB Audio)");
const QString Speakers3 = QStringLiteral("Speakers (3- USB Audio)");

using ConfigurationTest = MixerScreenFixture;

QStringList runningInputs(AudioEngine &engine)
{
    QStringList inputs, outputs;
    QList<SubmixID> submixes;
    engine.getMixerConfiguration(inputs, outputs, submixes);
    return inputs;
}

QStringList runningOutputs(AudioEngine &engine)
{
    QStringList inputs, outputs;
    QList<SubmixID> submixes;
    engine.getMixerConfiguration(inputs, outputs, submixes);
    return outputs;
}

TEST_F(ConfigurationTest, FirstReloadStartsAndAnIdenticalOneOnlyPushesTheStoredStatesAgain)
{
    writeLayout({{"Game", GameDevice}, {"Chat", "Virtual input B"}});
    TFXState telephone;
    telephone.telephoneOn = true;
    telephone.telephoneIntencity = 0.7f;
    ASSERT_TRUE(SettingsStore::saveCurrentTFXState(Submix::Stream, GameDevice, telephone));

    makeScreen().reloadFromSettings();
    ASSERT_TRUE(engine->isMixerRunning());
    EXPECT_EQ(runningInputs(*engine), QStringList({GameDevice, "Virtual input B"}));
    EXPECT_EQ(runningOutputs(*engine).size(), 4);
    EXPECT_TRUE(screen->levelFeedConnected());
    EXPECT_EQ(strip("Game")->state(), 1);
    EXPECT_EQ(screen->monitorDestinationText(), mixEndpoint(Submix::Stream));
    AudioMixerInput *before = input(GameDevice);
    auto *effect = dynamic_cast<TFXTelephone *>(before->effect(Submix::Stream, ChannelEffect::Telephone));
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->isEnabled());
    EXPECT_FLOAT_EQ(effect->intensity(), 0.7f);

    // The engine drifts from the store; an identical reload neither stops nor reconfigures,
    // but brings the volumes and voice effects back.
    engine->setTelephoneFx(Submix::Stream, GameDevice, false, 0.0f);
    engine->setChannelVolume(Submix::Stream, GameDevice, -40.0f);
    screen->reloadFromSettings();
    EXPECT_TRUE(engine->isMixerRunning());
    EXPECT_EQ(input(GameDevice), before) << "the mixer was configured again";
    EXPECT_TRUE(effect->isEnabled());
    EXPECT_FLOAT_EQ(input(GameDevice)->volumeDb(Submix::Stream), 0.0f);

    // Another submix on its own unchanged output: no restart either.
    mBus::Message(AppMixerScreen::mixerBus())
        << MixerCommand::SelectSubmix << AppMixerScreen::submixText(Submix::VirtualMix1);
    EXPECT_EQ(input(GameDevice), before);
    EXPECT_TRUE(engine->isMixerRunning());
    EXPECT_EQ(SettingsStore::selectedSubmix(), Submix::VirtualMix1);

    // "No Output" as its destination takes that output out and restarts with the others.
    mBus::Message(AppMixerScreen::mixerBus()) << MixerCommand::SelectDestination << noOutput();
    EXPECT_TRUE(engine->isMixerRunning());
    EXPECT_EQ(runningOutputs(*engine).size(), 3);
    EXPECT_FALSE(runningOutputs(*engine).contains(mixEndpoint(Submix::VirtualMix1)));
}

TEST_F(ConfigurationTest, TheStoredEqualiserReachesItsOutputOnEveryReload)
{
    simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, 0.5f);
    writeLayout({{"Game", GameDevice}});
    makeScreen().reloadFromSettings();
    const float flat = capturedLevelDb(Submix::Stream);
    ASSERT_GT(flat, -12.0f);

    // A 20 dB cut at the tone's frequency on the Stream output, stored as its current curve.
    EqPreset cut;
    cut.setFactoryDefault(QString());
    cut.bands[2].freq = 1000.0f;
    cut.bands[2].gain = -20.0f;
    cut.bands[2].mode = BandModeValues::Peak;
    SettingsStore::saveCurrentEq(mixEndpoint(Submix::Stream), Submix::Stream, false, cut);
    screen->reloadFromSettings();
    EXPECT_NEAR(capturedLevelDb(Submix::Stream), flat - 20.0f, 1.0f);

    // The engine's curve drifts; the next identical reload sends the stored one again.
    EqPreset flatCurve;
    flatCurve.setFactoryDefault(QString());
    engine->setOutputEq(Submix::Stream, mixEndpoint(Submix::Stream), flatCurve);
    EXPECT_NEAR(capturedLevelDb(Submix::Stream), flat, 0.2f);
    screen->reloadFromSettings();
    EXPECT_NEAR(capturedLevelDb(Submix::Stream), flat - 20.0f, 1.0f);
}

TEST_F(ConfigurationTest, EveryOutputAbsentKeepsItsOutputAndNothingStarts)
{
    writeLayout({{"Game", GameDevice}}, {"Gone 1", "Gone 2", "Gone 3", "Gone 4"});
    makeScreen().reloadFromSettings();
    const MixerState state = SettingsStore::loadCurrentMixerState();
    for (SubmixID n = 0; n < Submix::Count; ++n)
        EXPECT_EQ(state.submixes[n].outputAudioDeviceName, QStringLiteral("Gone %1").arg(n + 1));
    EXPECT_FALSE(engine->isMixerRunning());
    EXPECT_FALSE(screen->levelFeedConnected());
    EXPECT_EQ(screen->monitorDestinationText(), QStringLiteral("Gone 1"));
    EXPECT_EQ(runningInputs(*engine), QStringList()) << "nothing runs";
}

TEST_F(ConfigurationTest, DevicesUnderAChangedNumberAreBoundAgain)
{
    ASSERT_TRUE(simulator().addSystemDevice(Microphone3, true, 48000));
    ASSERT_TRUE(simulator().addSystemDevice(Speakers3, false, 48000));
    QTest::qWait(0);
    writeLayout({{"Mic", Microphone2}, {"Lower", "virtual input c"}},
                {Speakers2, mixEndpoint(1), mixEndpoint(2), mixEndpoint(3)});
    // The engine sees the new devices after its device-change pause.
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            QStringList inputs, outputs;
            AudioEngine::getAudioDeviceNames(inputs, outputs);
            return inputs.contains(Microphone3) && outputs.contains(Speakers3);
        },
        5000));

    AppMixerScreen &mixer = makeScreen();
    // The devices bound again reach the settings file with one write.
    FileWrites writes(filePath("config/Pellworth/TovaloQuillon.conf"));
    mixer.reloadFromSettings();
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(stored("Mic").inputAudioDeviceName, Microphone3);
    EXPECT_EQ(strip("Mic")->devname(), Microphone3);
    EXPECT_EQ(strip("Mic")->state(), 1);
    EXPECT_EQ(SettingsStore::loadCurrentMixerState().submixes[Submix::Stream].outputAudioDeviceName,
              Speakers3);
    EXPECT_TRUE(runningOutputs(*engine).contains(Speakers3));
    // A virtual input is online in any letter case.
    EXPECT_EQ(strip("Lower")->state(), 1);
    EXPECT_TRUE(runningInputs(*engine).contains(QStringLiteral("virtual input c")));
}

TEST_F(ConfigurationTest, WithoutTheHardwareTheConfigurationIsSentButNotStarted)
{
    const QString speakers = QStringLiteral("Speakers (USB Audio)");
    const QString microphone = QStringLiteral("Microphone (USB Audio)");
    ASSERT_TRUE(simulator().addSystemDevice(speakers, false, 48000));
    ASSERT_TRUE(simulator().addSystemDevice(microphone, true, 48000));
    simulator().setAttached(false);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !engine->isStravonDevicePresent(); }, 5000));
    writeLayout({{"Mic", microphone}}, {speakers, mixEndpoint(1), mixEndpoint(2), mixEndpoint(3)});

    makeScreen().reloadFromSettings();
    // Configured (the running configuration reads empty while the mixer is stopped).
    EXPECT_EQ(engine->mixer()->inputCount(), 1);
    EXPECT_GE(engine->mixer()->inputIndex(microphone), 0);
    // The mix endpoints stay listed while the hardware is away.
    EXPECT_EQ(engine->mixer()->outputCount(), 4);
    EXPECT_GE(engine->mixer()->outputIndex(speakers), 0);
    EXPECT_FALSE(engine->isMixerRunning());
    EXPECT_TRUE(screen->levelFeedConnected());
    simulator().setAttached(true);
}

} // namespace
