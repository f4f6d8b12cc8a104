// The equaliser display's work on the message thread, offscreen:
//   curveUpdate/<width>: one update of the response curve (the five bands' coefficients, their levels and the
//     total at width + 1 columns, the eleven paths) after a band parameter changed, at the curve's widths in the
//     editor at 100% (1195) and 200% (2390 columns);
//   spectrumFrame/<width>: one tick of the spectrum with a new frame (the transform, the copy) and its paint with
//     the curve into an image, with the peak display off, at the spectrum's widths at 100% and 200%.
// Counters: core_percent is the share of one core, in percent, that this work every 41 ms (the spectrum's timer)
// would take.
#include "editor/ResponseCurveComponent.h"
#include "editor/SpectrumComponent.h"
#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double tickSeconds = 0.041;

void setCoreCounter (benchmark::State& state)
{
    // Elapsed seconds per (iterations x 41 ms / 100) is the percentage of one core.
    state.counters["core_percent"] = benchmark::Counter ((double)state.iterations() * tickSeconds / 100.0,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void curveUpdate (benchmark::State& state)
{
    OlvaneAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    ResponseCurveComponent curve (processor, processor.apvts);
    curve.setSize ((int)state.range (0), 257);
    auto* gain = processor.apvts.getParameter ("EQ_BAND_A_GAIN_2");
    int count = 0;

    for (auto _ : state)
    {
        gain->setValueNotifyingHost ((count++ % 2) == 0 ? 0.6f : 0.4f);
        curve.handleUpdateNowIfNeeded();
        benchmark::DoNotOptimize (curve.getTotalPath().getLength());
    }
    setCoreCounter (state);
}

void spectrumFrame (benchmark::State& state)
{
    OlvaneAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    SpectrumComponent spectrum (processor, processor.analyser);
    const auto width = (int)state.range (0);
    const auto height = juce::roundToInt (width * 257.0 / 1217.0);
    spectrum.setSize (width, height);
    juce::Image image (juce::Image::ARGB, width, height, true);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    juce::int64 position = 0;
    const auto feed = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = 0.3f
                    * (float)std::sin (juce::MathConstants<double>::twoPi * 440.0 * (double)(position + i)
                                       / sampleRate);
                block.setSample (0, i, sample);
                block.setSample (1, i, sample);
            }
            position += blockSize;
            processor.processBlock (block, midi);
        }
    };

    for (auto _ : state)
    {
        state.PauseTiming();
        feed (SpectrumAnalyserFifo::fftSize / blockSize);
        state.ResumeTiming();

        spectrum.timerCallback();
        juce::Graphics g (image);
        spectrum.paintEntireComponent (g, true);
    }
    setCoreCounter (state);
}
} // namespace

BENCHMARK (curveUpdate)->Arg (1195)->Arg (2390)->Unit (benchmark::kMicrosecond);
BENCHMARK (spectrumFrame)->Arg (1217)->Arg (2434)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // The processor creates its preset folder under Documents: keep that away from the user's own.
    const auto home = juce::File::createTempFile ("olvane-bench");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    home.deleteRecursively();
    return 0;
}
