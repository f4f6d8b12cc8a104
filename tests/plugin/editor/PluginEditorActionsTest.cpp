// The editor's action messages, its save dialogs and their checks and writes, the one-knob setup window and
// what "Apply" writes into the processor, and the notice for preset files the bars could not use.
#include "editor/PluginEditor.h"
#include "plugin/support/InjectedInput.h"
#include "support/TestLabels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>
#include <memory>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Lets queued messages (action messages, asynchronous clicks) arrive.
void drainMessages()
{
    // Runs the message loop for 30 ms. The checks after it assume that every queued message
    // arrived within that time.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
}

// A button's click, which JUCE delivers asynchronously, and what it sends.
void press (juce::Button& button)
{
    // triggerClick only posts the click. Draining runs it, and anything it sends, before the
    // caller checks the result.
    button.triggerClick();
    drainMessages();
}

juce::File userPresetFolder()
{
    // Whole presets are saved into this folder, and module presets into its Gate, Equalizer and
    // Compressor children (see saveTarget). SetUp deletes it, so each test starts with no user
    // presets.
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Olvane");
}

float plainValue (OlvaneAudioProcessor& processor, const juce::String& id)
{
    // The parameter's normalised value converted through its range, so it can be compared with
    // numbers in the parameter's own units.
    auto* parameter = processor.apvts.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

// Counts what a host hears of parameter changes.
struct HostEar : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // Only the last value per parameter index is kept. A test can check that a change was
        // announced and what it ended at, but not how often it was announced.
        heard[index] = value;
    }
    // Changes that are not parameter changes are ignored.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { }
    std::map<int, float> heard;
};

bool menuHolds (juce::ComboBox& menu, const juce::String& text)
{
    // The iterator's true argument also walks submenus. Items with id 0, such as headers and
    // separators, are skipped, so a section title never counts as a preset.
    for (juce::PopupMenu::MenuItemIterator item (*menu.getRootMenu(), true); item.next();)
        if (item.getItem().itemID != 0 && item.getItem().text == text)
            return true;
    return false;
}

int menuItemId (juce::ComboBox& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator item (*menu.getRootMenu(), true); item.next();)
        if (item.getItem().itemID != 0 && item.getItem().text == text)
            return item.getItem().itemID;
    // 0 means not found. ComboBox item ids are never 0, so callers can tell the two cases apart.
    return 0;
}

// While one lives, the calling thread cannot read a file its permissions refuse, even as root (the tests run
// as root here): it drops the capabilities that override file permissions from its effective set, and only
// for itself.
class ScopedNoPermissionOverride
{
public:
    ScopedNoPermissionOverride()
    {
        // If the current capabilities cannot be read, nothing is changed, and changed stays false,
        // so the destructor restores nothing.
        if (syscall (SYS_capget, &header, saved) != 0)
            return;
        // The version 3 header uses two 32-bit data blocks. A capability's block is its number
        // divided by 32, and its bit is the remainder: CAP_DAC_OVERRIDE, number 1, is bit 1 of
        // block 0.
        __user_cap_data_struct reduced[2];
        std::memcpy (reduced, saved, sizeof (saved));
        for (const int capability : { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH })
            reduced[capability / 32].effective &= ~(1u << (capability % 32));
        // Only the effective bits are cleared. If capset fails, changed stays false and the caller
        // runs with its full permissions.
        changed = syscall (SYS_capset, &header, reduced) == 0;
    }
    ~ScopedNoPermissionOverride()
    {
        // The dropped bits were left in the permitted set, so writing the saved set back can raise
        // them again.
        if (changed)
            syscall (SYS_capset, &header, saved);
    }

private:
    // pid 0 in the header means the calling thread.
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    bool changed = false;
    // Not copyable, so the saved set is written back only once.
    JUCE_DECLARE_NON_COPYABLE (ScopedNoPermissionOverride)
};

void writeBytes (const juce::File& file, const char* text)
{
    // O_TRUNC empties an existing file. An ASSERT failure returns from this helper only, and the
    // caller carries on.
    const int descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE (descriptor, 0) << file.getFullPathName();
    // A short write fails the check, but the descriptor is still closed below.
    EXPECT_EQ (::write (descriptor, text, std::strlen (text)), (ssize_t)std::strlen (text));
    ::close (descriptor);
}

// The entries a preset folder may hold that are no preset files, a file its permissions refuse, and many
// presets. Refused names the entries a scan must leave out with a notice.
const juce::StringArray refusedEntries { "Pipe.xml", "Socket.xml", "root", "Loop.xml" };
// Names are padded to five digits, Preset 00000 to Preset 09999, so the first and last presets can
// be looked up by name.
constexpr int manyPresets = 10000;

void fillWithAwkwardEntries (const juce::File& folder)
{
    // createDirectory also creates missing parents, so the Gate folder can be filled before its
    // parent has been used.
    ASSERT_TRUE (folder.createDirectory());
    const auto path = [&folder] (const char* name) { return folder.getChildFile (name).getFullPathName(); };
    ASSERT_EQ (::mkfifo (path ("Pipe.xml").toRawUTF8(), 0644), 0);

    // A UNIX socket bound to a path leaves a socket file there, and the file stays after the
    // descriptor is closed.
    const int socketDescriptor = ::socket (AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE (socketDescriptor, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto socketPath = path ("Socket.xml");
    // sun_path has a fixed size, and the path plus its final nul must fit, hence the strict
    // less-than.
    ASSERT_LT ((size_t)socketPath.getNumBytesAsUTF8(), sizeof (address.sun_path));
    std::strcpy (address.sun_path, socketPath.toRawUTF8());
    EXPECT_EQ (::bind (socketDescriptor, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
    ::close (socketDescriptor);

    // A link to the filesystem root whose name has no .xml.
    ASSERT_EQ (::symlink ("/", path ("root").toRawUTF8()), 0);
    // A link that points at itself, so resolving it never reaches a file.
    ASSERT_EQ (::symlink ("Loop.xml", path ("Loop.xml").toRawUTF8()), 0);

    const auto unreadable = folder.getChildFile ("Unreadable.xml");
    writeBytes (unreadable, "<PluginPreset/>");
    // Mode 0 removes every permission. Root can still read the file unless a
    // ScopedNoPermissionOverride is alive.
    ASSERT_EQ (::chmod (unreadable.getFullPathName().toRawUTF8(), 0), 0);

    for (int i = 0; i < manyPresets; ++i)
        writeBytes (folder.getChildFile ("Preset " + juce::String (i).paddedLeft ('0', 5) + ".xml"), "<Gate/>");
}

class PluginEditorActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is removed before the processor exists, so no bar lists files left by an
        // earlier test.
        userPresetFolder().deleteRecursively();
        processor = std::make_unique<OlvaneAudioProcessor>();
        // createEditorIfNeeded returns the base editor type. dynamic_cast gives null for any other
        // type, and the ASSERT catches that.
        editor.reset (dynamic_cast<OlvaneAudioProcessorEditor*> (processor->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        // Lets the messages posted while the editor opened arrive before the test starts.
        drainMessages();
    }

    void TearDown() override
    {
        // Order matters: first the window that holds the editor, then the editor, then the
        // processor the editor refers to.
        window.reset();
        editor.reset();
        processor.reset();
    }

    // Puts the editor into a real desktop window, which injected input needs.
    void onDesktop() { window = std::make_unique<testsupport::DesktopWindow> (*editor); }

    void send (const juce::String& message)
    {
        // The listener is called directly, as if a component had sent the message, and then
        // everything it posts is let through.
        editor->actionListenerCallback (message);
        drainMessages();
    }

    // Types a name into a dialog's field and presses its "Save".
    void saveAs (PresetSaveModal& dialog, const juce::String& name)
    {
        dialog.nameInput.setText (name, juce::dontSendNotification);
        press (dialog.getSaveButton());
    }

    // A preset save dialog, the message that opens it and the folder it saves into.
    struct SaveTarget
    {
        const char* opening;
        PresetSaveModal& dialog;
        juce::File folder;
    };

    SaveTarget saveTarget (const juce::String& opening)
    {
        // Only the four dialogs listed here are known. An unknown opening fails the test and falls
        // back to the main target so the caller can go on. The copy returned still refers to the
        // editor's own dialog.
        const SaveTarget targets[] = {
            { EditorMessages::openPresetModal, editor->getMainPresetModal(), userPresetFolder() },
            { EditorMessages::openGateModal, editor->getGatePresetModal(), userPresetFolder().getChildFile ("Gate") },
            { EditorMessages::openEqModal, editor->getEqPresetModal(), userPresetFolder().getChildFile ("Equalizer") },
            { EditorMessages::openCompModal, editor->getCompressorPresetModal(),
              userPresetFolder().getChildFile ("Compressor") }
        };
        for (const auto& target : targets)
            if (opening == target.opening)
                return target;
        ADD_FAILURE() << "no save dialog opens on " << opening;
        return targets[0];
    }

    juce::StringArray visibleDialogs()
    {
        // Names of the visible save dialogs in a fixed order, so a comparison catches a missing
        // dialog as well as an extra one.
        juce::StringArray shown;
        const std::pair<PresetSaveModal*, const char*> dialogs[]
            = { { &editor->getMainPresetModal(), "main" },
                { &editor->getGatePresetModal(), "gate" },
                { &editor->getDeEsserPresetModal(), "deesser" },
                { &editor->getEqPresetModal(), "eq" },
                { &editor->getCompressorPresetModal(), "compressor" } };
        for (const auto& [dialog, name] : dialogs)
            if (dialog->isVisible())
                shown.add (name);
        return shown;
    }

    std::unique_ptr<OlvaneAudioProcessor> processor;
    std::unique_ptr<OlvaneAudioProcessorEditor> editor;
    std::unique_ptr<testsupport::DesktopWindow> window;
};
// The same, driven on the desktop with injected mouse and keys.
class PluginEditorEndToEnd : public PluginEditorActionsTest
{
};
} // namespace

QUILLON_TEST_LABELS (PluginEditorEndToEnd, e2e);

TEST_F (PluginEditorActionsTest, SetupWindowMessages)
{
    auto& setup = editor->getParameterSaverWindow();
    EXPECT_FALSE (setup.isVisible());

    // Case, blanks and the page's own "Cancel" message do nothing: each is caught as a misspelt message.
    const char* const misspelt[] = { "gate", " Gate", "Gate ", "EQ\n", "closeSingleNode", "OPENPARAMSAVER", "" };
    juce::StringArray reported;
    // std::exchange installs a handler that records and returns the old one, which is put back
    // after the loop.
    const auto previous = std::exchange (EditorMessages::unknownMessageHandler(),
                                         [&reported] (const juce::String& message) { reported.add (message); });
    for (const auto* ignored : misspelt)
    {
        send (ignored);
        EXPECT_FALSE (setup.isVisible()) << ignored;
    }
    EditorMessages::unknownMessageHandler() = previous;
    // Every misspelt message, the empty one too, reaches the handler once and in order.
    EXPECT_EQ (reported, juce::StringArray (misspelt, (int)std::size (misspelt)));

    const std::pair<const char*, int> pages[] = { { EditorMessages::eqPage, SaverNodeIndex::eq },
                                                  { EditorMessages::gatePage, SaverNodeIndex::gate },
                                                  { EditorMessages::deEsserPage, SaverNodeIndex::deEsser },
                                                  { EditorMessages::compressorPage, SaverNodeIndex::compressor } };
    for (const auto& [message, page] : pages)
    {
        // Each page message opens the window in view mode 1 with that page selected, and the title
        // shows the message text itself.
        send (message);
        EXPECT_TRUE (setup.isVisible()) << message;
        EXPECT_EQ (setup.getSelectedNode(), setup.pages[page]) << message;
        EXPECT_EQ (setup.getViewMode(), 1);
        EXPECT_TRUE (setup.titleLabel.isVisible());
        EXPECT_EQ (setup.titleLabel.getText(), message);
    }

    // openParamSaver switches to view mode 0, which has no title.
    send (EditorMessages::openParamSaver);
    EXPECT_EQ (setup.getViewMode(), 0);
    EXPECT_FALSE (setup.titleLabel.isVisible());
    EXPECT_TRUE (setup.isVisible());

    send (EditorMessages::closeParamChooserWindow);
    EXPECT_FALSE (setup.isVisible());
    // Closing the window brings the main Saver toggle back.
    EXPECT_TRUE (editor->getSaverToggle().isVisible());

    // In the Pro view the Saver toggle stays hidden.
    press (editor->getProButton());
    ASSERT_TRUE (editor->isProViewShown());
    send ("Gate");
    send (EditorMessages::closeParamChooserWindow);
    EXPECT_FALSE (setup.isVisible());
    EXPECT_FALSE (editor->getSaverToggle().isVisible());
}

TEST_F (PluginEditorActionsTest, YesGoToSettingsOpensTheSetupWindow)
{
    auto& setup = editor->getParameterSaverWindow();
    send (EditorMessages::openGateModal);
    EXPECT_EQ (visibleDialogs(), juce::StringArray ({ "gate" }));
    editor->getGatePresetModal().showPrompt();
    // promptButtons[1] is clicked, and messages are drained twice so that both the click and what
    // it sends have run.
    editor->getGatePresetModal().promptButtons[1]->triggerClick();
    drainMessages();
    drainMessages();
    EXPECT_TRUE (visibleDialogs().isEmpty());
    EXPECT_TRUE (setup.isVisible());
    EXPECT_EQ (setup.getViewMode(), 1);
    // The gate dialog leads to the gate page in view 1, and the main dialog below leads to view 0.
    EXPECT_EQ (setup.getSelectedNode(), setup.pages[SaverNodeIndex::gate]);

    send (EditorMessages::closeParamChooserWindow);
    send (EditorMessages::openPresetModal);
    editor->getMainPresetModal().showPrompt();
    editor->getMainPresetModal().promptButtons[1]->triggerClick();
    drainMessages();
    EXPECT_TRUE (visibleDialogs().isEmpty());
    EXPECT_TRUE (setup.isVisible());
    EXPECT_EQ (setup.getViewMode(), 0);
}

TEST_F (PluginEditorActionsTest, SaverToggleOpensAllPagesWithFreshRows)
{
    auto& setup = editor->getParameterSaverWindow();
    auto& gate = *setup.pages[SaverNodeIndex::gate];
    gate.getStartField ("GATE_THRESHOLD")->setText ("-30", juce::dontSendNotification);
    // "Discard changes" writes nothing; the next opening shows the processor's values again.
    setup.actionButtons[0]->triggerClick();
    drainMessages();
    EXPECT_EQ (processor->mappingRanges["GATE_THRESHOLD"].start, -60.0f);

    press (editor->getSaverToggle());
    EXPECT_TRUE (setup.isVisible());
    EXPECT_EQ (setup.getViewMode(), 0);
    EXPECT_FALSE (editor->getSaverToggle().isVisible());
    // Opening the window rebuilds its rows from the processor, so the field shows -60 again.
    EXPECT_EQ (gate.getStartField ("GATE_THRESHOLD")->getText(), "-60");
}

TEST_F (PluginEditorActionsTest, DialogsAndSetupWindowShareTheirRectangles)
{
    // The rectangles below assume an editor 1280 wide. The dialogs are centred across it at (1280
    // − 384) / 2 = 448, and the setup window at (1280 − 960) / 2 = 160.
    ASSERT_EQ (editor->getBounds().getWidth(), 1280);
    for (auto* dialog :
         { &editor->getMainPresetModal(), &editor->getGatePresetModal(), &editor->getDeEsserPresetModal(),
           &editor->getEqPresetModal(), &editor->getCompressorPresetModal(), &editor->getFailureNotice() })
    {
        EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (448, 224, 384, 192));
        EXPECT_TRUE (dialog->isAlwaysOnTop());
    }
    EXPECT_EQ (editor->getParameterSaverWindow().getBounds(), juce::Rectangle<int> (160, 160, 960, 288));
    // Each dialog's settings message names where its "go to settings" leads. The main dialog leads
    // to the all-pages view, and the module dialogs to their own pages.
    EXPECT_EQ (editor->getMainPresetModal().getSettingsMessage(), EditorMessages::openParamSaver);
    EXPECT_EQ (editor->getEqPresetModal().getSettingsMessage(), EditorMessages::eqPage);
    EXPECT_EQ (editor->getCompressorPresetModal().getSettingsMessage(), EditorMessages::compressorPage);
}

TEST_F (PluginEditorActionsTest, DialogsOpenOneAtATimeEmptyAndClose)
{
    const std::pair<const char*, const char*> openings[] = { { EditorMessages::openPresetModal, "main" },
                                                             { EditorMessages::openGateModal, "gate" },
                                                             { EditorMessages::openDeEsserModal, "deesser" },
                                                             { EditorMessages::openEqModal, "eq" },
                                                             { EditorMessages::openCompModal, "compressor" } };
    for (const auto& [message, dialog] : openings)
    {
        // Before each opening, a typed name and a notice are planted in the gate dialog.
        editor->getGatePresetModal().nameInput.setText ("left over", juce::dontSendNotification);
        editor->getGatePresetModal().showNotice ("x");
        send (message);
        EXPECT_EQ (visibleDialogs(), juce::StringArray ({ dialog })) << message;
    }
    send (EditorMessages::openGateModal);
    // Reopening the gate dialog clears the planted name and shows the name field again in place of
    // the notice.
    EXPECT_TRUE (editor->getGatePresetModal().getTypedName().isEmpty());
    EXPECT_TRUE (editor->getGatePresetModal().nameInput.isVisible());

    // A module dialog's "Cancel" hides all five.
    press (editor->getGatePresetModal().getCancelButton());
    EXPECT_TRUE (visibleDialogs().isEmpty());

    // The main "Cancel" rescans the whole-preset menu.
    send (EditorMessages::openPresetModal);
    // A file written while the main dialog is open does not appear in the menu until that dialog's
    // Cancel rescans.
    ASSERT_TRUE (editor->getPresetBrowser().writePresetFile (userPresetFolder().getChildFile ("Meanwhile.xml")));
    EXPECT_FALSE (menuHolds (editor->getPresetBrowser().getMenu(), "Meanwhile"));
    press (editor->getMainPresetModal().getCancelButton());
    EXPECT_TRUE (visibleDialogs().isEmpty());
    EXPECT_TRUE (menuHolds (editor->getPresetBrowser().getMenu(), "Meanwhile"));
}

TEST_F (PluginEditorActionsTest, SaveChecksWholeAndModule)
{
    for (const auto* opening :
         { EditorMessages::openPresetModal, EditorMessages::openGateModal, EditorMessages::openCompModal })
    {
        const auto target = saveTarget (opening);
        SCOPED_TRACE (target.opening);
        auto& dialog = target.dialog;

        // The count is taken before the refused names are tried, to show that none of them wrote a
        // file.
        const auto filesBefore = target.folder.findChildFiles (juce::File::findFiles, false, "*.xml").size();
        // Refused are: a name holding "clear all" in any letter case, an empty or blank name, a
        // name starting with a dot, and a name holding a tab.
        for (const auto* refused : { "My CLEAR ALL Take", "clear all", "", "  ", ".hidden", "tab\there" })
        {
            send (target.opening);
            saveAs (dialog, refused);
            EXPECT_TRUE (dialog.messageLabel.isVisible()) << refused;
            EXPECT_EQ (dialog.messageLabel.getText(),
                       juce::String ("Preset with name \"") + refused + "\" can't be saved.");
            // OK closes the dialog and empties its name.
            press (dialog.getOkButton());
            EXPECT_FALSE (dialog.isVisible());
            EXPECT_TRUE (dialog.getTypedName().isEmpty());
        }
        EXPECT_EQ (target.folder.findChildFiles (juce::File::findFiles, false, "*.xml").size(), filesBefore);

        // "Clearing" does not hold the whole phrase and is kept. "a.xml" gets .xml appended, not
        // replaced, which gives a.xml.xml.
        for (const auto* accepted : { "Clearing", "a.xml" })
        {
            send (target.opening);
            saveAs (dialog, accepted);
            EXPECT_FALSE (dialog.isVisible()) << accepted;
        }
        EXPECT_TRUE (target.folder.getChildFile ("Clearing.xml").existsAsFile());
        EXPECT_TRUE (target.folder.getChildFile ("a.xml.xml").existsAsFile());

        // An existing name asks; "No" keeps the name, "Yes" writes over the file that matched.
        const auto matched = target.folder.getChildFile ("Warm Vox.xml");
        ASSERT_TRUE (matched.replaceWithText ("<old/>"));
        if (target.dialog.getSettingsMessage() == EditorMessages::openParamSaver)
            editor->getPresetBrowser().refreshPresetList();
        else
            send (EditorMessages::closeParamChooserWindow); // rescans the module bars
        send (target.opening);
        // The name is typed in another letter case, and the existence check ignores case.
        saveAs (dialog, "warm vox");
        EXPECT_EQ (dialog.messageLabel.getText(), "Preset with name \"warm vox\" already exists. Overwrite it?");
        // "No" keeps the name in the field and leaves the file untouched.
        press (dialog.getNoButton());
        EXPECT_TRUE (dialog.nameInput.isVisible());
        EXPECT_EQ (dialog.getTypedName(), "warm vox");
        EXPECT_EQ (matched.loadFileAsString(), "<old/>");

        // Saving again and answering "Yes" replaces the file's content.
        press (dialog.getSaveButton());
        press (dialog.getYesButton());
        EXPECT_FALSE (dialog.isVisible());
        EXPECT_NE (matched.loadFileAsString(), "<old/>");
        EXPECT_EQ (target.folder.findChildFiles (juce::File::findFiles, false, "warm vox.xml").size(), 1);
        juce::StringArray names;
        for (const auto& file : target.folder.findChildFiles (juce::File::findFiles, false, "*.xml"))
            names.add (file.getFileName());
        EXPECT_FALSE (names.contains ("warm vox.xml", false) && names.contains ("Warm Vox.xml", false)
                      && names.indexOf ("warm vox.xml") != names.indexOf ("Warm Vox.xml"));
    }
}

TEST_F (PluginEditorActionsTest, FailedWriteKeepsTheDialogAndTheName)
{
    // A folder where the file would go: no user, not even root, can write the preset there.
    for (const auto& folder : { userPresetFolder(), userPresetFolder().getChildFile ("Gate") })
        ASSERT_TRUE (folder.getChildFile ("Blocked.xml").getChildFile ("inside").create().wasOk());

    for (auto* dialog : { &editor->getMainPresetModal(), &editor->getGatePresetModal() })
    {
        send (dialog == &editor->getMainPresetModal() ? EditorMessages::openPresetModal
                                                      : EditorMessages::openGateModal);
        saveAs (*dialog, "Blocked");
        // The folder's entry of that name is seen, so the question comes first.
        EXPECT_EQ (dialog->messageLabel.getText(), "Preset with name \"Blocked\" already exists. Overwrite it?");
        // "Yes" tries the write, which fails. The dialog stays open and shows the can't-be-saved
        // message.
        press (dialog->getYesButton());
        EXPECT_TRUE (dialog->isVisible());
        EXPECT_EQ (dialog->messageLabel.getText(), "Preset with name \"Blocked\" can't be saved.");
        // OK returns to the name field with the typed name kept, ready for another try.
        press (dialog->getOkButton());
        EXPECT_TRUE (dialog->nameInput.isVisible());
        EXPECT_EQ (dialog->getTypedName(), "Blocked");
    }
}

TEST_F (PluginEditorActionsTest, ApplyMovesAnEnabledKnobIntoItsRange)
{
    const juce::String id = ParameterId::gateAttack;
    auto* knob = editor->getGateKnobForParameter (id);
    ASSERT_NE (knob, nullptr);
    // The macro is set to 0.5 normalised. 0.4 below is where that point falls in the new range 0.2
    // to 0.6: 0.2 + 0.5 × 0.4.
    processor->apvts.getParameter (ParameterId::olvane)->setValueNotifyingHost (0.5f);
    auto* attack = processor->apvts.getParameter (id);
    attack->setValueNotifyingHost (attack->convertTo0to1 (0.8f));
    drainMessages();
    ASSERT_FLOAT_EQ ((float)knob->getValue(), 0.8f);
    // The mapping starts out disabled, so the apply must enable it.
    processor->writeMappings ([&] (MappingRangeTable&, juce::HashMap<juce::String, bool>& enabled)
                              { enabled.set (id, false); });

    HostEar host;
    // The listener is attached only around the two applies, so heard holds just what they
    // announced.
    processor->addListener (&host);
    SaverNode page ("Gate");
    // The four tables give, per id: the label, the Start and End, the full range, and the enabled
    // flag.
    page.setRows ({ { id, "Attack" } }, { { id, { 0.2, 0.6 } } }, { { id, { 0.0, 50.0 } } }, { { id, true } });
    editor->applyNodeScalingFlags (page);
    editor->applyNodeRanges (page);
    processor->removeListener (&host);

    EXPECT_TRUE (processor->mappingEnabled[id]);
    EXPECT_FLOAT_EQ (processor->mappingRanges[id].start, 0.2f);
    EXPECT_FLOAT_EQ (processor->mappingRanges[id].end, 0.6f);
    // The knob's own range narrows to the mapping's Start and End.
    EXPECT_DOUBLE_EQ (knob->getMinimum(), 0.2f);
    EXPECT_DOUBLE_EQ (knob->getMaximum(), 0.6f);
    EXPECT_NEAR (knob->getValue(), 0.4, 1e-6);
    EXPECT_NEAR (plainValue (*processor, id), 0.4f, 1e-5f);
    EXPECT_NEAR (processor->apvts.getRawParameterValue (id)->load(), 0.4f, 1e-5f);
    // An entry for attack's index shows the host was told, and its value is 0.4 in normalised
    // form.
    ASSERT_EQ (host.heard.count (attack->getParameterIndex()), 1u);
    EXPECT_NEAR (host.heard[attack->getParameterIndex()], attack->convertTo0to1 (0.4f), 1e-6f);

    // A knob inside the new range stays.
    attack->setValueNotifyingHost (attack->convertTo0to1 (0.3f));
    drainMessages();
    page.setRows ({ { id, "Attack" } }, { { id, { 0.25, 0.5 } } }, { { id, { 0.0, 50.0 } } }, { { id, true } });
    editor->applyNodeRanges (page);
    EXPECT_NEAR (knob->getValue(), 0.3, 1e-6);
    EXPECT_NEAR (plainValue (*processor, id), 0.3f, 1e-5f);

    // Disabled: the knob gets its full range back, the mapping keeps Start and End.
    page.setRows ({ { id, "Attack" } }, { { id, { 0.25, 0.5 } } }, { { id, { 0.0, 50.0 } } }, { { id, false } });
    editor->applyNodeScalingFlags (page);
    editor->applyNodeRanges (page);
    EXPECT_FALSE (processor->mappingEnabled[id]);
    EXPECT_DOUBLE_EQ (knob->getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (knob->getMaximum(), 50.0);
    EXPECT_FLOAT_EQ (processor->mappingRanges[id].start, 0.25f);
}

TEST_F (PluginEditorActionsTest, ApplyWritesEqualiserRangesAndUnknownFlagsNot)
{
    // An equaliser band id, which has no gate knob.
    const juce::String eqId = "EQ_BAND_A_GAIN_2";
    const auto before = plainValue (*processor, eqId);
    // GATE_HOLD is removed from the enabled table, so the apply meets it as an unknown id.
    processor->writeMappings ([&] (MappingRangeTable&, juce::HashMap<juce::String, bool>& enabled)
                              { enabled.remove ("GATE_HOLD"); });

    SaverNode page ("Mixed");
    page.setRows ({ { eqId, "Band Gain 3" }, { "GATE_HOLD", "Hold" } },
                  { { eqId, { -6.0, 6.0 } }, { "GATE_HOLD", { 10.0, 20.0 } } },
                  { { eqId, { -24.0, 24.0 } }, { "GATE_HOLD", { 1.0, 1000.0 } } },
                  { { eqId, true }, { "GATE_HOLD", true } });
    editor->applyNodeScalingFlags (page);
    editor->applyNodeRanges (page);

    EXPECT_FLOAT_EQ (processor->mappingRanges[eqId].start, -6.0f);
    EXPECT_FLOAT_EQ (processor->mappingRanges[eqId].end, 6.0f);
    // The equaliser value does not move, although its row is enabled.
    EXPECT_EQ (plainValue (*processor, eqId), before);
    // An unknown id gets no flag from the apply, but its Start and End are still written.
    EXPECT_FALSE (processor->mappingEnabled.contains ("GATE_HOLD"));
    EXPECT_FLOAT_EQ (processor->mappingRanges["GATE_HOLD"].start, 10.0f);
    EXPECT_FLOAT_EQ (processor->mappingRanges["GATE_HOLD"].end, 20.0f);
}

TEST_F (PluginEditorActionsTest, ApplyWritesAllFourPagesAndNoPageSelectedAppliesNothing)
{
    auto& setup = editor->getParameterSaverWindow();
    // "Gate" opens the window on the gate page. Apply still writes the edits typed into the eq and
    // compressor pages, which are not shown.
    send ("Gate");
    setup.pages[SaverNodeIndex::eq]->getEndField ("EQ_BAND_QF_0")->setText ("10", juce::dontSendNotification);
    setup.pages[SaverNodeIndex::compressor]
        ->getStartField ("COMPRESSOR_RATIO")
        ->setText ("2", juce::dontSendNotification);
    setup.actionButtons[1]->triggerClick(); // "Apply"
    drainMessages();
    drainMessages();
    EXPECT_FALSE (setup.isVisible());
    EXPECT_FLOAT_EQ (processor->mappingRanges["EQ_BAND_QF_0"].end, 10.0f);
    EXPECT_FLOAT_EQ (processor->mappingRanges["COMPRESSOR_RATIO"].start, 2.0f);

    // With every page button off no page is selected. applySingleNode then writes nothing, and
    // GATE_HOLD keeps its start of 1 instead of the typed 5.
    for (auto* button : setup.pageButtons)
        button->setToggleState (false, juce::dontSendNotification);
    setup.pages[SaverNodeIndex::gate]->getStartField ("GATE_HOLD")->setText ("5", juce::dontSendNotification);
    send (EditorMessages::applySingleNode);
    EXPECT_FLOAT_EQ (processor->mappingRanges["GATE_HOLD"].start, 1.0f);
}

TEST_F (PluginEditorActionsTest, BadPresetFileShowsTheNoticeAndChangesNothing)
{
    const auto bad = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("not a preset.xml");
    ASSERT_TRUE (bad.replaceWithText ("<Nothing/>"));
    // The whole state as XML, compared after the refused import.
    const auto before = processor->createPresetTree().toXmlString();
    // Imported through the bar's "Load", the chooser answering with the file.
    const auto chooseBad = [bad] (const juce::String&, const juce::File&, const juce::String&,
                                  std::function<void (const juce::File&)> onChosen) { onChosen (bad); };
    editor->getPresetBrowser().setFileChooser (chooseBad);
    editor->getPresetBrowser().importPreset();
    editor->getPresetBrowser().setFileChooser (nullptr);
    auto& notice = editor->getFailureNotice();
    EXPECT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.messageLabel.getText(), "Preset file \"not a preset.xml\" holds no Olvane preset.");
    EXPECT_TRUE (notice.getOkButton().isVisible());
    EXPECT_EQ (processor->createPresetTree().toXmlString(), before);
    press (notice.getOkButton());
    EXPECT_FALSE (notice.isVisible());

    // The gate bar refuses the same file and names the kind of preset it expected.
    const auto gateBefore = processor->createGatePresetTree().toXmlString();
    editor->getGateEditor().presetBrowser.setFileChooser (chooseBad);
    editor->getGateEditor().presetBrowser.importPreset();
    EXPECT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.messageLabel.getText(), "Preset file \"not a preset.xml\" holds no Noise Gate preset.");
    EXPECT_EQ (processor->createGatePresetTree().toXmlString(), gateBefore);
    bad.deleteFile();
}

TEST_F (PluginEditorActionsTest, PresetLoadWithTheEditorOpenSavesWhatIsHeard)
{
    // A preset whose threshold mapping is on and whose stored threshold lies outside it.
    processor->writeMappings (
        [] (MappingRangeTable& ranges, juce::HashMap<juce::String, bool>& enabled)
        {
            ranges.set ("GATE_THRESHOLD", ModdedNormalisableRange<float> (-40.0f, -10.0f));
            enabled.set ("GATE_THRESHOLD", true);
        });
    auto* threshold = processor->apvts.getParameter ("GATE_THRESHOLD");
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (-55.0f));
    // The macro is set to 0 before the preset is written.
    processor->apvts.getParameter (ParameterId::olvane)->setValueNotifyingHost (0.0f);
    const auto file = userPresetFolder().getChildFile ("Outside.xml");
    ASSERT_TRUE (editor->getPresetBrowser().writePresetFile (file));

    editor->getPresetBrowser().loadPresetFile (file);
    drainMessages();
    // After the load, the parameter, its raw value and the knob all agree on one value.
    const auto heard = processor->apvts.getRawParameterValue ("GATE_THRESHOLD")->load();
    EXPECT_FLOAT_EQ (plainValue (*processor, "GATE_THRESHOLD"), heard);
    EXPECT_FLOAT_EQ ((float)editor->getGateKnobForParameter ("GATE_THRESHOLD")->getValue(), heard);

    juce::MemoryBlock state;
    processor->getStateInformation (state);
    OlvaneAudioProcessor restored;
    // A fresh processor restored from the state saved afterwards holds the same value.
    restored.setStateInformation (state.getData(), (int)state.getSize());
    EXPECT_FLOAT_EQ (restored.apvts.getRawParameterValue ("GATE_THRESHOLD")->load(), heard);
}

TEST_F (PluginEditorEndToEnd, SetupWindowDrivesTheMacro)
{
    onDesktop();
    testsupport::InjectedInput input (*editor);
    press (editor->getProButton());

    // The panel's Saver shows in its simple view.
    editor->getGateEditor().setAdvancedMode (false);
    input.click (editor->getGateEditor().saverToggle);
    drainMessages();
    auto& setup = editor->getParameterSaverWindow();
    ASSERT_TRUE (setup.isVisible());
    EXPECT_EQ (setup.titleLabel.getText(), "Gate");
    auto& gate = *setup.pages[SaverNodeIndex::gate];
    ASSERT_TRUE (gate.isVisible());

    input.click (*gate.toggles[2]); // GATE_THRESHOLD
    EXPECT_TRUE (gate.toggles[2]->getToggleState());
    // Clicks the label to open its editor, selects the old text, types each character as a key
    // press carrying that character, then presses Return.
    const auto typeInto = [&] (juce::Label& field, const char* text)
    {
        input.click (field);
        auto* textEditor = field.getCurrentTextEditor();
        ASSERT_NE (textEditor, nullptr);
        textEditor->selectAll();
        for (auto* c = text; *c != 0; ++c)
            textEditor->keyPressed (juce::KeyPress (*c, {}, (juce::juce_wchar)*c));
        textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        drainMessages(); // Return reaches the label as a message
    };
    typeInto (*gate.getStartField ("GATE_THRESHOLD"), "-40");
    typeInto (*gate.getEndField ("GATE_THRESHOLD"), "-10");
    EXPECT_EQ (gate.getStartField ("GATE_THRESHOLD")->getText(), "-40");
    EXPECT_EQ (gate.getEndField ("GATE_THRESHOLD")->getText(), "-10");

    // The apply closes the window and turns the threshold mapping on.
    input.click (*setup.actionButtons[1]); // "Apply"
    drainMessages();
    EXPECT_FALSE (setup.isVisible());
    EXPECT_TRUE (processor->mappingEnabled["GATE_THRESHOLD"]);

    // In the Easy view the macro drives the threshold through the applied range: macro 0.25 gives
    // -40 + 30 × 0.25 = -32.5, within 0.02.
    press (editor->getEasyButton());
    for (const auto macro : { 0.0, 0.25, 0.5, 1.0 })
    {
        editor->getMacroKnob().setValue (macro, juce::sendNotificationSync);
        drainMessages();
        EXPECT_NEAR (plainValue (*processor, "GATE_THRESHOLD"), -40.0 + 30.0 * macro, 0.02) << macro;
    }
}

TEST_F (PluginEditorEndToEnd, SaveAndLoadAWholePreset)
{
    onDesktop();
    testsupport::InjectedInput input (*editor);
    auto* threshold = processor->apvts.getParameter ("GATE_THRESHOLD");
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (-33.0f));

    // The menu lists its items once it has been opened.
    auto& menu = editor->getPresetBrowser().getMenu();
    menu.showPopup();
    juce::PopupMenu::dismissAllActiveMenus();
    drainMessages();
    int saveId = 0;
    for (int i = 0; i < menu.getNumItems(); ++i)
        if (menu.getItemText (i) == "Save")
            saveId = menu.getItemId (i);
    ASSERT_GT (saveId, 0);
    // Selecting the Save item opens the main save dialog.
    menu.setSelectedId (saveId, juce::sendNotificationSync);
    drainMessages();
    auto& dialog = editor->getMainPresetModal();
    ASSERT_TRUE (dialog.isVisible());

    input.click (dialog.nameInput);
    auto* textEditor = dialog.nameInput.getCurrentTextEditor();
    ASSERT_NE (textEditor, nullptr);
    // "Lead: Vox" is typed, and the field drops the colon, leaving "Lead Vox".
    for (auto c : juce::String ("Lead: Vox"))
        textEditor->keyPressed (juce::KeyPress (c, {}, c));
    textEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    drainMessages();
    EXPECT_EQ (dialog.getTypedName(), "Lead Vox");
    input.click (dialog.getSaveButton());
    drainMessages();
    EXPECT_FALSE (dialog.isVisible());
    const auto file = userPresetFolder().getChildFile ("Lead Vox.xml");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (editor->getPresetBrowser().presetExists ("Lead Vox"));

    // The threshold is moved away, so the load has something to bring back.
    threshold->setValueNotifyingHost (threshold->convertTo0to1 (-10.0f));
    int presetId = 0;
    for (int i = 0; i < menu.getNumItems(); ++i)
        if (menu.getItemText (i) == "Lead Vox")
            presetId = menu.getItemId (i);
    ASSERT_GT (presetId, 0);
    menu.setSelectedId (presetId, juce::sendNotificationSync);
    drainMessages();
    // Loading the preset's menu item restores -33.
    EXPECT_NEAR (plainValue (*processor, "GATE_THRESHOLD"), -33.0f, 0.01f);
}

// Both bars over folders holding a named pipe, a socket, a link to /, a link to itself, a file that cannot be
// read and 10000 presets: the editor opens without scanning, each menu opens with every refused entry named in
// its notice, the file that cannot be read is refused when picked, and a pipe imported through "Load" is
// refused without opening it (an open of a pipe for reading would wait here for a writer that never comes).
TEST_F (PluginEditorActionsTest, AwkwardPresetFolderEntriesAreRefusedWithANotice)
{
    // The fixture's editor and processor are destroyed first, so the new ones are built over the
    // prepared folders.
    editor.reset();
    processor.reset();
    userPresetFolder().deleteRecursively();
    fillWithAwkwardEntries (userPresetFolder());
    fillWithAwkwardEntries (userPresetFolder().getChildFile ("Gate"));

    const auto startedAt = juce::Time::getMillisecondCounterHiRes();
    processor = std::make_unique<OlvaneAudioProcessor>();
    editor.reset (dynamic_cast<OlvaneAudioProcessorEditor*> (processor->createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);
    // The opening time is only printed and never checked.
    const auto openingMs = juce::Time::getMillisecondCounterHiRes() - startedAt;
    onDesktop();
    drainMessages();

    auto& notice = editor->getFailureNotice();
    struct Bar
    {
        const char* name;
        juce::ComboBox& menu;
        const char* title;
    };
    const Bar bars[] = { { "whole-preset bar", editor->getPresetBrowser().getMenu(), "Olvane" },
                         { "gate bar", editor->getGateEditor().presetBrowser.getMenu(), "Noise Gate" } };
    for (const auto& bar : bars)
    {
        SCOPED_TRACE (bar.name);
        // Nothing was scanned while the editor opened.
        EXPECT_FALSE (menuHolds (bar.menu, "Preset 00000"));

        // The menu's first opening does the scan, and its time is printed next to the editor's.
        const auto openedAt = juce::Time::getMillisecondCounterHiRes();
        bar.menu.showPopup();
        const auto menuMs = juce::Time::getMillisecondCounterHiRes() - openedAt;
        juce::PopupMenu::dismissAllActiveMenus();
        drainMessages();
        std::cout << bar.name << ": editor opened in " << openingMs << " ms, menu opened in " << menuMs << " ms\n";

        // The notice appears after the scan and names each refused entry.
        ASSERT_TRUE (notice.isVisible());
        for (const auto& entry : refusedEntries)
            EXPECT_TRUE (notice.messageLabel.getText().contains ("\"" + entry + "\" was left out")) << entry;
        press (notice.getOkButton());
        // Both ends of the 10000 presets are listed.
        EXPECT_TRUE (menuHolds (bar.menu, "Preset 00000"));
        EXPECT_TRUE (menuHolds (bar.menu, "Preset 09999"));
        for (const auto& entry : refusedEntries)
            EXPECT_FALSE (menuHolds (bar.menu, entry.upToLastOccurrenceOf (".xml", false, false))) << entry;

        const auto before = processor->createPresetTree().toXmlString();
        {
            // Capabilities are dropped only while the selection runs synchronously, so the read
            // meets the file's zero permissions even as root.
            const ScopedNoPermissionOverride asAnyUser;
            bar.menu.setSelectedId (menuItemId (bar.menu, "Unreadable"), juce::sendNotificationSync);
        }
        drainMessages();
        EXPECT_EQ (notice.messageLabel.getText(), "Preset file \"Unreadable.xml\" could not be read.");
        // The refused read leaves the processor's state unchanged.
        EXPECT_EQ (processor->createPresetTree().toXmlString(), before);
        press (notice.getOkButton());
    }

    const auto pipe = userPresetFolder().getChildFile ("Pipe.xml");
    const auto choosePipe = [pipe] (const juce::String&, const juce::File&, const juce::String&,
                                    std::function<void (const juce::File&)> onChosen) { onChosen (pipe); };
    editor->getPresetBrowser().setFileChooser (choosePipe);
    editor->getPresetBrowser().importPreset();
    editor->getPresetBrowser().setFileChooser (nullptr);
    EXPECT_EQ (notice.messageLabel.getText(), "Preset file \"Pipe.xml\" is not a regular file.");
    press (notice.getOkButton());
    editor->getGateEditor().presetBrowser.setFileChooser (choosePipe);
    editor->getGateEditor().presetBrowser.importPreset();
    EXPECT_EQ (notice.messageLabel.getText(), "Preset file \"Pipe.xml\" is not a regular file.");
}

// A preset saved meanwhile by another instance, or copied in, is not in a bar's list: saving over its name
// still asks (letter case ignored), and "No" leaves the file as it was, byte for byte.
TEST_F (PluginEditorActionsTest, SaveAsksAboutAFileAddedBehindTheList)
{
    for (const auto* opening :
         { EditorMessages::openPresetModal, EditorMessages::openGateModal, EditorMessages::openEqModal })
    {
        const auto target = saveTarget (opening);
        SCOPED_TRACE (target.opening);
        auto& dialog = target.dialog;
        send (target.opening); // the dialog opens from a menu that has listed the folder
        const auto behind = target.folder.getChildFile ("Behind The List.xml");
        // The bytes are written exactly, and sizeof counts the final nul, so the comparison after
        // "No" covers every byte.
        const char bytes[] = "<?xml version=\"1.0\"?>\r\n<Gate>\x01 kept \xc3\xa9</Gate>\n";
        ASSERT_TRUE (behind.replaceWithData (bytes, sizeof (bytes)));

        // The typed name differs from the file's name only in letter case.
        saveAs (dialog, "BEHIND the list");
        EXPECT_EQ (dialog.messageLabel.getText(), "Preset with name \"BEHIND the list\" already exists. Overwrite it?");
        press (dialog.getNoButton());
        EXPECT_TRUE (dialog.nameInput.isVisible());
        juce::MemoryBlock after;
        ASSERT_TRUE (behind.loadFileAsData (after));
        EXPECT_EQ (after, juce::MemoryBlock (bytes, sizeof (bytes)));

        // "Yes" writes over that very file, under its own letter case.
        press (dialog.getSaveButton());
        // "Yes" replaces that file's content.
        press (dialog.getYesButton());
        EXPECT_FALSE (dialog.isVisible());
        EXPECT_NE (behind.loadFileAsString(), juce::String (bytes));
        EXPECT_EQ (target.folder.findChildFiles (juce::File::findFiles, false, "*ehind*").size(), 1);
    }
}
