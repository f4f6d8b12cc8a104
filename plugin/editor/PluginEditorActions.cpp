/*
 * Handles the editor's messages from the parameter saver window and runs the preset save dialogs.
 * actionListenerCallback looks each message string up in a static table and runs the matching
 * action; a string with no match goes to EditorMessages::reportUnknown. Saver pages are applied in
 * two steps: applyNode writes a page's toggles into the processor's enabled table, then writes its
 * ranges into the range table and moves knobs and parameters to match. When a name is saved, it is
 * checked, the user is asked before an existing preset is overwritten, and the file is written.
 * Each step rebinds the dialog's shared OK, Yes and No buttons, so what a click does depends on
 * the step shown before it.
 */
#include "editor/PluginEditor.h"

juce::String OlvaneAudioProcessorEditor::cantBeSavedText (const juce::String& name)
{
    return "Preset with name \"" + name + "\" can't be saved.";
}

juce::String OlvaneAudioProcessorEditor::alreadyExistsText (const juce::String& name)
{
    return "Preset with name \"" + name + "\" already exists. Overwrite it?";
}

// The five dialogs in one list, so showPresetModal can keep only one of them visible and
// closePresetModal can hide them all.
std::array<PresetSaveModal*, 5> OlvaneAudioProcessorEditor::presetModals()
{
    return { &mainPresetModal, &gatePresetModal, &eqPresetModal, &deEsserPresetModal, &compressorPresetModal };
}

// Dereferences gateEditor, deEsserEditor, compressorEditor and equalizerEditor, so those module
// editors must exist when this is called.
std::array<PresetBrowser*, 4> OlvaneAudioProcessorEditor::modulePresetBrowsers()
{
    return { &gateEditor->presetBrowser, &deEsserEditor->presetBrowser, &compressorEditor->presetBrowser,
             &equalizerEditor->getPresetBrowser() };
}

//==============================================================================
void OlvaneAudioProcessorEditor::actionListenerCallback (const juce::String& message)
{
    namespace Message = EditorMessages;
    using Editor = OlvaneAudioProcessorEditor;
    // The lambdas in the table capture nothing, so each one converts to a plain function pointer
    // and the table can be static.
    struct Action
    {
        const char* message;
        void (*run) (Editor&);
    };
    // Built once, on the first call; the lookup below uses the first entry whose message matches.
    static const Action actions[] = {
        { Message::closeParamChooserWindow, [] (Editor& e) { e.closeSetupWindow(); } },
        { Message::openParamSaver,
          [] (Editor& e)
          {
              // Index 0 with an empty module name, whereas the page messages pass 1 and their own
              // message string through showSetupWindowPage.
              e.parameterSaverWindow.setSingleNodeView (0, {});
              e.parameterSaverWindow.setVisible (true);
              e.parameterSaverWindow.setAlwaysOnTop (true);
              e.parameterSaverWindow.toFront (false);
          } },
        { Message::gatePage, [] (Editor& e) { e.showSetupWindowPage (Message::gatePage, SaverNodeIndex::gate); } },
        { Message::deEsserPage,
          [] (Editor& e) { e.showSetupWindowPage (Message::deEsserPage, SaverNodeIndex::deEsser); } },
        { Message::eqPage, [] (Editor& e) { e.showSetupWindowPage (Message::eqPage, SaverNodeIndex::eq); } },
        { Message::compressorPage,
          [] (Editor& e) { e.showSetupWindowPage (Message::compressorPage, SaverNodeIndex::compressor); } },
        { Message::applySingleNode,
          [] (Editor& e)
          {
              // Nothing to apply while no page is selected.
              if (auto* node = e.parameterSaverWindow.getSelectedNode())
                  e.applyNode (*node);
          } },
        { Message::applyAllNodes,
          [] (Editor& e)
          {
              // Every page is applied in the order of pages, each one fully before the next.
              for (auto* node : e.parameterSaverWindow.pages)
                  e.applyNode (*node);
          } },
        { Message::openPresetModal, [] (Editor& e) { e.openPresetModal (e.mainPresetModal); } },
        { Message::openGateModal, [] (Editor& e) { e.openPresetModal (e.gatePresetModal); } },
        { Message::openDeEsserModal, [] (Editor& e) { e.openPresetModal (e.deEsserPresetModal); } },
        { Message::openEqModal, [] (Editor& e) { e.openPresetModal (e.eqPresetModal); } },
        { Message::openCompModal, [] (Editor& e) { e.openPresetModal (e.compressorPresetModal); } },
        { Message::closePresetModal,
          [] (Editor& e)
          {
              // Hides the dialogs but leaves their typed text, unlike the cancel and OK handlers,
              // which also call clearInput.
              for (auto* dialog : e.presetModals())
                  dialog->setVisible (false);
          } },
    };
    // A match returns at once, so reportUnknown is reached only when no entry matched.
    for (const auto& action : actions)
        if (message == action.message)
            return action.run (*this);
    Message::reportUnknown (message);
}

void OlvaneAudioProcessorEditor::closeSetupWindow()
{
    parameterSaverWindow.setVisible (false);
    // dontSendNotification resets the toggle without running its listeners; the toggle is then
    // shown only while proButton is off.
    saverToggle.setToggleState (false, juce::dontSendNotification);
    saverToggle.setVisible (!proButton.getToggleState());
    // The toggle was set to off two lines above, so the window stays hidden.
    parameterSaverWindow.setVisible (saverToggle.getToggleState());
    // Files written meanwhile appear in the module menus.
    for (auto* browser : modulePresetBrowsers())
        browser->refreshPresetList();
}

// pageIndex indexes pageButtons without a bounds check; the callers pass SaverNodeIndex values.
// The nodes are refreshed first, so the selected page shows the processor's current tables.
void OlvaneAudioProcessorEditor::showSetupWindowPage (const juce::String& module, int pageIndex)
{
    parameterSaverWindow.refreshNodes (audioProcessor);
    parameterSaverWindow.setSingleNodeView (1, module);
    parameterSaverWindow.pageButtons[pageIndex]->triggerClick();
    parameterSaverWindow.setVisible (true);
    parameterSaverWindow.setAlwaysOnTop (true);
    parameterSaverWindow.toFront (false);
}

void OlvaneAudioProcessorEditor::mappingTablesLoaded()
{
    // Nodes are rebuilt from the newly loaded tables before they are applied, through the same
    // path as the applyAllNodes message.
    parameterSaverWindow.refreshNodes (audioProcessor);
    // Applied at once, so that a state saved right after the load holds what is heard.
    actionListenerCallback (EditorMessages::applyAllNodes);
    parameterSaverWindow.repaint();
}

//==============================================================================
void OlvaneAudioProcessorEditor::addPresetModal (PresetSaveModal& dialog)
{
    attachments.emplace_back (dialog, *this);
    // addChildComponent adds the dialog hidden; setVisible(false) keeps it hidden even if it was
    // shown earlier.
    addChildComponent (dialog);
    dialog.setVisible (false);
    dialog.setAlwaysOnTop (true);
}

void OlvaneAudioProcessorEditor::showPresetModal (PresetSaveModal& dialog)
{
    // The given dialog is the only one left visible; all four others are hidden.
    for (auto* other : presetModals())
        other->setVisible (other == &dialog);
    dialog.toFront (false);
}

void OlvaneAudioProcessorEditor::openPresetModal (PresetSaveModal& dialog)
{
    showPresetModal (dialog);
    // Shown first and then reset, so the dialog always opens in its initial state.
    dialog.reset();
}

void OlvaneAudioProcessorEditor::setPresetModalButtons()
{
    mainPresetModal.getCancelButton().onClick = [this]
    {
        mainPresetModal.setVisible (false);
        mainPresetModal.clearInput();
        presetBrowser.refreshPresetList();
    };
    mainPresetModal.getSaveButton().onClick = [this] { checkMainPresetName(); };

    // The pointers are captured by value into each Save handler, so the dialogs and browsers must
    // outlive those handlers.
    const std::pair<PresetSaveModal*, PresetBrowser*> modules[]
        = { { &gatePresetModal, &gateEditor->presetBrowser },
            { &deEsserPresetModal, &deEsserEditor->presetBrowser },
            { &eqPresetModal, &equalizerEditor->getPresetBrowser() },
            { &compressorPresetModal, &compressorEditor->presetBrowser } };
    for (const auto& [dialog, browser] : modules)
        dialog->getSaveButton().onClick = [this, dialog = dialog, browser = browser] { onSave (*dialog, *browser); };

    failureNotice.setHeadingShown (false);
    failureNotice.getOkButton().onClick = [this]
    {
        failureNotice.setVisible (false);
        presetBrowser.refreshPresetList();
    };
    addChildComponent (failureNotice);
    failureNotice.setAlwaysOnTop (true);
}

void OlvaneAudioProcessorEditor::showPresetFailure (const juce::String& text)
{
    failureNotice.showNotice (text);
    failureNotice.setVisible (true);
    failureNotice.toFront (false);
}

// Captures the dialog by reference; this is safe while the dialogs are members of the editor.
void OlvaneAudioProcessorEditor::showWriteFailure (PresetSaveModal& dialog)
{
    // The typed name stays, so that another one can be tried.
    dialog.getOkButton().onClick = [&dialog] { dialog.showNameInput(); };
    dialog.showNotice (cantBeSavedText (dialog.getTypedName()));
}

void OlvaneAudioProcessorEditor::checkMainPresetName()
{
    const auto name = mainPresetModal.getTypedName();
    // The check ignores case, so a name such as "my clear all" is rejected as well. In that case
    // OK closes the dialog and clears the name, unlike a failed write, which keeps it.
    if (name.containsIgnoreCase ("Clear All") || !keffa_core::isSavablePresetName (name))
    {
        mainPresetModal.getOkButton().onClick = [this]
        {
            mainPresetModal.setVisible (false);
            mainPresetModal.clearInput();
            presetBrowser.refreshPresetList();
        };
        mainPresetModal.showNotice (cantBeSavedText (name));
        return;
    }

    // The lambda is copied into the Yes handler. saveMainPreset reads the typed name again at
    // click time, so the name that was confirmed is the one written.
    const auto saveAndClose = [this]
    {
        if (!saveMainPreset())
            return showWriteFailure (mainPresetModal);
        mainPresetModal.setVisible (false);
        mainPresetModal.clearInput();
    };
    if (presetBrowser.presetExists (name))
    {
        mainPresetModal.getYesButton().onClick = saveAndClose;
        // No goes back to name entry without saving.
        mainPresetModal.getNoButton().onClick = [this] { mainPresetModal.showNameInput(); };
        mainPresetModal.showQuestion (alreadyExistsText (name));
        return;
    }
    saveAndClose();
}

// The name is checked again here, and the list is refreshed whether or not the write succeeded.
bool OlvaneAudioProcessorEditor::saveMainPreset()
{
    auto& bar = presetBrowser;
    const auto name = mainPresetModal.getTypedName();
    auto saved = false;
    if (keffa_core::isSavablePresetName (name))
    {
        // An existing preset of that name (in any letter case) is the one overwritten.
        auto file = bar.findUserPreset (name);
        // A default juce::File means that no user preset of that name was found, so a new file
        // NAME.xml is made in the user folder.
        if (file == juce::File())
            file = bar.getUserPresetFolder().getChildFile (name + ".xml");
        saved = bar.writePresetFile (file);
    }
    bar.refreshPresetList();
    return saved;
}

// Same flow as checkMainPresetName, but for one module's dialog and browser. The rejection handler
// refreshes that module's browser before it hides the dialog.
void OlvaneAudioProcessorEditor::onSave (PresetSaveModal& dialog, PresetBrowser& browser)
{
    const auto name = dialog.getTypedName();
    if (name.containsIgnoreCase ("Clear All") || !keffa_core::isSavablePresetName (name))
    {
        dialog.getOkButton().onClick = [&dialog, &browser]
        {
            browser.refreshPresetList();
            dialog.setVisible (false);
            dialog.clearInput();
        };
        dialog.showNotice (cantBeSavedText (name));
        return;
    }
    if (browser.presetExists (name))
    {
        dialog.getYesButton().onClick = [this, &dialog, &browser] { writeConfirmedModulePreset (dialog, browser); };
        dialog.getNoButton().onClick = [&dialog] { dialog.showNameInput(); };
        dialog.showQuestion (alreadyExistsText (name));
        return;
    }
    writeConfirmedModulePreset (dialog, browser);
}

// If a preset of that name already exists, its file is overwritten through saveModulePresetTo;
// otherwise saveModulePreset writes NAME.xml. The dialog closes only when the write succeeds.
void OlvaneAudioProcessorEditor::writeConfirmedModulePreset (PresetSaveModal& dialog, PresetBrowser& browser)
{
    const auto name = dialog.getTypedName();
    auto saved = false;
    if (keffa_core::isSavablePresetName (name))
    {
        const auto existing = browser.findUserPreset (name);
        saved = existing != juce::File() ? browser.saveModulePresetTo (existing)
                                         : browser.saveModulePreset (name + ".xml");
    }
    browser.refreshPresetList();
    if (!saved)
        return showWriteFailure (dialog);
    dialog.setVisible (false);
    dialog.clearInput();
}

//==============================================================================
void OlvaneAudioProcessorEditor::applyNode (SaverNode& node)
{
    // Flags go first, because applyNodeRanges reads mappingEnabled to decide whether knobs and
    // parameters move.
    applyNodeScalingFlags (node);
    applyNodeRanges (node);
}

void OlvaneAudioProcessorEditor::applyNodeScalingFlags (SaverNode& node)
{
    audioProcessor.writeMappings (
        [&node] (MappingRangeTable&, juce::HashMap<juce::String, bool>& enabled)
        {
            // Only names already in the enabled table are updated; a toggle whose name has no
            // entry is ignored.
            for (auto* toggle : node.toggles)
                if (enabled.contains (toggle->getName()))
                    enabled.set (toggle->getName(), toggle->getToggleState());
        });
}

void OlvaneAudioProcessorEditor::applyNodeRanges (SaverNode& node)
{
    const auto contains
        = [] (const auto& ids, const juce::String& id) { return std::find (ids.begin(), ids.end(), id) != ids.end(); };
    // May be null, in which case the macro point below falls back to normalised 0.
    auto* macro = audioProcessor.apvts.getParameter (ParameterId::olvane);

    // Each row is an id paired with a (start, end) pair, both cast to float.
    for (const auto& row : node.getRanges())
    {
        const auto& id = row.first;
        const auto start = (float)row.second.first;
        const auto end = (float)row.second.second;

        juce::Slider* knob = nullptr;
        // The knob is found by list membership. Ids containing "EQ_" have no knob and go straight
        // into the range table. An id matching none of these leaves knob null and is skipped
        // below.
        if (contains (gateParameterIds, id))
            knob = getGateKnobForParameter (id);
        else if (contains (compressorParameterIds, id))
            knob = getCompressorKnobForParameter (id);
        else if (contains (deEsserParameterIds, id))
            knob = getDeEsserKnobForParameter (id);
        else if (id.contains ("EQ_"))
        {
            audioProcessor.writeMappings (
                [&] (MappingRangeTable& ranges, juce::HashMap<juce::String, bool>&)
                {
                    // An existing range keeps its other fields; a new id starts from a
                    // default-constructed range.
                    auto range = ranges.contains (id) ? ranges[id] : ModdedNormalisableRange<float>();
                    range.start = start;
                    range.end = end;
                    ranges.set (id, range);
                });
            continue;
        }
        auto* parameter = audioProcessor.apvts.getParameter (id);
        if (knob == nullptr || parameter == nullptr)
            continue;

        ModdedNormalisableRange<float> range;
        bool enabled = false;
        {
            // Read under mappingLock into local copies, so the lock is not held while knobs and
            // parameters change; writes go through writeMappings.
            const juce::ScopedLock lock (audioProcessor.mappingLock);
            if (audioProcessor.mappingRanges.contains (id))
                range = audioProcessor.mappingRanges[id];
            enabled = audioProcessor.mappingEnabled.contains (id) && audioProcessor.mappingEnabled[id];
        }
        range.start = start;
        range.end = end;

        if (!enabled)
        {
            // With the mapping disabled, the knob spans the parameter's whole range. The new range
            // is stored, but the value is not touched.
            const auto& own = parameter->getNormalisableRange();
            knob->setRange (own.start, own.end, 0.0);
            audioProcessor.writeMappings ([&] (MappingRangeTable& ranges, juce::HashMap<juce::String, bool>&)
                                          { ranges.set (id, range); });
            continue;
        }

        // A knob outside the new range moves to the point of the range that the macro knob selects.
        auto value = (float)knob->getValue();
        const auto macroPoint = [&]
        { return range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, macro != nullptr ? macro->getValue() : 0.0f)); };
        // For example, with start 0.2, end 0.6 and the knob at 0.8, the value is past the end and
        // becomes the range's point at the macro's normalised value; a knob at 0.4 keeps its
        // value.
        if (value > end)
            value = macroPoint();
        if (start > value)
            value = macroPoint();

        audioProcessor.writeMappings ([&] (MappingRangeTable& ranges, juce::HashMap<juce::String, bool>&)
                                      { ranges.set (id, range); });

        // The parameter takes the value itself, heard by the host and the parameter tree alike.
        knob->setRange (start, end, 0.0);
        // The gesture brackets the change, so the host receives a single begin, value and end.
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        parameter->endChangeGesture();
        // The parameter already holds the value, so the knob is updated without notifying its
        // listeners.
        knob->setValue (value, juce::dontSendNotification);
    }
}
