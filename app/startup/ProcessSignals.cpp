/*
 * A self-pipe carries signals to the event loop. The handler sets a flag and writes the signal
 * number as one byte into a non-blocking pipe. A QSocketNotifier on the read end wakes the loop,
 * and one quitRequested is emitted per byte. The pipe and the flag are process-wide and shared by
 * every object, and the destructor drains the pipe and clears the flag.
 */
#include "startup/ProcessSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
// -1 in both ends means the pipe was never made or pipe2 failed; the other methods check the read
// end for this.
int g_signalPipe[2] = {-1, -1};
// Set by the handler; lock-free, so async-signal-safe.
std::atomic<bool> g_signalArrived{false};
static_assert(std::atomic<bool>::is_always_lock_free);

constexpr int CaughtSignals[] = {SIGTERM, SIGINT, SIGHUP};

void noteSignal(int signalNumber)
{
    // Only async-signal-safe calls here: the GUI thread reads the byte.
    const int savedErrno = errno;
    g_signalArrived.store(true);
    // One byte holds the number: SIGTERM, SIGINT and SIGHUP are all below 256.
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
    errno = savedErrno;
}

void drainPipe()
{
    unsigned char byte = 0;
    // O_NONBLOCK makes read fail on an empty pipe, so the loop ends instead of blocking.
    while (::read(g_signalPipe[0], &byte, 1) == 1) { }
}
} // namespace

void ProcessSignals::catchSignals()
{
    if (g_signalPipe[0] >= 0)
        return;
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_signalPipe[0] = g_signalPipe[1] = -1;
        return;
    }
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : CaughtSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

bool ProcessSignals::signalArrived()
{
    return g_signalArrived.load();
}

ProcessSignals::ProcessSignals(QObject *parent)
    : QObject(parent)
{
    catchSignals();
    if (g_signalPipe[0] < 0)
        return;
    // A byte already waiting is reported as soon as the event loop runs.
    m_notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ProcessSignals::onSignalPipeReadable);
}

ProcessSignals::~ProcessSignals()
{
    if (g_signalPipe[0] >= 0)
        drainPipe();
    // After this, signalArrived reports only signals that come later.
    g_signalArrived.store(false);
}

void ProcessSignals::onSignalPipeReadable()
{
    unsigned char byte = 0;
    // One activation may find several bytes; each one emits its own quitRequested.
    while (::read(g_signalPipe[0], &byte, 1) == 1)
        Q_EMIT quitRequested(byte);
}
