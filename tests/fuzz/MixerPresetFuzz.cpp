// Fuzzes the mixer presets dialog with an arbitrary ".vrel" file: the import, then everything
// done with the imported preset afterwards: reading it back, applying it as the current layout
// and exporting it again.
//
// Checked on every input: every number read back is finite; an imported preset is whole and
// listed, and its export imports again under the same name with the same channels in the same
// order; a refused file (a preset with holes among them) leaves the store byte for byte as it was.

#include "SettingsFuzzSupport.h"

#include "settings/MixerState.h"
#include "settings/SettingsImporter.h"
#include "settings/SettingsStore.h"

#include <cstdint>

using settingsfuzz::check;

namespace {

// The store of a user who has set up the mixer once: the factory presets and layout.
QByteArray s_storeBytes;

// Imports the file as the dialog does; the preset's name when it was imported, else empty.
QString importPresetFile(const QString &path)
{
    const ImportResult result = SettingsImporter::importFile(path);
    QString name;
    if (!result.ok() || !SettingsStore::mixerPresetNameInFile(*result.settings(), name))
        return QString();
    if (!SettingsStore::importMixerPreset(*result.settings()))
        return QString();
    check(SettingsStore::mixerPresetIsWhole(name), "an imported preset is not whole");
    return name;
}

QStringList channelNames(const MixerState &state)
{
    QStringList names;
    for (const ChannelSettings &channel : state.channels)
        names.append(channel.name);
    return names;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    settingsfuzz::initialise(argc, argv, "mixer_preset_fuzz");
    SettingsStore::createInstance();
    SettingsStore::writeDefaultSubmixes();
    SettingsStore::writeFactoryMixerPresets();
    s_storeBytes = settingsfuzz::storeBytes();
    check(!s_storeBytes.isEmpty(), "the store was not written");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = settingsfuzz::writeInput(data, size, QStringLiteral("input.vrel"));
    const QString name = importPresetFile(path);
    if (name.isEmpty()) {
        check(settingsfuzz::storeBytes() == s_storeBytes, "a refused file changed the store");
        settingsfuzz::removeLeftovers({path});
        return 0;
    }

    check(SettingsStore::mixerPresetNames().endsWith(name), "the imported preset is not listed last");
    const MixerState preset = SettingsStore::loadMixerPreset(name);
    settingsfuzz::checkRecord(preset);

    SettingsStore::applyMixerPreset(name);
    settingsfuzz::checkRecord(SettingsStore::loadCurrentMixerState());

    const QString folder = settingsfuzz::folder() + QStringLiteral("/out");
    check(SettingsStore::exportMixerPreset(name, folder, QStringLiteral("export.vrel")),
          "an imported preset could not be exported");
    check(importPresetFile(folder + QStringLiteral("/export.vrel")) == name,
          "the export does not import under the preset's name");
    const MixerState again = SettingsStore::loadMixerPreset(name);
    settingsfuzz::checkRecord(again);
    check(channelNames(again) == channelNames(preset), "the export changed the channels");

    settingsfuzz::reopenStoreWith(s_storeBytes);
    settingsfuzz::removeLeftovers({path});
    return 0;
}
