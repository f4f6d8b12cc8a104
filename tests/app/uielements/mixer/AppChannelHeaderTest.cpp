/*
 * Checks AppChannelHeader against a real SettingsStore that holds the channel "Game". The fixture
 * shows a 96 x 96 header for it. Mouse releases on the edit and remove marks emit signals, and the
 * edit mark opens a settings popup. commitWhenOpen commits that popup from inside its loop, and
 * channel() reads the store back to see the rename. Further tests cover property order, layout
 * rectangles, tooltips under the global hint switch, painting by state, and deleting the header or
 * its strip while the popup waits.
 */
#include "uielements/mixer/AppChannelHeader.h"
#include "uielements/mixer/AppChannelStripe.h"

#include "app/settings/SettingsTestFixture.h"
#include "app/uielements/kit/KitTestSupport.h"
#include "settings/ChannelSettings.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "uielements/base/AppHints.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using kittest::pixel;
using kittest::release;
using kittest::render;

namespace {

// Stored is the colour saved with the channel, Blue is pushed through the popup into the store,
// and Grey is the fill expected offline.
const QColor Stored(12, 34, 56);
const QColor Blue(10, 120, 200);
const QColor Grey(51, 51, 51);

// A fresh store holding the channel "Game", and a 96 x 96 header showing it.
class ChannelHeaderTest : public settingstest::StoreTest
{
protected:
    void SetUp() override
    {
        // The base store is set up before the channel is added. The ASSERT aborts the test if
        // adding fails.
        StoreTest::SetUp();
        ASSERT_TRUE(SettingsStore::addChannel("Game", "Virtual input A", Stored, ChannelIcon::Joystick,
                                              QString(), -1));
        header = std::make_unique<AppChannelHeader>();
        header->setName("Game");
        header->setDevname("Virtual input A");
        header->setColor(Stored);
        header->resize(96, 96);
        header->show();
        // Showing the header and processing events settles its geometry before any rectangle is
        // read.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The header is destroyed before the store, the reverse of the setup order.
        header.reset();
        StoreTest::TearDown();
    }

    // Commits the popup from inside its loop once it runs, as Return in the name field does.
    void commitWhenOpen(const QString &typed)
    {
        // The popup is the timer's context, so the queued commit is dropped if the popup is gone.
        // popupRan records whether the commit ran inside the popup's running loop.
        QTimer::singleShot(0, header->settingsDialog(), [this, typed] {
            ColorChannelSettingsDialog *popup = header->settingsDialog();
            popupRan = popup->isRunning();
            popup->nameInput->setText(typed);
            // A Return key in the name field commits the popup, as a user typing the name would.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(popup->nameInput, &press);
        });
    }
    static std::optional<ChannelSettings> channel(const QString &name)
    {
        // Reads the store's current mixer state on every call, so renames made through the popup
        // show up.
        for (const ChannelSettings &stored : SettingsStore::loadCurrentMixerState().channels)
            if (stored.name == name)
                return stored;
        return std::nullopt;
    }
    QString tooltipAt(QPoint at)
    {
        QHelpEvent event(QEvent::ToolTip, at, header->mapToGlobal(at));
        QCoreApplication::sendEvent(header.get(), &event);
        return header->toolTip();
    }

    std::unique_ptr<AppChannelHeader> header;
    bool popupRan = false;
};

// Whether any pixel of the area is close to the colour (text is antialiased).
bool shows(const QImage &image, const QRect &area, const QColor &color)
{
    // Compares only opaque pixels, allowing a difference below 12 per channel for antialiased
    // text.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor seen = pixel(image, x, y);
            if (seen.alpha() == 255 && qAbs(seen.red() - color.red()) < 12
                && qAbs(seen.green() - color.green()) < 12 && qAbs(seen.blue() - color.blue()) < 12)
                return true;
        }
    return false;
}

QStringList ownPropertyNames(const QMetaObject &meta)
{
    QStringList names;
    // Starts counting after QWidget's own properties.
    for (int i = QWidget::staticMetaObject.propertyCount(); i < meta.propertyCount(); ++i)
        names << meta.property(i).name();
    // Drops the first 34 names, so the list begins where the test expects "color".
    return names.mid(34);
}

} // namespace

TEST_F(ChannelHeaderTest, PropertiesFollowTheColourBlockInOrder)
{
    EXPECT_EQ(ownPropertyNames(AppChannelHeader::staticMetaObject),
              QStringList({"color", "radius", "defaultSize", "iconAreaSize", "defaultIcon", "editIndicator",
                           "editIndicatorSize", "editIndicatorScaleFactor", "removeIndicator",
                           "removeIndicatorSize", "removeIndicatorScaleFactor", "fontSize", "iconBorder",
                           "icon", "name", "devname", "editEnable", "removeEnable", "state"}));
    // Name, icon and colour are the popup's, so it opens with them.
    EXPECT_TRUE(header->setProperty("name", "Voice"));
    // state is a writable property. The name written before it reaches the popup's props, and the
    // colour comes from the fixture.
    EXPECT_TRUE(header->setProperty("state", 1));
    EXPECT_EQ(header->settingsDialog()->props.name, "Voice");
    EXPECT_EQ(header->settingsDialog()->props.color, Stored);
    EXPECT_EQ(header->state(), 1);
}

TEST_F(ChannelHeaderTest, LayoutOfTheMarksIconAndTexts)
{
    // At 96 x 96 the 20 x 20 marks sit 2 px in from both top corners, at x 2 and 96 - 2 - 20 = 74.
    // The icon is 51 px wide, with name and device rows of 15 px below it.
    EXPECT_EQ(header->editIndicatorRect(), QRect(2, 2, 20, 20));
    EXPECT_EQ(header->removeIndicatorRect(), QRect(74, 2, 20, 20));
    EXPECT_EQ(header->iconRect(), QRect(22, 5, 51, 51));
    EXPECT_EQ(header->nameRect(), QRect(4, 61, 86, 15));
    EXPECT_EQ(header->devnameRect(), QRect(4, 76, 86, 15));
    // Neither size property moves anything.
    header->setProperty("defaultSize", QSize(300, 300));
    header->setProperty("iconAreaSize", QSize(3, 3));
    header->resize(97, 96);
    header->resize(96, 96);
    EXPECT_EQ(header->iconRect(), QRect(22, 5, 51, 51));
}

TEST_F(ChannelHeaderTest, AReleaseOnThePencilWithEditingOffDoesNothing)
{
    QSignalSpy edited(header.get(), &AppChannelHeader::edit);
    QSignalSpy removed(header.get(), &AppChannelHeader::remove);
    // Had the popup opened, this would close it again.
    commitWhenOpen("Voice");
    // With editing off the release is still accepted, but no popup opens, so popupRan stays false
    // and no signal fires.
    EXPECT_TRUE(release(header.get(), header->editIndicatorRect().center()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(popupRan);
    EXPECT_TRUE(edited.isEmpty());
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_TRUE(channel("Game").has_value());
}

TEST_F(ChannelHeaderTest, ThePencilEditsThroughThePopupAndTheStore)
{
    header->setEditEnable(true);
    // The colour is placed on the popup before it opens, so the commit stores it together with the
    // typed name.
    header->settingsDialog()->props.color = Blue;
    QSignalSpy edited(header.get(), &AppChannelHeader::edit);
    commitWhenOpen("Voice");
    // Any button, edges of the mark included.
    EXPECT_TRUE(release(header.get(), header->editIndicatorRect().bottomRight(), Qt::RightButton));
    EXPECT_TRUE(popupRan);
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited.at(0).at(0).value<AppChannelHeader *>(), header.get());
    EXPECT_EQ(header->name(), "Voice");
    // The rename replaces "Game" in the store instead of adding a second channel.
    EXPECT_FALSE(channel("Game").has_value());
    ASSERT_TRUE(channel("Voice").has_value());
    EXPECT_EQ(channel("Voice")->color, Blue);
    // The popup opened centred over the header, its top at the header's top.
    const QRect global(header->mapToGlobal(QPoint(0, 0)), header->size());
    // The popup's buttonRect equals the header's rectangle in global coordinates.
    EXPECT_EQ(header->settingsDialog()->buttonRect(), global);
}

TEST_F(ChannelHeaderTest, OverlappingMarksEmitEditThenRemoveFromOneRelease)
{
    // At 20 px wide the two marks overlap, so one release at (5, 5) hits both. Edit must come
    // first; commitWhenOpen closes the popup that edit opens.
    header->resize(20, 96);
    header->setEditEnable(true);
    header->setRemoveEnable(true);
    ASSERT_TRUE(header->editIndicatorRect().intersects(header->removeIndicatorRect()));
    QStringList order;
    QObject::connect(header.get(), &AppChannelHeader::edit, header.get(), [&] { order << "edit"; });
    QObject::connect(header.get(), &AppChannelHeader::remove, header.get(), [&] { order << "remove"; });
    commitWhenOpen("Game");
    release(header.get(), QPoint(5, 5));
    EXPECT_EQ(order, QStringList({"edit", "remove"}));

    // The cross alone, with removing off, does nothing.
    order.clear();
    header->resize(96, 96);
    // Removing is still on from the step above, so this release emits remove once. The next
    // release, with removing off, adds nothing.
    release(header.get(), header->removeIndicatorRect().center());
    EXPECT_EQ(order, QStringList({"remove"}));
    header->setRemoveEnable(false);
    release(header.get(), header->removeIndicatorRect().center());
    EXPECT_EQ(order, QStringList({"remove"}));
}

TEST_F(ChannelHeaderTest, TooltipsOfTheMarksAndOfTheDevice)
{
    header->setEditEnable(true);
    header->setRemoveEnable(true);
    const QPoint pencil = header->editIndicatorRect().center();
    const QPoint cross = header->removeIndicatorRect().center();
    const QPoint elsewhere(48, 48);
    struct Case
    {
        bool hintsOn;
        QPoint at;
        QString tooltip;
    };
    // With hints on, each mark has its hint text and elsewhere shows the device name. With hints
    // off, every tooltip is empty, the device name included.
    const Case cases[] = {
        {true, pencil, "Edit channel name, color and icon"},
        {true, cross, "Removes this channel from the mixer"},
        {true, elsewhere, "Virtual input A"},
        {false, elsewhere, ""},
        {false, pencil, ""},
    };
    for (const Case &c : cases) {
        AppHints::setEnabled(c.hintsOn);
        EXPECT_EQ(tooltipAt(c.at), c.tooltip) << c.hintsOn << " " << c.at.x() << "," << c.at.y();
    }
    EXPECT_EQ(AppHints::hint("channelHeader/pencil"), "");

    // A mark that is not offered gives way to the device name.
    AppHints::setEnabled(true);
    header->setEditEnable(false);
    // With editing off, the pencil area gives way to the device name.
    EXPECT_EQ(tooltipAt(pencil), "Virtual input A");
    // Hints are switched off again because the switch is global.
    AppHints::setEnabled(false);
}

TEST_F(ChannelHeaderTest, StatesPaintTheColourOrGreyWithARedDevice)
{
    const QColor red(238, 53, 36);
    header->setState(1);
    header->setColor(Blue);
    QImage image = render(header.get());
    // (2, 48) lies on the header's left edge, inside the fill painted in the state's colour.
    EXPECT_EQ(pixel(image, 2, 48), Blue);
    EXPECT_FALSE(shows(image, header->devnameRect(), red));
    EXPECT_TRUE(shows(image, header->devnameRect(), Qt::black));

    // States 0 and 2 both count as offline: a grey fill, the device in red and the name in black.
    for (const int offline : {0, 2}) {
        header->setState(offline);
        image = render(header.get());
        EXPECT_EQ(pixel(image, 2, 48), Grey) << offline;
        EXPECT_TRUE(shows(image, header->devnameRect(), red)) << offline;
        EXPECT_TRUE(shows(image, header->nameRect(), Qt::black)) << offline;
    }
}

TEST_F(ChannelHeaderTest, EmptyNamesShowTwoDashes)
{
    const QImage named = render(header.get());
    header->setName("");
    header->setDevname("");
    const QImage empty = render(header.get());
    header->setName("--");
    header->setDevname("--");
    // Empty name and device render exactly like "--".
    EXPECT_EQ(render(header.get()), empty);
    EXPECT_NE(named, empty);
}

TEST_F(ChannelHeaderTest, NamesAndDevicesThatDifferAtTheEndStayApart)
{
    // After "Reset Channel Names/Icons" every channel is named after its device; at the
    // setup screen's tile size both lines are too long and must still tell the six apart.
    header->resize(94, 90);
    QList<QImage> pictures;
    for (const QChar letter : QStringLiteral("ABCDEF")) {
        const QString device = QStringLiteral("Virtual input ") + letter;
        header->setName(device);
        header->setDevname(device);
        const QImage picture = render(header.get());
        EXPECT_FALSE(pictures.contains(picture)) << device.toStdString();
        pictures.append(picture);
    }
}

TEST_F(ChannelHeaderTest, HoverShowsTheOfferedMarks)
{
    header->setEditEnable(true);
    header->setState(1);
    header->setColor(Blue);
    const QRect pencil = header->editIndicatorRect();
    // The pencil is drawn only while hovered. Remove is not offered, so its mark stays undrawn
    // even on hover.
    kittest::hover(header.get(), false);
    EXPECT_FALSE(shows(render(header.get()), pencil, Qt::black));
    kittest::hover(header.get(), true);
    EXPECT_TRUE(header->isHovered());
    EXPECT_TRUE(shows(render(header.get()), pencil, Qt::black));
    EXPECT_FALSE(shows(render(header.get()), header->removeIndicatorRect(), Qt::black));
    kittest::hover(header.get(), false);
    EXPECT_FALSE(shows(render(header.get()), pencil, Qt::black));
}

TEST_F(ChannelHeaderTest, TheHeaderDeletedWhileItsPopupIsOpenRunsClean)
{
    // A device change reloads the mixer screen while the popup waits: the header goes.
    AppChannelHeader *owned = header.release();
    owned->setEditEnable(true);
    bool edited = false;
    QObject::connect(owned, &AppChannelHeader::edit, [&edited] { edited = true; });
    // The timer has no context and fires inside the popup loop that the release opens, deleting
    // the header while its popup waits. edit must then not fire.
    QTimer::singleShot(0, [owned] { delete owned; });
    EXPECT_TRUE(release(owned, owned->editIndicatorRect().center()));
    EXPECT_FALSE(edited);
}

TEST_F(ChannelHeaderTest, TheStripDeletedWhileItsHeadersPopupIsOpenRunsClean)
{
    // Allocated with new because deleteLater destroys it.
    auto *strip = new AppChannelStripeElement;
    strip->resize(124, 437);
    strip->show();
    bool edited = false;
    QObject::connect(strip->header, &AppChannelHeader::edit, [&edited] { edited = true; });
    // The screen deletes its strips with deleteLater; the popup's loop runs that deletion.
    const QPointer<AppChannelStripeElement> alive(strip);
    // deleteLater posts the deletion when the timer fires, and the popup's loop carries it out.
    QTimer::singleShot(0, strip, &QObject::deleteLater);
    EXPECT_TRUE(release(strip->header, strip->header->editIndicatorRect().center()));
    // The null QPointer proves the strip was deleted during the release call.
    EXPECT_TRUE(alive.isNull());
    EXPECT_FALSE(edited);
}
