#pragma once

// Shared by the equaliser display tests: the real processor fed from an audio thread, and a mouse that moves the
// X pointer as well as sending JUCE its events, so that hover checks (isMouseOver) see it too.
#include "editor/ResponseCurveComponent.h"
#include "editor/SpectrumComponent.h"
#include "processor/PluginProcessor.h"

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

// Puts a component on the desktop and drives the main mouse over it: injected events for JUCE's handlers, and
// the X pointer moved along, which JUCE asks when it checks hovering.
class InjectedMouse
{
public:
    explicit InjectedMouse (juce::Component& topLevel) : top (topLevel)
    {
        top.setTopLeftPosition (60, 60);
        top.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        top.setVisible (true);
    }

    ~InjectedMouse()
    {
        moveOutside();
        top.removeFromDesktop();
    }

    void moveTo (juce::Component& target, juce::Point<float> position) { send (toTop (target, position), {}); }
    void moveOutside() { send ({ -200.0f, -200.0f }, {}); }

    // A press long after the last one; a press that follows another within the double-click time and at the
    // same place counts as its second click.
    void press (juce::Component& target, juce::Point<float> position, bool secondClick = false)
    {
        if (!secondClick)
            time += 2000;
        const auto at = toTop (target, position);
        send (at, {});
        send (at, juce::ModifierKeys::leftButtonModifier);
    }
    void dragTo (juce::Component& target, juce::Point<float> position)
    {
        send (toTop (target, position), juce::ModifierKeys::leftButtonModifier);
    }
    void release (juce::Component& target, juce::Point<float> position) { send (toTop (target, position), {}); }

    void click (juce::Component& target, juce::Point<float> position)
    {
        press (target, position);
        release (target, position);
    }

    void doubleClick (juce::Component& target, juce::Point<float> position)
    {
        click (target, position);
        press (target, position, true);
        release (target, position);
    }

    void wheel (juce::Component& target, juce::Point<float> position, float deltaY)
    {
        const auto at = toTop (target, position);
        send (at, {});
        juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        top.getPeer()->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, nextTime(), details);
    }

private:
    juce::Point<float> toTop (juce::Component& target, juce::Point<float> position)
    {
        return top.getLocalPoint (&target, position);
    }

    juce::int64 nextTime()
    {
        time += 20;
        return time;
    }

    void send (juce::Point<float> position, juce::ModifierKeys buttons)
    {
        auto* peer = top.getPeer();
        ASSERT_NE (peer, nullptr);
        juce::Desktop::setMousePosition (top.localPointToGlobal (position).roundToInt());
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                nextTime());
    }

    juce::Component& top;
    juce::int64 time = juce::Time::currentTimeMillis();
};

} // namespace testsupport
