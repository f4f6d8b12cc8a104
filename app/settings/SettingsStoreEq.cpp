// Equaliser presets ("eq_presets"/<sanitised name>) and the current equaliser of every
// output ("eq_presets_current"/<current-equaliser key>). The record and its stored form are in
// EqRecords.cpp.

#include "settings/EqRecords.h"
#include "settings/PresetFile.h"
#include "settings/SettingsPath.h"
#include "settings/SettingsStore.h"

QStringList SettingsStore::eqPresetNamesIn(QSettings &settings)
{
    // Enters the schema group and then the presets group, and leaves both, so the settings object
    // returns to the group it started in.
    settings.beginGroup(SchemaV2);
    settings.beginGroup(EqGroups::Presets);
    const QStringList names = settings.childGroups();
    settings.endGroup();
    settings.endGroup();
    return names;
}

QStringList SettingsStore::eqPresetNames()
{
    Access access{Access::AtRoot{}};
    return eqPresetNamesIn(access.settings());
}

bool SettingsStore::deleteEqPreset(const QString &name)
{
    Access access{EqGroups::Presets};
    // When no stored group matches, the result is empty and nothing is removed, yet the store is
    // still marked written and synced.
    const QString group = storedGroupName(access.childGroups(), name);
    // Removing the empty name would remove every preset.
    if (!group.isEmpty())
        access.remove(group);
    access.markWritten();
    return access.sync();
}

bool SettingsStore::renameEqPreset(const QString &oldName, const QString &newName)
{
    const QString newGroup = sanitizeKey(newName);
    if (oldName.isEmpty() || newGroup.isEmpty())
        return false;
    // Held across the steps so that nothing changes the presets in between.
    Access access{Access::AtRoot{}};
    const QStringList names = eqPresetNamesIn(access.settings());
    const QString oldGroup = storedGroupName(names, oldName);
    // Also refuses a rename to the preset's own name, which would otherwise delete it.
    if (!names.contains(oldGroup) || names.contains(newGroup))
        return false;
    EqPreset preset = EqPreset::load(oldName);
    preset.name = newName;
    // The preset is loaded by its old name before this removes its group, then saved under the new
    // name while the root Access is still held.
    deleteEqPreset(oldName);
    preset.save();
    access.markWritten();
    return access.sync();
}

bool SettingsStore::exportEqPreset(const EqPreset &preset, const QString &folder, const QString &fileName)
{
    const QString path = folder + QLatin1Char('/') + fileName;
    // A file name that is not plain is refused before any file is opened, with the same error
    // report a failed write gives.
    if (!PresetFile::isPlainFileName(fileName)) {
        PresetFile::reportError(PresetFile::cantWriteMessage(path));
        return false;
    }
    PresetFile file = PresetFile::openForWrite(path);
    if (!file || !file.checkWritten())
        return false;
    const QString group = sanitizeKey(preset.name);
    // A preset whose name sanitises to empty is exported as a file with no preset group in it.
    if (!group.isEmpty()) {
        QSettings &settings = *file.settings();
        settings.beginGroup(SchemaV2);
        settings.beginGroup(EqGroups::Presets);
        settings.beginGroup(group);
        preset.writeFields(settings);
        settings.endGroup();
        settings.endGroup();
        settings.endGroup();
    }
    if (!file.checkWritten())
        return false;
    return PresetFile::finishWrite(file);
}

QString SettingsStore::currentEqKey(const QString &deviceName, SubmixID submix, bool input)
{
    // One-pass substitution: a "%2" in a device name stays as it is.
    const QString key
        = QStringLiteral("%1;%2;%3")
              .arg(deviceName, QString::number(submix), input ? QStringLiteral("1") : QStringLiteral("0"));
    // The whole key, e.g. "Speakers;2;0" for an output on submix 2, is sanitised as one string.
    return sanitizeKey(key);
}

EqPreset SettingsStore::loadCurrentEq(const QString &deviceName, SubmixID submix, bool input)
{
    Access access{Access::AtRoot{}};
    return EqPreset::loadCurrentFrom(deviceName, submix, input, access.settings());
}

EqPreset SettingsStore::loadCurrentEq(EqPreset &preset, const QString &deviceName, SubmixID submix,
                                      bool input)
{
    // Fills the caller's preset and also returns a copy of it.
    preset = loadCurrentEq(deviceName, submix, input);
    return preset;
}

void SettingsStore::saveCurrentEq(const QString &deviceName, SubmixID submix, bool input,
                                  const EqPreset &preset)
{
    Access access{Access::AtRoot{}};
    EqPreset::saveCurrentTo(deviceName, submix, input, preset, access.settings());
}
