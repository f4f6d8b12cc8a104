#pragma once

// The program's last word on a crash: a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// or an exception nobody caught writes the caption "Unexpected exception occured" and the
// crash text to standard error, then the process ends with the signal's default action. A
// message box is not safe inside a signal handler, so the text goes to standard error only.
// Nothing is logged and no dump is written.
//
// Sanitizer builds leave the handlers out, so that the sanitizers report the fault themselves.

namespace CrashFilter {

inline constexpr const char *Caption = "Unexpected exception occured";
inline constexpr const char *Text
    = "Error: Tovalo Quillon has encountered an unrecoverable error.\nPlease try restarting the application. "
      "If the issue persists,\nconsider reinstalling Tovalo Quillon while saving your settings.\nIf you need "
      "further assistance, please contact support.";

// True in builds that install the handlers (every build but the sanitizer builds).
bool isAvailable();
// Installs the signal handlers and the terminate handler; nothing in sanitizer builds.
void install();

} // namespace CrashFilter
