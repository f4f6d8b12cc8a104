#pragma once

#include "editor/AboutDialog.h"
#include "editor/EditorMessages.h"
#include "editor/EqualizerEditor.h"
#include "editor/KnobLooks.h"
#include "editor/LevelMeters.h"
#include "editor/ModulePanels.h"
#include "editor/PanelLooks.h"
#include "editor/ScopedAttachment.h"
#include "editor/SpectrumComponent.h"
#include "presets/MainPresetBrowser.h"
#include "presets/ParameterSaverWindow.h"
#include "presets/PresetSaveModal.h"
#include "processor/MacroMapping.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

// The window scales the size menu offers; the index is stored as the processor's editorScale.
namespace EditorScaleIndex
{
constexpr int count = 5;
constexpr int defaultIndex = 2;
constexpr int baseWidth = 1280; // the window's width at 100%
constexpr double aspectRatio = 2.0;
constexpr std::array<double, count> scales { 0.7, 0.75, 1.0, 1.5, 2.0 };
// The menu's texts: "50%" is the smallest step, 896 pixels wide.
inline const std::array<const char*, count> menuTexts { "50%", "75%", "100%", "150%", "200%" };

inline bool isValid (int index)
{
    return index >= 0 && index < count;
}
} // namespace EditorScaleIndex

// The plug-in's editor window: an Easy view (macro knob, module meters, the Saver toggle) and a Pro view (the
// four module panels, the spectrum with the equaliser's curve), both with the output knob, level meters, the
// preset bar, the window-size menu, the mode buttons and the information button. Every child is laid out as a
// proportion of the window's current size. Message thread only.
//
// Files: PluginEditor.cpp (construction, layout, views, meters, scales), PluginEditorActions.cpp (the action
// messages, the save dialogs, the one-knob setup window and its writes into the mapping tables).
class OlvaneAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   public juce::Timer,
                                   public juce::ChangeListener,
                                   public juce::Slider::Listener,
                                   public juce::ActionListener,
                                   public OlvaneEditorLink
{
public:
    static constexpr int meterIntervalMs = 33;
    static constexpr int numLevelMeters = 8;
    static constexpr int numModuleMeters = 4;

    explicit OlvaneAudioProcessorEditor (OlvaneAudioProcessor&);

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void sliderValueChanged (juce::Slider*) override { }
    void actionListenerCallback (const juce::String& message) override;

    // OlvaneEditorLink: the panels' knobs, and the one-knob setup window's reaction to new mapping tables.
    juce::Slider* getGateKnobForParameter (const juce::String& parameterId) override;
    juce::Slider* getDeEsserKnobForParameter (const juce::String& parameterId) override;
    juce::Slider* getCompressorKnobForParameter (const juce::String& parameterId) override;
    void mappingTablesLoaded() override;

    // Makes dialog the only visible one of the five save dialogs.
    void showPresetModal (PresetSaveModal& dialog);
    // "Save" of the whole-plug-in dialog: refuses reserved and unusable names, asks before overwriting.
    void checkMainPresetName();
    // Writes the whole-plug-in preset under the typed name (over the listed file of that name if there is
    // one) and rescans the bar. False when the name is unusable or the write failed.
    bool saveMainPreset();
    // "Save" of a module dialog, with that module's bar.
    void onSave (PresetSaveModal& dialog, PresetBrowser& browser);
    // The module write once the name is accepted: writes, rescans, then closes the dialog, or shows why not.
    void writeConfirmedModulePreset (PresetSaveModal& dialog, PresetBrowser& browser);
    // Copies a page's "Enable Scaling" states into mappingEnabled (IDs already there only).
    void applyNodeScalingFlags (SaverNode& node);
    // Writes a page's Start and End into mappingRanges and brings the panels' knobs and parameters into line.
    void applyNodeRanges (SaverNode& node);
    // Shows a preset bar's failure text in the editor's notice.
    void showPresetFailure (const juce::String& text);

    // "Preset with name "<name>" can't be saved." and "... already exists. Overwrite it?".
    static juce::String cantBeSavedText (const juce::String& name);
    static juce::String alreadyExistsText (const juce::String& name);

    // Shows the Pro view (true) or the Easy view and repaints the whole window; does not lay the children out.
    void setProMode (bool pro);

    // Index 0 to 4 of EditorScaleIndex resizes the window; any index is stored in the processor.
    void setWindowScale (int index);
    // Makes the window resizable within the limits of the scale and gives it its size (width 0: the scale's).
    static void setEditorSize (int width, int height, juce::AudioProcessorEditor& editor, double aspect, double scale);

    bool isProViewShown() const { return proButton.getToggleState(); }

    juce::TextButton& getEasyButton() { return easyButton; }
    juce::TextButton& getProButton() { return proButton; }
    juce::Slider& getMacroKnob() { return macroKnob; }
    juce::Slider& getVolumeKnob() { return volumeKnob; }
    juce::ComboBox& getWindowSizeMenu() { return windowSizeMenu; }
    juce::DrawableButton& getSaverToggle() { return saverToggle; }
    juce::DrawableButton& getInfoButton() { return infoButton; }
    juce::Label& getControlModeLabel() { return controlModeLabel; }
    AboutDialog& getAboutDialog() { return aboutDialog; }
    PresetSaveModal& getMainPresetModal() { return mainPresetModal; }
    PresetSaveModal& getGatePresetModal() { return gatePresetModal; }
    PresetSaveModal& getDeEsserPresetModal() { return deEsserPresetModal; }
    PresetSaveModal& getEqPresetModal() { return eqPresetModal; }
    PresetSaveModal& getCompressorPresetModal() { return compressorPresetModal; }
    PresetSaveModal& getFailureNotice() { return failureNotice; }
    keffa_core::MainPresetBrowser& getPresetBrowser() { return presetBrowser; }
    ParameterSaverWindow& getParameterSaverWindow() { return parameterSaverWindow; }
    Gui::VerticalGradientMeter& getLevelMeter (int index) { return levelMeters[(size_t)index]; }
    Gui::horizanmeter& getModuleMeter (int index) { return *moduleMeters[index]; }
    GateEditor& getGateEditor() { return *gateEditor; }
    CompressorEditor& getCompressorEditor() { return *compressorEditor; }
    DeEsserEditor& getDeEsserEditor() { return *deEsserEditor; }
    EqualizerEditor& getEqualizerEditor() { return *equalizerEditor; }
    SpectrumComponent& getSpectrum() { return *spectrum; }
    OtherLookAndFeel& getLabelLook() { return labelLook; }
    DriveLookAndFeel& getPanelLook() { return panelLook; }

private:
    void setWindowSizeMenuPropsAndUpdateFromState();
    // The menu names the window's size: the listed scale it has, or its own percentage.
    void showWindowSizeInMenu();
    void setSaverToggleProps();
    void onSaverToggleClicked();
    void addPresetModal (PresetSaveModal& dialog);
    // Shows a save dialog on its name field, emptied.
    void openPresetModal (PresetSaveModal& dialog);
    void setPresetModalButtons();
    // The five save dialogs, in the order their "closePresetModal" hides them.
    std::array<PresetSaveModal*, 5> presetModals();
    // The four module bars, in the order "closeParamChooserWindow" rescans them.
    std::array<PresetBrowser*, 4> modulePresetBrowsers();
    void closeSetupWindow();
    void showSetupWindowPage (const juce::String& module, int pageIndex);
    void applyNode (SaverNode& node);
    void showWriteFailure (PresetSaveModal& dialog);
    // The background for the shown view, stretched to the window once per size instead of at every paint.
    const juce::Image& getScaledBackground();

    OlvaneAudioProcessor& audioProcessor;
    SharedDefaultLook defaultLook;

    OtherLookAndFeel labelLook;
    EditorPanelLook panelLook;
    juce::CoTLook volumeLook;
    CustomKnob macroKnobLook;
    juce::TextButton easyButton, proButton;
    juce::Slider macroKnob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> macroKnobAttachment;
    juce::Slider volumeKnob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> volumeKnobAttachment;
    std::unique_ptr<GateEditor> gateEditor;
    std::unique_ptr<CompressorEditor> compressorEditor;
    std::unique_ptr<DeEsserEditor> deEsserEditor;
    std::unique_ptr<EqualizerEditor> equalizerEditor;
    juce::DrawableButton saverToggle { "ModulesPresets", juce::DrawableButton::ImageFitted };
    juce::ComboBox windowSizeMenu;
    // The whole-plug-in preset bar over the processor's presets, built here on the message thread.
    keffa_core::MainPresetBrowser presetBrowser { audioProcessor };
    PresetSaveModal mainPresetModal, gatePresetModal, deEsserPresetModal, eqPresetModal, compressorPresetModal;
    ParameterSaverWindow parameterSaverWindow { audioProcessor };
    // The preset bars' failure texts: the save dialog's notice view without its heading.
    PresetSaveModal failureNotice;
    std::unique_ptr<SpectrumComponent> spectrum;
    juce::Image easyBackground, proBackground;
    std::array<Gui::VerticalGradientMeter, numLevelMeters> levelMeters;
    AboutDialog aboutDialog;
    juce::DrawableButton infoButton { "infoButton", juce::DrawableButton::ImageFitted };
    juce::OwnedArray<Gui::horizanmeter> moduleMeters;
    juce::Label controlModeLabel;

    // The stretched background of the view last painted, and what it was made of.
    juce::Image scaledBackground;
    const juce::Image* scaledBackgroundSource = nullptr;

    // Members go in reverse order: the looks, declared first, outlive the children that use them; each knob's
    // attachment, declared after its knob, goes before it; and the editor's listeners on its children and the
    // processor, and its own look, declared last, end first, while everything they name still exists. So the
    // editor needs no destructor.
    std::vector<ScopedAttachment> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OlvaneAudioProcessorEditor)
};
