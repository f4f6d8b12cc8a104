#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit of the Qt event loop, so that the
// program closes its devices and saves its state when the desktop session ends it.
class ProcessSignals : public QObject
{
    Q_OBJECT
public:
    explicit ProcessSignals(QObject *parent = nullptr);
    ~ProcessSignals() override;

Q_SIGNALS:
    void quitRequested(int signalNumber);

private:
    void onSignalPipeReadable();

    QSocketNotifier *m_notifier = nullptr;
};
