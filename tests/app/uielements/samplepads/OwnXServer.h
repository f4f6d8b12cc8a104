#pragma once

// An X server of a test's own (Xvfb), for tests that press keys or read a window's pixels back:
// on a shared server other tests' windows and keys would get in their way, and theirs in ours.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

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
            // Up once it takes a connection; gone when another process took the number first.
            QElapsedTimer waited;
            waited.start();
            while (m_process.state() == QProcess::Running && waited.elapsed() < 30000) {
                if (accepts(socket)) {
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

private:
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
