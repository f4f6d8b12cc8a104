/*
 * Draws the equalizer's frequency response: a filled and stroked curve for each band, a white
 * total curve for the bands that are not bypassed, and a round handle at each band's frequency and
 * gain. A parameter change, on any thread, schedules an async update that re-reads the settings,
 * places the handles and popups, rebuilds the paths and repaints. Hovering over a handle shows a
 * label popup and clicking one opens an editor popup. Dragging moves a band's frequency and gain,
 * double-clicking sets gain to normalised 0.5, and the wheel changes Q, all through per-band
 * smoothers. Each LinearSmoothedAudioParameterFloat ramps its parameter's normalised value on a 1
 * ms timer, and every step reaches this component again as a parameter change.
 */
#include "editor/ResponseCurveComponent.h"

#include "editor/BandPopups.h"
#include "editor/Colours.h"
#include "editor/SparseCachedComponentImage.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace EqualizerDisplay
{
double sampleRateOf (const juce::AudioProcessor& processor)
{
    const auto rate = processor.getSampleRate();
    // A processor that is not yet prepared can report 0; that, or a non-finite rate, falls back to
    // 48000 Hz.
    return rate > 0.0 && std::isfinite (rate) ? rate : 48000.0;
}

juce::Colour bandColour (size_t band)
{
    static const juce::uint32 colours[] = { OlvaneColours::red, OlvaneColours::turquoise, OlvaneColours::green,
                                            OlvaneColours::yellow, OlvaneColours::purple };
    // Indices above 4 reuse the fifth colour.
    return juce::Colour (colours[juce::jmin (band, (size_t)4)]);
}
} // namespace EqualizerDisplay

namespace
{
// x is linear in log10 of frequency, so these two constants map any frequency to a fraction of the
// width.
const double logMinimumFrequency = std::log10 ((double)EqualizerDisplay::minimumFrequency);
const double logFrequencySpan = std::log10 ((double)EqualizerDisplay::maximumFrequency) - logMinimumFrequency;

float decibelsOf (double magnitude)
{
    // Zero, negative and NaN magnitudes all read as the -100 dB floor. For example, 0.5 gives
    // -6.02 dB, and 1e-6 gives -120 dB, which is clamped to -100.
    if (!(magnitude > 0.0))
        return -100.0f;
    const auto level = 20.0 * std::log10 (magnitude);
    // A magnitude without bound (a pole on the unit circle) stays far off the scale but finite.
    if (!std::isfinite (level))
        return 1000.0f;
    return (float)juce::jmax (level, -100.0);
}

// |H| of one biquad (b0, b1, b2, a0, a1, a2) at the angle whose cosines and sines are given.
double magnitudeOf (const EqualizerBiquad& c, double cos1, double sin1, double cos2, double sin2)
{
    // With z^-1 = e^(-jw), the numerator is b0 + b1 e^(-jw) + b2 e^(-2jw). The sign of the
    // imaginary part is dropped because only squares are used.
    const auto numeratorReal = c[0] + c[1] * cos1 + c[2] * cos2;
    const auto numeratorImaginary = c[1] * sin1 + c[2] * sin2;
    const auto denominatorReal = c[3] + c[4] * cos1 + c[5] * cos2;
    const auto denominatorImaginary = c[4] * sin1 + c[5] * sin2;
    // A zero denominator makes the ratio infinite, or NaN when the numerator is also zero;
    // decibelsOf maps these to 1000 and -100 respectively.
    const auto denominator = denominatorReal * denominatorReal + denominatorImaginary * denominatorImaginary;
    return std::sqrt ((numeratorReal * numeratorReal + numeratorImaginary * numeratorImaginary) / denominator);
}
} // namespace

//==============================================================================
LinearSmoothedAudioParameterFloat::LinearSmoothedAudioParameterFloat (juce::AudioParameterFloat& parameterToWrite)
    : parameter (&parameterToWrite)
{
    // The ramp lasts rampSteps values. The parameter's current value is snapped to its range and
    // normalised, so the smoother starts where the parameter is.
    value.reset (rampSteps);
    const auto& range = parameter->getNormalisableRange();
    value.setCurrentAndTargetValue (range.convertTo0to1 (range.snapToLegalValue (parameter->get())));
}

LinearSmoothedAudioParameterFloat::~LinearSmoothedAudioParameterFloat()
{
    stopTimer();
}

void LinearSmoothedAudioParameterFloat::setValue (float normalisedTarget)
{
    // Not ramping: the start point is resynced to the parameter, which may have been changed
    // elsewhere. Mid-ramp: the new target continues from the current smoothed value. The timer
    // starts only when there is distance to cover.
    stopTimer();
    if (!value.isSmoothing())
        value.setCurrentAndTargetValue (getNormalisedValue());

    value.setTargetValue (juce::jlimit (0.0f, 1.0f, normalisedTarget));
    if (value.isSmoothing())
        startTimer (1);
}

void LinearSmoothedAudioParameterFloat::timerCallback()
{
    const auto next = value.getNextValue();
    // The base-class setValue stores the normalised value. The next line tells the listeners,
    // including a ResponseCurveComponent that registered on this parameter.
    static_cast<juce::AudioProcessorParameter&> (*parameter).setValue (next);
    parameter->sendValueChangedMessageToListeners (next);
    if (!value.isSmoothing())
        stopTimer();
}

//==============================================================================
ResponseCurveComponent::ResponseCurveComponent (OlvaneAudioProcessor& processorToShow,
                                                juce::AudioProcessorValueTreeState& parameterTree)
    : processor (processorToShow), parameters (parameterTree), parameterIds (EqualizerSettings::getParameterIds())
{
    // Mostly transparent, and repainted beneath at every spectrum frame: only its visible tiles are laid over.
    setCachedComponentImage (new SparseCachedComponentImage (*this));

    // Frequency, Q, gain, type and bypass are listened to for each band. Only the parameters found
    // are kept, so the destructor removes exactly these.
    for (size_t band = 0; band < (size_t)numBands; ++band)
    {
        const auto& ids = parameterIds.bands[band];
        for (const auto* id : { &ids.frequency, &ids.q, &ids.gain, &ids.type, &ids.bypass })
            if (auto* parameter = parameters.getParameter (*id))
            {
                parameter->addListener (this);
                listenedParameters.push_back (parameter);
            }

        const auto smootherFor = [this] (const juce::String& id)
        {
            auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (parameters.getParameter (id));
            jassert (parameter != nullptr);
            return std::make_unique<LinearSmoothedAudioParameterFloat> (*parameter);
        };
        bandSmoothers[band][frequencySmoother] = smootherFor (ids.frequency);
        bandSmoothers[band][gainSmoother] = smootherFor (ids.gain);
        bandSmoothers[band][qSmoother] = smootherFor (ids.q);
        // Null if the type parameter is not an AudioParameterChoice.
        bandTypes[band] = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (ids.type));
    }
}

ResponseCurveComponent::~ResponseCurveComponent()
{
    // Listeners first: a change on another thread can no longer schedule an update once they are gone.
    for (auto* parameter : listenedParameters)
        parameter->removeListener (this);
    // Cancelled after the listeners are removed, so no update can be scheduled once it is gone.
    cancelPendingUpdate();
}

LinearSmoothedAudioParameterFloat& ResponseCurveComponent::getSmoother (int band, SmootherIndex which) const
{
    return *bandSmoothers[(size_t)band][(size_t)which];
}

int ResponseCurveComponent::getPressedBand() const
{
    // Compares dragGain with each band's gain smoother. Before any press, or after a press outside
    // every handle, dragGain is null and the result is -1.
    for (size_t band = 0; band < (size_t)numBands; ++band)
        if (dragGain != nullptr && dragGain == bandSmoothers[band][gainSmoother].get())
            return (int)band;
    return -1;
}

float ResponseCurveComponent::getColumnLevel (int bandOrTotal, int column) const
{
    // Index numBands holds the total curve; a column outside the computed width reads as 0.
    const auto& levels = columnLevels[(size_t)bandOrTotal];
    return juce::isPositiveAndBelow (column, (int)levels.size()) ? levels[(size_t)column] : 0.0f;
}

float ResponseCurveComponent::gainToY (float gainDb) const
{
    const auto height = (float)getHeight();
    // Maps +24 dB to y 10 and -24 dB to height - 10. For example, at height 200, 0 dB gives 190 -
    // 180 * 0.5 = 100.
    return (height - 10.0f) + (20.0f - height) * (gainDb + 24.0f) / 48.0f;
}

void ResponseCurveComponent::parameterValueChanged (int, float)
{
    // May run on any thread. triggerAsyncUpdate merges bursts of changes into one
    // handleAsyncUpdate on the message thread.
    triggerAsyncUpdate();
}

void ResponseCurveComponent::handleAsyncUpdate()
{
    updateCurve();
}

void ResponseCurveComponent::resized()
{
    updateCurve();
}

void ResponseCurveComponent::updateCurve()
{
    const auto state = getEqualizerSettings (parameters);
    updateBandHandles (state);
    buildResponsePath (state);
    repaint();
}

void ResponseCurveComponent::updateBandHandles (const EqualizerState& state)
{
    const auto width = getWidth();
    for (size_t band = 0; band < (size_t)numBands; ++band)
    {
        const auto& bandState = state.bands[band];
        // For example, a frequency at the geometric middle of the displayed minimum and maximum
        // lands at width / 2. y uses gainToY's formula, and the handle is a 20 x 20 box centred
        // there.
        const auto x
            = (int)(width * (std::log10 ((double)bandState.frequency) - logMinimumFrequency) / logFrequencySpan);
        const auto height = (double)getHeight();
        const auto y = (float)((height - 10.0) + (20.0 - height) * ((double)bandState.gainDb + 24.0) / 48.0);
        bandHandles[band] = { x - 10, (int)(y - 10.0f), 20, 20 };
    }
    placePopups (state);
}

void ResponseCurveComponent::placePopups (const EqualizerState&)
{
    const auto width = getWidth();
    const auto height = getHeight();
    // The popups scale with width, but never below 0.8. A popup goes to the left of a handle in
    // the right half and above a handle in the lower half. For example, at width 1050 (s = 1, m =
    // 5), a label for a handle at x 700 is placed at x 700 - 82 - 5 = 613.
    const auto s = juce::jmax (width / 1050.0, 0.8);
    const auto m = 5.0 * s;

    const auto place = [&] (juce::Component& popup, int band, double popupWidth, double popupHeight)
    {
        const auto handle = bandHandles[(size_t)band];
        const auto hx = (double)handle.getX();
        const auto hy = (double)handle.getY();
        const auto x = handle.getX() > width / 2 ? hx - popupWidth * s - m : hx + 20.0 + m;
        const auto y = handle.getY() > height / 2 ? hy - (m + popupHeight * s) : hy + 20.0 + m;
        popup.setBounds ((int)x, (int)y, (int)(popupWidth * s), (int)(popupHeight * s));
    };

    if (bandLabel != nullptr)
        place (*bandLabel, (int)bandLabel->getBand(), 82.0, 96.0);
    if (bandEditor != nullptr)
        place (*bandEditor, (int)bandEditor->getBand(), 95.0, 86.0);
}

void ResponseCurveComponent::buildResponsePath (const EqualizerState& state)
{
    const auto sampleRate = EqualizerDisplay::sampleRateOf (processor);
    const auto columns = getWidth() + 1;

    // Each band's own response, bypassed or not: the processor's filter design, computed once per update.
    auto everyBand = state;
    // Clearing the flag on a copy keeps each band's own curve visible even when bypassed; the
    // total below still skips bypassed bands, using the original state.
    for (auto& band : everyBand.bands)
        band.bypassed = false;
    const auto coefficients = Equalizer::makeBandCoefficients (sampleRate, everyBand);

    for (auto& levels : columnLevels)
        levels.resize ((size_t)columns);

    for (int column = 0; column < columns; ++column)
    {
        // Column c sits at the fraction c / columns of the log span, so the last column falls just
        // below the maximum frequency.
        const auto frequency = std::pow (10.0, logMinimumFrequency + logFrequencySpan * column / columns);
        const auto angle = juce::MathConstants<double>::twoPi * frequency / sampleRate;
        const auto cos1 = std::cos (angle), sin1 = std::sin (angle);
        const auto cos2 = std::cos (2.0 * angle), sin2 = std::sin (2.0 * angle);

        auto total = 1.0;
        for (size_t band = 0; band < (size_t)numBands; ++band)
        {
            auto magnitude = 1.0;
            for (const auto& biquad : coefficients[band])
                magnitude *= magnitudeOf (biquad, cos1, sin1, cos2, sin2);
            columnLevels[band][(size_t)column] = decibelsOf (magnitude);
            if (!state.bands[band].bypassed)
                total *= magnitude;
        }
        // The total is the product of the non-bypassed bands' linear magnitudes, turned into
        // decibels once.
        columnLevels[(size_t)numBands][(size_t)column] = decibelsOf (total);
    }

    const auto zero = gainToY (0.0f);
    const auto buildStroke = [&] (juce::Path& path, const std::vector<float>& levels)
    {
        path.clear();
        path.preallocateSpace (3 * (columns + 3));
        // Closed down to the 0 dB line at both ends, so a fill covers the area between the curve
        // and 0 dB.
        path.startNewSubPath (0.0f, zero);
        for (int x = 0; x < columns; ++x)
            path.lineTo ((float)x, gainToY (levels[(size_t)x]));
        path.lineTo ((float)(columns - 1), zero);
        path.closeSubPath();
    };

    for (size_t band = 0; band < (size_t)numBands; ++band)
    {
        const auto& levels = columnLevels[band];
        auto& fill = bandFillPaths[band];
        fill.clear();
        fill.preallocateSpace (3 * (columns + 3));
        fill.startNewSubPath (0.0f, zero);
        // The fill puts column c's level at x = c + 1, one pixel to the right of the stroke built
        // from the same levels.
        for (int x = 1; x <= columns; ++x)
            fill.lineTo ((float)x, gainToY (levels[(size_t)(x - 1)]));
        fill.lineTo ((float)columns, zero);
        fill.closeSubPath();

        buildStroke (bandStrokePaths[band], levels);
    }
    buildStroke (totalPath, columnLevels[(size_t)numBands]);
}

void ResponseCurveComponent::paint (juce::Graphics& g)
{
    // The clip leaves out one pixel at the left and right edges.
    g.reduceClipRegion (1, 0, getWidth() - 2, getHeight());

    for (size_t band = 0; band < (size_t)numBands; ++band)
    {
        // Paint order: band fills, band strokes, the total curve, then the handles on top.
        g.setColour (EqualizerDisplay::bandColour (band).withAlpha ((juce::uint8)0x4c));
        g.fillPath (bandFillPaths[band]);
    }

    const juce::PathStrokeType bandStroke (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    for (size_t band = 0; band < (size_t)numBands; ++band)
    {
        g.setColour (EqualizerDisplay::bandColour (band).withAlpha ((juce::uint8)0x80));
        g.strokePath (bandStrokePaths[band], bandStroke);
    }

    g.setColour (juce::Colour (OlvaneColours::white));
    g.strokePath (totalPath, juce::PathStrokeType (1.8f));

    for (size_t band = 0; band < (size_t)numBands; ++band)
    {
        const auto handle = bandHandles[band].toFloat();
        g.setColour (EqualizerDisplay::bandColour (band).withAlpha ((juce::uint8)0x80));
        g.fillEllipse (handle);
        g.setColour (juce::Colour (OlvaneColours::whiteSmoke));
        g.fillEllipse (handle.withSizeKeepingCentre (10.0f, 10.0f));
    }
}

int ResponseCurveComponent::getBandAtPosition (juce::Point<int> position) const
{
    // Where handles overlap, the band with the lowest index wins.
    for (int band = 0; band < numBands; ++band)
        if (bandHandles[(size_t)band].contains (position))
            return band;
    return -1;
}

void ResponseCurveComponent::showBandEditor (PopupMode mode, int band)
{
    if (!juce::isPositiveAndBelow (band, numBands))
        return;
    const auto bandIndex = (size_t)band;

    if (mode == PopupMode::hover)
    {
        // Hover replaces the label when it belongs to another band. If an editor is already open
        // for this band, the label is created but not shown.
        if (bandLabel != nullptr && bandLabel->getBand() != bandIndex)
            bandLabel.reset();
        if (bandLabel == nullptr)
        {
            bandLabel = std::make_unique<FilterLabelComponent> (parameters, bandIndex);
            addChildComponent (*bandLabel);
        }
        if (bandEditor != nullptr && bandEditor->getBand() != bandIndex)
            bandEditor.reset();
        if (bandEditor != nullptr)
            return;
        placePopups (getEqualizerSettings (parameters));
        bandLabel->setVisible (true);
        return;
    }

    // Opening the editor hides the label and replaces an editor that belongs to another band.
    if (bandLabel != nullptr)
        bandLabel->setVisible (false);
    if (bandEditor != nullptr && bandEditor->getBand() != bandIndex)
        bandEditor.reset();
    if (bandEditor == nullptr)
    {
        bandEditor = std::make_unique<FilterEditorComponent> (parameters, bandIndex);
        addChildComponent (*bandEditor);
    }
    placePopups (getEqualizerSettings (parameters));
    bandEditor->setVisible (true);
}

void ResponseCurveComponent::closePopups()
{
    bandLabel.reset();
    bandEditor.reset();
}

void ResponseCurveComponent::mouseMove (const juce::MouseEvent& event)
{
    const auto band = getBandAtPosition (event.getPosition());
    // Moving off every handle destroys the label, but an open editor stays.
    if (band >= 0)
        showBandEditor (PopupMode::hover, band);
    else
        bandLabel.reset();
}

void ResponseCurveComponent::mouseExit (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    // The bounds check keeps the popups when the pointer leaves onto a point still inside this
    // component's bounds; they close only once it is truly outside.
    const auto inside = position.x >= 0 && position.x <= getWidth() && position.y >= 0 && position.y <= getHeight();
    if (!inside)
        closePopups();
}

void ResponseCurveComponent::mouseDown (const juce::MouseEvent& event)
{
    // Cleared on every press, so a press outside the handles leaves nothing to drag.
    dragFrequency = nullptr;
    dragGain = nullptr;
    dragging = false;

    const auto band = getBandAtPosition (event.getPosition());
    if (band < 0)
        return;

    dragFrequency = bandSmoothers[(size_t)band][frequencySmoother].get();
    dragGain = bandSmoothers[(size_t)band][gainSmoother].get();
    dragStartGain = dragGain->getNormalisedValue();
    if (bandEditor != nullptr && bandEditor->getBand() != (size_t)band)
        bandEditor.reset();
}

void ResponseCurveComponent::mouseDrag (const juce::MouseEvent& event)
{
    if (!event.mods.isLeftButtonDown() || getHeight() <= 0 || getWidth() <= 0)
        return;

    // Vertical travel as a fraction of the height. For example, at height 200, dragging 50 px
    // upward gives -0.25 and raises the normalised gain target by 0.25. A move with no vertical
    // travel returns here, so the frequency follows x only once y has changed.
    const auto travel = (event.position.y - (float)juce::roundToInt (event.mouseDownPosition.y)) / (float)getHeight();
    if (travel == 0.0f)
        return;

    dragging = true;
    if (bandLabel != nullptr)
        bandLabel->setVisible (true);
    // The editor is closed while dragging, and the label, if any, is shown instead.
    bandEditor.reset();

    if (dragFrequency != nullptr)
    {
        const auto frequency
            = (float)std::pow (10.0, logMinimumFrequency + logFrequencySpan * event.position.x / getWidth());
        const auto& range = dragFrequency->getParameter().getNormalisableRange();
        dragFrequency->setValue (range.convertTo0to1 (range.snapToLegalValue (frequency)));
    }
    if (dragGain != nullptr)
        dragGain->setValue (dragStartGain - travel);
}

void ResponseCurveComponent::mouseUp (const juce::MouseEvent& event)
{
    const auto band = getBandAtPosition (event.getPosition());
    if (band < 0)
    {
        if (bandLabel != nullptr)
            bandLabel->setVisible (true);
        bandEditor.reset();
        return;
    }

    // A double-click sets the band's normalised gain to 0.5. A single click opens the editor only
    // if no drag happened since the press.
    if (event.getNumberOfClicks() == 2)
        bandSmoothers[(size_t)band][gainSmoother]->setValue (0.5f);
    else if (event.getNumberOfClicks() == 1 && !dragging)
        showBandEditor (PopupMode::open, band);
}

void ResponseCurveComponent::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const auto band = getBandAtPosition (event.getPosition());
    if (band < 0)
        return;

    auto& smoother = *bandSmoothers[(size_t)band][qSmoother];
    // deltaY is added directly to normalised Q and clamped to 0..1.
    smoother.setValue (juce::jlimit (0.0f, 1.0f, smoother.getNormalisedValue() + wheel.deltaY));
}
