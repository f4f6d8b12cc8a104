#pragma once

#include <string>

namespace testsupport {

// Points HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and TMPDIR at a fresh temporary
// folder for this test process, so no test reads or writes a user's settings or Documents.
// Returns the folder; it is removed when the process exits normally.
const std::string &isolateHome();

// The Documents folder both the program and the plug-in resolve inside the isolated HOME.
std::string documentsFolder();

// Under AddressSanitizer: waits (a few seconds at most) until every other thread of the process
// has ended, so that LeakSanitizer's check at exit never stops a thread that is still ending
// (its tracer then crashes instead of checking). Threads that live as long as the process (the
// simulated hardware's clock) are not waited for. Elsewhere it returns at once.
void letOtherThreadsEnd();

} // namespace testsupport
