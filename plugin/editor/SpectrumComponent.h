#pragma once

#include "editor/SpectrumPicture.h"
#include "processor/SpectrumAnalyserFifo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class OlvaneAudioProcessor;
class ResponseCurveComponent;

// The pro view's spectrum of the plug-in's output over a frequency and level grid, with the equaliser's curve
// laid over it. While the mouse is over it, it also holds each frequency's highest level and marks the loudest.
// Frames come from the processor's analyser on the display's timer (41 ms while the pro view shows). The plot is
// drawn into a picture of its own at each frame, and only the columns where it changed are repainted.
class SpectrumComponent : public juce::Component, public juce::Timer
{
public:
    static constexpr int timerIntervalMs = 41;
    static constexpr int numBins = SpectrumAnalyserFifo::fftSize;

    SpectrumComponent (OlvaneAudioProcessor& processor, SpectrumAnalyserFifo& analyser);
    ~SpectrumComponent() override;

    void resized() override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    juce::Rectangle<int> getPlotArea() const;

    ResponseCurveComponent& getResponseCurve() { return *responseCurve; }
    float getBinWidth() const { return binWidth; }
    bool hasFrame() const { return hasData; }
    bool isPeakModeOn() const { return peakMode; }
    float getPeakLevelDb() const { return peakLevelDb; }
    float getPeakFrequency() const { return peakFrequency; }
    juce::Point<float> getPeakPoint() const { return { peakX, peakY }; }
    const juce::Path& getSpectrumPath() const { return spectrumPath; }
    const juce::Path& getPeakPath() const { return peakPath; }
    // The peak texts as last drawn; empty when none were.
    juce::String getPeakFrequencyText() const { return peakFrequencyText; }
    juce::String getPeakLevelText() const { return peakLevelText; }

    // The plot's axes, in plot coordinates.
    static float frequencyToX (float frequency, float plotWidth);
    static float levelToY (float levelDb, float plotHeight);

private:
    void paintGrid (juce::Graphics&);
    void rebuildPaths (float plotWidth, float plotHeight);
    // Starts or ends the peak display when the mouse has come over the display or left it; true if it did.
    bool followMouseForPeakMode();
    // Draws the grid afresh at the display's pixel scale, and the frame over it.
    void rebuildPicture (float pixelScale);
    // Draws the present magnitudes over the picture; returns the areas that changed, in this component's
    // coordinates.
    juce::RectangleList<int> drawFrame();
    // Where the peak marker and its texts are drawn, in this component's coordinates.
    juce::Rectangle<int> getPeakMarkerArea() const;
    float getPeakMarkerScale() const;
    void paintPeakMarker (juce::Graphics&);

    OlvaneAudioProcessor& processor;
    SpectrumAnalyserFifo& analyser;
    std::unique_ptr<ResponseCurveComponent> responseCurve;
    int binCount = 0;
    std::array<float, numBins> magnitudes {};
    std::array<float, numBins> peakHold {};
    bool hasData = false;
    float peakLevelDb = -100.0f;
    float peakFrequency = 0.0f;
    bool peakMode = false;
    float peakX = 0.0f, peakY = 0.0f;
    juce::Path spectrumPath;
    juce::Path peakPath;
    SpectrumPicture picture;
    float pictureScale = 0.0f; // the pixel scale the picture was drawn at; 0 until it has been
    juce::RectangleList<int> changedAreas; // what the frames changed since the last paint
    float binWidth = 0.0f;
    juce::String peakFrequencyText, peakLevelText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumComponent)
};
