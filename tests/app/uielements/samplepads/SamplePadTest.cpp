// The pad panel and its pads on a running mixer screen: the banks and their layout, the pads'
// actions by mouse and hotkey, their states per submix, and what an edit in the editor does.
#include "OwnXServer.h"
#include "PadScreenTestSupport.h"

#include "settings/SettingsStore.h"
#include "support/TestLabels.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/base/AppHints.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorChannelChoosers.h"

#include <QEnterEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using padtest::PadScreenFixture;

// Walks the banks in order. isVisibleTo is measured relative to the panel, so pads count as shown
// even while the panel itself is not on screen, as in the panels that are never shown in the load
// test.
QStringList visibleIds(const AppSamplePad &panel)
{
    QStringList ids;
    for (int bank = 0; bank < AppSamplePad::BankCount; ++bank)
        for (AppSample *pad : panel.bank(bank))
            if (pad->isVisibleTo(&panel))
                ids.append(pad->padId());
    return ids;
}

// The panel alone, over the engine: its banks, arrows and layout.
class PadPanelTest : public PadScreenFixture
{
};

QUILLON_TEST_LABELS(PadPanelTest, gui);

// Building the panel asks for one load per pad: 32 answers, 4 banks of 8. Loads run across the
// banks first (A1, B1, C1, D1, then A2) and end at D8. The restore then reloads bank by bank in
// allPadKeys order, with no pad put into Loading.
TEST_F(PadPanelTest, PadsLoadAcrossTheBanksAndARestoreReloadsBankByBankWithoutTheSpinner)
{
    QSignalSpy loaded(engine, &AudioEngine::audioSampleLoaded);
    AppSamplePad panel(nullptr);
    ASSERT_TRUE(eventually([&] { return loaded.count() == 32; }));
    QStringList order;
    for (const QList<QVariant> &args : loaded)
        order.append(args[0].toString());
    EXPECT_EQ(order.mid(0, 6), QStringList({"A1", "B1", "C1", "D1", "A2", "B2"}));
    EXPECT_EQ(order.last(), QStringLiteral("D8"));

    // The pads take in their answers before the restore: a pad asks for its next load only
    // once its last one was answered.
    QCoreApplication::processEvents();
    loaded.clear();
    panel.reloadAll();
    for (int bank = 0; bank < 4; ++bank)
        for (AppSample *pad : panel.bank(bank))
            EXPECT_NE(pad->state(), AppSample::Loading) << pad->padId().toStdString();
    ASSERT_TRUE(eventually([&] { return loaded.count() == 32; }));
    order.clear();
    for (const QList<QVariant> &args : loaded)
        order.append(args[0].toString());
    EXPECT_EQ(order, SamplePads::allPadKeys());
}

// Cells are 92 by 102, filled row by row. The pad area's bottom is height-1-20-40, which is 376 at
// 437 px high and 408 at 469 px. A row at y=306 ends at 407, so it fits only at 469. At 184 px
// wide there are two columns, so 6 pads show at 437 and 8 at 469. At 80 px wide there is one
// column below an empty first row, so 3 pads show.
TEST_F(PadPanelTest, CellsOf92By102FillThePadAreaRowByRow)
{
    AppSamplePad panel(nullptr);
    const struct
    {
        QSize size;
        QStringList shown;
        QList<QPoint> places;
    } cases[] = {
        {{184, 437},
         {"A1", "A2", "A3", "A4", "A5", "A6"},
         {{0, 0}, {92, 0}, {0, 102}, {92, 102}, {0, 204}, {92, 204}}},
        {{184, 469},
         {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"},
         {{0, 0}, {92, 0}, {0, 102}, {92, 102}, {0, 204}, {92, 204}, {0, 306}, {92, 306}}},
        // Narrower than a pad: one pad a row, after an empty first row.
        {{80, 469}, {"A1", "A2", "A3"}, {{0, 102}, {0, 204}, {0, 306}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size.height());
        panel.resize(c.size);
        panel.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(visibleIds(panel), c.shown);
        for (int i = 0; i < c.shown.size(); ++i)
            EXPECT_EQ(panel.bank(0)[i]->geometry(), QRect(c.places[i], QSize(92, 102)));
    }
    // Checked after the loop, so it measures the last size, 469 high: 469-1-20-40 = 408.
    EXPECT_EQ(panel.padArea().bottom(), 469 - 1 - 20 - 40);
}

TEST_F(PadPanelTest, ArrowsStopAtTheFirstAndLastBankAndShowOnlyTheShownBank)
{
    AppSamplePad panel(nullptr);
    panel.resize(184, 469);
    panel.show();
    const struct
    {
        ColorLightPushButton *arrow;
        int bank;
    } steps[] = {{panel.leftArrow(), 0},  {panel.rightArrow(), 1}, {panel.rightArrow(), 2},
                 {panel.rightArrow(), 3}, {panel.rightArrow(), 3}, {panel.leftArrow(), 2}};
    for (const auto &step : steps) {
        QTest::mouseClick(step.arrow, Qt::LeftButton);
        ASSERT_EQ(panel.currentBank(), step.bank);
        const QStringList shown = visibleIds(panel);
        ASSERT_EQ(shown.size(), 8);
        for (const QString &id : shown)
            EXPECT_EQ(id.at(0), QChar('A' + step.bank));
    }
}

TEST_F(PadPanelTest, EngineResultsReachThePadTheyNameAndNoOther)
{
    AppSamplePad panel(nullptr);
    // Lookups need the exact id: lowercase "c7" finds nothing, and neither does "E1", which lies
    // past the last bank.
    EXPECT_EQ(panel.findSample(QStringLiteral("C7")), panel.bank(2)[6]);
    EXPECT_EQ(panel.findSample(QStringLiteral("c7")), nullptr);
    EXPECT_EQ(panel.findSample(QStringLiteral("E1")), nullptr);
    AudioSampleStatus stopped;
    // Results for ids that name no pad, whether out of range, malformed or empty. Each call must
    // simply return.
    panel.stopped(QStringLiteral("E1"), stopped, 0); // ignored, no pad to reach
    panel.sampleLoaded(QStringLiteral("A0"), false);
    panel.sampleRecorded(QString(), stopped, true);
}

// The pads on a running mixer screen.
class SamplePadTest : public PadScreenFixture
{
protected:
    // A1 becomes a sample pad playing tone.wav, written here from padtest::sine; the live test
    // treats it as a second long. A2 becomes a bleep pad. The screen is not started here, so tests
    // can change the stored pads or the outputs before calling startScreen.
    void SetUp() override
    {
        PadScreenFixture::SetUp();
        SettingsStore::saveSamplePad(
            QStringLiteral("A1"),
            samplePad(QStringLiteral("tone"),
                      writeWav(QStringLiteral("tone.wav"), padtest::sine(1.0f, 1000.0f, -12.0f))));
        SettingsStore::saveSamplePad(QStringLiteral("A2"), bleepPad(QStringLiteral("bleep")));
    }

    // Stops the pad on every submix and forces it back to Ready. The Leave event clears the
    // pressed shade, which otherwise stays until the pointer leaves, and clearing messages leaves
    // each row only its own.
    void reset(AppSample *pad)
    {
        for (SubmixID s = 0; s < Submix::Count; ++s)
            engine->stopSample(pad->padId(), s);
        pad->setState(AppSample::Ready);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(pad, &leave);
        messages.clear();
    }
};

QUILLON_TEST_LABELS(SamplePadTest, gui);

// One table over every way to act on a pad: the source, the pad's kind, and whether the shown
// submix has an output. A pad that triggered shows state 2; a refused action shows the message.
// A Bleep's release stops only what its press started: alone it starts nothing.
TEST_F(SamplePadTest, PressReleaseAndHotkeyActOnSampleAndBleepPadsByOneTable)
{
    enum Action { Press, Release, HotkeyDown, HotkeyUp };
    const struct
    {
        const char *name;
        const char *pad;
        Action action;
        bool noOutput;
        bool editorOpen;
        // The pad shows Playing after the action.
        bool triggers;
        // pressed(), the shade drawn while the pad is held.
        bool shade;
        bool refused;
    } cases[] = {
        {"sample press", "A1", Press, false, false, false, true, false},
        {"sample release", "A1", Release, false, false, true, false, false},
        {"sample hotkey down", "A1", HotkeyDown, false, false, true, true, false},
        {"sample hotkey up", "A1", HotkeyUp, false, false, false, false, false},
        {"bleep press", "A2", Press, false, false, true, true, false},
        {"bleep release", "A2", Release, false, false, false, false, false},
        {"bleep hotkey down", "A2", HotkeyDown, false, false, true, true, false},
        {"bleep hotkey up", "A2", HotkeyUp, false, false, false, false, false},
        {"sample press, no output", "A1", Press, true, false, false, true, false},
        {"sample release, no output", "A1", Release, true, false, false, false, true},
        {"sample hotkey down, no output", "A1", HotkeyDown, true, false, false, false, true},
        {"bleep press, no output", "A2", Press, true, false, false, false, true},
        {"bleep release, no output", "A2", Release, true, false, false, false, false},
        {"bleep hotkey down, no output", "A2", HotkeyDown, true, false, false, false, true},
        {"bleep hotkey up, no output: no check", "A2", HotkeyUp, true, false, false, false, false},
        {"sample release, editor open", "A1", Release, false, true, false, false, false},
        {"sample hotkey down, editor open", "A1", HotkeyDown, false, true, false, true, false},
        {"bleep press, editor open", "A2", Press, false, true, false, true, false},
    };
    // Tracks the running screen's output, so the screen restarts only when a row changes it. The
    // rows are grouped so that this happens twice.
    bool noOutputNow = false;
    startScreen();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.noOutput != noOutputNow) {
            startScreen({c.noOutput ? mixertest::noOutput() : mixertest::mixEndpoint(0),
                         mixertest::mixEndpoint(1), mixertest::mixEndpoint(2), mixertest::mixEndpoint(3)});
            noOutputNow = c.noOutput;
            // Proves the restart took effect: the shown destination text is noOutput() exactly
            // when the row wants no output.
            ASSERT_EQ(screen->monitorDestinationText() == mixertest::noOutput(), c.noOutput);
        }
        AppSample *p = pad(QString::fromLatin1(c.pad));
        reset(p);
        // Rows with the editor open only set its visibility; they do not go through openEditor.
        p->editor()->setVisible(c.editorOpen);
        const QPoint centre = p->playRect().center();
        switch (c.action) {
        case Press:
            QTest::mousePress(p, Qt::LeftButton, {}, centre);
            break;
        case Release:
            QTest::mouseRelease(p, Qt::LeftButton, {}, centre);
            break;
        case HotkeyDown:
            // triggered(true) is the hotkey going down, and triggered(false) is it coming back up.
            Q_EMIT p->hotkey().triggered(true);
            break;
        case HotkeyUp:
            Q_EMIT p->hotkey().triggered(false);
            break;
        }
        EXPECT_EQ(p->state() == AppSample::Playing, c.triggers);
        EXPECT_EQ(p->pressed(), c.shade);
        EXPECT_EQ(messages, c.refused ? QStringList{AppSample::NoOutputMessage} : QStringList{});
        // Hides the editor again, so the next row starts with it closed.
        p->editor()->hide();
    }
}

TEST_F(SamplePadTest, ASampleStartsOnReleaseInsideTheCircleOnlyAndABleepSoundsWhileHeld)
{
    startScreen();
    AppSample *sample = pad(QStringLiteral("A1"));
    // A point inside the frame's bottom-right corner, off the circle, so the release there must
    // not play.
    const QPoint outside = sample->frameRect().bottomRight() - QPoint(2, 20);
    QTest::mousePress(sample, Qt::LeftButton, {}, sample->playRect().center());
    QTest::mouseRelease(sample, Qt::LeftButton, {}, outside);
    EXPECT_FALSE(playing(QStringLiteral("A1"), Submix::Stream));
    EXPECT_TRUE(sample->pressed()) << "the shade stays until the pointer leaves";
    // The circle's edges count as inside.
    QTest::mouseRelease(sample, Qt::LeftButton, {}, sample->playRect().topLeft());
    EXPECT_TRUE(playing(QStringLiteral("A1"), Submix::Stream));

    AppSample *bleep = pad(QStringLiteral("A2"));
    QTest::mousePress(bleep, Qt::LeftButton, {}, bleep->playRect().center());
    EXPECT_TRUE(playing(QStringLiteral("A2"), Submix::Stream));
    QTest::mouseRelease(bleep, Qt::LeftButton, {}, bleep->playRect().center());
    EXPECT_FALSE(playing(QStringLiteral("A2"), Submix::Stream));
    EXPECT_FALSE(bleep->pressed());
    EXPECT_EQ(bleep->state(), AppSample::Ready);

    // Held by the mouse and the hotkey together, it sounds until the last of them lets go.
    QTest::mousePress(bleep, Qt::LeftButton, {}, bleep->playRect().center());
    Q_EMIT bleep->hotkey().triggered(true);
    // Released far outside the pad, but the hotkey still holds the bleep, so it keeps sounding.
    QTest::mouseRelease(bleep, Qt::LeftButton, {}, bleep->rect().bottomRight() + QPoint(40, 40));
    EXPECT_TRUE(playing(QStringLiteral("A2"), Submix::Stream));
    Q_EMIT bleep->hotkey().triggered(false);
    EXPECT_FALSE(playing(QStringLiteral("A2"), Submix::Stream));
    // Only when both holders have let go is the bleep no longer held.
    EXPECT_FALSE(bleep->bleepHeld());
    EXPECT_EQ(bleep->state(), AppSample::Ready);
}

TEST_F(SamplePadTest, RecordsGiveTheirEditorModeAndFile)
{
    startScreen();
    AppSample *p = pad(QStringLiteral("B4"));
    SamplePadSettings sample = samplePad(QStringLiteral("s"), QStringLiteral("/x/s.wav"));
    SamplePadSettings emptySample = samplePad(QStringLiteral("e"), QString());
    SamplePadSettings tone = bleepPad(QStringLiteral("t"));
    SamplePadSettings bleepFile = bleepPad(QStringLiteral("f"));
    bleepFile.file_path = QStringLiteral("/x/beep.ogg");
    // A bleep whose file path names the tone's resource written another way. The row expects it to
    // be treated like any other bleep file: the path is kept as given, with the bleep-file mode.
    SamplePadSettings toneCase = bleepFile;
    toneCase.file_path = QStringLiteral(":/resources/sounds/Bleep_1k.wav");
    const struct
    {
        const char *name;
        SamplePadSettings record;
        int mode;
        bool assigned;
        QString sampleFile, bleepFile;
    } cases[] = {
        {"sample", sample, 3, true, "/x/s.wav", ""},
        {"sample without a file", emptySample, 3, false, "", ""},
        {"the tone", tone, 4, true, "", AppSample::ToneFile},
        {"a bleep file", bleepFile, 5, true, "", "/x/beep.ogg"},
        {"the tone's path in another case", toneCase, 5, true, "", ":/resources/sounds/Bleep_1k.wav"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both selectors are cleared before each load, so a path left over from the previous row
        // cannot pass for this row's.
        p->editor()->sampleFileSelector->setFilePath(QString());
        p->editor()->bleepFileSelector->setFilePath(QString());
        SettingsStore::saveSamplePad(QStringLiteral("B4"), c.record);
        p->loadSettings(QStringLiteral("B4"));
        EXPECT_EQ(p->mode(), c.mode);
        EXPECT_EQ(p->assigned(), c.assigned);
        EXPECT_EQ(p->editor()->sampleFileSelector->filePath(), c.sampleFile);
        EXPECT_EQ(p->editor()->bleepFileSelector->filePath(), c.bleepFile);
    }
}

TEST_F(SamplePadTest, ToolTipsNameTheCircleAndThePencil)
{
    // Hints are turned off again at the end, and the EXPECTs are not fatal, so later tests run
    // without hints even when a check fails.
    AppHints::setEnabled(true);
    startScreen();
    AppSample *p = pad(QStringLiteral("A1"));
    const struct
    {
        QPoint at;
        const char *hint;
    } cases[] = {
        {p->playRect().bottomRight(), "Plays this sample"},
        {p->pencilRect().topLeft(), "Edits this sample pad"},
    };
    for (const auto &c : cases) {
        // A tooltip request at a point in pad coordinates, with the same point in global
        // coordinates as Qt's help events need.
        QHelpEvent help(QEvent::ToolTip, c.at, p->mapToGlobal(c.at));
        QApplication::sendEvent(p, &help);
        EXPECT_EQ(p->toolTip(), QString::fromLatin1(c.hint));
    }
    AppHints::setEnabled(false);
}

TEST_F(SamplePadTest, EachSubmixKeepsItsOwnStateAndProgress)
{
    startScreen();
    AppSample *p = pad(QStringLiteral("A1"));
    const QString stream = AppMixerScreen::submixText(Submix::Stream);
    const QString monitor = AppMixerScreen::submixText(Submix::Monitor);
    QTest::mouseRelease(p, Qt::LeftButton, {}, p->playRect().center());
    ASSERT_EQ(p->state(), AppSample::Playing);
    // The pie is the fourth status value over the third: 400 of 1000 gives 0.4, and later 250 of
    // 1000 gives 0.25.
    AudioSampleStatus status{true, false, 1000, 400, 0};
    screen->samplePad->progress(QStringLiteral("A1"), Submix::Stream, status);
    EXPECT_FLOAT_EQ(p->progress(), 0.4f);
    // Stream is the shown submix, so a Monitor report leaves the pie at 0.4.
    screen->samplePad->progress(QStringLiteral("A1"), Submix::Monitor, {true, false, 1000, 900, 0});
    EXPECT_FLOAT_EQ(p->progress(), 0.4f) << "another submix's progress leaves the pie";
    // A status whose length and position are both zero puts the pie at 0.
    screen->samplePad->progress(QStringLiteral("A1"), Submix::Stream, {true, false, 0, 0, 0});
    EXPECT_FLOAT_EQ(p->progress(), 0.0f) << "a sample of no length";

    // The pad shows the shown submix's state. Nothing plays on Monitor, so the pad shows Ready
    // there, and Playing again back on Stream.
    screen->samplePad->setCurrentMix(monitor);
    EXPECT_EQ(p->state(), AppSample::Ready);
    screen->samplePad->setCurrentMix(stream);
    EXPECT_EQ(p->state(), AppSample::Playing);

    // The end of playback on Stream while Monitor is shown.
    screen->samplePad->setCurrentMix(monitor);
    // The Stream stop arrives while Monitor is shown. Stream's state must still end Ready when it
    // is shown again.
    screen->samplePad->stopped(QStringLiteral("A1"), {false, false, 1000, 0, 0}, Submix::Stream);
    screen->samplePad->setCurrentMix(stream);
    EXPECT_EQ(p->state(), AppSample::Ready);

    // A hidden bank keeps its progress.
    QTest::mouseRelease(p, Qt::LeftButton, {}, p->playRect().center());
    // Moves to bank 1, so A1 is hidden when its next report comes in.
    QTest::mouseClick(screen->samplePad->rightArrow(), Qt::LeftButton);
    ASSERT_FALSE(p->isVisible());
    screen->samplePad->progress(QStringLiteral("A1"), Submix::Stream, {true, false, 1000, 250, 0});
    EXPECT_FLOAT_EQ(p->progress(), 0.25f);
}

TEST_F(SamplePadTest, ALoopingSampleStoppedByAPressStaysPlayingAtProgressZero)
{
    SamplePadSettings looping;
    ASSERT_TRUE(SettingsStore::loadSamplePad(QStringLiteral("A1"), looping));
    // The record is changed and saved before startScreen, so the pad loads with loop already set.
    looping.loop = true;
    SettingsStore::saveSamplePad(QStringLiteral("A1"), looping);
    startScreen();
    AppSample *p = pad(QStringLiteral("A1"));
    QTest::mouseRelease(p, Qt::LeftButton, {}, p->playRect().center());
    advance(100);
    ASSERT_TRUE(playing(QStringLiteral("A1"), Submix::Stream));
    ASSERT_GT(p->progress(), 0.0f);
    // A second release on a playing pad stops the engine, yet the pad stays Playing at progress 0
    // with its repaint timer still running.
    QTest::mouseRelease(p, Qt::LeftButton, {}, p->playRect().center()); // stops it
    EXPECT_FALSE(playing(QStringLiteral("A1"), Submix::Stream));
    EXPECT_EQ(p->state(), AppSample::Playing);
    EXPECT_FLOAT_EQ(p->progress(), 0.0f);
    EXPECT_TRUE(p->refreshTimer().isActive()) << "the trigger restarts the repaints after the stop";
}

TEST_F(SamplePadTest, AnEditOfTheHotkeyAloneOnlyWritesTheRecord)
{
    startScreen();
    AppSample *p = pad(QStringLiteral("A1"));
    QSignalSpy loaded(engine, &AudioEngine::audioSampleLoaded);
    p->openEditor();
    ASSERT_TRUE(p->editor()->isVisible());
    EXPECT_TRUE(screen->blockingOverlay()->isVisible());
    // The overlay's intensity while an editor is simply open.
    EXPECT_EQ(screen->blockingOverlay()->intensity, 128);
    EXPECT_EQ(p->editor()->parentWidget(), screen.get());
    // The screen's area is shorter than the editor's rows: the editor ends at its bottom and
    // grows upward.
    const QRect area = screen->padEditorArea();
    ASSERT_LT(area.height(), AppSampleDialog::heightNeeded(area.width()));
    // QRect's bottom is top+height-1, so area.bottom()+1 is the first row below the area. For
    // example, with a bottom of 599 and heightNeeded of 650, the editor's top is -50.
    EXPECT_EQ(p->editor()->geometry(),
              QRect(area.left(), area.bottom() + 1 - AppSampleDialog::heightNeeded(area.width()),
                    area.width(), AppSampleDialog::heightNeeded(area.width())));
    p->editor()->hotkeySelector->setHotkey(Qt::Key_F7);
    p->editor()->hotkeySelector->setModifier(AppSampleHotkeys::ShiftBit);
    QTest::mouseClick(screen->blockingOverlay(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(p->editor()->isVisible());
    EXPECT_FALSE(screen->blockingOverlay()->isVisible());
    EXPECT_EQ(p->state(), AppSample::Ready);
    // The pad's hotkey combines key and modifier with OR, while the stored record keeps them in
    // two separate fields.
    EXPECT_EQ(p->hotkey().code, Qt::Key_F7 | AppSampleHotkeys::ShiftBit);
    SamplePadSettings stored;
    SettingsStore::loadSamplePad(QStringLiteral("A1"), stored);
    EXPECT_EQ(stored.hotkey, int(Qt::Key_F7));
    EXPECT_EQ(stored.modifier, AppSampleHotkeys::ShiftBit);
    EXPECT_EQ(stored.name, QStringLiteral("tone"));
    // Lets any queued load answer arrive. None may come, because only the hotkey changed.
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count(), 0);
}

TEST_F(SamplePadTest, ANameCaseChangeStopsTheSampleEverywhereShowsTheSpinnerAndReloads)
{
    startScreen();
    AppSample *p = pad(QStringLiteral("A1"));
    QTest::mouseRelease(p, Qt::LeftButton, {}, p->playRect().center());
    engine->triggerSample(QStringLiteral("A1"), Submix::Monitor);
    ASSERT_TRUE(playing(QStringLiteral("A1"), Submix::Stream));
    ASSERT_TRUE(playing(QStringLiteral("A1"), Submix::Monitor));
    QSignalSpy loaded(engine, &AudioEngine::audioSampleLoaded);
    p->openEditor();
    // "tone" to "Tone" differs only in letter case, yet it counts as a change: the sample stops on
    // every submix and the pad reloads.
    p->editor()->nameInput->setText(QStringLiteral("Tone"));
    QTest::mouseClick(screen->blockingOverlay(), Qt::LeftButton, {}, QPoint(5, 5));
    for (SubmixID s = 0; s < Submix::Count; ++s)
        EXPECT_FALSE(playing(QStringLiteral("A1"), s));
    EXPECT_EQ(p->state(), AppSample::Loading);
    EXPECT_EQ(p->nextSpinnerFrame(), 2);
    EXPECT_EQ(p->name(), QStringLiteral("Tone"));
    QStringList frames;
    // grab() paints the pad, and each paint moves the spinner one frame. The frames run 2 to 12,
    // wrap to 1, then reach 2 again: twelve frames in all.
    for (int i = 0; i < 13; ++i) {
        frames.append(QString::number(p->nextSpinnerFrame()));
        p->grab();
    }
    EXPECT_EQ(frames.join(' '), QStringLiteral("2 3 4 5 6 7 8 9 10 11 12 1 2"));
    ASSERT_TRUE(eventually([&] { return p->state() == AppSample::Ready; }));
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded[0][0].toString(), QStringLiteral("A1"));
    // Once the load has been answered, the repaint timer has stopped.
    EXPECT_FALSE(p->refreshTimer().isActive());
    EXPECT_TRUE(messages.isEmpty());
}

// The labels a user reads whole at the mixer screen's sizes: a pad's name or "Unassigned" in its
// 60 px label, and the file field's buttons of the 200 px wide editor.
TEST_F(SamplePadTest, PadAndFileFieldLabelsFitTheirPlacesWhole)
{
    startScreen();
    AppSample *p = pad(QStringLiteral("A1"));
    // A label fits when eliding it to the width leaves the text unchanged. The widget's class name
    // marks which place failed.
    const auto fits = [](const QWidget *widget, const QString &text, const QFont &font, int width) {
        const QString shown = PaintText::elided(QFontMetrics(font), text, width);
        EXPECT_EQ(shown, text) << "in " << widget->metaObject()->className();
    };
    // The pad's label font: its font at props.textSize, drawn bold.
    QFont label = PaintText::fontFor(p->font(), p->props.textSize);
    label.setBold(true);
    for (const char *name : {"Unassigned", "Sad Trombone", "Air Horn"})
        fits(p, QString::fromLatin1(name), label, p->nameRect().width());

    p->openEditor();
    p->editor()->sampleFileSelector->setFilePath(QString());
    for (AppSampleDialogFileSelectorButton *button :
         {p->editor()->sampleFileSelector->loadButton(), p->editor()->sampleFileSelector->recordButton()}) {
        // The button's font fitted to LabelHeight. The width available excludes the border on both
        // sides.
        const QFont font = fitFontPixelSize(button->font(), AppSampleDialogFileSelectorButton::LabelHeight);
        fits(button, button->props.label, font,
             button->width() - 2 * AppSampleDialogFileSelectorButton::Border);
    }
}

TEST_F(SamplePadTest, AnEditThatClearsTheFileLeavesThePadReadyAndUnassignedWithItsTimerStopped)
{
    startScreen();
    AppSample *p = pad(QStringLiteral("A1"));
    p->openEditor();
    p->editor()->sampleFileSelector->setFilePath(QString());
    // Closing the editor with the file cleared stores the edit. The pad must end Ready,
    // unassigned, timer stopped and with no message.
    QTest::mouseClick(screen->blockingOverlay(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(eventually([&] { return p->state() == AppSample::Ready; }));
    EXPECT_FALSE(p->refreshTimer().isActive());
    EXPECT_FALSE(p->assigned());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// A failed load is told: after an edit at once, and the pad is usable again; for the stored file
// at the pad's first press, which then plays nothing.
TEST_F(SamplePadTest, AFailedLoadIsToldAtOnceAfterAnEditAndAtTheFirstPressOtherwise)
{
    // gone.wav is never written, so A3's stored file is missing from the start.
    SettingsStore::saveSamplePad(QStringLiteral("A3"),
                                 samplePad(QStringLiteral("gone"), filePath(QStringLiteral("gone.wav"))));
    startScreen();
    AppSample *gone = pad(QStringLiteral("A3"));
    EXPECT_EQ(gone->state(), AppSample::Ready);
    EXPECT_TRUE(messages.isEmpty()) << "nothing said before the pad is used";
    // The first press tells the failure once, naming both the pad and the file, and leaves the pad
    // Ready; the second press says nothing.
    QTest::mouseRelease(gone, Qt::LeftButton, {}, gone->playRect().center());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("A3"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("gone.wav")));
    EXPECT_EQ(gone->state(), AppSample::Ready);
    messages.clear();
    QTest::mouseRelease(gone, Qt::LeftButton, {}, gone->playRect().center());
    EXPECT_TRUE(messages.isEmpty()) << "told once";

    AppSample *p = pad(QStringLiteral("A1"));
    QSignalSpy loaded(engine, &AudioEngine::audioSampleLoaded);
    p->openEditor();
    // A .wav whose bytes are plain text. The engine's load fails on it after the edit is closed.
    const QString junk = filePath(QStringLiteral("junk.wav"));
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a wave file at all");
    }
    p->editor()->sampleFileSelector->setFilePath(junk);
    QTest::mouseClick(screen->blockingOverlay(), Qt::LeftButton, {}, QPoint(5, 5));
    // The edit starts a reload, so the pad is Loading until the answer comes.
    EXPECT_EQ(p->state(), AppSample::Loading);
    ASSERT_TRUE(eventually([&] { return !messages.isEmpty(); }));
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Pad A1: \"junk.wav\" can't be used as a sample.")))
        << messages[0].toStdString();
    EXPECT_EQ(p->state(), AppSample::Ready);
    EXPECT_FALSE(p->refreshTimer().isActive());
}

// The mixer screen in a window on an X server, its pads driven through their own timers and
// events: bank switches, a pad loading, ready, playing with its progress ticking and ready
// again, the pointer crossing pads, an editor opened and closed. What the server shows must
// equal a fresh paint: a repaint of the wrong rectangles leaves a spinner frame or a piece of
// the pie behind. The test program draws offscreen, so it runs this test again in a process of
// its own on Qt's X11 platform.
class SamplePadLiveWindow : public SamplePadTest
{
};

QUILLON_TEST_LABELS(SamplePadLiveWindow, gui);

TEST_F(SamplePadLiveWindow, TheShownScreenEqualsAFreshPaintAfterARunOfPadChanges)
{
    // This process draws offscreen. The test therefore runs itself again, filtered to this class,
    // in a process on Qt's xcb platform with an X server of its own. If that cannot be done, it
    // skips; otherwise this process stops here, and the comparison happens in the rerun.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (!rerunOnOwnXServer(QStringLiteral("SamplePadLiveWindow.*")))
            GTEST_SKIP() << "no X server of our own (Xvfb)";
        return;
    }
    AppSampleHotkeys::instance()->setSource(nullptr);
    startScreen();
    // A frameless window at a fixed place and size.
    screen->setWindowFlag(Qt::FramelessWindowHint);
    screen->setGeometry(0, 0, 1040, 640);
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    AppSamplePad *panel = screen->samplePad;
    // Five rounds of event processing and 20 ms waits, at least 100 ms in all, so pending repaints
    // reach the server before the next step.
    const auto settle = [] {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(20);
        }
    };

    // The overlay of an open editor repaints everything under it: it comes first, so that it
    // hides none of the pads' own repaints.
    AppSample *p = pad(QStringLiteral("A1"));
    p->openEditor();
    settle();
    QTest::mouseClick(screen->blockingOverlay(), Qt::LeftButton, {}, QPoint(5, 300));
    settle();
    ASSERT_FALSE(p->editor()->isVisible());
    // Right, right, left, left, left: bank 1, bank 2, back to 1 and 0, then a left at bank 0 that
    // stays put. A1's bank is shown again.
    for (ColorLightPushButton *arrow : {panel->rightArrow(), panel->rightArrow(), panel->leftArrow(),
                                        panel->leftArrow(), panel->leftArrow()}) {
        QTest::mouseClick(arrow, Qt::LeftButton);
        settle();
    }
    // Forced into Loading. The wait, up to 10 s, lasts until the spinner's index reaches 5, so
    // several frames have been painted over one another.
    p->setState(AppSample::Loading);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->spinnerIndex() >= 5; }, 10000)) << "the spinner turns";
    p->onLoaded(true);
    settle();
    QTest::mouseRelease(p, Qt::LeftButton, {}, p->playRect().center());
    // Eight 100 ms steps with a wait after each, so the pie repaints between reports.
    for (int step = 0; step < 8; ++step) {
        advance(100);
        QTest::qWait(60); // a repaint of the pie between the reports
    }
    ASSERT_EQ(p->state(), AppSample::Playing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->progress() > 0.5f; }, 10000)) << "the reports arrived";
    // 800 ms plus 400 ms runs past the one-second sample, so the pad must return to Ready by
    // itself.
    advance(400); // the end of the second-long sample
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->state() == AppSample::Ready; }, 10000));
    for (int i = 0; i < 4; ++i) {
        // The pointer crosses the first four pads of bank 0, one after another.
        QTest::mouseMove(panel->bank(0)[i], panel->bank(0)[i]->rect().center());
        settle();
    }
    QTest::mouseMove(screen.get(), QPoint(5, 300));
    settle();
    // After everything above, not one pixel may differ between what the server shows and a fresh
    // paint of the screen.
    EXPECT_EQ(stalePixelsOnceShown(*screen), 0);
}

} // namespace
