#pragma once

// The wait cursor over work that blocks the GUI thread and continues in queued calls (a
// reconfiguration: the store written, the screens reloaded from the event loop, the mixer
// restarted). Building one repaints the window first, so whatever was just closed (a question)
// is gone from the screen before the work starts, and shows the wait cursor at once; it stays
// until the events queued before the holder was destroyed have run.
//
// GUI thread only.

#include <QPointer>
#include <QWidget>

namespace kit {

class WaitCursor
{
public:
    explicit WaitCursor(QWidget *window);
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace kit
