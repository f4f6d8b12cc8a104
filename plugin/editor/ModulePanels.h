#pragma once

// The plug-in's three dynamics panels. This header holds:
// - RatioTextSlider, MyCompressorSlider, MyDeesserSlider: the panels' knobs;
// - UnitLabelSpec, PanelLayoutFactors and PanelRecord: what sets one panel apart, as values;
// - GatePanelModule, CompressorPanelModule, DeEsserPanelModule: each panel's control classes and record;
// - moduleMeterReading: the module meter's reading;
// - ModulePanel: the panel itself, one template for the three;
// - GateEditor, CompressorEditor, DeEsserEditor: the three panels by name.

#include "editor/EditorMessages.h"
#include "editor/LevelMeters.h"
#include "editor/ModuleAmountKnob.h"
#include "editor/PanelLooks.h"
#include "presets/PresetBrowser.h"
#include "processor/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class OlvaneAudioProcessor;

// A panel knob that can show its value as a ratio ("4.00:1") in place of the parameter's text.
class RatioTextSlider : public juce::Slider
{
public:
    juce::String getTextFromValue (double value) override;

    bool showsRatio = false;
};

class MyCompressorSlider : public RatioTextSlider
{
};

class MyDeesserSlider : public RatioTextSlider
{
};

namespace olvane
{

// A unit shown inside a knob, or under the amount knob (knob -1).
struct UnitLabelSpec
{
    const char* text;
    int knob;
};

// The layout of one panel: pure functions of the panel's width and height.
struct PanelLayoutFactors
{
    double presetDivisor, presetWidth, advancedX, advancedY, nameLabelGap;
};

// Everything that sets one dynamics module's panel apart but its classes: one record per panel.
struct PanelRecord
{
    std::vector<juce::String> ids; // knob i is bound to parameter i
    std::vector<juce::String> names; // the knobs' captions
    juce::String bypassId;
    int moduleIndex;
    juce::String presetName; // the module bar's folder name
    juce::String presetTitle; // the module bar's title
    juce::String saverMessage; // the action message of the one-knob setup toggle
    juce::String bypassImage;
    int initialTimerMs; // the meter timer before the first view change; 41 starts none
    int ratioKnob; // the knob that shows its value as a ratio, or -1
    bool hasTooltipWindow;
    PanelLayoutFactors factors;
    bool& (*advancedFlag) (OlvaneAudioProcessor&);
    std::vector<UnitLabelSpec> unitLabels;
    std::vector<int> advancedKnobs; // shown in the advanced view only
    std::vector<int> hiddenKnobs; // hidden in both views
    std::vector<const char*> suffixes; // one per knob
    juce::Rectangle<int> (*knobBounds) (int knob, double width, double height);
    juce::Rectangle<int> (*amountBounds) (double width, double height);
    juce::Rectangle<int> (*captionBounds) (double width, double height);
    // The knee switch and its caption; null for a panel without one.
    juce::Rectangle<int> (*kneeButtonBounds) (double width, double height) = nullptr;
    juce::Rectangle<int> (*kneeLabelBounds) (double width, double height) = nullptr;

    bool hasKnee() const { return kneeButtonBounds != nullptr; }
};

// The classes of a panel's controls and its number of knobs.
template <typename KnobClass, typename LookClass, typename AmountKnobClass, typename AmountVariantClass, int knobCount>
struct PanelClasses
{
    using Knob = KnobClass;
    using Look = LookClass;
    using AmountKnob = AmountKnobClass;
    using AmountVariant = AmountVariantClass;
    static constexpr int numKnobs = knobCount;
};

// Each panel: its control classes and its record.
struct GatePanelModule : PanelClasses<juce::Slider, juce::CustomLook, OneKnobOffsetSlider, GateAmountVariant, 6>
{
    static const PanelRecord& record();
};

struct CompressorPanelModule
    : PanelClasses<MyCompressorSlider, juce::myCompCustomLook, CpKnobOffsetSlider, CompressorAmountVariant, 7>
{
    static const PanelRecord& record();
};

struct DeEsserPanelModule
    : PanelClasses<MyDeesserSlider, juce::myDsCustomLook, DsKnobOffsetSlider, DeEsserAmountVariant, 7>
{
    static const PanelRecord& record();
};

// The module meter's reading in dB: 0 for a bypassed module, otherwise the meter value in dB with a -100 floor.
float moduleMeterReading (bool bypassed, float meterValue);

// One dynamics module's panel: its knobs in an advanced view, its amount knob in a simple view, the bypass
// switch, the module meter and the module's preset bar.
template <typename Module>
class ModulePanel : public juce::Component, public juce::Timer, public juce::ActionBroadcaster
{
public:
    using ModuleType = Module;
    static constexpr int numKnobs = Module::numKnobs;
    static constexpr double meterScalePositions[] = { 1.0, 1.2, 1.4, 1.6, 1.8, 2.04, 2.25 };

    explicit ModulePanel (OlvaneAudioProcessor& processor);
    ~ModulePanel() override;

    void setAdvancedMode (bool advanced);
    void setSaverToggleProps();

    // The knob bound to the parameter, or null: knob i shows entry i of the module's ID array.
    juce::Slider* getKnobForParameter (const juce::String& parameterId);

    void paint (juce::Graphics&) override;
    void resized() override;
    // Sets a caption's type for its place and the panel's size; heightAt100 is its height at 100%.
    void fitCaption (juce::Label&, float heightAt100);
    bool keyPressed (const juce::KeyPress&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;

    OlvaneAudioProcessor& audioProcessor;
    typename Module::Look moduleKnobLook;
    std::array<typename Module::Knob, numKnobs> knobs;
    std::array<juce::Label, numKnobs> knobLabels;
    std::unique_ptr<typename Module::AmountKnob> amountKnob;
    juce::ImageButton bypassButton { "ByPassing" };
    juce::ImageButton kneeButton; // compressor only
    juce::Label kneeLabel; // compressor only
    std::unique_ptr<juce::TooltipWindow> tooltipWindow; // gate only
    Gui::horizanmeter moduleMeter;
    const juce::StringArray meterScaleTexts { "-60", "-50", "-40", "-30", "-20", "-10", "dB" };
    juce::OwnedArray<juce::Label> unitLabels; // in the order of Module::unitLabels()
    PresetBrowser presetBrowser;
    juce::ImageButton saverToggle { "ModulesPresets" };
    juce::ImageButton advancedToggle;
    // Released first, before the controls they bind.
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> knobAttachments;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> kneeAttachment;

    juce::Label& getAmountCaption() { return knobLabels[(size_t)amountCaptionKnob()]; }
    juce::Label* getPercentLabel();
    bool isAdvanced() const { return advancedToggle.getToggleState(); }

private:
    static int amountCaptionKnob();
    bool isUnitAdvanced (int index) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulePanel)
};

} // namespace olvane

class GateEditor : public olvane::ModulePanel<olvane::GatePanelModule>
{
public:
    using ModulePanel::ModulePanel;
};

class CompressorEditor : public olvane::ModulePanel<olvane::CompressorPanelModule>
{
public:
    using ModulePanel::ModulePanel;
};

class DeEsserEditor : public olvane::ModulePanel<olvane::DeEsserPanelModule>
{
public:
    using ModulePanel::ModulePanel;
};
