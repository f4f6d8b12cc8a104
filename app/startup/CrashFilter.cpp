#include "startup/CrashFilter.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUILLON_CRASH_FILTER_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILLON_CRASH_FILTER_OFF 1
#endif

namespace {

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Only async-signal-safe calls: write(2) of fixed texts.
void writeText(const char *text)
{
    const char *rest = text;
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, rest, left);
        if (written <= 0)
            return;
        rest += written;
        left -= size_t(written);
    }
}

void writeCrashReport()
{
    writeText(CrashFilter::Caption);
    writeText("\n");
    writeText(CrashFilter::Text);
    writeText("\n");
}

[[maybe_unused]] void onFatalSignal(int signalNumber)
{
    writeCrashReport();
    // The handler was reset to the default action on entry (SA_RESETHAND): the signal raised
    // again is delivered when the handler returns, and a fault repeats itself, so the process
    // ends by the signal and its exit status still names the crash.
    ::raise(signalNumber);
}

[[maybe_unused]] void onTerminate()
{
    writeCrashReport();
    // abort() must not come back through the SIGABRT handler and report twice.
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

bool CrashFilter::isAvailable()
{
#ifdef QUILLON_CRASH_FILTER_OFF
    return false;
#else
    return true;
#endif
}

void CrashFilter::install()
{
#ifndef QUILLON_CRASH_FILTER_OFF
    struct sigaction action = {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int signalNumber : FatalSignals)
        ::sigaction(signalNumber, &action, nullptr);
    std::set_terminate(onTerminate);
#endif
}
