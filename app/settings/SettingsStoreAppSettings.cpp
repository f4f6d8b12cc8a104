/*
 * Reads and writes the application preferences held under one settings group, a root-level value
 * that records whether the startup screen has been passed, and opaque per-device state blobs filed
 * under a submix number. Each method builds its own Access for the group it names, so no call
 * relies on another having run first.
 */
#include "settings/AppSettings.h"

#include "settings/SettingsStore.h"

AppSettings SettingsStore::loadAppSettings()
{
    Access access{AppSettingsKeys::Group};
    AppSettings settings;
    settings.app_folder = access.value(AppSettingsKeys::Folder, QString()).toString();
    settings.app_latency = access.value(AppSettingsKeys::Latency, AppSettingsKeys::DefaultLatency).toString();
    settings.app_ask_close = access.value(AppSettingsKeys::AskClose, true).toBool();
    settings.app_hints = access.value(AppSettingsKeys::Hints, true).toBool();
    return settings;
}

void SettingsStore::saveAppSettings(const AppSettings &settings)
{
    Access access{AppSettingsKeys::Group};
    access.setValue(AppSettingsKeys::Folder, settings.app_folder);
    access.setValue(AppSettingsKeys::Latency, settings.app_latency);
    access.setValue(AppSettingsKeys::AskClose, settings.app_ask_close);
    access.setValue(AppSettingsKeys::Hints, settings.app_hints);
}

int SettingsStore::currentScreen()
{
    Access access;
    // Reads 0 while the key has never been written; markStartupScreenDone stores 1 at the same
    // root-level key.
    return access.value(AppSettingsKeys::CurrentScreen, 0).toInt();
}

void SettingsStore::markStartupScreenDone()
{
    Access access;
    access.setValue(AppSettingsKeys::CurrentScreen, 1);
}

// Device names are sanitised like every other name that becomes a key: a name holding "/"
// would otherwise nest and its state would never be found again.
bool SettingsStore::loadOlvaneState(const QString &deviceName, SubmixID submix, QByteArray &state)
{
    // An empty name would address the submix's group itself.
    if (deviceName.isEmpty())
        return false;
    Access access{AppSettingsKeys::OlvaneState, QString::number(submix)};
    const QString key = sanitizeKey(deviceName);
    // The existence check means a device with no saved state returns false and leaves state
    // untouched, instead of filling it with an empty array.
    if (!access.childKeys().contains(key))
        return false;
    state = access.value(key).toByteArray();
    return true;
}

bool SettingsStore::saveOlvaneState(const QString &deviceName, SubmixID submix, const QByteArray &state)
{
    if (deviceName.isEmpty())
        return false;
    Access access{AppSettingsKeys::OlvaneState, QString::number(submix)};
    access.setValue(sanitizeKey(deviceName), state);
    // Returns the sync result, so a failed disk write reaches the caller; saveAppSettings returns
    // nothing and does not sync.
    return access.sync();
}
