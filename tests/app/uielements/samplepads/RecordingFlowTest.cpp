// The pad editor's recording flow on a running mixer screen: its events and what each does to
// the page, the play button and the engine's recorder, the proposed file names, and saving.
#include "PadScreenTestSupport.h"

#include "engine/AudioMixer.h"
#include "settings/AppSettings.h"
#include "settings/SettingsStore.h"
#include "support/TestLabels.h"
#include "uielements/kit/ColorChannelChoosers.h"
#include "uielements/shell/AppStartupScreen.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using padtest::PadScreenFixture;
using Play = AppSampleDialogPlayButton;
using Event = RecordingEvent;

// Each test starts with pad A1 stored as a sample pad named "take" with no file, the application
// folder set to a "recordings" path under the fixture's files, the screen running and A1's editor
// open on its Sample page. The tests drive the editor by feeding event texts or events to
// recordScreenSwitcher and read back its mode, play button and the mixer's recorder.
class RecordingFlowTest : public PadScreenFixture
{
protected:
    void SetUp() override
    {
        PadScreenFixture::SetUp();
        // The folder is stored before the screen starts. Saved takes are expected inside it, and
        // tests that need it to exist make it themselves.
        folder = filePath(QStringLiteral("recordings"));
        setAppFolder(folder);
        // Storing no file leaves the Sample page empty, and the empty recordings folder makes
        // record_0001 the first proposed name.
        SettingsStore::saveSamplePad(QStringLiteral("A1"), samplePad(QStringLiteral("take"), QString()));
        startScreen();
        sample = pad(QStringLiteral("A1"));
        editor = sample->editor();
        sample->openEditor();
        // A fatal failure here ends SetUp, and gtest then does not run the test body, so no test
        // works on an editor that never opened.
        ASSERT_TRUE(editor->isVisible());
    }

    // Loads, changes and saves the whole settings record, so every other stored setting stays as
    // it was. An empty path is how a test asks for no application folder.
    static void setAppFolder(const QString &path)
    {
        AppSettings settings = SettingsStore::loadAppSettings();
        settings.app_folder = path;
        SettingsStore::saveAppSettings(settings);
    }

    // Reads under the engine's lock, the same lock that tests hold to keep a save waiting, so the
    // length is never read while the engine changes it.
    int recordedLength()
    {
        QMutexLocker lock(&engine->engineLock());
        return engine->mixer()->recordedLength();
    }

    // Whether the recorder takes in what the Stream output plays.
    bool recorderRuns()
    {
        // A recorder that takes in sound grows over the 50 ms advance. A held or discarded take
        // keeps its length, so this returns false for both.
        const int before = recordedLength();
        advance(50);
        return recordedLength() > before;
    }

    // Starts a take and lets it run until the page shows it.
    void record(int ms = 200)
    {
        // RecordNew opens the recording page and Record starts the engine. The page only reaches
        // Recording after the engine's first progress report, so ms must be long enough for one to
        // arrive; the default 200 ms is well past the 40 ms that the timer test shows is enough.
        editor->recordScreenSwitcher(Event::RecordNew);
        editor->recordScreenSwitcher(Event::Record);
        advance(ms);
        // A failing ASSERT inside a void helper only returns from the helper, so the calling test
        // goes on with a page that may not be recording.
        ASSERT_EQ(editor->mode(), AppSampleDialog::Recording);
    }

    void recordAndStop()
    {
        // The take is about 200 ms long when it stops, and by the table's StopRecord row it is
        // held, not discarded.
        record();
        editor->recordScreenSwitcher(Event::StopRecord);
        ASSERT_EQ(editor->mode(), AppSampleDialog::Recorded);
    }

    // "Save" with the name typed; waits for the engine's answer when one is due.
    void saveAs(const QString &name, bool answerDue = true)
    {
        // The spy exists before the click, so an answer the engine sends at once is counted as
        // well.
        QSignalSpy completed(engine, &AudioEngine::audioSampleSaveOperationCompleted);
        editor->recordFileChooser->lineEdit()->setText(name);
        QTest::mouseClick(editor->saveButton, Qt::LeftButton);
        // Pass false when no answer can come: the name is refused, or the folder check fails
        // before the engine is asked. Waiting then would only time out.
        if (answerDue) {
            ASSERT_TRUE(eventually([&] { return completed.count() == 1; }));
        }
        // Delivers the answer's queued handling to the editor before the caller checks the mode or
        // the file selector.
        QCoreApplication::processEvents();
    }

    // The application folder that SetUp stored. Some tests point the settings elsewhere, but this
    // member keeps the original path.
    QString folder;
    AppSample *sample = nullptr;
    // A1's editor at first. The overlay test moves it to A2's editor so that record() drives that
    // pad instead.
    AppSampleDialog *editor = nullptr;
};

QUILLON_TEST_LABELS(RecordingFlowTest, gui);

// One table over the events: the page each leads to, the play button, and the recorder.
TEST_F(RecordingFlowTest, EachEventMovesThePageThePlayButtonAndTheRecorder)
{
    // What a case expects of the mixer's recorder: Untouched means the length is unchanged, Runs
    // means it still grows, Holds means it is non-empty and no longer growing, and Discarded means
    // it is empty.
    enum Recorder { Untouched, Runs, Holds, Discarded };
    // The state each case is brought into before its event. Settings is the reopened Sample page,
    // Idle follows RecordNew, Recording follows record() and Recorded follows recordAndStop().
    enum From { Settings, Idle, Recording, Recorded };
    const struct
    {
        std::optional<Event> event; // none: a text no event has
        From from;
        // Compared as an int with editor->mode() after the event.
        int mode;
        int play;
        Recorder recorder;
        // When false, the editor must be hidden and must have sent closed exactly once.
        bool shown;
        // The blocking overlay's intensity afterwards. Only the Record row and the row for a click
        // outside during recording expect 192; every other row expects 128.
        int overlay;
    } cases[] = {
        {Event::RecordNew, Settings, 0, Play::RecordStart, Untouched, true, 128},
        {Event::Record, Idle, 0, Play::RecordStart, Runs, true, 192},
        {Event::StopRecord, Idle, 0, Play::RecordStart, Untouched, true, 128},
        {Event::StopRecord, Recording, 2, Play::PlayStart, Holds, true, 128},
        {Event::RecStopped, Recording, 2, Play::PlayStart, Holds, true, 128},
        {Event::PlayPreview, Recorded, 2, Play::PlayStop, Holds, true, 128},
        {Event::Delete, Recorded, 3, Play::RecordStart, Holds, true, 128},
        {Event::Cancel, Recording, 3, Play::RecordStart, Discarded, true, 128},
        {Event::Cancel, Recorded, 3, Play::RecordStart, Discarded, true, 128},
        {Event::OuterClick, Recording, 1, Play::RecordStop, Runs, true, 192},
        {Event::OuterClick, Recorded, 3, Play::RecordStart, Discarded, false, 128},
        {Event::OuterClick, Settings, 3, Play::RecordStart, Untouched, false, 128},
        {Event::RecProgress, Settings, 3, Play::RecordStart, Untouched, true, 128},
        {Event::SaveCompleted, Idle, 3, Play::RecordStart, Untouched, true, 128},
        {std::nullopt, Recorded, 2, Play::PlayStart, Holds, true, 128},
    };
    // Each case first cancels and reopens the editor, so a take or page left by the previous case
    // cannot leak into this one. The ASSERT then proves that the reset reached the Sample page.
    for (const auto &c : cases) {
        const QString text
            = c.event ? QString::fromLatin1(recordingEvents.text(*c.event)) : QStringLiteral("no such event");
        // Failures name the event text and the From value as a number; for example "... from 2" is
        // a Recording start.
        SCOPED_TRACE(text.toStdString() + " from " + std::to_string(c.from));
        editor->recordScreenSwitcher(Event::Cancel);
        sample->openEditor();
        ASSERT_EQ(editor->mode(), AppSampleDialog::SampleMode);
        if (c.from == Idle)
            editor->recordScreenSwitcher(Event::RecordNew);
        else if (c.from == Recording)
            record();
        else if (c.from == Recorded)
            recordAndStop();
        // Taken after the preparation, so Untouched compares against whatever length that
        // preparation left.
        const int before = recordedLength();
        // Made after the reset, so the closes caused by the reset's Cancel are not counted.
        QSignalSpy closed(editor, &AppSampleDialog::closed);

        QStringList unknown;
        // Swaps in a handler that collects unknown commands, then restores the previous one
        // straight after. No fatal assertion lies between the swap and the restore, so the restore
        // always runs and later cases and tests see the old handler.
        const mBus::UnknownCommandHandler previous
            = mBus::setUnknownCommandHandler([&unknown](const QString &command) { unknown << command; });
        editor->recordScreenSwitcher(text);
        mBus::setUnknownCommandHandler(previous);
        // A known event must report nothing, and the unknown text must be reported exactly once.
        EXPECT_EQ(unknown, c.event ? QStringList() : QStringList{text}) << "an unknown event is reported";
        EXPECT_EQ(editor->mode(), c.mode);
        EXPECT_EQ(editor->playButton->state(), c.play);
        EXPECT_EQ(editor->isVisible(), c.shown);
        EXPECT_EQ(closed.count(), c.shown ? 0 : 1);
        EXPECT_EQ(screen->blockingOverlay()->intensity, c.overlay);
        switch (c.recorder) {
        case Untouched:
            EXPECT_EQ(recordedLength(), before);
            break;
        case Runs:
            EXPECT_TRUE(recorderRuns());
            break;
        // A held take keeps its samples but takes in no more.
        case Holds:
            EXPECT_GT(recordedLength(), 0);
            EXPECT_FALSE(recorderRuns());
            break;
        case Discarded:
            EXPECT_EQ(recordedLength(), 0);
            break;
        }
    }
}

// The overlay is one for all pads, and every editor once opened listens to it: a click on it
// while another pad records leaves that recording and its editor alone.
TEST_F(RecordingFlowTest, AClickOnTheOverlayReachesOnlyTheOpenEditor)
{
    // The first click closes A1's open editor. That makes A1's editor one that has been opened
    // once, so it is already listening to the shared overlay when the second click comes.
    QTest::mouseClick(screen->blockingOverlay(), Qt::LeftButton, {}, QPoint(5, 300));
    ASSERT_FALSE(editor->isVisible());
    AppSample *other = pad(QStringLiteral("A2"));
    other->openEditor();
    // From here on, record() and the checks act on A2's editor.
    editor = other->editor();
    record();
    // A click on the overlay while recording keeps the page recording, as in the table's
    // OuterClick-from-Recording row. A1's closed editor must not react to the same click.
    QTest::mouseClick(screen->blockingOverlay(), Qt::LeftButton, {}, QPoint(5, 300));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(screen->blockingOverlay()->isVisible());
    EXPECT_EQ(editor->mode(), AppSampleDialog::Recording);
    EXPECT_TRUE(recorderRuns());
    EXPECT_FALSE(sample->editor()->isVisible());
}

TEST_F(RecordingFlowTest, TheFirstProgressReportStartsTheTimerAndLaterOnesChangeNothing)
{
    editor->recordScreenSwitcher(Event::RecordNew);
    // Right after Record, before any advance, the engine has not reported yet, so the page is
    // still idle.
    editor->recordScreenSwitcher(Event::Record);
    EXPECT_EQ(editor->mode(), AppSampleDialog::RecordIdle) << "no timer before the engine reports";
    EXPECT_FALSE(editor->recordingTimer->timer.isActive());
    advance(40);
    ASSERT_EQ(editor->mode(), AppSampleDialog::Recording);
    EXPECT_TRUE(editor->recordingTimer->timer.isActive());
    // The first report starts the timer from zero.
    EXPECT_EQ(editor->recordingTimer->seconds(), 0);
    const int first = editor->recordedTime();
    EXPECT_GT(first, 0);
    // Marks the timer. If a later report restarted it, the seconds would drop back below 5; GE
    // allows the timer to have ticked on in the meantime.
    editor->recordingTimer->setSeconds(5);
    advance(200);
    // Later reports still raise the recorded time, even though they leave the timer alone.
    EXPECT_GT(editor->recordedTime(), first);
    EXPECT_GE(editor->recordingTimer->seconds(), 5) << "a later report does not restart the timer";
}

TEST_F(RecordingFlowTest, ThePreviewEndsByItselfAtTheEndOfTheTake)
{
    recordAndStop();
    // In Recorded mode the play button starts a preview, which shows as PlayStop.
    QTest::mouseClick(editor->playButton, Qt::LeftButton);
    EXPECT_EQ(editor->playButton->state(), Play::PlayStop);
    // 600 ms outlasts the 200 ms take. The button must return to PlayStart with no further click.
    advance(600);
    EXPECT_TRUE(eventually([&] { return editor->playButton->state() == Play::PlayStart; }));
}

TEST_F(RecordingFlowTest, ProposedNamesCountUpFromTheHighestRecordNumberThatFitsAnInt)
{
    // Only names of the form record_<number>.wav count. myrecord_0050 and record_0099.WAV are
    // passed over, so the second row proposes one past 10, which is record_0011. The number is
    // padded to at least four digits: 9999 gives record_10000. A number too large for an int is
    // skipped: the next name after 3 and a 20-digit number is record_0004. 2147483647 still fits,
    // so its successor 2147483648 is proposed with no overflow. 2147483648 itself does not fit, so
    // 7 gives record_0008.
    const struct
    {
        QStringList files;
        const char *proposed;
    } cases[] = {
        {{}, "record_0001"},
        {{"record_0002.wav", "record_0010.wav", "myrecord_0050.wav", "record_0099.WAV"}, "record_0011"},
        {{"record_9999.wav"}, "record_10000"},
        {{"record_0003.wav", "record_12345678901234567890.wav"}, "record_0004"},
        {{"record_2147483647.wav"}, "record_2147483648"},
        {{"record_2147483648.wav", "record_0007.wav"}, "record_0008"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.proposed);
        // Each case gets its own directory (names0, names1, ...), so the files of earlier rows
        // cannot raise later proposals.
        const QString dir = filePath(QStringLiteral("names%1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(dir));
        for (const QString &file : c.files) {
            QFile touch(QDir(dir).filePath(file));
            // Opening a missing file for writing creates it empty, and it is closed when touch
            // leaves scope. Only the name matters.
            ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
        }
        EXPECT_EQ(AppSampleDialogRecordFileChoser::nextRecordFileName(dir), QString::fromLatin1(c.proposed));
    }
}

// A take saved from the Sample page becomes its file; from the bleep page with a file, the bleep
// page's, and the editor goes back to that page.
TEST_F(RecordingFlowTest, ASavedTakeBecomesTheFileOfThePageItWasRecordedFrom)
{
    const struct
    {
        int mode;
        AppSampleDialogFileSelector *selector;
    } cases[] = {{AppSampleDialog::SampleMode, editor->sampleFileSelector},
                 {AppSampleDialog::BleepFile, editor->bleepFileSelector}};
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        editor->setMode(c.mode);
        // setMode alone does not show the page, so updatePage brings it up before recording
        // starts.
        editor->updatePage();
        editor->recordScreenSwitcher(Event::RecordNew);
        editor->recordScreenSwitcher(Event::Record);
        advance(200);
        editor->recordScreenSwitcher(Event::StopRecord);
        // The folder keeps the first case's record_0001.wav, so the second case is offered
        // record_0002; arg pads the number to four digits with zeros.
        const QString proposed = QStringLiteral("record_%1").arg(++number, 4, 10, QLatin1Char('0'));
        EXPECT_EQ(editor->recordFileChooser->lineEdit()->text(), proposed);
        saveAs(proposed);
        // After a save the editor returns to the page the recording started from.
        EXPECT_EQ(editor->mode(), c.mode);
        const QString path = QDir(folder).filePath(proposed + QStringLiteral(".wav"));
        EXPECT_EQ(c.selector->filePath(), path);
        EXPECT_TRUE(QFileInfo::exists(path));
        // The fixture collects the messages shown to the user. An empty list means the save raised
        // none.
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
}

TEST_F(RecordingFlowTest, NamesThatLeaveTheFolderOrReplaceAFileAreRefusedAndEditingGoesOn)
{
    // The folder is made here so that taken.wav can be written into it before any save.
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile taken(QDir(folder).filePath(QStringLiteral("taken.wav")));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        // This content is read back at the end to show that the refused name "taken" did not
        // overwrite the file.
        taken.write("another pad's recording");
    }
    recordAndStop();
    QSignalSpy completed(engine, &AudioEngine::audioSampleSaveOperationCompleted);
    // Names with a slash or a backslash, the two dot entries, a parent escape, and a name whose
    // .wav already exists. None of them may reach the engine, so no answer is awaited.
    for (const char *name : {"a/b", "a\\b", ".", "..", "taken", "../escape"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so that the single expected message belongs to this name.
        messages.clear();
        saveAs(QString::fromLatin1(name), false);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(editor->mode(), AppSampleDialog::Recorded);
        EXPECT_TRUE(editor->recordFileChooser->lineEdit()->isVisible()) << "the chooser edits on";
    }
    QCoreApplication::processEvents();
    // Across all six tries, no save reached the engine.
    EXPECT_EQ(completed.count(), 0);
    QFile taken(QDir(folder).filePath(QStringLiteral("taken.wav")));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("another pad's recording"));
    EXPECT_GT(recordedLength(), 0) << "the take is still there";
}

TEST_F(RecordingFlowTest, WithoutAnApplicationFolderTheTakeGoesToTheFirstRunFolder)
{
    // An empty folder setting sends the take to AppStartupScreen::defaultAppFolder().
    setAppFolder(QString());
    const QString firstRun = AppStartupScreen::defaultAppFolder();
    // The save writes into that folder for real, so the test requires it to lie under the
    // process's HOME, which the message expects to be a temporary one.
    ASSERT_TRUE(firstRun.startsWith(QDir::homePath())) << "a temporary HOME";
    recordAndStop();
    EXPECT_EQ(editor->recordFileChooser->lineEdit()->text(), QStringLiteral("record_0001"));
    saveAs(QStringLiteral("record_0001"));
    const QString path = QDir(firstRun).filePath(QStringLiteral("record_0001.wav"));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(editor->sampleFileSelector->filePath(), path);
}

// A folder that cannot be made, or a write that fails, is said with the system's reason; the page
// keeps the take, the pad keeps its file, and once the folder is fixed the same take is saved.
TEST_F(RecordingFlowTest, AFailedSaveIsSaidAndKeepsTheTakeForASaveAfterTheFolderIsFixed)
{
    // A plain file. A folder cannot be made beneath it, and the system's reason for that is "Not a
    // directory", which the expected message carries.
    const QString blocker = filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString unreachable = QDir(blocker).filePath(QStringLiteral("rec"));
    setAppFolder(unreachable);
    // A known file, so the test can show that a failed save leaves the pad's file as it was.
    editor->sampleFileSelector->setFilePath(QStringLiteral("/before.wav"));
    recordAndStop();
    const int take = recordedLength();
    // The folder check fails before the engine is asked, so no answer is awaited.
    saveAs(QStringLiteral("take"), false);
    const QString target = QDir(unreachable).filePath(QStringLiteral("take.wav"));
    EXPECT_EQ(
        messages,
        QStringList{QStringLiteral("The recording could not be saved as %1: Not a directory.").arg(target)});
    EXPECT_EQ(editor->mode(), AppSampleDialog::Recorded);
    EXPECT_EQ(recordedLength(), take);

    // The engine's own write fails: the folder went away after the check.
    messages.clear();
    setAppFolder(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("take.wav"));
    {
        QSignalSpy completed(engine, &AudioEngine::audioSampleSaveOperationCompleted);
        // Holding the lock keeps the engine from writing. Between the click and the unlock, the
        // folder is swapped for a plain file of the same name: the editor's check at the click
        // passes, and the engine's write then fails.
        QMutexLocker lock(&engine->engineLock()); // the save waits for it
        editor->recordFileChooser->lineEdit()->setText(QStringLiteral("take"));
        QTest::mouseClick(editor->saveButton, Qt::LeftButton);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        QFile file(folder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Unlocks while the spy is still in scope. The wait needs both the answer and the message
        // the editor shows for it.
        lock.unlock();
        ASSERT_TRUE(eventually([&] { return completed.count() == 1 && !messages.isEmpty(); }));
    }
    EXPECT_EQ(
        messages,
        QStringList{QStringLiteral("The recording could not be saved as %1: Not a directory.").arg(path)});
    EXPECT_EQ(editor->mode(), AppSampleDialog::Recorded);
    // A failed write leaves the page Recorded, the take whole and the pad on its old file.
    EXPECT_EQ(editor->sampleFileSelector->filePath(), QStringLiteral("/before.wav"));
    EXPECT_EQ(recordedLength(), take);

    messages.clear();
    // Removing the blocking file leaves no folder at that path at all. The save that follows
    // succeeds, so the save makes the folder itself.
    ASSERT_TRUE(QFile::remove(folder));
    saveAs(QStringLiteral("take"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
    // A successful save from the Sample page returns to that page with the take as its file.
    EXPECT_EQ(editor->mode(), AppSampleDialog::SampleMode);
    EXPECT_EQ(editor->sampleFileSelector->filePath(), path);
}

// The save runs later on the engine thread: until it has ended nothing the user clicks throws
// the take away, and a click on the overlay closes the editor once the take is the pad's file.
TEST_F(RecordingFlowTest, WhileTheEngineSavesTheTakeNoClickThrowsItAway)
{
    recordAndStop();
    const int take = recordedLength();
    QSignalSpy completed(engine, &AudioEngine::audioSampleSaveOperationCompleted);
    {
        // Holding the lock keeps the save pending, so every click below arrives before the save
        // has ended.
        QMutexLocker lock(&engine->engineLock()); // the save waits for it
        editor->recordFileChooser->lineEdit()->setText(QStringLiteral("kept"));
        QTest::mouseClick(editor->saveButton, Qt::LeftButton);
        ASSERT_TRUE(editor->savePending());
        AppSampleDialogRecordFileChoser *chooser = editor->recordFileChooser;
        // A click on the chooser's icon, which the trailing comment calls dismiss. Like the second
        // Save, the Delete and the overlay click that follow, it must not discard the take.
        QTest::mouseClick(chooser, Qt::LeftButton, {}, chooser->iconRect().center()); // dismiss
        QTest::mouseClick(editor->saveButton, Qt::LeftButton);
        QTest::mouseClick(editor->deleteButton, Qt::LeftButton);
        QTest::mouseClick(screen->blockingOverlay(), Qt::LeftButton, {}, QPoint(5, 300));
        EXPECT_EQ(recordedLength(), take);
        EXPECT_TRUE(editor->isVisible()) << "open until the save has ended";
    }
    // Leaving the block released the lock. The save then ends, and the overlay click made during
    // the save closes the editor once the answer has come.
    ASSERT_TRUE(eventually([&] { return completed.count() == 1 && !editor->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(completed.at(0).at(2).toBool());
    // Still one answer after the queue is drained, so the second Save click started no second
    // save.
    EXPECT_EQ(completed.count(), 1) << "one save";
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    const QString path = QDir(folder).filePath(QStringLiteral("kept.wav"));
    EXPECT_TRUE(QFileInfo::exists(path));
    SamplePadSettings stored;
    SettingsStore::loadSamplePad(QStringLiteral("A1"), stored);
    // The take's path reaches the stored record of A1 by the time the editor has closed.
    EXPECT_EQ(stored.file_path, path) << "the pad stored the take when the editor closed";
}

// Saving hides the file-name field that had the keyboard: the focus goes where a typed key
// changes nothing, not to the pad's name.
TEST_F(RecordingFlowTest, AfterSaveATypedKeyChangesNothing)
{
    // Qt's focusWidget only tracks focus in an active window, so the focus checks below need the
    // editor's window active first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor->window()));
    recordAndStop();
    // After the stop, the file-name field holds the keyboard focus, so saving has to move the
    // focus somewhere.
    ASSERT_EQ(QApplication::focusWidget(), editor->recordFileChooser->lineEdit());
    saveAs(QStringLiteral("typed"));
    ASSERT_EQ(editor->mode(), AppSampleDialog::SampleMode);
    QWidget *focused = QApplication::focusWidget();
    EXPECT_NE(focused, editor->nameInput);
    const QString name = editor->nameInput->text();
    // With no focus widget at all, the key goes to the window. Either way it must change neither
    // the name nor the hotkey.
    QTest::keyClick(focused != nullptr ? focused : editor->window(), Qt::Key_X);
    EXPECT_EQ(editor->nameInput->text(), name);
    EXPECT_EQ(editor->hotkeySelector->hotkey(), int(SamplePadSettings::NoHotkey));
}

TEST_F(RecordingFlowTest, RecordNewIsRefusedWhileTheShownSubmixHasNoOutput)
{
    // The screen restarts with the first of the four destinations set to no output, which the
    // test's name has as the shown submix.
    startScreen({mixertest::noOutput(), mixertest::mixEndpoint(1), mixertest::mixEndpoint(2),
                 mixertest::mixEndpoint(3)});
    // The pad and editor from SetUp belong to the earlier screen, so they are fetched again from
    // the new one.
    sample = pad(QStringLiteral("A1"));
    editor = sample->editor();
    sample->openEditor();
    editor->sampleFileSelector->setFilePath(QString());
    QTest::mouseClick(editor->sampleFileSelector->recordButton(), Qt::LeftButton);
    // Exactly this one message is shown, and the page stays on the Sample page without starting a
    // recording.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Please set an output destination before recording.")});
    EXPECT_EQ(editor->mode(), AppSampleDialog::SampleMode);
}

} // namespace
