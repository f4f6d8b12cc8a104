#pragma once

// Shared by the equaliser display tests: the real processor fed from an audio thread, and hovering that moves the
// X pointer as well as sending JUCE its events, so that hover checks (isMouseOver) see it too.
#include "editor/ResponseCurveComponent.h"
#include "editor/SpectrumComponent.h"
#include "processor/PluginProcessor.h"
#include "support/InjectedInput.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace testsupport
{

inline void setPlainValue (OlvaneAudioProcessor& processor, const juce::String& id, float plain)
{
    auto* parameter = processor.apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// Bypasses gate, de-esser and compressor, so that the output shows the equaliser alone.
inline void bypassAllButEqualizer (OlvaneAudioProcessor& processor)
{
    for (const auto* id : { ParameterId::gateBypass, ParameterId::deEsserBypass, ParameterId::compressorBypass })
        setPlainValue (processor, id, 1.0f);
}

inline float plainValue (OlvaneAudioProcessor& processor, const juce::String& id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// Runs stereo blocks of a sine (or silence at amplitude 0) through the processor on its own thread, as a host's
// audio thread would, and returns the RMS of the last block's left channel.
class AudioThread
{
public:
    static constexpr int blockSize = 512;

    explicit AudioThread (OlvaneAudioProcessor& processorToRun) : processor (processorToRun) { }

    void prepare (double rate)
    {
        sampleRate = rate;
        processor.setRateAndBufferSizeDetails (rate, blockSize);
        processor.prepareToPlay (rate, blockSize);
    }

    float run (int blocks, float frequency, float amplitude)
    {
        float lastRms = 0.0f;
        std::thread audio (
            [&]
            {
                juce::AudioBuffer<float> buffer (2, blockSize);
                juce::MidiBuffer midi;
                for (int block = 0; block < blocks; ++block)
                {
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const auto sample = amplitude
                            * (float)std::sin (juce::MathConstants<double>::twoPi * frequency * (double)(position + i)
                                               / sampleRate);
                        buffer.setSample (0, i, sample);
                        buffer.setSample (1, i, sample);
                    }
                    position += blockSize;
                    processor.processBlock (buffer, midi);
                    lastRms = buffer.getRMSLevel (0, 0, blockSize);
                }
            });
        audio.join();
        return lastRms;
    }

    // Hands the display one frame of the signal alone. Runs whole frames, so that the analyser's collection is
    // full at the end: the frame collected last is handed over by the next sample. The frame that waits, and the
    // one handed over at the start of the first run (collected before), are taken and replaced.
    void feedFrame (SpectrumComponent& spectrum, float frequency, float amplitude)
    {
        constexpr auto blocksPerFrame = SpectrumAnalyserFifo::fftSize / blockSize;
        spectrum.timerCallback();
        run (blocksPerFrame, frequency, amplitude);
        spectrum.timerCallback();
        run (blocksPerFrame, frequency, amplitude);
        spectrum.timerCallback();
    }

private:
    OlvaneAudioProcessor& processor;
    double sampleRate = 48000.0;
    juce::int64 position = 0;
};

// Moves the display's pointer along with the injected move: JUCE asks the X server where the pointer is when it
// checks hovering (isMouseOver).
inline void hover (InjectedInput& input, juce::Component& target, juce::Point<float> local)
{
    juce::Desktop::setMousePosition (target.localPointToGlobal (local).roundToInt());
    input.move (target, local);
}

// Moves the pointer far off the component.
inline void leave (InjectedInput& input, juce::Component& target)
{
    hover (input, target, { -400.0f, -400.0f });
}

} // namespace testsupport
