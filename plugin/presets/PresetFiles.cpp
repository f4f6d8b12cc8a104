#include "presets/PresetFiles.h"

#include "processor/StateBlock.h"

#include <cstring>
#include <optional>

namespace keffa_core
{

const char* const presetModuleTags[4] = { "Gate", "DeEsser", "Equalizer", "Compressor" };

namespace
{
const juce::String pluginPresetTag { "PluginPreset" };

// Preset text from raw bytes: UTF-16 only with its byte-order mark, otherwise UTF-8 (its byte-order mark
// skipped). Bytes that are neither, or that hold a zero byte, give nothing: JUCE would read them as
// Windows-1252 text or cut them short.
std::optional<juce::String> decodePresetText (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    if (bytes == nullptr || size == 0)
        return std::nullopt;
    if (size >= 2
        && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
            || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
        return juce::String::createStringFromData (bytes, (int)size);

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        size -= 3;
    }
    if (std::memchr (bytes, 0, size) != nullptr || !juce::CharPointer_UTF8::isValidString (bytes, (int)size))
        return std::nullopt;
    return juce::String::fromUTF8 (bytes, (int)size);
}

PresetDocument parsePresetBytes (const void* data, size_t size)
{
    PresetDocument document;
    if (const auto text = decodePresetText (data, size))
        document.root = parsePresetXml (*text);
    document.problem = document.root != nullptr ? PresetProblem::none : PresetProblem::unreadable;
    return document;
}
} // namespace

juce::String describePresetProblem (PresetProblem problem, const juce::String& fileName, const juce::String& title)
{
    const auto file = "Preset file \"" + fileName + "\" ";
    switch (problem)
    {
    case PresetProblem::unreadable:
        return file + "could not be read.";
    case PresetProblem::tooLarge:
        return file + "is too large.";
    case PresetProblem::noPreset:
        return file + "holds no " + title + " preset.";
    case PresetProblem::unusableValues:
        return file + "has values that could not be used; they were left unchanged.";
    case PresetProblem::none:
        break;
    }
    return {};
}

PresetDocument readPresetFile (const juce::File& file)
{
    PresetDocument refused;
    if (!file.existsAsFile())
        return refused;

    juce::FileInputStream stream (file);
    if (!stream.openedOk())
        return refused;

    // The size is checked before reading, and the read stops past the limit should the file grow meanwhile.
    if (stream.getTotalLength() > largestPresetFileBytes)
    {
        refused.problem = PresetProblem::tooLarge;
        return refused;
    }
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes, largestPresetFileBytes + 1);
    if ((juce::int64)bytes.getSize() > largestPresetFileBytes)
    {
        refused.problem = PresetProblem::tooLarge;
        return refused;
    }
    if (stream.getStatus().failed())
        return refused;
    return parsePresetBytes (bytes.getData(), bytes.getSize());
}

PresetDocument readPresetData (const juce::MemoryBlock& data)
{
    if ((juce::int64)data.getSize() > largestPresetFileBytes)
        return { nullptr, PresetProblem::tooLarge };
    return parsePresetBytes (data.getData(), data.getSize());
}

bool writePresetTree (const juce::ValueTree& tree, const juce::File& file)
{
    if (auto xml = tree.createXml())
        return xml->writeTo (file);
    return false;
}

juce::String presetDisplayName (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

bool isLoadablePreset (const juce::XmlElement& element)
{
    const auto tag = element.getTagName();
    if (tag.equalsIgnoreCase (pluginPresetTag))
        return true;
    for (const auto* moduleTag : presetModuleTags)
        if (tag.equalsIgnoreCase (moduleTag))
            return findChildIgnoringCase (element, tag + "Parameters") != nullptr
                || findChildIgnoringCase (element, tag + "Mappings") != nullptr;
    return false;
}

const juce::XmlElement* findModuleElement (const juce::XmlElement& root, const juce::String& tag)
{
    if (root.getTagName().equalsIgnoreCase (tag))
        return &root;
    if (root.getTagName().equalsIgnoreCase (pluginPresetTag))
        return findChildIgnoringCase (root, tag);
    return nullptr;
}

void launchNativePresetChooser (std::unique_ptr<juce::FileChooser>& holder, const juce::String& title,
                                const juce::File& startFolder, const juce::String& pattern,
                                std::function<void (const juce::File&)> onChosen)
{
    holder = std::make_unique<juce::FileChooser> (title, startFolder, pattern, true);
    holder->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                         [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser)
                         { onChosen (chooser.getResult()); });
}

void showTextWithoutSelection (juce::ComboBox& menu, const juce::String& text)
{
    // ComboBox::setText would select an item that carries the text; its text box is written directly instead.
    menu.setSelectedId (0, juce::dontSendNotification);
    for (auto* child : menu.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            label->setText (text, juce::dontSendNotification);
            break;
        }
    }
    menu.repaint();
}

bool isSavablePresetFileName (const juce::String& fileName)
{
    const auto base = fileName.endsWithIgnoreCase (".xml") ? fileName.dropLastCharacters (4) : fileName;
    if (base.trim().isEmpty() || fileName.startsWithChar ('.') || fileName.getNumBytesAsUTF8() > 255)
        return false;
    if (fileName.containsAnyOf (forbiddenPresetNameCharacters))
        return false;
    for (const auto character : fileName)
        if (character < 0x20 || character == 0x7f)
            return false;
    return true;
}

bool isSavablePresetName (const juce::String& name)
{
    return isSavablePresetFileName (name + ".xml");
}

juce::File findPresetFileNamed (const juce::Array<juce::File>& files, const juce::String& name)
{
    const auto fileName = name + ".xml";
    for (const auto& file : files)
        if (file.getFileName().equalsIgnoreCase (fileName))
            return file;
    return {};
}

} // namespace keffa_core
