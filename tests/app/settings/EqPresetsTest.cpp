// Equaliser presets, current equalisers and the records that carry them.
#include "SettingsTestFixture.h"

#include "settings/EqRecords.h"

#include <QCoreApplication>
#include <QThread>

using settingstest::RecordedErrors;
using settingstest::StoreTest;

namespace {

// Builds a record through setFactoryDefault. With the default empty name it gives the unnamed
// factory curve that lookups of absent presets are compared against.
EqPreset factoryCurve(const QString &name = QString())
{
    EqPreset preset;
    preset.setFactoryDefault(name);
    return preset;
}

// Starts from the factory curve and changes the enabled flag and one field in each of several
// bands. A save and load that drops any of those fields then fails the comparison. Band 4 goes
// from HighShelf to Peak.
EqPreset vocalPreset(const QString &name)
{
    EqPreset preset = factoryCurve(name);
    preset.enabled = false;
    preset.bands[0].gain = -3.5f;
    preset.bands[2].freq = 2500.0f;
    preset.bands[2].width = 0.7f;
    preset.bands[3].enabled = false;
    preset.bands[4].mode = BandModeValues::Peak;
    return preset;
}

// A default-built record has every band zeroed in Peak mode, so code that needs usable bands must
// call setFactoryDefault rather than rely on construction.
TEST(EqRecords, DefaultRecordIsNotTheFactoryCurve)
{
    const EqPreset blank;
    EXPECT_TRUE(blank.enabled);
    EXPECT_TRUE(blank.name.isEmpty());
    for (const EqBand &band : blank.bands) {
        EXPECT_TRUE(band.enabled);
        EXPECT_EQ(band.idx, 0);
        EXPECT_EQ(band.freq, 0.0f);
        EXPECT_EQ(band.width, 0.0f);
        EXPECT_EQ(band.mode, BandModeValues::Peak);
    }

    const EqPreset factory = factoryCurve("Vocal/Live");
    // The factory default turns the separator in the name into an underscore.
    EXPECT_EQ(factory.name, "Vocal_Live");
    const float freqs[] = {25.0f, 100.0f, 1000.0f, 10000.0f, 15000.0f};
    const BandModeValues::BandMode modes[]
        = {BandModeValues::LowShelf, BandModeValues::Peak, BandModeValues::Peak, BandModeValues::Peak,
           BandModeValues::HighShelf};
    for (int i = 0; i < EqPreset::BandCount; ++i) {
        EXPECT_EQ(factory.bands[i], (EqBand{true, i, freqs[i], 0.0f, 1.0f, modes[i]})) << i;
    }
    // The enum values are pinned because band modes are stored as plain integers, as the "Seven"
    // preset below writes them. Reordering the enum would change the meaning of saved files.
    EXPECT_EQ(int(BandModeValues::LowShelf), 0);
    EXPECT_EQ(int(BandModeValues::HighShelf), 1);
    EXPECT_EQ(int(BandModeValues::Peak), 2);
}

TEST(EqRecords, CurrentEqKeyTurnsSeparatorsIntoUnderscores)
{
    struct Case
    {
        QString device;
        SubmixID submix;
        bool input;
        QString key;
    };
    const Case cases[] = {
        {"Line 1/2", 0, false, "Line 1_2;0;0"},   {"Line 1/2", 3, true, "Line 1_2;3;1"},
        {"Speakers", 1, false, "Speakers;1;0"},   {"a\\b", -1, false, "a_b;-1;0"},
        {"Mic %2 %3", 2, false, "Mic %2 %3;2;0"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SettingsStore::currentEqKey(c.device, c.submix, c.input), c.key) << c.device.toStdString();
}

// Carries an equaliser through a queued signal, as the T-EQ window does.
class EqSender : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    // The arguments go by value. A queued connection copies them into an event, so each type must
    // be registered with the meta-type system, which the test checks first.
    void presetChanged(EqPreset preset, EqBand band, BandModeValues::BandMode mode);
};

TEST(EqRecords, PresetCrossesAQueuedSignalBetweenThreads)
{
    EXPECT_TRUE(QMetaType::fromName("EqPreset").isValid());
    EXPECT_TRUE(QMetaType::fromName("EqBand").isValid());
    EXPECT_TRUE(QMetaType::fromName("BandModeValues::BandMode").isValid());

    EqSender sender;
    QThread thread;
    thread.start();
    QObject receiver;
    // Because the receiver is the connection's context object, moving it to the worker thread
    // makes the lambda run there instead of on the emitting thread.
    receiver.moveToThread(&thread);

    EqPreset received;
    EqBand receivedBand;
    BandModeValues::BandMode receivedMode = BandModeValues::Peak;
    bool sameThread = true;
    QObject::connect(
        &sender, &EqSender::presetChanged, &receiver,
        [&](EqPreset preset, EqBand band, BandModeValues::BandMode mode) {
            received = preset;
            receivedBand = band;
            receivedMode = mode;
            sameThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            // Quitting ends the worker's event loop, so the bounded wait below returns. If the
            // slot never runs, the wait times out after 5000 ms and the test fails.
            thread.quit();
        },
        Qt::QueuedConnection);

    const EqPreset sent = vocalPreset("Vocal");
    Q_EMIT sender.presetChanged(sent, sent.bands[2], BandModeValues::HighShelf);
    ASSERT_TRUE(thread.wait(5000));
    EXPECT_FALSE(sameThread);
    EXPECT_EQ(received, sent);
    EXPECT_EQ(receivedBand, sent.bands[2]);
    EXPECT_EQ(receivedMode, BandModeValues::HighShelf);
}

// Collects the error messages reported during each test so that tests can compare them exactly.
class EqPresetsTest : public StoreTest
{
protected:
    RecordedErrors errors;
};

TEST_F(EqPresetsTest, AbsentPresetIsTheFactoryCurveWithoutName)
{
    EXPECT_EQ(EqPreset::load("Nothing"), factoryCurve());
    EXPECT_EQ(SettingsStore::loadCurrentEq("Speakers", 1, false), factoryCurve());
    EqPreset out = vocalPreset("x");
    // The out-parameter overload overwrites its argument with the factory curve even when nothing
    // is stored, rather than leaving the caller's value.
    EXPECT_EQ(SettingsStore::loadCurrentEq(out, "Speakers", 1, false), factoryCurve());
    EXPECT_EQ(out, factoryCurve());
}

TEST_F(EqPresetsTest, SavedPresetLoadsUnderItsGroupName)
{
    vocalPreset("Vocal").save();
    EXPECT_EQ(SettingsStore::eqPresetNames(), QStringList{"Vocal"});
    EXPECT_EQ(EqPreset::load("Vocal"), vocalPreset("Vocal"));
    // A different letter case finds nothing, and the result is the unnamed factory curve.
    EXPECT_EQ(EqPreset::load("vocal"), factoryCurve()) << "names are compared exactly";

    // The group names the preset, whatever its "name" key says.
    {
        // The group name wins over the stored "name" key when loading.
        SettingsStore::Access access{"eq_presets", "Vocal"};
        access.setValue("name", "Cold");
    }
    EXPECT_EQ(EqPreset::load("Vocal").name, "Vocal");

    // A name with separators is stored and found as one group; the key keeps the name typed.
    EqPreset live = vocalPreset("x");
    live.name = "Vocal/Live";
    live.save();
    EXPECT_EQ(SettingsStore::eqPresetNames(), (QStringList{"Vocal", "Vocal_Live"}));
    EXPECT_EQ(storeFileView()->value("V2/eq_presets/Vocal_Live/name").toString(), "Vocal/Live");
    // Loading by the typed name maps to the same group, and the loaded record takes the group's
    // name, "Vocal_Live".
    EXPECT_EQ(EqPreset::load("Vocal/Live"), vocalPreset("Vocal_Live"));

    // A record without a name writes nothing.
    EqPreset unnamed = vocalPreset("x");
    unnamed.name.clear();
    // With an empty name, save writes nothing, so the count stays at two.
    unnamed.save();
    EXPECT_EQ(SettingsStore::eqPresetNames().size(), 2);
}

TEST_F(EqPresetsTest, BandsAreReadFiveWhateverTheStoredArrayHolds)
{
    {
        // Entry 3 (array index 4) missing.
        SettingsStore::Access access{"eq_presets", "Gappy"};
        QSettings &s = access.settings();
        // The array declares five entries but skips index 3, so loading must fall back to the
        // factory band for that slot.
        s.beginWriteArray("bands", 5);
        for (int i : {0, 1, 2, 4}) {
            s.setArrayIndex(i);
            s.setValue("gain", 6.0f);
            s.setValue("idx", i);
        }
        s.endArray();
        access.markWritten();
    }
    const EqPreset gappy = EqPreset::load("Gappy");
    EXPECT_EQ(gappy.bands[3], factoryCurve().bands[3]);
    EXPECT_EQ(gappy.bands[3].freq, 10000.0f);
    EXPECT_EQ(gappy.bands[4].gain, 6.0f);
    // Entry 4 takes its gain from the file while its absent frequency stays at the factory 15000.
    EXPECT_EQ(gappy.bands[4].freq, 15000.0f) << "missing keys of an entry keep the factory value";

    {
        SettingsStore::Access access{"eq_presets", "Seven"};
        QSettings &s = access.settings();
        // Seven entries are stored, but only the first five are read. Entries 3 and 4 carry modes
        // 3 and 4, which lie outside the three enum values.
        s.beginWriteArray("bands", 7);
        for (int i = 0; i < 7; ++i) {
            s.setArrayIndex(i);
            s.setValue("freq", 100.0f * float(i + 1));
            s.setValue("mode", i);
        }
        s.endArray();
        access.markWritten();
    }
    const EqPreset seven = EqPreset::load("Seven");
    for (int i = 0; i < EqPreset::BandCount; ++i) {
        EXPECT_EQ(seven.bands[i].freq, 100.0f * float(i + 1));
        EXPECT_EQ(int(seven.bands[i].mode), i) << "modes outside the list are kept";
    }
    // Saving it again writes exactly five entries.
    seven.save();
    // Saving rewrites the array with exactly BandCount entries, so the two extra stored entries
    // are dropped.
    EXPECT_EQ(storeFileView()->value("V2/eq_presets/Seven/bands/size").toInt(), 5);
}

TEST_F(EqPresetsTest, RenameRules)
{
    vocalPreset("Warm").save();
    vocalPreset("Other").save();

    // Renaming is refused, and returns false, when the name is unchanged, when the target exists,
    // when the source is absent, or when either name is empty.
    EXPECT_FALSE(SettingsStore::renameEqPreset("Warm", "Warm"));
    EXPECT_EQ(EqPreset::load("Warm"), vocalPreset("Warm")) << "renaming to its own name keeps the preset";
    EXPECT_FALSE(SettingsStore::renameEqPreset("Warm", "Other"));
    EXPECT_FALSE(SettingsStore::renameEqPreset("Ghost", "New"));
    EXPECT_FALSE(SettingsStore::renameEqPreset("Warm", ""));
    EXPECT_FALSE(SettingsStore::renameEqPreset("", "New"));
    EXPECT_EQ(SettingsStore::eqPresetNames(), (QStringList{"Other", "Warm"}));

    // A change of case only is allowed, because names are compared exactly and "warm" counts as a
    // new name.
    EXPECT_TRUE(SettingsStore::renameEqPreset("Warm", "warm"));
    EXPECT_EQ(SettingsStore::eqPresetNames(), (QStringList{"Other", "warm"}));
    EXPECT_EQ(EqPreset::load("warm"), vocalPreset("warm"));

    // The new name gets the same separator handling as a save: the group becomes "Hot_Cold" while
    // the name key keeps "Hot/Cold".
    EXPECT_TRUE(SettingsStore::renameEqPreset("warm", "Hot/Cold"));
    EXPECT_EQ(SettingsStore::eqPresetNames(), (QStringList{"Hot_Cold", "Other"}));
    EXPECT_EQ(storeFileView()->value("V2/eq_presets/Hot_Cold/name").toString(), "Hot/Cold");
}

TEST_F(EqPresetsTest, DeleteIsAlwaysTrueAndTheEmptyNameRemovesNothing)
{
    vocalPreset("Warm").save();
    EXPECT_TRUE(SettingsStore::deleteEqPreset("Ghost"));
    // Deleting an absent or empty name still returns true. The list below shows that the empty
    // name does not clear the whole preset group.
    EXPECT_TRUE(SettingsStore::deleteEqPreset(""));
    EXPECT_EQ(SettingsStore::eqPresetNames(), QStringList{"Warm"});
    EXPECT_TRUE(SettingsStore::deleteEqPreset("Warm"));
    EXPECT_TRUE(SettingsStore::eqPresetNames().isEmpty());
}

// Each combination of device, submix and input flag holds its own equaliser, and a combination
// with nothing stored reads as the factory curve.
TEST_F(EqPresetsTest, CurrentEqualisersArePerKeyAndKeepTheirStoredName)
{
    const EqPreset stream = vocalPreset("Vocal");
    SettingsStore::saveCurrentEq("Line 1/2", Submix::Stream, false, stream);
    EXPECT_EQ(SettingsStore::loadCurrentEq("Line 1/2", Submix::Stream, false), stream);
    EXPECT_EQ(SettingsStore::loadCurrentEq("Line 1/2", Submix::Monitor, false), factoryCurve());
    EXPECT_EQ(SettingsStore::loadCurrentEq("Line 1/2", Submix::Stream, true), factoryCurve());
    // On disk, QSettings numbers array entries from 1, so "bands/1" is the first band. The
    // device's "/" appears as "_".
    EXPECT_TRUE(storeFileView()->contains("V2/eq_presets_current/Line 1_2;0;0/bands/1/freq"));

    reopenStore();
    EXPECT_EQ(SettingsStore::loadCurrentEq("Line 1/2", Submix::Stream, false), stream);
}

TEST_F(EqPresetsTest, ExportedPresetReadsBackFromItsFile)
{
    const QString folder = filePath("eq");
    EqPreset preset = vocalPreset("x");
    preset.name = "Vocal/Live";
    EXPECT_TRUE(SettingsStore::exportEqPreset(preset, folder, "Vocal_Live.eqprst"));

    PresetFile file = PresetFile::openForRead(folder + "/Vocal_Live.eqprst");
    ASSERT_TRUE(file.isOpen());
    // The exported file holds one preset group, named after the record's converted name.
    EXPECT_EQ(SettingsStore::eqPresetNamesIn(*file.settings()), QStringList{"Vocal_Live"});
    EqPreset read;
    EXPECT_TRUE(read.readSingleFrom(*file.settings()));
    EXPECT_EQ(read, vocalPreset("Vocal_Live"));
    PresetFile::close(file);

    // An empty name leaves a file with only its checksum.
    EXPECT_TRUE(SettingsStore::exportEqPreset(EqPreset(), folder, "empty.eqprst"));
    EXPECT_EQ(QSettings(folder + "/empty.eqprst", QSettings::IniFormat).allKeys(), QStringList{"fileCksum"});
    EXPECT_TRUE(errors.messages.isEmpty());
}

TEST_F(EqPresetsTest, ReadSingleRefusesAFileWithTwoPresets)
{
    const QString path = filePath("two.eqprst");
    {
        PresetFile file = PresetFile::openForWrite(path);
        vocalPreset("A").writeTo(*file.settings());
        vocalPreset("B").writeTo(*file.settings());
        ASSERT_TRUE(PresetFile::finishWrite(file));
    }
    PresetFile file = PresetFile::openForRead(path);
    ASSERT_TRUE(file.isOpen());
    EqPreset record = vocalPreset("Mine");
    // With two preset groups, readSingleFrom returns false and leaves the record untouched. A read
    // by name still finds either preset.
    EXPECT_FALSE(record.readSingleFrom(*file.settings()));
    EXPECT_EQ(record, vocalPreset("Mine"));
    EXPECT_EQ(EqPreset::readFrom("B", *file.settings()), vocalPreset("B"));
}

TEST_F(EqPresetsTest, ExportRefusesFileNamesThatLeaveTheFolder)
{
    const QString folder = filePath("eq");
    // Each of these names is refused before anything is written, with a message naming the folder
    // joined to the name as given. The last check shows the folder is not even created.
    for (const QString name : {"..", ".", "", "../escape.eqprst", "sub/x.eqprst", "a\\b.eqprst"}) {
        errors.messages.clear();
        EXPECT_FALSE(SettingsStore::exportEqPreset(vocalPreset("Vocal"), folder, name)) << name.toStdString();
        EXPECT_EQ(errors.messages, QStringList{"Can't write " + folder + "/" + name});
    }
    EXPECT_FALSE(QFile::exists(filePath("escape.eqprst")));
    EXPECT_FALSE(QDir(folder).exists());
}

} // namespace

#include "EqPresetsTest.moc"
