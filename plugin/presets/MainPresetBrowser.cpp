/*
 * Implements the whole-plug-in preset bar: "Prev" and "Next" buttons around a Menu, a scan of the
 * user preset folder into presetItems whose order matches the menu's ids, and loading that reads
 * and checks a preset before handing it to the processor. Menu changes go through onMenuChanged,
 * which asks for the save dialog, imports a file, or loads the picked item. Each load rescans,
 * which drops the menu's selection, so library.lastPickedId keeps the last pick for stepping.
 * Scanning happens lazily, when stepping finds no scan yet. Problems reach the editor through
 * onFailure.
 */
#include "presets/MainPresetBrowser.h"

#include "editor/EditorMessages.h"
#include "processor/PluginProcessor.h"

namespace keffa_core
{

namespace
{
// Key in processor.uiVariables under which storeMenuSelection keeps the menu's selected item
// index.
const juce::Identifier presetMenuProperty { "presetMenu" };
// User files with this display name, letter case ignored, are listed before all other user files.
const juce::String clearAllPresetName { "Clear All" };
const juce::String presetComponentId { "Preset" };
const juce::String wholePresetTitle { "Olvane" };
const juce::String presetFilePattern { "*.xml" };
} // namespace

MainPresetBrowser::MainPresetBrowser (OlvaneAudioProcessor& processorToUse)
    : processor (processorToUse), library (processorToUse.presetLibrary)
{
    setName (presetComponentId);
    setComponentID (presetComponentId);
    menu.setJustificationType (juce::Justification::centred);

    initButtons();

    addAndMakeVisible (menu);
    menu.setComponentID (presetComponentId);
    menu.setTextWhenNothingSelected ("Presets");
    menu.attachTo (*this);
}

MainPresetBrowser::~MainPresetBrowser()
{
    // Undoes the constructor's attachTo before the members are destroyed.
    menu.detach();
    fileChooser.reset();
}

void MainPresetBrowser::initButtons()
{
    for (const auto& name : buttonNames)
    {
        auto* button = buttons.add (new TextButton (name));
        button->setColours();
        button->setComponentID (presetComponentId);
        addAndMakeVisible (button);
    }

    // Click handlers are wired only for names found among the buttons made above.
    if (const auto prev = findButtonIndex ("Prev"); prev >= 0)
        buttons[prev]->onClick = [this] { selectPrevious(); };
    if (const auto next = findButtonIndex ("Next"); next >= 0)
        buttons[next]->onClick = [this] { selectNext(); };
}

int MainPresetBrowser::findButtonIndex (const juce::String& name) const
{
    // Searches from the back, so with duplicate names the button added last is found.
    for (int i = buttons.size(); --i >= 0;)
        if (buttons[i]->getName() == name)
            return i;
    return -1;
}

juce::TextButton* MainPresetBrowser::getButton (const juce::String& name) const
{
    const auto index = findButtonIndex (name);
    return index >= 0 ? buttons[index] : nullptr;
}

//==============================================================================
bool MainPresetBrowser::presetExists (const juce::String& name) const
{
    // A default File stands for "not found".
    return findUserPreset (name) != juce::File();
}

juce::File MainPresetBrowser::findUserPreset (const juce::String& name) const
{
    // The last scan's list is checked first; the folder on disk is searched only when the list has
    // no match.
    if (const auto listed = findPresetFileNamed (userPresetFiles, name); listed != juce::File())
        return listed;
    return findPresetFileOnDisk (library.getUserPresetFolder(), name);
}

//==============================================================================
void MainPresetBrowser::report (PresetProblem problem, const juce::String& fileName) const
{
    // PresetProblem::none is never reported, and without an onFailure handler problems are
    // dropped.
    if (problem != PresetProblem::none && onFailure != nullptr)
        onFailure (describePresetProblem (problem, fileName, wholePresetTitle));
}

bool MainPresetBrowser::loadPresetFile (const juce::File& file)
{
    const auto document = readPresetFile (file);
    auto problem = document.problem;
    if (problem == PresetProblem::none && !isLoadablePreset (*document.root))
        problem = PresetProblem::noPreset;

    // A positive result from loadPreset is reported as unusableValues, but the preset still counts
    // as applied because the rest of it loaded.
    const auto applied = problem == PresetProblem::none;
    if (applied && processor.loadPreset (*document.root) > 0)
        problem = PresetProblem::unusableValues;

    report (problem, file.getFileName());
    refreshPresetList();
    return applied;
}

PresetDocument MainPresetBrowser::readItem (const PresetItem& item) const
{
    // A negative factoryIndex marks a user file. A factory index with no data yields a default
    // PresetDocument.
    if (item.factoryIndex >= 0)
    {
        if (const auto* data = library.getFactoryPresetData (item.factoryIndex))
            return readPresetData (*data);
        return {};
    }
    return readPresetFile (item.file);
}

juce::String MainPresetBrowser::itemFileName (const PresetItem& item) const
{
    return item.factoryIndex >= 0 ? library.getFactoryPresetName (item.factoryIndex) : item.file.getFileName();
}

void MainPresetBrowser::loadSelectedPreset (int id)
{
    // Ids are 1-based: id 1 is presetItems[0]. Id 0, meaning nothing selected, and any id past the
    // items return without loading.
    if (!juce::isPositiveAndBelow (id - 1, presetItems.size()))
        return;

    // The picked preset is read and checked before anything changes: a preset that cannot be loaded leaves
    // the sound as it was.
    const auto item = presetItems.getReference (id - 1);
    const auto document = readItem (item);
    auto problem = document.problem;
    if (problem == PresetProblem::none && !isLoadablePreset (*document.root))
        problem = PresetProblem::noPreset;

    if (problem == PresetProblem::none)
    {
        library.applyClearAll();
        if (processor.loadPreset (*document.root) > 0)
            problem = PresetProblem::unusableValues;
    }

    report (problem, itemFileName (item));
    refreshPresetList();
}

void MainPresetBrowser::reportFolderProblems() const
{
    if (folderProblems.isNotEmpty() && onFailure != nullptr)
        onFailure (folderProblems);
}

//==============================================================================
void MainPresetBrowser::refreshPresetList()
{
    userPresetFiles.clear();
    presetItems.clear();

    const auto scan = scanPresetFolder (library.getUserPresetFolder(), false);
    const auto& files = scan.files;
    folderProblems = describeRefusedEntries (scan);
    // Marks the list as built, so step rescans only before the first scan.
    scanned = true;

    juce::StringArray userNames;
    // Two passes put "Clear All" first. For example, files A, Clear All and B get ids 1, 2 and 3
    // as Clear All, A and B.
    for (const auto clearAllPass : { true, false })
    {
        for (const auto& file : files)
        {
            if (presetDisplayName (file).equalsIgnoreCase (clearAllPresetName) != clearAllPass)
                continue;
            userPresetFiles.add (file);
            presetItems.add ({ file, -1 });
            userNames.add (presetDisplayName (file));
        }
    }

    // Factory items follow the user items with an empty File. With 3 user files, factory preset 0
    // gets id 4.
    juce::StringArray factoryNames;
    for (int i = 0; i < library.getNumFactoryPresets(); ++i)
    {
        presetItems.add ({ juce::File(), i });
        factoryNames.add (library.getFactoryPresetName (i));
    }
    menu.rebuild (userNames, factoryNames);
}

void MainPresetBrowser::onMenuChanged()
{
    const auto id = menu.getSelectedId();
    const auto pick = menu.pickFor (id);
    if (pick == Menu::Pick::nothing)
        return;

    if (pick == Menu::Pick::save)
    {
        sendActionMessage (EditorMessages::openPresetModal);
        // Reselects the previous pick without notification, so "Save" doesn't stay shown and the
        // change doesn't run again.
        menu.setSelectedId (library.lastPickedId, juce::dontSendNotification);
    }
    else if (pick == Menu::Pick::load)
    {
        importPreset();
    }
    else
    {
        // Kept before loading, because the rescan inside loadSelectedPreset clears the selection.
        library.lastPickedId = id;
        loadSelectedPreset (id);
        storeMenuSelection();
    }
}

void MainPresetBrowser::selectAndLoad (int id)
{
    // The async notification runs onMenuChanged later, and that does the load. The index is stored
    // now.
    menu.setSelectedId (id, juce::sendNotificationAsync);
    storeMenuSelection();
}

void MainPresetBrowser::selectPrevious()
{
    step (-1);
}

void MainPresetBrowser::selectNext()
{
    step (1);
}

// Every load rescans and so drops the selection: with nothing selected, stepping goes on from the last pick.
void MainPresetBrowser::step (int direction)
{
    if (!scanned)
        refreshPresetList();
    const auto lastPresetId = menu.lastPresetId();
    // Below 1 means there are no preset items to step over.
    if (lastPresetId < 1)
        return;
    auto id = menu.getSelectedId();
    if (id == 0)
        id = library.lastPickedId;
    if (direction < 0)
        selectAndLoad (id >= 2 ? juce::jmin (id - 1, lastPresetId) : lastPresetId);
    else
        selectAndLoad (id + 1 <= lastPresetId ? id + 1 : 1);
}

void MainPresetBrowser::importPreset()
{
    ensureUserPresetFolder();

    // The chooser can finish after the browser is gone, so the SafePointer is checked before each
    // use.
    auto onChosen = [safeThis = juce::Component::SafePointer<MainPresetBrowser> (this)] (const juce::File& file)
    {
        if (safeThis == nullptr)
            return;
        // A cancelled import loads nothing; the rescan lets "Load" be picked again.
        if (file == juce::File())
            safeThis->refreshPresetList();
        else
            safeThis->loadPresetFile (file);
    };

    const juce::String title ("Loading Custom Preset..");
    const auto folder = library.getUserPresetFolder();
    if (chooseFile != nullptr)
        chooseFile (title, folder, presetFilePattern, std::move (onChosen));
    else
        launchNativePresetChooser (fileChooser, title, folder, presetFilePattern, std::move (onChosen));
}

void MainPresetBrowser::storeMenuSelection()
{
    processor.uiVariables.setProperty (presetMenuProperty, menu.getSelectedItemIndex(), nullptr);
}

void MainPresetBrowser::resized()
{
    const auto w = (float)getWidth();
    const auto h = getHeight();
    // The menu starts at h + 3 and is w - 2h - 3 wide, leaving an h by h square for "Prev" and the
    // rest for "Next". Width 300 and height 20 give a menu from 23 to 280 and "Next" from 280 to
    // 300.
    menu.setBounds (h + 3, 0, (int)(w - 2.0f * (float)h - 3.0f), h);

    // The strips the menu leaves: "Prev" on its left, "Next" on its right.
    if (auto* prev = getButton ("Prev"))
        prev->setBounds (0, 0, h, h);
    if (auto* next = getButton ("Next"))
        next->setBounds (menu.getRight(), 0, juce::jmax (0, getWidth() - menu.getRight()), h);
}

} // namespace keffa_core
