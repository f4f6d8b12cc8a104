#pragma once

#include "editor/ButtonLooks.h"
#include "editor/PanelLooks.h"
#include "presets/SaverNode.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OlvaneAudioProcessor;

// Page order of the one-knob setup window; it differs from ModuleIndex.
namespace SaverNodeIndex
{
constexpr int eq = 0;
constexpr int gate = 1;
constexpr int compressor = 2;
constexpr int deEsser = 3;
constexpr int count = 4;
} // namespace SaverNodeIndex

// The "1-Knob Parameter Setup" panel: one page per module listing the parameters the macro knob can move, with
// their "Enable Scaling" flags and Start and End values, loaded from the processor's mapping tables by
// refreshNodes. "Apply" and "Discard changes" only send messages: the editor writes the processor. Message
// thread only.
class ParameterSaverWindow : public juce::Component, public juce::ActionBroadcaster
{
public:
    static constexpr int pageRadioGroup = 1000;

    explicit ParameterSaverWindow (OlvaneAudioProcessor& processor);
    ~ParameterSaverWindow() override;

    // Reloads the rows of all four pages from the processor's mapping tables and parameter tree.
    void refreshNodes (OlvaneAudioProcessor& processor);

    // Mode 0: all pages, the page buttons usable; otherwise one page, titled over the page buttons.
    void setSingleNodeView (int mode, const juce::String& title);
    int getViewMode() const { return viewMode; }

    // The page whose page button is on, or null.
    SaverNode* getSelectedNode();

    // Shows the pages whose buttons are on, and the column headers they need.
    void showPage();

    void resized() override;
    void paint (juce::Graphics&) override;
    // The EQ page's dividers go over the opaque page.
    void paintOverChildren (juce::Graphics&) override;

    juce::OwnedArray<SaverNode> pages; // SaverNodeIndex order
    juce::OwnedArray<juce::TextButton> actionButtons; // "Discard changes", "Apply"
    juce::OwnedArray<juce::TextButton> pageButtons; // "EQ", "Gate", "Comp", "De-Esser"
    juce::OwnedArray<juce::Label> texts;
    juce::OwnedArray<juce::Label> columnHeaders; // "Enable Scaling", "Min", "Max", three times
    juce::Label titleLabel;

    // The x positions of the two dividers of the EQ page, as proportions of the width.
    static constexpr double dividerPositions[] = { 0.366, 0.616 };

private:
    void buildColumnHeaders();
    void setTextButtonsProps();
    void buildTexts();

    CustomTextButton buttonLook;
    juce::CustomLook windowLook;
    int viewMode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSaverWindow)
};
