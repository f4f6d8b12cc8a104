// The engine's events reaching the mixer screen on the simulated hardware: devices going away
// and coming back, a driver reset, the hardware detached, and a failed start.
#include "MixerScreenTestSupport.h"

#include "platform/SimulatedAsioDriver.h"
#include "settings/AppSettings.h"

using namespace mixertest;

namespace {

const QString Microphone = QStringLiteral("Microphone (USB Audio)");
const QString GameDevice = QStringLiteral("Virtual input A");

class EngineEventsTest : public MixerScreenFixture
{
protected:
    // Waits until the screen has handled what the engine reports.
    static bool eventually(const std::function<bool()> &condition)
    {
        // Spins the event loop for up to 5000 ms and rechecks the condition between batches of
        // events. On timeout it returns false, so the wrapping ASSERT or EXPECT fails instead of
        // the test hanging on an engine report that never comes.
        return QTest::qWaitFor(condition, 5000);
    }
    // Queries the engine again on every call and discards the output list, so a polled condition
    // sees each device the simulator has added since the last check.
    static QStringList inputsNow()
    {
        QStringList inputs, outputs;
        AudioEngine::getAudioDeviceNames(inputs, outputs);
        return inputs;
    }
    // Same fresh query as inputsNow, keeping the outputs and discarding the inputs.
    static QStringList outputsNow()
    {
        QStringList inputs, outputs;
        AudioEngine::getAudioDeviceNames(inputs, outputs);
        return outputs;
    }
};

TEST_F(EngineEventsTest, AnInputRemovedAndAddedAgainRestartsWithTheStripOfflineThenOnline)
{
    // The test waits until the engine lists the microphone before writing the layout, so the
    // reload finds it present and the strip can start online.
    ASSERT_TRUE(simulator().addSystemDevice(Microphone, true, 48000));
    ASSERT_TRUE(eventually([] {
        QStringList inputs, outputs;
        AudioEngine::getAudioDeviceNames(inputs, outputs);
        return inputs.contains(Microphone);
    }));
    writeLayout({{"Game", GameDevice}, {"Mic", Microphone}});
    makeScreen().reloadFromSettings();
    // State 1 is the online strip and 0 the offline one, as the checks after removing the device
    // and adding it back bear out.
    ASSERT_EQ(strip("Mic")->state(), 1);
    ASSERT_NE(input(Microphone), nullptr);

    // Removing the device on the simulator is the only trigger here; the screen learns of it
    // through the engine's asynchronous report.
    ASSERT_TRUE(simulator().removeSystemDevice(Microphone, true));
    // The strip is looked up again inside each poll and null-checked first, so a strip the screen
    // replaces while handling the report is never dereferenced.
    ASSERT_TRUE(eventually([this] { return strip("Mic") && strip("Mic")->state() == 0; }));
    // Losing one input does not stop the mixer; it runs on with the remaining devices.
    EXPECT_TRUE(engine->isMixerRunning());
    EXPECT_EQ(input(Microphone), nullptr) << "the absent input stays out of the configuration";
    EXPECT_NE(input(GameDevice), nullptr);

    // The device comes back under the same name and rate. That alone must bring the strip online
    // again and the input back into the running configuration.
    ASSERT_TRUE(simulator().addSystemDevice(Microphone, true, 48000));
    ASSERT_TRUE(eventually([this] { return strip("Mic") && strip("Mic")->state() == 1; }));
    EXPECT_TRUE(engine->isMixerRunning());
    EXPECT_NE(input(Microphone), nullptr);
}

TEST_F(EngineEventsTest, AnUnpluggedTwinKeepsItsChannelAndGetsItBackWhenPluggedIn)
{
    // Two identical microphones: the system numbers them, and their cleaned names are equal.
    const QString hostMic = QStringLiteral("Microphone (2- USB Audio)");
    const QString guestMic = QStringLiteral("Microphone (3- USB Audio)");
    ASSERT_TRUE(simulator().addSystemDevice(hostMic, true, 48000));
    ASSERT_TRUE(simulator().addSystemDevice(guestMic, true, 48000));
    // Both twins must be listed before the layout is read, or the reload would start one of them
    // offline.
    ASSERT_TRUE(eventually([&] { return inputsNow().contains(hostMic) && inputsNow().contains(guestMic); }));
    writeLayout({{"Host", hostMic}, {"Guest", guestMic}});
    makeScreen().reloadFromSettings();
    ASSERT_EQ(strip("Guest")->state(), 1);

    ASSERT_TRUE(simulator().removeSystemDevice(guestMic, true));
    ASSERT_TRUE(eventually([this] { return strip("Guest") && strip("Guest")->state() == 0; }));
    EXPECT_EQ(stored("Guest").inputAudioDeviceName, guestMic) << "not moved onto Host's microphone";
    EXPECT_EQ(stored("Host").inputAudioDeviceName, hostMic);
    // Both strips remain, in stored order, and Host stays online on its own microphone while its
    // twin is away.
    ASSERT_EQ(screen->strips().size(), 2);
    EXPECT_EQ(screen->strips()[0]->name(), QStringLiteral("Host"));
    EXPECT_EQ(screen->strips()[0]->devname(), hostMic);
    EXPECT_EQ(screen->strips()[0]->state(), 1);
    // The offline strip still shows its own stored device name, not the remaining twin's.
    EXPECT_EQ(strip("Guest")->devname(), guestMic);
    EXPECT_EQ(input(guestMic), nullptr);

    ASSERT_TRUE(simulator().addSystemDevice(guestMic, true, 48000));
    ASSERT_TRUE(eventually([this] { return strip("Guest") && strip("Guest")->state() == 1; }));
    // The strip can turn online before the restarted mixer holds the input, so this waits for the
    // engine on its own.
    EXPECT_TRUE(eventually([&] { return engine->isMixerRunning() && input(guestMic) != nullptr; }));
    EXPECT_EQ(stored("Guest").inputAudioDeviceName, guestMic);
}

TEST_F(EngineEventsTest, TwoChannelsStoredOnOneDeviceKeepTheirOwnNames)
{
    // A store in which an earlier version had moved Guest onto Host's device.
    ASSERT_TRUE(simulator().addSystemDevice(Microphone, true, 48000));
    ASSERT_TRUE(eventually([] { return inputsNow().contains(Microphone); }));
    // Both channels are stored on the same device, which the reload must accept without merging or
    // dropping either.
    writeLayout({{"Host", Microphone}, {"Guest", Microphone}});
    makeScreen().reloadFromSettings();
    // Two strips in stored order show that each channel kept its own name rather than one
    // replacing the other.
    ASSERT_EQ(screen->strips().size(), 2);
    EXPECT_EQ(screen->strips()[0]->name(), QStringLiteral("Host"));
    EXPECT_EQ(screen->strips()[1]->name(), QStringLiteral("Guest"));
}

TEST_F(EngineEventsTest, AnUnpluggedOutputKeepsItsSubmixAndTheMixerRestartsOntoItsReturn)
{
    const QString headset = QStringLiteral("Headset (USB Audio)");
    ASSERT_TRUE(simulator().addSystemDevice(headset, false, 48000));
    ASSERT_TRUE(eventually([&] { return outputsNow().contains(headset); }));
    // The output list is in submix order. The headset at index 0 is Stream's output, as the store
    // check below reads, and the other three submixes play to their own endpoints.
    writeLayout({{"Game", GameDevice}}, {headset, mixEndpoint(1), mixEndpoint(2), mixEndpoint(3)});
    makeScreen().reloadFromSettings();
    ASSERT_NE(output(headset), nullptr);
    // Evaluated afresh at each use, so every check sees the selector's items and current text at
    // that moment.
    const auto destination = [this]() -> const AppComboBox::Item * {
        for (const AppComboBox::Item *item : screen->destinationSelector->items())
            if (item->text == screen->monitorDestinationText())
                return item;
        return nullptr;
    };
    ASSERT_NE(destination(), nullptr);
    EXPECT_FALSE(destination()->offline);

    ASSERT_TRUE(simulator().removeSystemDevice(headset, false));
    // A running mixer without the headset shows that the engine restarted on the remaining
    // outputs.
    ASSERT_TRUE(eventually([&] { return engine->isMixerRunning() && output(headset) == nullptr; }));
    // Queued calls are handled so the selector and the store reflect the removal before they are
    // read.
    QCoreApplication::processEvents();
    EXPECT_EQ(SettingsStore::loadCurrentMixerState().submixes[Submix::Stream].outputAudioDeviceName, headset);
    EXPECT_NE(output(mixEndpoint(Submix::Monitor)), nullptr) << "the other submixes play on";
    // The selector shows the stored output, offline, and lists it only while it is current.
    EXPECT_EQ(screen->monitorDestinationText(), headset);
    // The stored headset is still the current entry but is flagged offline.
    ASSERT_NE(destination(), nullptr);
    EXPECT_TRUE(destination()->offline);
    // On Monitor, whose output is not the headset, the absent device is not offered at all.
    mBus::Message(AppMixerScreen::mixerBus())
        << MixerCommand::SelectSubmix << AppMixerScreen::submixText(Submix::Monitor);
    for (const AppComboBox::Item *item : screen->destinationSelector->items())
        EXPECT_NE(item->text, headset);
    mBus::Message(AppMixerScreen::mixerBus())
        << MixerCommand::SelectSubmix << AppMixerScreen::submixText(Submix::Stream);
    EXPECT_EQ(screen->monitorDestinationText(), headset);

    // Re-adding the headset must restart the mixer onto it, with the store unchanged throughout.
    ASSERT_TRUE(simulator().addSystemDevice(headset, false, 48000));
    EXPECT_TRUE(eventually([&] { return engine->isMixerRunning() && output(headset) != nullptr; }));
    EXPECT_EQ(SettingsStore::loadCurrentMixerState().submixes[Submix::Stream].outputAudioDeviceName, headset);
    ASSERT_NE(destination(), nullptr);
    EXPECT_FALSE(destination()->offline);
}

TEST_F(EngineEventsTest, ADriverResetRestartsTheMixer)
{
    writeLayout({{"Game", GameDevice}});
    makeScreen().reloadFromSettings();
    ASSERT_TRUE(engine->isMixerRunning());
    // A value only the engine holds: a restart pushes the stored 0 dB again.
    engine->setChannelVolume(Submix::Stream, GameDevice, -40.0f);
    // The reset request arrives through the simulated driver's message path, the same way a driver
    // would send it.
    simulator().injectAsioMessage(AsioMessage::ResetRequest);
    // Only a rebuild from the store can turn the engine's -40 dB back into 0 dB, so reading 0 dB
    // proves that a restart happened.
    EXPECT_TRUE(eventually([this] {
        return engine->isMixerRunning() && input(GameDevice)
            && input(GameDevice)->volumeDb(Submix::Stream) == 0.0f;
    }));
}

TEST_F(EngineEventsTest, DetachingTheHardwareStopsTheMixer)
{
    writeLayout({{"Game", GameDevice}});
    makeScreen().reloadFromSettings();
    ASSERT_TRUE(engine->isMixerRunning());
    // The hardware is detached on the simulator; the engine has to notice that the device is gone
    // and stop the mixer.
    simulator().setAttached(false);
    EXPECT_TRUE(
        eventually([this] { return !engine->isStravonDevicePresent() && !engine->isMixerRunning(); }));
    // Nothing starts it again while the hardware is away.
    QTest::qWait(100);
    EXPECT_FALSE(engine->isMixerRunning());
    // The hardware is attached again so the tests that follow start with it present.
    simulator().setAttached(true);
}

TEST_F(EngineEventsTest, AFailedStartIsReportedOnlyWhileTheHardwareIsPresent)
{
    const QString speakers = QStringLiteral("Speakers (USB Audio)");
    // These speakers run at 44100 Hz, while the devices elsewhere run at 48000 Hz. Together with
    // Ultra-Low latency, this is the setup whose start the assertions below expect to fail.
    ASSERT_TRUE(simulator().addSystemDevice(speakers, false, 44100));
    ASSERT_TRUE(eventually([&] {
        QStringList inputs, outputs;
        AudioEngine::getAudioDeviceNames(inputs, outputs);
        return outputs.contains(speakers);
    }));
    AppSettings settings = SettingsStore::loadAppSettings();
    settings.app_latency = QStringLiteral("Ultra-Low");
    SettingsStore::saveAppSettings(settings);
    // Index 2 of the output list is Virtual Mix 1's output, which is why the expected title names
    // that submix.
    writeLayout({{"Game", GameDevice}}, {mixEndpoint(0), mixEndpoint(1), speakers, mixEndpoint(3)});

    // The answerer exists before the screen is built, so it catches the message box raised during
    // the reload.
    BoxAnswerer answerer;
    makeScreen().reloadFromSettings();
    ASSERT_TRUE(eventually([&] { return !answerer.titles.isEmpty(); }));
    EXPECT_EQ(answerer.titles.first(),
              QStringLiteral("Can't start audio for \"Speakers (USB Audio)\" on \"Virtual Mix 1\" submix."));
    EXPECT_TRUE(answerer.texts.first().startsWith(
        QStringLiteral("The following steps may help:\n\n 1. Try to change the sampling rate")));
    // The failure is limited to that one output: the mixer itself keeps running.
    EXPECT_TRUE(engine->isMixerRunning()) << "a failed device leaves the mixer running";

    // The same report while the hardware is away shows nothing.
    simulator().setAttached(false);
    ASSERT_TRUE(eventually([this] { return !engine->isStravonDevicePresent(); }));
    // The titles are cleared so that only a box from the call below would be counted.
    answerer.titles.clear();
    // A box would run its loop inside the call, where the answerer sees it.
    screen->onAudioNotStarted(Submix::VirtualMix1, speakers);
    EXPECT_TRUE(answerer.titles.isEmpty());
    simulator().setAttached(true);
}

TEST_F(EngineEventsTest, TheOutputListIsRebuiltWithoutARestart)
{
    writeLayout({{"Game", GameDevice}});
    makeScreen().reloadFromSettings();
    // The input object is kept by pointer. Seeing the same object afterwards shows that the new
    // output did not restart the mixer.
    AudioMixerInput *before = input(GameDevice);
    const QString speakers = QStringLiteral("Headphones (USB Audio)");
    ASSERT_TRUE(simulator().addSystemDevice(speakers, false, 48000));
    ASSERT_TRUE(eventually([&] {
        for (const auto *item : screen->destinationSelector->items())
            if (item->text == speakers)
                return true;
        return false;
    }));
    // The no-output entry stays first, and Stream's destination is unchanged, after the rebuild.
    EXPECT_EQ(screen->destinationSelector->items().first()->text, noOutput());
    EXPECT_EQ(input(GameDevice), before);
    EXPECT_EQ(screen->monitorDestinationText(), mixEndpoint(Submix::Stream));
}

} // namespace
