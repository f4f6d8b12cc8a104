#pragma once

// A fresh settings store in its own temporary folder for every test, with English texts
// selected (the submix group names come from the text table).

#include "common/AppTextTable.h"
#include "settings/PresetFile.h"
#include "settings/SettingsStore.h"
#include "support/StoreInFolder.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace settingstest {

// The whole file, or nothing when it cannot be read.
inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Removes the file and writes `bytes` as a new one in its place (a new file, not the old one
// truncated).
inline void replaceFileWith(const QString &path, const QByteArray &bytes)
{
    QFile::remove(path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Collects the messages of the file-error strategy while it lives.
class RecordedErrors : public FileErrorMethod
{
public:
    void report(const QString &message) override { messages.append(message); }
    QStringList messages;
};

class StoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // QSettings keeps the user-scope folder process-wide: point it at this test's folder.
        createStoreIn(configFolder());
        ASSERT_NE(SettingsStore::instance(), nullptr);
    }

    void TearDown() override { SettingsStore::destroyInstance(); }

    // Closes and opens the store again, as a restart of the program does.
    void reopenStore()
    {
        SettingsStore::destroyInstance();
        SettingsStore::createInstance();
    }

    QString configFolder() const { return m_folder.filePath(QStringLiteral("config")); }
    QString storeFile() const { return configFolder() + QStringLiteral("/Pellworth/TovaloQuillon.conf"); }
    QString folder() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

    // A separate view on the store's file, as another program would see it.
    std::unique_ptr<QSettings> storeFileView() const
    {
        return std::make_unique<QSettings>(storeFile(), QSettings::IniFormat);
    }

private:
    QTemporaryDir m_folder;
};

} // namespace settingstest
