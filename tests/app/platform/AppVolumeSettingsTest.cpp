// The per-application volume tool: found on PATH from the fixed list, started detached.
#include "platform/AppVolumeSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Sets PATH for the lifetime of the object and puts back the value it found when destroyed, so
// each test's PATH stays within that test.
class PathScope
{
public:
    explicit PathScope(const QByteArray &path)
        : m_saved(qgetenv("PATH"))
    {
        qputenv("PATH", path);
    }
    ~PathScope() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

TEST(AppVolumeSettings, StartsTheFirstInstalledToolWithItsArguments)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString marker = bin.filePath("started");
    // A stand-in for the second tool of the list; the first is not installed.
    const QString tool = bin.filePath(platform::perApplicationVolumeTools().at(1).program);
    QFile script(tool);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script writes its arguments to the marker file, so the file appears only once the tool
    // has really run.
    script.write(QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(marker).toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    PathScope path(bin.path().toUtf8());
    ASSERT_TRUE(platform::openPerApplicationVolumeSettings());
    // The tool is started detached, so the test polls for up to five seconds for the marker
    // instead of expecting it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 5000));
}

TEST(AppVolumeSettings, NoToolOnThePathIsReported)
{
    QTemporaryDir empty;
    PathScope path(empty.path().toUtf8());
    EXPECT_FALSE(platform::openPerApplicationVolumeSettings());
}

TEST(AppVolumeSettings, ALauncherReplacesTheRealOne)
{
    int calls = 0;
    // The installed launcher is used even though no tool is on the empty PATH. Clearing it below
    // makes the lookup fail again.
    platform::setPerApplicationVolumeLauncher([&] {
        ++calls;
        return true;
    });
    QTemporaryDir empty;
    PathScope path(empty.path().toUtf8());
    EXPECT_TRUE(platform::openPerApplicationVolumeSettings());
    EXPECT_EQ(calls, 1);
    platform::setPerApplicationVolumeLauncher({});
    EXPECT_FALSE(platform::openPerApplicationVolumeSettings());
}

} // namespace
