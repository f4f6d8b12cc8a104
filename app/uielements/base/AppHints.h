#pragma once

#include <QMap>
#include <QString>

// The process-wide table of hover hints: short help texts keyed by an object path such as
// "mixerScreen/monitorButton". Kit widgets carry the path in their hint property and show
// hint(path) as their tooltip. One switch, following the app_hints setting, turns all hints
// on or off; it starts off.
//
// GUI thread only.
class AppHints
{
public:
    // The table, built with its rows on first use and never deleted.
    static AppHints &instance();

    // Adds a row unless the path is present (the first text stays).
    static void add(const QString &path, const QString &text);
    // The text of the path while hints are on and the path is known (exactly, blanks and
    // letter case included); otherwise empty, so the widget shows no tooltip.
    static QString hint(const QString &path);
    // The given text while hints are on, otherwise empty.
    static QString hintIfEnabled(const QString &text);
    static void setEnabled(bool enabled);
    static bool isEnabled();

    // Every path in the order the table registers them.
    static const QStringList &registeredPaths();

private:
    AppHints();

    QMap<QString, QString> m_hints;
    bool m_enabled = false;
};
