#pragma once

// Conversion of the older store layouts "V0" and "V1" into the current "V2", one step at a
// time, on any QSettings: the store at start-up (after the user agreed) and the temporary
// store of every file import. The step from "V1" also hands every "V1" equaliser preset to
// the Olvane plug-in as an equaliser module preset file in its Documents folder.
//
// No lock is taken: the settings object is one no other thread uses at that time.

#include "settings/SettingsPath.h"

#include <QByteArray>
#include <QList>
#include <QSettings>
#include <QString>

class SettingsMigration
{
public:
    // Converts one layout step inside the settings object; true when it did its work and the
    // object's status is clean afterwards, false when its layout is absent or the status is
    // not clean.
    using Migrator = bool (*)(QSettings &settings);

    // True when the root holds "V0" or "V1" (exact letter case).
    static bool hasOldSchema(QSettings &settings);
    // [migrateV0toV1, migrateV1toV2], in this order.
    static QList<Migrator> migrators();
    // Runs every migrator in order, each regardless of the others' results; true when at
    // least one returned true (an empty list gives false).
    static bool runAll(const QList<Migrator> &list, QSettings &settings);

    // The start-up check and migration of the program's own store, under the store lock (the
    // store must exist).
    static bool storeHasOldSchema();
    static bool migrateStore();

    // "V0" to "V1": current-equaliser copies of every equaliser preset a channel or submix
    // named, and the link offsets of every channel. An existing "V1" is replaced.
    static bool migrateV0toV1(QSettings &settings);
    // "V1" to "V2": the groups carried over, and one plug-in equaliser preset file per "V1"
    // equaliser preset. An existing "V2" is replaced.
    static bool migrateV1toV2(QSettings &settings);

    // The plug-in's equaliser preset folder: the user's Documents folder (the one JUCE gives
    // the plug-in as userDocumentsDirectory) followed by "/Olvane/Equalizer/". Empty when
    // there is no Documents location.
    static QString pluginEqPresetFolder();
    // The file of a "V1" preset group in that folder: the sanitised group name followed by
    // " (TEq).xml". Empty when the name cannot be a file name inside the folder.
    static QString pluginEqPresetFile(const QString &folder, const QString &presetGroup);
    // The text of the plug-in equaliser preset file for the preset group at preset (its
    // "bands" sorted by frequency).
    static QByteArray pluginEqPresetText(QSettings &settings, const SettingsPath &preset);

private:
    SettingsMigration() = delete;
};
