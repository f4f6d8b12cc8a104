// The spectrum with the equaliser's curve at the editor's 100% size (idle, a 1 kHz tone, the peak display under
// the mouse), band 2's read-out, the band editors of bands 0 and 2, and the equaliser strip with both switches
// in both states.

#include "ScreenshotRegistry.h"

#include "editor/BandPopups.h"
#include "editor/EqualizerEditor.h"
#include "editor/KnobLooks.h"
#include "editor/ResponseCurveComponent.h"
#include "editor/SpectrumComponent.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
// The spectrum's and the strip's sizes in the editor at 100% (1280 x 640).
constexpr int spectrumWidth = 1217;
constexpr int spectrumHeight = 257;
constexpr int stripWidth = 1267;
constexpr int stripHeight = 32;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

void setPlain (OlvaneAudioProcessor& processor, const juce::String& id, float plain)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plain));
}

// A few bands moved, so that the areas and the total line show.
void shapeBands (OlvaneAudioProcessor& processor)
{
    const auto ids = EqualizerSettings::getParameterIds();
    setPlain (processor, ids.bands[0].gain, 4.0f);
    setPlain (processor, ids.bands[1].gain, -6.0f);
    setPlain (processor, ids.bands[2].gain, 6.0f);
    setPlain (processor, ids.bands[3].frequency, 3000.0f);
    setPlain (processor, ids.bands[3].gain, -3.0f);
    setPlain (processor, ids.bands[4].gain, 3.0f);
}

// Runs a 1 kHz tone through the processor until the display holds a frame of it alone.
void feedTone (OlvaneAudioProcessor& processor, SpectrumComponent& spectrum)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::int64 position = 0;
    for (int round = 0; round < 3; ++round)
    {
        spectrum.timerCallback();
        for (int block = 0; block < SpectrumAnalyserFifo::fftSize / blockSize; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = 0.5f
                    * (float)std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double)(position + i)
                                       / sampleRate);
                buffer.setSample (0, i, sample);
                buffer.setSample (1, i, sample);
            }
            position += blockSize;
            processor.processBlock (buffer, midi);
        }
    }
    spectrum.timerCallback();
}

enum class SpectrumState
{
    idle,
    tone,
    peak,
    band2ReadOut,
    band0Editor,
    band2Editor
};

juce::Image spectrumShot (SpectrumState state)
{
    OlvaneAudioProcessor processor;
    DriveLookAndFeel panelLook;
    juce::Image image;
    {
        SpectrumComponent spectrum (processor, processor.analyser);
        spectrum.setLookAndFeel (&panelLook);
        spectrum.setSize (spectrumWidth, spectrumHeight);
        auto& curve = spectrum.getResponseCurve();
        if (state != SpectrumState::idle)
        {
            shapeBands (processor);
            curve.handleUpdateNowIfNeeded();
            feedTone (processor, spectrum);
        }

        if (state == SpectrumState::peak)
        {
            // The peak display is on while the display's pointer is over it. The pointer is one per X display:
            // the lock is the one the tests' injected input holds while it moves it (tests/support).
            juce::InterProcessLock pointerLock (
                "olvane-test-input-"
                + juce::File::createLegalFileName (juce::SystemStats::getEnvironmentVariable ("DISPLAY", "none")));
            const juce::InterProcessLock::ScopedLockType holdPointer (pointerLock);
            DesktopStage stage (spectrum);
            const juce::Point<int> over (200, 200);
            juce::Desktop::setMousePosition (spectrum.localPointToGlobal (over));
            stage.hover (over);
            snapshotOf (spectrum);
            image = snapshotOf (spectrum);
        }
        else
        {
            if (state == SpectrumState::band2ReadOut)
            {
                curve.showBandEditor (ResponseCurveComponent::PopupMode::hover, 2);
                curve.getBandLabel()->handleUpdateNowIfNeeded();
            }
            else if (state == SpectrumState::band0Editor || state == SpectrumState::band2Editor)
            {
                curve.showBandEditor (ResponseCurveComponent::PopupMode::open,
                                      state == SpectrumState::band0Editor ? 0 : 2);
                curve.getBandEditor()->handleUpdateNowIfNeeded();
            }
            image = snapshotOf (spectrum);
        }
        spectrum.setLookAndFeel (nullptr);
    }
    return image;
}

juce::Image stripShot (bool bypassed, bool analyserOff)
{
    OlvaneAudioProcessor processor;
    setPlain (processor, ParameterId::eqBypassSwitch, bypassed ? 1.0f : 0.0f);
    setPlain (processor, ParameterId::fftBypass, analyserOff ? 1.0f : 0.0f);
    DriveLookAndFeel panelLook;
    juce::Image image (juce::Image::ARGB, stripWidth, stripHeight, true);
    {
        EqualizerEditor strip (processor);
        strip.setLookAndFeel (&panelLook);
        strip.setSize (stripWidth, stripHeight);
        juce::Graphics g (image);
        // The editor window's ground behind the strip.
        g.fillAll (juce::Colour (0xff1d1f22));
        strip.paintEntireComponent (g, true);
        strip.setLookAndFeel (nullptr);
    }
    return image;
}
} // namespace

void registerEqualizerShots (ScreenshotRegistry& registry)
{
    const std::pair<const char*, SpectrumState> spectrumStates[] = {
        { "spectrum-idle", SpectrumState::idle },
        { "spectrum-sine-1k", SpectrumState::tone },
        { "spectrum-peak-marker", SpectrumState::peak },
        { "spectrum-band2-readout", SpectrumState::band2ReadOut },
        { "spectrum-band0-editor", SpectrumState::band0Editor },
        { "spectrum-band2-editor", SpectrumState::band2Editor },
    };
    for (const auto& [name, state] : spectrumStates)
        registry.add ("equalizer", name, [state = state] { return spectrumShot (state); });

    registry.add ("equalizer", "strip-active-analyser-running", [] { return stripShot (false, false); });
    registry.add ("equalizer", "strip-bypassed-analyser-off", [] { return stripShot (true, true); });
}
