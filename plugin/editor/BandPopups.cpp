/*
 * Builds the two popups that lie on the response curve for one equalizer band. One is a read-only
 * card showing the band's frequency, gain and Q. The other is an editor with a bypass toggle, a Q
 * knob and, for bands that have one, a two-way type choice. Each registers as a listener on its
 * band's parameters and redraws its values in handleAsyncUpdate. Mouse-down and wheel events are
 * passed on to the parent ResponseCurveComponent in its own coordinates. Leaving the editor asks
 * that curve to close the popups. Pictures are decoded from embedded image data through JUCE's
 * image cache.
 */
#include "editor/BandPopups.h"

#include "editor/Colours.h"
#include "editor/ResponseCurveComponent.h"

#include "OlvaneData.h"

namespace EqualizerPictures
{
juce::Image bypassActive()
{
    // getFromMemory caches by data address, so repeated calls reuse one decoded image instead of
    // decoding again.
    return juce::ImageCache::getFromMemory (OlvaneData::eq_bypass_active_png, OlvaneData::eq_bypass_active_pngSize);
}

juce::Image bypassBypassed()
{
    return juce::ImageCache::getFromMemory (OlvaneData::eq_bypass_bypassed_png, OlvaneData::eq_bypass_bypassed_pngSize);
}

juce::Image analyserRunning()
{
    return juce::ImageCache::getFromMemory (OlvaneData::analyser_running_png, OlvaneData::analyser_running_pngSize);
}

juce::Image analyserOff()
{
    return juce::ImageCache::getFromMemory (OlvaneData::analyser_off_png, OlvaneData::analyser_off_pngSize);
}

// Band 0 gets the low pictures and every other band the high ones. Choice 0 is the shelf and any
// other value the peak, so band 3 with choice 1 shows the high peak.
juce::Image bandType (size_t band, int choice)
{
    if (band == 0)
        return choice == 0 ? juce::ImageCache::getFromMemory (OlvaneData::band_type_low_shelf_png,
                                                              OlvaneData::band_type_low_shelf_pngSize)
                           : juce::ImageCache::getFromMemory (OlvaneData::band_type_low_peak_png,
                                                              OlvaneData::band_type_low_peak_pngSize);
    return choice == 0 ? juce::ImageCache::getFromMemory (OlvaneData::band_type_high_shelf_png,
                                                          OlvaneData::band_type_high_shelf_pngSize)
                       : juce::ImageCache::getFromMemory (OlvaneData::band_type_high_peak_png,
                                                          OlvaneData::band_type_high_peak_pngSize);
}
} // namespace EqualizerPictures

namespace
{
std::unique_ptr<juce::Drawable> drawableOf (const juce::Image& image)
{
    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    return drawable;
}

// JUCE hides getValue and setValue in its typed parameters; the editor's direct writes go through the base.
juce::AudioProcessorParameter& asParameter (juce::AudioProcessorParameter& parameter)
{
    // Through the base reference, getValue and setValue work on the normalised 0..1 value.
    return parameter;
}

// Passes a mouse event on to the curve the popup lies on, in the curve's own coordinates.
ResponseCurveComponent* curveOf (juce::Component& popup)
{
    // This is null when the popup has no parent or its parent is not a curve, and callers then
    // drop the event.
    return dynamic_cast<ResponseCurveComponent*> (popup.getParentComponent());
}
} // namespace

//==============================================================================
FilterLabelComponent::FilterLabelComponent (juce::AudioProcessorValueTreeState& parameters, size_t bandIndex)
    : band (bandIndex), parameterIds (EqualizerSettings::getParameterIds().bands[bandIndex])
{
    // All three ids must exist in the tree, because the pointers are used below without a null
    // check.
    frequencyParameter = parameters.getParameter (parameterIds.frequency);
    gainParameter = parameters.getParameter (parameterIds.gain);
    qParameter = parameters.getParameter (parameterIds.q);

    for (auto* label : { &titleLabel, &frequencyLabel, &gainLabel, &qLabel })
    {
        label->setLookAndFeel (&look);
        label->setJustificationType (juce::Justification::centred);
        // Clicks pass through the labels to the card, whose mouseDown forwards them to the curve.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }
    // Band numbers are shown one-based, so index 0 reads "BAND 1".
    titleLabel.setText ("BAND " + juce::String ((int)band + 1), juce::dontSendNotification);

    for (auto* parameter : { frequencyParameter, gainParameter, qParameter })
        parameter->addListener (this);
    // This fills the value labels once before any parameter change arrives.
    triggerAsyncUpdate();
}

FilterLabelComponent::~FilterLabelComponent()
{
    // Listeners are removed before the pending update is cancelled, so nothing can schedule a new
    // update after the cancel.
    for (auto* parameter : { frequencyParameter, gainParameter, qParameter })
        parameter->removeListener (this);
    cancelPendingUpdate();
    for (auto* label : { &titleLabel, &frequencyLabel, &gainLabel, &qLabel })
        label->setLookAndFeel (nullptr);
}

void FilterLabelComponent::handleAsyncUpdate()
{
    // Each value reads as the parameter's text plus its unit label, so text "1000" and label "Hz"
    // give "1000 Hz".
    const auto textOf = [] (const juce::RangedAudioParameter& parameter)
    { return parameter.getCurrentValueAsText() + " " + parameter.getLabel(); };
    frequencyLabel.setText (textOf (*frequencyParameter), juce::dontSendNotification);
    qLabel.setText (textOf (*qParameter), juce::dontSendNotification);
    gainLabel.setText (textOf (*gainParameter), juce::dontSendNotification);
    repaint();
}

void FilterLabelComponent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (OlvaneColours::black));
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (juce::Colour (OlvaneColours::grey).withAlpha ((juce::uint8)0x4c));
    g.drawRoundedRectangle (bounds, 5.0f, 1.0f);
}

void FilterLabelComponent::resized()
{
    // The layout is drawn for an 82-pixel-wide card and s scales it. A 164-pixel card doubles
    // every number, putting the title at y 28 with a width of 100.
    const auto s = (float)getWidth() / 82.0f;
    const auto place = [s] (juce::Label& label, float y)
    { label.setBounds ((int)(14.0f * s), (int)(y * s), (int)(50.0f * s), (int)(14.0f * s)); };
    place (titleLabel, 14.0f);
    place (frequencyLabel, 38.0f);
    // The rows run title, frequency, Q and gain, with a 24-unit gap after the title and 20 units
    // between the rest.
    place (qLabel, 58.0f);
    place (gainLabel, 78.0f);
}

void FilterLabelComponent::mouseDown (const juce::MouseEvent& event)
{
    // The event is converted to the curve's coordinates, so the curve reacts as if it were clicked
    // at the same screen point.
    if (auto* curve = curveOf (*this))
        curve->mouseDown (event.getEventRelativeTo (curve));
}

//==============================================================================
FilterEditorComponent::FilterEditorComponent (juce::AudioProcessorValueTreeState& parameters, size_t bandIndex)
    : band (bandIndex), parameterIds (EqualizerSettings::getParameterIds().bands[bandIndex]),
      bandDefaults (EqualizerSettings::getBandDefaults()[bandIndex])
{
    // dynamic_cast yields null for a parameter of another type, and the assertion only catches
    // that in debug builds.
    bypassParameter = dynamic_cast<juce::AudioParameterBool*> (parameters.getParameter (parameterIds.bypass));
    qParameter = dynamic_cast<juce::AudioParameterFloat*> (parameters.getParameter (parameterIds.q));
    typeParameter = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (parameterIds.type));
    jassert (bypassParameter != nullptr && qParameter != nullptr && typeParameter != nullptr);

    // The middle bands are peaks whatever their type parameter says; it is made to say so.
    if (!hasTypeChoice())
        *typeParameter = (int)EqualizerFilterType::peak;

    titleLabel.setText ("BAND " + juce::String ((int)band + 1), juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setLookAndFeel (&look);
    addAndMakeVisible (titleLabel);

    bypassedPicture = drawableOf (EqualizerPictures::bypassBypassed());
    activePicture = drawableOf (EqualizerPictures::bypassActive());
    bypassButton.setLookAndFeel (&look);
    bypassButton.onClick = [this]
    {
        // The toggle works on the normalised value: anything at or above 0.5 counts as bypassed
        // and becomes 0, and anything below becomes 1.
        const auto newValue = asParameter (*bypassParameter).getValue() >= 0.5f ? 0.0f : 1.0f;
        asParameter (*bypassParameter).setValue (newValue);
        // setValue alone tells no listener, so the listeners, this popup included, are told here.
        bypassParameter->sendValueChangedMessageToListeners (newValue);
        // The picture switches at once, and shownBypassed then lets handleAsyncUpdate skip the
        // same swap.
        showBypassPicture (newValue >= 0.5f);
    };
    showBypassPicture (asParameter (*bypassParameter).getValue() >= 0.5f);
    addAndMakeVisible (bypassButton);

    // Each editor owns its knob look, so the fill can carry this band's colour at about half
    // alpha.
    knobLook = std::make_unique<OtherLookAndFeel>();
    knobLook->setColour (juce::Slider::rotarySliderFillColourId,
                         EqualizerDisplay::bandColour (band).withAlpha ((juce::uint8)0x80));
    qKnob.setLookAndFeel (knobLook.get());
    addAndMakeVisible (qKnob);
    // The attachment keeps the knob and the Q parameter in step both ways, and the destructor
    // resets it before the knob's look is detached.
    qAttachment
        = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (parameters, parameterIds.q, qKnob);

    if (hasTypeChoice())
    {
        shelfPicture = drawableOf (EqualizerPictures::bandType (band, 0));
        peakPicture = drawableOf (EqualizerPictures::bandType (band, 1));
        typePicture.setLookAndFeel (&look);
        // The picture ignores clicks so they reach the two buttons laid over its halves; the
        // transparent backgrounds below let the picture show through.
        typePicture.setInterceptsMouseClicks (false, false);
        addAndMakeVisible (typePicture);
        for (auto* button : { &typeButton1, &typeButton2 })
        {
            button->setColour (juce::DrawableButton::backgroundColourId,
                               juce::Colour (OlvaneColours::transparentBlack));
            button->setColour (juce::DrawableButton::backgroundOnColourId,
                               juce::Colour (OlvaneColours::transparentBlack));
            button->addListener (this);
            addAndMakeVisible (*button);
        }
    }

    for (auto* parameter :
         std::initializer_list<juce::AudioProcessorParameter*> { typeParameter, bypassParameter, qParameter })
        parameter->addListener (this);
    // Every child present now reports its exits to exitWatcher as well, so an exit a child
    // receives also reaches this editor's mouseExit.
    for (auto* child : getChildren())
        child->addMouseListener (&exitWatcher, true);
    triggerAsyncUpdate();
}

FilterEditorComponent::~FilterEditorComponent()
{
    // Teardown mirrors the constructor: listeners are removed and the pending update is cancelled
    // before the children's looks are reset.
    for (auto* parameter :
         std::initializer_list<juce::AudioProcessorParameter*> { typeParameter, bypassParameter, qParameter })
        parameter->removeListener (this);
    cancelPendingUpdate();
    typeButton1.removeListener (this);
    typeButton2.removeListener (this);
    for (auto* child : getChildren())
        child->removeMouseListener (&exitWatcher);
    qAttachment.reset();
    for (auto* component : std::initializer_list<juce::Component*> { &titleLabel, &bypassButton, &qKnob, &typePicture })
        component->setLookAndFeel (nullptr);
}

void FilterEditorComponent::showBypassPicture (bool bypassed)
{
    // shownBypassed records what the button currently shows, so handleAsyncUpdate swaps the
    // picture only when the parameter has moved away from it.
    shownBypassed = bypassed;
    bypassButton.setImages (bypassed ? bypassedPicture.get() : activePicture.get());
}

void FilterEditorComponent::buttonClicked (juce::Button* button)
{
    // The top button selects index 0 (shelf) and the bottom one index 1 (peak), matching the
    // pictures made in the constructor.
    if (button == &typeButton1)
        *typeParameter = 0;
    else if (button == &typeButton2)
        *typeParameter = 1;
}

void FilterEditorComponent::handleAsyncUpdate()
{
    updateTypeImages();
    const auto bypassed = asParameter (*bypassParameter).getValue() >= 0.5f;
    // The button text uses the same 0.5 threshold as the toggle.
    bypassButton.setButtonText (bypassed ? "BYPASS" : "ON");
    // The picture follows changes from elsewhere too (host automation, presets).
    if (bypassed != shownBypassed)
        showBypassPicture (bypassed);
    repaint();
}

void FilterEditorComponent::updateTypeImages()
{
    if (!hasTypeChoice())
        return;

    // Only indices 0 and 1 have pictures; any other index leaves the last picture in place.
    const auto index = typeParameter->getIndex();
    if (index != 0 && index != 1)
        return;

    shownTypePicture = index;
    // typePictureImage owns the copy handed to the button, while the shelf and peak originals stay
    // unchanged for later switches.
    typePictureImage = (index == 0 ? shelfPicture : peakPicture)->createCopy();
    typePicture.setImages (typePictureImage.get());
}

void FilterEditorComponent::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const auto s = scale();
    const auto position = event.position;
    // The area is the type picture's box in design units (x 56 to 86, y 30 to 80), scaled by s.
    const auto inTypeArea
        = position.x >= 56.0f * s && position.x <= 86.0f * s && position.y >= 30.0f * s && position.y <= 80.0f * s;
    const auto count = (int)bandDefaults.allowedTypes.size();

    if (hasTypeChoice() && inTypeArea && wheel.deltaY != 0.0f)
    {
        // Wheel up steps back and wheel down steps forward, wrapping at both ends. With three
        // allowed types, index 0 scrolled up becomes 2, and index 2 scrolled down becomes 0.
        auto index = typeParameter->getIndex() + (wheel.deltaY > 0.0f ? -1 : 1);
        if (index < 0)
            index = count - 1;
        if (index >= count)
            index = 0;
        *typeParameter = index;
        triggerAsyncUpdate();
    }

    // The wheel goes on to the curve in every case, even after it has changed the type.
    if (auto* curve = curveOf (*this))
        curve->mouseWheelMove (event.getEventRelativeTo (curve), wheel);
}

void FilterEditorComponent::ExitWatcher::mouseExit (const juce::MouseEvent& event)
{
    // The editor's own exits already reach mouseExit directly, so only children's exits are
    // forwarded, converted to the editor's coordinates.
    if (event.eventComponent != &editor)
        editor.mouseExit (event.getEventRelativeTo (&editor));
}

void FilterEditorComponent::mouseExit (const juce::MouseEvent& event)
{
    const auto position = event.getPosition();
    // The edges count as inside, and an exit into a child reports a point inside the editor, so
    // neither closes the popup.
    const auto inside = position.x >= 0 && position.x <= getWidth() && position.y >= 0 && position.y <= getHeight();
    if (inside)
        return;

    // Destroys this popup: nothing of it may be touched afterwards.
    if (auto* curve = curveOf (*this))
        curve->closePopups();
}

void FilterEditorComponent::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (OlvaneColours::black));
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (juce::Colour (OlvaneColours::whiteSmoke).withAlpha ((juce::uint8)0x4c));
    g.drawRoundedRectangle (bounds, 5.0f, 1.0f);

    const auto s = scale();
    g.setFont (juce::Font ("Futura", 12.0f * s, juce::Font::plain));
    g.setColour (juce::Colour (OlvaneColours::grey));
    const auto caption = [&] (const juce::String& text, const juce::Component& above)
    {
        // Captions sit on design row 68, under the knob and the type picture, centred on each
        // one's current position and width.
        g.drawText (text, above.getX(), (int)(68.0f * s), above.getWidth(), (int)(20.0f * s),
                    juce::Justification::centred, true);
    };
    caption ("Width", qKnob);
    if (hasTypeChoice())
        caption ("Mode", typePicture);
}

void FilterEditorComponent::resized()
{
    const auto s = scale();
    // The shared look receives the same scale as the children's bounds below.
    look.uiScale = s;
    const auto at = [s] (juce::Component& component, float x, float y, float w, float h)
    { component.setBounds ((int)(x * s), (int)(y * s), (int)(w * s), (int)(h * s)); };
    at (titleLabel, 5.0f, 10.0f, 45.0f, 13.0f);
    at (bypassButton, 54.0f, 10.0f, 35.0f, 16.0f);

    if (!hasTypeChoice())
    {
        // Bands without a type choice centre the knob, and their type picture and buttons are
        // never given bounds.
        qKnob.setBounds ((int)((float)getWidth() * 0.5f - 25.0f * s), (int)(25.0f * s), (int)(50.0f * s),
                         (int)(50.0f * s));
        return;
    }
    at (qKnob, 5.0f, 25.0f, 50.0f, 50.0f);
    at (typePicture, 56.0f, 30.0f, 30.0f, 40.0f);
    // The two buttons split the picture's 40-unit height into 20-unit halves: the top one for the
    // shelf, the bottom one for the peak.
    at (typeButton1, 56.0f, 30.0f, 30.0f, 20.0f);
    at (typeButton2, 56.0f, 50.0f, 30.0f, 20.0f);
}
