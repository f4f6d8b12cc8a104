// Runs tools/screenshots.sh into a temporary folder, as a user would, and checks its pictures.

#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The build's binary folder, which holds QuillonScreenshots; its parent is the build folder handed
// to the script.
const QString BinDir = QStringLiteral(QUILLON_BIN_DIR);

// "area/state" to the size the program draws it at.
QMap<QString, QSize> listedStates()
{
    QProcess list;
    list.start(BinDir + QStringLiteral("/QuillonScreenshots"), {QStringLiteral("--list")});
    list.waitForFinished(-1);
    QMap<QString, QSize> states;
    // Each listed line is a state name without spaces, one space, then the width and height in
    // pixels joined by "x".
    const QRegularExpression line(QStringLiteral("^(\\S+) (\\d+)x(\\d+)$"));
    for (const QString &text :
         QString::fromLocal8Bit(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = line.match(text);
        EXPECT_TRUE(match.hasMatch()) << text.toStdString();
        // A line that fails the match is recorded as a failure, and still inserts an empty name
        // with a 0 x 0 size.
        states.insert(match.captured(1), QSize(match.captured(2).toInt(), match.captured(3).toInt()));
    }
    EXPECT_EQ(list.exitCode(), 0);
    return states;
}

// A picture with a single colour all over shows nothing.
bool blank(const QImage &image)
{
    // Every pixel is compared with the top-left one, and the first difference ends the scan with
    // false.
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

} // namespace

TEST(Screenshots, EveryStateIsDrawnAtItsSizeAndShowsSomething)
{
    const QMap<QString, QSize> states = listedStates();
    ASSERT_FALSE(states.isEmpty());
    EXPECT_TRUE(states.contains(QStringLiteral("kit/buttons-hovered")));
    EXPECT_TRUE(states.contains(QStringLiteral("mixer/stream_982x565")));

    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString root = QDir(QStringLiteral(QUILLON_TEST_DATA_DIR "/../..")).absolutePath();
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLON_BUILD_DIR"),
                       QDir(BinDir + QStringLiteral("/..")).absolutePath());
    script.setProcessEnvironment(environment);
    // The script's standard error goes straight to the test's own, so its complaints show in the
    // test log.
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.start(QStringLiteral("bash"), {root + QStringLiteral("/tools/screenshots.sh"), out.path()});
    // The test waits with no time limit, because -1 disables the timeout.
    script.waitForFinished(-1);
    ASSERT_EQ(script.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(script.exitCode(), 0);

    // Each listed state must exist as <state>.png under the output folder, at exactly its listed
    // size. SCOPED_TRACE names the state in any failure.
    for (auto state = states.cbegin(); state != states.cend(); ++state) {
        SCOPED_TRACE(state.key().toStdString());
        const QImage picture(out.filePath(state.key() + QStringLiteral(".png")));
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), state.value());
        EXPECT_FALSE(blank(picture));
    }

    // Pictures of the other screenshot programs (the plug-in's editor) are checked for content.
    QDirIterator pictures(out.path(), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (pictures.hasNext()) {
        const QString path = pictures.next();
        // The path relative to the output folder, without ".png", gives the same "area/state" key;
        // "kit/x.png" becomes "kit/x". Listed states are therefore skipped, and only the other
        // programs' pictures are checked for content.
        const QString state = QDir(out.path()).relativeFilePath(path).chopped(4);
        if (states.contains(state))
            continue;
        SCOPED_TRACE(state.toStdString());
        const QImage picture(path);
        ASSERT_FALSE(picture.isNull());
        EXPECT_FALSE(blank(picture));
    }
}
