// From the setup screen to the running mixer: the mixer screen is built and hidden as the main
// window keeps it, and every configuration change of the setup screen reloads it, which
// configures and restarts the engine on the simulated hardware.
#include "SetupScreenTestSupport.h"

#include "engine/AudioMixer.h"
#include "uielements/kit/ColorMenu.h"

#include "../kit/KitTestSupport.h"

#include "support/TestLabels.h"

using namespace setuptest;

namespace {

// Adds one helper to the setup fixture: the engine's current inputs, as the mixer plays them.
class SetupScreenEndToEndTest : public SetupScreenFixture
{
protected:
    // getMixerConfiguration fills all three lists, and only the inputs are returned. A stopped
    // mixer gives an empty list, so a contains() check fails both when the channel is missing and
    // when the engine did not restart.
    QStringList runningInputs()
    {
        QStringList inputs;
        QStringList outputs;
        QList<SubmixID> submixes;
        engine->getMixerConfiguration(inputs, outputs, submixes);
        return engine->isMixerRunning() ? inputs : QStringList();
    }
};

} // namespace

QUILLON_TEST_LABELS(SetupScreenEndToEndTest, e2e);

TEST_F(SetupScreenEndToEndTest, AChannelAddedFromTheListIsMixedAndItsRemovalTakesItOut)
{
    addInput(UsbMic);
    writeLayout({{"Game", "Virtual input A"}});
    // Builds the mixer screen and starts the engine from the stored layout. The screen is then
    // hidden, as the main window keeps it while the setup screen shows.
    makeScreen().reloadFromSettings();
    screen->hide();
    ASSERT_TRUE(engine->isMixerRunning());
    // The microphone exists as a device but is not in the layout, so its later presence can come
    // only from the menu.
    ASSERT_FALSE(runningInputs().contains(UsbMic));

    makeSetup();
    // Queued, so the reload runs in a later event loop pass after the setup screen's emit has
    // returned. The processEvents calls below deliver it.
    QObject::connect(
        setup.get(), &AppMixerSetupScreen::mixerConfigurationUpdated, screen.get(),
        [this] {
            // Devices are refreshed before the reload, so the reload sees the current device list.
            setup->logic.refreshDevices();
            screen->reloadFromSettings();
        },
        Qt::QueuedConnection);
    QCoreApplication::processEvents();

    AppMixSetupScreenAddMenu &menu = setup->mixItemContainer.addButton->addMenu;
    kittest::release(&menu, QPoint(5, 5));
    ColorMenu::Menu *popup = menu.popup();
    ASSERT_NE(popup, nullptr);
    ColorMenuItem *entry = nullptr;
    // Picks the entry whose text is the device name; if several match, the last one wins.
    for (ColorMenuItem *candidate : std::as_const(popup->entries))
        if (candidate->text == UsbMic)
            entry = candidate;
    ASSERT_NE(entry, nullptr);
    kittest::release(entry, QPoint(2, 2));
    // Delivers the queued update, so the engine is reconfigured before the checks.
    QCoreApplication::processEvents();
    EXPECT_TRUE(runningInputs().contains(UsbMic));
    EXPECT_TRUE(runningInputs().contains(QStringLiteral("Virtual input A")));

    AppMixSetupScreenVirtualMixerItem *item = setup->logic.findMixItem(UsbMic);
    ASSERT_NE(item, nullptr);
    // Emits the header's remove signal directly, passing the header itself, as its own remove
    // control would.
    Q_EMIT item->header.remove(&item->header);
    QCoreApplication::processEvents();
    EXPECT_FALSE(runningInputs().contains(UsbMic));
    // The other channel is still mixed after the removal's reload.
    EXPECT_TRUE(runningInputs().contains(QStringLiteral("Virtual input A")));
}
