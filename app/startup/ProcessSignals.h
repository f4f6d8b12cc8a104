#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into an orderly end of the program, so that it closes its
// devices and leaves its settings whole when the desktop session ends it.
//
// catchSignals() runs first thing in main(): from then on these signals only note that they
// came, whatever the program is doing, and the handlers stay for the rest of the process. A
// ProcessSignals object reports them on its thread's event loop, a signal that came before it
// was made included, so the start can give up early and a running program quits.
class ProcessSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers; once per process, later calls do nothing.
    static void catchSignals();
    // Whether one of the signals came since the handlers were installed (or since the last
    // ProcessSignals object went). Async-signal-safe to set, read from any thread.
    static bool signalArrived();

    // Installs the handlers if main() did not.
    explicit ProcessSignals(QObject *parent = nullptr);
    // The signals that came until now are spent with this object.
    ~ProcessSignals() override;

Q_SIGNALS:
    void quitRequested(int signalNumber);

private:
    void onSignalPipeReadable();

    QSocketNotifier *m_notifier = nullptr;
};
