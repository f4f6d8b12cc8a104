// The journal of fader writes: what a crash leaves on disk comes back at the next start, a
// damaged journal gives up only what is damaged, and folding leaves the settings file exactly
// as a plain sync would.

#include "SettingsTestFixture.h"

#include "settings/ChannelSettings.h"
#include "settings/MixerState.h"
#include "settings/SettingsJournal.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

using settingstest::readBytes;
using settingstest::replaceFileWith;
using settingstest::StoreTest;

namespace {

using SettingsJournal::Replay;

const QString Game = QStringLiteral("Game");

QString volumeKey(SubmixID submix)
{
    return QStringLiteral("V2/current_settings/channels/Game/")
        + ChannelKeys::perSubmix(ChannelKeys::VolumePrefix, submix);
}

float storedVolume(SubmixID submix)
{
    float volume = -1.0f;
    SettingsStore::channelVolume(submix, Game, volume);
    return volume;
}

class JournalTest : public StoreTest
{
protected:
    QString journal() const { return SettingsStore::journalPath(storeFile()); }

    // A store file on disk, then a drag that leaves its steps in the journal only.
    void drag(int steps)
    {
        SettingsStore::setChannelMute(Submix::Stream, Game, true);
        for (int v = 1; v <= steps; ++v)
            SettingsStore::setChannelVolume(Submix::Stream, Game, float(v));
        // Two writes that reach the disk together.
        SettingsStore::WriteBatch step;
        SettingsStore::setSubmixVolume(Submix::VirtualMix1, 33.5f);
        SettingsStore::setChannelLinkedDelta(Submix::Monitor, Game, -5.25f);
    }

    // What a crash would leave: the files as they are on disk now, put back after the store
    // has been closed (which folds the journal).
    void crashAndRestart()
    {
        const QByteArray file = readBytes(storeFile());
        const bool hasJournal = QFile::exists(journal());
        const QByteArray journalBytes = readBytes(journal());
        SettingsStore::destroyInstance();
        replaceFileWith(storeFile(), file);
        if (hasJournal)
            replaceFileWith(journal(), journalBytes);
        SettingsStore::createInstance();
    }
};

} // namespace

TEST_F(JournalTest, DragStepsLeftInTheJournalByACrashComeBack)
{
    drag(40);
    // The steps did not rewrite the settings file; they are in the journal.
    const QByteArray fileBeforeCrash = readBytes(storeFile());
    EXPECT_FALSE(fileBeforeCrash.contains("volume_0=40"));
    ASSERT_TRUE(QFile::exists(journal()));

    crashAndRestart();

    EXPECT_EQ(storedVolume(Submix::Stream), 40.0f);
    EXPECT_EQ(SettingsStore::loadCurrentMixerState().submixes[Submix::VirtualMix1].volume, 33.5f);
    float delta = 0.0f;
    SettingsStore::channelLinkedDelta(Submix::Monitor, Game, delta);
    EXPECT_EQ(delta, -5.25f);
    // Folded at the start: the file holds them and the journal is gone.
    EXPECT_FALSE(QFile::exists(journal()));
    EXPECT_TRUE(readBytes(storeFile()).contains("volume_0=40"));
}

TEST_F(JournalTest, AJournalFollowsTheFileWhenAnotherQSettingsWritesItDuringADrag)
{
    drag(5);
    {
        const std::unique_ptr<QSettings> view = storeFileView();
        view->setValue(QStringLiteral("V2/written_by_a_peer"), 1);
        view->sync();
    }
    SettingsStore::setChannelVolume(Submix::Stream, Game, 6.0f);

    crashAndRestart();

    EXPECT_EQ(storedVolume(Submix::Stream), 6.0f);
    EXPECT_TRUE(readBytes(storeFile()).contains("written_by_a_peer=1"));
}

TEST_F(JournalTest, FoldWritesWhatAPlainSyncWritesAndRemovesTheJournal)
{
    SettingsStore::setChannelMute(Submix::Stream, Game, true);
    const QString reference = filePath(QStringLiteral("reference.conf"));
    ASSERT_TRUE(QFile::copy(storeFile(), reference));

    drag(25);
    SettingsStore::foldJournal();
    EXPECT_FALSE(QFile::exists(journal()));
    {
        QSettings plain(reference, QSettings::IniFormat);
        for (int v = 1; v <= 25; ++v)
            plain.setValue(volumeKey(Submix::Stream), storedFloatText(float(v)));
        plain.setValue(QStringLiteral("V2/current_settings/submixes/2/volume"), 33.5f);
        plain.setValue(QStringLiteral("V2/current_settings/channels/Game/linked_delta_1"),
                       storedFloatText(-5.25f));
        plain.sync();
    }
    EXPECT_EQ(readBytes(storeFile()), readBytes(reference));
}

TEST_F(JournalTest, OtherWritesTheIdleTimeAndClosingFoldTheJournal)
{
    drag(3);
    ASSERT_TRUE(QFile::exists(journal()));
    SettingsStore::setChannelSolo(Submix::Stream, Game, true);
    EXPECT_FALSE(QFile::exists(journal()));
    EXPECT_TRUE(readBytes(storeFile()).contains("volume_0=3"));

    SettingsStore::setChannelVolume(Submix::Stream, Game, 4.0f);
    ASSERT_TRUE(QFile::exists(journal()));
    // Qt's own deferred write of pending changes does not rewrite the file after each step.
    QCoreApplication::processEvents();
    EXPECT_FALSE(readBytes(storeFile()).contains("volume_0=4"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(journal()); }, 5000));
    EXPECT_TRUE(readBytes(storeFile()).contains("volume_0=4"));

    SettingsStore::setChannelVolume(Submix::Stream, Game, 5.0f);
    SettingsStore::destroyInstance();
    EXPECT_FALSE(QFile::exists(journal()));
    EXPECT_TRUE(readBytes(storeFile()).contains("volume_0=5"));
    SettingsStore::createInstance();
}

TEST_F(JournalTest, AJournalOlderThanTheFileIsNotApplied)
{
    // A crash after the file was written and before its journal was removed: the file is
    // newer than every change in the journal.
    drag(10);
    const QByteArray staleJournal = readBytes(journal());
    SettingsStore::foldJournal();
    {
        SettingsStore::Access access{LayoutGroups::CurrentSettings, LayoutGroups::Channels, Game};
        access.setValue(ChannelKeys::perSubmix(ChannelKeys::VolumePrefix, Submix::Stream),
                        storedFloatText(77.0f));
    }
    SettingsStore::destroyInstance();
    replaceFileWith(journal(), staleJournal);
    SettingsStore::createInstance();

    EXPECT_EQ(storedVolume(Submix::Stream), 77.0f);
    EXPECT_FALSE(QFile::exists(journal()));
}

TEST_F(JournalTest, DamagedJournalsGiveUpOnlyWhatIsDamaged)
{
    drag(2);
    const QByteArray file = readBytes(storeFile());
    const QByteArray intact = readBytes(journal());
    SettingsStore::foldJournal();
    const SettingsJournal::BaseFile base = SettingsJournal::baseFileOf(file);
    const int headerAndFirst = SettingsJournal::HeaderSize
        + SettingsJournal::encodeRecord(volumeKey(0), storedFloatText(1.0f)).size();
    QByteArray flipped = intact;
    flipped[headerAndFirst + 12] = char(flipped[headerAndFirst + 12] ^ 0x20); // inside the second record
    QByteArray badHeader = intact;
    badHeader[10] = char(badHeader[10] ^ 1);

    // The drag wrote four records: volumes 1 and 2, the submix volume, the link offset.
    const struct
    {
        const char *name;
        QByteArray journal;
        Replay::Header header;
        int records;
        bool damaged;
        bool damageBeforeEnd;
    } cases[] = {
        {"intact", intact, Replay::Header::Valid, 4, false, false},
        {"last record cut off", intact.left(intact.size() - 3), Replay::Header::Valid, 3, true, false},
        {"garbage after the end", intact + QByteArray(37, '\xA7') + "TQJR\x05", Replay::Header::Valid, 4,
         true, false},
        {"garbage inside", intact.left(headerAndFirst) + "TQJRxxxxgarbage" + intact.mid(headerAndFirst),
         Replay::Header::Valid, 4, true, true},
        {"a bit flipped in a record", flipped, Replay::Header::Valid, 3, true, true},
        {"header damaged", badHeader, Replay::Header::Damaged, 0, false, false},
        {"header only", intact.left(SettingsJournal::HeaderSize), Replay::Header::Valid, 0, false, false},
        {"empty", QByteArray(), Replay::Header::Damaged, 0, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Replay replay = SettingsJournal::replaySettingsJournal(c.journal, base);
        EXPECT_EQ(replay.header, c.header);
        EXPECT_EQ(replay.records.size(), c.records);
        EXPECT_EQ(replay.damagedBytes > 0, c.damaged);
        EXPECT_EQ(replay.damageBeforeEnd, c.damageBeforeEnd);
    }
    EXPECT_EQ(SettingsJournal::replaySettingsJournal(intact,
                                                     SettingsJournal::BaseFile{base.size, base.checksum + 1})
                  .header,
              Replay::Header::OtherBase);

    // Through the store's start: the intact changes are applied, damage inside the journal
    // is kept beside it for a look, a cut-off end is dropped.
    SettingsStore::destroyInstance();
    replaceFileWith(storeFile(), file);
    replaceFileWith(journal(), flipped);
    SettingsStore::createInstance();
    EXPECT_EQ(storedVolume(Submix::Stream), 1.0f); // the record of volume 2 is lost
    EXPECT_EQ(SettingsStore::loadCurrentMixerState().submixes[Submix::VirtualMix1].volume, 33.5f);
    EXPECT_FALSE(QFile::exists(journal()));
    EXPECT_EQ(readBytes(journal() + QStringLiteral(".damaged")), flipped);

    SettingsStore::destroyInstance();
    replaceFileWith(storeFile(), file);
    replaceFileWith(journal(), intact + QByteArray(5, '\xFF'));
    SettingsStore::createInstance();
    EXPECT_EQ(storedVolume(Submix::Stream), 2.0f);
    EXPECT_FALSE(QFile::exists(journal()));

    // A journal whose header is damaged cannot be tied to the file: nothing is applied, and
    // it is kept.
    SettingsStore::destroyInstance();
    replaceFileWith(storeFile(), file);
    replaceFileWith(journal(), badHeader);
    SettingsStore::createInstance();
    EXPECT_EQ(storedVolume(Submix::Stream), 0.0f);
    EXPECT_FALSE(QFile::exists(journal()));
    EXPECT_EQ(readBytes(journal() + QStringLiteral(".damaged")), badHeader);
}
