#pragma once

// An X server of a test's own (Xvfb), for tests that press keys or read a window's pixels back:
// on a shared server other tests' windows and keys would get in their way, and theirs in ours.

#include "support/LiveWindow.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

class OwnXServer
{
public:
    ~OwnXServer()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }

    // Starts Xvfb on a free display number and waits until it takes connections; false when
    // there is no Xvfb or none would start.
    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        for (int number = 170; number < 230; ++number) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(number);
            if (QFile::exists(socket) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
                continue;
            const QString name = QStringLiteral(":%1").arg(number);
            m_process.start(xvfb,
                            {name, QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
            if (!m_process.waitForStarted(10000))
                continue;
            // Up once it takes a connection and its lock names this server: a test started
            // beside this one may have taken the number first, and its server then takes the
            // connections while this one has yet to find the lock and end.
            const QString lock = QStringLiteral("/tmp/.X%1-lock").arg(number);
            QElapsedTimer waited;
            waited.start();
            while (m_process.state() == QProcess::Running && waited.elapsed() < 30000) {
                if (accepts(socket)) {
                    if (lockHolder(lock) != m_process.processId())
                        break;
                    m_name = name.toLatin1();
                    return true;
                }
                QThread::msleep(20);
            }
            m_process.kill();
            m_process.waitForFinished(10000);
        }
        return false;
    }

    // The display name, ":170" say.
    QByteArray name() const { return m_name; }
    qint64 processId() const { return m_process.processId(); }

private:
    // The process an X server's lock file names (its PID as text), 0 when unreadable.
    static qint64 lockHolder(const QString &lockPath)
    {
        QFile file(lockPath);
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return file.readAll().trimmed().toLongLong();
    }

    static bool accepts(const QString &socketPath)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0)
            return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath);
        std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
        ::close(fd);
        return ok;
    }

    QProcess m_process;
    QByteArray m_name;
};

// Runs the tests the filter names again, in a child process on Qt's X11 platform against an X
// server of its own, and reports its result; false (the test is skipped) without Xvfb.
inline bool rerunOnOwnXServer(const QString &filter)
{
    OwnXServer server;
    if (!server.start())
        return false;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(server.name()));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // The child checks pixels; what Qt's X11 platform plug-in keeps until exit is not its
    // business (this process's own leak check stays on).
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=") + filter, QStringLiteral("-platform"), QStringLiteral("xcb")});
    EXPECT_TRUE(child.waitForFinished(300000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    return true;
}

// Pixels in which what the window shows differs from one fresh paint of it.
inline int stalePixels(QWidget &window)
{
    const int differing = livewindow::stalePixels(window);
    if (differing < 0)
        ADD_FAILURE() << "the grabbed window has another size than the window";
    return differing;
}

// The same on an X server, once it has caught up with the last paints however loaded the
// machine is; a piece a wrong repaint left behind stays for good.
inline int stalePixelsOnceShown(QWidget &window)
{
    int stale = -1;
    const bool caughtUp = QTest::qWaitFor(
        [&] {
            stale = stalePixels(window);
            return stale == 0;
        },
        5000);
    return caughtUp ? 0 : stale;
}
