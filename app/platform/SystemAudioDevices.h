#pragma once

#include <QObject>
#include <QStringList>

// The system's audio device lists that the program watches (the Windows multimedia device lists
// on the original platform): device names, as the "Windows Audio" device types list them, and
// a signal for each list's change. The hardware's endpoints come and go with its presence.
class SystemAudioDevices : public QObject
{
    Q_OBJECT

public:
    explicit SystemAudioDevices(QObject *parent = nullptr);

    static QStringList audioInputs();
    static QStringList audioOutputs();

Q_SIGNALS:
    void audioInputsChanged();
    void audioOutputsChanged();
};
