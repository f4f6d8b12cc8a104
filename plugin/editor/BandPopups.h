#pragma once

#include "editor/KnobLooks.h"
#include "processor/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The read-out beside a hovered or dragged band handle: the band's name, frequency, Q and gain.
class FilterLabelComponent : public juce::Component,
                             public juce::AsyncUpdater,
                             public juce::AudioProcessorParameter::Listener
{
public:
    FilterLabelComponent (juce::AudioProcessorValueTreeState& parameters, size_t band);
    ~FilterLabelComponent() override;

    void parameterValueChanged (int, float) override { triggerAsyncUpdate(); }
    void parameterGestureChanged (int, bool) override { triggerAsyncUpdate(); }
    void handleAsyncUpdate() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // A press on the read-out is a press on the curve beneath it.
    void mouseDown (const juce::MouseEvent&) override;

    size_t getBand() const { return band; }
    juce::String getTitleText() const { return titleLabel.getText(); }
    juce::String getFrequencyText() const { return frequencyLabel.getText(); }
    juce::String getGainText() const { return gainLabel.getText(); }
    juce::String getQText() const { return qLabel.getText(); }

private:
    size_t band;
    EqualizerBandNames parameterIds;
    juce::RangedAudioParameter* frequencyParameter = nullptr;
    juce::RangedAudioParameter* gainParameter = nullptr;
    juce::RangedAudioParameter* qParameter = nullptr;
    DriveLookAndFeel look;
    juce::Label titleLabel, frequencyLabel, gainLabel, qLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterLabelComponent)
};

// The band editor opened by a click on a handle: the band's bypass switch, its Q ("Width") and, for the two
// outer bands, the choice between their shelf and a peak ("Mode"), by click or wheel on the picture.
class FilterEditorComponent : public juce::Component,
                              public juce::AudioProcessorParameter::Listener,
                              public juce::AsyncUpdater,
                              public juce::Button::Listener
{
public:
    FilterEditorComponent (juce::AudioProcessorValueTreeState& parameters, size_t band);
    ~FilterEditorComponent() override;

    void buttonClicked (juce::Button*) override;
    void parameterValueChanged (int, float) override { triggerAsyncUpdate(); }
    void parameterGestureChanged (int, bool) override { }
    void handleAsyncUpdate() override;
    void updateTypeImages();

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    size_t getBand() const { return band; }
    bool hasTypeChoice() const { return bandDefaults.allowedTypes.size() > 1; }
    juce::DrawableButton& getBypassButton() { return bypassButton; }
    juce::DrawableButton& getTypeButton (int index) { return index == 0 ? typeButton1 : typeButton2; }
    juce::DrawableButton& getTypePicture() { return typePicture; }
    juce::Slider& getQKnob() { return qKnob; }
    // Which type picture is shown: 0 the shelf, 1 the peak, -1 none.
    int getShownTypePicture() const { return shownTypePicture; }
    // Which bypass picture is shown.
    bool showsBypassedPicture() const { return shownBypassed; }

private:
    float scale() const { return (float)getWidth() / 94.0f; }
    void showBypassPicture (bool bypassed);

    size_t band;
    EqualizerBandNames parameterIds;
    EqualizerBandDefaults bandDefaults;
    juce::AudioParameterBool* bypassParameter = nullptr;
    juce::AudioParameterFloat* qParameter = nullptr;
    juce::AudioParameterChoice* typeParameter = nullptr;
    DriveLookAndFeel look;
    std::unique_ptr<OtherLookAndFeel> knobLook;
    juce::Label titleLabel;
    juce::DrawableButton bypassButton { "bypass", juce::DrawableButton::ImageFitted };
    std::unique_ptr<juce::Drawable> bypassedPicture, activePicture;
    juce::Slider qKnob { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> qAttachment;
    juce::DrawableButton typePicture { "band type bg", juce::DrawableButton::ImageFitted };
    std::unique_ptr<juce::Drawable> typePictureImage;
    std::unique_ptr<juce::Drawable> shelfPicture, peakPicture;
    juce::DrawableButton typeButton1 { "type 1", juce::DrawableButton::ImageFitted };
    juce::DrawableButton typeButton2 { "type 2", juce::DrawableButton::ImageFitted };
    int shownTypePicture = -1;
    bool shownBypassed = false;

    // Hears the pointer leave the editor's controls too: leaving the editor over one of them is leaving it.
    struct ExitWatcher : juce::MouseListener
    {
        explicit ExitWatcher (FilterEditorComponent& editorToWatch) : editor (editorToWatch) { }
        void mouseExit (const juce::MouseEvent& event) override;
        FilterEditorComponent& editor;
    };
    ExitWatcher exitWatcher { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterEditorComponent)
};

namespace EqualizerPictures
{
// The equaliser's bypass switch (also each band's), 480 x 240.
juce::Image bypassActive();
juce::Image bypassBypassed();
// The analyser switch, 64 x 32.
juce::Image analyserRunning();
juce::Image analyserOff();
// The type pictures of band 0 (low shelf) and band 4 (high shelf), 160 x 155: choice 0 or 1.
juce::Image bandType (size_t band, int choice);
} // namespace EqualizerPictures
