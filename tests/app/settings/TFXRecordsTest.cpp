// The voice-effect records and their stored spellings.
#include "settings/TFXRecords.h"

#include "support/TfxStates.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets a fresh INI file in its own temporary folder; `dir` is declared before `file`
// because members initialise in declaration order, and `open()` needs the folder to exist already.
class TFXRecordsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::unique_ptr<QSettings> file = open();

    std::unique_ptr<QSettings> open() const
    {
        // An explicit path with IniFormat keeps the tests on this file and off the user's native
        // store.
        return std::make_unique<QSettings>(dir.filePath(QStringLiteral("records.ini")), QSettings::IniFormat);
    }

    // Writes and reopens the file, so values come back in their stored text form.
    void reopen()
    {
        // The new object is built before the old one is destroyed, so without this sync the new
        // one could read the file before the old one's pending writes reach it.
        file->sync();
        file = open();
    }
};

TEST_F(TFXRecordsTest, StateWritesExactlyTheStoredSpellings)
{
    file->beginGroup(QStringLiteral("V2/vfx_presets/P"));
    TFXState().writeTo(*file);
    file->endGroup();

    // Keys are compared exactly as spelled here, so any change to a key name in writeTo fails this
    // test.
    QStringList expected{"presetName",
                         "presetChanged",
                         "reverbOn",
                         "reverbPresetName",
                         "reverbPresetChanged",
                         "reverbPredelay",
                         "reverbDecay",
                         "reverbLowpass",
                         "reverbLevel",
                         "delayOn",
                         "delayPreset",
                         "delayPresetChanged",
                         "delayTime",
                         "delayFeedback",
                         "delayLowpass",
                         "delayLevel",
                         "telephoneOn",
                         "telephoneIntencity",
                         "voiceFxOn",
                         "voiceFxPitchShiftEnable",
                         "voiceFxPitchShift",
                         "voiceFxDisguiseEnable",
                         "voiceFxIntencity",
                         "voiceFxRobotVoiceEnable",
                         "voiceFxLevelSmall",
                         "voiceFxLevelMedium",
                         "voiceFxLevelLarge"};
    file->beginGroup(QStringLiteral("V2/vfx_presets/P"));
    QStringList written = file->childKeys();
    file->endGroup();
    // Neither list's order is relied on: both are sorted before they are compared.
    expected.sort();
    written.sort();
    EXPECT_EQ(written, expected);
    // Each beginGroup was matched by an endGroup, so writeTo leaves the current group as it found
    // it.
    EXPECT_EQ(file->group(), QString());
}

TEST_F(TFXRecordsTest, PresetValuesWriteTheirOwnSpellings)
{
    file->beginGroup(QStringLiteral("d"));
    DelayPresetValues().writeTo(*file);
    // The expected keys are listed in alphabetical order, the order childKeys returns them in
    // here.
    EXPECT_EQ(file->childKeys(), (QStringList{"delayTime", "feedback", "level", "lowpass"}));
    file->endGroup();
    file->beginGroup(QStringLiteral("r"));
    ReverbPresetValues().writeTo(*file);
    EXPECT_EQ(file->childKeys(), (QStringList{"decay", "level", "lowpass", "predelay"}));
    file->endGroup();
}

TEST_F(TFXRecordsTest, EmptyOrMissingGroupReadsTheDefaults)
{
    // Starting from a state with every field set shows that readFrom resets each absent key to its
    // default rather than leaving the field unchanged.
    TFXState state = testsupport::tfxStateWithEveryFieldSet();
    file->beginGroup(QStringLiteral("nowhere"));
    state.readFrom(*file);
    file->endGroup();

    EXPECT_EQ(state, TFXState());
    EXPECT_EQ(state.presetName, QStringLiteral("Default Preset"));
    EXPECT_EQ(state.delayPreset, QStringLiteral("Default Preset"));
    // Not every default is false or zero: pitch shift and the small level are on.
    EXPECT_TRUE(state.voiceFxPitchShiftEnable);
    EXPECT_TRUE(state.voiceFxLevelSmall);
    EXPECT_FALSE(state.voiceFxLevelMedium);
    EXPECT_EQ(state.delayTime, 0.0f);
}

TEST_F(TFXRecordsTest, PartialGroupKeepsStoredValuesAndDefaultsTheRest)
{
    // The three keys have different types (float, bool, string), each written directly under "g".
    file->setValue(QStringLiteral("g/delayTime"), 250.0f);
    file->setValue(QStringLiteral("g/voiceFxDisguiseEnable"), true);
    file->setValue(QStringLiteral("g/presetName"), QStringLiteral("Other"));
    // After reopening, the float and the bool come back as INI text, so readFrom must convert
    // them.
    reopen();

    TFXState state = testsupport::tfxStateWithEveryFieldSet();
    file->beginGroup(QStringLiteral("g"));
    state.readFrom(*file);
    file->endGroup();

    // Only the three stored keys keep their values; every other field goes back to its default,
    // including those the starting state had set.
    TFXState expected;
    expected.delayTime = 250.0f;
    expected.voiceFxDisguiseEnable = true;
    expected.presetName = QStringLiteral("Other");
    EXPECT_EQ(state, expected);
    EXPECT_TRUE(state.voiceFxPitchShiftEnable) << "a missing pitch-shift flag reads as on";
}

TEST_F(TFXRecordsTest, EveryRecordSurvivesAWriteAndAReopen)
{
    const TFXState state = testsupport::tfxStateWithEveryFieldSet();
    const DelayPresetValues delay{500.0f, 0.5f, 8000.0f, 0.2f};
    // Non-round floats such as 10085.798 are compared exactly, so the stored text must keep full
    // float precision across the reopen.
    const ReverbPresetValues reverb{3.75f, 2150.0f, 10085.798f, 0.14f};
    file->beginGroup(QStringLiteral("s"));
    state.writeTo(*file);
    file->endGroup();
    file->beginGroup(QStringLiteral("d"));
    delay.writeTo(*file);
    file->endGroup();
    file->beginGroup(QStringLiteral("r"));
    reverb.writeTo(*file);
    file->endGroup();
    reopen();

    TFXState stateRead;
    DelayPresetValues delayRead;
    ReverbPresetValues reverbRead;
    file->beginGroup(QStringLiteral("s"));
    stateRead.readFrom(*file);
    file->endGroup();
    file->beginGroup(QStringLiteral("d"));
    delayRead.readFrom(*file);
    file->endGroup();
    file->beginGroup(QStringLiteral("r"));
    reverbRead.readFrom(*file);
    file->endGroup();

    EXPECT_EQ(stateRead, state);
    EXPECT_EQ(delayRead, delay);
    EXPECT_EQ(reverbRead, reverb);
}

TEST_F(TFXRecordsTest, DelayPresetReadFromAStateGroupSharesOnlyTheDelayTime)
{
    // There is no reopen here, so the values are read back from the same object in memory.
    file->beginGroup(QStringLiteral("s"));
    testsupport::tfxStateWithEveryFieldSet().writeTo(*file);
    // Starting every field at 1 shows that each one is overwritten. Only "delayTime" is spelled
    // the same in both records; TFXState stores "delayFeedback", "delayLowpass" and "delayLevel",
    // so the delay's other fields read 0. None of the reverb keys match, so the reverb reads all
    // defaults.
    DelayPresetValues delay{1.0f, 1.0f, 1.0f, 1.0f};
    delay.readFrom(*file);
    ReverbPresetValues reverb{1.0f, 1.0f, 1.0f, 1.0f};
    reverb.readFrom(*file);
    file->endGroup();

    EXPECT_EQ(delay,
              (DelayPresetValues{testsupport::tfxStateWithEveryFieldSet().delayTime, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(reverb, ReverbPresetValues());
}

} // namespace
