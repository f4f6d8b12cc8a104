#pragma once

#include "editor/EmbeddedFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Tick boxes of the one-knob setup's "Enable Scaling" toggles: an outlined square half the button's height.
class CustomToggleButton : public juce::LookAndFeel_V4
{
public:
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    SharedDefaultLook defaultLook;
};

// Flat square buttons of the preset-name dialog and the one-knob setup window.
class CustomTextButton : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    SharedDefaultLook defaultLook;
};

// JUCE's own look for the about dialog's close button and link, in place of the editor's.
class CustomLookAndFeel : public juce::LookAndFeel_V4
{
private:
    SharedDefaultLook defaultLook;
};
