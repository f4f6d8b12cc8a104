/*
 * Tests dragging on the mixer setup screen. It checks how a MixSetupDragData payload is written
 * into QMimeData and read back, and how the channel strip's canAcceptData and dropData handle
 * device payloads, channel payloads, the add tile and foreign data. Each drop is checked against
 * both the strip's item order and the devices and names in the settings store, so the two must
 * stay in step. The fixture registers three engine inputs before each test, and each test calls
 * makeSetup before it touches the strip.
 */
#include "SetupScreenTestSupport.h"

#include "../kit/KitTestSupport.h"

#include <QDrag>
#include <QPointer>

using namespace setuptest;

namespace {

class AppMixSetupScreenDropTest : public SetupScreenFixture
{
protected:
    // Registers the three inputs with the engine before any test builds the screen, so device
    // payloads name devices that exist.
    void SetUp() override
    {
        SetupScreenFixture::SetUp();
        addInput(UsbMic);
        addInput(LineIn);
        addInput(QStringLiteral("Capture Card"));
    }

    AppMixSetupScreenMixItemContainer &strip() { return setup->mixItemContainer; }

    // Uses devname for both the shown name and the device name, with an empty icon and a fixed
    // color and state; the tests here only compare device names in the result.
    std::unique_ptr<QMimeData> devicePayload(const QString &devname)
    {
        return payload(MixSetupDragData::device(devname, devname, QPixmap(), QColor(105, 105, 105), 1));
    }
    // A channel payload names a widget by its address, so it can name any widget, including one
    // that is not in the strip.
    std::unique_ptr<QMimeData> itemPayload(const QWidget *item)
    {
        return payload(MixSetupDragData::item(MixSetupDragData::MixItemKind, item));
    }
    // mixItems holds only channel items; the add tile appears only in strip().items, where the
    // tests expect it last.
    AppMixSetupScreenVirtualMixerItem *item(int index) { return strip().mixItems().at(index); }
};

} // namespace

// Covers three things: a device payload round trip checked field by field, the byte size of an
// item payload, and two failures that must read as no value (data under another format, and data
// cut to 10 bytes).
TEST(MixSetupDragData, ThePayloadReadsBackAndRefusesForeignData)
{
    QPixmap icon(4, 4);
    icon.fill(Qt::red);
    const auto mime = payload(MixSetupDragData::device("Voice", UsbMic, icon, QColor(1, 2, 3, 4), 1));
    const std::optional<MixSetupDragData> read = MixSetupDragData::read(mime.get());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->kind, "device");
    EXPECT_EQ(read->name, "Voice");
    EXPECT_EQ(read->devname, UsbMic);
    EXPECT_EQ(read->icon.size(), QSize(4, 4));
    EXPECT_EQ(read->color, QColor(1, 2, 3, 4));
    EXPECT_EQ(read->state, 1);

    QWidget widget;
    const auto item = payload(MixSetupDragData::item(MixSetupDragData::MixItemKind, &widget));
    // The kind, then the address's 8 bytes without a length.
    EXPECT_EQ(item->data("item").size(), 4 + 2 * 8 + 8);
    // The identity is the widget's address widened to 64 bits, which is what lets the strip tell
    // its own items from a foreign widget in the refusal tests below.
    EXPECT_EQ(MixSetupDragData::read(item.get())->identity, quint64(reinterpret_cast<quintptr>(&widget)));

    QMimeData other;
    other.setData("text/plain", "x");
    EXPECT_FALSE(MixSetupDragData::read(&other).has_value());
    QMimeData cut;
    // Reading 4 + 2 * 8 as a 4-byte length plus two bytes for each of the eight characters of "mix
    // item", 10 bytes ends inside the kind, so read must fail rather than return partial data.
    cut.setData("item", item->data("item").left(10));
    EXPECT_FALSE(MixSetupDragData::read(&cut).has_value());
}

// A device dropped at index 1 is inserted between channels. A drop at -1 (empty space) or at the
// add tile's own index is appended, and the add tile stays after every channel.
TEST_F(AppMixSetupScreenDropTest, ADeviceDropsWhereItLandsAndTheAddTileStaysLast)
{
    makeSetup();
    logic().addChannel(UsbMic, true);
    logic().addChannel(LineIn, true);
    QSignalSpy updates(setup.get(), &AppMixerSetupScreen::mixerConfigurationUpdated);

    const auto card = devicePayload(QStringLiteral("Capture Card"));
    ASSERT_TRUE(strip().canAcceptData(card.get()));
    // Worked case: the strip [UsbMic, LineIn, add] with Capture Card dropped at 1 becomes [UsbMic,
    // Capture Card, LineIn], written to the store with exactly one configuration update.
    ASSERT_TRUE(strip().dropData(card.get(), 1));
    EXPECT_EQ(itemDevnames(), QStringList({UsbMic, "Capture Card", LineIn}));
    EXPECT_EQ(storedDevices(), itemDevnames());
    EXPECT_EQ(updates.count(), 1);

    // Removing the mic's channel first makes its device droppable again; a device that still has a
    // channel is refused, as the next test shows.
    logic().removeChannel(UsbMic);
    const auto mic = devicePayload(UsbMic);
    ASSERT_TRUE(strip().dropData(mic.get(), -1));
    EXPECT_EQ(itemDevnames(), QStringList({"Capture Card", LineIn, UsbMic}));
    EXPECT_EQ(storedDevices(), itemDevnames());
    EXPECT_EQ(strip().items.last(), strip().addButton);

    // On the add tile itself: appended as well.
    const auto virtualA = devicePayload(QStringLiteral("Virtual input A"));
    ASSERT_TRUE(strip().dropData(virtualA.get(), strip().indexOfItem(strip().addButton)));
    EXPECT_EQ(itemDevnames().last(), QStringLiteral("Virtual input A"));
    EXPECT_EQ(storedDevices(), itemDevnames());
    EXPECT_EQ(strip().items.last(), strip().addButton);
}

// Four refusals, each leaving the store untouched: a device that already has a channel, the add
// tile's own payload (kind "button"), a payload of an unknown kind, and any drop on the device
// strip.
TEST_F(AppMixSetupScreenDropTest, ADeviceWithAChannelAndTheAddTileAreRefused)
{
    makeSetup();
    logic().addChannel(LineIn, true);
    const auto line = devicePayload(LineIn);
    EXPECT_FALSE(strip().canAcceptData(line.get()));
    EXPECT_FALSE(strip().dropData(line.get(), 0));
    EXPECT_EQ(storedDevices(), QStringList{LineIn});

    QMimeData button;
    strip().fillMimeData(strip().addButton, &button);
    EXPECT_EQ(MixSetupDragData::read(&button)->kind, "button");
    EXPECT_FALSE(strip().canAcceptData(&button));
    EXPECT_FALSE(strip().dropData(&button, 0));

    QMimeData unknown;
    MixSetupDragData unknownKind;
    // toBytes writes the same format that read expects, so the refusal comes from the unknown kind
    // and not from unreadable bytes.
    unknownKind.kind = QStringLiteral("sample");
    unknown.setData("item", unknownKind.toBytes());
    EXPECT_FALSE(strip().canAcceptData(&unknown));
    EXPECT_FALSE(strip().dropData(&unknown, 0));
    // Nothing lands on the device strip.
    const auto card = devicePayload(QStringLiteral("Capture Card"));
    EXPECT_FALSE(setup->deviceContainer.canAcceptData(card.get()));
    EXPECT_FALSE(setup->deviceContainer.dropData(card.get(), 0));
}

// Dragging item 0 onto index 2 swaps the two channels instead of shifting the rest. [UsbMic,
// LineIn, Capture Card] becomes [Capture Card, LineIn, UsbMic], and the store takes the same
// order.
TEST_F(AppMixSetupScreenDropTest, AChannelDroppedOnAnotherSwapsBothInTheStripAndTheStore)
{
    makeSetup();
    for (const QString &devname : {UsbMic, LineIn, QStringLiteral("Capture Card")})
        logic().addChannel(devname, true);
    QMimeData mime;
    strip().fillMimeData(item(0), &mime);
    EXPECT_EQ(MixSetupDragData::read(&mime)->kind, "mix item");
    ASSERT_TRUE(strip().canAcceptData(&mime));
    ASSERT_TRUE(strip().dropData(&mime, 2));
    EXPECT_EQ(itemDevnames(), QStringList({"Capture Card", LineIn, UsbMic}));
    EXPECT_EQ(storedDevices(), itemDevnames());
}

// A channel drop needs both a source and a target that are channel items of the strip. Every case
// here lacks one of them, and neither the stored names nor the strip order may change.
TEST_F(AppMixSetupScreenDropTest, AChannelDropThatNamesNoTwoChannelsIsRefused)
{
    makeSetup();
    for (const QString &devname : {UsbMic, LineIn})
        logic().addChannel(devname, true);
    const QStringList before = storedNames();
    const auto first = itemPayload(item(0));
    // On empty space, on the add tile, with an identity that is no item of the strip.
    EXPECT_FALSE(strip().dropData(first.get(), -1));
    EXPECT_FALSE(strip().dropData(first.get(), strip().indexOfItem(strip().addButton)));
    QWidget stranger;
    const auto foreign = itemPayload(&stranger);
    EXPECT_FALSE(strip().canAcceptData(foreign.get()));
    EXPECT_FALSE(strip().dropData(foreign.get(), 0));
    const auto addTile = itemPayload(strip().addButton);
    EXPECT_FALSE(strip().canAcceptData(addTile.get()));
    EXPECT_FALSE(strip().dropData(addTile.get(), 0));
    EXPECT_EQ(storedNames(), before);
    EXPECT_EQ(itemDevnames(), QStringList({UsbMic, LineIn}));
    EXPECT_EQ(strip().items.last(), strip().addButton);
}

// The store holds three channels but the strip shows two, so a swap must find each shown channel's
// position in the store rather than use its strip index.
TEST_F(AppMixSetupScreenDropTest, ASwapFindsTheChannelsStoredPositionsWhenTheStoreHoldsMore)
{
    // Two stored channels on one device: the strip shows only the first.
    writeChannels({{"Voice", UsbMic}, {"Voice again", UsbMic}, {"Line", LineIn}});
    makeSetup();
    ASSERT_EQ(itemNames(), QStringList({"Voice", "Line"}));
    const auto voice = itemPayload(item(0));
    ASSERT_TRUE(strip().dropData(voice.get(), 1));
    EXPECT_EQ(itemNames(), QStringList({"Line", "Voice"}));
    // Worked case: Voice (store index 0) and Line (store index 2) trade places, and Voice again
    // stays at index 1.
    EXPECT_EQ(storedNames(), QStringList({"Line", "Voice again", "Voice"}));
}

// Drags a device tile by its header using synthetic mouse events. dragRunner replaces the drag
// loop, so the drop onto the channel strip runs while the drag is still in progress.
TEST_F(AppMixSetupScreenDropTest, ATileDraggedOntoTheChannelStripIsRebuiltSafely)
{
    makeSetup();
    AppMixSetupScreenDevice *tile = logic().findDeviceTile(LineIn);
    ASSERT_NE(tile, nullptr);
    QPointer<AppMixSetupScreenDevice> dragged(tile);
    bool aliveAfterDrop = false;
    setup->deviceContainer.dragRunner = [&](QDrag *drag) {
        EXPECT_TRUE(strip().canAcceptData(drag->mimeData()));
        EXPECT_TRUE(strip().dropData(drag->mimeData(), -1));
        // The drop rebuilt every tile; the dragged one goes only after the drag.
        aliveAfterDrop = !dragged.isNull();
        return Qt::MoveAction;
    };
    AppChannelHeader *header = &tile->header;
    const QPoint start(20, 20);
    kittest::mouse(header, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // Five moves of 4 pixels upward carry the pointer 20 pixels from the press point; the runner
    // above is called from inside these calls.
    for (int i = 1; i <= 5; ++i)
        kittest::mouse(header, QEvent::MouseMove, start + QPoint(0, -4 * i), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(aliveAfterDrop);
    // The dragged tile was only scheduled for deletion, so it disappears once the DeferredDelete
    // events are delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dragged.isNull());
    EXPECT_EQ(itemDevnames(), QStringList{LineIn});
    EXPECT_EQ(storedDevices(), QStringList{LineIn});
    ASSERT_NE(logic().findDeviceTile(LineIn), nullptr);
    // The rebuilt LineIn tile has alpha 128, the look these tests expect for a device that has a
    // channel.
    EXPECT_EQ(logic().findDeviceTile(LineIn)->color().alpha(), 128);
}
