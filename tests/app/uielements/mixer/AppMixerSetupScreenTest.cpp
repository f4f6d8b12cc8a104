/*
 * Tests the mixer setup screen that the fixture's makeSetup builds. They cover the warning on
 * starting with no channel, closing when a channel exists, the 1024-wide layout, the wait cursor
 * during refresh and reset, the presets dialog wiring, and a stored channel's look on its device
 * tile. Store state is arranged through the support helpers (writeChannels, addInput, logic())
 * before the screen is built. Clicks are driven with kittest::release. Release only returns once a
 * modal dialog ends, so anything read during one must be queued beforehand with a zero-delay
 * timer.
 */
#include "SetupScreenTestSupport.h"

#include "uielements/kit/ColorDialog.h"

#include "../kit/KitTestSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

using namespace setuptest;

namespace {

// Adds nothing to SetupScreenFixture; it gives these tests their own suite name.
class AppMixerSetupScreenTest : public SetupScreenFixture
{
};

// Records the application's override cursor whenever the watched widget gains a child.
class CursorProbe : public QObject
{
public:
    explicit CursorProbe(QObject *watched) { watched->installEventFilter(this); }
    QList<Qt::CursorShape> shapes;

protected:
    // ChildAdded arrives while the watched widget is being refilled, so the cursor is sampled
    // mid-operation rather than after it. No override cursor is recorded as ArrowCursor. Returning
    // false lets the event carry on to the widget.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            shapes.append(cursor ? cursor->shape() : Qt::ArrowCursor);
        }
        return false;
    }
};

} // namespace

TEST_F(AppMixerSetupScreenTest, StartMixingWithoutAChannelWarnsAndStays)
{
    makeSetup();
    QSignalSpy closed(setup.get(), &AppMixerSetupScreen::screenClosed);
    QString shown;
    QStringList buttons;
    // The timer fires only once an event loop spins, which happens inside the dialog's run started
    // by the release below. The lambda captures the text and labels while the box is running, then
    // releases its first button so that run ends and the outer release can return.
    QTimer::singleShot(0, setup.get(), [&] {
        ColorDialog &box = setup->messageDialog;
        shown = box.text();
        for (const ColorDialogButton *button : box.buttons())
            buttons.append(button->label);
        EXPECT_TRUE(box.isRunning());
        EXPECT_EQ(box.pixmapHeight(), 40);
        kittest::release(box.buttons().value(0), QPoint(2, 2));
    });
    // Returns only after the queued lambda has closed the dialog, so the captured values are
    // complete for the checks below.
    kittest::release(&setup->startButton, QPoint(5, 5));
    EXPECT_EQ(shown, QStringLiteral("At least one input device must be selected"));
    EXPECT_EQ(buttons, QStringList{"Ok"});
    EXPECT_FALSE(setup->messageDialog.isVisible());
    EXPECT_TRUE(setup->isVisible());
    EXPECT_EQ(closed.count(), 0);
}

TEST_F(AppMixerSetupScreenTest, StartMixingWithAnOfflineChannelClosesTheScreen)
{
    // No input is added for this device, so the stored channel loads with ChannelState::Offline.
    writeChannels({{"Gone", "Headset (2- Other Maker)"}});
    makeSetup();
    ASSERT_EQ(logic().findMixItem(QStringLiteral("Headset (2- Other Maker)"))->state(),
              ChannelState::Offline);
    QSignalSpy closed(setup.get(), &AppMixerSetupScreen::screenClosed);
    // An offline channel still counts as a selected one: start closes the screen and emits
    // screenClosed once.
    kittest::release(&setup->startButton, QPoint(5, 5));
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(setup->isVisible());
}

TEST_F(AppMixerSetupScreenTest, TheLayoutAt1024Wide)
{
    makeSetup(QSize(1024, 640));
    EXPECT_EQ(setup->titleRect().topLeft(), QPoint(40, 40));
    // 944 = 1024 - 2 × 40, the same 40 margin on each side as the title's top-left.
    EXPECT_EQ(setup->mixItemContainer.geometry().width(), 944);
    EXPECT_EQ(setup->mixItemContainer.geometry().left(), 40);
    EXPECT_EQ(setup->mixItemContainer.geometry().height(), 116);
    const QRect start = setup->startButton.geometry();
    // QRect::right() is inclusive, so 1024 - 1 - right is the blank width at the right edge.
    EXPECT_EQ(1024 - 1 - start.right(), 40);
    EXPECT_EQ(start.height(), 40);
    const QRect devices = setup->deviceContainer.geometry();
    EXPECT_EQ(devices.left(), 40);
    EXPECT_EQ(start.left() - devices.right() - 1, 15);
    EXPECT_EQ(devices.height(), 96);
    // The links sit to the right of their labels, on their line.
    EXPECT_EQ(setup->manageButton.geometry().top(), setup->channelLabelRect().top());
    EXPECT_GT(setup->resetButton.geometry().left(), setup->manageButton.geometry().right());
    EXPECT_EQ(setup->refreshButton.geometry().top(), setup->deviceLabelRect().top());
    // bottom() is inclusive, so +1 gives the first row under the label and +10 the gap before the
    // device container.
    EXPECT_EQ(setup->deviceLabelRect().bottom() + 10 + 1, devices.top());
    EXPECT_EQ(setup->manageButton.props.label, QStringLiteral("Manage Presets"));
    EXPECT_EQ(setup->startButton.props.textSize, 17);
}

TEST_F(AppMixerSetupScreenTest, RefreshAndResetShowTheWaitCursorWhileTheyRun)
{
    addInput(LineIn);
    makeSetup();
    logic().addChannel(LineIn, true);
    CursorProbe refreshProbe(&setup->deviceContainer);
    // Refresh rebuilds the device container's children, which is what lets the probe see the
    // cursor while it runs.
    kittest::release(&setup->refreshButton, QPoint(3, 3));
    ASSERT_FALSE(refreshProbe.shapes.isEmpty());
    EXPECT_EQ(refreshProbe.shapes.first(), Qt::WaitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Reset shows nothing new while it runs; the links' runner is checked directly.
    SettingsStore::renameChannel(LineIn, QStringLiteral("Other"));
    kittest::release(&setup->resetButton, QPoint(3, 3));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // After reset the stored name is the device name again.
    EXPECT_EQ(storedNames(), QStringList{LineIn});
    bool waited = false;
    // Calls the runner directly, since the reset click gives the probe no moment to sample the
    // cursor.
    AppMixerSetupScreen::runWithWaitCursor([&] {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        waited = cursor && cursor->shape() == Qt::WaitCursor;
    });
    EXPECT_TRUE(waited);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(AppMixerSetupScreenTest, ThePresetsDialogRecallsThroughTheSetupLogic)
{
    makeSetup();
    EXPECT_EQ(setup->presetsDialog.setupLogic, &setup->logic);
    kittest::release(&setup->manageButton, QPoint(3, 3));
    EXPECT_TRUE(setup->presetsDialog.isVisible());
    // The presets dialog covers the whole setup screen.
    EXPECT_EQ(setup->presetsDialog.geometry(), setup->rect());
}

TEST_F(AppMixerSetupScreenTest, AStoredChannelsLookShowsOnItsTile)
{
    addInput(LineIn);
    writeChannels({{"Desk", LineIn}});
    makeSetup();
    AppMixSetupScreenDevice *tile = logic().findDeviceTile(LineIn);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->name(), QStringLiteral("Desk"));
    // The tile shows the stored channel's name, and its colour has alpha 128.
    EXPECT_EQ(tile->color().alpha(), 128);
    EXPECT_EQ(itemNames(), QStringList{"Desk"});
}
