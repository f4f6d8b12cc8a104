// Fuzzes the T-EQ window's import of an equaliser preset file (".eqprst") with arbitrary
// contents: the file import, the reading of its one preset, then storing it as a preset and
// as the current equaliser of an output, reading both back and exporting it again.
//
// Checked on every input: the preset read holds finite numbers; what is stored, set as the
// current equaliser or exported reads back as the same record.

#include "SettingsFuzzSupport.h"

#include "settings/EqRecords.h"
#include "settings/SettingsImporter.h"
#include "settings/SettingsStore.h"

#include <cstdint>

using settingsfuzz::check;

namespace {

QByteArray s_storeBytes;
const QString OutputName = QStringLiteral("Stream (Tovalo Stravon)");

// The one preset of the file, as the window takes it; false when the file gives none.
bool readPresetFile(const QString &path, EqPreset &preset)
{
    const ImportResult result = SettingsImporter::importFile(path);
    return result.ok() && preset.readSingleFrom(*result.settings());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    settingsfuzz::initialise(argc, argv, "eq_preset_fuzz");
    SettingsStore::createInstance();
    EqPreset bright;
    bright.setFactoryDefault(QStringLiteral("Bright"));
    bright.bands[4].gain = 4.0f;
    bright.save();
    s_storeBytes = settingsfuzz::storeBytes();
    check(!s_storeBytes.isEmpty(), "the store was not written");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = settingsfuzz::writeInput(data, size, QStringLiteral("input.eqprst"));
    EqPreset preset;
    if (!readPresetFile(path, preset) || preset.name.isEmpty()) {
        settingsfuzz::removeLeftovers({path});
        return 0;
    }
    settingsfuzz::checkRecord(preset);

    preset.save();
    check(SettingsStore::eqPresetNames().contains(SettingsStore::sanitizeKey(preset.name)),
          "a stored preset is not listed");
    check(EqPreset::load(preset.name) == preset, "a stored preset reads back otherwise");

    SettingsStore::saveCurrentEq(OutputName, Submix::Stream, false, preset);
    check(SettingsStore::loadCurrentEq(OutputName, Submix::Stream, false) == preset,
          "the current equaliser reads back otherwise");

    const QString folder = settingsfuzz::folder() + QStringLiteral("/out");
    check(SettingsStore::exportEqPreset(preset, folder, QStringLiteral("export.eqprst")),
          "an imported preset could not be exported");
    EqPreset again;
    check(readPresetFile(folder + QStringLiteral("/export.eqprst"), again), "the export does not import");
    check(again == preset, "the export reads back otherwise");

    settingsfuzz::reopenStoreWith(s_storeBytes);
    settingsfuzz::removeLeftovers({path});
    return 0;
}
