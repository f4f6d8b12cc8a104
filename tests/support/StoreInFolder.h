#pragma once

// A fresh settings store whose files live in a test's own folder, with English display texts
// (the submix group names come from the text table). QSettings keeps the user-scope folder
// process-wide, so every test that makes a store points it at its own folder first.

#include "common/AppTextTable.h"
#include "settings/SettingsStore.h"

#include <QSettings>
#include <QString>

inline void createStoreIn(const QString &configFolder)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configFolder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configFolder);
    AppTextTable::useEnglish();
    SettingsStore::createInstance();
}
