#pragma once

#include "editor/Colours.h"
#include "editor/EmbeddedFonts.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace olvane
{

// What sets the three amount knobs apart.
struct CompressorAmountVariant
{
    static constexpr const char* modulePrefix = "COMPRESSOR";
    static constexpr juce::uint32 accentColour = OlvaneColours::violet;
    static constexpr juce::uint32 resetTextColour = OlvaneColours::violet;
    static constexpr float resetButtonXFactor = 3.0f;
    static constexpr bool snapsMacroOnReset = false;
};

struct GateAmountVariant
{
    static constexpr const char* modulePrefix = "GATE";
    static constexpr juce::uint32 accentColour = OlvaneColours::skyBlue;
    static constexpr juce::uint32 resetTextColour = OlvaneColours::skyBlue;
    static constexpr float resetButtonXFactor = 2.8f;
    static constexpr bool snapsMacroOnReset = true;
};

struct DeEsserAmountVariant
{
    static constexpr const char* modulePrefix = "DEESSER";
    static constexpr juce::uint32 accentColour = OlvaneColours::orangeRed;
    static constexpr juce::uint32 resetTextColour = OlvaneColours::skyBlue;
    static constexpr float resetButtonXFactor = 2.8f;
    static constexpr bool snapsMacroOnReset = false;
};

// Rounds half away from zero, as the knob and its reset button show percentages.
int roundPercent (double value);

// True when the module's offset and the macro differ by at least one percent (normalised values).
bool offsetDiffersFromMacro (float offsetNormalised, float macroNormalised);

// The reset button's text: the offset's distance from the macro in percent, signed, like "+12%" or "-7%".
juce::String offsetDifferenceText (float offsetNormalised, float macroNormalised);

// The knob's text: the module's position on the macro's travel in percent, 0 for an offset of -1, 100 for +1.
juce::String amountPercentText (const juce::RangedAudioParameter& offset);

// The amount knob's look: the grey travel, the arc between the module's position and the macro's, the macro's
// white pointer under the module's coloured one, and the module's position in percent; the reset button
// shows the difference above its icon.
template <typename Variant> class OffsetKnobLook : public juce::LookAndFeel_V4
{
public:
    OffsetKnobLook (juce::RangedAudioParameter* macro, juce::RangedAudioParameter* offset);

    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    juce::RangedAudioParameter* macroParameter;
    juce::RangedAudioParameter* offsetParameter;

private:
    SharedDefaultLook defaultLook;
};

// The module amount knob of a panel's simple view: edits the module's offset on the macro's travel, and offers
// a reset button while the module has been moved away from the macro.
template <typename Variant>
class OffsetKnob : public juce::Component,
                   public juce::AsyncUpdater,
                   public juce::Button::Listener,
                   public juce::AudioProcessorParameter::Listener
{
public:
    OffsetKnob (juce::AudioProcessorValueTreeState& parameters, juce::String modulePrefix);
    ~OffsetKnob() override;

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    void handleAsyncUpdate() override;

    juce::Slider& getKnob() { return offsetKnob; }
    juce::DrawableButton& getResetButton() { return resetButton; }
    OffsetKnobLook<Variant>& getLook() { return *knobLook; }

private:
    void updateResetButton();

    juce::RangedAudioParameter* macroParameter = nullptr;
    juce::RangedAudioParameter* offsetParameter = nullptr;
    // Declared first, so it goes after the controls that use it.
    std::unique_ptr<OffsetKnobLook<Variant>> knobLook;
    juce::Slider offsetKnob { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    juce::DrawableButton resetButton { "reset offset", juce::DrawableButton::ImageFitted };
    std::unique_ptr<juce::Drawable> resetIcon;
    // Declared last, so it is released before the knob it binds.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> offsetAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OffsetKnob)
};

} // namespace olvane

using CpKnobOffsetLookAndFeel = olvane::OffsetKnobLook<olvane::CompressorAmountVariant>;
using OneKnobOffsetLookAndFeel = olvane::OffsetKnobLook<olvane::GateAmountVariant>;
using DsKnobOffsetLookAndFeel = olvane::OffsetKnobLook<olvane::DeEsserAmountVariant>;

using CpKnobOffsetSlider = olvane::OffsetKnob<olvane::CompressorAmountVariant>;
using OneKnobOffsetSlider = olvane::OffsetKnob<olvane::GateAmountVariant>;
using DsKnobOffsetSlider = olvane::OffsetKnob<olvane::DeEsserAmountVariant>;
