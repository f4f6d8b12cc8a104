/*
 * Tests the setup screen's Logic: the icon chosen for a device name, how device tiles follow the
 * engine's input list across refreshes, and how adding, inserting, removing, resetting and
 * reloading channels keep the strip, the device tiles and the settings store in agreement. Some
 * tests rebind stored channels to present devices by AudioEngine::cleanDeviceName. Others check
 * that a removed channel's name, color and icon return when its device is added again. Each test
 * writes settings and inputs first, calls makeSetup, then drives logic() and reads back both the
 * widgets and SettingsStore.
 */
#include "SetupScreenTestSupport.h"

#include "uielements/kit/ColorMenu.h"

#include "../kit/KitTestSupport.h"

using namespace setuptest;

namespace {

class AppMixerSetupLogicTest : public SetupScreenFixture
{
};

// One row of the icon table: a device name, and the resource and icon ID the rule must pick for
// it.
struct IconCase
{
    const char *devname;
    const char *resource;
    int iconID;
};

// Whether the widget and its children leave a transparent picture transparent.
bool drawsNothing(QWidget *widget)
{
    // Renders onto a fully transparent image, so any pixel painted by the widget or a child shows
    // as nonzero alpha. A zero-size widget gives an empty image and counts as drawing nothing.
    QImage drawn(widget->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    widget->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAlpha(drawn.pixel(x, y)) != 0)
                return false;
    return true;
}

} // namespace

// Worked cases: "virtual input mic" contains both words yet gets the cube, so the virtual input
// check runs first. Matching ignores case ("MiC"). Any other name, the empty one included, falls
// back to the usb picture.
TEST(AppMixerSetupLogic, TheIconRuleLooksForVirtualInputsFirstThenMic)
{
    const IconCase cases[] = {
        {"MiC", ":/resources/usbmic.png", 2},
        {"Microphone (2- USB Audio)", ":/resources/usbmic.png", 2},
        {"virtual input mic", ":/resources/cube.png", 4},
        {"Virtual input A", ":/resources/cube.png", 4},
        {"Line In", ":/resources/usb.png", 1},
        {"", ":/resources/usb.png", 1},
    };
    for (const IconCase &c : cases) {
        const AppMixerSetupScreen::Logic::IconChoice choice
            = AppMixerSetupScreen::Logic::iconFor(QString::fromUtf8(c.devname));
        EXPECT_EQ(choice.resource, QString::fromUtf8(c.resource)) << c.devname;
        EXPECT_EQ(choice.iconID, c.iconID) << c.devname;
    }
}

// Zeta In is registered before UsbMic, so the engine's order is not alphabetical. The tiles must
// keep that order after a late arrival, after a repeated refresh and after a removal.
TEST_F(AppMixerSetupLogicTest, TwoRefreshesKeepTheEnginesOrder)
{
    addInput(QStringLiteral("Zeta In"));
    addInput(UsbMic);
    makeSetup();
    // Added after the screen is built, so only a refresh can bring in its tile.
    addInput(QStringLiteral("Alpha In"));
    logic().refreshDevices();
    logic().refreshDevices();
    EXPECT_EQ(tileDevnames(), engineInputs());
    EXPECT_TRUE(tileDevnames().contains(QStringLiteral("Alpha In")));
    ASSERT_TRUE(simulator().removeSystemDevice(QStringLiteral("Zeta In"), true));
    logic().refreshDevices();
    EXPECT_EQ(tileDevnames(), engineInputs());
}

// The second add of the same device must change nothing: one strip item, one stored channel and
// one configuration signal.
TEST_F(AppMixerSetupLogicTest, AddingADeviceTwiceGivesOneItemAndOneStoreWrite)
{
    addInput(LineIn);
    makeSetup();
    QSignalSpy updates(setup.get(), &AppMixerSetupScreen::mixerConfigurationUpdated);
    logic().addChannel(LineIn, true);
    logic().addChannel(LineIn, true);
    EXPECT_EQ(itemDevnames(), QStringList{LineIn});
    EXPECT_EQ(storedDevices(), QStringList{LineIn});
    EXPECT_EQ(updates.count(), 1);
    // The tile shows the used look; the channel is online and stored with the picture it shows.
    AppMixSetupScreenDevice *tile = logic().findDeviceTile(LineIn);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->color().alpha(), 128);
    EXPECT_EQ(logic().findMixItem(LineIn)->state(), ChannelState::Online);
    EXPECT_EQ(SettingsStore::loadCurrentMixerState().channels[0].iconID, ChannelIcon::Usb);
}

// After a removal, the device record keeps the edited name, color and icon, and the next add of
// that device uses them instead of the defaults.
TEST_F(AppMixerSetupLogicTest, ARemovedChannelComesBackWithItsRememberedLook)
{
    addInput(UsbMic);
    makeSetup();
    logic().addChannel(UsbMic, true);
    EXPECT_EQ(SettingsStore::loadCurrentMixerState().channels[0].iconID, ChannelIcon::UsbMic);
    // The channel settings popup stores the edit, then the header reports it.
    AppMixSetupScreenVirtualMixerItem *item = logic().findMixItem(UsbMic);
    ASSERT_TRUE(SettingsStore::renameChannel(UsbMic, QStringLiteral("Voice")));
    SettingsStore::setChannelColor(QStringLiteral("Voice"), QColor(238, 53, 36));
    SettingsStore::setChannelIconId(QStringLiteral("Voice"), ChannelIcon::Discord);
    item->setName(QStringLiteral("Voice"));
    item->setColor(QColor(238, 53, 36));
    // The store already holds the edit; onChannelEdited passes it on to the device tile, which
    // then shows the channel's name.
    logic().onChannelEdited(UsbMic);
    EXPECT_EQ(logic().findDeviceTile(UsbMic)->name(), QStringLiteral("Voice"));

    // Removing through the header takes the channel out of both strip and store, and returns the
    // tile to alpha 255, the look of a device without a channel.
    item->remove(&item->header);
    EXPECT_TRUE(itemDevnames().isEmpty());
    EXPECT_TRUE(storedNames().isEmpty());
    EXPECT_EQ(logic().findDeviceTile(UsbMic)->color().alpha(), 255);
    QCoreApplication::processEvents(); // the removed item goes

    // Re-adding reads the remembered look, so the item and the stored channel get Voice, its color
    // and the Discord icon instead of the device's defaults.
    logic().addChannel(UsbMic, true);
    item = logic().findMixItem(UsbMic);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name(), QStringLiteral("Voice"));
    EXPECT_EQ(item->color(), QColor(238, 53, 36));
    const ChannelSettings stored = SettingsStore::loadCurrentMixerState().channels.value(0);
    EXPECT_EQ(stored.name, QStringLiteral("Voice"));
    EXPECT_EQ(stored.iconID, ChannelIcon::Discord);
    EXPECT_EQ(stored.color, QColor(238, 53, 36));
}

// On load, a stored channel whose device is gone is moved to a present device with the same
// cleaned name, and names with no present match are kept as stored. Submix outputs are rebound the
// same way, except the stored no-output value.
TEST_F(AppMixerSetupLogicTest, AVanishedDeviceIsReboundByItsCleanedName)
{
    addInput(QStringLiteral("Microphone (3- USB Audio)"));
    ASSERT_TRUE(simulator().addSystemDevice(QStringLiteral("Speakers (3- USB Audio)"), false, 48000));
    // An output whose cleaned name is "No Output": the stored "No Output" is still never re-bound.
    ASSERT_TRUE(simulator().addSystemDevice(QStringLiteral("No Output (2-)"), false, 48000));
    ASSERT_EQ(AudioEngine::cleanDeviceName(QStringLiteral("No Output (2-)")), noOutput());
    writeLayout({{"Voice", UsbMic}, {"Gone", "Headset (2- Other Maker)"}, {"Game", "Virtual input A"}},
                {QStringLiteral("Speakers (2- USB Audio)"), noOutput(), QStringLiteral("Nowhere (2- Foo)"),
                 noOutput()});
    makeSetup();

    // The mic channel moves to the present microphone whose name cleans the same. The headset
    // keeps its name because nothing matches, and the virtual input is kept as is.
    EXPECT_EQ(itemDevnames(),
              QStringList({"Microphone (3- USB Audio)", "Headset (2- Other Maker)", "Virtual input A"}));
    EXPECT_EQ(storedDevices(), itemDevnames());
    EXPECT_EQ(logic().findMixItem(QStringLiteral("Microphone (3- USB Audio)"))->state(),
              ChannelState::Online);
    EXPECT_EQ(logic().findMixItem(QStringLiteral("Headset (2- Other Maker)"))->state(),
              ChannelState::Offline);
    // Virtual inputs are in no device list and always online.
    EXPECT_EQ(logic().findMixItem(QStringLiteral("Virtual input A"))->state(), ChannelState::Online);
    logic().refreshDevices();
    EXPECT_EQ(logic().findMixItem(QStringLiteral("Virtual input A"))->state(), ChannelState::Online);

    // Submix 0 follows the speakers to their present name. Submix 1 keeps the no-output value even
    // though a present output cleans to it. Submix 2 has no match and is kept.
    const MixerState state = SettingsStore::loadCurrentMixerState();
    EXPECT_EQ(state.submixes[0].outputAudioDeviceName, QStringLiteral("Speakers (3- USB Audio)"));
    EXPECT_EQ(state.submixes[1].outputAudioDeviceName, noOutput());
    EXPECT_EQ(state.submixes[2].outputAudioDeviceName, QStringLiteral("Nowhere (2- Foo)"));
}

// Rebinding must not move a channel onto a device that another stored channel already uses. Guest
// keeps its own device name and shows offline until that device appears.
TEST_F(AppMixerSetupLogicTest, AChannelOfAnAbsentTwinStaysOnItsOwnDevice)
{
    // Two identical microphones clean to one name; the second is unplugged.
    const QString second = QStringLiteral("Microphone (3- USB Audio)");
    addInput(UsbMic);
    writeChannels({{"Host", UsbMic}, {"Guest", second}});
    makeSetup();

    EXPECT_EQ(storedDevices(), QStringList({UsbMic, second})) << "Guest is not moved onto Host's device";
    EXPECT_EQ(itemNames(), QStringList({"Host", "Guest"}));
    EXPECT_EQ(logic().findMixItem(UsbMic)->name(), QStringLiteral("Host"));
    EXPECT_EQ(logic().findMixItem(UsbMic)->state(), ChannelState::Online);
    ASSERT_NE(logic().findMixItem(second), nullptr);
    EXPECT_EQ(logic().findMixItem(second)->state(), ChannelState::Offline);

    // Plugged back, it is Guest's again.
    addInput(second);
    logic().refreshDevices();
    EXPECT_EQ(logic().findMixItem(second)->state(), ChannelState::Online);
}

// A custom picture is stored as a file path. After removing and re-adding the virtual input, the
// name, the Custom icon ID and the path must all return, and the file must still load at its saved
// 24 by 24 size.
TEST_F(AppMixerSetupLogicTest, AVirtualInputKeepsItsCustomPictureWhenRemovedAndAddedAgain)
{
    const QString device = QStringLiteral("Virtual input C");
    const QString picture = filePath(QStringLiteral("guitar.png"));
    QPixmap guitar(24, 24);
    guitar.fill(QColor(200, 120, 20));
    ASSERT_TRUE(guitar.save(picture));
    writeChannels({{"Music", device}});
    SettingsStore::setChannelCustomIcon(QStringLiteral("Music"), picture);
    makeSetup();
    ASSERT_EQ(SettingsStore::loadCurrentMixerState().channels.value(0).iconID, ChannelIcon::Custom);

    AppMixSetupScreenVirtualMixerItem *item = logic().findMixItem(device);
    ASSERT_NE(item, nullptr);
    item->remove(&item->header);
    QCoreApplication::processEvents();
    ASSERT_TRUE(storedNames().isEmpty());

    logic().addChannel(device, true);
    const ChannelSettings stored = SettingsStore::loadCurrentMixerState().channels.value(0);
    EXPECT_EQ(stored.name, QStringLiteral("Music"));
    EXPECT_EQ(stored.iconID, ChannelIcon::Custom);
    EXPECT_EQ(stored.pathToCustomIcon, picture);
    EXPECT_EQ(SettingsStore::channelIcon(stored.iconID, stored.pathToCustomIcon).size(), QSize(24, 24));
}

// Removing the device turns its channel offline and drops its tile, so findDeviceTile gives null.
// The device's return brings both back, with the tile in the used look.
TEST_F(AppMixerSetupLogicTest, AChannelGoesOfflineWithItsDeviceAndOnlineWhenItReturns)
{
    addInput(LineIn);
    writeChannels({{"Line", LineIn}});
    makeSetup();
    ASSERT_TRUE(simulator().removeSystemDevice(LineIn, true));
    logic().refreshDevices();
    EXPECT_EQ(logic().findMixItem(LineIn)->state(), ChannelState::Offline);
    EXPECT_EQ(logic().findDeviceTile(LineIn), nullptr);
    addInput(LineIn);
    logic().refreshDevices();
    EXPECT_EQ(logic().findMixItem(LineIn)->state(), ChannelState::Online);
    EXPECT_EQ(logic().findDeviceTile(LineIn)->color().alpha(), 128);
}

// The add tile tracks whether every engine input and six virtual inputs have a channel. Once they
// all do, it hides its menu and paints nothing; a removal or a newly arrived device makes it show
// again.
TEST_F(AppMixerSetupLogicTest, TheAddTileDrawsNothingOnceEveryDeviceHasAChannel)
{
    addInput(LineIn);
    makeSetup();
    AppMixSetupScreenVirtualMixerAddButton *button = setup->mixItemContainer.addButton;
    EXPECT_FALSE(button->allDevicesUsed);
    EXPECT_FALSE(drawsNothing(button));
    QStringList all = engineInputs();
    // Appends six virtual input names to the engine inputs, so the loop below gives every one of
    // these devices a channel.
    for (int i = 0; i < 6; ++i)
        all.append(StravonEndpoints::virtualInputName(i));
    for (const QString &devname : all) {
        // Checked before each add, so the flag must stay false until the very last device gets its
        // channel.
        EXPECT_FALSE(button->allDevicesUsed) << devname.toStdString();
        logic().addChannel(devname, true);
    }
    EXPECT_TRUE(button->allDevicesUsed);
    EXPECT_TRUE(button->addMenu.hidden);
    EXPECT_TRUE(drawsNothing(button));

    logic().removeChannel(LineIn);
    EXPECT_FALSE(button->allDevicesUsed);
    EXPECT_FALSE(drawsNothing(button));
    logic().addChannel(LineIn, true);
    // A new input, once refreshed, makes the add tile usable again, and the tile stays the strip's
    // last item.
    addInput(QStringLiteral("New In"));
    logic().refreshDevices();
    EXPECT_FALSE(button->allDevicesUsed);
    EXPECT_EQ(setup->mixItemContainer.items.last(), button);
}

// The add list shows the engine inputs in engine order, then the virtual inputs without a channel
// (B is taken by Game). Each entry uses its device name, even when the tile shows a remembered
// channel name.
TEST_F(AppMixerSetupLogicTest, TheAddListOffersDeviceNamesTilesFirstThenVirtualInputs)
{
    addInput(UsbMic);
    addInput(LineIn);
    writeChannels({{"Game", "Virtual input B"}});
    makeSetup();
    // A remembered channel name on a tile: the list still shows the device's name.
    logic().addChannel(UsbMic, true);
    SettingsStore::renameChannel(UsbMic, QStringLiteral("Voice"));
    logic().findMixItem(UsbMic)->setName(QStringLiteral("Voice"));
    logic().onChannelEdited(UsbMic);
    logic().removeChannel(UsbMic);
    EXPECT_EQ(logic().findDeviceTile(UsbMic)->name(), QStringLiteral("Voice"));

    AppMixSetupScreenAddMenu &menu = setup->mixItemContainer.addButton->addMenu;
    // A release on the add menu opens the popup list; its entries are then compared with the
    // expected order.
    kittest::release(&menu, QPoint(5, 5));
    ColorMenu::Menu *popup = menu.popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->menuWidth, 105);
    EXPECT_TRUE(popup->isVisible());
    QStringList offered;
    for (const ColorMenuItem *entry : std::as_const(popup->entries)) {
        offered.append(entry->text);
        // Device names too long for the list differ at their end ("Audio Input (...").
        EXPECT_TRUE(entry->elideMiddle) << entry->text.toStdString();
    }
    QStringList expected = engineInputs();
    for (const char *input :
         {"Virtual input A", "Virtual input C", "Virtual input D", "Virtual input E", "Virtual input F"})
        expected.append(QString::fromUtf8(input));
    EXPECT_EQ(offered, expected);
    // A click while the list is open rebuilds it and keeps it open.
    kittest::release(&menu, QPoint(5, 5));
    popup = menu.popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->entries.size(), offered.size());

    // A pick adds the channel under its remembered name.
    QSignalSpy updates(setup.get(), &AppMixerSetupScreen::mixerConfigurationUpdated);
    // Picks the mic entry by its place in the list. The channel returns under Voice, its
    // remembered name, and is appended after Game.
    const int at = int(offered.indexOf(UsbMic));
    kittest::release(popup->entries[at], QPoint(2, 2));
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(itemNames(), QStringList({"Game", "Voice"}));

    // A mouse move over the screen closes the list; a click rebuilds it.
    kittest::release(&menu, QPoint(5, 5));
    ASSERT_NE(menu.popup(), nullptr);
    // A move far outside the list hides it, but the popup object remains until the next click
    // rebuilds it.
    kittest::mouse(setup.get(), QEvent::MouseMove, QPoint(500, 600), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(menu.popup()->isVisible());
}

// Reset gives every stored channel its device's name and icon and one common color, resolving
// collisions by suffix, so the second LineIn channel becomes "Line In 1". All four stored channels
// are kept though the strip shows three, and no configuration signal is sent.
TEST_F(AppMixerSetupLogicTest, AResetWithCollidingNamesKeepsEveryChannel)
{
    addInput(UsbMic);
    addInput(LineIn);
    // Each channel bears the other's device name; a third shares a device with the second.
    writeChannels({{"Line In", UsbMic},
                   {"Microphone (2- USB Audio)", LineIn},
                   {"Extra", LineIn},
                   {"Game", "Virtual input A"}});
    makeSetup();
    // The strip shows one item per device, so Extra, a second channel on LineIn, is stored but not
    // shown.
    ASSERT_EQ(itemNames(), QStringList({"Line In", "Microphone (2- USB Audio)", "Game"}));
    QSignalSpy updates(setup.get(), &AppMixerSetupScreen::mixerConfigurationUpdated);

    logic().resetChannelNamesIcons();

    const MixerState state = SettingsStore::loadCurrentMixerState();
    ASSERT_EQ(state.channels.size(), 4);
    EXPECT_EQ(storedNames(), QStringList({UsbMic, LineIn, "Line In 1", "Virtual input A"}));
    EXPECT_EQ(storedDevices(), QStringList({UsbMic, LineIn, LineIn, "Virtual input A"}));
    EXPECT_EQ(state.channels[0].iconID, ChannelIcon::UsbMic);
    EXPECT_EQ(state.channels[1].iconID, ChannelIcon::Usb);
    EXPECT_EQ(state.channels[3].iconID, ChannelIcon::Cube);
    for (const ChannelSettings &channel : state.channels)
        EXPECT_EQ(channel.color, QColor(156, 204, 86));
    EXPECT_EQ(itemNames(), QStringList({UsbMic, LineIn, "Virtual input A"}));
    EXPECT_EQ(updates.count(), 0);
}

// A name already held by another channel gets a numeric suffix. Line In is taken by the virtual
// input's channel, so the new one becomes Line In 1 in both strip and store.
TEST_F(AppMixerSetupLogicTest, ANewChannelWhoseNameIsTakenGetsAFreeOne)
{
    addInput(LineIn);
    writeChannels({{"Line In", "Virtual input A"}});
    makeSetup();
    logic().addChannel(LineIn, true);
    EXPECT_EQ(itemNames(), QStringList({"Line In", "Line In 1"}));
    EXPECT_EQ(storedNames(), itemNames());
    EXPECT_EQ(storedDevices(), QStringList({"Virtual input A", LineIn}));
}

// Add, insert at index 0, remove and a full reload must each emit exactly one configuration
// signal, counted 1 to 4 in turn.
TEST_F(AppMixerSetupLogicTest, TheConfigurationSignalFollowsEveryAddInsertRemoveAndLoad)
{
    addInput(LineIn);
    addInput(UsbMic);
    makeSetup();
    QSignalSpy updates(setup.get(), &AppMixerSetupScreen::mixerConfigurationUpdated);
    logic().addChannel(LineIn, true);
    EXPECT_EQ(updates.count(), 1);
    logic().insertChannelAt(UsbMic, 0);
    EXPECT_EQ(updates.count(), 2);
    EXPECT_EQ(storedDevices(), QStringList({UsbMic, LineIn}));
    logic().removeChannel(LineIn);
    EXPECT_EQ(updates.count(), 3);
    // loadFromSettings rebuilds the strip from the store; with only UsbMic stored, the strip ends
    // with that single item.
    logic().loadFromSettings();
    EXPECT_EQ(updates.count(), 4);
    EXPECT_EQ(itemDevnames(), QStringList{UsbMic});
    // Loading without a change adds nothing to the store.
    EXPECT_EQ(storedDevices(), QStringList{UsbMic});
}

// clearDeviceRecords drops remembered looks. After a reload, the LineIn tile shows its device
// name, a new LineIn channel takes that name, and the list of virtual inputs is unchanged.
TEST_F(AppMixerSetupLogicTest, ARecallForgetsTheLooksOfTheFormerLayout)
{
    addInput(LineIn);
    makeSetup();
    logic().addChannel(LineIn, true);
    SettingsStore::renameChannel(LineIn, QStringLiteral("Old look"));
    logic().findMixItem(LineIn)->setName(QStringLiteral("Old look"));
    logic().removeChannel(LineIn);
    // Confirms the removed channel's look was remembered, so the later check shows that the clear,
    // not a missing record, restores the device name.
    ASSERT_TRUE(logic().hasDeviceRecord(LineIn));

    writeChannels({{"Game", "Virtual input A"}});
    logic().clearDeviceRecords();
    logic().refreshDevices();
    logic().loadFromSettings();
    EXPECT_EQ(logic().findDeviceTile(LineIn)->name(), LineIn);
    logic().addChannel(LineIn, true);
    EXPECT_EQ(storedNames(), QStringList({"Game", LineIn}));
    // The virtual inputs stay on offer.
    EXPECT_EQ(logic().virtualInputs.size(), 6);
}
