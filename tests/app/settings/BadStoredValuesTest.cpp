// Settings files as a user may receive them, or as a damaged disk leaves them: the readers
// end, read what can be read and hand the mixer and the effects only numbers they can use.
// Each case is one the settings fuzz targets found (their inputs are among the seeds in
// tests/fuzz/corpus).

#include "MigrationTestSupport.h"

#include "settings/ChannelSettings.h"
#include "settings/EqRecords.h"
#include "settings/MixerState.h"
#include "settings/SettingsImporter.h"
#include "settings/SettingsPath.h"
#include "settings/TFXRecords.h"

#include <QElapsedTimer>

#include <cmath>

using namespace settingstest;

namespace {

class BadStoredValuesTest : public MigrationStoreTest
{
protected:
    // The store's file with the given text, as the program finds it at start.
    void openStoreWith(const QByteArray &text)
    {
        SettingsStore::destroyInstance();
        QDir().mkpath(QFileInfo(storeFile()).absolutePath());
        ASSERT_TRUE(writeBytes(storeFile(), text));
        SettingsStore::createInstance();
    }
};

} // namespace

// A key path holding "//" shows an unnamed group, which beginGroup("") cannot enter: walking
// into it never ended (the migration at start and every import of an old file ran out of
// memory). Keys below it cannot be addressed; everything else is still copied.
TEST_F(BadStoredValuesTest, AnUnnamedGroupIsSkippedByTheWalkAndTheMigration)
{
    const QString path = filePath(QStringLiteral("unnamed.ini"));
    ASSERT_TRUE(writeBytes(path,
                           "[V1]\n"
                           "current_settings\\\\samples_channel\\inputAudioDeviceName=Phones\n"
                           "current_settings\\submixes\\0\\volume=55\n"));
    QSettings file(path, QSettings::IniFormat);
    ASSERT_TRUE(SettingsPath("V1").childGroupsIn(file).contains(QStringLiteral("current_settings")));
    EXPECT_EQ(SettingsPath("V1").collectSubtree(file),
              QList<SettingsPath>{SettingsPath("current_settings") / "submixes" / "0" / "volume"});

    const ImportResult result = SettingsImporter::importFile(path);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.settings()->value(QStringLiteral("V2/current_settings/submixes/0/volume")).toInt(), 55);
}

// A stored array size is only a claim: reading "channels_order" or "mixer_presets_order" with a
// size of two thousand million took hours. Entries are read as far as they are present.
TEST_F(BadStoredValuesTest, ArraysAreReadNoFurtherThanTheirEntries)
{
    openStoreWith("[V2]\n"
                  "current_settings\\channels_order\\size=2000000000\n"
                  "current_settings\\channels_order\\1\\name=Mic\n"
                  "current_settings\\channels_order\\3\\name=Game\n"
                  "current_settings\\channels\\Mic\\volume_0=50\n"
                  "mixer_presets_order\\size=2147483647\n"
                  "mixer_presets_order\\1\\name=Live\n"
                  // A whole preset: its four submixes and its Samples channel.
                  "mixer_presets\\Live\\samples_channel\\inputAudioDeviceName=Samples\n"
                  "mixer_presets\\Live\\submixes\\0\\outputAudioDeviceName=Out\n"
                  "mixer_presets\\Live\\submixes\\1\\outputAudioDeviceName=Out\n"
                  "mixer_presets\\Live\\submixes\\2\\outputAudioDeviceName=Out\n"
                  "mixer_presets\\Live\\submixes\\3\\outputAudioDeviceName=Out\n");
    QElapsedTimer timer;
    timer.start();
    const MixerState state = SettingsStore::loadCurrentMixerState();
    ASSERT_EQ(state.channels.size(), 3); // a gap inside the array still reads as an empty entry
    EXPECT_EQ(state.channels[0].name, QStringLiteral("Mic"));
    EXPECT_EQ(state.channels[0].volume[0], 50.0f);
    EXPECT_EQ(state.channels[2].name, QStringLiteral("Game"));
    EXPECT_EQ(SettingsStore::mixerPresetNames(), QStringList{QStringLiteral("Live")});

    // The mixer preset import appends to the order as it reads it.
    const QString vrel = filePath(QStringLiteral("preset.vrel"));
    QMap<QString, QString> talk
        = {{QStringLiteral("V2/mixer_presets/mixer_preset_name"), QStringLiteral("Talk")},
           {QStringLiteral("V2/mixer_presets/Talk/samples_channel/inputAudioDeviceName"), SamplesChannelName},
           {QStringLiteral("V2/mixer_presets/Talk/submixes/0/volume"), QStringLiteral("60")}};
    for (int n = 0; n < 4; ++n)
        talk.insert(QStringLiteral("V2/mixer_presets/Talk/submixes/%1/outputAudioDeviceName").arg(n),
                    QStringLiteral("Out"));
    ASSERT_TRUE(writeChecksummed(vrel, talk));
    const ImportResult result = SettingsImporter::importFile(vrel);
    ASSERT_TRUE(SettingsStore::importMixerPreset(*result.settings()));
    EXPECT_EQ(SettingsStore::mixerPresetNames(),
              (QStringList{QStringLiteral("Live"), QStringLiteral("Talk")}));
    EXPECT_LT(timer.elapsed(), 60000); // the unbounded loops ran for hours
}

// "nan", "inf" and numbers beyond the float range used to reach the mixer and the effects as
// they were; every float reader now takes them as a missing key.
TEST_F(BadStoredValuesTest, NumbersThatAreNotFiniteReadAsTheReadersDefault)
{
    for (const char *bad : {"nan", "inf", "-inf", "1e39", "-1e39"}) {
        SCOPED_TRACE(bad);
        const QString text = QString::fromLatin1(bad);
        const QString path = filePath(QStringLiteral("values.ini"));
        QFile::remove(path);
        QSettings file(path, QSettings::IniFormat);
        for (const char *key :
             {"channels/Mic/volume_0", "channels/Mic/linked_delta_1", "submixes/2/volume", "tfx/reverbDecay",
              "tfx/voiceFxPitchShift", "delay/feedback", "reverb/level", "V2/eq_presets/Odd/bands/1/freq",
              "V2/eq_presets/Odd/bands/2/gain", "V2/eq_presets/Odd/bands/3/width"})
            file.setValue(QString::fromLatin1(key), text);
        file.setValue(QStringLiteral("V2/eq_presets/Odd/bands/4/gain"), QStringLiteral("2.5"));

        const ChannelSettings channel = ChannelSettings::readFrom(file, QStringLiteral("Mic"));
        EXPECT_EQ(channel.volume[0], 0.0f);
        EXPECT_EQ(channel.linkedDelta[1], 0.0f);
        EXPECT_EQ(SubmixSettings::readFrom(file, 2).volume, 0.0f);

        TFXState state;
        state.reverbDecay = 1.0f;
        file.beginGroup(QStringLiteral("tfx"));
        state.readFrom(file);
        file.endGroup();
        EXPECT_EQ(state, TFXState());

        DelayPresetValues delay{1.0f, 1.0f, 1.0f, 1.0f};
        file.beginGroup(QStringLiteral("delay"));
        delay.readFrom(file);
        file.endGroup();
        EXPECT_EQ(delay.feedback, 0.0f);
        ReverbPresetValues reverb{1.0f, 1.0f, 1.0f, 1.0f};
        file.beginGroup(QStringLiteral("reverb"));
        reverb.readFrom(file);
        file.endGroup();
        EXPECT_EQ(reverb.level, 0.0f);

        // An equaliser band keeps the factory curve's value, as for a missing key.
        EqPreset factory;
        factory.setFactoryDefault(QStringLiteral("Odd"));
        const EqPreset preset = EqPreset::readFrom(QStringLiteral("Odd"), file);
        EXPECT_EQ(preset.bands[0].freq, factory.bands[0].freq);
        EXPECT_EQ(preset.bands[1].gain, factory.bands[1].gain);
        EXPECT_EQ(preset.bands[2].width, factory.bands[2].width);
        EXPECT_EQ(preset.bands[3].gain, 2.5f);
    }
}

// The same through the store's own accessors, as the mixer screen reads a fader.
TEST_F(BadStoredValuesTest, StoredFadersThatAreNotFiniteReadAsZero)
{
    openStoreWith("[V2]\n"
                  "current_settings\\channels\\Mic\\volume_0=nan\n"
                  "current_settings\\channels\\Mic\\linked_delta_0=inf\n"
                  "current_settings\\samples_channel\\volume_1=-inf\n"
                  "current_settings\\samples_channel\\linked_delta_1=1e39\n"
                  "current_settings\\channels\\Mic\\volume_1=35.5\n");
    float value = 1.0f;
    SettingsStore::channelVolume(0, QStringLiteral("Mic"), value);
    EXPECT_EQ(value, 0.0f);
    SettingsStore::channelLinkedDelta(0, QStringLiteral("Mic"), value);
    EXPECT_EQ(value, 0.0f);
    SettingsStore::samplesChannelVolume(1, value);
    EXPECT_EQ(value, 0.0f);
    SettingsStore::samplesChannelLinkedDelta(1, value);
    EXPECT_EQ(value, 0.0f);
    SettingsStore::channelVolume(1, QStringLiteral("Mic"), value);
    EXPECT_EQ(value, 35.5f);
}

// A preset name taken from a file may hold a NUL character. Exporting every preset then
// wrote to a file name holding it, and Qt's lock on that file waited forever; such a name now
// gets "_" in its file name only, and the export imports again under the name as it was.
// A file name holding a NUL is refused like one that leaves the folder.
TEST_F(BadStoredValuesTest, PresetNamesHoldingANulCharacterExportAndImportAgain)
{
    const QString input = filePath(QStringLiteral("odd.delprst"));
    ASSERT_TRUE(writeBytes(input, QByteArray("[V2]\nvfx_delay\\Ec\0ho\\delayTime=300\n", 35)));
    ASSERT_TRUE(SettingsStore::importDelayPresets({input}));
    const QString name = QStringLiteral("Ec") + QChar(u'\0') + QStringLiteral("ho");
    ASSERT_EQ(SettingsStore::delayPresetNames(), QStringList{name});

    const QString folder = filePath(QStringLiteral("exports"));
    QDir().mkpath(folder);
    ASSERT_TRUE(SettingsStore::exportAllDelayPresets(folder));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Ec_ho.delprst")});
    ASSERT_TRUE(SettingsStore::deleteDelayPreset(name));
    ASSERT_TRUE(SettingsStore::importDelayPresets({folder + QStringLiteral("/Ec_ho.delprst")}));
    DelayPresetValues values;
    ASSERT_TRUE(SettingsStore::loadDelayPreset(name, values));
    EXPECT_EQ(values.delayTime, 300.0f);

    RecordedErrors errors;
    EXPECT_FALSE(SettingsStore::exportDelayPreset(
        folder + QStringLiteral("/a") + QChar(u'\0') + QStringLiteral("b"), QStringLiteral("Echo"), values));
    EXPECT_FALSE(PresetFile::openForWrite(folder + QStringLiteral("/c") + QChar(u'\0')).isOpen());
    EXPECT_EQ(errors.messages.size(), 2);
}

// An unnamed group in a preset file holds nothing that can be addressed: it is not imported
// (its record used to land straight in the preset list's own group) and not listed.
TEST_F(BadStoredValuesTest, AnUnnamedPresetGroupIsNeitherImportedNorListed)
{
    const QString input = filePath(QStringLiteral("unnamed.vfxprst"));
    ASSERT_TRUE(writeBytes(input,
                           "[V2]\n"
                           "vfx_presets\\\\\\presetName=Ghost\n"
                           "vfx_presets\\Radio\\telephoneOn=true\n"));
    ASSERT_TRUE(SettingsStore::importTFXPresets({input}));
    EXPECT_EQ(SettingsStore::tfxPresetNames(), QStringList{QStringLiteral("Radio")});
    SettingsStore::Access access{QStringLiteral("vfx_presets")};
    EXPECT_TRUE(access.childKeys().isEmpty());
}

// A restored backup or an imported file may hold a preset group whose name sanitising would
// change ("A\B", written "A%5CB"). The lists show it as it is; loading, renaming and deleting
// by that name used to look for "A_B" and find nothing.
TEST_F(BadStoredValuesTest, PresetGroupsThatSanitisingWouldChangeLoadByTheirListedName)
{
    openStoreWith("[V2]\n"
                  "vfx_presets\\A%5CB\\delayTime=300\n"
                  "vfx_delay\\C%5CD\\feedback=0.5\n"
                  "eq_presets\\E%5CF\\bands\\1\\gain=3\n");
    const QString tfxName = QStringLiteral("A\\B");
    ASSERT_EQ(SettingsStore::tfxPresetNames(), QStringList{tfxName});
    TFXState state;
    ASSERT_TRUE(SettingsStore::loadTFXPreset(tfxName, state));
    EXPECT_EQ(state.delayTime, 300.0f);
    SettingsStore::renameTFXPreset(tfxName, QStringLiteral("Radio"));
    ASSERT_TRUE(SettingsStore::loadTFXPreset(QStringLiteral("Radio"), state));
    EXPECT_EQ(state.delayTime, 300.0f);
    EXPECT_EQ(SettingsStore::tfxPresetNames(), QStringList{QStringLiteral("Radio")});

    EXPECT_TRUE(SettingsStore::deleteDelayPreset(QStringLiteral("C\\D")));
    EXPECT_TRUE(SettingsStore::delayPresetNames().isEmpty());

    // An equaliser preset reads under the name it is saved again by.
    const EqPreset preset = EqPreset::load(QStringLiteral("E\\F"));
    EXPECT_EQ(preset.name, QStringLiteral("E_F"));
    EXPECT_EQ(preset.bands[0].gain, 3.0f);
    ASSERT_TRUE(SettingsStore::renameEqPreset(QStringLiteral("E\\F"), QStringLiteral("Warm")));
    EXPECT_EQ(SettingsStore::eqPresetNames(), QStringList{QStringLiteral("Warm")});
    EXPECT_EQ(EqPreset::load(QStringLiteral("Warm")).bands[0].gain, 3.0f);
}

// Exporting every preset named each file after its preset: a name longer than a file name may
// be (255 bytes; "\xff" bytes in a file read as three each) made the whole export fail. The
// file name is shortened; the name inside the file stays whole.
TEST_F(BadStoredValuesTest, LongPresetNamesExportUnderAShortenedFileName)
{
    const QString longName = QString(150, QChar(u'\xe9')) + QString(150, QChar(0xFFFD));
    const QString other = longName + QStringLiteral(" and more");
    ASSERT_TRUE(SettingsStore::saveReverbPreset(longName, {1.0f, 2.0f, 3.0f, 0.5f}));
    ASSERT_TRUE(SettingsStore::saveReverbPreset(other, {4.0f, 5.0f, 6.0f, 0.25f}));

    const QString folder = filePath(QStringLiteral("exports"));
    QDir().mkpath(folder);
    ASSERT_TRUE(SettingsStore::exportAllReverbPresets(folder));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 2);
    for (const QString &file : files)
        EXPECT_LE(file.toUtf8().size(), 255);

    ASSERT_TRUE(SettingsStore::deleteReverbPreset(longName));
    ASSERT_TRUE(SettingsStore::deleteReverbPreset(other));
    QStringList paths;
    for (const QString &file : files)
        paths.append(folder + QLatin1Char('/') + file);
    ASSERT_TRUE(SettingsStore::importReverbPresets(paths));
    ReverbPresetValues values;
    ASSERT_TRUE(SettingsStore::loadReverbPreset(longName, values));
    EXPECT_EQ(values.level, 0.5f);
    ASSERT_TRUE(SettingsStore::loadReverbPreset(other, values));
    EXPECT_EQ(values.level, 0.25f);
}

// A key path nesting thousands of groups deep made the group walk of the migration and the
// import recurse until the stack ran out. Groups that deep are nothing the program writes and
// are left out; the rest of the file is still copied.
TEST_F(BadStoredValuesTest, GroupsNestedFarTooDeepAreLeftOut)
{
    const QString path = filePath(QStringLiteral("deep.ini"));
    QByteArray text = "[V1]\ncurrent_settings\\submixes\\0\\volume=55\ncurrent_settings\\";
    for (int i = 0; i < 100000; ++i)
        text += "a\\";
    text += "key=1\n";
    ASSERT_TRUE(writeBytes(path, text));

    const ImportResult result = SettingsImporter::importFile(path);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.settings()->value(QStringLiteral("V2/current_settings/submixes/0/volume")).toInt(), 55);
    EXPECT_FALSE(result.settings()->childGroups().contains(QStringLiteral("V1")));
}
