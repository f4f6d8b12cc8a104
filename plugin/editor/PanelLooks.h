#pragma once

#include "editor/Colours.h"
#include "editor/EmbeddedFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <type_traits>

namespace olvane
{

// What sets the four panel looks apart.
struct CustomLookVariant
{
    static constexpr const char* lookName = "CompCustomLook";
    static constexpr juce::uint32 valueArcColour = OlvaneColours::skyBlue;
    static constexpr float strokeWidth = 2.2f, hoveredStrokeWidth = 2.5f;
    static constexpr bool hasOwnLinearSliderAndBoxes = true;
};

struct CompCustomLookVariant : CustomLookVariant
{
    static constexpr juce::uint32 valueArcColour = OlvaneColours::violet;
};

struct DsCustomLookVariant : CustomLookVariant
{
    static constexpr juce::uint32 valueArcColour = OlvaneColours::orangeRed;
};

struct CoTLookVariant
{
    static constexpr const char* lookName = "CoTLook";
    static constexpr juce::uint32 valueArcColour = OlvaneColours::cream;
    static constexpr float strokeWidth = 5.0f * 0.6f * 0.88f, hoveredStrokeWidth = 5.0f * 0.6f;
    static constexpr bool hasOwnLinearSliderAndBoxes = false;
};

// Where a panel knob draws: its square, arcs and value text.
struct PanelKnobLayout
{
    juce::Rectangle<float> square;
    juce::Point<float> centre;
    float strokeWidth;
    float arcRadius;
    float textHeight;
};

// The looks of the module panels' knobs, the output knob and the one-knob setup window: grey arcs with a
// coloured value arc and the rounded value inside, black rounded menus in thin Lato, orange combo boxes and
// linear sliders, power-symbol toggles and black value bubbles.
template <typename Variant> class PanelLook : public juce::LookAndFeel_V4
{
public:
    PanelLook();

    virtual juce::String getLookName() { return Variant::lookName; }
    virtual void fillHighlight (juce::Graphics&, const juce::Rectangle<int>& area);

    template <typename V = Variant, std::enable_if_t<V::hasOwnLinearSliderAndBoxes, int> = 0>
    void drawCrossBox (juce::Graphics&, const juce::Rectangle<float>& area);
    template <typename V = Variant, std::enable_if_t<V::hasOwnLinearSliderAndBoxes, int> = 0>
    void fillRoundedBox (juce::Graphics&, const juce::Rectangle<float>& area);

    virtual juce::Image& getImage() { return lookImage; }
    virtual juce::Colour getForegroundColour() { return juce::Colour (OlvaneColours::white); }
    virtual juce::Colour getTextColour() { return juce::Colour (OlvaneColours::white); }
    virtual juce::Colour getNeutralColour() { return juce::Colour (OlvaneColours::grey); }
    virtual juce::Colour getAccentColour() { return juce::Colour (OlvaneColours::black); }
    virtual juce::Font getRegularFont();
    virtual juce::Font getLightFont();
    virtual juce::Font getMediumFont();
    virtual juce::Font getThinFont();
    virtual juce::Font getSemiBoldFont();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override;
    void drawCornerResizer (juce::Graphics&, int, int, bool, bool) override { }

    // Gives the bubble this look's small shadow. JUCE 7 has no hook for it, so drawBubble calls it.
    void setComponentEffectForBubbleComponent (juce::BubbleComponent&);

    // The font of a popup row of the given height.
    juce::Font getMenuItemFont (int itemHeight);
    // The text a knob shows for a value: rounded half away from zero, never "-0".
    static juce::String getKnobText (double value);
    static PanelKnobLayout getKnobLayout (int x, int y, int width, int height, bool hoveredOrDragged);

private:
    juce::Font fontOn (const juce::Typeface::Ptr&, float height) const;

    juce::Image lookImage;
    juce::DropShadowEffect bubbleShadow;
    SharedDefaultLook defaultLook;
    juce::SharedResourcePointer<EmbeddedTypefaces> typefaces;
};

} // namespace olvane

namespace juce
{
using CustomLook = olvane::PanelLook<olvane::CustomLookVariant>;
using myCompCustomLook = olvane::PanelLook<olvane::CompCustomLookVariant>;
using myDsCustomLook = olvane::PanelLook<olvane::DsCustomLookVariant>;
using CoTLook = olvane::PanelLook<olvane::CoTLookVariant>;
} // namespace juce
