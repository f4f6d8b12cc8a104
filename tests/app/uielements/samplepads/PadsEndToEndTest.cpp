// The pads from the screen to the sound: the real engine on the simulated hardware's manual
// clock, the real store in a temporary HOME, the Samples channel and the Stream output at 0 dB,
// and the Stream endpoint captured to a WAV file. Pads are clicked with QTest, and their hotkeys
// pressed through XTest on an X server of the test's own; a recording made in the pad editor is
// saved and played back.
#include "PadScreenTestSupport.h"

#include "platform/KeyboardState.h"
#include "settings/AppSettings.h"
#include "settings/SettingsStore.h"
#include "support/LiveWindow.h"
#include "support/TestLabels.h"
#include "uielements/kit/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

// Last: it brings Xlib, whose macros have everyday names.
#include "XTestKeyboard.h"

namespace {

using padtest::PadScreenFixture;

constexpr int Block = 480;

// Where a capture holds sound, and how loud it peaks.
struct Sound
{
    int start = -1; // first sample above the floor, -1 for silence
    int length = 0; // samples from the first to the last above the floor
    float peakDb = -200.0f;
};

Sound soundIn(const std::vector<float> &samples)
{
    Sound sound;
    float peak = 0.0f;
    int last = -1;
    for (int i = 0; i < int(samples.size()); ++i) {
        const float level = std::abs(samples[size_t(i)]);
        if (level <= 1e-4f)
            continue;
        if (sound.start < 0)
            sound.start = i;
        last = i;
        peak = std::max(peak, level);
    }
    if (sound.start >= 0) {
        sound.length = last - sound.start + 1;
        sound.peakDb = 20.0f * std::log10(peak);
    }
    return sound;
}

class PadsEndToEndTest : public PadScreenFixture
{
protected:
    void SetUp() override
    {
        PadScreenFixture::SetUp();
        SamplePadSettings tone
            = samplePad(QStringLiteral("tone"),
                        writeWav(QStringLiteral("tone.wav"), padtest::sine(1.0f, 1000.0f, -12.0f)));
        tone.hotkey = Qt::Key_F5;
        tone.modifier = 0;
        SettingsStore::saveSamplePad(QStringLiteral("A1"), tone);
        SamplePadSettings bleep = bleepPad(QStringLiteral("bleep"));
        bleep.hotkey = Qt::Key_F6;
        bleep.modifier = 0;
        SettingsStore::saveSamplePad(QStringLiteral("A2"), bleep);
        SettingsStore::saveSamplePad(QStringLiteral("A3"), samplePad(QStringLiteral("take"), QString()));
        AppSettings settings = SettingsStore::loadAppSettings();
        settings.app_folder = filePath(QStringLiteral("Quillon"));
        SettingsStore::saveAppSettings(settings);
        startScreen();
        ASSERT_TRUE(engine->isMixerRunning());
    }

    SignalSink &stream() { return *mixertest::simulator().sink(mixertest::mixEndpoint(Submix::Stream)); }

    void startCapture()
    {
        QString error;
        ASSERT_TRUE(stream().captureToWavFile(filePath(QStringLiteral("stream.wav")), 48000.0, &error))
            << error.toStdString();
    }

    // Ends the capture and reads its left side back from the file.
    std::vector<float> captured()
    {
        stream().setMeterOnly();
        double rate = 0.0;
        const std::vector<std::vector<float>> channels
            = readTestWav(filePath(QStringLiteral("stream.wav")), &rate);
        EXPECT_EQ(rate, 48000.0);
        return channels.empty() ? std::vector<float>() : channels[0];
    }

    void click(AppSample *pad) { QTest::mouseClick(pad, Qt::LeftButton, {}, pad->playRect().center()); }
};

QUILLON_TEST_LABELS(PadsEndToEndTest, e2e);

TEST_F(PadsEndToEndTest, AClickPlaysTheSampleWholeAtItsLevelAndASecondClickEndsItAtOnce)
{
    startCapture();
    click(pad(QStringLiteral("A1")));
    advance(1500);
    const Sound whole = soundIn(captured());
    ASSERT_GE(whole.start, 0) << "the pad sounds";
    EXPECT_NEAR(whole.peakDb, -12.0f, 0.1f);
    EXPECT_NEAR(whole.length, 48000, Block);
    EXPECT_EQ(pad(QStringLiteral("A1"))->state(), AppSample::Ready) << "its end was reported";

    startCapture();
    click(pad(QStringLiteral("A1")));
    advance(300);
    click(pad(QStringLiteral("A1")));
    advance(500);
    const Sound cut = soundIn(captured());
    EXPECT_NEAR(cut.length, 14400, Block);
    EXPECT_NEAR(cut.peakDb, -12.0f, 0.1f);
}

// A Bleep sounds from its press to that press's release, wherever the pointer is let go, and the
// pad shows meanwhile that it plays; a click afterwards is one short bleep.
TEST_F(PadsEndToEndTest, ABleepPressedOnItsCircleStopsWhenReleasedOutsideItAndShowsItPlays)
{
    AppSample *bleep = pad(QStringLiteral("A2"));
    const QRect circle = bleep->playRect();
    const QImage ready = bleep->grab().toImage().copy(circle);
    startCapture();
    QTest::mousePress(bleep, Qt::LeftButton, {}, circle.center());
    QEvent leave(QEvent::Leave); // the pointer leaves the pad with the button held
    QApplication::sendEvent(bleep, &leave);
    advance(300);
    EXPECT_EQ(bleep->state(), AppSample::Playing);
    EXPECT_GT(livewindow::differingPixels(bleep->grab().toImage().copy(circle), ready, 8),
              circle.width() * circle.height() / 2)
        << "the circle shows that it plays";
    QTest::mouseRelease(bleep, Qt::LeftButton, {}, bleep->rect().bottomRight() + QPoint(30, 30));
    advance(500);
    const Sound held = soundIn(captured());
    ASSERT_GE(held.start, 0) << "the bleep sounds";
    EXPECT_NEAR(held.length, 14400, Block) << "and ends with the release";
    EXPECT_EQ(bleep->state(), AppSample::Ready);
    EXPECT_EQ(livewindow::differingPixels(bleep->grab().toImage().copy(circle), ready), 0);

    startCapture();
    QTest::mousePress(bleep, Qt::LeftButton, {}, circle.center());
    advance(200);
    QTest::mouseRelease(bleep, Qt::LeftButton, {}, circle.center());
    advance(500);
    EXPECT_NEAR(soundIn(captured()).length, 9600, Block);
}

// Two edits of one pad closed before the engine took in the first file: the second file plays,
// and nothing is said about the first.
TEST_F(PadsEndToEndTest, TheLastOfTwoLoadsAskedInARowWinsWithoutAFalseFailure)
{
    const QString first = writeWav(QStringLiteral("first.wav"), padtest::sine(1.0f, 440.0f, -12.0f));
    const QString second = writeWav(QStringLiteral("second.wav"), padtest::sine(0.5f, 440.0f, -6.0f));
    AppSample *p = pad(QStringLiteral("A3"));
    QSignalSpy loaded(engine, &AudioEngine::audioSampleLoaded);
    {
        // The engine registers a file only under its lock: held, it keeps the first file from
        // arriving before the second is asked for.
        QMutexLocker lock(&engine->engineLock());
        for (const QString &file : {first, second}) {
            p->openEditor();
            p->editor()->sampleFileSelector->setFilePath(file);
            QTest::mouseClick(screen->blockingOverlay(), Qt::LeftButton, {}, QPoint(5, 300));
        }
    }
    ASSERT_TRUE(eventually([&] { return loaded.count() >= 2 && p->state() == AppSample::Ready; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    SamplePadSettings stored;
    SettingsStore::loadSamplePad(QStringLiteral("A3"), stored);
    EXPECT_EQ(stored.file_path, second);

    startCapture();
    click(p);
    advance(1500);
    const Sound played = soundIn(captured());
    EXPECT_NEAR(played.peakDb, -6.0f, 0.1f) << "the second file";
    EXPECT_NEAR(played.length, 24000, Block);
}

// The recording flow as a user goes through it: Record New, record, stop after two seconds of
// the mix, Save with the proposed name; the pad then plays the take.
TEST_F(PadsEndToEndTest, ARecordingOfTheStreamMixIsSavedAsRecord0001AndPlaysBackAtItsLevel)
{
    SignalSource *channelA = mixertest::simulator().source(StravonEndpoints::ChannelEndpoints[0]);
    channelA->setSine(440.0, 0.1f); // -20 dBFS
    AppSample *take = pad(QStringLiteral("A3"));
    AppSampleDialog *editor = take->editor();
    take->openEditor();
    editor->sampleFileSelector->setFilePath(QString());
    QTest::mouseClick(editor->sampleFileSelector->recordButton(), Qt::LeftButton);
    ASSERT_EQ(editor->mode(), AppSampleDialog::RecordIdle);
    QTest::mouseClick(editor->playButton, Qt::LeftButton);
    advance(2000);
    ASSERT_EQ(editor->mode(), AppSampleDialog::Recording);
    QTest::mouseClick(editor->playButton, Qt::LeftButton);
    ASSERT_EQ(editor->mode(), AppSampleDialog::Recorded);
    EXPECT_EQ(editor->recordFileChooser->lineEdit()->text(), QStringLiteral("record_0001"));
    QSignalSpy completed(engine, &AudioEngine::audioSampleSaveOperationCompleted);
    QTest::mouseClick(editor->saveButton, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return editor->mode() == AppSampleDialog::SampleMode; }));
    ASSERT_EQ(completed.count(), 1);
    EXPECT_TRUE(completed[0][2].toBool());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    const QString file
        = QDir(filePath(QStringLiteral("Quillon"))).filePath(QStringLiteral("record_0001.wav"));
    EXPECT_EQ(editor->sampleFileSelector->filePath(), file);
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(
        formats.createReaderFor(juce::File(juce::String::fromUTF8(file.toUtf8().constData()))));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->sampleRate, 48000.0);
    EXPECT_EQ(reader->numChannels, 2u);
    EXPECT_EQ(reader->bitsPerSample, 32u);
    EXPECT_TRUE(reader->usesFloatingPointData);
    EXPECT_NEAR(double(reader->lengthInSamples), 96000.0, 480.0) << "2.0 s within 10 ms";
    const std::vector<std::vector<float>> recorded = readTestWav(file);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_NEAR(soundIn(recorded[0]).peakDb, -20.0f, 0.1f);
    EXPECT_NEAR(soundIn(recorded[1]).peakDb, -20.0f, 0.1f);

    // Closing the editor stores the new file and the pad loads it.
    QTest::mouseClick(screen->blockingOverlay(), Qt::LeftButton, {}, QPoint(5, 300));
    ASSERT_TRUE(eventually([&] { return take->state() == AppSample::Ready; }));
    SamplePadSettings stored;
    SettingsStore::loadSamplePad(QStringLiteral("A3"), stored);
    EXPECT_EQ(stored.file_path, file);
    channelA->setSilence();
    advance(100);
    startCapture();
    click(take);
    advance(2500);
    const Sound played = soundIn(captured());
    EXPECT_NEAR(played.peakDb, -20.0f, 0.1f);
    EXPECT_NEAR(played.length, 96000, 2 * Block);
}

// "Load File" on a pad that has a file, as a user reaches it: a click on the file field empties
// it. Files the pad cannot play (no sound in it, a named pipe, a text file) are refused with the
// reason, and closing the editor then leaves the pad its sound; a capital suffix loads and plays.
TEST_F(PadsEndToEndTest, ARefusedFileLeavesThePadItsSoundAndACapitalSuffixPlays)
{
    FileDialogs::Replacement dialogs;
    QString chosen;
    FileDialogs::existingFile = [&chosen](const FileDialogs::Request &) { return chosen; };
    AppSample *tone = pad(QStringLiteral("A1"));
    AppSampleDialog *editor = tone->editor();
    AppSampleDialogFileSelector *field = editor->sampleFileSelector;
    const QString tonePath = filePath(QStringLiteral("tone.wav"));
    const QString fifo = filePath(QStringLiteral("fifo.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString silent = filePath(QStringLiteral("silent.wav"));
    {
        QFile file(silent);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(handMadeWav(48000, 16, 0, 0));
    }
    // Opens the editor, clears the field and chooses the file; the message shown, if any.
    const auto choose = [&](const QString &file, bool accepted) {
        messages.clear();
        tone->openEditor();
        QTest::mouseClick(field, Qt::LeftButton);
        EXPECT_TRUE(field->buttonsShown());
        chosen = file;
        QSignalSpy loaded(engine, &AudioEngine::audioSampleLoaded);
        QTest::mouseClick(field->loadButton(), Qt::LeftButton);
        if (accepted) {
            EXPECT_TRUE(eventually([&] { return loaded.count() == 1; }));
        }
        QTest::mouseClick(screen->blockingOverlay(), Qt::LeftButton, {}, QPoint(5, 300));
        EXPECT_FALSE(editor->isVisible());
        return messages.value(0);
    };
    const struct
    {
        QString file;
        const char *reason;
    } refused[] = {
        {silent, "It holds no sound."},
        {fifo, "It is not a regular file."},
        {writeWav(QStringLiteral("notes.txt"), padtest::sine(0.5f, 1000.0f, -6.0f)),
         "Only .wav, .mp3 and .ogg files can be loaded."},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.reason);
        EXPECT_TRUE(choose(c.file, false).endsWith(QLatin1String(c.reason)))
            << messages.join('\n').toStdString();
        SamplePadSettings stored;
        SettingsStore::loadSamplePad(QStringLiteral("A1"), stored);
        EXPECT_EQ(stored.file_path, tonePath);
        ASSERT_TRUE(eventually([&] { return tone->state() == AppSample::Ready; }));
        startCapture();
        click(tone);
        advance(1500);
        const Sound sound = soundIn(captured());
        EXPECT_NEAR(sound.peakDb, -12.0f, 0.1f) << "the pad's own sound";
        EXPECT_NEAR(sound.length, 48000, Block);
    }

    const QString loud = writeWav(QStringLiteral("LOUD.WAV"), padtest::sine(0.5f, 1000.0f, -6.0f));
    EXPECT_TRUE(choose(loud, true).isEmpty()) << messages.join('\n').toStdString();
    ASSERT_TRUE(eventually([&] { return tone->state() == AppSample::Ready; }));
    startCapture();
    click(tone);
    advance(1000);
    const Sound sound = soundIn(captured());
    EXPECT_NEAR(sound.peakDb, -6.0f, 0.1f) << "the new file plays";
    EXPECT_NEAR(sound.length, 24000, Block);
}

// The editor closes while the engine has yet to answer the load of the file chosen in it: the
// pad stays loading through that answer and asks for its own load after it (asked at once, it
// was refused for the id the editor's load then held), so a click once it is ready plays the
// file and nothing is reported as failed.
TEST_F(PadsEndToEndTest, AnEditorClosedBeforeItsFileIsLoadedLeavesThePadLoadingUntilItPlaysTheFile)
{
    FileDialogs::Replacement dialogs;
    const QString loud = writeWav(QStringLiteral("LOUD.WAV"), padtest::sine(0.5f, 1000.0f, -6.0f));
    FileDialogs::existingFile = [&loud](const FileDialogs::Request &) { return loud; };
    AppSample *tone = pad(QStringLiteral("A1"));
    AppSampleDialogFileSelector *field = tone->editor()->sampleFileSelector;
    // The pad's state as the pad grid has handed on each answer for it.
    QList<int> statesAtAnswers;
    QObject probe;
    QObject::connect(engine, &AudioEngine::audioSampleLoaded, &probe, [&](const QString &id, bool) {
        if (id == QLatin1String("A1"))
            statesAtAnswers.append(tone->state());
    });
    messages.clear();
    tone->openEditor();
    QTest::mouseClick(field, Qt::LeftButton);
    {
        // The engine answers no load until the editor has closed.
        QMutexLocker engineBusy(&engine->engineLock());
        QTest::mouseClick(field->loadButton(), Qt::LeftButton);
        QTest::mouseClick(screen->blockingOverlay(), Qt::LeftButton, {}, QPoint(5, 300));
    }
    ASSERT_FALSE(tone->editor()->isVisible());
    ASSERT_TRUE(eventually([&] { return statesAtAnswers.size() == 2; }));
    EXPECT_EQ(statesAtAnswers, QList<int>({AppSample::Loading, AppSample::Ready}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    startCapture();
    click(tone);
    advance(1000);
    const Sound sound = soundIn(captured());
    EXPECT_NEAR(sound.peakDb, -6.0f, 0.1f);
    EXPECT_NEAR(sound.length, 24000, Block);
}

// The hotkeys through the desktop's keyboard: XTest presses on an X server of the test's own,
// read by the X11 source the pads poll.
class PadHotkeysEndToEndTest : public PadsEndToEndTest
{
protected:
    void SetUp() override
    {
        QString whyNot;
        if (!keyboard.start(&whyNot))
            GTEST_SKIP() << whyNot.toStdString();
        PadsEndToEndTest::SetUp();
        ASSERT_TRUE(keyboard.attach(platform::X11KeyboardMode::FollowEvents));
    }

    // Presses or releases a key on the server and polls until the pads have seen it.
    void key(KeySym symbol, bool down) { ASSERT_TRUE(keyboard.key(symbol, down)); }

    XTestKeyboard keyboard;
};

QUILLON_TEST_LABELS(PadHotkeysEndToEndTest, e2e);

TEST_F(PadHotkeysEndToEndTest, HotkeysPlayASampleAndSoundABleepForAsLongAsTheKeyIsHeld)
{
    startCapture();
    key(XK_F5, true);
    key(XK_F5, false);
    advance(1500);
    const Sound sample = soundIn(captured());
    EXPECT_NEAR(sample.peakDb, -12.0f, 0.1f);
    EXPECT_NEAR(sample.length, 48000, Block);

    startCapture();
    key(XK_F6, true);
    advance(300);
    key(XK_F6, false);
    advance(300);
    const Sound bleep = soundIn(captured());
    ASSERT_GE(bleep.start, 0) << "the bleep sounds";
    EXPECT_NEAR(bleep.length, 14400, Block);
}

} // namespace
