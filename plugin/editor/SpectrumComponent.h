#pragma once

#include "processor/SpectrumAnalyserFifo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class OlvaneAudioProcessor;
class ResponseCurveComponent;

// The pro view's spectrum of the plug-in's output over a frequency and level grid, with the equaliser's curve
// laid over it. While the mouse is over it, it also holds each frequency's highest level and marks the loudest.
// Frames come from the processor's analyser on the display's timer (41 ms while the pro view shows).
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
    void paintSpectrum (juce::Graphics&);
    void rebuildPaths (float plotWidth, float plotHeight);
    void rebuildOutlines (float pixelScale);

    OlvaneAudioProcessor& processor;
    SpectrumAnalyserFifo& analyser;
    std::unique_ptr<ResponseCurveComponent> responseCurve;
    int binCount = 0;
    std::array<float, numBins> magnitudes {};
    std::array<float, numBins> peakHold {};
    bool hasData = false;
    bool needsRebuild = true;
    float peakLevelDb = -100.0f;
    float peakFrequency = 0.0f;
    bool peakMode = false;
    float peakX = 0.0f, peakY = 0.0f;
    juce::Path spectrumPath;
    juce::Path peakPath;
    // The 1-pixel outlines of both paths, as Graphics::strokePath would build them at this pixel scale: the level
    // path's is drawn again as the ghost at the next frame.
    juce::Path spectrumOutline;
    juce::Path peakOutline;
    float outlineScale = 0.0f;
    float binWidth = 0.0f;
    juce::String peakFrequencyText, peakLevelText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumComponent)
};
