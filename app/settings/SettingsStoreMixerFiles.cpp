// Mixer preset files (".vrel"): export of one stored mixer preset, the test that an imported
// file holds one, and its import into the store.

#include "settings/MixerState.h"
#include "settings/PresetFile.h"
#include "settings/SettingsPath.h"
#include "settings/SettingsStore.h"

#include <QSettings>

namespace {
using LayoutGroups::MixerPresets;
using LayoutGroups::MixerPresetsOrder;
using LayoutGroups::OrderEntryName;
const QString MixerPresetName = QStringLiteral("mixer_preset_name");
} // namespace

bool SettingsStore::exportMixerPreset(const QString &name, const QString &folder, const QString &fileName)
{
    Access access;
    const QString path = folder + QLatin1Char('/') + fileName;
    if (!PresetFile::isPlainFileName(fileName)) {
        PresetFile::reportError(PresetFile::cantWriteMessage(path));
        return false;
    }
    // The preset's group in the file bears the name as the store does, so an import finds it
    // again under that name.
    const QString key = sanitizeKey(name);
    if (key.isEmpty()) {
        PresetFile::reportError(PresetFile::CantWriteFileMessage);
        return false;
    }

    PresetFile file = PresetFile::openForWrite(path);
    if (!file || !file.checkWritten())
        return false;

    QStringList order;
    {
        Access preset{MixerPresets, key};
        order = readChannelsOrder(preset.settings());
    }
    const MixerState state = loadMixerPreset(name);

    QSettings &out = *file.settings();
    out.beginGroup(SchemaV2);
    out.beginGroup(MixerPresets);
    out.setValue(MixerPresetName, name);
    out.beginGroup(key);
    writeChannelsOrder(order, out);
    for (const ChannelSettings &channel : state.channels)
        channel.writeTo(out);
    for (const SubmixSettings &submix : state.submixes)
        submix.writeTo(out);
    state.samplesChannel.writeSamplesChannelTo(out);
    out.endGroup();
    out.endGroup();
    out.endGroup();

    if (!file.checkWritten() || !file.checkWritten())
        return false;
    return PresetFile::finishWrite(file);
}

bool SettingsStore::mixerPresetNameInFile(QSettings &file, QString &name)
{
    Access access;
    name.clear();
    const SettingsPath presets = SettingsPath(SchemaV2) / MixerPresets;
    // Only a file made for one preset names it; a backup of a whole store does not. The
    // name must be the one preset group of the file, so an import replaces only the preset
    // the user was asked about.
    const QString key = sanitizeKey((presets / MixerPresetName).valueIn(file).toString());
    if (key.isEmpty())
        return false;
    if (presets.childGroupsIn(file) != QStringList{key})
        return false;
    name = key;
    return true;
}

bool SettingsStore::importMixerPreset(QSettings &file)
{
    Access access;
    QString name;
    if (!mixerPresetNameInFile(file, name))
        return false;
    const SettingsPath group = SettingsPath(SchemaV2) / MixerPresets / name;
    const QList<SettingsPath> keys = group.collectSubtree(file);
    if (keys.isEmpty())
        return false;
    // A preset with holes would not be listed, and would replace a whole one of its name.
    file.beginGroup(group.toString());
    const bool whole = layoutIsWhole(file);
    file.endGroup();
    if (!whole)
        return false;

    deleteMixerPreset(name);

    QSettings &store = access.settings();
    access.enter(MixerPresets);
    access.enter(name);
    for (const SettingsPath &key : keys) {
        if (PresetFile::isChecksumKey((group / key).toString()))
            continue;
        key.setValueIn((group / key).valueIn(file), store);
    }
    access.leave();
    access.leave();

    QStringList order;
    const int size = beginReadStoredArray(store, MixerPresetsOrder);
    for (int i = 0; i < size; ++i) {
        store.setArrayIndex(i);
        order.append(store.value(OrderEntryName).toString());
    }
    store.endArray();
    order.append(name);
    store.remove(MixerPresetsOrder);
    store.beginWriteArray(MixerPresetsOrder, static_cast<int>(order.size()));
    for (int i = 0; i < order.size(); ++i) {
        store.setArrayIndex(i);
        store.setValue(OrderEntryName, order.at(i));
    }
    store.endArray();
    access.markWritten();
    return access.sync();
}
