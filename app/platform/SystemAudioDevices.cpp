/*
 * Exposes the simulator's device lists to the program: name queries go straight to the simulator,
 * and its list-change signals are relayed from the constructor on.
 */
#include "platform/SystemAudioDevices.h"

#include "platform/StravonSimulator.h"

SystemAudioDevices::SystemAudioDevices(QObject *parent)
    : QObject(parent)
{
    auto &simulator = StravonSimulator::instance();
    connect(&simulator, &StravonSimulator::audioInputsChanged, this, &SystemAudioDevices::audioInputsChanged);
    connect(&simulator, &StravonSimulator::audioOutputsChanged, this,
            &SystemAudioDevices::audioOutputsChanged);
}

QStringList SystemAudioDevices::audioInputs()
{
    return StravonSimulator::instance().inputDeviceNames();
}

QStringList SystemAudioDevices::audioOutputs()
{
    return StravonSimulator::instance().outputDeviceNames();
}
