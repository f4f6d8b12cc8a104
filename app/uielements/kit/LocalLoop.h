#pragma once

// The rule for the program's nested event loops (popups that wait for the user, in-window
// dialogs, drags, file dialogs). Such a loop keeps delivering queued engine signals, and a
// screen reloaded by one of them may delete the widget whose handler runs the loop. So the
// loop ends when its owner is destroyed, and after it the handler touches nothing it can no
// longer reach (check with a QPointer); owners delete items with deleteLater.

#include <QEventLoop>
#include <QObject>
#include <QPointer>

#include <optional>

namespace kit {

// Runs a local event loop for owner. *running points at the loop while it runs, so the owner
// can end it (running->exit(code)). Returns the exit code, or nothing when the owner was
// destroyed meanwhile (then *running is left alone: it went with the owner).
inline std::optional<int> runLocalLoop(QObject *owner, QEventLoop **running)
{
    QEventLoop loop;
    const QPointer<QObject> alive(owner);
    QObject::connect(owner, &QObject::destroyed, &loop, [&loop] { loop.exit(0); });
    *running = &loop;
    const int code = loop.exec();
    if (!alive)
        return std::nullopt;
    *running = nullptr;
    return code;
}

} // namespace kit
