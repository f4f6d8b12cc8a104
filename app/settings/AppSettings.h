#pragma once

// The application settings edited in the settings screen, the screen marker and the stored
// plug-in states; their accessors are SettingsStore functions (SettingsStoreAppSettings.cpp).

#include <QString>

// Stored below "V2"/"app_settings".
struct AppSettings
{
    QString app_folder; // where recordings are written and looked for
    QString app_latency = QStringLiteral("Low"); // latency mode name, passed to the engine as is
    bool app_ask_close = true; // ask before the main window closes
    bool app_hints = true; // hover hints on
};

namespace AppSettingsKeys {
inline const QString Group = QStringLiteral("app_settings");
inline const QString Folder = QStringLiteral("app_folder");
inline const QString Latency = QStringLiteral("app_latency");
inline const QString AskClose = QStringLiteral("app_ask_close");
inline const QString Hints = QStringLiteral("app_hints");

inline const QString DefaultLatency = QStringLiteral("Low");

// "V2"/"currentScreen": 0 start-up screen (absent), 1 mixer setup screen, 2 mixer screen.
inline const QString CurrentScreen = QStringLiteral("currentScreen");

// "V2"/"olvane_state"/<submix>/<device name>: the plug-in state block of one instance.
inline const QString OlvaneState = QStringLiteral("olvane_state");
} // namespace AppSettingsKeys
