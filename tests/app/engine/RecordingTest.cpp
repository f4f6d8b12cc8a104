/*
 * Covers recording a submix into the mixer's recording buffer, its progress and stop reports,
 * saving it to a WAV file that also replaces a pad's sample, previewing it, and the engine's
 * queued load and save commands. RecordingTest drives an AudioMixer from SampleMixerFixture with
 * configure, play and the recorded callbacks, one block per play call. SampleCommandTest drives a
 * whole AudioEngine through its slots by name and collects the signals it emits in SampleResults.
 * A recording stays in the mixer until a save consumes it or a cancel empties it, so each test
 * sets up its own.
 */
#include "SampleTestSupport.h"

#include "engine/AudioEngine.h"
#include "engine/SampleSlot.h"
#include "support/TestLabels.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <thread>

namespace {

// Recordings of the Stream submix, made by playing a pad on it.
class RecordingTest : public SampleMixerFixture
{
protected:
    // Records `length` samples of a pad whose sample i is (i + 1) / 65536, in blocks of
    // `block`, then stops.
    void record(int length, int block = Block)
    {
        // Two outputs, so Monitor exists for the preview tests. The ramp plays on Stream while it
        // records; the loop plays whole blocks until at least `length` samples are in, e.g. 4800
        // takes ten blocks of 480.
        configure({Submix::Stream, Submix::Monitor}, block);
        mixer.registerSample(Source, makeSample(length, 0.0f, true));
        mixer.triggerSample(Source, Submix::Stream);
        ASSERT_TRUE(mixer.startRecording(Submix::Stream));
        for (int done = 0; done < length; done += block)
            play(Submix::Stream, block);
        mixer.stopRecording(Submix::Stream);
        ASSERT_GE(mixer.recordedLength(), length);
    }

    // The value the ramp pad holds at sample i, so recordings and previews can be checked sample
    // by sample.
    static float rampValue(int i) { return static_cast<float>(i + 1) / 65536.0f; }

    const QString Source = QStringLiteral("source");
    const QString Pad = QStringLiteral("C1");
    TestFolder folder;
};

QUILLON_TEST_LABELS(RecordingTest, realtime);
TEST_F(RecordingTest, ARecordingHoldsTheSubmixAsHeardAndReportsProgressEvery1440Samples)
{
    record(4800);
    // About half the gain, set after the recording: the checks below show the buffer keeps the
    // level it was recorded at.
    mixer.setSubmixVolume(Submix::Stream, -6.0206f);
    EXPECT_EQ(mixer.recordedLength(), 4800);
    for (int i = 0; i < 4800; i += 61)
        ASSERT_NEAR(mixer.recordingBuffer().getSample(1, i), rampValue(i), 1e-6) << i;
    // One report per 1440 samples at 48 kHz: 4800 samples pass 1440, 2880 and 4320, that is 30, 60
    // and 90 ms.
    ASSERT_EQ(callbacks.recordingProgress.size(), 3);
    const int expectedMs[] = {30, 60, 90};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(callbacks.recordingProgress.at(k).first, Submix::Stream);
        EXPECT_EQ(callbacks.recordingProgress.at(k).second, expectedMs[k]);
    }
    // Stopped: further blocks add nothing.
    play(Submix::Stream);
    EXPECT_EQ(mixer.recordedLength(), 4800);
}

TEST_F(RecordingTest, AFullRecordingStopsAt600SecondsAndSaysSoOneBlockLater)
{
    // Blocks of 48000 samples: 600 of them fill the buffer exactly.
    configure({Submix::Stream}, 48000);
    ASSERT_TRUE(mixer.startRecording(Submix::Stream));
    for (int k = 0; k < 600; ++k)
        play(Submix::Stream, 48000);
    EXPECT_EQ(mixer.recordedLength(), SampleTiming::RecordingCapacitySamples);
    EXPECT_TRUE(callbacks.recordingStopped.isEmpty());
    EXPECT_EQ(callbacks.recordingProgress.last().second, 600000);

    // The block after the buffer filled detaches the recorder and reports the stop once, with the
    // full 600000 ms; later blocks report nothing more.
    play(Submix::Stream, 48000);
    ASSERT_EQ(callbacks.recordingStopped.size(), 1);
    EXPECT_EQ(callbacks.recordingStopped.first(), qMakePair(Submix::Stream, 600000));
    EXPECT_EQ(outputOf(Submix::Stream).recorder(), nullptr);
    play(Submix::Stream, 48000);
    EXPECT_EQ(callbacks.recordingStopped.size(), 1);
    EXPECT_EQ(mixer.recordedLength(), SampleTiming::RecordingCapacitySamples);
}

TEST_F(RecordingTest, StartingOnAnotherSubmixDetachesTheRecorderFirst)
{
    configure({Submix::Stream, Submix::Monitor});
    ASSERT_TRUE(mixer.startRecording(Submix::Stream));
    play(Submix::Stream);
    // Restarting on Monitor drops Stream's earlier block: the 480 counted are Monitor's one block.
    ASSERT_TRUE(mixer.startRecording(Submix::Monitor));
    EXPECT_EQ(outputOf(Submix::Stream).recorder(), nullptr);
    play(Submix::Stream);
    play(Submix::Monitor);
    EXPECT_EQ(mixer.recordedLength(), 480) << "only the Monitor output records";
    // Virtual Mix 2 has no output, so there is nothing to record it from.
    EXPECT_FALSE(mixer.startRecording(Submix::VirtualMix2)) << "no output";
}

TEST_F(RecordingTest, SavingAfterCancelWritesNoFileAndReturnsFalse)
{
    record(960);
    mixer.cancelRecording(Submix::Stream);
    EXPECT_EQ(mixer.recordedLength(), 0);
    AudioSampleStatus status;
    const QString path = folder.path(QStringLiteral("record_0001.wav"));
    EXPECT_FALSE(mixer.saveRecording(Pad, path, status));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(mixer.isSampleLoaded(Pad));
    // Hidden files are counted too, so no temporary file may be left behind.
    EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

TEST_F(RecordingTest, TheFileHoldsTheRecordingUnfadedAndThePadAFadedCopyWhenLongerThan480)
{
    // 480 and 481 are recorded as single blocks, just at and just past the fade length; 4800 in
    // blocks of 480.
    for (const int length : {480, 481, 4800}) {
        record(length, length == 4800 ? Block : length);
        // Registered before saving, so the save must replace an existing pad sample.
        mixer.registerSample(Pad, makeSample(100, 0.9f)); // the pad's earlier sample
        const int recorded = mixer.recordedLength();
        std::vector<float> recording(mixer.recordingBuffer().getReadPointer(0),
                                     mixer.recordingBuffer().getReadPointer(0) + recorded);

        const QString path = folder.path(QStringLiteral("record_%1.wav").arg(length));
        AudioSampleStatus status;
        ASSERT_TRUE(mixer.saveRecording(Pad, path, status)) << length;
        EXPECT_EQ(mixer.recordedLength(), 0) << "the recording is consumed";
        EXPECT_FALSE(status.playing);
        EXPECT_EQ(status.positionMs, 0);
        EXPECT_EQ(status.durationMs, SampleTiming::msFromSamples(recorded));

        double rate = 0.0;
        const auto file = readTestWav(path, &rate);
        ASSERT_EQ(file.size(), 2u);
        EXPECT_EQ(rate, 48000.0);
        EXPECT_EQ(file[0], recording) << "the file is the recording, bit for bit";

        const juce::AudioBuffer<float> *pad = mixer.loadedSample(Pad);
        ASSERT_NE(pad, nullptr);
        ASSERT_EQ(pad->getNumSamples(), recorded);
        for (int i = 0; i < recorded; ++i) {
            float gain = 1.0f;
            // Only recordings longer than FadeSamples are faded: a 480-ms ramp in and out over the
            // first and last 480 samples, multiplied where they overlap.
            if (recorded > SampleTiming::FadeSamples) {
                if (i < 480)
                    gain *= static_cast<float>(i) / 480.0f;
                if (i >= recorded - 480)
                    gain *= 1.0f - static_cast<float>(i - (recorded - 480)) / 480.0f;
            }
            ASSERT_NEAR(pad->getSample(0, i), recording[static_cast<size_t>(i)] * gain, 1e-6)
                << length << " at " << i;
            ASSERT_EQ(pad->getSample(1, i), pad->getSample(0, i));
        }
        if (recorded == 481) {
            // With 481 samples the ramps meet in the middle: at i = 240 the gain is 240/480 times
            // 1 - 239/480, about 0.25, well under 0.51.
            EXPECT_EQ(pad->getSample(0, 0), 0.0f);
            EXPECT_LT(pad->getSample(0, 240), recording[240] * 0.51f) << "the ramps overlap";
        }
    }
}

TEST_F(RecordingTest, ASaveThatCannotBeWrittenFailsAndKeepsTheRecordingThePadAndTheOldFile)
{
    record(4800);
    mixer.registerSample(Pad, makeSample(100, 0.9f));
    AudioSampleStatus status;

    // A folder that cannot exist: its parent is a regular file.
    QFile blocker(folder.path(QStringLiteral("not a folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(
        mixer.saveRecording(Pad, folder.path(QStringLiteral("not a folder/record_0001.wav")), status));
    EXPECT_EQ(mixer.saveFailure(), QStringLiteral("Not a directory")) << "the system's reason";

    // A disk that fills up halfway: the old file stays as it was and no part-file is left.
    const QString path = folder.path(QStringLiteral("record_0002.wav"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("the old recording");
    old.close();
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with "File too large" instead of killing
    // the test process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 8192 bytes is far less than 4800 stereo samples take, so the write fails partway.
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved2 = mixer.saveRecording(Pad, path, status);
    // Limit and handler are restored before any check, so a failed check cannot leave them in
    // place.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(saved2);
    EXPECT_EQ(mixer.saveFailure(), QStringLiteral("File too large"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the old recording"));
    old.close();
    // The blocker file and the old file: no temporary part-file remains.
    EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << QDir(folder.dir.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();

    EXPECT_EQ(mixer.recordedLength(), 4800) << "the recording is kept";
    ASSERT_NE(mixer.loadedSample(Pad), nullptr);
    EXPECT_EQ(mixer.loadedSample(Pad)->getNumSamples(), 100) << "and so is the pad's sample";

    // Once the disk has room the same save replaces the old file.
    ASSERT_TRUE(mixer.saveRecording(Pad, path, status));
    EXPECT_EQ(readTestWav(path).at(0).size(), 4800u);
}

// A save cut short (the process killed while it wrote) left its temporary file behind: the next
// save into the folder removes it.
TEST_F(RecordingTest, ASaveRemovesTheTemporaryFilesThatEarlierSavesLeftBehind)
{
    // A hidden temporary file such as a save cut short would leave; the folder must hold only the
    // new recording afterwards.
    QFile leftover(folder.path(QStringLiteral(".record_0001_temp5e1f00d.wav")));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    record(960);
    AudioSampleStatus status;
    ASSERT_TRUE(mixer.saveRecording(Pad, folder.path(QStringLiteral("record_0002.wav")), status));
    EXPECT_EQ(QDir(folder.dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("record_0002.wav")});
}

TEST_F(RecordingTest, SavingDetachesARecorderThatIsStillAttached)
{
    configure({Submix::Stream});
    ASSERT_TRUE(mixer.startRecording(Submix::Stream));
    play(Submix::Stream);
    AudioSampleStatus status;
    // Saving while the recorder is attached detaches it and consumes the recording, so the next
    // block adds nothing.
    ASSERT_TRUE(mixer.saveRecording(Pad, folder.path(QStringLiteral("r.wav")), status));
    EXPECT_EQ(outputOf(Submix::Stream).recorder(), nullptr);
    play(Submix::Stream);
    EXPECT_EQ(mixer.recordedLength(), 0);
}

TEST_F(RecordingTest, ThePreviewPlaysTheRecordingOnTheSamplesChannelAndReportsItsEnd)
{
    record(1000);
    // Unloading the source leaves the preview as the only thing heard on Monitor.
    mixer.unloadSample(Source);
    callbacks.clear();
    mixer.startPreview(Submix::Monitor);
    std::vector<float> heard;
    for (int k = 0; k < 4; ++k) {
        const auto block = play(Submix::Monitor);
        heard.insert(heard.end(), block.begin(), block.end());
    }
    const int recorded = mixer.recordedLength();
    // Three blocks of 480 were played to cover 1000 samples, so the recording is 1440 long and
    // ends in 440 zeros.
    ASSERT_EQ(recorded, 1440);
    for (int i = 0; i < 1000; i += 37)
        ASSERT_NEAR(heard[static_cast<size_t>(i)], rampValue(i), 1e-6) << i;
    // Four blocks are 1920 samples; past 1440 the preview has ended and the output is silent.
    EXPECT_EQ(heard[1500], 0.0f);
    EXPECT_EQ(callbacks.previewStopped, QList<SubmixID>{Submix::Monitor});
    EXPECT_EQ(mixer.recordedLength(), recorded) << "a preview keeps the recording";

    // Stopped by hand: silence, and no report.
    callbacks.clear();
    mixer.startPreview(Submix::Monitor);
    play(Submix::Monitor);
    mixer.stopPreview();
    EXPECT_EQ(play(Submix::Monitor), std::vector<float>(480, 0.0f));
    EXPECT_TRUE(callbacks.previewStopped.isEmpty());

    // An empty recording ends at once.
    mixer.cancelRecording(Submix::Stream);
    mixer.startPreview(Submix::Stream);
    play(Submix::Stream);
    EXPECT_EQ(callbacks.previewStopped, QList<SubmixID>{Submix::Stream});
}

// A preview while another submix records: the recording stops where it is, so the two output
// threads never share the buffer or its positions (ThreadSanitizer watches this test).
TEST_F(RecordingTest, APreviewStopsARecordingRunningOnAnotherOutput)
{
    configure({Submix::Stream, Submix::Monitor});
    // 48000 samples, so the pad is still playing when the recording is cut off.
    mixer.registerSample(Source, makeSample(48000, 0.0f, true));
    mixer.triggerSample(Source, Submix::Stream);
    ASSERT_TRUE(mixer.startRecording(Submix::Stream));
    for (int k = 0; k < 3; ++k)
        play(Submix::Stream);
    mixer.startPreview(Submix::Monitor);
    EXPECT_EQ(outputOf(Submix::Stream).recorder(), nullptr);
    EXPECT_EQ(mixer.recordedLength(), 3 * Block);

    // The Stream output reports to callbacks of its own, so that only the engine's data is
    // shared between the two threads.
    QuietCallbacks streamReports;
    // The Stream output gets its own callbacks so the two threads do not share the fixture's.
    outputOf(Submix::Stream).resetForOpening(outputOf(Submix::Stream).name(), &streamReports);
    std::vector<float> heard;
    std::thread recordingSide([&] {
        for (int k = 0; k < 4; ++k)
            play(Submix::Stream);
    });
    for (int k = 0; k < 4; ++k) {
        const auto block = play(Submix::Monitor);
        heard.insert(heard.end(), block.begin(), block.end());
    }
    recordingSide.join();
    EXPECT_EQ(mixer.recordedLength(), 3 * Block);
    for (int i = 0; i < 3 * Block; i += 53)
        ASSERT_NEAR(heard[static_cast<size_t>(i)], rampValue(i), 1e-6) << i;
    // Past the 1440 recorded samples the preview has ended, and the recording did not grow while
    // Stream kept playing.
    EXPECT_EQ(heard[3 * Block + 10], 0.0f);
    EXPECT_EQ(callbacks.previewStopped, QList<SubmixID>{Submix::Monitor});
}

// What the engine's sample signals said, received on this thread: the engine emits them on
// its own thread, and the connection queues them here.
struct SampleResults
{
    struct Result
    {
        QString id;
        AudioSampleStatus status;
        bool ok;
    };

    // The context object lives on this thread, so both connections queue; the results arrive only
    // while this thread processes events.
    explicit SampleResults(AudioEngine &engine)
    {
        QObject::connect(&engine, &AudioEngine::audioSampleLoaded, &context,
                         [this](const QString &id, bool ok) {
                             results.append({id, {}, ok});
                         });
        QObject::connect(&engine, &AudioEngine::audioSampleSaveOperationCompleted, &context,
                         [this](const QString &id, AudioSampleStatus status, bool ok) {
                             results.append({id, status, ok});
                         });
    }
    // Waits until `count` results arrived; they may have come before the wait began.
    bool waitFor(int count)
    {
        // Five seconds at most; qWait processes events, which is how the queued results get
        // appended.
        QDeadlineTimer deadline(5000);
        while (results.size() < count && !deadline.hasExpired())
            QTest::qWait(5);
        return results.size() >= count;
    }

    QObject context;
    QList<Result> results;
};

// The engine's command slots run the load and the save on its thread, under the engine lock
// but without ever waiting for it.
class SampleCommandTest : public ::testing::Test
{
protected:
    // A fresh mixer with no device started; the slots work on it directly.
    void SetUp() override { engine.setMixer(std::make_unique<AudioMixer>()); }

    AudioEngine engine;
    // Declared after the engine so it can connect in its initializer, and destroyed before it.
    SampleResults results{engine};
    TestFolder folder;
};

QUILLON_TEST_LABELS(SampleCommandTest, realtime);

TEST_F(SampleCommandTest, LoadingReportsItsResultAndWaitsWhileTheGuiHoldsTheEngineLock)
{
    const QString path = folder.path(QStringLiteral("pad.wav"));
    ASSERT_TRUE(writeTestWav(path, 44100.0, {std::vector<float>(4410, 0.25f)}));
    {
        QMutexLocker locker(&engine.engineLock());
        // Queued while this thread holds the engine lock: for 200 ms nothing may be reported or
        // registered.
        QMetaObject::invokeMethod(&engine, "callLoadSampleToMixer", Qt::QueuedConnection,
                                  Q_ARG(QString, QStringLiteral("A1")), Q_ARG(QString, path));
        QTest::qWait(200);
        EXPECT_TRUE(results.results.isEmpty()) << "registering needs the engine lock";
        EXPECT_FALSE(engine.mixer()->isSampleLoaded(QStringLiteral("A1")));
    }
    ASSERT_TRUE(results.waitFor(1));
    EXPECT_EQ(results.results.at(0).id, QStringLiteral("A1"));
    EXPECT_TRUE(results.results.at(0).ok);

    QMetaObject::invokeMethod(&engine, "callLoadSampleToMixer", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("A1")), Q_ARG(QString, path));
    QMetaObject::invokeMethod(&engine, "callLoadSampleToMixer", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("A2")),
                              Q_ARG(QString, path + QStringLiteral("x")));
    // A second load of A1 fails as already loaded, and a path with an extra letter fails as
    // missing.
    ASSERT_TRUE(results.waitFor(3));
    EXPECT_FALSE(results.results.at(1).ok) << "already loaded";
    EXPECT_FALSE(results.results.at(2).ok) << "no such file";

    QMutexLocker locker(&engine.engineLock());
    ASSERT_TRUE(engine.mixer()->isSampleLoaded(QStringLiteral("A1")));
    // 4410 samples at 44.1 kHz are 100 ms, which at the mixer's 48 kHz is 4800 samples.
    EXPECT_EQ(engine.mixer()->loadedSample(QStringLiteral("A1"))->getNumSamples(), 4800);
}

TEST_F(SampleCommandTest, SavingReportsTheResultWithTheNewSamplesStatus)
{
    AudioMixer &mixer = *engine.mixer();
    SampleCallbacks callbacks;
    {
        // The output is driven by hand under the engine lock: 100 blocks of 480 are 48000 samples,
        // one second.
        QMutexLocker locker(&engine.engineLock());
        ASSERT_TRUE(mixer.setConfiguration(14400, {}, {QStringLiteral("Test output")}, {Submix::Stream}));
        AudioSubmixOutput &output = *mixer.output(0);
        output.resetForOpening(QStringLiteral("Test output"), &callbacks);
        output.prepareBlocks(48000.0, 480);
        ASSERT_TRUE(mixer.startRecording(Submix::Stream));
        for (int k = 0; k < 100; ++k) {
            DeviceBlock device(2, 480);
            runOutput(output, device);
        }
        mixer.stopRecording(Submix::Stream);
    }
    const QString path = folder.path(QStringLiteral("record_0001.wav"));
    QMetaObject::invokeMethod(&engine, "callSaveRecordedSampleToFileOffload", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("D8")), Q_ARG(QString, path));
    ASSERT_TRUE(results.waitFor(1));
    EXPECT_EQ(results.results.at(0).id, QStringLiteral("D8"));
    EXPECT_EQ(results.results.at(0).status.durationMs, 1000);
    EXPECT_TRUE(results.results.at(0).ok);
    EXPECT_TRUE(QFileInfo::exists(path));

    // Nothing left to save.
    QMetaObject::invokeMethod(&engine, "callSaveRecordedSampleToFileOffload", Qt::QueuedConnection,
                              Q_ARG(QString, QStringLiteral("D8")), Q_ARG(QString, path));
    ASSERT_TRUE(results.waitFor(2));
    EXPECT_FALSE(results.results.at(1).ok);
    QMutexLocker locker(&engine.engineLock());
    EXPECT_EQ(mixer.saveFailure(), QStringLiteral("There is no recording to save."));
}

} // namespace
