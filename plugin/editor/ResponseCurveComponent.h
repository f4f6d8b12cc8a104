#pragma once

#include "processor/Equalizer.h"
#include "processor/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class OlvaneAudioProcessor;
class FilterLabelComponent;
class FilterEditorComponent;

namespace EqualizerDisplay
{
// The rate the displays draw for: the processor's, or 48000 Hz until it has been prepared.
double sampleRateOf (const juce::AudioProcessor& processor);

// The band colours of the curve and the band editor, in band order.
juce::Colour bandColour (size_t band);

constexpr float minimumFrequency = 20.0f;
constexpr float maximumFrequency = 20000.0f;
} // namespace EqualizerDisplay

// Writes a parameter in five timer steps (1 ms apart) towards a target, without a change gesture.
class LinearSmoothedAudioParameterFloat : public juce::Timer
{
public:
    static constexpr int rampSteps = 5;

    explicit LinearSmoothedAudioParameterFloat (juce::AudioParameterFloat& parameterToWrite);
    ~LinearSmoothedAudioParameterFloat() override;

    // Starts a ramp to the normalised value (clamped to 0..1). A new ramp starts from the parameter's present
    // value, so a change from elsewhere (host, preset, macro) since the last ramp is not undone.
    void setValue (float normalisedTarget);

    void timerCallback() override;

    float getTargetValue() const { return value.getTargetValue(); }
    bool isRamping() const { return value.isSmoothing(); }
    juce::AudioParameterFloat& getParameter() const { return *parameter; }
    // The parameter's present normalised value.
    float getNormalisedValue() const
    {
        return static_cast<const juce::AudioProcessorParameter&> (*parameter).getValue();
    }

private:
    juce::AudioParameterFloat* parameter;
    juce::LinearSmoothedValue<float> value;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinearSmoothedAudioParameterFloat)
};

// The equaliser's editing surface over the spectrum: each band's response as a tinted area, the sum of the
// active bands as a white line on a +-24 dB scale, and a handle per band to drag (frequency and gain), wheel (Q)
// and double-click (gain back to 0 dB). Hovering a handle shows the band's read-out, clicking it its editor.
class ResponseCurveComponent : public juce::Component,
                               public juce::AudioProcessorParameter::Listener,
                               public juce::AsyncUpdater
{
public:
    enum class PopupMode
    {
        hover,
        open
    };
    enum SmootherIndex
    {
        frequencySmoother = 0,
        gainSmoother = 1,
        qSmoother = 2
    };

    ResponseCurveComponent (OlvaneAudioProcessor& processor, juce::AudioProcessorValueTreeState& parameters);
    ~ResponseCurveComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override { }
    void handleAsyncUpdate() override;

    // Rebuilds handles, curves and popup places from the present parameters.
    void updateCurve();

    int getBandAtPosition (juce::Point<int> position) const;
    void showBandEditor (PopupMode mode, int band);
    // Destroys the read-out and the band editor (the band editor calls it when the pointer leaves it).
    void closePopups();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    // The scale: -24 dB at H - 10, +24 dB at 10.
    float gainToY (float gainDb) const;

    juce::Rectangle<int> getBandHandle (int band) const { return bandHandles[(size_t)band]; }
    const juce::Path& getTotalPath() const { return totalPath; }
    const juce::Path& getBandFillPath (int band) const { return bandFillPaths[(size_t)band]; }
    const juce::Path& getBandStrokePath (int band) const { return bandStrokePaths[(size_t)band]; }
    // The level in dB of a band (0..4) or of the total (5) at a response column, from the last update.
    float getColumnLevel (int bandOrTotal, int column) const;
    FilterLabelComponent* getBandLabel() const { return bandLabel.get(); }
    FilterEditorComponent* getBandEditor() const { return bandEditor.get(); }
    LinearSmoothedAudioParameterFloat& getSmoother (int band, SmootherIndex which) const;
    // The band whose handle the current press took, or -1.
    int getPressedBand() const;

    static constexpr int numBands = EqualizerSettings::numBands;

private:
    void updateBandHandles (const EqualizerState& state);
    void placePopups (const EqualizerState& state);
    void buildResponsePath (const EqualizerState& state);

    std::array<juce::Rectangle<int>, numBands> bandHandles;
    juce::Path totalPath;
    std::array<juce::Path, numBands> bandFillPaths;
    std::array<juce::Path, numBands> bandStrokePaths;
    OlvaneAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<FilterLabelComponent> bandLabel;
    std::unique_ptr<FilterEditorComponent> bandEditor;
    LinearSmoothedAudioParameterFloat* dragFrequency = nullptr;
    LinearSmoothedAudioParameterFloat* dragGain = nullptr;
    std::array<std::array<std::unique_ptr<LinearSmoothedAudioParameterFloat>, 3>, numBands> bandSmoothers;
    std::array<juce::AudioParameterChoice*, numBands> bandTypes {};
    bool dragging = false;
    float dragStartGain = 0.5f;
    EqualizerParameterNames parameterIds;
    std::vector<juce::RangedAudioParameter*> listenedParameters;

    // Levels in dB per column: the five bands, then the total. Sized with the width, kept between updates.
    std::array<std::vector<float>, numBands + 1> columnLevels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResponseCurveComponent)
};
