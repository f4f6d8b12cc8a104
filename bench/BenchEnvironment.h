#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

// The surroundings of one benchmark run, set up at the start of main() before the application
// object: a fresh temporary HOME (removed when the object goes) with HOME and the XDG folders
// inside it, so that the store's files never touch the user's; QStandardPaths reads these
// before the first store. With Display::Offscreen, Qt draws offscreen (no server needed).
class BenchEnvironment
{
public:
    enum class Display { Native, Offscreen };

    // name: a short word in the temporary folder's name (bench_<name>_XXXXXX).
    BenchEnvironment(const char *name, Display display)
        : m_home(QDir::tempPath() + QStringLiteral("/bench_") + QString::fromLatin1(name)
                 + QStringLiteral("_XXXXXX"))
    {
        if (!m_home.isValid())
            return;
        for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(variable, m_home.filePath(QString::fromLatin1(variable)).toLocal8Bit());
        QDir().mkpath(m_home.filePath(QStringLiteral("XDG_CONFIG_HOME")));
        if (display == Display::Offscreen)
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    // False when the temporary HOME could not be made; main() then ends with 1.
    bool isValid() const { return m_home.isValid(); }

private:
    QTemporaryDir m_home;
};
