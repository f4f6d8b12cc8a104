/*
 * A per-module preset menu that lists "Clear All", the user's XML files from one module's
 * sub-folder and the browser's own copy of the factory presets, and loads a picked item into that
 * module only. moduleIndex selects the module tag, the save message and the preset tree to write.
 * loadItem assumes the ids laid out by refreshPresetList: 1 is "Clear All", then one per user
 * file, then the factory items. Every load passes through applyModuleElement, which checks the
 * document before resetting the module's mappings and sends problems to onFailure. copyPresetLists
 * does not rebuild the menu, so its names appear on the next refreshPresetList.
 */
#include "presets/PresetBrowser.h"

#include "editor/EditorMessages.h"
#include "presets/MainPresetLibrary.h"
#include "processor/PluginProcessor.h"

using keffa_core::PresetDocument;
using keffa_core::PresetProblem;

namespace
{
const juce::Identifier presetFolderProperty { "presetFolder" };
const juce::String clearAllPresetName { "Clear All" };
const juce::String presetFilePattern { "*.xml" };
// Indexed by moduleIndex, in the same order as the switch in saveModulePresetTo: gate, de-esser,
// equalizer, compressor.
const char* const saveMessages[4] = { EditorMessages::openGateModal, EditorMessages::openDeEsserModal,
                                      EditorMessages::openEqModal, EditorMessages::openCompModal };
} // namespace

PresetBrowser::PresetBrowser (const juce::String& name, OlvaneAudioProcessor& processorToUse)
    : processor (processorToUse)
{
    setName (name);
    setPresetMenuProps();
    menu.setJustificationType (juce::Justification::centred);

    // A juce::ValueTree copy refers to the same shared data, so a later change to "presetFolder"
    // on the processor is seen through uiValues.
    uiValues = processor.uiVariables;
    const auto folder = uiValues.getProperty (presetFolderProperty).toString();
    if (folder.isNotEmpty())
        presetFolderPath = folder;

    // Creates Documents/Olvane with its four module sub-folders and sets presetFolderPath to that
    // folder.
    ensureModuleFolders();
}

PresetBrowser::~PresetBrowser()
{
    menu.detach();
    fileChooser.reset();
}

void PresetBrowser::setPresetMenuProps()
{
    const char* const placeholders[]
        = { "Clear All", "Club", "Country", "Pop", "Rock", "Select Custom...", "Save Preset" };
    for (int i = 0; i < (int)std::size (placeholders); ++i)
        menu.addItem (placeholders[i], i + 1);

    menu.setTextWhenNothingSelected (getName());
    addAndMakeVisible (menu);
    menu.attachTo (*this);
}

void PresetBrowser::copyPresetLists (const keffa_core::MainPresetLibrary& source)
{
    // Each block is copied, so the browser owns its bytes apart from the library; a null entry
    // becomes an empty block so names and data stay paired by index.
    factoryData.clearQuick();
    factoryNames.clearQuick();
    for (int i = 0; i < source.getNumFactoryPresets(); ++i)
    {
        const auto* data = source.getFactoryPresetData (i);
        factoryData.add (data != nullptr ? *data : juce::MemoryBlock());
        factoryNames.add (source.getFactoryPresetName (i));
    }
}

void PresetBrowser::setModuleIndex (int index)
{
    setModuleIndexWithoutScan (index);
    refreshPresetList();
}

void PresetBrowser::setModuleIndexWithoutScan (int index)
{
    // Clamped to 0..3, so an index of 7 becomes 3 (compressor) and saveMessages is never read out
    // of range.
    moduleIndex = juce::jlimit (0, 3, index);
}

juce::String PresetBrowser::getModuleTag() const
{
    return keffa_core::presetModuleTags[moduleIndex];
}

juce::String PresetBrowser::saveMessage() const
{
    return saveMessages[moduleIndex];
}

//==============================================================================
juce::File PresetBrowser::userPresetFolder() const
{
    // The shared property is tried first, then presetFolderPath; the first non-empty absolute path
    // wins, else Documents/Olvane.
    for (const auto& path : { uiValues.getProperty (presetFolderProperty).toString(), presetFolderPath })
        if (path.isNotEmpty() && juce::File::isAbsolutePath (path))
            return juce::File (path);
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Olvane");
}

juce::File PresetBrowser::getModuleFolder() const
{
    return userPresetFolder().getChildFile (getModuleTag());
}

void PresetBrowser::ensureModuleFolders()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Olvane");
    if (!folder.isDirectory())
        folder.createDirectory();
    for (const auto* tag : { "Gate", "DeEsser", "Compressor", "Equalizer" })
        if (!folder.getChildFile (tag).isDirectory())
            folder.getChildFile (tag).createDirectory();
    presetFolderPath = folder.getFullPathName();
}

bool PresetBrowser::saveModulePreset (const juce::String& nameOrPath)
{
    // Only the last part of a path is the name; a Linux file name cannot hold a slash either.
    auto fileName = nameOrPath.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
    if (!fileName.contains (".xml"))
        fileName += ".xml";
    return saveModulePresetTo (getModuleFolder().getChildFile (fileName));
}

bool PresetBrowser::saveModulePresetTo (const juce::File& file)
{
    // An unsavable name is refused before any preset tree is built.
    if (!keffa_core::isSavablePresetFileName (file.getFileName()))
        return false;

    juce::ValueTree tree;
    // Indices 0, 1 and 2 are gate, de-esser and equalizer; any other value writes the compressor
    // tree.
    switch (moduleIndex)
    {
    case 0:
        tree = processor.createGatePresetTree();
        break;
    case 1:
        tree = processor.createDeEsserPresetTree();
        break;
    case 2:
        tree = processor.createEqualizerPresetTree();
        break;
    default:
        tree = processor.createCompressorPresetTree();
        break;
    }
    return keffa_core::writePresetTree (tree, file);
}

bool PresetBrowser::presetExists (const juce::String& name) const
{
    return findUserPreset (name) != juce::File();
}

juce::File PresetBrowser::findUserPreset (const juce::String& name) const
{
    // The scanned list is searched first, then the module folder on disk, which also finds files
    // saved after the last scan.
    if (const auto listed = keffa_core::findPresetFileNamed (userPresetFiles, name); listed != juce::File())
        return listed;
    return keffa_core::findPresetFileOnDisk (getModuleFolder(), name);
}

//==============================================================================
void PresetBrowser::report (PresetProblem problem, const juce::String& fileName) const
{
    // PresetProblem::none reports nothing; the message names the title if set, else the component
    // name.
    if (problem != PresetProblem::none && onFailure != nullptr)
        onFailure (keffa_core::describePresetProblem (problem, fileName, title.isNotEmpty() ? title : getName()));
}

bool PresetBrowser::applyModuleElement (const PresetDocument& document, const juce::XmlElement* element,
                                        const juce::String& fileName)
{
    // Read and checked before anything changes: a preset that cannot be loaded keeps the module's mapping.
    auto problem = document.problem;
    // A document-level problem is kept as it is; otherwise the element must exist, carry this
    // module's tag in any case and pass isLoadablePreset, or the result is noPreset.
    if (problem == PresetProblem::none
        && (element == nullptr || !element->getTagName().equalsIgnoreCase (getModuleTag())
            || !keffa_core::isLoadablePreset (*element)))
        problem = PresetProblem::noPreset;

    const auto applied = problem == PresetProblem::none;
    if (applied)
    {
        // The module's mappings are reset and published only after the checks pass, then the
        // preset is loaded.
        processor.resetModuleMappings (moduleIndex);
        processor.publishMappings();
        // A positive count of unusable values is reported, yet the preset still counts as applied.
        if (processor.loadModulePreset (*element) > 0)
            problem = PresetProblem::unusableValues;
    }
    report (problem, fileName);
    return applied;
}

bool PresetBrowser::loadModulePresetFile (const juce::File& file, const juce::String& tag)
{
    const auto document = keffa_core::readPresetFile (file);
    const auto* element = document.root != nullptr ? keffa_core::findModuleElement (*document.root, tag) : nullptr;
    return applyModuleElement (document, element, file.getFileName());
}

bool PresetBrowser::loadModuleSection (const juce::File& file, const juce::String& childTag)
{
    const auto document = keffa_core::readPresetFile (file);
    const juce::XmlElement* element = nullptr;
    if (document.root != nullptr)
        element
            = childTag.isEmpty() ? document.root.get() : keffa_core::findChildIgnoringCase (*document.root, childTag);
    return applyModuleElement (document, element, file.getFileName());
}

juce::File PresetBrowser::findTopLevelUserFile (const juce::String& displayName) const
{
    const auto folder = getModuleFolder();
    const auto fileName = displayName + ".xml";
    // Only files directly in the module folder match, by case-insensitive name: "Rock" finds
    // "rock.xml" there but not in a sub-folder.
    for (const auto& file : userPresetFiles)
        if (file.getParentDirectory() == folder && file.getFileName().equalsIgnoreCase (fileName))
            return file;
    return {};
}

void PresetBrowser::loadItem (int id)
{
    const auto numUserFiles = userPresetFiles.size();
    const auto tag = getModuleTag();

    // User items load their own file, whichever sub-folder it is in.
    if (id >= 2 && id <= numUserFiles + 1)
    {
        loadModulePresetFile (userPresetFiles[id - 2], tag);
        return;
    }

    // "Clear All" and the factory items: a user file of that name directly in the module folder wins.
    const auto factoryIndex = id == 1 ? factoryNames.indexOf (clearAllPresetName, true) : id - numUserFiles - 2;
    // Factory ids past the end of the list do nothing.
    if (id != 1 && !juce::isPositiveAndBelow (factoryIndex, factoryNames.size()))
        return;
    const auto name = id == 1 ? clearAllPresetName : factoryNames[factoryIndex];
    if (const auto userFile = findTopLevelUserFile (name); userFile != juce::File())
    {
        loadModulePresetFile (userFile, tag);
        return;
    }
    if (!juce::isPositiveAndBelow (factoryIndex, factoryData.size()))
        return;

    const auto document = keffa_core::readPresetData (factoryData.getReference (factoryIndex));
    const auto* element = document.root != nullptr ? keffa_core::findModuleElement (*document.root, tag) : nullptr;
    applyModuleElement (document, element, name);
}

void PresetBrowser::reportFolderProblems() const
{
    if (folderProblems.isNotEmpty() && onFailure != nullptr)
        onFailure (folderProblems);
}

//==============================================================================
void PresetBrowser::refreshPresetList()
{
    // The list is emptied first, so no stale file can be picked while the new scan replaces it.
    userPresetFiles.clear();

    auto scan = keffa_core::scanPresetFolder (getModuleFolder(), true);
    userPresetFiles = std::move (scan.files);
    // Refused entries are only described here; reportFolderProblems passes them to onFailure
    // later.
    folderProblems = keffa_core::describeRefusedEntries (scan);

    // "Clear All" is id 1, the files follow from 2.
    juce::StringArray userNames { clearAllPresetName };
    for (const auto& file : userPresetFiles)
        userNames.add (keffa_core::presetDisplayName (file));
    // "Clear All" is passed as the first user name so it takes id 1 ahead of the files.
    menu.rebuild (userNames, factoryNames);
}

void PresetBrowser::onMenuChanged()
{
    const auto id = menu.getSelectedId();
    const auto pick = menu.pickFor (id);

    if (pick == keffa_core::Menu::Pick::save)
        sendActionMessage (saveMessage());
    else if (pick == keffa_core::Menu::Pick::load)
        importPreset();
    else if (pick == keffa_core::Menu::Pick::preset)
    {
        // Only real preset picks become the previous selection; save and import picks leave it
        // unchanged.
        previousSelectedId = id;
        loadItem (id);
    }

    // Whatever happened, the menu shows the title and selects nothing, even when an item has the title's name.
    keffa_core::showTextWithoutSelection (menu, title);
}

void PresetBrowser::importPreset()
{
    // The SafePointer makes a callback that arrives after this browser is deleted do nothing.
    auto onChosen = [safeThis = juce::Component::SafePointer<PresetBrowser> (this)] (const juce::File& file)
    {
        // A cancelled import changes nothing.
        if (safeThis != nullptr && file != juce::File())
            safeThis->loadImportedPreset (file);
    };

    const juce::String chooserTitle ("Loading Custom Presets..");
    // When chooseFile is set it replaces the native chooser and receives the same title, folder,
    // pattern and callback.
    if (chooseFile != nullptr)
        chooseFile (chooserTitle, getModuleFolder(), presetFilePattern, std::move (onChosen));
    else
        keffa_core::launchNativePresetChooser (fileChooser, chooserTitle, getModuleFolder(), presetFilePattern,
                                               std::move (onChosen));
}

void PresetBrowser::loadImportedPreset (const juce::File& file)
{
    loadModulePresetFile (file, getModuleTag());
}

void PresetBrowser::resized()
{
    // The menu fills the whole component.
    menu.setBounds (getLocalBounds());
}
