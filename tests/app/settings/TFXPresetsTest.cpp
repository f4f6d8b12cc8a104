// Delay, reverb and voice-effect presets, the unique-name rule, their files, and the
// per-channel voice-effect states.
#include "SettingsTestFixture.h"

#include "settings/TFXRecords.h"

#include <QDir>
#include <QFile>

using settingstest::RecordedErrors;
using settingstest::StoreTest;

namespace {

// One row: the names already in use, the name wanted, and the name uniqueName must give back.
struct UniqueNameCase
{
    QStringList existing;
    QString name;
    QString expected;
};

TEST(UniqueName, NumbersAfterTheHighestNumberInUse)
{
    // Worked case: with "Echo", "Echo 1" and "Echo 3" in use, the highest number is 3, so "Echo"
    // becomes "Echo 4"; the free "Echo 2" is not reused. Names are compared without case, but the
    // result keeps the casing asked for. A name not yet in use comes back unchanged. A trailing
    // number on the wanted name is dropped before counting, so "Echo 2" gives "Echo 3". "007"
    // counts as 7, while "2b" is no number, so only the bare name counts and numbering starts at
    // 1.
    const UniqueNameCase cases[] = {
        {{"Echo", "echo 3", "ECHO 1"}, "echo", "echo 4"},
        {{"Echo", "Echo 1", "Echo 3"}, "Echo", "Echo 4"},
        {{"Echo 2"}, "Echo 2", "Echo 3"},
        {{"Echo 2"}, "Echo 5", "Echo 5"},
        {{"A", "A 1"}, "A", "A 2"},
        {{"Echo", "Echo 007"}, "Echo", "Echo 8"},
        {{"Echo", "Echo 2b"}, "Echo", "Echo 1"},
        {{"Take 2 Vocal 3"}, "Take 2 Vocal 3", "Take Vocal 1"},
        {{}, "Echo", "Echo"},
        // Characters that a regular expression would read as a pattern are plain text.
        {{"Echo (", "Echo ( 2"}, "Echo (", "Echo ( 3"},
        {{"a.b", "axb 5"}, "a.b", "a.b 1"},
        {{"C++", "C++ 1", "C 7"}, "C++", "C++ 2"},
        {{"[x]*", "[x]* 4", "x 9"}, "[x]*", "[x]* 5"},
        {{"Mix|", "Mix| 1", "Mix 5"}, "Mix|", "Mix| 2"},
        // Numbers of any length count on without wrapping.
        {{"Echo", "Echo 4294967295"}, "Echo", "Echo 4294967296"},
        {{"Echo", "Echo 99999999999999999999"}, "Echo", "Echo 100000000000000000000"},
        {{"Echo", "Echo 18446744073709551615", "Echo 5"}, "Echo", "Echo 18446744073709551616"},
    };
    for (const UniqueNameCase &c : cases) {
        const QString result = SettingsStore::uniqueName(c.existing, c.name);
        EXPECT_EQ(result, c.expected) << c.existing.join(',').toStdString() << " / " << c.name.toStdString();
        // Checked apart from the expected value: whatever rule gives the result, it must not clash
        // with a name in use, ignoring case.
        EXPECT_FALSE(c.existing.contains(result, Qt::CaseInsensitive)) << result.toStdString();
    }
}

TEST(UniqueName, ReservedDelayAndReverbNamesTakeTheBaseWord)
{
    // A factory or default name is replaced by the base word before numbering. "Warm" is a delay
    // factory name, so it becomes "Delay", and with "Delay" and "Delay 4" in use an empty name
    // gives "Delay 5".
    EXPECT_EQ(SettingsStore::uniqueDelayPresetName("Warm", {}), "Delay");
    EXPECT_EQ(SettingsStore::uniqueDelayPresetName("Warm", {"Delay"}), "Delay 1");
    EXPECT_EQ(SettingsStore::uniqueDelayPresetName("", {"Delay", "Delay 4"}), "Delay 5");
    EXPECT_EQ(SettingsStore::uniqueDelayPresetName("Default Preset", {}), "Delay");
    // Reserved names match case exactly, and each effect reserves only its own: "Hall" is a reverb
    // name, so it stays for a delay.
    EXPECT_EQ(SettingsStore::uniqueDelayPresetName("warm", {}), "warm");
    EXPECT_EQ(SettingsStore::uniqueDelayPresetName("Hall", {}), "Hall");
    EXPECT_EQ(SettingsStore::uniqueReverbPresetName("Default Preset", {"Reverb"}), "Reverb 1");
    EXPECT_EQ(SettingsStore::uniqueReverbPresetName("Medium Room", {}), "Reverb");
    EXPECT_EQ(SettingsStore::uniqueReverbPresetName("Space", {}), "Space");
    // The name proposed is the group it will be stored under.
    EXPECT_EQ(SettingsStore::uniqueDelayPresetName("Tape/Echo", {"Tape_Echo"}), "Tape_Echo 1");
}

TEST(FactoryPresets, NamesInMenuOrderAndExactValues)
{
    // The menu order is alphabetical.
    EXPECT_EQ(SettingsStore::factoryDelayPresetNames(),
              (QStringList{"Long Decay", "Slapback", "Space", "Warm"}));
    EXPECT_EQ(SettingsStore::factoryReverbPresetNames(),
              (QStringList{"Cathedral", "Hall", "Medium Room", "Small Room"}));

    const DelayPresetValues space = SettingsStore::factoryDelayPresetValues("Space");
    EXPECT_EQ(space.delayTime, 100.0f);
    EXPECT_EQ(space.feedback, 0.8f);
    EXPECT_EQ(space.lowpass, 10365.493f);
    EXPECT_EQ(space.level, 0.2f);
    // Lookup is exact: an unknown name, here differing only in case, gives default-constructed
    // values rather than a failure.
    EXPECT_EQ(SettingsStore::factoryDelayPresetValues("space"), DelayPresetValues());
    EXPECT_EQ(SettingsStore::factoryReverbPresetValues("Hall"),
              (ReverbPresetValues{14.375f, 7025.0f, 8709.613f, 0.15f}));
    EXPECT_EQ(SettingsStore::factoryReverbPresetValues("Space"), ReverbPresetValues());
}

class TFXPresetsTest : public StoreTest
{
protected:
    // Each test gets a fresh recorder, so the messages seen start empty.
    RecordedErrors errors;

    QStringList filesIn(const QString &folder) const
    {
        // Lists files only, sorted so results do not depend on the directory's order; a missing
        // folder gives an empty list.
        QStringList files = QDir(folder).entryList(QDir::Files);
        files.sort();
        return files;
    }

    // The keys of one file or of the store, as another program sees them.
    static QStringList keysOf(const QString &path)
    {
        QSettings file(path, QSettings::IniFormat);
        // Returns full key paths from the file's root, fileCksum included; the expected lists give
        // them in sorted order.
        return file.allKeys();
    }

    // A checksummed file holding the given delay presets.
    QString delayFile(const QString &name, const QList<QPair<QString, DelayPresetValues>> &presets)
    {
        const QString path = filePath(name);
        PresetFile file = PresetFile::openForWrite(path);
        EXPECT_TRUE(file.isOpen());
        for (const auto &preset : presets) {
            // The group name is used as given, so a test controls exactly which names the file
            // holds.
            file->beginGroup("V2/vfx_delay/" + preset.first);
            preset.second.writeTo(*file.settings());
            file->endGroup();
        }
        // finishWrite completes the file; its checksum shows up as the key fileCksum.
        EXPECT_TRUE(PresetFile::finishWrite(file));
        return path;
    }

    static TFXState namedState(const QString &name, float delayTime)
    {
        // Only presetName, delayOn and delayTime differ from a default record.
        TFXState state;
        state.presetName = name;
        state.delayOn = true;
        state.delayTime = delayTime;
        return state;
    }
};

TEST_F(TFXPresetsTest, DelayPresetsSaveLoadRenameDelete)
{
    EXPECT_TRUE(SettingsStore::delayPresetNames().isEmpty()) << "factory presets are never stored";
    const DelayPresetValues echo{320.0f, 0.4f, 9000.0f, 0.3f};
    EXPECT_TRUE(SettingsStore::saveDelayPreset("Echo", echo));
    EXPECT_EQ(SettingsStore::delayPresetNames(), QStringList{"Echo"});

    DelayPresetValues read;
    EXPECT_TRUE(SettingsStore::loadDelayPreset("Echo", read));
    EXPECT_EQ(read, echo);
    DelayPresetValues untouched{1.0f, 2.0f, 3.0f, 4.0f};
    // A failed load leaves the output values as they were.
    EXPECT_FALSE(SettingsStore::loadDelayPreset("echo", untouched)) << "names are compared exactly";
    EXPECT_EQ(untouched, (DelayPresetValues{1.0f, 2.0f, 3.0f, 4.0f}));

    EXPECT_FALSE(SettingsStore::renameDelayPreset("Nothing", "Else"));
    EXPECT_EQ(SettingsStore::delayPresetNames(), QStringList{"Echo"});

    // Renaming to the same name must keep the preset; a rename done as write-new then remove-old
    // would lose it here.
    EXPECT_TRUE(SettingsStore::renameDelayPreset("Echo", "Echo"));
    ASSERT_TRUE(SettingsStore::loadDelayPreset("Echo", read)) << "renaming to its own name keeps the preset";
    EXPECT_EQ(read, echo);

    EXPECT_TRUE(SettingsStore::renameDelayPreset("Echo", "Tape"));
    EXPECT_EQ(SettingsStore::delayPresetNames(), QStringList{"Tape"});
    EXPECT_TRUE(SettingsStore::loadDelayPreset("Tape", read));
    EXPECT_EQ(read, echo);

    // After the rename the old name is gone, so deleting it fails.
    EXPECT_FALSE(SettingsStore::deleteDelayPreset("Echo"));
    EXPECT_TRUE(SettingsStore::deleteDelayPreset("Tape"));
    EXPECT_TRUE(SettingsStore::delayPresetNames().isEmpty());
}

TEST_F(TFXPresetsTest, NamesWithSeparatorsStayOneGroup)
{
    const ReverbPresetValues plate{5.0f, 1200.0f, 7000.0f, 0.25f};
    EXPECT_TRUE(SettingsStore::saveReverbPreset("Plate/Bright", plate));
    // The name is stored as its sanitised group. Load and delete accept the name as typed and
    // sanitise it the same way, while rename is given the stored name as its source here.
    EXPECT_EQ(SettingsStore::reverbPresetNames(), QStringList{"Plate_Bright"});
    ReverbPresetValues read;
    EXPECT_TRUE(SettingsStore::loadReverbPreset("Plate/Bright", read));
    EXPECT_EQ(read, plate);

    EXPECT_TRUE(SettingsStore::renameReverbPreset("Plate_Bright", "Plate\\Dark"));
    EXPECT_EQ(SettingsStore::reverbPresetNames(), QStringList{"Plate_Dark"});
    EXPECT_TRUE(SettingsStore::deleteReverbPreset("Plate/Dark"));
    EXPECT_TRUE(SettingsStore::reverbPresetNames().isEmpty());

    EXPECT_TRUE(SettingsStore::saveTFXPreset("Radio/Voice", namedState("Radio/Voice", 5.0f)));
    EXPECT_EQ(SettingsStore::tfxPresetNames(), QStringList{"Radio_Voice"});
    TFXState state;
    EXPECT_TRUE(SettingsStore::loadTFXPreset("Radio/Voice", state));
    EXPECT_EQ(state.presetName, "Radio/Voice") << "the record keeps the name as typed";
    // The unique name is worked out on the sanitised form, which is taken, so it is numbered.
    EXPECT_EQ(SettingsStore::uniqueTFXPresetName("Radio/Voice"), "Radio_Voice 1");
}

TEST_F(TFXPresetsTest, EmptyNamesAreNotStored)
{
    EXPECT_FALSE(SettingsStore::saveDelayPreset("", DelayPresetValues{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_FALSE(SettingsStore::addDefaultTFXPreset(""));
    auto view = storeFileView();
    view->beginGroup("V2/vfx_delay");
    // Nothing at all lands under the delay group, not even an empty preset.
    EXPECT_TRUE(view->allKeys().isEmpty());
}

TEST_F(TFXPresetsTest, ExportAllTwiceGivesNumberedFiles)
{
    const QString folder = filePath("exports/delay");
    const DelayPresetValues echo{320.0f, 0.4f, 9000.0f, 0.3f};
    const DelayPresetValues warm{200.0f, 0.2f, 1500.0f, 0.1f};
    SettingsStore::saveDelayPreset("Echo", echo);
    SettingsStore::saveDelayPreset("Warm", warm);

    EXPECT_TRUE(SettingsStore::exportAllDelayPresets(folder));
    // "Warm" is a reserved name, so its file is called "Delay"; the second export numbers each
    // file against the files already in the folder.
    EXPECT_EQ(filesIn(folder), (QStringList{"Delay.delprst", "Echo.delprst"}));
    EXPECT_TRUE(SettingsStore::exportAllDelayPresets(folder));
    EXPECT_EQ(filesIn(folder),
              (QStringList{"Delay 1.delprst", "Delay.delprst", "Echo 1.delprst", "Echo.delprst"}));
    EXPECT_TRUE(errors.messages.isEmpty());

    // A file named after a reserved name keeps the preset's stored name inside.
    EXPECT_EQ(keysOf(folder + "/Delay 1.delprst"),
              (QStringList{"V2/vfx_delay/Warm/delayTime", "V2/vfx_delay/Warm/feedback",
                           "V2/vfx_delay/Warm/level", "V2/vfx_delay/Warm/lowpass", "fileCksum"}));

    // Imported back, every preset is stored a second time under a numbered name.
    EXPECT_TRUE(SettingsStore::importDelayPresets({folder + "/Echo.delprst", folder + "/Delay.delprst"}));
    // Imported names go through the same rule against stored presets: "Echo" exists, so it becomes
    // "Echo 1", and "Warm" maps to the free "Delay", which holds Warm's values.
    EXPECT_EQ(SettingsStore::delayPresetNames(), (QStringList{"Delay", "Echo", "Echo 1", "Warm"}));
    DelayPresetValues read;
    EXPECT_TRUE(SettingsStore::loadDelayPreset("Echo 1", read));
    EXPECT_EQ(read, echo);
    EXPECT_TRUE(SettingsStore::loadDelayPreset("Delay", read));
    EXPECT_EQ(read, warm);
}

TEST_F(TFXPresetsTest, ImportSkipsUnreadableFilesAndReportsFalse)
{
    const QString first = delayFile("first.delprst", {{"Echo", {320.0f, 0.4f, 9000.0f, 0.3f}}});
    const QString third = delayFile("third.delprst", {{"Tape", {80.0f, 0.6f, 5000.0f, 0.5f}}});
    const QString missing = filePath("missing.delprst");

    // The missing file in the middle is reported once and skipped; both readable files are still
    // imported, and the result is false.
    EXPECT_FALSE(SettingsStore::importDelayPresets({first, missing, third}));
    EXPECT_EQ(SettingsStore::delayPresetNames(), (QStringList{"Echo", "Tape"}));
    EXPECT_EQ(errors.messages, QStringList{"Can't open " + missing});
    // An empty list has nothing to fail, so it succeeds.
    EXPECT_TRUE(SettingsStore::importDelayPresets({}));
}

TEST_F(TFXPresetsTest, ImportKeepsEveryPresetOfOneFile)
{
    // Two reserved names of one file both become "Delay": the second is numbered, not lost.
    const QString path = delayFile(
        "two.delprst",
        {{"Slapback", {100.0f, 0.2f, 10365.493f, 0.2f}}, {"Warm", {242.5f, 0.1f, 1550.9221f, 0.15f}}});
    EXPECT_TRUE(SettingsStore::importDelayPresets({path}));
    // Slapback and Warm both map to "Delay"; the second is numbered because names taken earlier in
    // the same import count as used.
    EXPECT_EQ(SettingsStore::delayPresetNames(), (QStringList{"Delay", "Delay 1"}));
    DelayPresetValues first, second;
    SettingsStore::loadDelayPreset("Delay", first);
    SettingsStore::loadDelayPreset("Delay 1", second);
    EXPECT_EQ(first.delayTime, 100.0f);
    EXPECT_EQ(second.delayTime, 242.5f);
}

TEST_F(TFXPresetsTest, VoiceEffectImportNamesEveryPresetAfterItsGroup)
{
    const QString path = filePath("two.vfxprst");
    {
        PresetFile file = PresetFile::openForWrite(path);
        // The two groups differ only in case, and each record carries a presetName that matches
        // neither group.
        for (const QString name : {"X", "x"}) {
            file->beginGroup("V2/vfx_presets/" + name);
            namedState("somewhere else", name == "X" ? 1.0f : 2.0f).writeTo(*file.settings());
            file->endGroup();
        }
        ASSERT_TRUE(PresetFile::finishWrite(file));
    }
    EXPECT_TRUE(SettingsStore::importTFXPresets({path}));
    // Names come from the groups, not the records. "x" clashes with "X" ignoring case, so it is
    // numbered, and each record's presetName is rewritten to its stored name.
    EXPECT_EQ(SettingsStore::tfxPresetNames(), (QStringList{"X", "x 1"}));
    TFXState upper, lower;
    ASSERT_TRUE(SettingsStore::loadTFXPreset("X", upper));
    ASSERT_TRUE(SettingsStore::loadTFXPreset("x 1", lower));
    EXPECT_EQ(upper.presetName, "X");
    EXPECT_EQ(lower.presetName, "x 1");
    EXPECT_EQ(upper.delayTime, 1.0f);
    EXPECT_EQ(lower.delayTime, 2.0f);
}

TEST_F(TFXPresetsTest, UniqueVoiceEffectPresetName)
{
    // The default name maps to "VFX Preset", numbered after the highest number in use; the check
    // ignores case but keeps the casing typed.
    EXPECT_EQ(SettingsStore::uniqueTFXPresetName("Default Preset"), "VFX Preset");
    SettingsStore::addDefaultTFXPreset("VFX Preset");
    SettingsStore::addDefaultTFXPreset("VFX Preset 2");
    EXPECT_EQ(SettingsStore::uniqueTFXPresetName("Default Preset"), "VFX Preset 3");
    EXPECT_EQ(SettingsStore::uniqueTFXPresetName("vfx preset"), "vfx preset 3");
    EXPECT_EQ(SettingsStore::uniqueTFXPresetName("Robot"), "Robot");
}

TEST_F(TFXPresetsTest, VoiceEffectRenameNamesTheRecordAndKeepsItsOwnName)
{
    SettingsStore::saveTFXPreset("Radio", namedState("Radio", 42.0f));

    SettingsStore::renameTFXPreset("Radio", "Radio");
    TFXState state;
    ASSERT_TRUE(SettingsStore::loadTFXPreset("Radio", state)) << "renaming to its own name keeps the preset";
    EXPECT_EQ(state, namedState("Radio", 42.0f));

    SettingsStore::renameTFXPreset("Radio", "Phone");
    EXPECT_EQ(SettingsStore::tfxPresetNames(), QStringList{"Phone"});
    ASSERT_TRUE(SettingsStore::loadTFXPreset("Phone", state));
    // The renamed record also carries the new name inside it.
    EXPECT_EQ(state, namedState("Phone", 42.0f));

    // No existence check: an unknown old name leaves the defaults under the new name.
    SettingsStore::renameTFXPreset("Ghost", "New");
    ASSERT_TRUE(SettingsStore::loadTFXPreset("New", state));
    TFXState expected;
    expected.presetName = "New";
    EXPECT_EQ(state, expected);
    // Deleting reports whether the preset existed: true once, then false.
    EXPECT_TRUE(SettingsStore::deleteTFXPreset("New"));
    EXPECT_FALSE(SettingsStore::deleteTFXPreset("New"));
}

TEST_F(TFXPresetsTest, VoiceEffectExportOfOneOrEveryPreset)
{
    SettingsStore::saveTFXPreset("Radio", namedState("Radio", 1.0f));
    SettingsStore::saveTFXPreset("Robot", namedState("Robot", 2.0f));

    const QString all = filePath("all.vfxprst");
    // An empty preset name exports every voice-effect preset into one file.
    EXPECT_TRUE(SettingsStore::exportTFXPreset(all, ""));
    {
        QSettings file(all, QSettings::IniFormat);
        file.beginGroup("V2/vfx_presets");
        EXPECT_EQ(file.childGroups(), (QStringList{"Radio", "Robot"}));
        file.beginGroup("Robot");
        EXPECT_EQ(file.childKeys().size(), 27);
    }

    const QString none = filePath("none.vfxprst");
    // An unknown preset fails, yet the file is still created, holding only its checksum.
    EXPECT_FALSE(SettingsStore::exportTFXPreset(none, "Ghost"));
    EXPECT_EQ(keysOf(none), QStringList{"fileCksum"});

    const QString one = filePath("one.vfxprst");
    EXPECT_TRUE(SettingsStore::exportTFXPreset(one, "Robot"));
    SettingsStore::deleteTFXPreset("Robot");
    // A round trip through one file restores the record unchanged.
    EXPECT_TRUE(SettingsStore::importTFXPresets({one}));
    TFXState robot;
    ASSERT_TRUE(SettingsStore::loadTFXPreset("Robot", robot));
    EXPECT_EQ(robot, namedState("Robot", 2.0f));
    EXPECT_TRUE(errors.messages.isEmpty());

    const QString folder = filePath("vfx");
    EXPECT_TRUE(SettingsStore::exportAllTFXPresets(folder));
    EXPECT_TRUE(SettingsStore::exportAllTFXPresets(folder));
    // As with delay presets, a second export of every preset numbers each file against those
    // already present.
    EXPECT_EQ(filesIn(folder),
              (QStringList{"Radio 1.vfxprst", "Radio.vfxprst", "Robot 1.vfxprst", "Robot.vfxprst"}));
}

TEST_F(TFXPresetsTest, ExportsRefuseFileNamesThatLeaveTheFolder)
{
    SettingsStore::saveTFXPreset("Radio", TFXState());
    const QString folder = filePath("out");
    QDir().mkpath(folder);
    // Each path names a folder, not a file, and must be refused by all three exports.
    for (const QString &path : {folder + "/..", folder + "/.", folder + "/"}) {
        errors.messages.clear();
        EXPECT_FALSE(SettingsStore::exportTFXPreset(path, "Radio")) << path.toStdString();
        EXPECT_FALSE(SettingsStore::exportDelayPreset(path, "Echo", DelayPresetValues()))
            << path.toStdString();
        EXPECT_FALSE(SettingsStore::exportReverbPreset(path, "Hall 2", ReverbPresetValues()));
        // There is one message per refused export, and the first is the voice-effect one.
        EXPECT_EQ(errors.messages.size(), 3);
        EXPECT_EQ(errors.messages.value(0), "Can't write " + path);
    }
    // A preset without a name has no group to go into.
    errors.messages.clear();
    EXPECT_FALSE(SettingsStore::exportDelayPreset(folder + "/x.delprst", "", DelayPresetValues()));
    EXPECT_EQ(errors.messages, QStringList{"Can't write " + folder + "/x.delprst"});
    // Nothing was written into the export folder or, through "..", into the temporary folder above
    // it.
    EXPECT_TRUE(filesIn(folder).isEmpty());
    EXPECT_TRUE(filesIn(filePath("")).isEmpty());
}

TEST_F(TFXPresetsTest, ChannelStatesArePerSubmixAndChannel)
{
    TFXState state = namedState("Radio", 120.0f);
    EXPECT_TRUE(SettingsStore::saveCurrentTFXState(Submix::Stream, "Mic", state));

    TFXState read;
    EXPECT_TRUE(SettingsStore::loadCurrentTFXState(Submix::Stream, "Mic", read));
    EXPECT_EQ(read, state);
    TFXState untouched = namedState("Untouched", 7.0f);
    // States are keyed by submix and by channel name with exact case; a miss leaves the output
    // record untouched.
    EXPECT_FALSE(SettingsStore::loadCurrentTFXState(Submix::Monitor, "Mic", untouched));
    EXPECT_FALSE(SettingsStore::loadCurrentTFXState(Submix::Stream, "mic", untouched));
    EXPECT_EQ(untouched, namedState("Untouched", 7.0f));

    // A channel name with a separator is one group.
    EXPECT_TRUE(SettingsStore::saveCurrentTFXState(Submix::VirtualMix2, "Line 1/2", state));
    EXPECT_TRUE(SettingsStore::loadCurrentTFXState(Submix::VirtualMix2, "Line 1/2", read));
    EXPECT_EQ(read, state);
    auto view = storeFileView();
    // The submix's display name is the group, and "/" in the channel name becomes "_".
    EXPECT_EQ(view->value("V2/vfx_presets_current/Virtual Mix 2/Line 1_2/delayTime").toFloat(), 120.0f);
    EXPECT_EQ(view->value("V2/vfx_presets_current/Stream/Mic/presetName").toString(), "Radio");
}

TEST_F(TFXPresetsTest, SubmixIdsOutsideTheFourAreRefused)
{
    // Ids that name none of the four submixes are refused by every save and load, write nothing,
    // and leave the output tab as it was.
    for (const SubmixID submix : {-1, 4, 7}) {
        TFXState read;
        int tab = 9;
        EXPECT_FALSE(SettingsStore::saveCurrentTFXState(submix, "Mic", TFXState()));
        EXPECT_FALSE(SettingsStore::saveTFXTab(submix, "Mic", 2));
        EXPECT_FALSE(SettingsStore::loadCurrentTFXState(submix, "Mic", read));
        EXPECT_FALSE(SettingsStore::loadTFXTab(submix, "Mic", tab));
        EXPECT_EQ(tab, 9);
    }
    auto view = storeFileView();
    EXPECT_TRUE(view->allKeys().isEmpty()) << view->allKeys().join(',').toStdString();
}

TEST_F(TFXPresetsTest, OpenTabIsKeptPerSubmixAndChannel)
{
    int tab = 9;
    // With nothing stored, the load fails and keeps the caller's value.
    EXPECT_FALSE(SettingsStore::loadTFXTab(Submix::Stream, "Mic", tab));
    EXPECT_EQ(tab, 9);

    EXPECT_TRUE(SettingsStore::saveTFXTab(Submix::Stream, "Mic", 3));
    EXPECT_TRUE(SettingsStore::loadTFXTab(Submix::Stream, "Mic", tab));
    EXPECT_EQ(tab, 3);
    EXPECT_FALSE(SettingsStore::loadTFXTab(Submix::Monitor, "Mic", tab));
    EXPECT_FALSE(SettingsStore::loadTFXTab(Submix::Stream, "Game", tab));

    // A channel group without the key reads as tab 0.
    {
        // Creates the channel group Monitor/Game with an unrelated key; the block ends the access
        // before the load.
        SettingsStore::Access access{"vfx_states_current", "Monitor", "Game"};
        access.setValue("other", 1);
    }
    EXPECT_TRUE(SettingsStore::loadTFXTab(Submix::Monitor, "Game", tab));
    EXPECT_EQ(tab, 0);

    // The tab survives closing the store and opening it again.
    reopenStore();
    EXPECT_TRUE(SettingsStore::loadTFXTab(Submix::Stream, "Mic", tab));
    EXPECT_EQ(tab, 3);
}

} // namespace
