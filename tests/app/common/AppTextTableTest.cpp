/*
 * Tests for AppTextTable. Keys read as dashes until English is selected, and unknown or near-miss
 * keys stay dashes. The first text added under a key is kept. Selecting the language repaints only
 * widgets that are still registered. Lookups from another thread stay correct while keys are being
 * added. The fixture re-inits before each test and leaves English selected afterwards.
 */
#include "common/AppTextTable.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <atomic>
#include <thread>

#include "support/TestLabels.h"
#include <gtest/gtest.h>

namespace {

class AppTextTableTest : public ::testing::Test
{
protected:
    // init alone leaves the built-in texts unset, so each test selects English itself.
    void SetUp() override { AppTextTable::init(); }
    void TearDown() override
    {
        // Leave the table as the program has it after start-up.
        AppTextTable::init();
        AppTextTable::useEnglish();
    }
};

// Counts the paint requests that reach it.
class CountingWidget : public QWidget
{
public:
    int updates = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::UpdateRequest || e->type() == QEvent::Paint)
            ++updates;
        return QWidget::event(e);
    }
};

} // namespace

QUILLON_TEST_LABELS(AppTextTableTest, realtime);
TEST_F(AppTextTableTest, BuiltInTextsAppearOnlyOnceEnglishIsSelected)
{
    const struct
    {
        QString key;
        QString text;
    } builtIn[] = {
        {"String::Stream", "Stream"},
        {"String::Monitor", "Monitor"},
        {"String::Virtual Mix 1", "Virtual Mix 1"},
        {"String::Virtual Mix 2", "Virtual Mix 2"},
        {"String::No Output", "No Output"},
    };
    for (const auto &entry : builtIn)
        EXPECT_EQ(AppTextTable::text(entry.key), "--") << entry.key.toStdString();

    AppTextTable::useEnglish();
    EXPECT_EQ(AppTextTable::currentLanguage(), QLocale::English);
    for (const auto &entry : builtIn)
        EXPECT_EQ(AppTextTable::text(entry.key), entry.text) << entry.key.toStdString();
}

TEST_F(AppTextTableTest, UnknownKeysShowDashes)
{
    AppTextTable::useEnglish();
    // Lookups match keys exactly: a case change, a trailing blank or the empty key all miss.
    for (const QString key :
         {"", "String::stream", "String::Stream ", "EqScreen::EqBandConfig::WidhtCaption"})
        EXPECT_EQ(AppTextTable::text(key), "--") << key.toStdString();
}

TEST_F(AppTextTableTest, FirstRegistrationWins)
{
    AppTextTable::useEnglish();
    AppTextTable::add("EqScreen::EqBandConfig::BandCaption", "Band ");
    // A later add under an existing key is ignored, and this holds for built-in keys too.
    AppTextTable::add("EqScreen::EqBandConfig::BandCaption", "Other");
    AppTextTable::add("String::Stream", "Not the stream");
    EXPECT_EQ(AppTextTable::text("EqScreen::EqBandConfig::BandCaption"), "Band ");
    EXPECT_EQ(AppTextTable::text("String::Stream"), "Stream");
}

TEST_F(AppTextTableTest, SelectingTheLanguageRepaintsOnlyLiveRegisteredWidgets)
{
    CountingWidget registered;
    CountingWidget unregistered;
    registered.show();
    unregistered.show();
    AppTextTable::registerWidget(&registered);
    // A second registration of the same widget must still leave it repainted once the language is
    // selected.
    AppTextTable::registerWidget(&registered);
    AppTextTable::registerWidget(&unregistered);
    AppTextTable::unregisterWidget(&unregistered);
    {
        // A screen that is gone (and forgot to unregister) is skipped, not touched.
        CountingWidget destroyed;
        // The widget goes out of scope at the closing brace while it is still registered.
        AppTextTable::registerWidget(&destroyed);
    }
    // Pending show and paint events are flushed and the counters zeroed, so only repaints caused
    // by useEnglish are counted.
    QCoreApplication::processEvents();
    registered.updates = 0;
    unregistered.updates = 0;

    AppTextTable::useEnglish();
    QCoreApplication::processEvents();
    EXPECT_GT(registered.updates, 0);
    EXPECT_EQ(unregistered.updates, 0);
}

// The engine thread builds window titles while the GUI thread registers a screen's texts.
TEST_F(AppTextTableTest, LookupsFromAnotherThreadWhileKeysAreRegistered)
{
    AppTextTable::useEnglish();
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    // The reader thread counts every lookup of a built-in key that returns another text while the
    // table grows.
    std::thread engine([&] {
        while (!stop.load()) {
            if (AppTextTable::text("String::Virtual Mix 2") != "Virtual Mix 2")
                ++wrong;
        }
    });
    // 20000 insertions give the reader many chances to overlap a write.
    for (int i = 0; i < 20000; ++i)
        AppTextTable::add(QStringLiteral("Screen::Key %1").arg(i), QStringLiteral("Text %1").arg(i));
    stop = true;
    engine.join();
    EXPECT_EQ(wrong.load(), 0);
    // The last key added is readable once the writer is done.
    EXPECT_EQ(AppTextTable::text("Screen::Key 19999"), "Text 19999");
}
