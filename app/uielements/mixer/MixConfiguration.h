#pragma once

// The mixer configuration that the stored layout asks for, and whether it differs from the one
// running: the rules of AppMixerScreen::applyMixConfiguration as pure functions, which the tests
// call without an engine.

#include "common/AudioTypes.h"
#include "settings/MixerState.h"

#include <QList>
#include <QStringList>

// What the engine's mixer opens: inputs, and outputs with the submix each one plays.
struct MixDevices
{
    QStringList inputs;
    QStringList outputs;
    QList<SubmixID> submixes; // one per output
};

struct WantedMixConfiguration
{
    // The virtual inputs and the present devices of the layout; outputs in submix order.
    MixDevices devices;
    // The stored devices the engine watches for, present or away: every input but the virtual
    // ones, every submix's output.
    QStringList watchedInputs;
    QStringList watchedOutputs;
};

// The configuration for the layout in state, with the devices present now.
WantedMixConfiguration wantedMixConfiguration(const MixerState &state, const QStringList &presentInputs,
                                              const QStringList &presentOutputs);

// Whether the mixer must be reconfigured: the wanted inputs or outputs are not the running ones
// (order aside), or a running output plays another submix than the stored layout gives it.
bool mixConfigurationDiffers(const MixDevices &wanted, const MixDevices &running, const MixerState &stored);
