/*
 * Checks sample pad settings: the text form of play styles, the 32 pad keys, saving and loading a
 * pad through the store, the defaults a missing pad reads as, and the factory pads. Play styles
 * are written as lowercase words and read back only by exact match, and any other text reads as
 * Stop. Store tests reopen the store or look at its file directly to check what is actually stored
 * on disk.
 */
#include "SettingsTestFixture.h"

#include "settings/SamplePadSettings.h"

#include <QFile>

using settingstest::StoreTest;

namespace {
// Qt key and modifier values are kept as plain ints, matching the pad's int hotkey and modifier
// fields.
constexpr int KeyF1 = Qt::Key_F1;
constexpr int Shift = Qt::ShiftModifier;
} // namespace

TEST(SamplePlayStyleText, WrittenAndReadTexts)
{
    const struct
    {
        int value;
        QString text;
    } written[] = {{0, "stop"}, {1, "pause"}, {2, "repeat"}, {3, "unknown"}, {-1, "unknown"}};
    for (const auto &c : written)
        EXPECT_EQ(samplePlayStyleText(static_cast<SamplePlayStyle>(c.value)), c.text) << c.value;

    const struct
    {
        QString text;
        SamplePlayStyle style;
    } read[] = {
        {"stop", SamplePlayStyle::Stop},     {"pause", SamplePlayStyle::Pause},
        {"repeat", SamplePlayStyle::Repeat}, {"Pause", SamplePlayStyle::Stop},
        {"REPEAT", SamplePlayStyle::Stop},   {"unknown", SamplePlayStyle::Stop},
        {"", SamplePlayStyle::Stop},         {" pause", SamplePlayStyle::Stop},
    };
    for (const auto &c : read)
        EXPECT_EQ(samplePlayStyleFromText(c.text), c.style) << c.text.toStdString();
}

TEST(SamplePadKeys, ThirtyTwoKeysBankByBank)
{
    const QStringList keys = SamplePads::allPadKeys();
    ASSERT_EQ(keys.size(), 32);
    EXPECT_EQ(keys.first(), "A1");
    EXPECT_EQ(keys[8], "B1");
    EXPECT_EQ(keys.last(), "D8");
    // Bank 2, counted from 0, gives the letter C, and the second argument appears as the digit.
    EXPECT_EQ(SamplePads::padKey(2, 5), "C5");
}

TEST_F(StoreTest, SamplePadRoundTripAndStoredForms)
{
    SamplePadSettings pad;
    pad.name = "Drum Roll";
    pad.color = QColor(10, 20, 30, 40);
    pad.is_sample = true;
    pad.loop = true;
    pad.file_path = "/home/me/sounds/roll.ogg";
    pad.play_style = SamplePlayStyle::Repeat;
    pad.hotkey = KeyF1 + 4;
    pad.modifier = Shift;
    EXPECT_TRUE(SettingsStore::saveSamplePad("C7", pad));
    // Reopening makes the load read from the file on disk rather than from what was just written
    // in memory.
    reopenStore();

    SamplePadSettings read;
    EXPECT_TRUE(SettingsStore::loadSamplePad("C7", read));
    EXPECT_EQ(read.name, pad.name);
    EXPECT_EQ(read.color, pad.color);
    EXPECT_TRUE(read.is_sample);
    EXPECT_TRUE(read.loop);
    EXPECT_EQ(read.file_path, pad.file_path);
    EXPECT_EQ(read.play_style, SamplePlayStyle::Repeat);
    EXPECT_EQ(read.hotkey, KeyF1 + 4);
    EXPECT_EQ(read.modifier, Shift);
    // The style is stored as its text, not as its number.
    EXPECT_EQ(storeFileView()->value("V2/sample_settings/C7/play_style").toString(), "repeat");

    // A style outside the enumeration is written as "unknown" and reads as stop.
    pad.play_style = static_cast<SamplePlayStyle>(3);
    SettingsStore::saveSamplePad("C7", pad);
    EXPECT_EQ(storeFileView()->value("V2/sample_settings/C7/play_style").toString(), "unknown");
    SettingsStore::loadSamplePad("C7", read);
    EXPECT_EQ(read.play_style, SamplePlayStyle::Stop);

    {
        // Writes a capitalised style straight into C7's group, which loading then reads as Stop.
        SettingsStore::Access access{QStringLiteral("sample_settings"), QStringLiteral("C7")};
        access.setValue("play_style", "Pause");
    }
    SettingsStore::loadSamplePad("C7", read);
    EXPECT_EQ(read.play_style, SamplePlayStyle::Stop);
}

TEST_F(StoreTest, MissingSamplePadReadsAsReaderDefaults)
{
    SamplePadSettings pad;
    pad.name = "x";
    pad.color = Qt::red;
    pad.is_sample = pad.loop = true;
    pad.file_path = "x";
    pad.play_style = SamplePlayStyle::Pause;
    pad.hotkey = pad.modifier = 5;

    // Loading a pad that was never saved still returns true and overwrites every field with its
    // default.
    EXPECT_TRUE(SettingsStore::loadSamplePad("D8", pad));
    EXPECT_EQ(pad.name, "");
    EXPECT_FALSE(pad.color.isValid());
    EXPECT_FALSE(pad.is_sample);
    EXPECT_FALSE(pad.loop);
    EXPECT_EQ(pad.file_path, "");
    EXPECT_EQ(pad.play_style, SamplePlayStyle::Stop);
    EXPECT_EQ(pad.hotkey, 0);
    EXPECT_EQ(pad.modifier, 0);
}

TEST_F(StoreTest, FactorySamplePads)
{
    SamplePadSettings mine;
    mine.name = "Mine";
    mine.hotkey = KeyF1;
    mine.modifier = Shift;
    SettingsStore::saveSamplePad("A1", mine);
    SettingsStore::saveSamplePad("D3", mine);

    // The factory pads replace the user's pads A1 and D3 along with all the others.
    EXPECT_TRUE(SettingsStore::writeFactorySamplePads());

    const QColor green(156, 204, 86);
    const struct
    {
        QString name;
        QColor color;
        bool isSample;
        QString file;
    } bankA[] = {
        {"Airhorn", green, true, ":/resources/sounds/airhorn.wav"},
        {"Scream", QColor(78, 185, 108), true, ":/resources/sounds/scream.wav"},
        {"Applause", QColor(133, 204, 169), true, ":/resources/sounds/applause.wav"},
        {"Laughter", QColor(100, 203, 229), true, ":/resources/sounds/laughter.wav"},
        {"Sad Trombone", QColor(162, 118, 179), true, ":/resources/sounds/trombone.wav"},
        {"Crickets", QColor(238, 53, 36), true, ":/resources/sounds/crickets.wav"},
        {"After Dark", QColor(255, 201, 9), true, ":/resources/sounds/tovalo_theme.wav"},
        {"BLEEP", QColor(238, 53, 36), false, ":/resources/sounds/bleep_1k.wav"},
    };

    int padIndex = 0;
    for (const QString &key : SamplePads::allPadKeys()) {
        SCOPED_TRACE(key.toStdString());
        SamplePadSettings pad;
        SettingsStore::loadSamplePad(key, pad);
        EXPECT_FALSE(pad.loop);
        EXPECT_EQ(pad.play_style, SamplePlayStyle::Stop);
        EXPECT_EQ(pad.modifier, 0);
        // Every factory color is fully opaque.
        EXPECT_EQ(pad.color.alpha(), 255);
        // A1 to A8 and B1 to B4 take F1 to F12; no other pad has a hotkey.
        EXPECT_EQ(pad.hotkey, padIndex < 12 ? KeyF1 + padIndex : SamplePadSettings::NoHotkey);
        if (padIndex < 8) {
            EXPECT_EQ(pad.name, bankA[padIndex].name);
            EXPECT_EQ(pad.color, bankA[padIndex].color);
            EXPECT_EQ(pad.is_sample, bankA[padIndex].isSample);
            EXPECT_EQ(pad.file_path, bankA[padIndex].file);
            // The built-in sounds are compiled into the program.
            EXPECT_TRUE(QFile::exists(pad.file_path));
        } else {
            EXPECT_EQ(pad.name, "");
            // Pads past bank A take Airhorn's green, are marked as samples and have no file.
            EXPECT_EQ(pad.color, green);
            EXPECT_TRUE(pad.is_sample);
            EXPECT_EQ(pad.file_path, "");
        }
        ++padIndex;
    }
    // B4 is pad index 11, so it holds KeyF1 + 11, stored as 16777275. B5 is index 12, so it holds
    // NoHotkey, stored as 33554431.
    EXPECT_EQ(storeFileView()->value("V2/sample_settings/B4/hotkey").toInt(), 16777275);
    EXPECT_EQ(storeFileView()->value("V2/sample_settings/B5/hotkey").toInt(), 33554431);
}
