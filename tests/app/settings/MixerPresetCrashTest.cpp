// Mixer presets and a crash: a kill at any point where the store writes the disk leaves every
// listed preset whole, and a preset cut short by an earlier version is neither listed nor
// recalled.

#include "SettingsTestFixture.h"

#include "settings/MixerState.h"
#include "support/FileWrites.h"

#include <QFile>

using settingstest::readBytes;
using settingstest::replaceFileWith;
using settingstest::StoreTest;

namespace {

// A layout of six channels on all four mix endpoints with the factory Samples channel.
MixerState sixChannelLayout()
{
    MixerState state;
    for (const char *name : {"Mic", "Game", "Chat", "Music", "Browser", "System"}) {
        ChannelSettings channel;
        channel.name = QString::fromLatin1(name);
        channel.inputAudioDeviceName = QStringLiteral("Virtual input ") + channel.name;
        channel.color = QColor(200, 10, 30);
        channel.iconID = ChannelIcon::Discord;
        channel.volume.fill(55.0f);
        state.channels.append(channel);
    }
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        state.submixes[n].outputAudioDeviceName = StravonEndpoints::MixEndpoints[static_cast<size_t>(n)];
        state.submixes[n].volume = 70.0f;
    }
    state.samplesChannel.name = SamplesChannelName;
    state.samplesChannel.inputAudioDeviceName = SamplesChannelName;
    state.samplesChannel.volume.fill(70.0f);
    return state;
}

// What a listed preset must be to be recalled safely: the layout it was saved from.
void expectWhole(const QString &name)
{
    SCOPED_TRACE(name.toStdString());
    const MixerState preset = SettingsStore::loadMixerPreset(name);
    const MixerState current = SettingsStore::loadCurrentMixerState();
    ASSERT_EQ(preset.channels.size(), current.channels.size());
    for (SubmixID n = 0; n < Submix::Count; ++n)
        EXPECT_EQ(preset.submixes[n].outputAudioDeviceName, current.submixes[n].outputAudioDeviceName);
    EXPECT_EQ(preset.samplesChannel.inputAudioDeviceName, SamplesChannelName);
    EXPECT_EQ(preset.samplesChannel.volume[Submix::VirtualMix2], 70.0f);
}

class MixerPresetCrashTest : public StoreTest
{
protected:
    QString journal() const { return SettingsStore::journalPath(storeFile()); }

    // Runs the operation and keeps the files as they are on the disk at each of its flushes.
    // Every write of the file must be one of those flushes.
    template <typename Operation> void recordFlushes(Operation operation)
    {
        FileWrites writes(storeFile());
        int observedWrites = 0;
        QByteArray lastFile = readBytes(storeFile());
        SettingsStore::setFlushObserver([&] {
            writes.count();
            const Disk disk{readBytes(storeFile()), QFile::exists(journal()), readBytes(journal())};
            if (disk.file != lastFile)
                ++observedWrites;
            lastFile = disk.file;
            m_disk.append(disk);
        });
        operation();
        SettingsStore::setFlushObserver({});
        EXPECT_EQ(writes.count(), observedWrites) << "the file was written outside the store's flushes";
    }

    // Restarts the store on the files as they were at flush i, as after a kill there.
    void restartAtFlush(int i)
    {
        SettingsStore::destroyInstance();
        QFile::remove(journal());
        replaceFileWith(storeFile(), m_disk[i].file);
        if (m_disk[i].hasJournal)
            replaceFileWith(journal(), m_disk[i].journal);
        SettingsStore::createInstance();
    }

    int flushes() const { return static_cast<int>(m_disk.size()); }

private:
    struct Disk
    {
        QByteArray file;
        bool hasJournal = false;
        QByteArray journal;
    };
    QList<Disk> m_disk;
};

} // namespace

TEST_F(MixerPresetCrashTest, AKillAtAnyFlushOfSavingLeavesOnlyWholePresetsListed)
{
    // About 25 presets, as in a store used for a while; one of them is saved over.
    SettingsStore::writeFactoryMixerPresets();
    sixChannelLayout().saveAsCurrent();
    for (int i = 1; i <= 23; ++i)
        SettingsStore::saveCurrentAsMixerPreset(QStringLiteral("Evening %1").arg(i));

    recordFlushes([] {
        SettingsStore::saveCurrentAsMixerPreset(QStringLiteral("Late Show"));
        SettingsStore::saveCurrentAsMixerPreset(QStringLiteral("Evening 7"));
    });
    ASSERT_GE(flushes(), 2);

    for (int i = 0; i < flushes(); ++i) {
        SCOPED_TRACE(i);
        restartAtFlush(i);
        const QStringList names = SettingsStore::mixerPresetNames();
        EXPECT_GE(names.size(), 24);
        for (const QString &name : names) {
            if (name != QStringLiteral("Default") && name != QStringLiteral("Stravon"))
                expectWhole(name);
        }
        EXPECT_TRUE(names.contains(QStringLiteral("Evening 7"))) << "a preset saved over is never lost";
    }
    // The last flush holds both.
    const QStringList names = SettingsStore::mixerPresetNames();
    EXPECT_EQ(names.mid(names.size() - 2), (QStringList{"Late Show", "Evening 7"}));
}

TEST_F(MixerPresetCrashTest, APresetLeftHalfWrittenIsNeitherListedNorRecalled)
{
    sixChannelLayout().saveAsCurrent();
    SettingsStore::saveCurrentAsMixerPreset(QStringLiteral("Whole"));
    SettingsStore::saveCurrentAsMixerPreset(QStringLiteral("Cut"));
    const MixerState before = SettingsStore::loadCurrentMixerState();

    // What an earlier version left after a kill: the name listed, the data without the
    // Samples channel (and, at an earlier flush, without the last submix).
    const struct
    {
        const char *what;
        QStringList removed;
    } cases[] = {
        {"no Samples channel", {"samples_channel"}},
        {"no Samples channel, no last submix", {"samples_channel", "submixes/3"}},
        {"an ordered channel without its group", {"channels/Music"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SettingsStore::saveCurrentAsMixerPreset(QStringLiteral("Cut"));
        {
            SettingsStore::Access access{LayoutGroups::MixerPresets, QStringLiteral("Cut")};
            for (const QString &group : c.removed)
                access.remove(group);
        }
        reopenStore();

        EXPECT_EQ(SettingsStore::mixerPresetNames(), QStringList{"Whole"});
        EXPECT_FALSE(SettingsStore::mixerPresetIsWhole(QStringLiteral("Cut")));
        EXPECT_FALSE(SettingsStore::applyMixerPreset(QStringLiteral("Cut")));
        const MixerState after = SettingsStore::loadCurrentMixerState();
        EXPECT_EQ(after.channels.size(), before.channels.size());
        EXPECT_EQ(after.samplesChannel.inputAudioDeviceName, SamplesChannelName);
        EXPECT_EQ(after.samplesChannel.volume[Submix::Stream], 70.0f);
        EXPECT_EQ(after.submixes[Submix::VirtualMix2].outputAudioDeviceName,
                  before.submixes[Submix::VirtualMix2].outputAudioDeviceName);
    }
    // Saving under its name again makes it whole and listed.
    SettingsStore::saveCurrentAsMixerPreset(QStringLiteral("Cut"));
    EXPECT_EQ(SettingsStore::mixerPresetNames(), (QStringList{"Whole", "Cut"}));
    EXPECT_TRUE(SettingsStore::applyMixerPreset(QStringLiteral("Cut")));
}
