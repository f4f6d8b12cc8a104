#pragma once

// Shared by the migration, import and mixer preset file tests: a store in its own folder, a
// Documents folder of its own for the plug-in's equaliser files, the golden fixtures under
// tests/data/settings and key maps to compare settings objects by.

#include "SettingsTestFixture.h"

#include "settings/SettingsImporter.h"
#include "settings/SettingsMigration.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace settingstest {

using KeyMap = QMap<QString, QString>;

inline QString fixturePath(const QString &name)
{
    return QStringLiteral(QUILLON_TEST_DATA_DIR "/settings/") + name;
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every key (below prefix + "/", or every key for an empty prefix) with its value as text.
inline KeyMap keyMap(QSettings &settings, const QString &prefix = QString())
{
    KeyMap map;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        if (prefix.isEmpty() || key.startsWith(prefix + QLatin1Char('/')))
            map.insert(key, settings.value(key).toString());
    }
    return map;
}

inline KeyMap keyMapOfFile(const QString &path, const QString &prefix = QString())
{
    QSettings settings(path, QSettings::IniFormat);
    return keyMap(settings, prefix);
}

// A checksummed file (".vrel", ".tovalo") with the given keys, made by hand.
inline bool writeChecksummed(const QString &path, const KeyMap &keys)
{
    PresetFile file = PresetFile::openForWrite(path);
    if (!file)
        return false;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        file->setValue(it.key(), it.value());
    return file.checkWritten() && PresetFile::finishWrite(file);
}

// A store with its own HOME, so that the Documents folder of Qt and of JUCE is a fresh one
// inside the test's folder.
class MigrationStoreTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        ASSERT_TRUE(m_home.isValid());
        m_oldHome = qgetenv("HOME");
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    }

    void TearDown() override
    {
        qputenv("HOME", m_oldHome);
        qputenv("XDG_CONFIG_HOME", m_oldConfig);
        StoreTest::TearDown();
    }

    QString home() const { return m_home.path(); }
    QString documents() const { return m_home.filePath(QStringLiteral("Documents")); }
    QString eqFolder() const { return documents() + QStringLiteral("/Olvane/Equalizer"); }
    QStringList eqFiles() const { return QDir(eqFolder()).entryList(QDir::Files | QDir::Hidden); }

    // Replaces the store by the fixture's keys, as an older version would have left it.
    void loadStoreFixture(const QString &name)
    {
        SettingsStore::destroyInstance();
        QDir().mkpath(QFileInfo(storeFile()).absolutePath());
        QFile::remove(storeFile());
        ASSERT_TRUE(QFile::copy(fixturePath(name), storeFile()));
        QFile::setPermissions(storeFile(), QFile::ReadOwner | QFile::WriteOwner);
        SettingsStore::createInstance();
    }

    // The start-up migration on the store's settings.
    static bool migrateStore()
    {
        EXPECT_TRUE(SettingsMigration::storeHasOldSchema());
        const bool result = SettingsMigration::migrateStore();
        EXPECT_FALSE(SettingsMigration::storeHasOldSchema());
        return result;
    }

    KeyMap storeKeys(const QString &prefix = QString()) const
    {
        auto view = storeFileView();
        return keyMap(*view, prefix);
    }

private:
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
};

} // namespace settingstest
