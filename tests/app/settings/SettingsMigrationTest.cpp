/*
 * Tests the conversion of the old stored layouts "V0" and "V1" into "V2": for each fixture, the
 * complete set of keys the store holds after migrateStore, the root groups left, and the plug-in
 * equaliser files written. Direct calls to migrateV0toV1, migrateV1toV2, hasOldSchema and runAll
 * show that each migrator converts only its own layout and returns false when it has nothing to
 * convert. The pluginEqPresetText tests write band groups into a temporary INI file and read the
 * attribute values back in file order, to check band order, band type and defaults. The last tests
 * check that an equaliser file replaces only its namesake, that names decoded from a file stay
 * inside the folder, and that the folder matches the Documents folder JUCE reports.
 */
#include "MigrationTestSupport.h"

#include <juce_core/juce_core.h>

#include <QTemporaryDir>

#include <cmath>
#include <memory>

using settingstest::fixturePath;
using settingstest::KeyMap;
using settingstest::keyMapOfFile;
using settingstest::MigrationStoreTest;
using settingstest::readBytes;
using settingstest::writeBytes;

namespace {

// Prefixes every key with "V2/".
KeyMap v2(std::initializer_list<std::pair<QString, QString>> entries)
{
    // QMap insert means a key listed twice keeps its last value.
    KeyMap map;
    for (const auto &[key, value] : entries)
        map.insert(QStringLiteral("V2/") + key, value);
    return map;
}

// The four link offsets of "V1" channels, below group.
void addZeroOffsets(KeyMap &map, const QString &group, const QString &value = QStringLiteral("0"))
{
    // Inserts linked_delta_0 to linked_delta_3 under "V2/" plus group, all set to value.
    for (int i = 0; i < 4; ++i)
        map.insert(QStringLiteral("V2/%1/linked_delta_%2").arg(group).arg(i), value);
}

// The group is a full key path, so callers pass it with "V2/" already in front.
void addVocalCopy(KeyMap &map, const QString &group)
{
    map.insert(group + "/name", "Vocal");
    map.insert(group + "/bands/size", "1");
    map.insert(group + "/bands/1/freq", "1000");
    map.insert(group + "/bands/1/gain", "3");
}

using MigrationTest = MigrationStoreTest;

} // namespace

TEST_F(MigrationTest, V0StoreMigratesToTheExpectedV2Keys)
{
    // The fixture holds only "V0", so migrateStore must run both steps to reach "V2".
    loadStoreFixture("v0_store.ini");
    ASSERT_EQ(SettingsStore::rootGroups(), QStringList{"V0"});

    ASSERT_TRUE(migrateStore());

    KeyMap expected = v2({
        {"app_settings/app_folder", "/home/user/Tovalo Quillon"},
        {"app_settings/app_latency", "Medium"},
        {"currentScreen", "2"},
        // Line has its own offsets, so gets none of the zero ones; its old references stay.
        {"current_settings/channels/Line/name", "Line"},
        {"current_settings/channels/Line/inputAudioDeviceName", "Line 1/2"},
        {"current_settings/channels/Line/linked_delta_0", "5"},
        {"current_settings/channels/Line/eqPresetName_0", "Vocal"},
        {"current_settings/channels/Line/eqPresetName_1", "Missing"},
        {"current_settings/channels/Mic/name", "Mic"},
        {"current_settings/channels/Mic/inputAudioDeviceName", "Mic"},
        {"current_settings/channels/Mic/volume_0", "70"},
        {"current_settings/channels/Mic/eqPresetName_2", "Vocal"},
        {"current_settings/channels_order/size", "2"},
        {"current_settings/channels_order/1/name", "Mic"},
        {"current_settings/channels_order/2/name", "Line"},
        {"current_settings/samples_channel/inputAudioDeviceName", "Samples"},
        {"current_settings/samples_channel/eqPresetName_1", "Flat"},
        {"current_settings/submixes/0/outputAudioDeviceName", "Headset"},
        {"current_settings/submixes/3/outputAudioDeviceName", "Speakers"},
        {"current_settings/submixes/3/eqPresetName", "Flat"},
        {"eq_presets/Vocal/name", "Vocal"},
        {"eq_presets/Vocal/bands/size", "1"},
        {"eq_presets/Vocal/bands/1/freq", "1000"},
        {"eq_presets/Vocal/bands/1/gain", "3"},
        {"eq_presets/Flat/name", "Flat"},
        {"eq_presets/Flat/enabled", "false"},
        // The preset Live's Mic names Flat for the same device, submix and flag as the
        // current Mic's Vocal: Flat replaces that copy as a whole.
        {"eq_presets_current/Mic;2;1/name", "Flat"},
        {"eq_presets_current/Mic;2;1/enabled", "false"},
        {"eq_presets_current/Samples;1;1/name", "Flat"},
        {"eq_presets_current/Samples;1;1/enabled", "false"},
        // The stored current equaliser overwrites the copy of Flat key by key.
        {"eq_presets_current/Speakers;3;0/name", "Stored"},
        {"eq_presets_current/Speakers;3;0/enabled", "true"},
        {"mixer_presets/mixer_preset_name", "Live"},
        {"mixer_presets/Live/channels/Mic/inputAudioDeviceName", "Mic"},
        {"mixer_presets/Live/channels/Mic/eqPresetName_2", "Flat"},
        {"mixer_presets/Live/channels_order/size", "1"},
        {"mixer_presets/Live/channels_order/1/name", "Mic"},
        {"mixer_presets/Live/submixes/1/outputAudioDeviceName", "Phones"},
        {"mixer_presets/Live/submixes/1/eqPresetName", "Vocal"},
        {"mixer_presets_order/size", "1"},
        {"mixer_presets_order/1/name", "Live"},
        {"sample_settings/A1/name", "Airhorn"},
    });
    // The four zero offsets go to each channel of both "V0" groups that has no offsets of its own;
    // Line is left out.
    addZeroOffsets(expected, "current_settings/channels/Mic");
    addZeroOffsets(expected, "current_settings/samples_channel");
    addZeroOffsets(expected, "mixer_presets/Live/channels/Mic");
    addZeroOffsets(expected, "mixer_presets/Live/samples_channel");
    addVocalCopy(expected, "V2/eq_presets_current/Line 1_2;0;1");
    addVocalCopy(expected, "V2/eq_presets_current/Phones;1;0");

    // The store's complete key set is compared, so any extra or missing key fails the test.
    EXPECT_EQ(storeKeys(), expected);
    EXPECT_EQ(SettingsStore::rootGroups(), QStringList{"V2"});
    // Files are written for the two presets stored under eq_presets, Flat and Vocal.
    EXPECT_EQ(eqFiles(), (QStringList{"Flat (TEq).xml", "Vocal (TEq).xml"}));
}

TEST_F(MigrationTest, V1StoreMigratesToTheExpectedV2KeysAndWritesBright)
{
    loadStoreFixture("v1_store.ini");
    ASSERT_TRUE(migrateStore());

    // Unlike "V0", the "V1" channel gets no zero offsets; only its stored linked_delta_2 is
    // carried.
    KeyMap expected = v2({
        {"app_settings/app_latency", "High"},
        {"app_settings/app_hints", "false"},
        // Single keys missing in "V1" are carried as empty values.
        {"currentScreen", ""},
        {"mixer_presets/mixer_preset_name", ""},
        {"current_settings/channels/Game/inputAudioDeviceName", "Virtual input A"},
        {"current_settings/channels/Game/linked_delta_2", "1.5"},
        {"current_settings/channels_order/size", "1"},
        {"current_settings/channels_order/1/name", "Game"},
        {"current_settings/submixes/0/volume", "70"},
        {"eq_presets_current/Speakers;0;0/name", "Bright"},
        {"mixer_presets/Show/channels_order/size", "0"},
        {"mixer_presets/Show/submixes/2/mute", "true"},
        {"mixer_presets_order/size", "1"},
        {"mixer_presets_order/1/name", "Show"},
        {"sample_settings/B1/hotkey", "16777272"},
    });
    // The preset group itself is carried unchanged.
    const KeyMap bright = keyMapOfFile(fixturePath("v1_store.ini"), "V1/eq_presets/Bright");
    // The size check guards against the fixture or its group failing to read, which would make the
    // loop below add nothing.
    ASSERT_EQ(bright.size(), 33);
    // mid(2) drops "V1" and keeps the slash, so "V1/eq_presets/Bright/name" becomes
    // "V2/eq_presets/Bright/name".
    for (auto it = bright.cbegin(); it != bright.cend(); ++it)
        expected.insert(QStringLiteral("V2") + it.key().mid(2), it.value());

    EXPECT_EQ(storeKeys(), expected);
    EXPECT_EQ(SettingsStore::rootGroups(), QStringList{"V2"});

    // Byte for byte the plug-in's preset text.
    ASSERT_EQ(eqFiles(), QStringList{"Bright (TEq).xml"});
    EXPECT_EQ(readBytes(eqFolder() + "/Bright (TEq).xml"), readBytes(fixturePath("bright_teq.xml")));
}

// With both old layouts present, "V2" is built from "V0" and the "V1" content is dropped.
TEST_F(MigrationTest, BothOldLayoutsMakeV2FromV0)
{
    loadStoreFixture("v0_v1_store.ini");
    ASSERT_TRUE(migrateStore());

    KeyMap expected = v2({
        {"app_settings/app_latency", "Low"},
        {"currentScreen", ""},
        {"mixer_presets/mixer_preset_name", ""},
        {"current_settings/channels/Mic/inputAudioDeviceName", "Mic"},
    });
    // The Mic of this fixture gets all four offsets set to "2" rather than "0".
    addZeroOffsets(expected, "current_settings/channels/Mic", "2");
    addZeroOffsets(expected, "current_settings/samples_channel");
    EXPECT_EQ(storeKeys(), expected);
    // The discarded "V1" preset Old is not handed to the plug-in.
    EXPECT_TRUE(eqFiles().isEmpty());
}

// The result holds nothing from the fixture's "V2" group: only the converted "V1" keys and the
// empty single keys remain.
TEST_F(MigrationTest, V1BesideV2ReplacesV2Entirely)
{
    loadStoreFixture("v1_v2_store.ini");
    ASSERT_TRUE(migrateStore());

    EXPECT_EQ(storeKeys(),
              v2({
                  {"app_settings/app_latency", "Medium"},
                  {"currentScreen", "1"},
                  {"mixer_presets/mixer_preset_name", ""},
                  {"sample_settings/C3/name", "Bell"},
              }));
}

TEST_F(MigrationTest, MigratorsOnlyConvertTheirOwnLayout)
{
    loadStoreFixture("v0_store.ini");
    {
        SettingsStore::Access root{SettingsStore::Access::AtRoot{}};
        // The checks run in sequence on one store: migrateV1toV2 refuses a store holding only
        // "V0", and each migrator returns false once its layout is gone.
        EXPECT_TRUE(SettingsMigration::hasOldSchema(root.settings()));
        EXPECT_FALSE(SettingsMigration::migrateV1toV2(root.settings()));
        EXPECT_TRUE(SettingsMigration::migrateV0toV1(root.settings()));
        EXPECT_EQ(root.childGroups(), QStringList{"V1"});
        EXPECT_FALSE(SettingsMigration::migrateV0toV1(root.settings()));
        EXPECT_TRUE(SettingsMigration::migrateV1toV2(root.settings()));
        EXPECT_FALSE(SettingsMigration::hasOldSchema(root.settings()));
        // With the store already at "V2", runAll over every migrator converts nothing and returns
        // false, as it does with an empty list.
        EXPECT_FALSE(SettingsMigration::runAll(SettingsMigration::migrators(), root.settings()));
        EXPECT_FALSE(SettingsMigration::runAll({}, root.settings()));
    }
    EXPECT_EQ(SettingsStore::rootGroups(), QStringList{"V2"});
}

// ---- Plug-in equaliser files --------------------------------------------------------------

namespace {

// The frequency is text so that "nan", "inf" and "1e30" can be stored as they are.
struct BandSpec
{
    const char *freq;
    int mode;
    double gain;
};

// The preset text for bands stored in the listed order (groups "1", "2", ...).
QByteArray textFor(std::initializer_list<BandSpec> bands)
{
    // The temporary folder lives until the function returns, which is after the text has been
    // built from its file.
    QTemporaryDir folder;
    QSettings settings(folder.filePath("bands.ini"), QSettings::IniFormat);
    // Band groups are numbered from 1 in listing order, so the plug-in text's order shows how the
    // bands were sorted.
    int n = 1;
    for (const BandSpec &band : bands) {
        const QString group = QStringLiteral("V1/eq_presets/P/bands/%1/").arg(n++);
        settings.setValue(group + "freq", QString::fromLatin1(band.freq));
        settings.setValue(group + "mode", band.mode);
        settings.setValue(group + "gain", band.gain);
        // Every band is enabled, so only frequency, mode and place vary between cases.
        settings.setValue(group + "enabled", true);
    }
    return SettingsMigration::pluginEqPresetText(settings, SettingsPath("V1") / "eq_presets" / "P");
}

// The values of the lines with the given prefix, in file order.
QList<QByteArray> values(const QByteArray &text, const QByteArray &prefix)
{
    QList<QByteArray> result;
    for (const QByteArray &line : text.split('\n')) {
        const QByteArray trimmed = line.trimmed();
        if (!trimmed.startsWith(prefix))
            continue;
        // Takes what lies between the first quote and the line's last character. For example,
        // `EQ_BAND_FREQ_0="25.000"` has its quote at 15 and a size of 23, so mid(16, 6) gives
        // "25.000".
        const int open = trimmed.indexOf('"');
        result.append(trimmed.mid(open + 1, trimmed.size() - open - 2));
    }
    return result;
}

using Bytes = QList<QByteArray>;

} // namespace

TEST(PluginEqPresetText, BandsAreSortedByTruncatedFrequency)
{
    // 99.9 and 99.2 count as equal and keep their listing order.
    const QByteArray text = textFor({{"1000", 2, 1}, {"25", 0, 2}, {"99.9", 2, 3}, {"99.2", 2, 4}});
    // Truncated frequencies 1000, 25, 99 and 99 sort to 25, 99, 99, 1000, and the two 99 bands
    // keep their listing order; the gains follow their bands.
    EXPECT_EQ(values(text, "EQ_BAND_FREQ_"), (Bytes{"25.000", "99.900", "99.200", "1000.000"}));
    EXPECT_EQ(values(text, "EQ_BAND_A_GAIN_"), (Bytes{"2.000", "3.000", "4.000", "1.000"}));
    // A last band of mode 2 is the peak of the plug-in's outer band.
    EXPECT_EQ(values(text, "EQ_BAND_TYPE_"), (Bytes{"0.000", "2.000", "2.000", "1.000"}));
}

TEST(PluginEqPresetText, TypeFollowsModeAndPlace)
{
    // A middle high shelf is entry 1 of the whole list; outer shelves are entry 0.
    EXPECT_EQ(
        values(textFor({{"20", 1, 0}, {"200", 1, 0}, {"2000", 0, 0}, {"20000", 1, 0}}), "EQ_BAND_TYPE_"),
        (Bytes{"0.000", "1.000", "0.000", "0.000"}));
    // A single band is the first one.
    EXPECT_EQ(values(textFor({{"500", 2, 0}}), "EQ_BAND_TYPE_"), (Bytes{"1.000"}));
    // An unknown mode is a peak.
    EXPECT_EQ(values(textFor({{"20", 7, 0}, {"200", 7, 0}, {"2000", -1, 0}}), "EQ_BAND_TYPE_"),
              (Bytes{"1.000", "2.000", "1.000"}));
}

TEST(PluginEqPresetText, FrequenciesThatNeverCompareSmallerAreStillWritten)
{
    // NaN and infinity never compare smaller than the largest float: they follow the
    // finite bands in their listing order, and every band is written exactly once.
    const QByteArray text
        = textFor({{"nan", 2, 1}, {"inf", 2, 2}, {"1e30", 2, 3}, {"50", 2, 4}, {"-inf", 2, 5}});
    // Gains 5, 4, 3, 1, 2 give the written order: -inf, 50, 1e30, then nan and inf in the order
    // they were listed.
    EXPECT_EQ(values(text, "EQ_BAND_A_GAIN_"), (Bytes{"5.000", "4.000", "3.000", "1.000", "2.000"}));
    EXPECT_EQ(values(text, "EQ_BAND_TYPE_").size(), 5);
}

TEST(PluginEqPresetText, MissingValuesReadAsZeroAndBypass)
{
    QTemporaryDir folder;
    QSettings settings(folder.filePath("bands.ini"), QSettings::IniFormat);
    // The band has no freq, mode, gain or enabled key: each value is written as zero and bypass is
    // 1.000. The full text also fixes the XML header and the attribute order.
    settings.setValue("V1/eq_presets/P/bands/1/other", 1);
    const QByteArray text
        = SettingsMigration::pluginEqPresetText(settings, SettingsPath("V1") / "eq_presets" / "P");
    EXPECT_EQ(text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<Equalizer>\n  <EqualizerParameters\n"
              "    EQ_BAND_A_GAIN_0=\"0.000\"\n    EQ_BAND_FREQ_0=\"0.000\"\n    EQ_BAND_QF_0=\"0.000\"\n"
              "    EQ_BAND_BYPASS_0=\"1.000\"\n    EQ_BAND_TYPE_0=\"0.000\"\n  />\n</Equalizer>");
}

TEST_F(MigrationTest, EqualiserFilesReplaceTheirNamesakeOnly)
{
    ASSERT_TRUE(QDir().mkpath(eqFolder()));
    // Files already in the folder: one that shares Bright's name is replaced by the migration, and
    // one with another name must survive unchanged.
    ASSERT_TRUE(writeBytes(eqFolder() + "/Bright (TEq).xml", "old"));
    ASSERT_TRUE(writeBytes(eqFolder() + "/Mine (TEq).xml", "mine"));
    loadStoreFixture("v1_store.ini");
    ASSERT_TRUE(migrateStore());
    EXPECT_EQ(readBytes(eqFolder() + "/Bright (TEq).xml"), readBytes(fixturePath("bright_teq.xml")));
    EXPECT_EQ(readBytes(eqFolder() + "/Mine (TEq).xml"), "mine");
}

TEST_F(MigrationTest, EqualiserFileNamesStayInsideTheFolder)
{
    // Preset group names decoded from a file: separators, parent folders, a NUL.
    const QString store = filePath("names.ini");
    // In the group names, %5C and %2F are backslash and slash, and %U0000 is a NUL character.
    ASSERT_TRUE(writeBytes(store,
                           "[V1]\n"
                           "eq_presets\\..%5C..%5Cevil\\name=a\n"
                           "eq_presets\\..%2F..%2Fescaped\\name=b\n"
                           "eq_presets\\cut%U0000.txt\\name=c\n"));
    {
        QSettings settings(store, QSettings::IniFormat);
        ASSERT_TRUE(SettingsMigration::migrateV1toV2(settings));
    }
    QStringList written = eqFiles();
    written.sort();
    // Only two files result: the backslashes of the first name appear as underscores, and no file
    // carries "escaped" or "cut".
    EXPECT_EQ(written, (QStringList{".. (TEq).xml", ".._.._evil (TEq).xml"}));
    // Nothing left the folder.
    EXPECT_TRUE(QDir(home()).entryList({"*evil*", "*escaped*", "cut*"}, QDir::Files).isEmpty());
    // Neither the Olvane folder nor Documents gains a file, so no name climbed out of the
    // Equalizer folder.
    EXPECT_TRUE(QDir(documents() + "/Olvane").entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(documents()).entryList(QDir::Files).isEmpty());
}

TEST_F(MigrationTest, DocumentsFolderIsTheOneJuceGivesThePlugin)
{
    // The lambda asks JUCE on each call, so it sees the Documents folder change after
    // user-dirs.dirs is written.
    const auto juceDocuments = [] {
        return QString::fromStdString(juce::File::getSpecialLocation(juce::File::userDocumentsDirectory)
                                          .getFullPathName()
                                          .toStdString());
    };
    EXPECT_EQ(QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation).value(0), juceDocuments());
    EXPECT_EQ(SettingsMigration::pluginEqPresetFolder(), juceDocuments() + "/Olvane/Equalizer/");

    // A Documents folder named by the desktop's user folders: JUCE takes it only once it
    // exists, and the migration creates it.
    ASSERT_TRUE(QDir().mkpath(home() + "/.config"));
    // Points the desktop's Documents folder at "$HOME/Dokumente", which does not exist yet.
    ASSERT_TRUE(writeBytes(home() + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"));
    loadStoreFixture("v1_store.ini");
    ASSERT_TRUE(migrateStore());
    // After the migration has created the folder, JUCE reports it, and the preset folder and the
    // Bright file follow it.
    EXPECT_EQ(juceDocuments(), home() + "/Dokumente");
    EXPECT_EQ(SettingsMigration::pluginEqPresetFolder(), juceDocuments() + "/Olvane/Equalizer/");
    EXPECT_TRUE(QFile::exists(juceDocuments() + "/Olvane/Equalizer/Bright (TEq).xml"));
}
