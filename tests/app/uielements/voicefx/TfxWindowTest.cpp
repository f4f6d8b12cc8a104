// The voice-effect window and its widget: the state shown, pushed and stored, the tabs and
// modes, the window's frame, placement and close, and the layout.
#include "TfxWindowTestSupport.h"

#include "support/TfxStates.h"
#include "uielements/voicefx/ApplyStoredTfxState.h"
#include "uielements/voicefx/TfxPixmaps.h"

#include <QSignalSpy>
#include <QTest>

using namespace tfxtest;

namespace {

// Each test gets a fresh store in a temporary folder and an engine recorder from TfxStoreTest.
// TearDown runs pending events before it destroys the store.
class TfxWindowTest : public TfxStoreTest
{
};

} // namespace

// The pages' pictures (53 MB decoded) are the window's: they leave memory when it goes.
TEST_F(TfxWindowTest, ThePicturesAreReleasedWhenTheWindowGoes)
{
    {
        // The window lives in an inner scope so that it is destroyed before the check that follows
        // the scope.
        AppTFXWindow window(0, QStringLiteral("Game"), Channel);
        window.resize(window.minimumSize());
        // Grabbing renders the window at its minimum size, which is what loads the pages' pictures
        // here.
        window.grab();
        EXPECT_TRUE(TfxPixmaps::isLoaded());
    }
    // Only the window's destruction lies between this check and the last one, so the release must
    // come from it.
    EXPECT_FALSE(TfxPixmaps::isLoaded());
    // A window opened again has them back.
    AppTFXWindow again(0, QStringLiteral("Game"), Channel);
    again.resize(again.minimumSize());
    // A second window must load the pictures again: its grab is not empty and a page background
    // can be fetched again.
    EXPECT_FALSE(again.grab().isNull());
    EXPECT_FALSE(TfxPixmaps::get(TfxPixmaps::BackgroundReverb).isNull());
}

// A widget built on a fresh store pushes reverb, delay, telephone and voice in that order,
// clamped. For example, a delay time of 0 becomes 1 and a reverb lowpass of 0 becomes 20, while
// applyStoredTfxState passes zeros through unchanged.
TEST_F(TfxWindowTest, TheDefaultStateIsPushedClampedWhileTheFreeFunctionPushesItRaw)
{
    {
        AppTFXWidget widget(0, Channel);
        EXPECT_EQ(widget.mainButton.text(), DefaultPresetName);
        // Only the last four calls are checked, since construction may push more than once.
        EXPECT_EQ(engine.kindsFrom(engine.calls.size() - 4), FourInOrder);
        EXPECT_EQ(engine.last("reverb").values, (std::vector<float>{0, 0, 20, 0}));
        EXPECT_EQ(engine.last("delay").values, (std::vector<float>{1, 0, 20, 0}));
        EXPECT_EQ(engine.last("voice").values, (std::vector<float>{0, 0, 0, 0}));
        EXPECT_EQ(engine.last("delay").channel, Channel);
    }
    // The clamped values are what the window stores.
    EXPECT_EQ(storedState().delayTime, 1.0f);
    // The widget writes the clamped values back, so the store holds them after the widget is
    // destroyed.
    EXPECT_EQ(storedState().reverbLowpass, 20.0f);

    // Submix 1 under another key shows that the free function reads the submix and key it is given
    // and passes the submix on to the engine.
    SettingsStore::saveCurrentTFXState(1, QStringLiteral("Other"), TFXState{});
    engine.calls.clear();
    applyStoredTfxState(1, QStringLiteral("Other"));
    ASSERT_EQ(engine.kindsFrom(0), FourInOrder);
    EXPECT_EQ(engine.last("reverb").values, (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(engine.last("delay").values, (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(engine.last("delay").submix, 1);
}

// The mode is the first set flag in the order pitch, disguise, robot, and robot when none is set.
// The size is the first set flag in the order small, medium, large, and large when none is set.
// For example, modes {false, true, true} give disguise (1) and sizes {false, true, true} give
// medium (1).
TEST_F(TfxWindowTest, VoiceModeAndRobotSizeFollowTheFirstFlagSet)
{
    struct Case
    {
        const char *name;
        std::array<bool, 3> modes; // pitch, disguise, robot
        std::array<bool, 3> sizes; // small, medium, large
        int mode;
        int size;
    };
    const Case cases[] = {
        {"pitch and disguise: pitch shift", {true, true, false}, {true, false, false}, 0, 0},
        {"no mode flag: robot", {false, false, false}, {true, false, false}, 2, 0},
        {"disguise", {false, true, true}, {false, true, true}, 1, 1},
        {"no size flag: large", {false, false, true}, {false, false, false}, 2, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFXState s;
        s.voiceFxPitchShiftEnable = c.modes[0];
        s.voiceFxDisguiseEnable = c.modes[1];
        s.voiceFxRobotVoiceEnable = c.modes[2];
        s.voiceFxLevelSmall = c.sizes[0];
        s.voiceFxLevelMedium = c.sizes[1];
        s.voiceFxLevelLarge = c.sizes[2];
        SettingsStore::saveCurrentTFXState(0, Channel, s);
        // Storing the voice tab opens the voice page, so the visibility checks below look at its
        // controls.
        SettingsStore::saveTFXTab(0, Channel, AppTFXWidget::VoiceFxTab);

        // The free function and the widget must agree on mode and size: the first two checks cover
        // the free function, the rest cover the widget.
        applyStoredTfxState(0, Channel);
        EXPECT_EQ(engine.last("voice").values[0], float(c.mode));
        EXPECT_EQ(engine.last("voice").values[3], float(c.size));

        AppTFXWidget widget(0, Channel);
        EXPECT_EQ(widget.voiceFxMode(), c.mode);
        EXPECT_EQ(widget.robotSize(), c.size);
        EXPECT_EQ(engine.last("voice").values[0], float(c.mode));
        EXPECT_EQ(engine.last("voice").values[3], float(c.size));
        // The voice page shows exactly the mode's button checked and its panel.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(widget.modeButtons[size_t(i)].isChecked(), i == c.mode);
        EXPECT_EQ(widget.pitchSlider.isVisibleTo(&widget), c.mode == 0);
        EXPECT_EQ(widget.disguiseSlider.isVisibleTo(&widget), c.mode == 1);
        // Only the robot button for the chosen size is checked; it is shown only in robot mode.
        EXPECT_EQ(widget.robotButtons[size_t(c.size)].isVisibleTo(&widget), c.mode == 2);
    }
}

// The free function pushes stored values as they are (a pitch of 20, a predelay of 1e9). The
// widget clamps them: pitch to 12, predelay to 2000, feedback to 0.
TEST_F(TfxWindowTest, OutOfRangeStoredValuesAreShownAndPushedClampedByTheWindowOnly)
{
    TFXState s;
    s.voiceFxPitchShift = 20.0f;
    s.reverbPredelay = 1e9f;
    s.delayFeedback = -3.0f;
    SettingsStore::saveCurrentTFXState(0, Channel, s);

    applyStoredTfxState(0, Channel);
    EXPECT_EQ(engine.last("voice").values[1], 20.0f);
    EXPECT_EQ(engine.last("reverb").values[0], 1e9f);

    AppTFXWidget widget(0, Channel);
    EXPECT_EQ(widget.pitchSlider.value(), 12.0f);
    EXPECT_EQ(engine.last("voice").values[1], 12.0f);
    EXPECT_EQ(engine.last("reverb").values[0], 2000.0f);
    EXPECT_EQ(engine.last("delay").values[1], 0.0f);
}

TEST_F(TfxWindowTest, TheOpenTabIsLoadedCheckedAndStored)
{
    // Pairs of stored and shown tab. Tab 4 is past the last of the four tabs, and -1 becomes a
    // huge value as unsigned; both fall back to tab 0.
    const std::pair<int, int> cases[] = {{1, 1}, {3, 3}, {4, 0}, {-1, 0}};
    for (const auto &[stored, shown] : cases) {
        SCOPED_TRACE(stored);
        SettingsStore::saveTFXTab(0, Channel, unsigned(stored));
        {
            AppTFXWidget widget(0, Channel);
            EXPECT_EQ(widget.openTab(), shown);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(widget.tabs[size_t(i)].isSelected(), i == shown);
                // Exactly one tab is selected and exactly one logo is visible, both for the shown
                // tab.
                EXPECT_EQ(widget.logos[size_t(i)].isVisibleTo(&widget), i == shown);
            }
        }
        int tab = -1;
        // The tab actually shown is what the widget leaves in the store, so an out-of-range value
        // is replaced by 0.
        ASSERT_TRUE(SettingsStore::loadTFXTab(0, Channel, tab));
        EXPECT_EQ(tab, shown);
    }
}

TEST_F(TfxWindowTest, EveryFieldSurvivesClosingAndReopeningTheWindow)
{
    // Every field holds a value other than its default, so a field that is lost on the round trip
    // changes the comparison.
    const TFXState original = testsupport::tfxStateWithEveryFieldSet();
    // A stored state names an existing whole preset, or it is shown under "Default Preset".
    SettingsStore::saveTFXPreset(original.presetName, original);
    SettingsStore::saveCurrentTFXState(2, Channel, original);
    for (int round = 0; round < 2; ++round) {
        // A heap window, so that reset can destroy it before the store is read. Two rounds check
        // that reopening a stored state also keeps it intact.
        auto window = std::make_unique<AppTFXWindow>(2, QStringLiteral("Game"), Channel);
        window->show();
        EXPECT_EQ(window->widget()->currentState(), original);
        window->close();
        window.reset();
        EXPECT_EQ(storedState(2), original);
    }

    // Once the preset it names is gone, the state is shown under the default name and marked
    // changed, while its values such as the delay time are still loaded.
    SettingsStore::deleteTFXPreset(original.presetName);
    AppTFXWidget widget(2, Channel);
    EXPECT_EQ(widget.mainButton.text(), DefaultPresetName);
    EXPECT_TRUE(widget.mainButton.isChanged()) << "the other fields stay as stored";
    EXPECT_EQ(widget.delayKnobs[0].value(), original.delayTime);
}

TEST_F(TfxWindowTest, ChoosingATabPushesAllFourEffectsAgainUnchanged)
{
    AppTFXWidget widget(0, Channel);
    widget.resize(AppTFXWidget::MinimumSize);
    widget.show();
    // The four values pushed at construction; every tab click must push exactly these again.
    const std::vector<EngineCall> before(engine.calls.end() - 4, engine.calls.end());
    for (int tab : {2, 1, 3, 0}) {
        SCOPED_TRACE(tab);
        const size_t from = engine.calls.size();
        // The click at (10, 10) lands inside the tab. It must switch the open tab and push all
        // four effects without touching any value.
        QTest::mouseClick(&widget.tabs[size_t(tab)], Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(widget.openTab(), tab);
        ASSERT_EQ(engine.kindsFrom(from), FourInOrder);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(engine.calls[from + i].values, before[i].values);
        EXPECT_FALSE(widget.mainButton.isChanged()) << "a tab is no change of the setting";
    }
}

// A control change pushes its effect and marks the main button changed. A value change also marks
// its page's button changed, but a switch does not.
TEST_F(TfxWindowTest, ControlChangesPushAndSetTheChangedFlags)
{
    AppTFXWidget widget(0, Channel);
    widget.resize(AppTFXWidget::MinimumSize);
    widget.show();

    QTest::mouseClick(&widget.switches[AppTFXWidget::DelayTab], Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(engine.last("delay").on);
    EXPECT_TRUE(widget.mainButton.isChanged());
    EXPECT_FALSE(widget.delayButton.isChanged());

    // applyState clears the main button's changed flag, so the checks that follow start from a
    // clean state.
    widget.applyState(TFXState{});
    EXPECT_FALSE(widget.mainButton.isChanged());
    widget.delayKnobs[0].setValue(700.0f);
    EXPECT_EQ(engine.last("delay").values[0], 700.0f);
    EXPECT_TRUE(widget.delayButton.isChanged());
    EXPECT_FALSE(widget.reverbButton.isChanged());
    EXPECT_TRUE(widget.mainButton.isChanged());

    // A robot size chosen on the voice page: the size pushed, the mode kept.
    widget.applyState(TFXState{});
    QTest::mouseClick(&widget.tabs[AppTFXWidget::VoiceFxTab], Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(&widget.modeButtons[2], Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseClick(&widget.robotButtons[1], Qt::LeftButton, {}, QPoint(5, 5));
    // Values are mode, pitch, intensity, size: robot (2) with size 1, the other values left at 0.
    EXPECT_EQ(engine.last("voice").values, (std::vector<float>{2, 0, 0, 1}));
    EXPECT_TRUE(widget.robotButtons[1].isSelected());
    EXPECT_FALSE(widget.robotButtons[0].isSelected());
    EXPECT_TRUE(widget.mainButton.isChanged());
}

TEST_F(TfxWindowTest, TheWindowFrameTitleIconAndResizeEdges)
{
    struct Case
    {
        SubmixID submix;
        QString name;
        QString key;
        QString title;
    };
    // The title is "Channel Name: <name> (<submix label>)". Submix 0 shows as Stream, and submix 3
    // as Virtual Mix 2. The second case stores under a key that differs from Channel.
    const Case cases[] = {
        {0, QStringLiteral("Game"), Channel, QStringLiteral("Channel Name: Game (Stream)")},
        {3, QStringLiteral("Samples"), QStringLiteral("Samples"),
         QStringLiteral("Channel Name: Samples (Virtual Mix 2)")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        {
            AppTFXWindow window(c.submix, c.name, c.key);
            EXPECT_EQ(window.windowTitle(), c.title);
            // The frame adds 14 in width and 44 in height to the 609 x 533 content.
            EXPECT_EQ(window.minimumSize(), QSize(623, 577));
            EXPECT_EQ(window.childSize, QSize(609, 533));
            EXPECT_FALSE(window.props.mmzEnable);
            EXPECT_FALSE(window.props.mxzEnable);
            EXPECT_TRUE(window.props.clsEnable);
            EXPECT_FALSE(window.props.keepRatio);
            // 1.1450381 is 600 / 524, though keepRatio is off, so the ratio is not enforced.
            EXPECT_EQ(window.props.ratio, 1.1450381f);
            // Only the right edge, the bottom edge and the bottom-right corner resize; the top and
            // left sides stay put.
            EXPECT_FALSE(window.dragState(windowgeometry::TopEdge).enabled);
            EXPECT_FALSE(window.dragState(windowgeometry::LeftEdge).enabled);
            EXPECT_FALSE(window.dragState(windowgeometry::TopRightCorner).enabled);
            EXPECT_TRUE(window.dragState(windowgeometry::RightEdge).enabled);
            EXPECT_TRUE(window.dragState(windowgeometry::BottomEdge).enabled);
            EXPECT_TRUE(window.dragState(windowgeometry::BottomRightCorner).enabled);

            // The running man in the program's green, only its shape.
            const QImage icon = window.windowIcon().pixmap(64, 64).toImage();
            int green = 0;
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x) {
                    const QColor pixel = icon.pixelColor(x, y);
                    // Semi-transparent edge pixels are skipped. Every opaque pixel must be exactly
                    // the green, and at least one must exist.
                    if (pixel.alpha() < 255)
                        continue;
                    ASSERT_EQ(pixel.rgb(), QColor(156, 204, 86).rgb());
                    ++green;
                }
            EXPECT_GT(green, 0);
        }
        // storedState's own check fails the test if closing did not store a state under this
        // submix and key.
        EXPECT_NO_FATAL_FAILURE(storedState(c.submix, c.key)) << "stored under the channel key";
    }
}

TEST_F(TfxWindowTest, TheWholeWindowIsCentredOnItsOwner)
{
    // Far from the corner where a new window is stored, and a main window centred on a
    // 1920 x 1080 screen, whose corner the frame of a window at (0, 0) overlaps by 20.03%.
    for (const QRect &ownerGeometry : {QRect(700, 450, 1040, 640), QRect(433, 198, 1054, 684)}) {
        SCOPED_TRACE(ownerGeometry.x());
        QWidget owner;
        owner.setGeometry(ownerGeometry);
        owner.show();
        AppTFXWindow window(0, QStringLiteral("Game"), Channel, &owner);
        window.show();
        // Processing events lets the placement on the owner take effect before the geometry is
        // read.
        QCoreApplication::processEvents();
        EXPECT_EQ(window.size(), QSize(623, 577));
        EXPECT_EQ(window.content()->size(), AppTFXWidget::MinimumSize);
        const QPoint offset = window.geometry().center() - owner.geometry().center();
        // A tolerance of one pixel absorbs odd-size halves when the centres are compared.
        EXPECT_LE(std::abs(offset.x()), 1);
        EXPECT_LE(std::abs(offset.y()), 1);
    }
}

TEST_F(TfxWindowTest, ClosingUnblocksTheMainWindowAndReportsOnce)
{
    // A main window as the shell builds it, found by its title.
    AppCustomWindow main(nullptr, nullptr, true);
    auto *content = new QWidget;
    content->setWindowTitle(AppCustomWindow::MainWindowTitle);
    main.setContent(content);
    // The blocked flag must be cleared by the companion window's close.
    main.setBlocked(true);

    auto *window = new AppTFXWindow(0, QStringLiteral("Game"), Channel, &main);
    // Creating the window with the main window as owner registers it as the companion.
    EXPECT_EQ(main.companionWindow, window);
    QSignalSpy closed(window, &AppCustomWindow::screenClosed);
    window->show();
    window->close();
    // The second close must not emit screenClosed again.
    window->close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(main.companionWindow, nullptr);
    EXPECT_FALSE(main.isBlocked());
    // The window is deleted explicitly while its owner still exists.
    delete window;
}

// Heights trace as content = int(h - 0.046h - 8), top = h - 4 - content. At 533 this gives
// int(500.48) = 500 with a top of 29, so B fills the content. At 800 it gives int(755.2) = 755
// with a top of 41, and B centred at 41 + 127 = 168.
TEST_F(TfxWindowTest, LayoutAtTheSmallestSizeAndInATallWidget)
{
    AppTFXWidget widget(0, Channel);
    widget.resize(609, 533);
    widget.show();
    QCoreApplication::processEvents();
    // Content area 601 x 500 at (4, 29), its bottom 4 pixels above the widget's.
    const QRect b = widget.backgroundRect();
    EXPECT_EQ(b, QRect(4, 29, 600, 500));
    EXPECT_EQ(b.bottom(), widget.height() - 1 - 4);
    // Tabs are 135 x 50, start 24 pixels inside B and are spaced 6 pixels apart.
    EXPECT_EQ(widget.tabs[0].geometry(), QRect(b.topLeft() + QPoint(24, 24), QSize(135, 50)));
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(widget.tabs[i].x(), widget.tabs[i - 1].geometry().right() + 6);
        EXPECT_EQ(widget.tabs[i].y(), widget.tabs[0].y());
    }
    EXPECT_EQ(widget.switches[0].geometry(), QRect(b.left() + 24 + 90, b.top() + 24 + 5, 40, 40));
    // The main button is 300 wide, centred on 609: (609 - 300) / 2 = 154.
    EXPECT_EQ(widget.mainButtonRect(), QRect(154, 0, 300, 23));
    EXPECT_EQ(widget.mainButton.geometry(), widget.mainButtonRect());
    // The list's twelve rows of 23 start 4 pixels below the 23-pixel main button.
    EXPECT_EQ(widget.mainList.rowArea, QRect(154, 27, 300, 12 * 23));
    const QRect reverbButton = widget.reverbButton.geometry();
    EXPECT_EQ(reverbButton.size(), QSize(200, 25));
    EXPECT_EQ(reverbButton.top(), b.top() + 200);
    EXPECT_LE(std::abs(reverbButton.center().x() - b.center().x()), 1);
    EXPECT_EQ(widget.delayButton.geometry(), reverbButton);
    // The reverb list's rows start 2 pixels below the 25-pixel button (200 + 25 + 2 = 227) and are
    // 210 high.
    EXPECT_EQ(widget.reverbList.rowArea, QRect(reverbButton.left(), b.top() + 227, 200, 210));
    EXPECT_EQ(widget.reverbKnobs[2].geometry(), QRect(b.left() + 300, b.top() + 300, 139, 145));
    // The knob captions centred over their knobs.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_LE(std::abs(widget.reverbKnobCaptions[i].geometry().center().x()
                           - widget.reverbKnobs[i].geometry().center().x()),
                  1);
    // The list itself covers the whole widget; only its row area is placed under the button.
    EXPECT_EQ(widget.reverbList.geometry(), widget.rect());

    // Tall: B as wide as the content area, vertically centred; the main button stays centred
    // on the whole widget.
    widget.resize(609, 800);
    QCoreApplication::processEvents();
    const QRect tall = widget.backgroundRect();
    EXPECT_EQ(tall.width(), 601);
    EXPECT_EQ(tall.height(), 500);
    const int contentHeight = int(800 - 0.046 * 800 - 8);
    const int contentTop = 800 - 4 - contentHeight;
    EXPECT_EQ(tall.top(), contentTop + (contentHeight - 500) / 2);
    EXPECT_LE(std::abs(widget.mainButtonRect().center().x() - widget.rect().center().x()), 1);
}

TEST_F(TfxWindowTest, ThePageBackgroundIsPaintedIntoB)
{
    AppTFXWidget widget(0, Channel);
    widget.resize(609, 800);
    widget.show();
    for (size_t i = 0; i < 4; ++i)
        widget.logos[i].hide();
    const QImage shot = widget.grab().toImage();
    // Black above B; the picture inside it.
    EXPECT_EQ(shot.pixelColor(2, 100), QColor(Qt::black));
    const QRect b = widget.backgroundRect();
    EXPECT_NE(shot.pixelColor(b.center()), QColor(Qt::black));
}
