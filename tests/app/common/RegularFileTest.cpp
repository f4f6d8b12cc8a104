/*
 * Checks RegularFile::read and RegularFile::check against files made in a fresh temporary folder.
 * Regular files, and links that lead to them, are read whole. Pipes, folders, device files,
 * missing paths, dangling links and empty names are refused with a Status, and the output bytes
 * are cleared. read is also checked against its inclusive size limit, and against a file with no
 * read permission, which gives Unreadable and leaves a system reason.
 */
#include "common/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "support/TestLabels.h"
#include <gtest/gtest.h>

namespace {

using RegularFile::Status;

class RegularFileTest : public ::testing::Test
{
protected:
    // Only builds a path inside the temporary folder and does not create anything, so it also
    // names link targets and paths meant to stay missing.
    QString path(const char *name) const { return m_folder.filePath(QString::fromLatin1(name)); }
    QString write(const char *name, const QByteArray &bytes) const
    {
        QFile file(path(name));
        // A failed open is recorded as a test failure but does not stop the helper, so the name is
        // still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The QFile closes when it leaves scope on return, so its bytes are on disk before the
        // caller reads them.
        return file.fileName();
    }

    QTemporaryDir m_folder;
};

QUILLON_TEST_LABELS(RegularFileTest, unit);

TEST_F(RegularFileTest, ReadsRegularFilesAndLinksToThem)
{
    const QString file = write("a.wav", "RIFF....");
    ASSERT_TRUE(QFile::link(file, path("link.wav")));
    for (const QString &name : {file, path("link.wav")}) {
        QByteArray bytes;
        EXPECT_EQ(RegularFile::read(name, 100, bytes), Status::Ok) << name.toStdString();
        EXPECT_EQ(bytes, QByteArray("RIFF...."));
        EXPECT_EQ(RegularFile::check(name), Status::Ok);
    }
    QByteArray bytes;
    // An empty file is Ok with empty bytes, so zero length is not treated as missing.
    EXPECT_EQ(RegularFile::read(write("empty.wav", {}), 100, bytes), Status::Ok);
    EXPECT_TRUE(bytes.isEmpty());
}

// A named pipe is refused before it is opened: opening it for reading would wait for a writer.
TEST_F(RegularFileTest, RefusesWhatIsNotARegularFileWithoutWaiting)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.wav")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("folder.wav")));
    // The target is never created, so following this link fails the same way as a missing path.
    ASSERT_TRUE(QFile::link(path("nothing.wav"), path("dangling.wav")));
    const struct
    {
        QString name;
        Status status;
    } cases[] = {
        {path("fifo.wav"), Status::NotRegular},
        {path("folder.wav"), Status::NotRegular},
        {QStringLiteral("/dev/zero"), Status::NotRegular},
        {path("nothing.wav"), Status::Missing},
        {path("dangling.wav"), Status::Missing},
        {QString(), Status::Missing},
    };
    for (const auto &c : cases) {
        // The bytes start non-empty so the check below proves that a refused read clears the
        // output instead of leaving old data.
        QByteArray bytes("left over");
        EXPECT_EQ(RegularFile::read(c.name, 100, bytes), c.status) << c.name.toStdString();
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_EQ(RegularFile::check(c.name), c.status) << c.name.toStdString();
    }
}

TEST_F(RegularFileTest, RefusesFilesLargerThanTheLimitAndUnreadableOnes)
{
    QByteArray bytes;
    const QString file = write("big.wav", QByteArray(101, 'x'));
    // 101 bytes is TooLarge under a limit of 100 but Ok under a limit of 101, so a file exactly at
    // the limit is accepted.
    EXPECT_EQ(RegularFile::read(file, 100, bytes), Status::TooLarge);
    EXPECT_EQ(RegularFile::read(file, 101, bytes), Status::Ok);
    EXPECT_EQ(bytes.size(), 101);

    // Root can open a mode-0 file, so Unreadable could not occur there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads files without read permission";
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0), 0);
    EXPECT_EQ(RegularFile::read(file, 200, bytes), Status::Unreadable);
    EXPECT_FALSE(RegularFile::lastSystemReason().isEmpty());
}

} // namespace
