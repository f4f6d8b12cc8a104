/*
 * Tests the hint registry, which holds a fixed list of registered paths, each with a non-empty
 * text. Lookup matches paths exactly, a global switch blanks every lookup while it is off, and
 * add() never replaces a text that is already registered. The switch is process-wide state, so the
 * fixture turns it on before each test and off again afterwards. Every test therefore starts with
 * hints on and leaves them off for whatever runs next.
 */
#include "uielements/base/AppHints.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

class AppHintsTest : public ::testing::Test
{
protected:
    void SetUp() override { AppHints::setEnabled(true); }
    // Without this reset, a test that ends with hints on would change the tooltip results of any
    // later test in the same process.
    void TearDown() override { AppHints::setEnabled(false); }
};

} // namespace

TEST_F(AppHintsTest, HoldsTheFiftyThreePathsWithATextEach)
{
    const QStringList &paths = AppHints::registeredPaths();
    EXPECT_EQ(paths.size(), 53);
    // Building a set from the list and still counting 53 proves that no path is registered twice.
    EXPECT_EQ(QSet<QString>(paths.begin(), paths.end()).size(), 53);
    // The first and last entries pin the order of the list, not just its contents.
    EXPECT_EQ(paths.first(), "mixerSetupScreen/manageButton");
    EXPECT_EQ(paths.last(), "T-FX/main preset menu");
    // The path is streamed into the failure message, so a failing run names the path whose text is
    // empty.
    for (const QString &path : paths)
        EXPECT_FALSE(AppHints::hint(path).isEmpty()) << path.toStdString();
}

TEST_F(AppHintsTest, TellingRowsHaveTheirTexts)
{
    const std::pair<const char *, const char *> rows[] = {
        {"mixerSetupScreen/resetButton", "Resets all channel names/icons to default settings"},
        {"mixerScreen/volumeSlider",
         "Controls overall output level for current mix\nUse left mouse button to set the "
         "slider position\nUse right mouse button to set the default slider position"},
        {"mixerScreen/channel/soloButton",
         "Preview this channel through selected monitor destination device. Turn off to resume normal "
         "operation"},
        {"teqWindow/presetsComboBox", "Save/load EQ presets"},
        {"T-FX/delay feedback", "Delay Feedback (repeats)"},
        {"T-FX/reverb low-pass knob", "Reverb low-pass filter"},
        {"T-FX/main preset menu", "Global preset menu"},
    };
    // Each row is compared on its own, so one mismatch reports its path and the remaining rows
    // still run.
    for (const auto &[path, text] : rows)
        EXPECT_EQ(AppHints::hint(path), text) << path;
}

TEST_F(AppHintsTest, PathsMatchExactly)
{
    EXPECT_FALSE(AppHints::hint("mixerScreen/monitorButton").isEmpty());
    // A change of case, a trailing space, a doubled inner space and an unknown path each miss, so
    // there is no normalising of the key.
    EXPECT_TRUE(AppHints::hint("mixerScreen/MonitorButton").isEmpty());
    EXPECT_TRUE(AppHints::hint("mixerScreen/monitorButton ").isEmpty());
    EXPECT_TRUE(AppHints::hint("T-FX/delay  level").isEmpty());
    EXPECT_TRUE(AppHints::hint("nobody/registered").isEmpty());
}

TEST_F(AppHintsTest, SwitchedOffGivesNothing)
{
    // With hints off, both lookup forms return empty. hintIfEnabled does so even for a text it
    // would otherwise pass through unchanged.
    AppHints::setEnabled(false);
    EXPECT_TRUE(AppHints::hint("mixerScreen/monitorButton").isEmpty());
    EXPECT_TRUE(AppHints::hintIfEnabled("some text").isEmpty());
    AppHints::setEnabled(true);
    // Once hints are back on, hintIfEnabled returns its argument as given.
    EXPECT_EQ(AppHints::hintIfEnabled("some text"), "some text");
    EXPECT_FALSE(AppHints::hint("mixerScreen/monitorButton").isEmpty());
}

TEST_F(AppHintsTest, AddKeepsTheFirstText)
{
    AppHints::add("test/added", "first");
    // The second add for the same path is ignored, and so is an add over a built-in path, checked
    // below.
    AppHints::add("test/added", "second");
    AppHints::add("T-FX/delay level", "replaced");
    EXPECT_EQ(AppHints::hint("test/added"), "first");
    EXPECT_EQ(AppHints::hint("T-FX/delay level"), "Delay level");
}
