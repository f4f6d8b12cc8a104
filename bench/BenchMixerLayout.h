#pragma once

#include "common/AudioTypes.h"
#include "common/Palette.h"
#include "platform/StravonSimulator.h"
#include "settings/MixerState.h"

#include <QColor>

// The layout the mixer screen's benchmarks start from: "Channel 1" to "Channel 6" on the six
// virtual inputs, every submix at 70 on its own endpoint with Stream selected, and the Samples
// channel. Save it with saveAsCurrent() once the store exists.
inline MixerState benchMixerLayout()
{
    MixerState state;
    for (int i = 0; i < 6; ++i) {
        ChannelSettings channel;
        channel.name = QStringLiteral("Channel %1").arg(i + 1);
        channel.inputAudioDeviceName = StravonEndpoints::virtualInputName(i);
        channel.color = Palette::Emerald;
        state.channels.append(channel);
    }
    for (SubmixID j = 0; j < Submix::Count; ++j) {
        state.submixes[j].id = j;
        state.submixes[j].volume = 70.0f;
        state.submixes[j].outputAudioDeviceName = StravonEndpoints::MixEndpoints[j];
        state.submixes[j].selected = j == Submix::Stream;
    }
    state.samplesChannel.name = SamplesChannelName;
    state.samplesChannel.inputAudioDeviceName = SamplesChannelName;
    return state;
}

// The simulated hardware of the screens' benchmarks: the given clock, no system devices and
// silent sources, which a benchmark then sets to what it plays.
inline StravonSimulator &applyBenchHardware(SimulatorClock::Mode clock)
{
    SimulationScenario scenario = SimulationScenario::defaults();
    scenario.clock = clock;
    scenario.systemDevices = false;
    scenario.sources.clear();
    StravonSimulator &simulator = StravonSimulator::instance();
    simulator.applyScenario(scenario);
    return simulator;
}
