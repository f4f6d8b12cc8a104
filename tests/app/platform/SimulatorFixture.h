#pragma once

#include "platform/StravonSimulator.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

// The simulator every device test starts from: attached, 48000 Hz, 480-sample buffers, a
// manual clock, silent sources, metered sinks and no real system devices.
inline SimulationScenario manualSilentScenario()
{
    SimulationScenario scenario = SimulationScenario::defaults();
    scenario.sources.clear();
    scenario.clock = SimulatorClock::Mode::Manual;
    scenario.systemDevices = false;
    return scenario;
}

class SimulatorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This thread plays JUCE's message thread, as the engine thread does while running.
        juce::MessageManager::getInstance();
        QString error;
        ASSERT_TRUE(simulator().applyScenario(manualSilentScenario(), &error)) << error.toStdString();
    }

    static StravonSimulator &simulator() { return StravonSimulator::instance(); }
    static void advanceMs(int ms) { simulator().clock().advance(std::chrono::milliseconds(ms)); }
};

// A device callback that passes its inputs to its outputs channel by channel and keeps what it
// received on its first input.
class LoopbackCallback : public juce::AudioIODeviceCallback
{
public:
    void audioDeviceIOCallbackWithContext(const float *const *inputs, int numInputs, float *const *outputs,
                                          int numOutputs, int numSamples,
                                          const juce::AudioIODeviceCallbackContext &) override
    {
        for (int c = 0; c < numOutputs; ++c) {
            if (c < numInputs)
                std::copy(inputs[c], inputs[c] + numSamples, outputs[c]);
            else
                std::fill(outputs[c], outputs[c] + numSamples, writeValue);
        }
        if (numInputs > 0)
            received.insert(received.end(), inputs[0], inputs[0] + numSamples);
        blocks.fetch_add(1);
        frames.fetch_add(numSamples);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice *) override { }
    void audioDeviceStopped() override { }

    float writeValue = 0.0f; // written to outputs that have no input to copy
    std::vector<float> received;
    std::atomic<int> blocks{0};
    std::atomic<long long> frames{0};
};

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
