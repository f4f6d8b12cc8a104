/*
 * Keeps the processor's whole-plug-in preset state: a per-instance copy of each registered factory
 * preset's bytes beside its name, and the user preset folder. The folder is read back from the
 * processor's "presetFolder" UI property, with the cached folder as fallback.
 * ensureUserPresetFolder creates the Documents folder, records it in both places and rewrites
 * "Clear All.xml" from the compiled-in factory list. applyClearAll loads the registered copy
 * instead.
 */
#include "presets/MainPresetLibrary.h"

#include "presets/PresetFiles.h"
#include "processor/FactoryPresets.h"
#include "processor/PluginProcessor.h"

namespace keffa_core
{

namespace
{
const juce::Identifier presetFolderProperty { "presetFolder" };
const juce::String clearAllPresetName { "Clear All" };
const juce::String presetFolderName { "Olvane" };
} // namespace

MainPresetLibrary::MainPresetLibrary (OlvaneAudioProcessor& processorToUse) : processor (processorToUse)
{
    // At this point the cache is still an empty File, so the result is the stored property's
    // folder or that empty File.
    userPresetFolder = getUserPresetFolder();
}

juce::File MainPresetLibrary::getUserPresetFolder() const
{
    // The property wins only when it is a non-empty absolute path; an empty or relative value
    // falls back to the cached folder.
    const auto folder = processor.uiVariables.getProperty (presetFolderProperty).toString();
    if (folder.isNotEmpty() && juce::File::isAbsolutePath (folder))
        return juce::File (folder);
    return userPresetFolder;
}

void MainPresetLibrary::ensureUserPresetFolder()
{
    const auto folder
        = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile (presetFolderName);
    if (!folder.isDirectory())
        folder.createDirectory();

    userPresetFolder = folder;
    processor.uiVariables.setProperty (presetFolderProperty, folder.getFullPathName(), nullptr);

    // The reset preset is rewritten on every start and import, whatever the user did to it.
    for (const auto& preset : getOlvaneFactoryPresets())
    {
        // Only the first factory entry named "Clear All" that has bytes is written; entries with
        // null data are passed over.
        if (preset.name == clearAllPresetName && preset.data != nullptr)
        {
            folder.getChildFile (clearAllPresetName + ".xml").replaceWithData (preset.data, preset.size);
            break;
        }
    }
}

void MainPresetLibrary::clearLists()
{
    factoryPresetData.clear();
    factoryPresetNames.clear();
}

void MainPresetLibrary::addFactoryPreset (const void* data, size_t size, const juce::String& name)
{
    // A null pointer gives an empty block instead of a copy from null, so the block still sits at
    // the same index as its name.
    factoryPresetData.add (new juce::MemoryBlock (data, data != nullptr ? size : 0));
    factoryPresetNames.add (name);
}

bool MainPresetLibrary::writePresetFile (const juce::File& file)
{
    // An unsavable file name is refused before the processor builds its preset tree.
    return isSavablePresetFileName (file.getFileName()) && writePresetTree (processor.createPresetTree(), file);
}

int MainPresetLibrary::applyClearAll()
{
    // findFactoryPreset gives -1 when the name is absent, and OwnedArray's operator[] returns null
    // out of range, so a missing or unreadable preset returns 0.
    if (const auto* data = getFactoryPresetData (findFactoryPreset (clearAllPresetName)))
        if (const auto document = readPresetData (*data); document.root != nullptr)
            return processor.loadPreset (*document.root);
    return 0;
}

} // namespace keffa_core
