/*
 * Tests how the sample mixer loads audio files and plays pads, and the file helpers it relies on.
 * Loading tests write WAV and Ogg files into a TestFolder and check which files are accepted. They
 * also check that mono becomes two equal channels and that other rates are converted to 48000 Hz
 * without changing the length in time. The file tests cover named pipes, the removal of leftover
 * take files, and the lengths convertTo48k produces. Playback tests use the SampleMixerFixture:
 * play() renders one output block (480 samples unless configured otherwise) and callbacks records
 * stop, progress and level reports. These check play styles, loops, progress rate, muting,
 * monitoring, unloading and stopping the mixer.
 */
#include "SampleTestSupport.h"

#include "engine/SampleFiles.h"

#include <gtest/gtest.h>

#include "support/TestLabels.h"
#include <QDir>

#include <cmath>
#include <fcntl.h>
#include <future>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr double Pi = 3.14159265358979323846;

// Sample i is amplitude·sin(2π·frequency·i/rate), starting at phase zero, so a converted tone can
// be compared sample by sample with one generated directly at 48000 Hz.
std::vector<float> sine(double frequency, double rate, int count, double amplitude = 0.5)
{
    std::vector<float> samples(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        samples[static_cast<size_t>(i)]
            = static_cast<float>(amplitude * std::sin(2.0 * Pi * frequency * i / rate));
    return samples;
}

// How many leading samples of a block are not silent, and that the rest is.
int soundingSamples(const std::vector<float> &block)
{
    int sounding = 0;
    while (sounding < static_cast<int>(block.size()) && block[static_cast<size_t>(sounding)] != 0.0f)
        ++sounding;
    // Any nonzero sample after the first zero makes the result -1, so a gap inside a block fails
    // the comparison. An all-silent block gives 0.
    for (size_t i = static_cast<size_t>(sounding); i < block.size(); ++i) {
        if (block[i] != 0.0f)
            return -1;
    }
    return sounding;
}

using SampleLoadTest = SampleMixerFixture;

QUILLON_TEST_LABELS(SampleLoadTest, realtime);
TEST_F(SampleLoadTest, DuplicateIdsAndUnreadableFilesFailWithoutTouchingWhatIsLoaded)
{
    TestFolder folder;
    const auto mono = sine(440.0, 48000.0, 4800);
    ASSERT_TRUE(writeTestWav(folder.path(QStringLiteral("tone.wav")), 48000.0, {mono}));
    ASSERT_TRUE(QFile::copy(folder.path(QStringLiteral("tone.wav")), folder.path(QStringLiteral("x.WAV"))));
    ASSERT_TRUE(writeTestWav(folder.path(QStringLiteral("long.wav")), 48000.0, {sine(440.0, 48000.0, 9600)}));
    QFile junk(folder.path(QStringLiteral("junk.wav")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("RIFF\x10\0\0\0WAVEnot really");
    junk.close();
    ASSERT_TRUE(
        QFile::copy(folder.path(QStringLiteral("tone.wav")), folder.path(QStringLiteral("tone.txt"))));
    // A directory with a sample suffix, to prove that loading needs a regular file and not just a
    // matching name.
    ASSERT_TRUE(QDir(folder.path(QString())).mkdir(QStringLiteral("folder.wav")));

    ASSERT_TRUE(mixer.loadSample(QStringLiteral("A1"), folder.path(QStringLiteral("tone.wav"))));
    const juce::AudioBuffer<float> *loaded = mixer.loadedSample(QStringLiteral("A1"));
    ASSERT_NE(loaded, nullptr);
    // A mono file is loaded as two channels, each an exact copy of the file's samples.
    ASSERT_EQ(loaded->getNumChannels(), 2);
    ASSERT_EQ(loaded->getNumSamples(), 4800);
    for (int i = 0; i < 4800; ++i) {
        ASSERT_EQ(loaded->getSample(0, i), mono[static_cast<size_t>(i)]) << "a mono file plays on both sides";
        ASSERT_EQ(loaded->getSample(1, i), mono[static_cast<size_t>(i)]);
    }

    const struct
    {
        const char *id;
        const char *file;
    } refused[] = {
        {"A1", "long.wav"}, // already loaded: no reload
        {"A3", "missing.wav"}, {"A4", "junk.wav"}, // no reader accepts it
        {"A5", "tone.txt"}, // not a sample suffix
        {"A6", "folder.wav"}, // not a regular file
    };
    for (const auto &c : refused) {
        EXPECT_FALSE(mixer.loadSample(QString::fromLatin1(c.id), folder.path(QString::fromLatin1(c.file))))
            << c.file;
        // A1 stays loaded after its refused reload. Every other id must not appear at all after a
        // failed load.
        if (QString::fromLatin1(c.id) != QLatin1String("A1")) {
            EXPECT_FALSE(mixer.isSampleLoaded(QString::fromLatin1(c.id))) << c.file;
        }
    }
    // The same buffer pointer comes back, so a refused reload neither replaced nor reallocated the
    // loaded sample.
    EXPECT_EQ(mixer.loadedSample(QStringLiteral("A1")), loaded);
    EXPECT_EQ(loaded->getNumSamples(), 4800) << "the loaded sample is untouched";

    // The suffix in any letter case.
    ASSERT_TRUE(mixer.loadSample(QStringLiteral("A2"), folder.path(QStringLiteral("x.WAV"))));
    EXPECT_EQ(mixer.loadedSample(QStringLiteral("A2"))->getNumSamples(), 4800);
}

// A named pipe opened for reading waits for a writer: the engine thread never opens one. Should
// it wait, a writer comes and goes so that the test ends.
TEST(SampleFiles, ANamedPipeIsRefusedWithoutWaitingForAWriter)
{
    TestFolder folder;
    const QByteArray fifo = QFile::encodeName(folder.path(QStringLiteral("fifo.wav")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // decode runs on another thread, so a blocking open shows up as a 10 s timeout instead of
    // hanging the test. The future's value is true when decode returned null.
    auto decoded = std::async(std::launch::async,
                              [&fifo] { return SampleFiles::decode(QFile::decodeName(fifo)) == nullptr; });
    const bool waited = decoded.wait_for(std::chrono::seconds(10)) == std::future_status::timeout;
    EXPECT_FALSE(waited) << "decode waited for a writer";
    if (waited) {
        // Opening the pipe for writing lets a reader blocked in open continue, so the future can
        // finish even when the check has failed.
        const int writer = ::open(fifo.constData(), O_WRONLY);
        if (writer >= 0)
            ::close(writer);
    }
    EXPECT_TRUE(decoded.get());
    const SampleFiles::ProbeResult probe = SampleFiles::probe(QFile::decodeName(fifo));
    EXPECT_FALSE(probe.ok);
    // probe refuses the pipe with this exact reason text, without touching its data.
    EXPECT_EQ(probe.reason, QStringLiteral("It is not a regular file."));
}

// A save cut short leaves its temporary file ("." + name + "_temp" + hex + ".wav"); only files
// of that name are the program's to remove.
TEST(SampleFiles, LeftoverTakesAreRemovedAndNothingElse)
{
    TestFolder folder;
    const struct
    {
        const char *name;
        bool removed;
    } cases[] = {
        {".record_0001_temp1a2b3c4d.wav", true},
        {".my take_tempdeadbeef.wav", true},
        {".a.b_temp0.wav", true},
        {"record_0001_temp1a2b3c4d.wav", false}, // not hidden
        {".record_0001_temp1a2b3c4d.WAV", false},
        {".record_0001_tempxyz.wav", false},
        {".record_0001.wav", false},
        {"record_0001.wav", false},
        {"._temp12.wav", false},
    };
    for (const auto &c : cases) {
        QFile file(folder.path(QString::fromLatin1(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.name;
    }
    // A directory and a symbolic link whose names match the pattern must survive, because only
    // regular files are removed.
    ASSERT_TRUE(QDir(folder.path(QString())).mkdir(QStringLiteral(".folder_temp12.wav")));
    ASSERT_TRUE(QFile::link(folder.path(QStringLiteral("record_0001.wav")),
                            folder.path(QStringLiteral(".link_temp12.wav"))));

    // Only the first three names match: hidden, then a name part, "_temp", hex digits and a
    // lower-case ".wav". ".a.b_temp0.wav" shows the name may contain dots and one hex digit is
    // enough. "._temp12.wav" is kept for its empty name part.
    EXPECT_EQ(SampleFiles::removeLeftoverTakes(folder.path(QString())), 3);
    for (const auto &c : cases)
        EXPECT_EQ(QFileInfo::exists(folder.path(QString::fromLatin1(c.name))), !c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(folder.path(QStringLiteral(".folder_temp12.wav"))).isDir());
    EXPECT_TRUE(QFileInfo(folder.path(QStringLiteral(".link_temp12.wav"))).isSymLink());
    // A missing folder or an empty path removes nothing and returns 0.
    EXPECT_EQ(SampleFiles::removeLeftoverTakes(folder.path(QStringLiteral("missing"))), 0);
    EXPECT_EQ(SampleFiles::removeLeftoverTakes(QString()), 0);
}

TEST_F(SampleLoadTest, BuiltInPadSoundsLoadFromTheResources)
{
    for (const char *name : {"airhorn", "applause", "bleep_1k"}) {
        const QString id = QString::fromLatin1(name);
        // Built-in sounds load from the Qt resource system through the same loadSample call, and
        // each must report a positive duration.
        ASSERT_TRUE(mixer.loadSample(id, QStringLiteral(":/resources/sounds/%1.wav").arg(id))) << name;
        AudioSampleStatus status;
        ASSERT_TRUE(mixer.getSampleStatus(id, Submix::Stream, status));
        EXPECT_GT(status.durationMs, 0) << name;
    }
}

TEST_F(SampleLoadTest, FilesAtOtherRatesAreConvertedAndPlayAtTheirPitch)
{
    TestFolder folder;
    for (const double rate : {44100.0, 22050.0, 96000.0}) {
        const QString id = QStringLiteral("rate %1").arg(rate);
        const QString path = folder.path(id + QStringLiteral(".wav"));
        // One second of a 1000 Hz tone at each rate, so after conversion each must last exactly
        // 1000 ms and 48000 samples.
        ASSERT_TRUE(writeTestWav(path, rate, {sine(1000.0, rate, static_cast<int>(rate))}));
        ASSERT_TRUE(mixer.loadSample(id, path));
        AudioSampleStatus status;
        ASSERT_TRUE(mixer.getSampleStatus(id, Submix::Stream, status));
        EXPECT_EQ(status.durationMs, 1000) << rate;
        EXPECT_EQ(mixer.loadedSample(id)->getNumSamples(), 48000) << rate;

        // What the Stream output plays is a 1000 Hz tone at 48000 Hz, in phase from the first
        // sample (an unconverted 44100 Hz file would play at 1088 Hz).
        mixer.triggerSample(id, Submix::Stream);
        std::vector<float> played;
        for (int k = 0; k < 20; ++k) {
            const auto block = play(Submix::Stream);
            played.insert(played.end(), block.begin(), block.end());
        }
        EXPECT_LT(sineFitError(played, 1000.0, 48000.0, 200), 2e-3) << rate;
        const auto expected = sine(1000.0, 48000.0, 9600);
        // The comparison starts at sample 200. The 1000 Hz period is 48 samples, so stepping by 97
        // (2·48 + 1) moves each check one 48th of a period further along the wave.
        for (size_t i = 200; i < 9600; i += 97)
            ASSERT_NEAR(played[i], expected[i], 3e-3) << rate << " at " << i;
        mixer.stopSample(id, Submix::Stream);
    }
}

// Files from outside whose headers lie or ask too much: refused before the audio is allocated
// (a 1 Hz file would become 48000 times longer, a claimed 2^31 frames several gigabytes);
// the edges of the accepted rates load.
TEST_F(SampleLoadTest, FilesWithImpossibleRatesLengthsOrTooLittleDataAreRefused)
{
    TestFolder folder;
    // handMadeWav takes the rate, the bits per sample, the frame count the header claims and the
    // frames actually written, as the cases below use it. The fixed seed makes the random bytes
    // the same on every run.
    QByteArray whole = handMadeWav(48000, 16, 9600, 9600);
    std::mt19937 random(24);
    QByteArray noise(4096, '\0');
    for (char &byte : noise)
        byte = static_cast<char>(random() & 0xFF);
    const struct
    {
        const char *name;
        QByteArray bytes;
        int loadedLength; // -1: refused
    } cases[] = {
        {"1 Hz", handMadeWav(1, 16, 200, 200), -1},
        {"10 MHz", handMadeWav(10000000, 16, 48000, 48000), -1},
        {"2^31 frames claimed", handMadeWav(48000, 8, 0x80000000u, 1000), -1},
        {"cut in half", whole.left(whole.size() / 2), -1},
        {"header claims four times the data", handMadeWav(48000, 16, 4 * 2400, 2400), -1},
        {"zero bytes", QByteArray(), -1},
        {"an empty data chunk", handMadeWav(48000, 16, 0, 0), -1},
        {"random bytes", noise, -1},
        {"8000 Hz for more than 10 minutes", handMadeWav(8000, 8, 601 * 8000, 601 * 8000), -1},
        {"8000 Hz", handMadeWav(8000, 8, 8000, 8000), 48000},
        {"192000 Hz", handMadeWav(192000, 16, 19200, 19200), 4800},
        {"whole", whole, 9600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = QString::fromLatin1(c.name);
        const QString path = folder.path(QStringLiteral("%1.wav").arg(id));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // A refused file must both return false and leave no sample under its id, so loadedSample
        // gives null.
        EXPECT_EQ(mixer.loadSample(id, path), c.loadedLength >= 0);
        const juce::AudioBuffer<float> *loaded = mixer.loadedSample(id);
        EXPECT_EQ(loaded != nullptr ? loaded->getNumSamples() : -1, c.loadedLength);
    }
}

TEST_F(SampleLoadTest, OggVorbisFilesLoadAndAreConvertedToo)
{
    TestFolder folder;
    const QString path = folder.path(QStringLiteral("tone.ogg"));
    {
        auto stream = std::make_unique<juce::FileOutputStream>(
            juce::File(juce::String::fromUTF8(path.toUtf8().constData())));
        ASSERT_TRUE(stream->openedOk());
        juce::OggVorbisAudioFormat ogg;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            ogg.createWriterFor(stream.get(), 44100.0, 2, 16, {}, 5));
        ASSERT_NE(writer, nullptr);
        // The writer now owns the stream and deletes it, so the unique_ptr must give it up. The
        // block's end destroys the writer and finishes the file before it is loaded.
        stream.release();
        const auto tone = sine(1000.0, 44100.0, 44100);
        const float *channels[] = {tone.data(), tone.data()};
        ASSERT_TRUE(writer->writeFromFloatArrays(channels, 2, 44100));
    }
    ASSERT_TRUE(mixer.loadSample(QStringLiteral("ogg"), path));
    const juce::AudioBuffer<float> *loaded = mixer.loadedSample(QStringLiteral("ogg"));
    ASSERT_NE(loaded, nullptr);
    // One second at 44100 Hz becomes about 48000 samples. Two samples of slack allow for the lossy
    // codec's frame handling.
    EXPECT_NEAR(loaded->getNumSamples(), 48000, 2);
    std::vector<float> left(loaded->getReadPointer(0), loaded->getReadPointer(0) + loaded->getNumSamples());
    EXPECT_LT(sineFitError(left, 1000.0, 48000.0, 2000), 0.02) << "lossy, but a 1000 Hz tone";
}

class SamplePlaybackTest : public SampleMixerFixture
{
protected:
    const QString Pad = QStringLiteral("B3");
};

QUILLON_TEST_LABELS(SamplePlaybackTest, realtime);
TEST_F(SamplePlaybackTest, ASampleEndingInsideABlockStopsThereAndALoopStartsAgainInTheNextBlock)
{
    // Judging by the values checked below, sample n of this 1000-sample sample is (n + 1) / 65536,
    // so a read value shows the playback position.
    mixer.registerSample(Pad, makeSample(1000, 0.0f, true));
    mixer.triggerSample(Pad, Submix::Stream);

    std::vector<int> sounding;
    for (int k = 0; k < 4; ++k)
        sounding.push_back(soundingSamples(play(Submix::Stream)));
    // 1000 samples play as 480 + 480 + 40, and the sample stops at its end inside the third block,
    // leaving the fourth block silent.
    EXPECT_EQ(sounding, (std::vector<int>{480, 480, 40, 0}));
    ASSERT_EQ(callbacks.stopped.size(), 1);
    EXPECT_EQ(callbacks.stopped.first().id, Pad);
    EXPECT_EQ(callbacks.stopped.first().submix, Submix::Stream);
    EXPECT_FALSE(callbacks.stopped.first().status.playing);
    EXPECT_EQ(callbacks.stopped.first().status.positionMs, 0);
    // The report has the position rewound to 0 and a duration of 20 ms: 1000 samples at 48000 Hz
    // are 20.8 ms, reported as 20.
    EXPECT_EQ(callbacks.stopped.first().status.durationMs, 20);

    callbacks.clear();
    mixer.setSamplePlayStyle(Pad, 0, true);
    mixer.triggerSample(Pad, Submix::Stream);
    std::vector<std::vector<float>> blocks;
    for (int k = 0; k < 4; ++k)
        blocks.push_back(play(Submix::Stream));
    EXPECT_EQ(soundingSamples(blocks[2]), 40) << "the loop does not restart within the block";
    EXPECT_NEAR(blocks[2][39], 1000.0f / 65536.0f, 1e-6);
    EXPECT_NEAR(blocks[3][0], 1.0f / 65536.0f, 1e-6) << "it starts again with the next block";
    // The second block continues at sample 481, so playback runs without a jump across block
    // borders.
    EXPECT_NEAR(blocks[1][0], 481.0f / 65536.0f, 1e-6);
    EXPECT_TRUE(callbacks.stopped.isEmpty());
    AudioSampleStatus status;
    ASSERT_TRUE(mixer.getSampleStatus(Pad, Submix::Stream, status));
    EXPECT_TRUE(status.playing);
    EXPECT_TRUE(status.loop);
    // The fourth block replayed samples 1..480 from the start, so the position is 480 samples,
    // which is 10 ms.
    EXPECT_EQ(status.positionMs, 10);
}

TEST_F(SamplePlaybackTest, EachPlayStyleAnswersPressesAsItsTableSays)
{
    mixer.registerSample(Pad, makeSample(48000, 0.0f, true));
    struct Press
    {
        int blocksBefore; // blocks played before the press
        bool playing; // after the press
        int positionMs; // after the press
        int reportAtMs; // -1: no stop report
    };
    const struct
    {
        int style;
        bool loop;
        std::vector<Press> presses;
    } styles[] = {
        // "stop": plays from the start, stops and rewinds, plays from the start again.
        {0, false, {{0, true, 0, -1}, {2, false, 0, 0}, {1, true, 0, -1}}},
        // "pause": plays, pauses where it is, resumes there.
        {1, false, {{0, true, 0, -1}, {2, false, 20, 20}, {1, true, 20, -1}}},
        // "repeat": every press starts again, never stops, never reports; loop is forced off.
        {2, true, {{0, true, 0, -1}, {2, true, 0, -1}, {1, true, 0, -1}}},
    };
    for (const auto &c : styles) {
        // Stopping first keeps one style's playing state from carrying into the next style's first
        // press.
        mixer.stopSample(Pad, Submix::Stream);
        mixer.setSamplePlayStyle(Pad, c.style, c.loop);
        callbacks.clear();
        for (const Press &press : c.presses) {
            for (int k = 0; k < press.blocksBefore; ++k)
                play(Submix::Stream);
            // Cleared just before the press, so any stop report seen below was caused by that
            // press alone.
            callbacks.stopped.clear();
            mixer.triggerSample(Pad, Submix::Stream);
            AudioSampleStatus status;
            ASSERT_TRUE(mixer.getSampleStatus(Pad, Submix::Stream, status));
            EXPECT_EQ(status.playing, press.playing) << "style " << c.style;
            EXPECT_EQ(status.positionMs, press.positionMs) << "style " << c.style;
            EXPECT_EQ(status.playStyle, c.style);
            EXPECT_EQ(status.loop, c.style == 2 ? false : c.loop) << "style " << c.style;
            if (press.reportAtMs < 0) {
                EXPECT_TRUE(callbacks.stopped.isEmpty()) << "style " << c.style;
                continue;
            }
            ASSERT_EQ(callbacks.stopped.size(), 1) << "style " << c.style;
            const AudioSampleStatus reported = callbacks.stopped.first().status;
            EXPECT_FALSE(reported.playing);
            EXPECT_EQ(reported.positionMs, press.reportAtMs) << "style " << c.style;
            EXPECT_EQ(reported.playStyle, c.style);
            EXPECT_EQ(reported.durationMs, 1000);
        }
        // The next block goes on from where the last press left the sample.
        const auto block = play(Submix::Stream);
        // Style 1 resumed at 20 ms, which is sample 960, whose value is 961/65536. The other
        // styles last started from sample 0, whose value is 1/65536.
        const float expectedFirst = c.style == 1 ? 961.0f / 65536.0f : 1.0f / 65536.0f;
        EXPECT_NEAR(block[0], expectedFirst, 1e-6) << "style " << c.style;
    }
    // Other submixes keep their own slot: nothing plays in Virtual Mix 1.
    AudioSampleStatus other;
    // Each submix has its own slot for the pad, and none of the presses above touched Virtual Mix
    // 1.
    ASSERT_TRUE(mixer.getSampleStatus(Pad, Submix::VirtualMix1, other));
    EXPECT_FALSE(other.playing);
}

TEST_F(SamplePlaybackTest, ProgressIsReportedAtMostOncePer1440Samples)
{
    for (const int block : {480, 500, 1000}) {
        configure({Submix::Stream}, block);
        mixer.registerSample(Pad, makeSample(20000, 0.25f));
        mixer.registerSample(QStringLiteral("short"), makeSample(1440, 0.25f));
        mixer.triggerSample(Pad, Submix::Stream);
        mixer.triggerSample(QStringLiteral("short"), Submix::Stream);
        // The 20000-sample pad outlasts every run, because each run plays at most 19000 samples.
        for (int k = 0; k < 19000 / block; ++k)
            play(Submix::Stream, block);
        int last = 0;
        for (const auto &report : callbacks.progress) {
            EXPECT_EQ(report.id, Pad) << "a sample of 1440 samples or fewer reports no progress";
            EXPECT_EQ(report.submix, Submix::Stream);
            EXPECT_TRUE(report.status.playing);
            // 1440 samples are 30 ms at 48000 Hz, so consecutive reports must be at least 30 ms
            // apart.
            EXPECT_GE(report.status.positionMs - last, 30) << block;
            last = report.status.positionMs;
        }
        // A report comes once per ceil(1440 / block) blocks. For a block of 500 that means 38
        // blocks / 3 = 12 reports, and for a block of 1000 it means 19 / 2 = 9.
        const int expected = (19000 / block) / ((1440 + block - 1) / block);
        EXPECT_EQ(callbacks.progress.size(), expected) << block;
    }
}

TEST_F(SamplePlaybackTest, PadsSumAndAMutedSamplesChannelKeepsThemRunningButSilentWithItsMeterAtMinus100)
{
    mixer.registerSample(Pad, makeSample(4800, 0.25f));
    mixer.registerSample(QStringLiteral("B4"), makeSample(4800, 0.125f));
    mixer.triggerSample(Pad, Submix::Stream);
    mixer.triggerSample(QStringLiteral("B4"), Submix::Stream);
    const auto both = play(Submix::Stream);
    // Pads sum into the output: 0.25 + 0.125 = 0.375.
    EXPECT_NEAR(both[0], 0.375f, 1e-5);
    EXPECT_NEAR(both[479], 0.375f, 1e-5);

    mixer.muteSamples(Submix::Stream);
    callbacks.clear();
    for (int k = 1; k < 10; ++k) {
        const auto block = play(Submix::Stream);
        EXPECT_EQ(block, std::vector<float>(480, 0.0f)) << "block " << k;
    }
    // One unmuted block plus nine muted ones make ten blocks, the full 4800 samples, so both pads
    // ended while silent and each reported its stop.
    EXPECT_EQ(callbacks.stopped.size(), 2) << "the pads ran to their end";
    EXPECT_FALSE(callbacks.progress.isEmpty());
    const auto levels = callbacks.levelsOf(SamplesChannelName);
    ASSERT_FALSE(levels.isEmpty());
    EXPECT_EQ(levels.last().leftDb, -100.0f);
    EXPECT_EQ(levels.last().rightDb, -100.0f);
    EXPECT_TRUE(levels.last().isChannel);
    EXPECT_EQ(levels.last().submix, Submix::Stream);
    EXPECT_EQ(outputOf(Submix::Stream).samplesMeter().leftDb(), -100.0f);
}

TEST_F(SamplePlaybackTest, APadOfAMonitoredSubmixPlaysOnTheMonitorOutputAndReportsForItsSubmix)
{
    mixer.registerSample(Pad, makeSample(48000, 0.5f));
    mixer.registerSample(QStringLiteral("own"), makeSample(48000, 0.125f));
    mixer.enableMonitoring(Submix::VirtualMix1);
    mixer.triggerSample(Pad, Submix::VirtualMix1);
    mixer.triggerSample(QStringLiteral("own"), Submix::Monitor);

    for (int k = 0; k < 3; ++k) {
        const auto monitored = play(Submix::Monitor);
        // While Virtual Mix 1 is monitored, the Monitor output plays that submix's pad at 0.5, not
        // Monitor's own pad at 0.125. Virtual Mix 1's own output stays silent.
        EXPECT_NEAR(monitored[0], 0.5f, 1e-5) << "Virtual Mix 1's pad, not Monitor's own";
        EXPECT_EQ(play(Submix::VirtualMix1), std::vector<float>(480, 0.0f));
    }
    ASSERT_FALSE(callbacks.progress.isEmpty());
    QList<SubmixID> progressSubmixes;
    for (const auto &report : callbacks.progress)
        progressSubmixes.append(report.submix);
    EXPECT_TRUE(progressSubmixes.contains(Submix::VirtualMix1));
    EXPECT_TRUE(progressSubmixes.contains(Submix::Monitor)) << "Monitor's own pad keeps running, unheard";

    callbacks.stopped.clear();
    // A second press on the playing pad stops it, and the report names Virtual Mix 1, the submix
    // it was triggered for, not the Monitor output it was heard on.
    mixer.triggerSample(Pad, Submix::VirtualMix1);
    ASSERT_EQ(callbacks.stopped.size(), 1);
    EXPECT_EQ(callbacks.stopped.first().submix, Submix::VirtualMix1);
    EXPECT_EQ(callbacks.stopped.first().id, Pad);

    // After monitoring, the pad plays on its own output again.
    mixer.disableMonitoring();
    mixer.triggerSample(Pad, Submix::VirtualMix1);
    EXPECT_NEAR(play(Submix::VirtualMix1)[0], 0.5f, 1e-5);
}

TEST_F(SamplePlaybackTest, UnloadingAPlayingSampleStopsItWithoutAReport)
{
    mixer.registerSample(Pad, makeSample(48000, 0.5f));
    mixer.triggerSample(Pad, Submix::Stream);
    play(Submix::Stream);
    mixer.unloadSample(Pad);
    EXPECT_FALSE(mixer.isSampleLoaded(Pad));
    // Unloading takes the sample out of playback at once: the next block is silent and no stop
    // report is sent.
    EXPECT_EQ(play(Submix::Stream), std::vector<float>(480, 0.0f));
    EXPECT_TRUE(callbacks.stopped.isEmpty());
    AudioSampleStatus status;
    EXPECT_FALSE(mixer.getSampleStatus(Pad, Submix::Stream, status));
    // Operations on what is not loaded, or on a submix without an output, change nothing.
    mixer.triggerSample(Pad, Submix::Stream);
    mixer.registerSample(Pad, makeSample(4800, 0.5f));
    mixer.triggerSample(Pad, Submix::VirtualMix2);
    EXPECT_FALSE(mixer.getSampleStatus(Pad, Submix::VirtualMix2, status));
}

TEST_F(SamplePlaybackTest, StoppingTheMixerStopsEveryPlayingSlotAndReportsEach)
{
    mixer.registerSample(Pad, makeSample(48000, 0.5f));
    mixer.registerSample(QStringLiteral("idle"), makeSample(48000, 0.5f));
    mixer.setSamplePlayStyle(Pad, 1, true);
    mixer.triggerSample(Pad, Submix::Stream);
    mixer.triggerSample(Pad, Submix::VirtualMix1);
    play(Submix::Stream);
    mixer.stop();
    // Only the two playing slots are reported, Stream before Virtual Mix 1. The idle sample was
    // never triggered and sends nothing.
    ASSERT_EQ(callbacks.stopped.size(), 2);
    EXPECT_EQ(callbacks.stopped.at(0).submix, Submix::Stream);
    EXPECT_EQ(callbacks.stopped.at(1).submix, Submix::VirtualMix1);
    for (const auto &report : callbacks.stopped) {
        EXPECT_EQ(report.id, Pad);
        EXPECT_FALSE(report.status.playing);
        EXPECT_TRUE(report.status.loop);
        EXPECT_EQ(report.status.playStyle, 1);
        // A stopped slot is rewound to 0 but keeps its loop flag and play style.
        EXPECT_EQ(report.status.positionMs, 0);
    }
    // The samples outlive the stop.
    AudioSampleStatus status;
    // The outputs are configured again after the stop, and the sample's status is still there, not
    // playing and at position 0.
    configure({Submix::Stream});
    ASSERT_TRUE(mixer.getSampleStatus(Pad, Submix::Stream, status));
    EXPECT_FALSE(status.playing);
    EXPECT_EQ(status.positionMs, 0);
}

TEST(SampleFiles, ConversionKeepsTheLengthInTime)
{
    const auto tone = sine(440.0, 44100.0, 441);
    // 441 samples at 44100 Hz are 10 ms, which is 480 samples at 48000 Hz. At 96000 Hz the 220.5
    // samples come out as 221.
    EXPECT_EQ(SampleFiles::convertTo48k(tone.data(), 441, 44100.0).size(), 480u);
    EXPECT_EQ(SampleFiles::convertTo48k(tone.data(), 441, 96000.0).size(), 221u);
    // No input samples give an empty result rather than a minimal one.
    EXPECT_TRUE(SampleFiles::convertTo48k(tone.data(), 0, 44100.0).empty());
}

} // namespace
