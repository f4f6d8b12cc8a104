#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// What both preset bars share: reading and writing preset files, the names shown for them, the texts that
// report a preset that could not be used, and the file chooser of their "Load" items.
namespace keffa_core
{

// Preset files come from anywhere; nothing larger is read.
constexpr juce::int64 largestPresetFileBytes = 1 << 20;

// The module tags in ModuleIndex order: the module folders, module preset roots and "PluginPreset" children.
extern const char* const presetModuleTags[4];

enum class PresetProblem
{
    none,
    unreadable, // missing, unreadable, not UTF-8 (nor UTF-16 with a byte-order mark) or not XML
    tooLarge,
    noPreset, // parses, but holds no preset of the kind wanted
    notAFile, // a named pipe, socket, device or folder: never opened for reading
    unusableValues // loaded, but some values were no finite numbers and were left out
};

// The text a bar reports for a preset file (or factory preset) that failed; title names the kind of preset
// ("Olvane" or a module bar's title).
juce::String describePresetProblem (PresetProblem, const juce::String& fileName, const juce::String& title);

// A preset read and parsed, or why not.
struct PresetDocument
{
    std::unique_ptr<juce::XmlElement> root;
    PresetProblem problem = PresetProblem::unreadable;
};

// Reads a preset file of at most largestPresetFileBytes: UTF-8 (a byte-order mark skipped) or UTF-16 with a
// byte-order mark in either order, screened and parsed. Only a regular file (or a link to one) is opened, and
// never in a way that can wait for a writer.
PresetDocument readPresetFile (const juce::File&);

// How far a scan of a preset folder goes: sub-folder levels below a module folder, and directory entries read
// by one scan, so that a huge or deep tree cannot hold the message thread.
constexpr int deepestPresetSubFolder = 8;
constexpr int mostPresetFolderEntries = 20000;

// What a scan of a preset folder found: its preset files ("*.xml", sorted by path ignoring case) and the
// entries it left out with the reason, as "<path below the folder>" and "<reason>" pairs.
struct PresetFolderScan
{
    struct Refusal
    {
        juce::String entry, reason;
    };
    juce::Array<juce::File> files;
    juce::Array<Refusal> refused;
    bool stoppedAtBound = false; // mostPresetFolderEntries entries were read and the rest was not
};

// Lists the preset files of folder, with its sub-folders when withSubFolders. Links to folders are never
// followed; links to preset files are listed. Named pipes, sockets, devices, links that lead nowhere or to a
// folder, and sub-folders past deepestPresetSubFolder are left out and named in refused (a named pipe, socket
// or device only when its name ends in ".xml"). Hidden entries are skipped.
PresetFolderScan scanPresetFolder (const juce::File& folder, bool withSubFolders);

// The notice for what a scan left out, or an empty text when it left nothing out.
juce::String describeRefusedEntries (const PresetFolderScan&);

// The entry of folder (top level) named name + ".xml", letter case ignored, as it is on disk now; a File that
// does not exist when there is none.
juce::File findPresetFileOnDisk (const juce::File& folder, const juce::String& name);

// The same for preset text held in memory (the compiled-in factory presets).
PresetDocument readPresetData (const juce::MemoryBlock&);

// Writes a preset tree as JUCE's standard XML text (declaration, empty line, two-space indentation, attributes
// wrapped past column 60, CR LF), through a temporary sibling that then replaces file. False when it failed.
bool writePresetTree (const juce::ValueTree&, const juce::File&);

// The characters no preset name may hold (the save dialog's filter drops them as they are typed).
constexpr const char* forbiddenPresetNameCharacters = "<>:\"/\\|?*";

// True for a preset file name that can be written and listed: not blank before its ".xml", not starting with
// "." (hidden, never listed), without control characters or forbidden characters, at most 255 bytes.
bool isSavablePresetFileName (const juce::String& fileName);

// True for a name a preset can be saved under, as the file name + ".xml".
bool isSavablePresetName (const juce::String& name);

// The file of files named name + ".xml", letter case ignored; a File that does not exist when there is none.
juce::File findPresetFileNamed (const juce::Array<juce::File>& files, const juce::String& name);

// The name a menu shows for a preset file: its name without the extension.
juce::String presetDisplayName (const juce::File&);

// True for an element that a load would apply: a "PluginPreset", or a module element (tags compared ignoring
// case) holding its parameters or its mappings.
bool isLoadablePreset (const juce::XmlElement&);

// The module element for tag: the root itself when its tag is tag, else the first child of that tag of a
// "PluginPreset" root; null when there is none. Tags are compared ignoring case.
const juce::XmlElement* findModuleElement (const juce::XmlElement& root, const juce::String& tag);

// The first child element whose tag is tag, ignoring case; null when there is none.
const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const juce::String& tag);

// Asks the user for a preset file and calls onChosen with it, or with an empty File when the user cancelled.
// The bars use JUCE's native chooser unless a test puts its own here.
using PresetFileChooser = std::function<void (const juce::String& title, const juce::File& startFolder,
                                              const juce::String& pattern, std::function<void (const juce::File&)>)>;

// The native chooser, launched asynchronously in open mode for files, kept in holder until the next one.
void launchNativePresetChooser (std::unique_ptr<juce::FileChooser>& holder, const juce::String& title,
                                const juce::File& startFolder, const juce::String& pattern,
                                std::function<void (const juce::File&)> onChosen);

// Shows text in a menu with no item selected, also when an item carries that text.
void showTextWithoutSelection (juce::ComboBox& menu, const juce::String& text);

} // namespace keffa_core
