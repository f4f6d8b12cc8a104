#pragma once

// The full-load mix on the simulated hardware's manual clock: six channels into all four
// submixes, every voice effect on for every channel (the Samples channel too), an Olvane instance
// in its worst-case settings on every channel of every submix, the four output equalisers on, the
// spectrum taps on and the Stream submix monitored. The benchmark bench_mix_full_load times it; the
// engine's tests hold its output callback to its promises. Needs Olvane.vst3 next to the program
// (build target Olvane_VST3).
#include "common/AudioTypes.h"
#include "engine/AudioMixer.h"
#include "engine/AudioMixerInput.h"
#include "engine/AudioPluginHost.h"
#include "engine/AudioSubmixOutput.h"
#include "engine/BandsFilterCore.h"
#include "engine/TFXEffects.h"
#include "platform/StravonSimulator.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdio>

namespace fullload {

// The worst case of the plug-in benchmark, by the parameters' display names: every module
// works on every sample, the compressor sits in its knee and all five bands filter.
inline QByteArray worstCaseOlvaneState()
{
    OlvanePluginModule module;
    auto instance = module.createInstance(480);
    if (instance == nullptr)
        return {};
    const QList<QPair<juce::String, juce::String>> settings = {
        {"Gate Threshold", "-60"}, {"De-Esser Threshold", "-60"},
        {"De-Esser Width", "10"},  {"Attack", "1"},
        {"Release", "20"},         {"Compressor Threshold", "-40"},
        {"Compressor Ratio", "4"}, {"Compressor Knee", "0"},
        {"Compressor Gain", "6"},  {"Output", "-3"},
        {"Gate Bypass", "0"},      {"DeEsser Bypass", "0"},
        {"EQ Bypass", "0"},        {"Compressor Bypass", "0"},
    };
    QStringList missing;
    for (const auto &setting : settings)
        missing.append(setting.first.toRawUTF8());
    for (auto *parameter : instance->getParameters()) {
        const juce::String name = parameter->getName(1024);
        for (const auto &setting : settings) {
            if (name == setting.first) {
                parameter->setValueNotifyingHost(parameter->getValueForText(setting.second));
                missing.removeAll(setting.first.toRawUTF8());
            }
        }
        // The bands: on, and away from 0 dB.
        if (name.contains("Band")) {
            if (name.endsWithIgnoreCase("Bypass"))
                parameter->setValueNotifyingHost(0.0f);
            else if (name.endsWithIgnoreCase("Gain"))
                parameter->setValueNotifyingHost(parameter->getValueForText("4"));
        }
    }
    if (!missing.isEmpty())
        std::fprintf(stderr, "parameters not found: %s\n", qPrintable(missing.join(QStringLiteral(", "))));
    juce::MemoryBlock block;
    instance->getStateInformation(block);
    return QByteArray(static_cast<const char *>(block.getData()), static_cast<qsizetype>(block.getSize()));
}

class FullLoadMix
{
public:
    // Starts the mix, reporting to `callbacks`; says on standard error what failed.
    bool start(AudioCallbacks *callbacks)
    {
        juce::MessageManager::getInstance();
        SimulationScenario scenario = SimulationScenario::defaults();
        scenario.sources.clear();
        scenario.clock = SimulatorClock::Mode::Manual;
        scenario.systemDevices = false;
        QString error;
        if (!simulator().applyScenario(scenario, &error)) {
            std::fprintf(stderr, "scenario: %s\n", qPrintable(error));
            return false;
        }

        QStringList inputs, outputs;
        QList<SubmixID> submixes;
        for (int i = 0; i < static_cast<int>(StravonEndpoints::ChannelEndpoints.size()); ++i) {
            simulator()
                .source(StravonEndpoints::ChannelEndpoints[static_cast<size_t>(i)])
                ->setSine(220.0 * (i + 1), 0.3f);
            inputs.append(StravonEndpoints::virtualInputName(i));
        }
        for (SubmixID submix = 0; submix < Submix::Count; ++submix) {
            outputs.append(StravonEndpoints::MixEndpoints[static_cast<size_t>(submix)]);
            submixes.append(submix);
        }
        if (!mixer.setConfiguration(14400, inputs, outputs, submixes))
            return false;
        mixer.start(callbacks, nullptr);
        if (!mixer.isRunning())
            return false;

        // The engine's start order: monitoring, then the stored states.
        mixer.enableMonitoring(Submix::Stream);
        const QByteArray state = worstCaseOlvaneState();
        if (state.isEmpty()) {
            std::fprintf(stderr, "no Olvane instance: build Olvane_VST3 next to this program\n");
            return false;
        }
        QStringList channels = inputs;
        channels.append(SamplesChannelName);
        for (SubmixID submix = 0; submix < Submix::Count; ++submix) {
            mixer.setSubmixVolume(submix, 0.0f);
            for (const QString &channel : channels) {
                if (channel != SamplesChannelName) {
                    mixer.unmuteChannel(submix, channel);
                    mixer.setChannelVolume(submix, channel, -6.0f);
                    if (mixer.input(mixer.inputIndex(channel))->pluginInstance(submix) == nullptr) {
                        std::fprintf(stderr, "no plug-in instance on %s\n", qPrintable(channel));
                        return false;
                    }
                } else {
                    mixer.unmuteSamples(submix);
                }
                mixer.setPluginState(submix, channel, state);
                mixer.setDelayFx(submix, channel, true, 250.0f, 0.5f, 8000.0f, 0.7f);
                mixer.setReverbFx(submix, channel, true, 10.0f, 8000.0f, 20000.0f, 0.5f);
                mixer.setTelephoneFx(submix, channel, true, 0.6f);
                mixer.setVoiceFx(submix, channel, true, TFXVoiceChanger::PitchShift, 4.0f, 0.5f,
                                 TFXVoiceChanger::Large);
            }
            const QString output = StravonEndpoints::MixEndpoints[static_cast<size_t>(submix)];
            const float frequencies[BandsFilterCore::BandCount] = {60.0f, 250.0f, 1000.0f, 4000.0f, 12000.0f};
            for (int band = 0; band < BandsFilterCore::BandCount; ++band)
                mixer.setOutputEqBand(submix, output, band, true, BandsFilterCore::Peak, frequencies[band],
                                      0.707f, band % 2 == 0 ? 1.5f : 0.7f);
            mixer.enableSpectrumTap(submix, output);
            // The state reached the instances: the worst case's output gain.
            if (auto *instance = mixer.input(0)->pluginInstance(submix)) {
                for (auto *parameter : instance->getParameters()) {
                    if (parameter->getName(1024) == "Output"
                        && parameter->getText(parameter->getValue(), 1024).getFloatValue() != -3.0f)
                        std::fprintf(stderr, "the worst-case state did not reach the instances\n");
                }
            }
            mixer.enableSpectrumTap(submix, SamplesChannelName);
        }
        return true;
    }

    // Every source falls silent and every channel is muted in every submix; the effects keep
    // running on what follows the signal.
    void silence()
    {
        for (const QString &endpoint : StravonEndpoints::ChannelEndpoints)
            simulator().source(endpoint)->setSilence();
        for (SubmixID submix = 0; submix < Submix::Count; ++submix) {
            for (int i = 0; i < static_cast<int>(StravonEndpoints::ChannelEndpoints.size()); ++i)
                mixer.muteChannel(submix, StravonEndpoints::virtualInputName(i));
        }
    }

    void stop()
    {
        mixer.stop();
        // As the engine at stop: JUCE's shut-down objects first.
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    // Runs every device's callbacks for this much audio, on the calling thread.
    static void advance(std::chrono::milliseconds duration) { simulator().clock().advance(duration); }

    AudioMixer mixer;

private:
    static StravonSimulator &simulator() { return StravonSimulator::instance(); }
};

} // namespace fullload
