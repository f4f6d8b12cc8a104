#pragma once

#include "platform/SignalSource.h"
#include "platform/SimulatorClock.h"

#include <QList>
#include <QMap>
#include <QString>

#include <cstdint>

// The simulated hardware's configuration: a small INI file named by QUILLON_SIMULATION, or the
// built-in default. The keys are documented in docs/simulated-device.md.
struct SimulationScenario
{
    struct Signal
    {
        SignalSource::Kind kind = SignalSource::Kind::Silence;
        double frequencyHz = 440.0;
        double levelDb = -30.0; // peak level, dB full scale
        QString file; // for WAV signals; absolute after loading
    };
    struct Capture
    {
        bool toWavFile = false; // else metered only
        QString file;
    };
    // A simulated system device besides the hardware's endpoints.
    struct ExtraDevice
    {
        QString name;
        bool input = true; // a capture device (it has a signal) or an output (it has a capture)
        int sampleRate = 48000;
        Signal signal;
        Capture capture;
    };

    // [device]
    bool attached = true;
    int sampleRate = 48000;
    int bufferSize = 480;
    SimulatorClock::Mode clock = SimulatorClock::Mode::RealTime;
    bool systemDevices = true;
    // [driver]
    int usbDeviceCount = 1;
    std::uint32_t libraryLoadError = 0;
    std::uint32_t enumerationError = 0;
    unsigned apiMajor = 5, apiMinor = 12;
    long vendorCommandResult = 1;
    QString driverErrorMessage;
    // [source A] .. [source F] and [microphone] (the hardware's "Audio Input (Stravon)"),
    // keyed by endpoint name; a missing one is silent.
    QMap<QString, Signal> sources;
    // [sink Stream] .. [sink Virtual Mix 2], keyed by endpoint name.
    QMap<QString, Capture> sinks;
    // [input NAME], [output NAME], in file order.
    QList<ExtraDevice> extraDevices;

    // Device attached, 48000 Hz, 480-sample buffers, real time, a quiet 440 Hz tone on
    // "A - Channel Tovalo Quillon", every sink metered only.
    static SimulationScenario defaults();

    // Parses INI text over the defaults. On a bad line or value returns false and says where and
    // why in error ("line 4: [device] sample_rate: ..."). Relative file names are taken from
    // baseDir.
    static bool parse(const QString &text, const QString &baseDir, SimulationScenario *scenario,
                      QString *error);
    static bool load(const QString &path, SimulationScenario *scenario, QString *error);
};
