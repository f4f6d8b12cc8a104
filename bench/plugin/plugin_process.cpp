// processBlock of the whole Olvane processor at 48000 Hz stereo, for three settings and three block sizes.
// Counters: ns_per_frame is the time per stereo frame; core_percent the share of one core that one
// instance needs to keep up with 48000 frames a second.
#include "VoiceSignal.h"
#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
constexpr double sampleRate = 48000.0;

enum class Setting
{
    defaults,
    worstCase,
    bypassed
};

void setParameter (OlvaneAudioProcessor& processor, const juce::String& id, float plainValue)
{
    if (auto* parameter = processor.apvts.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void applySetting (OlvaneAudioProcessor& processor, Setting setting)
{
    if (setting == Setting::bypassed)
    {
        for (const auto* id : { "gateBypass", "deEsserBypass", "EQ_BYPASS", "compressorBypass" })
            setParameter (processor, id, 1.0f);
        return;
    }
    if (setting != Setting::worstCase)
        return;

    // Every module works on every sample: the gate stays open, the de-esser compresses a band reaching to
    // 20 kHz, the compressor sits in or above its soft knee, all five bands filter and the mix keeps moving.
    setParameter (processor, "GATE_THRESHOLD", -60.0f);
    setParameter (processor, "DEESSER_THRESHOLD", -60.0f);
    setParameter (processor, "DEESSER_WIDTH", 10.0f);
    setParameter (processor, "DEESSER_ATTACK", 1.0f);
    setParameter (processor, "DEESSER_RELEASE", 20.0f);
    setParameter (processor, "COMPRESSOR_THRESHOLD", -40.0f);
    setParameter (processor, "COMPRESSOR_RATIO", 4.0f);
    setParameter (processor, "COMPRESSOR_KNEE", 0.0f);
    setParameter (processor, "COMPRESSOR_MAKEUP_GAIN", 6.0f);
    setParameter (processor, "VOLUME_KNOB", -3.0f);
    const float gains[] = { 4.0f, -3.0f, 2.0f, -5.0f, 6.0f };
    for (int band = 0; band < 5; ++band)
    {
        setParameter (processor, "EQ_BAND_BYPASS_" + juce::String (band), 0.0f);
        setParameter (processor, "EQ_BAND_A_GAIN_" + juce::String (band), gains[band]);
    }
}

void processBlockBenchmark (benchmark::State& state, Setting setting)
{
    const auto blockSize = (int)state.range (0);
    OlvaneAudioProcessor processor;
    applySetting (processor, setting);
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto source = olvanebench::makeVoiceSignal (sampleRate, (int)sampleRate * 2);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0;
    int blockCount = 0;

    for (auto _ : state)
    {
        if (position + blockSize > source.getNumSamples())
            position = 0;
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, source, channel, position, blockSize);
        position += blockSize;

        if (setting == Setting::worstCase)
        {
            // A new equaliser mix every block keeps its mix ramp running (the other modules' mix targets do not
            // change their output). The host's parameter write is part of the timed work, as with automation.
            setParameter (processor, "EQ_MIX", (blockCount++ % 2) == 0 ? 60.0f : 100.0f);
        }

        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const auto frames = (double)state.iterations() * blockSize;
    state.SetItemsProcessed ((int64_t)frames);
    state.counters["ns_per_frame"]
        = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds per 480 frames equal the percentage of one core at 48000 frames a second.
    state.counters["core_percent"]
        = benchmark::Counter (frames / (sampleRate * 100.0), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void registerBenchmarks()
{
    const std::pair<const char*, Setting> settings[] = { { "defaults", Setting::defaults },
                                                         { "worst_case", Setting::worstCase },
                                                         { "bypassed", Setting::bypassed } };
    for (const auto& [name, setting] : settings)
        benchmark::RegisterBenchmark ((juce::String ("processBlock/") + name).toRawUTF8(), processBlockBenchmark,
                                      setting)
            ->Arg (64)
            ->Arg (480)
            ->Arg (4096)
            ->Unit (benchmark::kMicrosecond);
}
}

int main (int argc, char** argv)
{
    // The processor creates its preset folder under Documents: keep that away from the user's own.
    const auto home = juce::File::createTempFile ("olvane-bench");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        registerBenchmarks();
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    home.deleteRecursively();
    return result;
}
