#include "presets/MainPresetBrowser.h"

#include "processor/FactoryPresets.h"
#include "processor/PluginProcessor.h"
#include "processor/StateBlock.h"

namespace keffa_core
{

namespace
{
const juce::Identifier presetFolderProperty { "presetFolder" };
const juce::String clearAllPresetName { "Clear All" };
} // namespace

MainPresetBrowser::MainPresetBrowser (OlvaneAudioProcessor& processorToUse) : processor (processorToUse)
{
    setName ("Preset");

    const auto folder = processor.uiVariables.getProperty (presetFolderProperty).toString();
    if (folder.isNotEmpty() && juce::File::isAbsolutePath (folder))
        userPresetFolder = juce::File (folder);
}

MainPresetBrowser::~MainPresetBrowser() = default;

void MainPresetBrowser::ensureUserPresetFolder()
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Olvane");
    if (!folder.isDirectory())
        folder.createDirectory();

    userPresetFolder = folder;
    processor.uiVariables.setProperty (presetFolderProperty, folder.getFullPathName(), nullptr);

    // The reset preset is rewritten on every start, whatever the user did to it.
    for (const auto& preset : getOlvaneFactoryPresets())
    {
        if (preset.name == clearAllPresetName && preset.data != nullptr)
        {
            folder.getChildFile (clearAllPresetName + ".xml").replaceWithData (preset.data, preset.size);
            break;
        }
    }
}

void MainPresetBrowser::clearLists()
{
    factoryPresetData.clear();
    factoryPresetNames.clear();
    userPresetFiles.clear();
    userPresetNames.clear();
}

void MainPresetBrowser::addFactoryPreset (const void* data, size_t size, const juce::String& name)
{
    factoryPresetData.add (new juce::MemoryBlock (data, data != nullptr ? size : 0));
    factoryPresetNames.add (name);
}

const juce::MemoryBlock* MainPresetBrowser::getFactoryPresetData (int index) const
{
    return factoryPresetData[index];
}

bool MainPresetBrowser::presetExists (const juce::String& name) const
{
    const auto fileName = name + ".xml";
    for (const auto& file : userPresetFiles)
        if (file.getFileName().equalsIgnoreCase (fileName))
            return true;
    return false;
}

void MainPresetBrowser::writePresetFile (const juce::File& file)
{
    if (auto xml = processor.createPresetTree().createXml())
        xml->writeTo (file);
}

void MainPresetBrowser::loadPresetFile (const juce::File& file)
{
    // loadFileAsString decodes UTF-16 by its byte-order mark and skips a UTF-8 one.
    const auto text = file.existsAsFile() ? file.loadFileAsString() : juce::String();
    // Preset files come from anywhere: screen them before JUCE's parser sees them.
    if (auto root = parsePresetXml (text))
        processor.loadPreset (*root);
}

} // namespace keffa_core
