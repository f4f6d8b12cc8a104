#pragma once

#include "editor/ButtonLooks.h"
#include "editor/Colours.h"
#include "editor/EditorMessages.h"
#include "presets/PresetFiles.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The small panel in which the user names a new preset, on top of the editor. It never touches files: it holds
// the name (filtered as it is typed or pasted) and shows one of its views (name entry, notice, question,
// prompt) while its owner decides what "Save", "Ok", "No" and "Yes" do. Message thread only.
class PresetSaveModal : public juce::Component, public juce::ActionBroadcaster, public juce::TextEditor::InputFilter
{
public:
    PresetSaveModal();
    ~PresetSaveModal() override;

    // The message the prompt's "Yes, go to settings" sends last; set once by the owner.
    void setSettingsMessage (const juce::String& message) { settingsMessage = message; }
    const juce::String& getSettingsMessage() const { return settingsMessage; }

    // Every opening: an empty field in the name view.
    void reset();
    // Hides "Ok", "No" and "Yes" and empties the name without telling anybody.
    void clearInput();
    // Back to the name view; the typed name stays.
    void showNameInput();
    void showQuestion (const juce::String& text);
    void showNotice (const juce::String& text);
    // "1-Knob parameters have not been configured..." with "No, use defaults" and "Yes, go to settings".
    void showPrompt();

    juce::String getTypedName() const { return nameInput.getText(); }

    // The heading "New Preset..." shows in every view; a dialog used only for notices leaves it out.
    void setHeadingShown (bool shown)
    {
        headingShown = shown;
        repaint();
    }

    juce::String filterNewText (juce::TextEditor&, const juce::String& newInput) override;

    void resized() override;
    void paint (juce::Graphics&) override;

    juce::Label nameInput;
    juce::Label messageLabel;
    juce::OwnedArray<juce::TextButton> nameButtons; // "Cancel", "Save"
    juce::OwnedArray<juce::TextButton> promptButtons; // "No, use defaults", "Yes, go to settings"
    juce::OwnedArray<juce::TextButton> noticeButtons; // "Ok"
    juce::OwnedArray<juce::TextButton> questionButtons; // "No", "Yes"

    juce::TextButton& getCancelButton() { return *nameButtons[0]; }
    juce::TextButton& getSaveButton() { return *nameButtons[1]; }
    juce::TextButton& getOkButton() { return *noticeButtons[0]; }
    juce::TextButton& getNoButton() { return *questionButtons[0]; }
    juce::TextButton& getYesButton() { return *questionButtons[1]; }

    static const juce::String promptText;

private:
    void setInputLabelProps();
    void setButtonsProps();
    void showOnly (const juce::Array<juce::Component*>& shown);
    void onCancel() { sendActionMessage (EditorMessages::closePresetModal); }
    void onNoUseDefaults() { showNameInput(); }
    void onYesGoToSettings();

    juce::DropShadower shadow { juce::DropShadow (juce::Colour (OlvaneColours::withAlpha (OlvaneColours::black, 0x40)),
                                                  10, {}) };
    CustomTextButton buttonLook;
    juce::String settingsMessage;
    bool headingShown = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSaveModal)
};
