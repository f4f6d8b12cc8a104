/*
 * Tests exporting one mixer preset to a checksummed ".vrel" file and importing it back, on the
 * fixture whose store and HOME sit in the test's own folders. Presets are built by layout, saved
 * to the store, exported with exportMixerPreset, and then either read back as plain INI key maps
 * or imported through importVrel, which takes the same three steps as the dialog. useSecondStore
 * moves the store to another empty folder, so a round trip crosses two stores. The tests compare
 * errors.messages with the messages they expect, or expect it to stay empty.
 */
#include "MigrationTestSupport.h"

#include "settings/MixerState.h"

using settingstest::KeyMap;
using settingstest::keyMap;
using settingstest::keyMapOfFile;
using settingstest::MigrationStoreTest;
using settingstest::RecordedErrors;
using settingstest::writeChecksummed;

namespace {

// Gives every channel a different volume so a mix-up between channels shows: the volume is raised
// before each fill, so "Mic" gets 45.5, the second channel 51 and a third 56.5 on all four
// endpoints.
MixerState layout(const QStringList &channelNames)
{
    MixerState state;
    float volume = 40.0f;
    for (const QString &name : channelNames) {
        ChannelSettings channel;
        channel.name = name;
        channel.inputAudioDeviceName = "dev " + name;
        channel.color = QColor(200, 10, 30);
        channel.iconID = ChannelIcon::Discord;
        channel.volume.fill(volume += 5.5f);
        channel.mute[2] = true;
        state.channels.append(channel);
    }
    // Only submixes 1 and 3 differ from the defaults, so a test can tell whether the submixes were
    // copied by index.
    state.submixes[1].outputAudioDeviceName = "Phones";
    state.submixes[1].volume = 63.25f;
    state.submixes[3].monitor = true;
    state.samplesChannel.name = SamplesChannelName;
    state.samplesChannel.inputAudioDeviceName = SamplesChannelName;
    // The Samples channel gets 12 on every endpoint, which is why the export test expects
    // "samples_channel/volume_3" to read "12".
    state.samplesChannel.volume.fill(12.0f);
    return state;
}

class MixerPresetFileTest : public MigrationStoreTest
{
protected:
    // Moves to a second, empty store in another folder, as another installation.
    void useSecondStore()
    {
        ASSERT_TRUE(m_second.isValid());
        SettingsStore::destroyInstance();
        // QSettings::setPath affects only QSettings objects made after it, so the store is
        // destroyed first and created again after the call, to open an empty store in m_second.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_second.path());
        SettingsStore::createInstance();
    }

    // The dialog's import: the file through the temporary store, the name test, the copy.
    static bool importVrel(const QString &path, QString *name = nullptr)
    {
        // Each step returns false at its first failure, before anything reaches the store, and
        // *name is set only once a name has been found in the file.
        const ImportResult result = SettingsImporter::importFile(path);
        if (!result.ok())
            return false;
        QString found;
        // Reads the preset name the file carries into found; a file without an acceptable name is
        // refused before the copy.
        if (!SettingsStore::mixerPresetNameInFile(*result.settings(), found))
            return false;
        if (name)
            *name = found;
        return SettingsStore::importMixerPreset(*result.settings());
    }

    RecordedErrors errors;

private:
    QTemporaryDir m_second;
};

} // namespace

// The channel "Game/Chat" is stored under the group "Game_Chat" and listed in the order as
// "Game_Chat", while its device name keeps the '/'.
TEST_F(MixerPresetFileTest, ExportWritesOnePresetWithItsName)
{
    SettingsStore::saveMixerPreset("Warm Up", layout({"Mic", "Game/Chat"}));
    ASSERT_TRUE(SettingsStore::exportMixerPreset("Warm Up", filePath("out"), "Warm Up.vrel"));

    const KeyMap file = keyMapOfFile(filePath("out/Warm Up.vrel"));
    EXPECT_EQ(file.value("V2/mixer_presets/mixer_preset_name"), "Warm Up");
    EXPECT_EQ(file.value("V2/mixer_presets/Warm Up/channels_order/size"), "2");
    // Order entries are a QSettings array, so they are numbered from 1 and the count sits under
    // "size".
    EXPECT_EQ(file.value("V2/mixer_presets/Warm Up/channels_order/1/name"), "Mic");
    EXPECT_EQ(file.value("V2/mixer_presets/Warm Up/channels_order/2/name"), "Game_Chat");
    EXPECT_EQ(file.value("V2/mixer_presets/Warm Up/channels/Game_Chat/inputAudioDeviceName"),
              "dev Game/Chat");
    EXPECT_EQ(file.value("V2/mixer_presets/Warm Up/submixes/1/outputAudioDeviceName"), "Phones");
    EXPECT_EQ(file.value("V2/mixer_presets/Warm Up/samples_channel/volume_3"), "12");
    EXPECT_TRUE(file.contains("fileCksum"));
    // Nothing but the preset, its name and the checksum.
    for (auto it = file.cbegin(); it != file.cend(); ++it) {
        // Anything outside the named group, such as the order of presets or the current settings,
        // would fail here.
        EXPECT_TRUE(it.key() == "fileCksum" || it.key() == "V2/mixer_presets/mixer_preset_name"
                    || it.key().startsWith("V2/mixer_presets/Warm Up/"))
            << it.key().toStdString();
    }
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(MixerPresetFileTest, RoundTripAcrossTwoStores)
{
    SettingsStore::writeFactoryMixerPresets();
    SettingsStore::saveMixerPreset("Warm Up", layout({"Mic", "Game/Chat", "Music"}));
    // Taken before the export, so the import in the other store can be checked key for key against
    // the source group.
    const KeyMap exported = storeKeys("V2/mixer_presets/Warm Up");
    ASSERT_FALSE(exported.isEmpty());
    ASSERT_TRUE(SettingsStore::exportMixerPreset("Warm Up", folder(), "Warm Up.vrel"));

    useSecondStore();
    SettingsStore::writeFactoryMixerPresets();
    // A namesake in the other store is replaced and moves to the end of the order.
    SettingsStore::saveMixerPreset("Warm Up", layout({"Old"}));
    SettingsStore::saveMixerPreset("Later", layout({"Mic"}));

    QString name;
    ASSERT_TRUE(importVrel(filePath("Warm Up.vrel"), &name));
    EXPECT_EQ(name, "Warm Up");
    // The import copies the group unchanged, and the old "Warm Up" with its one channel "Old"
    // leaves no key behind.
    EXPECT_EQ(storeKeys("V2/mixer_presets/Warm Up"), exported);
    EXPECT_EQ(SettingsStore::mixerPresetNames(), (QStringList{"Default", "Stravon", "Later", "Warm Up"}));
    EXPECT_EQ(SettingsStore::loadMixerPreset("Warm Up").channels.size(), 3);
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(MixerPresetFileTest, ImportRequiresExactlyTheNamedGroup)
{
    const QString base = "V2/mixer_presets/";
    // The keys that make the preset group whole (its four submixes and its Samples channel)
    // besides the given ones.
    const auto whole = [&base](const QString &group, KeyMap keys) {
        // Without these five keys a row is a preset that is not whole, as the third row shows.
        keys.insert(base + group + "/samples_channel/inputAudioDeviceName", "Samples");
        for (int n = 0; n < 4; ++n)
            keys.insert(base + group + "/submixes/" + QString::number(n) + "/outputAudioDeviceName", "Out");
        return keys;
    };
    struct Row
    {
        const char *name;
        KeyMap keys;
        bool accepted;
        QString storedAs = {};
    };
    const QList<Row> rows = {
        {"one group named by the file",
         whole("Live", {{base + "mixer_preset_name", "Live"}, {base + "Live/submixes/0/mute", "true"}}), true,
         "Live"},
        {"a name with separators is sanitised",
         whole(".._.._x",
               {{base + "mixer_preset_name", "../../x"}, {base + ".._.._x/submixes/0/mute", "true"}}),
         true, ".._.._x"},
        {"a preset that is not whole",
         {{base + "mixer_preset_name", "Live"}, {base + "Live/submixes/0/mute", "true"}},
         false},
        {"a second preset group",
         {{base + "mixer_preset_name", "Live"},
          {base + "Live/submixes/0/mute", "true"},
          {base + "Default/submixes/0/mute", "true"}},
         false},
        {"a name that is not the group",
         {{base + "mixer_preset_name", "Default"}, {base + "Live/submixes/0/mute", "true"}},
         false},
        {"a name that nests groups",
         {{base + "mixer_preset_name", "a/b"}, {base + "a/b/submixes/0/mute", "true"}},
         false},
        {"an empty name", {{base + "mixer_preset_name", ""}, {base + "Live/submixes/0/mute", "true"}}, false},
        {"a whole backup without a name",
         {{base + "Live/submixes/0/mute", "true"}, {"V2/mixer_presets_order/1/name", "Live"}},
         false},
        {"a name without a group", {{base + "mixer_preset_name", "Live"}}, false},
    };

    SettingsStore::writeFactoryMixerPresets();
    // Kept so that each accepted row can be checked for leaving the factory "Default" group as it
    // was.
    const KeyMap factoryDefault = storeKeys("V2/mixer_presets/Default");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row writes a fresh checksummed file, so only the keys of that row are in it.
        ASSERT_TRUE(writeChecksummed(filePath("in.vrel"), row.keys));
        // A refused row must leave every key of the store as it was, not only the preset keys.
        const KeyMap before = storeKeys();
        QString name;
        EXPECT_EQ(importVrel(filePath("in.vrel"), &name), row.accepted);
        if (!row.accepted) {
            EXPECT_EQ(storeKeys(), before);
            continue;
        }
        EXPECT_EQ(name, row.storedAs);
        EXPECT_EQ(SettingsStore::mixerPresetNames().last(), row.storedAs);
        KeyMap expected = row.keys;
        // The stored group is the file's group without the name key, which lives only in the file.
        expected.remove(base + "mixer_preset_name");
        EXPECT_EQ(storeKeys("V2/mixer_presets/" + row.storedAs), expected);
        // Only the file's one group reached the store: the factory presets are as they were.
        EXPECT_EQ(storeKeys("V2/mixer_presets/Default"), factoryDefault);
    }
}

TEST_F(MixerPresetFileTest, ExportRefusesFileNamesThatLeaveTheFolder)
{
    SettingsStore::saveMixerPreset("Live", layout({"Mic"}));
    const QString target = filePath("exports");
    // Each name would leave the export folder or name no file: a parent step, a subfolder, a
    // backslash, "..", or ".".
    for (const QString &fileName : {QString("../Live.vrel"), QString("sub/Live.vrel"), QString("a\\b.vrel"),
                                    QString(".."), QString(".")}) {
        SCOPED_TRACE(fileName.toStdString());
        errors.messages.clear();
        EXPECT_FALSE(SettingsStore::exportMixerPreset("Live", target, fileName));
        // The message is built from the folder and the file name as given, with no check that such
        // a path could exist.
        EXPECT_EQ(errors.messages, QStringList{"Can't write " + target + "/" + fileName});
    }
    EXPECT_FALSE(QFile::exists(filePath("Live.vrel")));
    // A refused export does not even create the target folder.
    EXPECT_FALSE(QDir(target).exists());

    // A preset without a name has no group to export.
    errors.messages.clear();
    EXPECT_FALSE(SettingsStore::exportMixerPreset("", target, "none.vrel"));
    EXPECT_EQ(errors.messages, QStringList{"Can't write file"});
}
