/*
 * Tests SettingsPath, a location in a QSettings tree built from segments with operator/, and
 * SettingsTree, which applies such paths to one settings object. Each test starts from a fresh INI
 * file in a temporary folder, already inside the group "base" and seeded with one equaliser preset
 * and a sibling key under "V0". TearDown fails any test whose operations left a different group
 * current, so every path operation must resolve from the current group and return to it. The cases
 * cover existence, listing, reading and writing, removal, subtree collection and group copies,
 * including missing paths and paths that run through a key.
 */
#include "settings/SettingsPath.h"

#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Keeps the order of the paths, so a comparison also checks the order the operation returned them
// in.
QStringList names(const QList<SettingsPath> &paths)
{
    QStringList result;
    for (const SettingsPath &path : paths)
        result.append(path.toString());
    return result;
}

// A settings object of its own, inside a group, so every operation shows that it works from
// the current group and leaves the object there.
class SettingsPathTest : public ::testing::Test
{
protected:
    // Seeds base/V0 with a preset group "Vocal" holding two keys and a "bands" group of two
    // numbered groups, plus the key currentScreen beside eq_presets.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        settings = std::make_unique<QSettings>(m_folder.filePath("paths.ini"), QSettings::IniFormat);
        // Entered before the seeding, so every seeded key and every path in the tests is relative
        // to "base".
        settings->beginGroup("base");
        settings->setValue("V0/eq_presets/Vocal/name", "Vocal");
        settings->setValue("V0/eq_presets/Vocal/bands/1/gain", 3);
        settings->setValue("V0/eq_presets/Vocal/bands/2/gain", 4);
        settings->setValue("V0/eq_presets/Vocal/count", 5);
        settings->setValue("V0/currentScreen", 1);
    }
    void TearDown() override { EXPECT_EQ(settings->group(), "base"); }

    // Declared before settings, so the settings object is destroyed first and the folder is
    // removed after it.
    QTemporaryDir m_folder;
    std::unique_ptr<QSettings> settings;
};

} // namespace

// The empty path names the current group itself; a segment is matched exactly and never split on
// "/".
TEST_F(SettingsPathTest, ExistsWalksGroupsAndAcceptsAKeyOnlyAtTheEnd)
{
    const struct
    {
        SettingsPath path;
        bool exists;
    } cases[] = {
        {SettingsPath(), true},
        {SettingsPath("V0"), true},
        {SettingsPath("V0") / "eq_presets" / "Vocal", true},
        {SettingsPath("V0") / "eq_presets" / "Vocal" / "name", true},
        {SettingsPath("V0") / "currentScreen", true},
        {SettingsPath("V0") / "currentScreen" / "deeper", false}, // a key in the middle
        {SettingsPath("V0") / "eq_presets" / "vocal", false}, // case-sensitive
        {SettingsPath("V0") / "eq_presets/Vocal", false}, // one segment holding "/"
        {SettingsPath("V9"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.path.existsIn(*settings), c.exists) << c.path.toString().toStdString();
}

TEST_F(SettingsPathTest, ChildListsValuesAndWrites)
{
    const SettingsPath vocal = SettingsPath("V0") / "eq_presets" / "Vocal";
    EXPECT_EQ(vocal.childGroupsIn(*settings), QStringList{"bands"});
    // Only keys directly in the group are listed, in alphabetical order; "bands" is a group, not a
    // key.
    EXPECT_EQ(vocal.childKeysIn(*settings), (QStringList{"count", "name"}));
    EXPECT_TRUE((vocal / "missing").childGroupsIn(*settings).isEmpty());
    EXPECT_TRUE((vocal / "missing").childKeysIn(*settings).isEmpty());
    // A path that runs through the key "name" lists nothing rather than failing.
    EXPECT_TRUE((vocal / "name" / "x").childGroupsIn(*settings).isEmpty());

    EXPECT_EQ((vocal / "name").valueIn(*settings).toString(), "Vocal");
    EXPECT_FALSE((vocal / "nothing").valueIn(*settings).isValid());
    // The empty path has no final key, so it reads as an invalid value.
    EXPECT_FALSE(SettingsPath().valueIn(*settings).isValid());

    (SettingsPath("V1") / "new" / "group" / "key").setValueIn(7, *settings);
    // The missing groups V1/new/group are created on the way; the read goes through "base", which
    // is still current.
    EXPECT_EQ(settings->value("V1/new/group/key").toInt(), 7);
}

// An equaliser preset named like its band key: the key is read and written in the innermost
// group.
TEST_F(SettingsPathTest, GroupNamedLikeTheFinalKey)
{
    // The group "gain" and the final key "gain" share a name; the key must be placed after every
    // segment, not at the first segment that matches.
    const SettingsPath key = SettingsPath("V1") / "eq_presets" / "gain" / "bands" / "1" / "gain";
    key.setValueIn(-6, *settings);
    EXPECT_EQ(key.valueIn(*settings).toInt(), -6);
    EXPECT_EQ(settings->value("V1/eq_presets/gain/bands/1/gain").toInt(), -6);
    EXPECT_FALSE(settings->contains("V1/eq_presets/gain"));
}

TEST_F(SettingsPathTest, RemoveTakesKeysAndWholeGroups)
{
    (SettingsPath("V0") / "eq_presets" / "Vocal" / "count").removeIn(*settings);
    EXPECT_FALSE(settings->contains("V0/eq_presets/Vocal/count"));
    EXPECT_TRUE(settings->contains("V0/eq_presets/Vocal/name"));

    (SettingsPath("V0") / "eq_presets").removeIn(*settings);
    EXPECT_FALSE(settings->contains("V0/eq_presets/Vocal/name"));
    EXPECT_TRUE(settings->contains("V0/currentScreen"));

    // The empty path removes nothing; it does not clear the whole current group.
    SettingsPath().removeIn(*settings);
    EXPECT_TRUE(settings->contains("V0/currentScreen"));
}

TEST_F(SettingsPathTest, SubtreeListsSubgroupKeysBeforeTheGroupsOwn)
{
    const SettingsPath vocal = SettingsPath("V0") / "eq_presets" / "Vocal";
    // Paths are relative to vocal: the keys of subgroups, found recursively, come before the
    // group's own keys.
    EXPECT_EQ(names(vocal.collectSubtree(*settings)),
              (QStringList{"bands/1/gain", "bands/2/gain", "count", "name"}));
    EXPECT_TRUE((vocal / "name").collectSubtree(*settings).isEmpty());
    EXPECT_TRUE((SettingsPath("V0") / "nothing").collectSubtree(*settings).isEmpty());
}

// This is a merge: source keys overwrite the destination's keys of the same name, keys that only
// the destination has stay, and the source is left as it was.
TEST_F(SettingsPathTest, CopyGroupMergesIntoTheDestination)
{
    settings->setValue("V1/eq_presets/Vocal/name", "overwritten");
    settings->setValue("V1/eq_presets/Vocal/bands/1/width", 0.5);
    settings->setValue("V1/eq_presets/Vocal/own", "kept");

    (SettingsPath("V0") / "eq_presets").copyGroupTo(SettingsPath("V1") / "eq_presets", *settings);

    EXPECT_EQ(settings->value("V1/eq_presets/Vocal/name").toString(), "Vocal");
    EXPECT_EQ(settings->value("V1/eq_presets/Vocal/bands/2/gain").toInt(), 4);
    EXPECT_EQ(settings->value("V1/eq_presets/Vocal/bands/1/width").toDouble(), 0.5);
    EXPECT_EQ(settings->value("V1/eq_presets/Vocal/own").toString(), "kept");
    EXPECT_EQ(settings->value("V0/eq_presets/Vocal/name").toString(), "Vocal");
}

TEST_F(SettingsPathTest, TreeOperationsOnMissingSourcesAndKeys)
{
    SettingsTree tree(*settings);
    const SettingsPath vocal = SettingsPath("V0") / "eq_presets" / "Vocal";

    // A key as the source of a group copy copies nothing; a missing group neither.
    tree.copyGroup(vocal / "name", SettingsPath("V1") / "copy");
    tree.copyGroup(vocal / "missing", SettingsPath("V1") / "copy");
    EXPECT_TRUE(tree.childKeys(SettingsPath("V1") / "copy").isEmpty());
    // Neither failed copy creates even the destination's top group.
    EXPECT_FALSE(settings->childGroups().contains("V1"));

    tree.copyGroup(vocal, SettingsPath("V1") / "copy");
    EXPECT_EQ(tree.childKeys(SettingsPath("V1") / "copy"), (QStringList{"count", "name"}));
    EXPECT_EQ(tree.childGroups(SettingsPath("V1") / "copy" / "bands"), (QStringList{"1", "2"}));

    // A value copied from a missing key still creates the destination, empty.
    tree.copyValue(SettingsPath("V0") / "absent", SettingsPath("V1") / "currentScreen");
    EXPECT_TRUE(settings->contains("V1/currentScreen"));
    EXPECT_EQ(tree.readString(SettingsPath("V1") / "currentScreen"), "");
    // A second copy overwrites the empty value with the source's value, read back as text.
    tree.copyValue(SettingsPath("V0") / "currentScreen", SettingsPath("V1") / "currentScreen");
    EXPECT_EQ(tree.readString(SettingsPath("V1") / "currentScreen"), "1");

    // writeZero creates the key and stores the integer 0 in it.
    tree.writeZero(SettingsPath("V1") / "copy" / "linked_delta_0");
    EXPECT_EQ(settings->value("V1/copy/linked_delta_0").toInt(), 0);
    EXPECT_TRUE(settings->contains("V1/copy/linked_delta_0"));

    // Removing a missing path is harmless, and reads of missing paths give empty results.
    tree.remove(SettingsPath("V1") / "nothing");
    tree.remove(SettingsPath("V1") / "copy");
    EXPECT_TRUE(tree.childKeys(SettingsPath("V1") / "copy").isEmpty());
    EXPECT_TRUE(tree.childKeys(SettingsPath("V9")).isEmpty());
    EXPECT_EQ(tree.readString(SettingsPath("V9") / "x"), "");
}
