#pragma once

// The program's entry as a function: main() calls it, and tests run it in-process.
//
// Start-up, in order: crash filter, English display texts, the QApplication (one already
// there is used and kept), the single-instance marker, the settings store, the migration
// question, the engine with its mixer, the hints switch, the main window shown off-screen and
// then placed, the GUI thread lowered, the event loop. Teardown, in order: the main window,
// the mixer (stopped on the engine thread, then freed), the engine, the store, the marker,
// the ASIO driver's exit command, the QApplication.
//
// SIGTERM, SIGINT and SIGHUP end the program cleanly at any moment (ProcessSignals): one that
// comes during the start ends a question it waits in, skips the steps still to come (the step
// "ended by a signal") and goes to the teardown; one in the event loop ends the loop.

#include "settings/SettingsMigration.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct QuillonMainOptions
{
    // The migrators offered to a store with "V0"/"V1" groups; none: SettingsMigration's list.
    std::optional<QList<SettingsMigration::Migrator>> migrators;
    // Told each step of start-up and teardown by name as it is done.
    std::function<void(const QString &step)> onStep;
};

// Returns the event loop's result, or -1 when the start is refused (a second instance) or the
// migration left no current settings.
int quillonMain(int argc, char **argv, const QuillonMainOptions &options = {});
