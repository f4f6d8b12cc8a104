#pragma once

#include <QLocale>
#include <QString>

class QWidget;

// The process-wide table of display texts, keyed by a context name, two colons and a key
// ("String::Stream"). Texts are registered in English; a missing key shows as "--".
//
// Threads: the GUI thread registers texts and widgets; lookups come from the GUI thread and
// from the engine thread (plug-in window titles), so the table is guarded by a read-write
// lock.
class AppTextTable
{
public:
    // Resets the table to its start state: no language selected, only the built-in
    // "String::" texts registered, no widgets. Runs once before main.
    static void init();

    // Registers a text under English; the first registration of a key wins.
    static void add(const QString &key, const QString &text);

    // The text under the key in the current language, else in the fallback language, else
    // "--". Safe from any thread.
    static QString text(const QString &key);

    // Selects English and repaints every registered widget.
    static void useEnglish();

    // Widgets that draw texts from the table and repaint when the language is selected.
    // Every registered widget unregisters itself in its destructor.
    static void registerWidget(QWidget *widget);
    static void unregisterWidget(QWidget *widget);
    static void updateWidgets();

    static QLocale::Language currentLanguage();

    static const QString Missing; // "--"

    // Keys of the built-in texts; the submix names are also group names of the store.
    static const QString StreamKey;
    static const QString MonitorKey;
    static const QString VirtualMix1Key;
    static const QString VirtualMix2Key;
    static const QString NoOutputKey;
};
