/*
 * Reads, checks and locates preset files through POSIX calls. readPresetFile and readPresetData
 * turn bytes into a PresetDocument whose root or problem the callers check. Text is decoded
 * strictly before parsePresetXml sees it, so a root exists only for valid UTF-8 or marked UTF-16.
 * scanPresetFolder walks a folder tree by descriptors and records what it refused, and
 * describeRefusedEntries turns that record into a notice. Reads are bounded by
 * largestPresetFileBytes, and scans by mostPresetFolderEntries and deepestPresetSubFolder. The
 * other helpers find a module's element in a parsed root, check names for saving, launch the
 * chooser and show menu text.
 */
#include "presets/PresetFiles.h"

#include "processor/StateBlock.h"

#include <cstring>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keffa_core
{

// The order gives each module index its tag: 0 Gate, 1 DeEsser, 2 Equalizer, 3 Compressor.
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
    // Null or empty input gives nothing, which parsePresetBytes reports as unreadable.
    if (bytes == nullptr || size == 0)
        return std::nullopt;
    // UTF-16 is taken only with a byte-order mark, from which createStringFromData picks the byte
    // order. The zero-byte check below is not applied here, because UTF-16 text normally holds
    // zero bytes.
    if (size >= 2
        && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
            || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
        return juce::String::createStringFromData (bytes, (int)size);

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        // The 3-byte UTF-8 mark is skipped before the checks, so it never reaches the text.
        bytes += 3;
        size -= 3;
    }
    // A zero byte would end the text early, and isValidString rejects broken UTF-8 sequences.
    if (std::memchr (bytes, 0, size) != nullptr || !juce::CharPointer_UTF8::isValidString (bytes, (int)size))
        return std::nullopt;
    return juce::String::fromUTF8 (bytes, (int)size);
}

PresetDocument parsePresetBytes (const void* data, size_t size)
{
    PresetDocument document;
    if (const auto text = decodePresetText (data, size))
        document.root = parsePresetXml (*text);
    // Undecodable bytes and XML that does not parse both end here as unreadable.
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
        // Only the "no preset" message uses the title, naming the module the file was expected to
        // hold.
        return file + "holds no " + title + " preset.";
    case PresetProblem::notAFile:
        return file + "is not a regular file.";
    case PresetProblem::unusableValues:
        return file + "has values that could not be used; they were left unchanged.";
    case PresetProblem::none:
        break;
    }
    // PresetProblem::none gives an empty message.
    return {};
}

PresetDocument readPresetFile (const juce::File& file)
{
    PresetDocument refused;
    const auto path = file.getFullPathName();

    // The type is checked before opening: opening a named pipe for reading waits for a writer, a device may do
    // anything. The open itself never waits either, and what was opened is checked again, should the entry have
    // been replaced in between.
    struct stat info;
    // An empty path or a failed stat, such as a missing file, is refused. stat follows links, so a
    // link to a regular file passes.
    if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
        return refused;
    if (!S_ISREG (info.st_mode))
    {
        refused.problem = PresetProblem::notAFile;
        return refused;
    }

    // O_NOCTTY keeps a terminal from becoming the controlling terminal, and O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0)
        return refused;
    // The guard closes the descriptor on every return below.
    const auto closeDescriptor = juce::ScopeGuard { [descriptor] { ::close (descriptor); } };
    if (::fstat (descriptor, &info) != 0)
        return refused;
    if (!S_ISREG (info.st_mode))
    {
        refused.problem = PresetProblem::notAFile;
        return refused;
    }

    // The size is checked before reading, and the read stops past the limit should the file grow meanwhile.
    if (info.st_size > largestPresetFileBytes)
    {
        refused.problem = PresetProblem::tooLarge;
        return refused;
    }
    // The buffer is one byte larger than the limit, so a file that grew after fstat is caught.
    // Reading largest + 1 bytes puts size past the limit, and the check below refuses it as too
    // large.
    juce::MemoryBlock bytes ((size_t)largestPresetFileBytes + 1);
    size_t size = 0;
    while (size < bytes.getSize())
    {
        const auto count = ::read (descriptor, static_cast<char*> (bytes.getData()) + size, bytes.getSize() - size);
        // A read interrupted by a signal is retried rather than treated as a failure.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return refused;
        // A zero count is end of file, so a file smaller than the buffer ends the loop here.
        if (count == 0)
            break;
        size += (size_t)count;
    }
    if ((juce::int64)size > largestPresetFileBytes)
    {
        refused.problem = PresetProblem::tooLarge;
        return refused;
    }
    return parsePresetBytes (bytes.getData(), size);
}

namespace
{
struct FolderScanner
{
    // One scanner serves the whole recursion, so files, refusals and entriesRead build up across
    // every folder, and the entry bound counts the whole tree.
    PresetFolderScan scan;
    bool withSubFolders = false;
    int entriesRead = 0;

    // An entry is recorded by its path relative to the scanned folder, such as "Sub/Take.xml".
    void refuse (const juce::String& entry, const char* reason) { scan.refused.add ({ entry, reason }); }

    // Reads the folder open at descriptor (owned here), its path below the scanned folder being relative.
    void readFolder (int descriptor, const juce::File& folder, const juce::String& relative, int depth)
    {
        // On success fdopendir takes over the descriptor, and closedir below closes it. On failure
        // it is closed here, so a caller never closes a descriptor it handed in.
        auto* directory = ::fdopendir (descriptor);
        if (directory == nullptr)
        {
            ::close (descriptor);
            return;
        }
        const auto closeDirectory = juce::ScopeGuard { [directory] { ::closedir (directory); } };

        while (auto* entry = ::readdir (directory))
        {
            const juce::String name = juce::CharPointer_UTF8 (entry->d_name);
            // "." and ".." do not count towards the entry bound.
            if (name == "." || name == "..")
                continue;
            // Hidden entries are counted before they are skipped, so they use up the bound too.
            // Setting stoppedAtBound makes every enclosing readFolder return after its recursive
            // call.
            if (++entriesRead > mostPresetFolderEntries)
            {
                scan.stoppedAtBound = true;
                return;
            }
            // Names starting with a dot are skipped without being recorded as refused.
            if (name.startsWithChar ('.'))
                continue;

            const auto entryPath = relative.isEmpty() ? name : relative + "/" + name;
            // This suffix test is case-sensitive, so "Take.XML" does not count as a preset name
            // here.
            const auto isPresetName = name.endsWith (".xml");

            struct stat info;
            if (::fstatat (descriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // gone meanwhile

            if (S_ISLNK (info.st_mode))
            {
                // A link is looked through only to see what it leads to; folders behind links are not entered.
                struct stat target;
                // Without AT_SYMLINK_NOFOLLOW this stat follows the link. A failure means a
                // dangling or looping link. A link to anything that is neither a folder nor an
                // ".xml" name is skipped silently.
                if (::fstatat (descriptor, entry->d_name, &target, 0) != 0)
                    refuse (entryPath, "it is a link that leads nowhere or to itself");
                else if (S_ISDIR (target.st_mode))
                    refuse (entryPath, "it is a link to a folder, and links to folders are not followed");
                else if (isPresetName && S_ISREG (target.st_mode))
                    scan.files.add (folder.getChildFile (name));
                else if (isPresetName)
                    refuse (entryPath, "it is not a regular file");
                continue;
            }
            if (S_ISDIR (info.st_mode))
            {
                // Without sub-folders, folders are skipped silently, not refused.
                if (!withSubFolders)
                    continue;
                // The scanned folder is depth 0. With deepestPresetSubFolder at 2, folders at
                // depths 1 and 2 are read, and a folder found inside a depth-2 folder is refused.
                if (depth >= deepestPresetSubFolder)
                {
                    refuse (entryPath, "it lies too many folders deep");
                    continue;
                }
                // O_NOFOLLOW refuses a link swapped in since fstatat, and O_DIRECTORY refuses a
                // non-folder. A folder that fails to open is skipped without a refusal.
                const int child = ::openat (descriptor, entry->d_name,
                                            O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
                if (child >= 0)
                    readFolder (child, folder.getChildFile (name), entryPath, depth + 1);
                // This passes the stop up from the sub-folder, so the bound ends the whole scan.
                if (scan.stoppedAtBound)
                    return;
                continue;
            }
            if (!isPresetName)
                continue;
            // An ".xml" name that is a pipe, device or socket is refused rather than skipped.
            if (S_ISREG (info.st_mode))
                scan.files.add (folder.getChildFile (name));
            else
                refuse (entryPath, "it is not a regular file");
        }
    }
};

// Opens a folder for reading its entries without following a link at its last step.
int openFolder (const juce::File& folder)
{
    // The descriptor is negative when the path cannot be opened as a folder. Otherwise the caller
    // owns it.
    return ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
}
} // namespace

PresetFolderScan scanPresetFolder (const juce::File& folder, bool withSubFolders)
{
    FolderScanner scanner;
    scanner.withSubFolders = withSubFolders;
    // A folder that cannot be opened gives an empty scan with no refusals and no stop.
    if (const int descriptor = openFolder (folder); descriptor >= 0)
        scanner.readFolder (descriptor, folder, {}, 0);

    auto& files = scanner.scan.files;
    // Sorting by full path, ignoring case, makes the order independent of readdir. A sub-folder's
    // files sort among the others by their path.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return std::move (scanner.scan);
}

juce::String describeRefusedEntries (const PresetFolderScan& scan)
{
    constexpr int namedAtMost = 6;
    juce::StringArray lines;
    // At most six refusals are named. With 9 refused, six lines follow and then "3 more entries
    // were left out."
    for (int i = 0; i < juce::jmin (namedAtMost, scan.refused.size()); ++i)
        lines.add ("Preset folder entry \"" + scan.refused[i].entry + "\" was left out: " + scan.refused[i].reason
                   + ".");
    if (scan.refused.size() > namedAtMost)
        lines.add (juce::String (scan.refused.size() - namedAtMost) + " more entries were left out.");
    if (scan.stoppedAtBound)
        lines.add ("Only the first " + juce::String (mostPresetFolderEntries)
                   + " entries of the preset folder were read.");
    // With no refusals and no stop, the notice is an empty string.
    return lines.joinIntoString ("\n");
}

juce::File findPresetFileOnDisk (const juce::File& folder, const juce::String& name)
{
    // This searches the top level only and ignores case. It returns the entry's spelling on disk
    // and does not check the entry's type.
    const auto fileName = name + ".xml";
    const int descriptor = openFolder (folder);
    if (descriptor < 0)
        return {};
    auto* directory = ::fdopendir (descriptor);
    if (directory == nullptr)
    {
        ::close (descriptor);
        return {};
    }
    const auto closeDirectory = juce::ScopeGuard { [directory] { ::closedir (directory); } };
    // The bound counts every readdir result, including "." and "..".
    for (int read = 0; read < mostPresetFolderEntries; ++read)
    {
        const auto* entry = ::readdir (directory);
        if (entry == nullptr)
            break;
        const juce::String entryName = juce::CharPointer_UTF8 (entry->d_name);
        if (entryName.equalsIgnoreCase (fileName))
            return folder.getChildFile (entryName);
    }
    return {};
}

PresetDocument readPresetData (const juce::MemoryBlock& data)
{
    // Data from memory meets the same size limit as a file before it is parsed.
    if ((juce::int64)data.getSize() > largestPresetFileBytes)
        return { nullptr, PresetProblem::tooLarge };
    return parsePresetBytes (data.getData(), data.getSize());
}

bool writePresetTree (const juce::ValueTree& tree, const juce::File& file)
{
    // A tree that createXml cannot turn into XML writes nothing and returns false.
    if (auto xml = tree.createXml())
        return xml->writeTo (file);
    return false;
}

juce::String presetDisplayName (const juce::File& file)
{
    // Only the last extension is dropped: "A.b.xml" shows as "A.b".
    return file.getFileNameWithoutExtension();
}

const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, const juce::String& tag)
{
    // The first matching child in document order is returned.
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

bool isLoadablePreset (const juce::XmlElement& element)
{
    const auto tag = element.getTagName();
    // A "PluginPreset" root is always loadable. A module root needs a child named after its own
    // tag with "Parameters" or "Mappings" added, such as "GateParameters".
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
    // The root itself is tried first. Otherwise only a "PluginPreset" root is searched, and only
    // its direct children.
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
    // The holder keeps the chooser alive while it is open asynchronously, and assigning a new one
    // destroys any earlier chooser. The final true asks for the native dialog.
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
        // The first Label child is the box's text box. Only that one is written.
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
    // The ".xml" suffix is dropped in any letter case, so that "  .XML" fails as an empty name.
    const auto base = fileName.endsWithIgnoreCase (".xml") ? fileName.dropLastCharacters (4) : fileName;
    // A leading dot would hide the file from the folder scan, which skips such names. The 255-byte
    // limit applies to the UTF-8 bytes of the whole name, extension included.
    if (base.trim().isEmpty() || fileName.startsWithChar ('.') || fileName.getNumBytesAsUTF8() > 255)
        return false;
    if (fileName.containsAnyOf (forbiddenPresetNameCharacters))
        return false;
    // Control characters below 0x20 and DEL are refused.
    for (const auto character : fileName)
        if (character < 0x20 || character == 0x7f)
            return false;
    return true;
}

bool isSavablePresetName (const juce::String& name)
{
    // ".xml" is added first, so the 255-byte limit and the other checks cover the name as it will
    // be written.
    return isSavablePresetFileName (name + ".xml");
}

juce::File findPresetFileNamed (const juce::Array<juce::File>& files, const juce::String& name)
{
    // This searches only the given list, ignoring case, and returns the first match.
    const auto fileName = name + ".xml";
    for (const auto& file : files)
        if (file.getFileName().equalsIgnoreCase (fileName))
            return file;
    return {};
}

} // namespace keffa_core
