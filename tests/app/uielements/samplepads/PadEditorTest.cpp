// The pad editor: its pages by mode, its widgets, "Load File" with files from outside, and its
// window as shown after a run of changes.
#include "OwnXServer.h"
#include "app/engine/SampleTestSupport.h"
#include "app/uielements/mixer/MixerScreenTestSupport.h"

#include "engine/SampleFiles.h"
#include "support/Sanitizers.h"
#include "support/TestLabels.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorChannelChoosers.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/kit/FileDialogs.h"
#include "uielements/samplepads/AppSampleDialog.h"
#include "uielements/samplepads/AppSampleHotkeys.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMutexLocker>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <initializer_list>
#include <random>
#include <set>

namespace {

using E = AppSampleDialog::Element;

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void click(QWidget *widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
}

class PadEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor.setPosition(QStringLiteral("A1"));
        editor.resize(200, 427);
        editor.show();
    }

    AppSampleDialog editor;
};

QUILLON_TEST_LABELS(PadEditorTest, gui);

TEST_F(PadEditorTest, EachModeShowsItsOwnElementsAndAnUnknownModeIsTheSamplePage)
{
    const std::set<E> settings
        = {E::Title,          E::PadNameCaption, E::NameInput,      E::PadColorCaption,  E::ColorSelector,
           E::PadModeCaption, E::HotkeyCaption,  E::HotkeySelector, E::SampleModeButton, E::BleepModeButton};
    const auto with = [](std::set<E> base, std::initializer_list<E> more) {
        base.insert(more);
        return base;
    };
    const std::set<E> samplePage
        = with(settings,
               {E::PlayStyleCaption, E::StopButton, E::PauseButton, E::ReplayButton, E::SampleFileCaption,
                E::SampleFileSelector, E::LoopingCaption, E::LoopSwitch});
    const std::set<E> tonePage = with(settings, {E::BleepStyleCaption, E::ToneButton, E::BleepSampleButton});
    const struct
    {
        int mode;
        int shownAs;
        std::set<E> visible;
    } cases[] = {
        {0, 0, {E::Title, E::PlayButton, E::CancelButton, E::StartRecordingCaption}},
        {1, 1, {E::Title, E::RecordingTimer, E::PlayButton, E::CancelButton}},
        {2,
         2,
         {E::Title, E::PreviewCaption, E::FileNameCaption, E::RecordFileChooser, E::SaveButton,
          E::DeleteButton, E::PlayButton}},
        {3, 3, samplePage},
        {4, 4, tonePage},
        {5, 5, with(tonePage, {E::BleepFileCaption, E::BleepFileSelector})},
        {7, 3, samplePage},
        {-1, 3, samplePage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        editor.setMode(c.mode);
        editor.updatePage();
        EXPECT_EQ(editor.mode(), c.shownAs);
        for (int i = 0; i < AppSampleDialog::ElementCount; ++i) {
            const E element = E(i);
            const bool expected = c.visible.count(element) > 0;
            EXPECT_EQ(editor.pageFlag(element), expected) << "element " << i;
            if (QWidget *child = editor.childOf(element)) {
                EXPECT_EQ(child->isVisible(), expected) << "child " << i;
            }
        }
    }
}

TEST_F(PadEditorTest, ModeButtonsPickThePageAndBleepFollowsTheSelectedBleepStyle)
{
    EXPECT_EQ(editor.mode(), AppSampleDialog::SampleMode);
    click(editor.bleepModeButton);
    EXPECT_EQ(editor.mode(), AppSampleDialog::BleepTone); // "1kHz Tone" is selected from the start
    click(editor.bleepSampleButton);
    EXPECT_EQ(editor.mode(), AppSampleDialog::BleepFile);
    click(editor.sampleModeButton);
    EXPECT_EQ(editor.mode(), AppSampleDialog::SampleMode);
    click(editor.bleepModeButton);
    EXPECT_EQ(editor.mode(), AppSampleDialog::BleepFile);
    EXPECT_TRUE(editor.bleepModeButton->selected());
    EXPECT_FALSE(editor.sampleModeButton->selected());

    // A click on the selected button keeps it and signals again.
    QSignalSpy clicks(editor.bleepModeButton, &AppSampleDialogButton::clicked);
    click(editor.bleepModeButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(editor.bleepModeButton->selected());
}

TEST_F(PadEditorTest, ReplayDisablesTheLoopSwitchOnAClickOnly)
{
    ColorSwitch *loop = editor.loopSwitch;
    const QPoint track = loop->trackRect().center();
    click(editor.replayButton);
    EXPECT_FALSE(loop->active);
    click(loop, track);
    EXPECT_FALSE(loop->isChecked());
    // A pad selecting its stored style from code leaves the switch as it is.
    editor.stopButton->select();
    EXPECT_FALSE(loop->active);
    click(editor.pauseButton);
    EXPECT_TRUE(loop->active);
    click(loop, track);
    EXPECT_TRUE(loop->isChecked());
    editor.replayButton->select();
    EXPECT_TRUE(loop->active);
}

TEST_F(PadEditorTest, TheTitleNamesThePadWhateverItsNameAndTheRecordPageLeadsBack)
{
    editor.setName(QStringLiteral("Air Horn"));
    EXPECT_EQ(editor.titleText(), QStringLiteral("Sample A1"));

    EXPECT_FALSE(editor.leaveRecordPage());
    editor.setSavedMode(AppSampleDialog::BleepFile);
    editor.setMode(AppSampleDialog::Recorded);
    editor.updatePage();
    EXPECT_TRUE(editor.leaveRecordPage());
    EXPECT_EQ(editor.mode(), AppSampleDialog::BleepFile);
    EXPECT_TRUE(editor.bleepFileSelector->isVisible());
}

TEST_F(PadEditorTest, TheLayoutAt200By427)
{
    EXPECT_EQ(editor.elementRect(E::Title), QRect(20, 20, 160, 20));
    EXPECT_EQ(editor.nameInput->geometry(), QRect(20, 77, 160, 18));
    EXPECT_EQ(editor.colorSelector->geometry(), QRect(20, 122, 160, 112));
    EXPECT_EQ(editor.sampleModeButton->geometry(), QRect(20, 261, 80, 30));
    EXPECT_EQ(editor.bleepModeButton->geometry(), QRect(100, 261, 80, 30));
    EXPECT_EQ(editor.stopButton->geometry(), QRect(20, 318, 53, 30));
    EXPECT_EQ(editor.replayButton->geometry(), QRect(126, 318, 53, 30));
    // Anchored to the box's bottom: 10 px up from its bottom edge.
    EXPECT_EQ(editor.hotkeySelector->geometry(), QRect(20, 389, 160, 18));
    EXPECT_EQ(editor.elementRect(E::HotkeyCaption), QRect(20, 372, 160, 12));
    EXPECT_EQ(editor.playButton->geometry(), QRect(70, 202, 60, 60));
    // At the content area's bottom, which the layout lets reach past the box's inner margin.
    EXPECT_EQ(editor.cancelButton->geometry(), QRect(20, 403, 160, 12));
    EXPECT_EQ(editor.saveButton->geometry(), QRect(20, 381, 160, 12));
}

// The mixer screen's area is as short as 427 px at the smallest window: the editor then grows
// upward so that no row of a page lies over the hotkey rows, and at the height it needs no less.
TEST_F(PadEditorTest, AnAreaTooShortGrowsUpwardUntilNoPageRowLiesOverTheHotkeyRows)
{
    const int needed = AppSampleDialog::heightNeeded(200);
    struct Case
    {
        int areaHeight, top, height;
    };
    for (const Case &c : {Case{427, 138 - (needed - 427), needed}, Case{needed, 138, needed},
                          Case{560, 138, 560}, Case{40, 0, 178}}) {
        SCOPED_TRACE(c.areaHeight);
        const QRect area(700, 138, 200, c.areaHeight);
        const QRect placed = AppSampleDialog::placedIn(area);
        EXPECT_EQ(placed, QRect(700, c.top, 200, c.height));
    }
    // The bound is tight: a pixel less and the Sample page's loop switch reaches into the gap
    // above the hotkey caption; the Bleep page's file field ends above it too.
    for (const int height : {needed, needed - 1}) {
        SCOPED_TRACE(height);
        editor.resize(200, height);
        editor.setMode(AppSampleDialog::SampleMode);
        editor.updatePage();
        const int hotkeyTop = editor.elementRect(E::HotkeyCaption).top();
        EXPECT_EQ(editor.loopSwitch->geometry().bottom() + AppSampleDialog::Gap < hotkeyTop,
                  height == needed);
        EXPECT_LT(editor.bleepFileSelector->geometry().bottom() + AppSampleDialog::Gap, hotkeyTop);
    }
}

TEST(PadEditorWidgets, GridCellsCutEqualCellsAndLeaveTheRestRightAndBottom)
{
    const GridCells three{QRect(0, 0, 100, 30), 3, 1};
    EXPECT_EQ(three.cell(0, 0), QRect(0, 0, 33, 30));
    EXPECT_EQ(three.cell(1, 0), QRect(33, 0, 33, 30));
    EXPECT_EQ(three.cell(2, 0), QRect(66, 0, 33, 30));
    const GridCells offset{QRect(10, 20, 41, 21), 2, 2};
    EXPECT_EQ(offset.cell(1, 1), QRect(30, 30, 20, 10));
}

TEST(PadEditorWidgets, APaletteClickUsesQuartersOfTheWholeSizeAndStaysInsideThePalette)
{
    AppSampleDialogColorSelector palette;
    palette.resize(101, 101);
    const auto colours = ColorChoserProperties::standardPalette();
    const struct
    {
        QPoint at;
        int index;
    } cases[] = {
        {{100, 100}, 15}, // column and row 4 by division: the last cell
        {{1, 1}, 0},
        {{26, 0}, 1}, // on the drawn gap between the first two cells
        {{99, 30}, 7},
    };
    for (const auto &c : cases) {
        click(&palette, c.at);
        EXPECT_EQ(palette.selectedColor(), colours[size_t(c.index)]) << c.at.x() << "," << c.at.y();
    }
}

TEST(PadEditorWidgets, TheTimerCountsSecondsAndWrapsTheMinutesAfter99)
{
    const struct
    {
        int seconds;
        const char *text;
    } cases[] = {{0, "00:00"}, {61, "01:01"}, {5999, "99:59"}, {6000, "00:00"}, {6061, "01:01"}};
    for (const auto &c : cases)
        EXPECT_EQ(AppSampleDialogTimer::textOf(c.seconds), QString::fromLatin1(c.text));
    AppSampleDialogTimer timer;
    timer.timer.start(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return timer.seconds() >= 2; }, 10000));
}

TEST(PadEditorWidgets, ABlockedButtonIgnoresClicksAndAnEmptyFileNameBlocksSave)
{
    AppSampleDialog editor;
    editor.resize(200, 427);
    editor.show();
    QSignalSpy saves(editor.saveButton, &AppSampleDialogFileSelectorButton::clicked);
    editor.recordFileChooser->lineEdit()->setText(QStringLiteral("take"));
    EXPECT_FALSE(editor.saveButton->blocked());
    editor.recordFileChooser->lineEdit()->clear();
    EXPECT_TRUE(editor.saveButton->blocked());
    click(editor.saveButton);
    EXPECT_EQ(saves.count(), 0);
}

TEST(PadEditorWidgets, TheNextRecordingNameCountsOnFromTheHighestRecordFile)
{
    QTemporaryDir folder;
    for (const char *name : {"record_0002.wav", "record_0010.wav", "myrecord_0050.wav", "record_0099.WAV"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(AppSampleDialogRecordFileChoser::nextRecordFileName(folder.path()),
              QStringLiteral("record_0011"));
    QTemporaryDir empty;
    EXPECT_EQ(AppSampleDialogRecordFileChoser::nextRecordFileName(empty.path()),
              QStringLiteral("record_0001"));
}

// The editor over a mixer screen, with the real engine loading its files.
class PadEditorFilesTest : public mixertest::MixerScreenFixture
{
protected:
    void SetUp() override
    {
        MixerScreenFixture::SetUp();
        makeScreen();
        editor = new AppSampleDialog(screen.get());
        editor->setPosition(PadId);
        editor->setGeometry(0, 0, 200, 427);
        editor->show();
        selector = editor->sampleFileSelector;
        selector->hideButtons(); // as the pad leaves a loaded editor
        selector->showButtons();
        FileDialogs::existingFile = [this](const FileDialogs::Request &request) {
            dialogFilter = request.filter;
            return chosenFile;
        };
        // Answers the mixer screen's message dialog whenever it waits.
        answerer.setInterval(0);
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            ColorDialog *dialog = screen->messageDialog();
            if (dialog->isRunning()) {
                messages.append(dialog->text());
                dialog->finish(1);
            }
        });
        answerer.start();
    }
    void TearDown() override
    {
        answerer.stop();
        MixerScreenFixture::TearDown();
    }

    // Writes a file of the test's folder.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The number of frames the engine holds for the pad, -1 for none.
    int loadedFrames()
    {
        QMutexLocker lock(&engine->engineLock());
        const juce::AudioBuffer<float> *sample = engine->mixer()->loadedSample(PadId);
        return sample ? sample->getNumSamples() : -1;
    }

    // "Load File" with the file the dialog answers; waits for `results` load results.
    void loadFile(const QString &path, int results = 0)
    {
        chosenFile = path;
        QSignalSpy loaded(engine, &AudioEngine::audioSampleLoaded);
        click(selector->loadButton());
        EXPECT_TRUE(QTest::qWaitFor([&] { return loaded.count() >= results; }, 20000));
    }

    // One second of a quiet tone as an Ogg Vorbis file at 44100 Hz.
    QString writeOgg(const QString &name)
    {
        const QString path = filePath(name);
        auto stream
            = std::make_unique<juce::FileOutputStream>(juce::File(juce::String::fromUTF8(path.toUtf8())));
        juce::OggVorbisAudioFormat ogg;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            ogg.createWriterFor(stream.get(), 44100.0, 1, 16, {}, 5));
        EXPECT_NE(writer, nullptr);
        if (writer == nullptr)
            return path;
        stream.release();
        std::vector<float> tone(44100);
        for (size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.1f * std::sin(float(i) * 0.1f);
        const float *channels[] = {tone.data()};
        EXPECT_TRUE(writer->writeFromFloatArrays(channels, 1, 44100));
        return path;
    }

    // A good file, loaded as the pad's sound.
    void loadPrevious()
    {
        previous = write(QStringLiteral("previous.wav"), handMadeWav(48000, 16, 4800, 4800));
        loadFile(previous, 1);
        ASSERT_EQ(loadedFrames(), 4800);
        ASSERT_EQ(selector->filePath(), previous);
    }

    static inline const QString PadId = QStringLiteral("A1");
    AppSampleDialog *editor = nullptr;
    AppSampleDialogFileSelector *selector = nullptr;
    FileDialogs::Replacement dialogs;
    QString chosenFile;
    QString dialogFilter;
    QString previous;
    QTimer answerer;
    QStringList messages;
};

QUILLON_TEST_LABELS(PadEditorFilesTest, gui);

TEST_F(PadEditorFilesTest, AGoodFileIsLoadedBeforeTheEditorClosesAndACancelledDialogChangesNothing)
{
    loadPrevious();
    EXPECT_EQ(dialogFilter, QStringLiteral("Audio files (*.wav *.mp3 *.ogg)"));
    EXPECT_FALSE(selector->buttonsShown());

    selector->setFilePath(QString()); // cleared by a click on the field
    const QString cleared = selector->filePath();
    loadFile(QString());
    EXPECT_EQ(selector->filePath(), cleared);
    EXPECT_TRUE(selector->buttonsShown());
    EXPECT_EQ(loadedFrames(), 4800);
    EXPECT_TRUE(messages.isEmpty());
}

// Files from outside: each refused one is named with its reason, and the pad keeps its file
// and its sound; none is read whole to find out.
TEST_F(PadEditorFilesTest, FilesFromOutsideAreCheckedBeforeThePadsSoundIsTouched)
{
    loadPrevious();
    // Far below the 2 GiB a whole read would take; AddressSanitizer keeps freed memory a while.
    const long peakBoundKb = testsupport::underAddressSanitizer() ? 512 * 1024 : 64 * 1024;
    const QByteArray whole = handMadeWav(48000, 16, 9600, 9600);
    std::mt19937 random(53);
    QByteArray noise(4096, '\0');
    for (char &byte : noise)
        byte = static_cast<char>(random() & 0xFF);
    ASSERT_TRUE(QDir().mkpath(filePath(QStringLiteral("folder.wav"))));
    const QString sparse = filePath(QStringLiteral("sparse.wav"));
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(handMadeWav(48000, 16, 1000, 1000));
        ASSERT_TRUE(file.resize(qint64(2) << 30)); // 2 GiB, nearly all of it holes
    }
    const QString fifo = filePath(QStringLiteral("fifo.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct
    {
        const char *name;
        QString path;
        int frames; // -1: refused
        const char *reason = nullptr; // the end of the message, where it matters
    } cases[] = {
        {"a missing file", filePath(QStringLiteral("missing.wav")), -1, "The file does not exist."},
        {"a named pipe", fifo, -1, "It is not a regular file."},
        {"a folder", filePath(QStringLiteral("folder.wav")), -1, "It is not a regular file."},
        {"x.txt", write(QStringLiteral("x.txt"), whole), -1, "Only .wav, .mp3 and .ogg files can be loaded."},
        {"no sound in it", write(QStringLiteral("silent.wav"), handMadeWav(48000, 16, 0, 0)), -1,
         "It holds no sound."},
        {"zero bytes", write(QStringLiteral("empty.wav"), QByteArray()), -1},
        {"random bytes", write(QStringLiteral("noise.wav"), noise), -1},
        {"1 Hz", write(QStringLiteral("slow.wav"), handMadeWav(1, 16, 200, 200)), -1},
        {"10 MHz", write(QStringLiteral("fast.wav"), handMadeWav(10000000, 16, 48000, 48000)), -1},
        {"2^31 frames", write(QStringLiteral("huge.wav"), handMadeWav(48000, 8, 0x80000000u, 1000)), -1},
        {"cut in half", write(QStringLiteral("half.wav"), whole.left(whole.size() / 2)), -1},
        {"11 minutes", write(QStringLiteral("long.wav"), handMadeWav(8000, 8, 660 * 8000, 660 * 8000)), -1},
        {"a sparse 2 GiB file", sparse, -1},
        {"random bytes named .ogg", write(QStringLiteral("noise.ogg"), noise), -1},
        {"x.WAV", write(QStringLiteral("x.WAV"), whole), 9600},
        {"blanks and accents", write(QStringLiteral("Fanfare für Élise 2.wav"), whole), 9600},
        {"Ogg Vorbis at 44100 Hz", writeOgg(QStringLiteral("tone.ogg")), 48000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        loadFile(c.path, c.frames >= 0 ? 1 : 0);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        EXPECT_LT(after.ru_maxrss - before.ru_maxrss, peakBoundKb) << "kB more at the peak";
        if (c.frames < 0) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.front().contains(QFileInfo(c.path).fileName()))
                << messages.front().toStdString();
            if (c.reason != nullptr) {
                EXPECT_TRUE(messages.front().endsWith(QLatin1String(c.reason)))
                    << messages.front().toStdString();
            }
            EXPECT_EQ(selector->filePath(), previous);
            EXPECT_EQ(loadedFrames(), 4800);
        } else {
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_EQ(selector->filePath(), c.path);
            EXPECT_NEAR(loadedFrames(), c.frames, 2);
        }
    }
    // The engine's own reading gives up on the large file before reading it.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_EQ(SampleFiles::decode(sparse), nullptr);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, peakBoundKb);
}

// "Load File" is reached on a pad that has a file by a click on the file field, which empties
// it: the pad's file stays the pad's until another is accepted, and a refused one brings it back.
TEST_F(PadEditorFilesTest, AFileClearedByTheFieldsClickComesBackWhenTheNextOneIsRefused)
{
    loadPrevious();
    QSignalSpy loaded(engine, &AudioEngine::audioSampleLoaded);
    click(selector);
    ASSERT_TRUE(selector->filePath().isEmpty());
    ASSERT_TRUE(selector->buttonsShown());
    loadFile(write(QStringLiteral("notes.txt"), handMadeWav(48000, 16, 2400, 2400)));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(selector->filePath(), previous);
    EXPECT_FALSE(selector->buttonsShown()) << "the field shows the file again";
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_EQ(loadedFrames(), 4800);

    // A file the engine fails on after the check gives way to the pad's file too.
    click(selector);
    {
        QMutexLocker lock(&engine->engineLock());
        chosenFile = write(QStringLiteral("next.wav"), handMadeWav(48000, 16, 2400, 2400));
        click(selector->loadButton());
        engine->mixer()->addDecodedSample(PadId, makeSample(1234, 0.5f));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded.count() >= 2 && messages.size() == 2; }, 20000));
    EXPECT_EQ(selector->filePath(), previous);
    EXPECT_EQ(loadedFrames(), 4800);

    // A cleared field that the user leaves empty stays empty: the pad loses its file.
    click(selector);
    loadFile(QString());
    EXPECT_TRUE(selector->filePath().isEmpty());
}

TEST_F(PadEditorFilesTest, ALoadThatFailsAfterTheCheckIsReportedAndThePreviousFileLoadsAgain)
{
    loadPrevious();
    const QString next = write(QStringLiteral("next.wav"), handMadeWav(48000, 16, 2400, 2400));
    QSignalSpy loaded(engine, &AudioEngine::audioSampleLoaded);
    {
        // Another load takes the pad's id before the engine registers the new file, which
        // then fails there although its header was right.
        QMutexLocker lock(&engine->engineLock());
        chosenFile = next;
        click(selector->loadButton());
        EXPECT_EQ(selector->filePath(), next);
        engine->mixer()->addDecodedSample(PadId, makeSample(1234, 0.5f));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return loaded.count() >= 2 && !messages.isEmpty(); }, 20000));
    EXPECT_FALSE(loaded.at(0).at(1).toBool());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("next.wav")));
    EXPECT_EQ(selector->filePath(), previous);
    EXPECT_TRUE(loaded.at(1).at(1).toBool());
    EXPECT_EQ(loadedFrames(), 4800);
}

// Where the desktop has no global keyboard state, the first capture says so in the mixer
// screen's message dialog; later captures go ahead without it, and chords are kept as usual.
TEST_F(PadEditorFilesTest, TheFirstCaptureOnADesktopWithoutHotkeysTellsTheUserOnce)
{
    AppSampleHotkeys::instance()->setSource(std::make_unique<platform::UnavailableKeyboardState>(),
                                            platform::WaylandHotkeysMessage);
    AppSampleHotkeySelector *field = editor->hotkeySelector;
    for (int capture = 0; capture < 2; ++capture) {
        click(field, field->iconRect().center());
        EXPECT_TRUE(field->isCapturing());
        QTest::keyPress(field, Qt::Key_G);
        QTest::keyRelease(field, Qt::Key_G);
    }
    EXPECT_EQ(messages, QStringList({platform::WaylandHotkeysMessage}));
    EXPECT_EQ(field->hotkey(), int(Qt::Key_G));
    AppSampleHotkeys::instance()->setSource(nullptr);
}

// Drives an editor shown in a window through a run of changes: every mode and back, clicks on
// the mode, play-style and colour controls, a captured hotkey, the recording timer running,
// and at the end a page other than the one first painted, where stale captions would show.
void driveThroughChanges(AppSampleDialog *editor)
{
    for (int mode : {0, 1, 2, 3, 4, 5, 3}) {
        editor->setMode(mode);
        editor->updatePage();
        QCoreApplication::processEvents();
    }
    click(editor->bleepModeButton);
    click(editor->sampleModeButton);
    click(editor->colorSelector, QPoint(70, 70));
    click(editor->replayButton);
    QTest::mouseMove(editor->stopButton);
    click(editor->hotkeySelector, editor->hotkeySelector->iconRect().center());
    QTest::keyPress(editor->hotkeySelector, Qt::Key_Control);
    QTest::keyPress(editor->hotkeySelector, Qt::Key_F5, Qt::ControlModifier);
    QTest::keyRelease(editor->hotkeySelector, Qt::Key_F5, Qt::ControlModifier);
    editor->recordingTimer->setSeconds(0);
    editor->setMode(AppSampleDialog::Recording);
    editor->updatePage();
    editor->recordingTimer->timer.setInterval(5);
    editor->recordingTimer->timer.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return editor->recordingTimer->seconds() >= 3; }, 10000));
    editor->recordingTimer->timer.stop();
    editor->setSavedMode(AppSampleDialog::BleepFile);
    EXPECT_TRUE(editor->leaveRecordPage());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->hotkeySelector->chordText(), QStringLiteral("Ctrl+F5"));
}

// The editor with a loaded file, in a window of Qt's offscreen platform: the window's backing
// store, the sum of every partial repaint, equals a fresh paint.
TEST_F(PadEditorFilesTest, TheShownWindowEqualsAFreshPaintAfterARunOfChanges)
{
    AppSampleHotkeys::instance()->setSource(nullptr);
    loadPrevious();
    QWidget window;
    window.resize(200, 427);
    editor->setParent(&window);
    editor->setGeometry(0, 0, 200, 427);
    editor->show();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    driveThroughChanges(editor);
    EXPECT_EQ(stalePixels(window), 0);
    EXPECT_EQ(selector->filePath(), previous);
}

// The same on an X server: the pixels the server holds for the window after the run. The test
// program draws offscreen, so it runs this test again in a process of its own on Qt's X11
// platform, against an X server of its own.
TEST(PadEditorLiveWindow, TheWindowOnAnXServerEqualsAFreshPaintAfterARunOfChanges)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        if (!rerunOnOwnXServer(QStringLiteral("PadEditorLiveWindow.*")))
            GTEST_SKIP() << "no X server of our own (Xvfb)";
        return;
    }
    AppSampleHotkeys::instance()->setSource(nullptr);
    QWidget window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setGeometry(0, 0, 200, 427);
    auto *editor = new AppSampleDialog(&window);
    editor->setPosition(QStringLiteral("C7"));
    editor->sampleFileSelector->setFilePath(QStringLiteral("/home/user/Sounds/air horn.wav"));
    editor->sampleFileSelector->hideButtons();
    editor->setGeometry(0, 0, 200, 427);
    editor->show();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    driveThroughChanges(editor);
    EXPECT_EQ(stalePixelsOnceShown(window), 0);
}

} // namespace
