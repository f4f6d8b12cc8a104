// The pad editor's recording flow on a running mixer screen: its events and what each does to
// the page, the play button and the engine's recorder, the proposed file names, and saving.
#include "PadScreenTestSupport.h"

#include "engine/AudioMixer.h"
#include "settings/AppSettings.h"
#include "settings/SettingsStore.h"
#include "support/TestLabels.h"
#include "uielements/shell/AppStartupScreen.h"

#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using padtest::PadScreenFixture;
using Play = AppSampleDialogPlayButton;

class RecordingFlowTest : public PadScreenFixture
{
protected:
    void SetUp() override
    {
        PadScreenFixture::SetUp();
        folder = filePath(QStringLiteral("recordings"));
        setAppFolder(folder);
        SettingsStore::saveSamplePad(QStringLiteral("A1"), samplePad(QStringLiteral("take"), QString()));
        startScreen();
        sample = pad(QStringLiteral("A1"));
        editor = sample->editor();
        sample->openEditor();
        ASSERT_TRUE(editor->isVisible());
    }

    static void setAppFolder(const QString &path)
    {
        AppSettings settings = SettingsStore::loadAppSettings();
        settings.app_folder = path;
        SettingsStore::saveAppSettings(settings);
    }

    int recordedLength()
    {
        QMutexLocker lock(&engine->engineLock());
        return engine->mixer()->recordedLength();
    }

    // Whether the recorder takes in what the Stream output plays.
    bool recorderRuns()
    {
        const int before = recordedLength();
        advance(50);
        return recordedLength() > before;
    }

    // Starts a take and lets it run until the page shows it.
    void record(int ms = 200)
    {
        editor->recordScreenSwitcher(QStringLiteral("record new"));
        editor->recordScreenSwitcher(QStringLiteral("record"));
        advance(ms);
        ASSERT_EQ(editor->mode(), AppSampleDialog::Recording);
    }

    void recordAndStop()
    {
        record();
        editor->recordScreenSwitcher(QStringLiteral("stop record"));
        ASSERT_EQ(editor->mode(), AppSampleDialog::Recorded);
    }

    // "Save" with the name typed; waits for the engine's answer when one is due.
    void saveAs(const QString &name, bool answerDue = true)
    {
        QSignalSpy completed(engine, &AudioEngine::audioSampleSaveOperationCompleted);
        editor->recordFileChooser->lineEdit()->setText(name);
        QTest::mouseClick(editor->saveButton, Qt::LeftButton);
        if (answerDue) {
            ASSERT_TRUE(eventually([&] { return completed.count() == 1; }));
        }
        QCoreApplication::processEvents();
    }

    QString folder;
    AppSample *sample = nullptr;
    AppSampleDialog *editor = nullptr;
};

QUILLON_TEST_LABELS(RecordingFlowTest, gui);

// One table over the events: the page each leads to, the play button, and the recorder.
TEST_F(RecordingFlowTest, EachEventMovesThePageThePlayButtonAndTheRecorder)
{
    enum Recorder { Untouched, Runs, Holds, Discarded };
    enum From { Settings, Idle, Recording, Recorded };
    const struct
    {
        const char *event;
        From from;
        int mode;
        int play;
        Recorder recorder;
        bool shown;
        int overlay;
    } cases[] = {
        {"record new", Settings, 0, Play::RecordStart, Untouched, true, 128},
        {"record", Idle, 0, Play::RecordStart, Runs, true, 192},
        {"stop record", Idle, 0, Play::RecordStart, Untouched, true, 128},
        {"stop record", Recording, 2, Play::PlayStart, Holds, true, 128},
        {"rec stopped", Recording, 2, Play::PlayStart, Holds, true, 128},
        {"play preview", Recorded, 2, Play::PlayStop, Holds, true, 128},
        {"delete", Recorded, 3, Play::RecordStart, Holds, true, 128},
        {"cancel", Recording, 3, Play::RecordStart, Discarded, true, 128},
        {"cancel", Recorded, 3, Play::RecordStart, Discarded, true, 128},
        {"outter click", Recording, 1, Play::RecordStop, Runs, true, 192},
        {"outter click", Recorded, 3, Play::RecordStart, Discarded, false, 128},
        {"outter click", Settings, 3, Play::RecordStart, Untouched, false, 128},
        {"rec progress", Settings, 3, Play::RecordStart, Untouched, true, 128},
        {"save completed", Idle, 3, Play::RecordStart, Untouched, true, 128},
        {"no such event", Recorded, 2, Play::PlayStart, Holds, true, 128},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.event) + " from " + std::to_string(c.from));
        editor->recordScreenSwitcher(QStringLiteral("cancel"));
        sample->openEditor();
        ASSERT_EQ(editor->mode(), AppSampleDialog::SampleMode);
        if (c.from == Idle)
            editor->recordScreenSwitcher(QStringLiteral("record new"));
        else if (c.from == Recording)
            record();
        else if (c.from == Recorded)
            recordAndStop();
        const int before = recordedLength();
        QSignalSpy closed(editor, &AppSampleDialog::closed);

        editor->recordScreenSwitcher(QString::fromLatin1(c.event));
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
    QTest::mouseClick(screen->blockingOverlay(), Qt::LeftButton, {}, QPoint(5, 300));
    ASSERT_FALSE(editor->isVisible());
    AppSample *other = pad(QStringLiteral("A2"));
    other->openEditor();
    editor = other->editor();
    record();
    QTest::mouseClick(screen->blockingOverlay(), Qt::LeftButton, {}, QPoint(5, 300));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(screen->blockingOverlay()->isVisible());
    EXPECT_EQ(editor->mode(), AppSampleDialog::Recording);
    EXPECT_TRUE(recorderRuns());
    EXPECT_FALSE(sample->editor()->isVisible());
}

TEST_F(RecordingFlowTest, TheFirstProgressReportStartsTheTimerAndLaterOnesChangeNothing)
{
    editor->recordScreenSwitcher(QStringLiteral("record new"));
    editor->recordScreenSwitcher(QStringLiteral("record"));
    EXPECT_EQ(editor->mode(), AppSampleDialog::RecordIdle) << "no timer before the engine reports";
    EXPECT_FALSE(editor->recordingTimer->timer.isActive());
    advance(40);
    ASSERT_EQ(editor->mode(), AppSampleDialog::Recording);
    EXPECT_TRUE(editor->recordingTimer->timer.isActive());
    EXPECT_EQ(editor->recordingTimer->seconds(), 0);
    const int first = editor->recordedTime();
    EXPECT_GT(first, 0);
    editor->recordingTimer->setSeconds(5);
    advance(200);
    EXPECT_GT(editor->recordedTime(), first);
    EXPECT_GE(editor->recordingTimer->seconds(), 5) << "a later report does not restart the timer";
}

TEST_F(RecordingFlowTest, ThePreviewEndsByItselfAtTheEndOfTheTake)
{
    recordAndStop();
    QTest::mouseClick(editor->playButton, Qt::LeftButton);
    EXPECT_EQ(editor->playButton->state(), Play::PlayStop);
    advance(600);
    EXPECT_TRUE(eventually([&] { return editor->playButton->state() == Play::PlayStart; }));
}

TEST_F(RecordingFlowTest, ProposedNamesCountUpFromTheHighestRecordNumberThatFitsAnInt)
{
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
        const QString dir = filePath(QStringLiteral("names%1").arg(n++));
        ASSERT_TRUE(QDir().mkpath(dir));
        for (const QString &file : c.files) {
            QFile touch(QDir(dir).filePath(file));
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
        editor->updatePage();
        editor->recordScreenSwitcher(QStringLiteral("record new"));
        editor->recordScreenSwitcher(QStringLiteral("record"));
        advance(200);
        editor->recordScreenSwitcher(QStringLiteral("stop record"));
        const QString proposed = QStringLiteral("record_%1").arg(++number, 4, 10, QLatin1Char('0'));
        EXPECT_EQ(editor->recordFileChooser->lineEdit()->text(), proposed);
        saveAs(proposed);
        EXPECT_EQ(editor->mode(), c.mode);
        const QString path = QDir(folder).filePath(proposed + QStringLiteral(".wav"));
        EXPECT_EQ(c.selector->filePath(), path);
        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    }
}

TEST_F(RecordingFlowTest, NamesThatLeaveTheFolderOrReplaceAFileAreRefusedAndEditingGoesOn)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile taken(QDir(folder).filePath(QStringLiteral("taken.wav")));
        ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
        taken.write("another pad's recording");
    }
    recordAndStop();
    QSignalSpy completed(engine, &AudioEngine::audioSampleSaveOperationCompleted);
    for (const char *name : {"a/b", "a\\b", ".", "..", "taken", "../escape"}) {
        SCOPED_TRACE(name);
        messages.clear();
        saveAs(QString::fromLatin1(name), false);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(editor->mode(), AppSampleDialog::Recorded);
        EXPECT_TRUE(editor->recordFileChooser->lineEdit()->isVisible()) << "the chooser edits on";
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(completed.count(), 0);
    QFile taken(QDir(folder).filePath(QStringLiteral("taken.wav")));
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), QByteArray("another pad's recording"));
    EXPECT_GT(recordedLength(), 0) << "the take is still there";
}

TEST_F(RecordingFlowTest, WithoutAnApplicationFolderTheTakeGoesToTheFirstRunFolder)
{
    setAppFolder(QString());
    const QString firstRun = AppStartupScreen::defaultAppFolder();
    ASSERT_TRUE(firstRun.startsWith(QDir::homePath())) << "a temporary HOME";
    recordAndStop();
    EXPECT_EQ(editor->recordFileChooser->lineEdit()->text(), QStringLiteral("record_0001"));
    saveAs(QStringLiteral("record_0001"));
    const QString path = QDir(firstRun).filePath(QStringLiteral("record_0001.wav"));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(editor->sampleFileSelector->filePath(), path);
}

// A folder that cannot be made, or a write that fails, is said; the page keeps the take, the pad
// keeps its file, and once the folder is fixed the same take is saved.
TEST_F(RecordingFlowTest, AFailedSaveIsSaidAndKeepsTheTakeForASaveAfterTheFolderIsFixed)
{
    const QString blocker = filePath(QStringLiteral("blocker"));
    {
        QFile file(blocker);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString unreachable = QDir(blocker).filePath(QStringLiteral("rec"));
    setAppFolder(unreachable);
    editor->sampleFileSelector->setFilePath(QStringLiteral("/before.wav"));
    recordAndStop();
    const int take = recordedLength();
    saveAs(QStringLiteral("take"), false);
    const QString target = QDir(unreachable).filePath(QStringLiteral("take.wav"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("The recording could not be saved as %1.").arg(target)});
    EXPECT_EQ(editor->mode(), AppSampleDialog::Recorded);
    EXPECT_EQ(recordedLength(), take);

    // The engine's own write fails: the folder went away after the check.
    messages.clear();
    setAppFolder(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("take.wav"));
    {
        QSignalSpy completed(engine, &AudioEngine::audioSampleSaveOperationCompleted);
        QMutexLocker lock(&engine->engineLock()); // the save waits for it
        editor->recordFileChooser->lineEdit()->setText(QStringLiteral("take"));
        QTest::mouseClick(editor->saveButton, Qt::LeftButton);
        ASSERT_TRUE(QDir(folder).removeRecursively());
        QFile file(folder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        lock.unlock();
        ASSERT_TRUE(eventually([&] { return completed.count() == 1 && !messages.isEmpty(); }));
    }
    EXPECT_EQ(messages, QStringList{QStringLiteral("The recording could not be saved as %1.").arg(path)});
    EXPECT_EQ(editor->mode(), AppSampleDialog::Recorded);
    EXPECT_EQ(editor->sampleFileSelector->filePath(), QStringLiteral("/before.wav"));
    EXPECT_EQ(recordedLength(), take);

    messages.clear();
    ASSERT_TRUE(QFile::remove(folder));
    saveAs(QStringLiteral("take"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(editor->mode(), AppSampleDialog::SampleMode);
    EXPECT_EQ(editor->sampleFileSelector->filePath(), path);
}

TEST_F(RecordingFlowTest, RecordNewIsRefusedWhileTheShownSubmixHasNoOutput)
{
    startScreen({mixertest::noOutput(), mixertest::mixEndpoint(1), mixertest::mixEndpoint(2),
                 mixertest::mixEndpoint(3)});
    sample = pad(QStringLiteral("A1"));
    editor = sample->editor();
    sample->openEditor();
    editor->sampleFileSelector->setFilePath(QString());
    QTest::mouseClick(editor->sampleFileSelector->recordButton(), Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Please set an output destination before recording.")});
    EXPECT_EQ(editor->mode(), AppSampleDialog::SampleMode);
}

} // namespace
