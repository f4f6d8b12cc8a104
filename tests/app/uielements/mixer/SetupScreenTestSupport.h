/*
 * Builds on the mixer screen fixture. makeSetup creates a setup screen on demand, and teardown
 * destroys it before the base fixture's own teardown. Tests add capture devices to the simulator
 * and write a layout. They then read back names in order through the helpers: what the screen
 * shows as mix items and device tiles, what the store holds, and what the engine lists.
 */
#pragma once

// A mixer setup screen over a fresh store and the real engine on the simulated hardware, with
// extra system capture devices where a test adds them.

#include "MixerScreenTestSupport.h"

#include "uielements/mixer/AppMixerSetupScreen.h"

#include <QMimeData>
#include <QSignalSpy>

namespace setuptest {

using mixertest::simulator;

// Names the tests register with the simulator as system capture devices.
inline const QString UsbMic = QStringLiteral("Microphone (2- USB Audio)");
inline const QString LineIn = QStringLiteral("Line In");

class SetupScreenFixture : public mixertest::MixerScreenFixture
{
protected:
    void TearDown() override
    {
        // The setup screen goes first, and events still pending from it run before the base
        // fixture tears down.
        setup.reset();
        QCoreApplication::processEvents();
        mixertest::MixerScreenFixture::TearDown();
    }

    // Adds a capture device at 48000 Hz. A refusal fails the test, but ASSERT in a void helper
    // returns only from the helper, so the caller carries on.
    static void addInput(const QString &name) { ASSERT_TRUE(simulator().addSystemDevice(name, true, 48000)); }

    // Writes the current layout: the channels named on their devices, no outputs.
    static void writeChannels(const QList<mixertest::Channel> &channels)
    {
        // All four output slots get the no-output name.
        writeLayout(channels, {noOutput(), noOutput(), noOutput(), noOutput()});
    }
    static QString noOutput() { return mixertest::noOutput(); }

    // Processes events once after showing, so work posted during show runs before the caller
    // inspects the screen.
    AppMixerSetupScreen &makeSetup(QSize size = QSize(1040, 640))
    {
        setup = std::make_unique<AppMixerSetupScreen>();
        setup->resize(size);
        setup->show();
        QCoreApplication::processEvents();
        return *setup;
    }

    AppMixerSetupScreen::Logic &logic() { return setup->logic; }

    // Device names of the mix items in container order; itemNames gives their display names in
    // that same order.
    QStringList itemDevnames() const
    {
        QStringList names;
        for (const AppMixSetupScreenVirtualMixerItem *item : setup->mixItemContainer.mixItems())
            names.append(item->devname());
        return names;
    }
    QStringList itemNames() const
    {
        QStringList names;
        for (const AppMixSetupScreenVirtualMixerItem *item : setup->mixItemContainer.mixItems())
            names.append(item->name());
        return names;
    }
    QStringList tileDevnames() const
    {
        QStringList names;
        for (const AppMixSetupScreenDevice *tile : setup->deviceContainer.tiles())
            names.append(tile->devname());
        return names;
    }
    // Read from the store, not the screen: the current mixer state's channels in stored order.
    // storedDevices lists the same channels' input devices.
    static QStringList storedNames()
    {
        QStringList names;
        for (const ChannelSettings &channel : SettingsStore::loadCurrentMixerState().channels)
            names.append(channel.name);
        return names;
    }
    static QStringList storedDevices()
    {
        QStringList names;
        for (const ChannelSettings &channel : SettingsStore::loadCurrentMixerState().channels)
            names.append(channel.inputAudioDeviceName);
        return names;
    }
    // The engine's own list of input device names, independent of any layout.
    static QStringList engineInputs()
    {
        QStringList inputs;
        QStringList outputs;
        AudioEngine::getAudioDeviceNames(inputs, outputs);
        return inputs;
    }

    std::unique_ptr<AppMixerSetupScreen> setup;
};

// Serialises the drag data into a new MIME object of the kind a drop carries; the caller owns it.
inline std::unique_ptr<QMimeData> payload(const MixSetupDragData &data)
{
    auto mime = std::make_unique<QMimeData>();
    data.writeTo(mime.get());
    return mime;
}

} // namespace setuptest
