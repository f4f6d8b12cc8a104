/*
 * Builds the naming panel's children once and switches between its four views by visibility alone:
 * each show call passes showOnly every child that view needs, and all other children are hidden.
 * Every button is created in the constructor, so the header's index accessors are valid from then
 * on. Only "Cancel", "No, use defaults" and "Yes, go to settings" get handlers here; the owner
 * attaches the others. Each editor the name label opens takes this panel as its input filter, so
 * typed and pasted names pass through filterNewText.
 */
#include "presets/PresetSaveModal.h"

namespace
{
const juce::Colour green (OlvaneColours::leafGreen);
const juce::Colour grey (OlvaneColours::knobTextGrey);
const juce::Colour buttonBackground (OlvaneColours::grey33);
} // namespace

// showPrompt sets this text again each time, because the question and notice views write their own
// text into the same label.
const juce::String PresetSaveModal::promptText
    = "1-Knob parameters have not been configured. \nWould you like to set them up before saving?";

PresetSaveModal::PresetSaveModal()
{
    shadow.setOwner (this);
    setInputLabelProps();

    messageLabel.setEditable (false);
    messageLabel.setJustificationType (juce::Justification::centred);
    messageLabel.setColour (juce::Label::textColourId, juce::Colour (OlvaneColours::greyCC));
    messageLabel.setColour (juce::Label::textWhenEditingColourId, juce::Colour (OlvaneColours::greyCC));
    messageLabel.setColour (juce::Label::outlineColourId, juce::Colour (OlvaneColours::transparentBlack));
    messageLabel.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (OlvaneColours::transparentBlack));
    messageLabel.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (OlvaneColours::transparentBlack));
    messageLabel.setText (promptText, juce::dontSendNotification);

    setButtonsProps();

    addAndMakeVisible (nameInput);
    addAndMakeVisible (messageLabel);
    for (auto* list : { &nameButtons, &promptButtons, &noticeButtons, &questionButtons })
        for (auto* button : *list)
            addAndMakeVisible (button);
    // Ok, No and Yes start hidden, but the name field, message label and the name and prompt
    // buttons stay visible until reset or a show call picks one view.
    getOkButton().setVisible (false);
    getNoButton().setVisible (false);
    getYesButton().setVisible (false);
    setAlwaysOnTop (true);
}

PresetSaveModal::~PresetSaveModal()
{
    // buttonLook is declared after the button arrays, so it is destroyed before them. Clearing the
    // pointers here, while every member still exists, leaves no button using a deleted look.
    for (auto* list : { &nameButtons, &promptButtons, &noticeButtons, &questionButtons })
        for (auto* button : *list)
            button->setLookAndFeel (nullptr);
}

void PresetSaveModal::setInputLabelProps()
{
    // Edits on a single click; leaving the field keeps what was typed.
    nameInput.setEditable (true, false, false);
    nameInput.setColour (juce::Label::backgroundColourId, juce::Colour (OlvaneColours::greyD9));
    nameInput.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (OlvaneColours::greyD9));
    nameInput.setColour (juce::Label::textColourId, juce::Colour (OlvaneColours::black));
    nameInput.setColour (juce::Label::textWhenEditingColourId, juce::Colour (OlvaneColours::black));
    nameInput.setColour (juce::Label::outlineColourId, juce::Colour (OlvaneColours::transparentBlack));
    nameInput.setColour (juce::Label::outlineWhenEditingColourId, juce::Colour (OlvaneColours::transparentBlack));
    // Each text editor the label opens gets this dialog as its filter; the dialog stays the filter's owner.
    nameInput.onEditorShow = [this]
    {
        if (auto* editor = nameInput.getCurrentTextEditor())
            editor->setInputFilter (this, false);
    };
}

void PresetSaveModal::setButtonsProps()
{
    // Appends to list, so the order of the calls below fixes the indexes the header's accessors
    // read: nameButtons[0] is Cancel, and questionButtons[1] is Yes.
    const auto make = [this] (juce::OwnedArray<juce::TextButton>& list, const char* text, juce::Colour textColour)
    {
        auto* button = list.add (new juce::TextButton (text));
        button->setColour (juce::TextButton::buttonColourId, buttonBackground);
        button->setColour (juce::ComboBox::outlineColourId, buttonBackground);
        button->setColour (juce::TextButton::textColourOffId, textColour);
        button->setLookAndFeel (&buttonLook);
        return button;
    };
    make (nameButtons, "Cancel", grey)->onClick = [this] { onCancel(); };
    // Save, Ok, No and Yes get no handler here; their onClick is left to the owner.
    make (nameButtons, "Save", green);
    make (promptButtons, "No, use defaults", grey)->onClick = [this] { onNoUseDefaults(); };
    make (promptButtons, "Yes, go to settings", green)->onClick = [this] { onYesGoToSettings(); };
    make (noticeButtons, "Ok", green);
    make (questionButtons, "No", grey);
    make (questionButtons, "Yes", green);
}

void PresetSaveModal::onYesGoToSettings()
{
    // Action listeners receive the three messages in this order. settingsMessage goes out whatever
    // setSettingsMessage last stored.
    sendActionMessage (EditorMessages::closePresetModal);
    sendActionMessage (EditorMessages::openParamSaver);
    sendActionMessage (settingsMessage);
}

void PresetSaveModal::showOnly (const juce::Array<juce::Component*>& shown)
{
    // Goes over every child, so a child missing from shown is hidden even when an earlier view
    // showed it.
    for (auto* child : getChildren())
        child->setVisible (shown.contains (child));
}

void PresetSaveModal::reset()
{
    // The name is emptied before showOnly switches to the name view.
    clearInput();
    showNameInput();
}

void PresetSaveModal::clearInput()
{
    getOkButton().setVisible (false);
    nameInput.setText ({}, juce::dontSendNotification);
    getNoButton().setVisible (false);
    getYesButton().setVisible (false);
}

void PresetSaveModal::showNameInput()
{
    showOnly ({ &nameInput, nameButtons[0], nameButtons[1] });
}

void PresetSaveModal::showQuestion (const juce::String& text)
{
    messageLabel.setText (text, juce::dontSendNotification);
    showOnly ({ &messageLabel, questionButtons[0], questionButtons[1] });
}

void PresetSaveModal::showNotice (const juce::String& text)
{
    messageLabel.setText (text, juce::dontSendNotification);
    showOnly ({ &messageLabel, noticeButtons[0] });
}

void PresetSaveModal::showPrompt()
{
    messageLabel.setText (promptText, juce::dontSendNotification);
    showOnly ({ &messageLabel, promptButtons[0], promptButtons[1] });
}

juce::String PresetSaveModal::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    // Strips every forbidden character, so pasting "a/b?c" inserts "abc". Typing "?" while "xy" is
    // selected returns "xy", which replaces the selection with itself.
    const auto kept = newInput.removeCharacters (keffa_core::forbiddenPresetNameCharacters);
    // Input made only of forbidden characters changes nothing, not even the selection it would replace.
    if (kept.isEmpty() && newInput.isNotEmpty())
        return editor.getHighlightedText();
    return kept;
}

void PresetSaveModal::resized()
{
    const auto W = (double)getWidth();
    const auto H = (double)getHeight();
    const auto area = getLocalBounds();

    // Both labels are centred: the name field is 70% by 15% of the panel and the message 80% by
    // 25%. Each font follows its label's height but is at least 1, so a panel that has not been
    // sized yet gets no zero-height font.
    nameInput.setBounds (area.withSizeKeepingCentre ((int)(0.7 * W), (int)(0.15 * H)));
    messageLabel.setBounds (area.withSizeKeepingCentre ((int)(0.8 * W), (int)(0.25 * H)));
    messageLabel.setFont (
        juce::Font ("Helvetica", juce::jmax (1.0f, 0.3f * (float)messageLabel.getHeight()), juce::Font::plain));
    nameInput.setFont (
        juce::Font ("Helvetica", juce::jmax (1.0f, 0.6f * (float)nameInput.getHeight()), juce::Font::plain));

    // Each pair starts at the name field's left edge, 15% of the width in, with a 5% gap. At a
    // width of 400 the field starts at 60 and each button is 132 by 33, so the second button spans
    // 212 to 344.
    const auto buttonWidth = 0.33 * W;
    const auto buttonHeight = (int)(0.25 * buttonWidth);
    const auto top = (int)(0.75 * H);
    for (auto* pair : { &nameButtons, &promptButtons, &questionButtons })
    {
        auto left = (double)nameInput.getX();
        for (auto* button : *pair)
        {
            button->setBounds ((int)left, top, (int)buttonWidth, buttonHeight);
            left += 0.05 * W + buttonWidth;
        }
    }
    // The notice's single Ok button is not in the loop above; it is centred at the same height.
    getOkButton().setBounds ((int)((double)(getWidth() / 2) - 0.5 * buttonWidth), top, (int)buttonWidth, buttonHeight);
}

void PresetSaveModal::paint (juce::Graphics& g)
{
    // The rounded background is painted in every view. The heading is added only while
    // headingShown, across the top 35% of the panel, in a font 5% of its width.
    g.setColour (juce::Colour (OlvaneColours::grey22));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);

    if (!headingShown)
        return;
    const auto W = (float)getWidth();
    const auto H = (float)getHeight();
    g.setColour (green);
    g.setFont (juce::Font ("Helvetica", juce::jmax (1.0f, 0.05f * W), juce::Font::plain));
    g.drawText ("New Preset...", juce::Rectangle<float> (0.0f, 0.0f, W, juce::jmin (H, 0.35f * H)),
                juce::Justification::centred, true);
}
