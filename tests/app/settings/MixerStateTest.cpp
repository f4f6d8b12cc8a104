/*
 * Tests the store's mixer layout operations on the current settings and on saved mixer presets:
 * renaming, swapping, adding and removing channels, reading and writing whole layouts, and
 * listing, renaming and deleting presets. The MixerStoreTest helpers read and write the raw
 * channel order and list stored groups through SettingsStore::Access. That lets tests build stores
 * the public calls would not make, such as order entries that differ in case or repeat, or an
 * order entry without a group, and then check the order array and the groups on their own. The
 * table tests clear the section they work on before each row, so rows don't leak into one another.
 * The tests expect '/' in a channel or preset name to become '_' in its group name, while channel
 * order entries keep the name as given.
 */
#include "SettingsTestFixture.h"

#include "settings/ChannelSettings.h"
#include "settings/MixerState.h"

using settingstest::StoreTest;

namespace {
// Helpers that reach the store below the public API, to set up and inspect the order array and the
// groups separately.
class MixerStoreTest : public StoreTest
{
protected:
    static QStringList currentOrder()
    {
        SettingsStore::Access access{QStringLiteral("current_settings")};
        // Reads the order array of "current_settings" directly, as it is stored, including
        // duplicates and entries without a group.
        return SettingsStore::readChannelsOrder(access.settings());
    }
    static void setCurrentOrder(const QStringList &order)
    {
        SettingsStore::Access access{QStringLiteral("current_settings")};
        SettingsStore::writeChannelsOrder(order, access.settings());
        // The order is written through the raw QSettings, and this write is followed by
        // markWritten, as is the other raw write in DeleteRemovesTheGroupAndEveryEqualEntry.
        access.markWritten();
    }
    static QStringList groupsBelow(const QString &path)
    {
        SettingsStore::Access access{path};
        // Lists the groups actually present below the path, whatever the order array says.
        return access.childGroups();
    }
    static QStringList currentChannelGroups()
    {
        return groupsBelow(QStringLiteral("current_settings/channels"));
    }
    static QStringList presetGroups() { return groupsBelow(QStringLiteral("mixer_presets")); }

    // Every channel gets the same colour and icon 4, has no custom icon, and is appended (position
    // -1); a refused add fails the test at once.
    static void addChannels(const QStringList &names)
    {
        for (const QString &name : names)
            ASSERT_TRUE(SettingsStore::addChannel(name, "dev " + name, QColor(10, 20, 30), 4, QString(), -1));
    }

    static QStringList names(const MixerState &state)
    {
        QStringList list;
        for (const ChannelSettings &channel : state.channels)
            list.append(channel.name);
        return list;
    }

    // Leaves iconID at the record's default and fills every endpoint of each channel and every
    // submix with the one volume, so two layouts differ only where a test sets them apart.
    static MixerState layout(const QStringList &channelNames, float volume = 50.0f)
    {
        MixerState state;
        for (const QString &name : channelNames) {
            ChannelSettings channel;
            channel.name = name;
            channel.inputAudioDeviceName = "dev " + name;
            channel.color = QColor(1, 2, 3);
            channel.volume.fill(volume);
            state.channels.append(channel);
        }
        state.samplesChannel.name = SamplesChannelName;
        state.samplesChannel.inputAudioDeviceName = SamplesChannelName;
        for (SubmixSettings &submix : state.submixes)
            submix.volume = volume;
        return state;
    }
};

// Compares every stored field, naming the channel in each failure, since a table row can hold
// several channels.
void expectSameChannel(const ChannelSettings &a, const ChannelSettings &b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.inputAudioDeviceName, b.inputAudioDeviceName) << a.name.toStdString();
    EXPECT_EQ(a.pathToCustomIcon, b.pathToCustomIcon) << a.name.toStdString();
    EXPECT_EQ(a.iconID, b.iconID) << a.name.toStdString();
    EXPECT_EQ(a.color, b.color) << a.name.toStdString();
    EXPECT_EQ(a.volume, b.volume) << a.name.toStdString();
    EXPECT_EQ(a.solo, b.solo) << a.name.toStdString();
    EXPECT_EQ(a.mute, b.mute) << a.name.toStdString();
    EXPECT_EQ(a.linked, b.linked) << a.name.toStdString();
    EXPECT_EQ(a.linkedDelta, b.linkedDelta) << a.name.toStdString();
}

void expectSameLayout(const MixerState &a, const MixerState &b)
{
    // Asserted rather than expected, so that the loop below never indexes past the shorter list.
    ASSERT_EQ(a.channels.size(), b.channels.size());
    for (int i = 0; i < a.channels.size(); ++i)
        expectSameChannel(a.channels[i], b.channels[i]);
    expectSameChannel(a.samplesChannel, b.samplesChannel);
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        const SubmixSettings &x = a.submixes[n];
        const SubmixSettings &y = b.submixes[n];
        EXPECT_EQ(x.id, y.id);
        EXPECT_EQ(x.solo, y.solo) << n;
        EXPECT_EQ(x.mute, y.mute) << n;
        EXPECT_EQ(x.volume, y.volume) << n;
        EXPECT_EQ(x.outputAudioDeviceName, y.outputAudioDeviceName) << n;
        EXPECT_EQ(x.selected, y.selected) << n;
        EXPECT_EQ(x.monitor, y.monitor) << n;
    }
}
} // namespace

// ---- Renaming and reordering ----------------------------------------------------------

TEST_F(MixerStoreTest, RenameMovesTheChannelAndKeepsItsPlace)
{
    addChannels({"Chat", "Game", "Music"});
    // The first argument is the endpoint index, so only endpoint 2 of "Game" changes; the check
    // below expects endpoint 0 to keep 70, the default of a newly added channel.
    SettingsStore::setChannelVolume(2, "Game", 12.5f);
    SettingsStore::setChannelLinked(3, "Game", true);
    // Setting a custom icon is expected to leave iconID at 0, though addChannels gave 4.
    SettingsStore::setChannelCustomIcon("Game", "/pics/pad.png");

    ASSERT_TRUE(SettingsStore::renameChannel("Game", "Voice"));
    EXPECT_EQ(currentOrder(), (QStringList{"Chat", "Voice", "Music"}));
    EXPECT_FALSE(SettingsStore::channelExists("Game"));
    const MixerState state = SettingsStore::loadCurrentMixerState();
    const ChannelSettings &voice = state.channels[1];
    EXPECT_EQ(voice.name, "Voice");
    EXPECT_EQ(voice.inputAudioDeviceName, "dev Game");
    EXPECT_EQ(voice.volume[2], 12.5f);
    EXPECT_EQ(voice.volume[0], 70.0f);
    EXPECT_TRUE(voice.linked[3]);
    EXPECT_EQ(voice.iconID, 0);
    EXPECT_EQ(voice.pathToCustomIcon, "/pics/pad.png");
    EXPECT_EQ(voice.color, QColor(10, 20, 30));
    // Renaming also rewrites the "name" key inside the moved group, not only the group's path.
    SettingsStore::Access access{QStringLiteral("current_settings/channels/Voice")};
    EXPECT_EQ(access.value("name").toString(), "Voice");
}

TEST_F(MixerStoreTest, RenameTable)
{
    const struct
    {
        const char *what;
        QStringList groups; // channels stored before
        QStringList order;
        QString from, to;
        bool renamed;
        QStringList groupsAfter;
        QStringList orderAfter;
    } cases[] = {
        {"order entry in another case", {"Game"}, {"game"}, "Game", "Voice", true, {"Voice"}, {"Voice"}},
        {"only the first case-twin entry",
         {"Game"},
         {"GAME", "game"},
         "Game",
         "Voice",
         true,
         {"Voice"},
         {"Voice", "game"}},
        {"same group after sanitising", {"A_B"}, {"A/B"}, "A/B", "A_B", true, {"A_B"}, {"A_B"}},
        {"own name in another case",
         {"Chat", "Game"},
         {"Chat", "Game"},
         "Game",
         "GAME",
         true,
         {"Chat", "GAME"},
         {"Chat", "GAME"}},
        {"case twin of another channel",
         {"Chat", "Game"},
         {"Chat", "Game"},
         "Chat",
         "game",
         false,
         {"Chat", "Game"},
         {"Chat", "Game"}},
        {"exact name of another channel",
         {"Chat", "Game"},
         {"Chat", "Game"},
         "Chat",
         "Game",
         false,
         {"Chat", "Game"},
         {"Chat", "Game"}},
        {"sanitised name of another channel",
         {"Chat", "Mic_Line"},
         {"Chat", "Mic/Line"},
         "Chat",
         "mic\\line",
         false,
         {"Chat", "Mic_Line"},
         {"Chat", "Mic/Line"}},
        {"empty new name", {"Chat"}, {"Chat"}, "Chat", "", false, {"Chat"}, {"Chat"}},
        {"empty old name", {"Chat"}, {"Chat"}, "", "Voice", false, {"Chat"}, {"Chat"}},
    };
    // Each row clears all of "current_settings", makes one group for each stored channel through
    // setChannelInputDevice, then writes the order raw, so the order can differ from the groups in
    // case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The rows expect order entries to match the old name in any case, and only the first
            // such entry to change: {"GAME", "game"} becomes {"Voice", "game"}. A new name is
            // refused when it equals, differs only in case from, or sanitises to another channel's
            // name, or when either name is empty. A channel may take its own name in another case.
            SettingsStore::Access access{QStringLiteral("current_settings")};
            access.remove(QString());
        }
        for (const QString &group : c.groups)
            SettingsStore::setChannelInputDevice(group, "dev " + group);
        setCurrentOrder(c.order);

        EXPECT_EQ(SettingsStore::renameChannel(c.from, c.to), c.renamed);
        QStringList groups = currentChannelGroups();
        // Sorted, so that the check doesn't depend on the order in which the groups are listed.
        groups.sort();
        EXPECT_EQ(groups, c.groupsAfter);
        EXPECT_EQ(currentOrder(), c.orderAfter);
    }

    // A/B renamed to A_B: the one remaining group bears the new name.
    {
        SettingsStore::Access access{QStringLiteral("current_settings")};
        access.remove(QString());
    }
    // "A/B" is stored in group "A_B", so renaming it to "A_B" keeps the same group; the checks
    // below expect just one group, whose "name" key now reads "A_B".
    ASSERT_TRUE(SettingsStore::addChannel("A/B", "dev", Qt::red, 1, QString(), -1));
    ASSERT_TRUE(SettingsStore::renameChannel("A/B", "A_B"));
    EXPECT_EQ(currentChannelGroups(), QStringList{"A_B"});
    SettingsStore::Access access{QStringLiteral("current_settings/channels/A_B")};
    EXPECT_EQ(access.value("name").toString(), "A_B");
}

TEST_F(MixerStoreTest, SwapTable)
{
    const struct
    {
        int first, second;
        QStringList after;
    } cases[] = {
        {0, 2, {"C", "B", "A"}}, {2, 0, {"C", "B", "A"}},  {1, 1, {"A", "B", "C"}},
        {0, 3, {"A", "B", "C"}}, {-1, 0, {"A", "B", "C"}}, {0, -1, {"A", "B", "C"}},
    };
    for (const auto &c : cases) {
        setCurrentOrder({"A", "B", "C"});
        SettingsStore::swapChannelOrder(c.first, c.second);
        EXPECT_EQ(currentOrder(), c.after) << c.first << ", " << c.second;
    }
}

// ---- Adding and removing channels -----------------------------------------------------

TEST_F(MixerStoreTest, AddTable)
{
    const struct
    {
        const char *what;
        QString name;
        int position;
        bool added;
        QStringList order;
    } cases[] = {
        {"append", "New", -1, true, {"A", "B", "C", "New"}},
        {"first", "New", 0, true, {"New", "A", "B", "C"}},
        {"middle", "New", 2, true, {"A", "B", "New", "C"}},
        {"at the end", "New", 3, true, {"A", "B", "C", "New"}},
        {"past the end appends", "New", 9, true, {"A", "B", "C", "New"}},
        {"case twin refused", "b", 0, false, {"A", "B", "C"}},
        {"exact name refused", "C", -1, false, {"A", "B", "C"}},
        {"empty name refused", "", -1, false, {"A", "B", "C"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            SettingsStore::Access access{QStringLiteral("current_settings")};
            access.remove(QString());
        }
        addChannels({"A", "B", "C"});
        // Set before each add and checked after it, so a refused name such as "b" must not have
        // written over the channel "B".
        SettingsStore::setChannelVolume(0, "B", 33.0f);

        EXPECT_EQ(SettingsStore::addChannel(c.name, "Line In", QColor(5, 6, 7), 0, "/pics/x.png", c.position),
                  c.added);
        EXPECT_EQ(currentOrder(), c.order);
        // A refused name leaves the channel that has it untouched.
        float volume = 0;
        SettingsStore::channelVolume(0, "B", volume);
        EXPECT_EQ(volume, 33.0f);
    }

    // Every field given is stored, the rest are the record's defaults.
    ASSERT_TRUE(SettingsStore::addChannel("New", "Line In", QColor(5, 6, 7), 0, "/pics/x.png", -1));
    const MixerState state = SettingsStore::loadCurrentMixerState();
    const ChannelSettings &added = state.channels.last();
    EXPECT_EQ(added.name, "New");
    EXPECT_EQ(added.inputAudioDeviceName, "Line In");
    EXPECT_EQ(added.color, QColor(5, 6, 7));
    EXPECT_EQ(added.iconID, 0);
    EXPECT_EQ(added.pathToCustomIcon, "/pics/x.png");
    // Volumes are not arguments of addChannel; a new channel gets 70 on each of its four
    // endpoints.
    EXPECT_EQ(added.volume, (std::array<float, 4>{70, 70, 70, 70}));
}

TEST_F(MixerStoreTest, RemoveMatchesTheOrderInAnyCaseAndTheGroupExactly)
{
    addChannels({"Chat", "game"});
    // The order has both "Game" and "game", but only the group "game" exists.
    setCurrentOrder({"Chat", "Game", "game"});

    // The name matches the first order entry in any case, so "Game" goes and the second "game"
    // entry stays; the group must match exactly, so "game" is removed and "Chat" stays.
    SettingsStore::removeChannel("game");
    EXPECT_EQ(currentOrder(), (QStringList{"Chat", "game"}));
    EXPECT_EQ(currentChannelGroups(), QStringList{"Chat"});

    // An empty name removes no group.
    SettingsStore::removeChannel("");
    EXPECT_EQ(currentChannelGroups(), QStringList{"Chat"});
}

// ---- Reading and writing layouts ------------------------------------------------------

TEST_F(MixerStoreTest, ReadingFollowsTheOrderEntries)
{
    addChannels({"Game"});
    // "Game" appears twice and "Lost" has no group; reading follows the entries, so the layout has
    // three channels.
    setCurrentOrder({"Game", "Game", "Lost"});
    {
        SettingsStore::Access access{QStringLiteral("current_settings/samples_channel")};
        access.setValue("name", "Pads");
        access.setValue("inputAudioDeviceName", "Samples");
    }

    const MixerState state = SettingsStore::loadCurrentMixerState();
    ASSERT_EQ(names(state), (QStringList{"Game", "Game", "Lost"}));
    expectSameChannel(state.channels[0], state.channels[1]);
    const ChannelSettings &lost = state.channels[2];
    // A channel without a group reads as the reader's defaults: volumes 0, iconID 1 and an invalid
    // colour.
    EXPECT_EQ(lost.volume, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(lost.iconID, 1);
    EXPECT_FALSE(lost.color.isValid());
    // The test expects the name "Samples", the value written under inputAudioDeviceName, rather
    // than the "Pads" stored under "name".
    EXPECT_EQ(state.samplesChannel.name, "Samples");
}

TEST_F(MixerStoreTest, SavingAsCurrentRewritesTheWholeLayout)
{
    // "Old" is not in the new state, so it must be gone from the groups after the save.
    addChannels({"Old"});
    MixerState state = layout({"Mic/Line", "Game"});
    state.submixes[2].monitor = true;
    state.submixes[1].outputAudioDeviceName = "Headphones";
    state.saveAsCurrent();

    EXPECT_EQ(currentOrder(), (QStringList{"Mic/Line", "Game"}));
    QStringList groups = currentChannelGroups();
    groups.sort();
    // Group names are sanitised ("Mic_Line") while the order keeps "Mic/Line", and loading still
    // finds each channel.
    EXPECT_EQ(groups, (QStringList{"Game", "Mic_Line"}));
    expectSameLayout(SettingsStore::loadCurrentMixerState(), state);

    // A state without channels writes nothing at all.
    MixerState empty = layout({}, 10.0f);
    empty.submixes[0].outputAudioDeviceName = "Elsewhere";
    // Even the changed submix output is not written when the state has no channels, so the earlier
    // layout reads back unchanged.
    empty.saveAsCurrent();
    expectSameLayout(SettingsStore::loadCurrentMixerState(), state);
}

TEST_F(MixerStoreTest, DefaultSubmixesAndCurrentSettingsTest)
{
    // A fresh store has no current settings; writing the default submixes alone is enough to make
    // it report some.
    EXPECT_FALSE(SettingsStore::hasCurrentSettings());
    SettingsStore::writeDefaultSubmixes();
    EXPECT_TRUE(SettingsStore::hasCurrentSettings());

    const MixerState state = SettingsStore::loadCurrentMixerState();
    EXPECT_TRUE(state.channels.isEmpty());
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        EXPECT_EQ(state.submixes[n].volume, 70.0f);
        EXPECT_EQ(state.submixes[n].outputAudioDeviceName, "No Output");
        // Only submix 0 starts selected.
        EXPECT_EQ(state.submixes[n].selected, n == 0);
        EXPECT_FALSE(state.submixes[n].monitor);
    }
}

// ---- Mixer presets --------------------------------------------------------------------

TEST_F(MixerStoreTest, MissingPresetReadsAsReaderDefaults)
{
    // A missing preset is not an error: it reads as reader defaults, with empty names, zero
    // volumes, only submix 0 selected and the Samples channel on icon 1.
    const MixerState state = SettingsStore::loadMixerPreset("Nothing");
    EXPECT_TRUE(state.channels.isEmpty());
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        EXPECT_EQ(state.submixes[n].outputAudioDeviceName, "");
        EXPECT_EQ(state.submixes[n].volume, 0.0f);
        EXPECT_EQ(state.submixes[n].selected, n == 0);
    }
    EXPECT_EQ(state.samplesChannel.name, "");
    EXPECT_EQ(state.samplesChannel.iconID, 1);
    EXPECT_EQ(state.samplesChannel.volume[0], 0.0f);
}

TEST_F(MixerStoreTest, SavedPresetsAreListedBySanitisedNameAndFoundByBoth)
{
    SettingsStore::saveMixerPreset("a/b", layout({"Mic/Line"}));
    SettingsStore::saveMixerPreset("Warm", layout({"Game"}));
    // The list shows the sanitised name, the order in which the presets were saved, while the two
    // groups are listed in another order below.
    EXPECT_EQ(SettingsStore::mixerPresetNames(), (QStringList{"a_b", "Warm"}));
    EXPECT_EQ(presetGroups(), (QStringList{"Warm", "a_b"}));
    EXPECT_EQ(names(SettingsStore::loadMixerPreset("a/b")), QStringList{"Mic_Line"});
    EXPECT_EQ(names(SettingsStore::loadMixerPreset("a_b")), QStringList{"Mic_Line"});

    // Saving an existing name again keeps its place.
    SettingsStore::saveMixerPreset("a_b", layout({"X"}));
    EXPECT_EQ(SettingsStore::mixerPresetNames(), (QStringList{"a_b", "Warm"}));

    // Applying: the channel is now called by its group name.
    SettingsStore::applyMixerPreset("a/b");
    EXPECT_EQ(currentOrder(), QStringList{"X"});
    SettingsStore::applyMixerPreset("Warm");
    expectSameLayout(SettingsStore::loadCurrentMixerState(), layout({"Game"}));
}

TEST_F(MixerStoreTest, SaveCurrentAsPresetReplacesItAtTheEnd)
{
    SettingsStore::saveMixerPreset("One", layout({"A"}));
    SettingsStore::saveMixerPreset("Two", layout({"B"}));
    layout({"Game", "Chat"}, 25.0f).saveAsCurrent();

    SettingsStore::saveCurrentAsMixerPreset("One");
    EXPECT_EQ(SettingsStore::mixerPresetNames(), (QStringList{"Two", "One"}));
    expectSameLayout(SettingsStore::loadMixerPreset("One"), SettingsStore::loadCurrentMixerState());
    // Written afresh: the old channel is gone from the preset.
    EXPECT_EQ(groupsBelow("mixer_presets/One/channels"), (QStringList{"Chat", "Game"}));
}

TEST_F(MixerStoreTest, ApplyingAPresetWithoutChannelsKeepsTheCurrentLayout)
{
    const MixerState current = layout({"Game"}, 40.0f);
    current.saveAsCurrent();
    SettingsStore::saveMixerPreset("Empty", layout({}, 90.0f));
    // Neither a preset without channels nor a missing preset may clear the current layout.
    SettingsStore::applyMixerPreset("Empty");
    SettingsStore::applyMixerPreset("Missing");
    expectSameLayout(SettingsStore::loadCurrentMixerState(), current);
}

TEST_F(MixerStoreTest, RenamePresetTable)
{
    const struct
    {
        const char *what;
        QString from, to;
        QStringList namesAfter;
        QStringList firstChannels; // of each listed preset
        QStringList groupsAfter;
    } cases[] = {
        {"plain rename keeps the place", "B", "X", {"A", "X", "C"}, {"a1", "b1", "c1"}, {"A", "C", "X"}},
        {"onto another preset replaces it", "A", "C", {"C", "B"}, {"a1", "b1"}, {"B", "C"}},
        {"onto an earlier preset", "C", "A", {"B", "A"}, {"b1", "c1"}, {"A", "B"}},
        // Equal names used to delete the preset.
        {"equal names change nothing", "B", "B", {"A", "B", "C"}, {"a1", "b1", "c1"}, {"A", "B", "C"}},
        // A missing old name used to delete the preset bearing the new name all the same.
        {"unlisted old name changes nothing", "Z", "C", {"A", "B", "C"}, {"a1", "b1", "c1"}, {"A", "B", "C"}},
        {"empty new name changes nothing", "A", "", {"A", "B", "C"}, {"a1", "b1", "c1"}, {"A", "B", "C"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            // An Access with no group reaches the whole store, so removing the empty path clears
            // every preset and the order before each row.
            SettingsStore::Access access;
            access.remove(QString());
        }
        SettingsStore::saveMixerPreset("A", layout({"a1"}));
        SettingsStore::saveMixerPreset("B", layout({"b1", "b2"}));
        SettingsStore::saveMixerPreset("C", layout({"c1"}));

        SettingsStore::renameMixerPreset(c.from, c.to);
        EXPECT_EQ(SettingsStore::mixerPresetNames(), c.namesAfter);
        QStringList groups = presetGroups();
        groups.sort();
        EXPECT_EQ(groups, c.groupsAfter);
        // value(0) yields an empty string instead of reading past the end if a preset came back
        // without channels.
        for (int i = 0; i < c.namesAfter.size(); ++i)
            EXPECT_EQ(names(SettingsStore::loadMixerPreset(c.namesAfter[i])).value(0), c.firstChannels[i]);
    }

    // The renamed preset keeps all its values.
    SettingsStore::renameMixerPreset("B", "Renamed");
    expectSameLayout(SettingsStore::loadMixerPreset("Renamed"), layout({"b1", "b2"}));
}

TEST_F(MixerStoreTest, DeleteRemovesTheGroupAndEveryEqualEntry)
{
    SettingsStore::saveMixerPreset("A", layout({"a1"}));
    SettingsStore::saveMixerPreset("B", layout({"b1"}));
    {
        SettingsStore::Access access;
        QSettings &settings = access.settings();
        // Array indexes are 0-based here, so index 2 writes the third entry; with size 3 the
        // listed names become {"A", "B", "A"}.
        settings.beginWriteArray("mixer_presets_order", 3);
        settings.setArrayIndex(2);
        settings.setValue("name", "A");
        settings.endArray();
        access.markWritten();
    }
    ASSERT_EQ(SettingsStore::mixerPresetNames(), (QStringList{"A", "B", "A"}));

    // Every order entry equal to the name goes, not only the first, and the group goes with them.
    SettingsStore::deleteMixerPreset("A");
    EXPECT_EQ(SettingsStore::mixerPresetNames(), QStringList{"B"});
    EXPECT_EQ(presetGroups(), QStringList{"B"});

    // A missing or empty name changes neither the list nor the groups.
    SettingsStore::deleteMixerPreset("Missing");
    SettingsStore::deleteMixerPreset("");
    EXPECT_EQ(SettingsStore::mixerPresetNames(), QStringList{"B"});
    EXPECT_EQ(presetGroups(), QStringList{"B"});
}

TEST_F(MixerStoreTest, FactoryPresetsOnAnEmptyStore)
{
    SettingsStore::writeFactoryMixerPresets();
    // On an empty store the two factory presets are listed in this order, and the current layout
    // becomes the "Default" preset.
    EXPECT_EQ(SettingsStore::mixerPresetNames(), (QStringList{"Default", "Stravon"}));

    const MixerState defaults = SettingsStore::loadMixerPreset("Default");
    const MixerState stravon = SettingsStore::loadMixerPreset("Stravon");
    EXPECT_EQ(names(defaults), (QStringList{"Game", "Chat", "Music", "Browser", "System"}));
    EXPECT_EQ(names(stravon), (QStringList{"Stravon", "Game", "Chat", "Music", "Browser", "System"}));
    expectSameLayout(SettingsStore::loadCurrentMixerState(), defaults);

    const struct
    {
        QString device;
        int icon;
        QColor color;
    } channels[] = {
        {"Audio Input (Stravon)", 1, QColor(156, 204, 86)}, {"Virtual input A", 9, QColor(234, 26, 91)},
        {"Virtual input B", 5, QColor(240, 88, 42)},        {"Virtual input C", 15, QColor(255, 201, 9)},
        {"Virtual input D", 17, QColor(162, 118, 179)},     {"Virtual input E", 10, QColor(100, 203, 229)},
    };
    for (int i = 0; i < 6; ++i) {
        const ChannelSettings &channel = stravon.channels[i];
        EXPECT_EQ(channel.inputAudioDeviceName, channels[i].device);
        EXPECT_EQ(channel.iconID, channels[i].icon);
        EXPECT_EQ(channel.color, channels[i].color);
        EXPECT_EQ(channel.volume, (std::array<float, 4>{70, 70, 70, 70}));
        // "Stravon" is "Default" with its own channel first, so channel i of "Stravon" must equal
        // channel i - 1 of "Default".
        if (i > 0)
            expectSameChannel(defaults.channels[i - 1], channel);
    }
    const QString outputs[] = {"Stream Mix - Tovalo Quillon", "Monitor Mix - Tovalo Quillon",
                               "Virtual Mix 1 - Tovalo Quillon", "Virtual Mix 2 - Tovalo Quillon"};
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        EXPECT_EQ(stravon.submixes[n].outputAudioDeviceName, outputs[n]);
        EXPECT_EQ(stravon.submixes[n].volume, 70.0f);
        EXPECT_EQ(stravon.submixes[n].selected, n == 0);
    }
    EXPECT_EQ(stravon.samplesChannel.name, "Samples");
    EXPECT_EQ(stravon.samplesChannel.inputAudioDeviceName, "Samples");
    EXPECT_EQ(stravon.samplesChannel.iconID, 13);
    EXPECT_EQ(stravon.samplesChannel.color, QColor(156, 204, 86));

    // A second run rewrites both in place.
    SettingsStore::saveMixerPreset("Mine", layout({"X"}));
    // A second run rewrites the two factory presets in their places and keeps a user's preset
    // listed after them.
    SettingsStore::writeFactoryMixerPresets();
    EXPECT_EQ(SettingsStore::mixerPresetNames(), (QStringList{"Default", "Stravon", "Mine"}));
    expectSameLayout(SettingsStore::loadMixerPreset("Stravon"), stravon);
}
