// Whole-store backup and restore.
#include "settings/PresetFile.h"
#include "settings/SettingsStore.h"

bool SettingsStore::backupTo(const QString &dir, const QString &fileName)
{
    // Held to the end, file writing included; errors are shown once it is released.
    Access access{Access::AtRoot{}};
    QSettings &store = access.settings();

    PresetFile file = PresetFile::openForWrite(dir + QLatin1Char('/') + fileName);
    if (!file || !file.checkWritten())
        return false;

    // Every key of the store, also "V0" and "V1" while they are present.
    const QStringList keys = store.allKeys();
    for (const QString &key : keys) {
        if (PresetFile::isChecksumKey(key))
            continue;
        file->setValue(key, store.value(key));
    }
    if (!file.checkWritten())
        return false;
    return PresetFile::finishWrite(file);
}

bool SettingsStore::replaceAll(QSettings &source)
{
    Access access{Access::AtRoot{}};
    QSettings &store = access.settings();

    const QStringList groups = store.childGroups();
    for (const QString &group : groups)
        store.remove(group);

    const QStringList keys = source.allKeys();
    for (const QString &key : keys) {
        if (PresetFile::isChecksumKey(key))
            continue;
        store.setValue(key, source.value(key));
    }
    access.markWritten();
    // The store reports the first failed write of a run itself; a restore that fails later
    // in the run still has to say so.
    const bool reportedBefore = instance()->m_writeFailureReported;
    if (access.sync())
        return true;
    if (reportedBefore)
        PresetFile::reportError(PresetFile::CantWriteFileMessage);
    return false;
}
