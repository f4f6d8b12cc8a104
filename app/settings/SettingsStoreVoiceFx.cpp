// Voice-effect presets and channel states: delay and reverb presets ("vfx_delay",
// "vfx_reverb") with their factory tables and files, whole voice-effect presets
// ("vfx_presets"), and the live state and open tab of every channel in every submix
// ("vfx_presets_current", "vfx_states_current").
//
// User names become group and file names only through sanitizeKey, so a "/" never nests; names
// without separators are unchanged and stored data stays readable.

#include "settings/PresetFile.h"
#include "settings/SettingsPath.h"
#include "settings/SettingsStore.h"
#include "settings/TFXRecords.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>

namespace {

const QString DelayGroup = QStringLiteral("vfx_delay");
const QString ReverbGroup = QStringLiteral("vfx_reverb");
const QString TFXPresetGroup = QStringLiteral("vfx_presets");
const QString CurrentTFXGroup = QStringLiteral("vfx_presets_current");
const QString TFXTabGroup = QStringLiteral("vfx_states_current");
const QString TabOpenedKey = QStringLiteral("tabOpened");
const QString TFXBaseName = QStringLiteral("VFX Preset");

struct DelayFactoryPreset
{
    const char *name;
    DelayPresetValues values;
};

struct ReverbFactoryPreset
{
    const char *name;
    ReverbPresetValues values;
};

const std::array<DelayFactoryPreset, 4> DelayFactory{{
    {"Long Decay", {500.0f, 0.5f, 8000.0f, 0.2f}},
    {"Slapback", {100.0f, 0.2f, 10365.493f, 0.2f}},
    {"Space", {100.0f, 0.8f, 10365.493f, 0.2f}},
    {"Warm", {242.5f, 0.1f, 1550.9221f, 0.15f}},
}};

const std::array<ReverbFactoryPreset, 4> ReverbFactory{{
    {"Cathedral", {10.0f, 8000.0f, 6184.9897f, 0.2f}},
    {"Hall", {14.375f, 7025.0f, 8709.613f, 0.15f}},
    {"Medium Room", {10.625f, 3320.0f, 4843.4336f, 0.2f}},
    {"Small Room", {3.75f, 2150.0f, 10085.798f, 0.14f}},
}};

template <class Table> QStringList factoryNames(const Table &table)
{
    QStringList names;
    for (const auto &preset : table)
        names.append(QString::fromLatin1(preset.name));
    return names;
}

template <class Table> auto factoryValues(const Table &table, const QString &name)
{
    for (const auto &preset : table) {
        if (name == QLatin1String(preset.name))
            return preset.values;
    }
    return decltype(table.front().values){};
}

// What differs between the preset kinds that share the store and file operations below.
struct DelayKind
{
    using Values = DelayPresetValues;
    static const QString &group() { return DelayGroup; }
    static QString extension() { return QStringLiteral(".delprst"); }
    static QString uniqueName(const QString &name, const QStringList &existing)
    {
        return SettingsStore::uniqueDelayPresetName(name, existing);
    }
    static void nameImported(Values &, const QString &) { }
};

struct ReverbKind
{
    using Values = ReverbPresetValues;
    static const QString &group() { return ReverbGroup; }
    static QString extension() { return QStringLiteral(".revprst"); }
    static QString uniqueName(const QString &name, const QStringList &existing)
    {
        return SettingsStore::uniqueReverbPresetName(name, existing);
    }
    static void nameImported(Values &, const QString &) { }
};

// Whole voice-effect presets: no reserved names, and the record carries its own name.
struct TFXKind
{
    using Values = TFXState;
    static const QString &group() { return TFXPresetGroup; }
    static QString extension() { return QStringLiteral(".vfxprst"); }
    static QString uniqueName(const QString &name, const QStringList &existing)
    {
        return SettingsStore::uniqueName(existing, SettingsStore::sanitizeKey(name));
    }
    static void nameImported(Values &state, const QString &name) { state.presetName = name; }
};

// An export path whose file name is no plain name (or a preset without a name, whose keys
// would land beside the preset groups) is refused with the opener's message.
bool refuseExport(const QString &path, bool named = true)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (named && PresetFile::isPlainFileName(path.mid(slash + 1)))
        return false;
    PresetFile::reportError(PresetFile::cantWriteMessage(path));
    return true;
}

// Writes one preset file holding values under V2/<group>/<groupName>.
template <class Kind>
bool writePresetFile(const QString &path, const QString &groupName, const typename Kind::Values &values)
{
    PresetFile file = PresetFile::openForWrite(path);
    if (!file || !file.checkWritten())
        return false;
    QSettings &settings = *file.settings();
    settings.beginGroup(SettingsStore::SchemaV2);
    settings.beginGroup(Kind::group());
    settings.beginGroup(groupName);
    values.writeTo(settings);
    settings.endGroup();
    settings.endGroup();
    settings.endGroup();
    if (!file.checkWritten())
        return false;
    return PresetFile::finishWrite(file);
}

// The stored presets. A file can show an unnamed group (a key path with "//"); it holds no
// preset that could be addressed, so it is neither listed, exported nor imported.
template <class Kind> QStringList presetNames()
{
    SettingsStore::Access access{Kind::group()};
    QStringList names = access.childGroups();
    names.removeAll(QString());
    return names;
}

template <class Kind> bool loadPreset(const QString &name, typename Kind::Values &values)
{
    SettingsStore::Access access{Kind::group()};
    const QStringList groups = access.childGroups();
    const QString key = storedGroupName(groups, name);
    if (key.isEmpty() || !groups.contains(key))
        return false;
    access.enter(key);
    values.readFrom(access.settings());
    return true;
}

template <class Kind> bool savePreset(const QString &name, const typename Kind::Values &values)
{
    const QString key = SettingsStore::sanitizeKey(name);
    // An empty group name would spread the keys over the preset list itself.
    if (key.isEmpty())
        return false;
    SettingsStore::Access access{Kind::group(), key};
    values.writeTo(access.settings());
    access.markWritten();
    return access.sync();
}

template <class Kind> bool deletePreset(const QString &name)
{
    SettingsStore::Access access{Kind::group()};
    access.markWritten();
    const QStringList groups = access.childGroups();
    const QString key = storedGroupName(groups, name);
    if (key.isEmpty() || !groups.contains(key))
        return false;
    access.remove(key);
    return access.sync();
}

// Moves the record of oldName to newName; the new group holds only the record's keys.
// Renaming a preset to its own name keeps it as it is.
template <class Kind> bool renamePreset(const QString &oldName, const QString &newName, bool mustExist)
{
    const QString newKey = SettingsStore::sanitizeKey(newName);
    SettingsStore::Access access{Kind::group()};
    access.markWritten();
    const QStringList groups = access.childGroups();
    const QString oldKey = storedGroupName(groups, oldName);
    const bool exists = !oldKey.isEmpty() && groups.contains(oldKey);
    if (mustExist && !exists)
        return false;
    if (newKey.isEmpty())
        return false;
    if (oldKey == newKey)
        return exists;

    typename Kind::Values values;
    if (exists) {
        access.enter(oldKey);
        values.readFrom(access.settings());
        access.leave();
    }
    Kind::nameImported(values, newName);
    access.remove(newKey);
    access.enter(newKey);
    values.writeTo(access.settings());
    access.leave();
    if (exists)
        access.remove(oldKey);
    return access.sync();
}

// The file name a stored preset is exported under by exportAllPresets; the group inside the
// file keeps the name as it is, so an import restores it. A name may hold a NUL character
// (from an imported file), which no file name can, or be longer than a file name may be (255
// bytes, of which the temporary name of the write and a number to make it unique need some).
QString exportFileName(const QString &name)
{
    constexpr qsizetype MaxBytes = 200;
    QString fileName = name;
    fileName.replace(QChar(u'\0'), QLatin1Char('_'));
    // Every character takes at least one byte: cut to that many characters first.
    if (fileName.size() > MaxBytes)
        fileName.truncate(MaxBytes);
    if (!fileName.isEmpty() && fileName.back().isHighSurrogate())
        fileName.chop(1);
    while (fileName.toUtf8().size() > MaxBytes) {
        fileName.chop(1);
        if (!fileName.isEmpty() && fileName.back().isHighSurrogate())
            fileName.chop(1);
    }
    return fileName;
}

template <class Kind> bool exportAllPresets(const QString &folder)
{
    SettingsStore::Access access{Kind::group()};
    const QStringList names = presetNames<Kind>();
    const QString extension = Kind::extension();
    bool allWritten = true;
    for (const QString &name : names) {
        // Listed anew for every preset: files written earlier in this run count as taken.
        QStringList taken = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        for (QString &fileName : taken)
            fileName.remove(extension);
        const QString path
            = folder + QLatin1Char('/') + Kind::uniqueName(exportFileName(name), taken) + extension;

        typename Kind::Values values;
        access.enter(name);
        values.readFrom(access.settings());
        access.leave();
        if (!writePresetFile<Kind>(path, name, values))
            allWritten = false;
    }
    return allWritten;
}

// Stores every preset of its kind that the files hold, under a unique name. False when any file
// could not be read (reported as PresetFile::openForRead does) or holds no preset of that kind
// (an empty file, another kind's: reported as PresetFile::importFailedMessage).
template <class Kind> bool importPresets(const QStringList &files)
{
    SettingsStore::Access access{Kind::group()};
    access.markWritten();
    bool allImported = true;
    for (const QString &path : files) {
        PresetFile file = PresetFile::openForRead(path);
        if (!file) {
            allImported = false;
            continue;
        }
        QSettings &source = *file.settings();
        source.beginGroup(SettingsStore::SchemaV2);
        source.beginGroup(Kind::group());
        QStringList names = source.childGroups();
        names.removeAll(QString());
        // An empty file, or one of another kind, opens cleanly and holds nothing to import.
        if (names.isEmpty()) {
            PresetFile::reportError(PresetFile::importFailedMessage(path));
            allImported = false;
        }
        for (const QString &name : std::as_const(names)) {
            // The store's names are taken anew for every preset, so two presets of one file
            // never end up under the same name.
            const QString newName = Kind::uniqueName(name, access.childGroups());
            typename Kind::Values values;
            source.beginGroup(name);
            values.readFrom(source);
            source.endGroup();
            Kind::nameImported(values, newName);
            access.enter(newName);
            values.writeTo(access.settings());
            access.leave();
        }
        source.endGroup();
        source.endGroup();
        PresetFile::close(file);
    }
    return access.sync() && allImported;
}

// The group of a channel in a submix below one of the per-channel groups; empty when the
// submix has no group.
QStringList channelPath(const QString &group, SubmixID submix, const QString &channel)
{
    const QString mixGroup = SettingsStore::mixGroupName(submix);
    const QString channelKey = SettingsStore::sanitizeKey(channel);
    if (!Submix::isValid(submix) || mixGroup.isEmpty() || channelKey.isEmpty())
        return {};
    return {group, mixGroup, channelKey};
}

// Enters the groups of path when something is stored below them (names as they are, letter
// case included); false otherwise, with none of them entered. Only the innermost group is
// listed: listing the outer ones would read every key of the store.
bool enterExisting(SettingsStore::Access &access, const QStringList &path)
{
    for (const QString &group : path)
        access.enter(group);
    if (!access.childKeys().isEmpty() || !access.childGroups().isEmpty())
        return true;
    for (qsizetype i = 0; i < path.size(); ++i)
        access.leave();
    return false;
}

} // namespace

// ---- The unique-name rule --------------------------------------------------------------

namespace {

bool isDecimal(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Numbers are compared and counted as decimal text, so no number in a name is too large.
QString withoutLeadingZeros(QStringView digits)
{
    qsizetype first = 0;
    while (first + 1 < digits.size() && digits[first] == QLatin1Char('0'))
        ++first;
    return digits.mid(first).toString();
}

bool decimalLess(const QString &a, const QString &b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

QString decimalIncrement(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != QLatin1Char('9')) {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}

} // namespace

QString SettingsStore::uniqueName(const QStringList &existing, const QString &name)
{
    if (!existing.contains(name, Qt::CaseInsensitive))
        return name;

    static const QRegularExpression numberPart(QStringLiteral(" [0-9]+"));
    QString base = name;
    base.remove(numberPart);

    // An entry counts when it is, ignoring case, the base, one blank and decimal digits: a
    // plain text comparison, so no character of the name acts as a pattern.
    const QString prefix = base.toLower() + QLatin1Char(' ');
    QString highest = QStringLiteral("0");
    for (const QString &entry : existing) {
        const QString lower = entry.toLower();
        if (!lower.startsWith(prefix))
            continue;
        const QStringView digits = QStringView(lower).mid(prefix.size());
        if (!isDecimal(digits))
            continue;
        const QString number = withoutLeadingZeros(digits);
        if (decimalLess(highest, number))
            highest = number;
    }
    return base + QLatin1Char(' ') + decimalIncrement(highest);
}

// ---- Delay and reverb presets ----------------------------------------------------------

QStringList SettingsStore::factoryDelayPresetNames()
{
    return factoryNames(DelayFactory);
}

DelayPresetValues SettingsStore::factoryDelayPresetValues(const QString &name)
{
    return factoryValues(DelayFactory, name);
}

QStringList SettingsStore::factoryReverbPresetNames()
{
    return factoryNames(ReverbFactory);
}

ReverbPresetValues SettingsStore::factoryReverbPresetValues(const QString &name)
{
    return factoryValues(ReverbFactory, name);
}

QString SettingsStore::uniqueDelayPresetName(const QString &name, const QStringList &existing)
{
    const QString key = sanitizeKey(name);
    const bool reserved
        = key.isEmpty() || key == DefaultPresetName || factoryDelayPresetNames().contains(key);
    return uniqueName(existing, reserved ? QStringLiteral("Delay") : key);
}

QString SettingsStore::uniqueReverbPresetName(const QString &name, const QStringList &existing)
{
    const QString key = sanitizeKey(name);
    const bool reserved
        = key.isEmpty() || key == DefaultPresetName || factoryReverbPresetNames().contains(key);
    return uniqueName(existing, reserved ? QStringLiteral("Reverb") : key);
}

QStringList SettingsStore::delayPresetNames()
{
    return presetNames<DelayKind>();
}

bool SettingsStore::loadDelayPreset(const QString &name, DelayPresetValues &values)
{
    return loadPreset<DelayKind>(name, values);
}

bool SettingsStore::saveDelayPreset(const QString &name, const DelayPresetValues &values)
{
    return savePreset<DelayKind>(name, values);
}

bool SettingsStore::renameDelayPreset(const QString &oldName, const QString &newName)
{
    return renamePreset<DelayKind>(oldName, newName, true);
}

bool SettingsStore::deleteDelayPreset(const QString &name)
{
    return deletePreset<DelayKind>(name);
}

bool SettingsStore::exportDelayPreset(const QString &path, const QString &name,
                                      const DelayPresetValues &values)
{
    const QString key = sanitizeKey(name);
    if (refuseExport(path, !key.isEmpty()))
        return false;
    Access access;
    return writePresetFile<DelayKind>(path, key, values);
}

bool SettingsStore::exportAllDelayPresets(const QString &folder)
{
    return exportAllPresets<DelayKind>(folder);
}

bool SettingsStore::importDelayPresets(const QStringList &files)
{
    return importPresets<DelayKind>(files);
}

QStringList SettingsStore::reverbPresetNames()
{
    return presetNames<ReverbKind>();
}

bool SettingsStore::loadReverbPreset(const QString &name, ReverbPresetValues &values)
{
    return loadPreset<ReverbKind>(name, values);
}

bool SettingsStore::saveReverbPreset(const QString &name, const ReverbPresetValues &values)
{
    return savePreset<ReverbKind>(name, values);
}

bool SettingsStore::renameReverbPreset(const QString &oldName, const QString &newName)
{
    return renamePreset<ReverbKind>(oldName, newName, true);
}

bool SettingsStore::deleteReverbPreset(const QString &name)
{
    return deletePreset<ReverbKind>(name);
}

bool SettingsStore::exportReverbPreset(const QString &path, const QString &name,
                                       const ReverbPresetValues &values)
{
    const QString key = sanitizeKey(name);
    if (refuseExport(path, !key.isEmpty()))
        return false;
    Access access;
    return writePresetFile<ReverbKind>(path, key, values);
}

bool SettingsStore::exportAllReverbPresets(const QString &folder)
{
    return exportAllPresets<ReverbKind>(folder);
}

bool SettingsStore::importReverbPresets(const QStringList &files)
{
    return importPresets<ReverbKind>(files);
}

// ---- Voice-effect presets --------------------------------------------------------------

QStringList SettingsStore::tfxPresetNames()
{
    return presetNames<TFXKind>();
}

QString SettingsStore::uniqueTFXPresetName(const QString &name)
{
    const QString base = name == DefaultPresetName ? TFXBaseName : name;
    return TFXKind::uniqueName(base, tfxPresetNames());
}

bool SettingsStore::loadTFXPreset(const QString &name, TFXState &state)
{
    return loadPreset<TFXKind>(name, state);
}

bool SettingsStore::saveTFXPreset(const QString &name, const TFXState &state)
{
    return savePreset<TFXKind>(name, state);
}

bool SettingsStore::addDefaultTFXPreset(const QString &name)
{
    return saveTFXPreset(name, TFXState());
}

void SettingsStore::renameTFXPreset(const QString &oldName, const QString &newName)
{
    // No existence check: an old name that is not stored gives the defaults under the new one.
    renamePreset<TFXKind>(oldName, newName, false);
}

bool SettingsStore::deleteTFXPreset(const QString &name)
{
    return deletePreset<TFXKind>(name);
}

bool SettingsStore::exportTFXPreset(const QString &path, const QString &name)
{
    if (refuseExport(path))
        return false;
    Access access{TFXPresetGroup};
    PresetFile file = PresetFile::openForWrite(path);
    if (!file || !file.checkWritten())
        return false;

    // One named preset, or every stored preset for the empty name.
    const QString key = sanitizeKey(name);
    const QStringList stored = presetNames<TFXKind>();
    QStringList names;
    if (key.isEmpty())
        names = stored;
    else if (stored.contains(key))
        names.append(key);
    const bool found = key.isEmpty() || !names.isEmpty();

    QSettings &settings = *file.settings();
    settings.beginGroup(SchemaV2);
    settings.beginGroup(TFXPresetGroup);
    for (const QString &presetName : std::as_const(names)) {
        TFXState state;
        access.enter(presetName);
        state.readFrom(access.settings());
        access.leave();
        settings.beginGroup(presetName);
        state.writeTo(settings);
        settings.endGroup();
    }
    settings.endGroup();
    settings.endGroup();
    if (!file.checkWritten() || !PresetFile::finishWrite(file))
        return false;
    return found;
}

bool SettingsStore::exportAllTFXPresets(const QString &folder)
{
    return exportAllPresets<TFXKind>(folder);
}

bool SettingsStore::importTFXPresets(const QStringList &files)
{
    return importPresets<TFXKind>(files);
}

// ---- Channel states --------------------------------------------------------------------

void SettingsStore::writeTabOpened(QSettings &settings, unsigned tab)
{
    settings.setValue(TabOpenedKey, tab);
}

void SettingsStore::readTabOpened(QSettings &settings, int &tab)
{
    tab = settings.value(TabOpenedKey, 0).toInt();
}

bool SettingsStore::loadTFXTab(SubmixID submix, const QString &channel, int &tab)
{
    const QStringList path = channelPath(TFXTabGroup, submix, channel);
    if (path.isEmpty())
        return false;
    Access access;
    if (!enterExisting(access, path))
        return false;
    readTabOpened(access.settings(), tab);
    return true;
}

bool SettingsStore::saveTFXTab(SubmixID submix, const QString &channel, unsigned tab)
{
    const QStringList path = channelPath(TFXTabGroup, submix, channel);
    if (path.isEmpty())
        return false;
    Access access{path};
    writeTabOpened(access.settings(), tab);
    access.markWritten();
    return access.sync();
}

bool SettingsStore::loadCurrentTFXState(SubmixID submix, const QString &channel, TFXState &state)
{
    const QStringList path = channelPath(CurrentTFXGroup, submix, channel);
    if (path.isEmpty())
        return false;
    Access access;
    if (!enterExisting(access, path))
        return false;
    state.readFrom(access.settings());
    return true;
}

bool SettingsStore::saveCurrentTFXState(SubmixID submix, const QString &channel, const TFXState &state)
{
    const QStringList path = channelPath(CurrentTFXGroup, submix, channel);
    if (path.isEmpty())
        return false;
    Access access{path};
    state.writeTo(access.settings());
    access.markWritten();
    return access.sync();
}
