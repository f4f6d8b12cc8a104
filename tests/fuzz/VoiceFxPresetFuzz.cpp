// Fuzzes the import of delay (".delprst"), reverb (".revprst") and voice-effect (".vfxprst")
// preset files with arbitrary contents; the first byte of the input picks the kind. Every
// stored preset is then read back, exported and the exports imported again.
//
// Checked on every input: every listed preset loads and holds finite numbers; a file that
// cannot be opened adds nothing; exporting every preset works and importing the exports adds
// each preset once more.

#include "SettingsFuzzSupport.h"

#include "settings/SettingsStore.h"
#include "settings/TFXRecords.h"

#include <QDir>

#include <cstdint>

using settingsfuzz::check;

namespace {

QByteArray s_storeBytes;

// One preset kind: its file suffix and its store accessors.
template <class Values> struct Kind
{
    const char *suffix;
    QStringList (*names)();
    bool (*load)(const QString &, Values &);
    bool (*importFiles)(const QStringList &);
    bool (*exportAll)(const QString &);
};

const Kind<DelayPresetValues> Delay{".delprst", &SettingsStore::delayPresetNames,
                                    &SettingsStore::loadDelayPreset, &SettingsStore::importDelayPresets,
                                    &SettingsStore::exportAllDelayPresets};
const Kind<ReverbPresetValues> Reverb{".revprst", &SettingsStore::reverbPresetNames,
                                      &SettingsStore::loadReverbPreset, &SettingsStore::importReverbPresets,
                                      &SettingsStore::exportAllReverbPresets};
const Kind<TFXState> VoiceFx{".vfxprst", &SettingsStore::tfxPresetNames, &SettingsStore::loadTFXPreset,
                             &SettingsStore::importTFXPresets, &SettingsStore::exportAllTFXPresets};

template <class Values> void checkStored(const Kind<Values> &kind)
{
    for (const QString &name : kind.names()) {
        Values values;
        check(kind.load(name, values), "a listed preset does not load");
        settingsfuzz::checkRecord(values);
    }
}

template <class Values> void run(const Kind<Values> &kind, const uint8_t *data, size_t size)
{
    const QString path
        = settingsfuzz::writeInput(data, size, QStringLiteral("input") + QLatin1String(kind.suffix));
    const int before = static_cast<int>(kind.names().size());
    if (!kind.importFiles({path}))
        check(kind.names().size() == before, "a file that could not be opened added presets");
    checkStored(kind);

    const QString folder = settingsfuzz::folder() + QStringLiteral("/out");
    QDir().mkpath(folder);
    const int stored = static_cast<int>(kind.names().size());
    check(kind.exportAll(folder), "the stored presets could not be exported");
    QStringList exports;
    for (const QString &file : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        exports.append(folder + QLatin1Char('/') + file);
    check(exports.size() == stored, "not one export per preset");
    check(kind.importFiles(exports), "an export could not be imported");
    check(kind.names().size() == 2 * stored, "the exports did not import every preset once more");
    checkStored(kind);
    settingsfuzz::removeLeftovers({path});
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    settingsfuzz::initialise(argc, argv, "vfx_preset_fuzz");
    SettingsStore::createInstance();
    // A user's own presets, so that imported names meet names already taken.
    SettingsStore::saveDelayPreset(QStringLiteral("Echo"), {300.0f, 0.4f, 6000.0f, 0.3f});
    SettingsStore::saveReverbPreset(QStringLiteral("Booth"), {5.0f, 1200.0f, 5000.0f, 0.2f});
    TFXState state;
    state.presetName = QStringLiteral("Radio");
    state.telephoneOn = true;
    state.telephoneIntencity = 0.7f;
    SettingsStore::saveTFXPreset(state.presetName, state);
    s_storeBytes = settingsfuzz::storeBytes();
    check(!s_storeBytes.isEmpty(), "the store was not written");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const uint8_t kind = size > 0 ? data[0] % 3 : 0;
    const uint8_t *file = size > 0 ? data + 1 : data;
    const size_t fileSize = size > 0 ? size - 1 : 0;
    if (kind == 0)
        run(Delay, file, fileSize);
    else if (kind == 1)
        run(Reverb, file, fileSize);
    else
        run(VoiceFx, file, fileSize);
    settingsfuzz::reopenStoreWith(s_storeBytes);
    return 0;
}
