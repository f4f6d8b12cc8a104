// The save dialog's views and name filter, and the checks every preset writer makes on a name.
#include "presets/PresetSaveModal.h"
#include "presets/PresetFiles.h"

#include <gtest/gtest.h>

namespace
{
// Types (or pastes) text into the name field through the text editor the label opens.
void typeName (PresetSaveModal& dialog, const juce::String& text)
{
    // ASSERT_NE in a void helper returns from the helper only, so the test goes on with the field
    // unchanged. hideEditor (false) keeps the editor's text and writes it to the label.
    dialog.nameInput.showEditor();
    auto* editor = dialog.nameInput.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // Inserted text passes through the editor's input filter, so this reaches filterNewText the
    // way typing or pasting would.
    editor->insertTextAtCaret (text);
    dialog.nameInput.hideEditor (false);
}

// Buttons are listed by their text, the name field as "name", and every other visible child as
// "message", in child order, so the tests check order as well as membership.
juce::StringArray visibleChildren (PresetSaveModal& dialog)
{
    juce::StringArray shown;
    for (auto* child : dialog.getChildren())
        if (child->isVisible())
        {
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                shown.add (button->getButtonText());
            else
                shown.add (child == &dialog.nameInput ? "name" : "message");
        }
    return shown;
}
} // namespace

TEST (PresetSaveModal, FilterDropsForbiddenCharactersTypedOrPasted)
{
    PresetSaveModal dialog;
    dialog.setSize (384, 192);
    // The characters <, > and : are dropped, leaving "abcd".
    typeName (dialog, "a<b>c:d");
    EXPECT_EQ (dialog.getTypedName(), "abcd");

    // Pasted over the selected name, as the field opens, and at the caret.
    typeName (dialog, "<>:\"/\\|?*");
    EXPECT_EQ (dialog.getTypedName(), "abcd");
    dialog.nameInput.showEditor();
    dialog.nameInput.getCurrentTextEditor()->moveCaretToEnd();
    dialog.nameInput.getCurrentTextEditor()->insertTextAtCaret ("???");
    dialog.nameInput.hideEditor (false);
    EXPECT_EQ (dialog.getTypedName(), "abcd");

    // filterNewText is called directly here, so a plain editor that is not part of the dialog is
    // enough.
    juce::TextEditor editor;
    // Quotes, slash, pipe, ? and * are removed while spaces stay: "2/3" becomes "23", and " | "
    // leaves two spaces.
    EXPECT_EQ (dialog.filterNewText (editor, "Warm \"Vox\" 2/3 | take?*"), "Warm Vox 23  take");
    // A multi-byte UTF-8 letter comes back unchanged.
    EXPECT_EQ (dialog.filterNewText (editor,
                                     juce::String::fromUTF8 ("Stimme \xc3\xbc"
                                                             "ber alles")),
               juce::String::fromUTF8 ("Stimme \xc3\xbc"
                                       "ber alles"));
}

TEST (PresetSaveModal, EachViewShowsOnlyItsChildren)
{
    PresetSaveModal dialog;
    dialog.setSize (384, 192);
    // A new dialog shows every child at once; reset() is what leaves it in a single view.
    EXPECT_EQ (visibleChildren (dialog),
               juce::StringArray ({ "name", "message", "Cancel", "Save", "No, use defaults", "Yes, go to settings" }));

    // A name is typed first so that returning to the name view can show it survived the question.
    typeName (dialog, "Take");
    dialog.showQuestion ("Overwrite?");
    EXPECT_EQ (visibleChildren (dialog), juce::StringArray ({ "message", "No", "Yes" }));
    EXPECT_EQ (dialog.messageLabel.getText(), "Overwrite?");

    dialog.showNameInput();
    EXPECT_EQ (visibleChildren (dialog), juce::StringArray ({ "name", "Cancel", "Save" }));
    // Changing views keeps the typed name; only reset clears it, as the loop below checks.
    EXPECT_EQ (dialog.getTypedName(), "Take");

    dialog.showNotice ("No.");
    EXPECT_EQ (visibleChildren (dialog), juce::StringArray ({ "message", "Ok" }));

    dialog.showPrompt();
    EXPECT_EQ (visibleChildren (dialog), juce::StringArray ({ "message", "No, use defaults", "Yes, go to settings" }));
    EXPECT_EQ (dialog.messageLabel.getText(), PresetSaveModal::promptText);

    // Whatever view it was left in, every opening shows the name view with an empty field.
    for (const auto& leave :
         std::vector<std::function<void()>> { [&] { dialog.showNotice ("x"); }, [&] { dialog.showQuestion ("y"); },
                                              [&] { dialog.showPrompt(); } })
    {
        // A name is typed before each view change so the empty check proves that reset clears it.
        typeName (dialog, "Kept");
        leave();
        dialog.reset();
        EXPECT_EQ (visibleChildren (dialog), juce::StringArray ({ "name", "Cancel", "Save" }));
        EXPECT_TRUE (dialog.getTypedName().isEmpty());
    }
}

TEST (PresetSaveModal, ButtonsSendTheirMessages)
{
    struct Recorder : juce::ActionListener
    {
        void actionListenerCallback (const juce::String& message) override { messages.add (message); }
        juce::StringArray messages;
    } recorder;

    PresetSaveModal dialog;
    // The settings message is the third one the prompt's Yes button sends.
    dialog.setSettingsMessage (EditorMessages::gatePage);
    dialog.addActionListener (&recorder);
    dialog.getCancelButton().triggerClick();
    // Action messages are delivered through the message loop, so it has to run before the recorder
    // holds anything.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (recorder.messages, juce::StringArray ({ EditorMessages::closePresetModal }));

    recorder.messages.clear();
    dialog.showPrompt();
    // onClick runs at once, unlike triggerClick, which posts the click; the messages still need
    // the loop.
    dialog.promptButtons[1]->onClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (recorder.messages,
               juce::StringArray (
                   { EditorMessages::closePresetModal, EditorMessages::openParamSaver, EditorMessages::gatePage }));

    // The other prompt button goes straight back to the name view.
    dialog.promptButtons[0]->onClick();
    EXPECT_EQ (visibleChildren (dialog), juce::StringArray ({ "name", "Cancel", "Save" }));
    dialog.removeActionListener (&recorder);
}

TEST (PresetSaveModal, LayoutAtItsSize)
{
    PresetSaveModal dialog;
    dialog.setSize (384, 192);
    // At 384 px wide the name field has a 58 px margin on each side; the Yes button takes Save's
    // place.
    EXPECT_EQ (dialog.nameInput.getBounds(), juce::Rectangle<int> (58, 82, 268, 28));
    EXPECT_EQ (dialog.messageLabel.getBounds(), juce::Rectangle<int> (38, 72, 307, 48));
    EXPECT_EQ (dialog.getCancelButton().getBounds(), juce::Rectangle<int> (58, 144, 126, 31));
    EXPECT_EQ (dialog.getSaveButton().getBounds(), juce::Rectangle<int> (203, 144, 126, 31));
    EXPECT_EQ (dialog.getYesButton().getBounds(), dialog.getSaveButton().getBounds());
    EXPECT_EQ (dialog.getOkButton().getBounds(), juce::Rectangle<int> (128, 144, 126, 31));
}

TEST (PresetNames, RefusedNamesAndFileNames)
{
    // Names that are empty, blank, start with a dot or hold a tab, a newline or a character the
    // filter drops are refused.
    const char* const refused[] = { "",    "   ", ".hidden", "a\tb", "line\nbreak", "a/b", "a\\b",
                                    "a:b", "a<b", "a>b",     "a\"b", "a|b",         "a?b", "a*b" };
    for (const auto* name : refused)
        EXPECT_FALSE (keffa_core::isSavablePresetName (name)) << name;
    // The longest name accepted is 251 bytes.
    EXPECT_FALSE (keffa_core::isSavablePresetName (juce::String::repeatedString ("x", 252)));
    EXPECT_TRUE (keffa_core::isSavablePresetName (juce::String::repeatedString ("x", 251)));
    // Multi-byte letters count as their UTF-8 bytes.
    EXPECT_FALSE (
        keffa_core::isSavablePresetName (juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xbc"), 126)));

    for (const auto* name : { "a", "Clearing", "a.xml", "Warm Vox", "x.y", "-24 dB" })
        EXPECT_TRUE (keffa_core::isSavablePresetName (name)) << name;

    // A file name with nothing or only a space before ".xml" is refused, while "take.xml.old",
    // which has several dots, is accepted.
    EXPECT_FALSE (keffa_core::isSavablePresetFileName (".xml"));
    EXPECT_FALSE (keffa_core::isSavablePresetFileName (" .xml"));
    EXPECT_TRUE (keffa_core::isSavablePresetFileName ("take.xml.old"));
}
