/*
 * Stores and reads five-band equaliser presets and per-output current equalisers under "V2".
 * GroupScope enters a path of groups and leaves them all when it goes out of scope, so every
 * return path unwinds the nesting. Presets live in eq_presets/<sanitised name>, and readFrom and
 * writeTo resolve that path. load and save wrap them in a store Access at the root. Current
 * equalisers live in eq_presets_current/<currentEqKey>, are read and written by loadCurrentFrom
 * and saveCurrentTo, and share readFields and writeFields with the presets.
 */
#include "settings/EqRecords.h"

#include "settings/SettingsPath.h"
#include "settings/SettingsStore.h"

#include <QSettings>

namespace {

const QString EnabledKey = QStringLiteral("enabled");
const QString NameKey = QStringLiteral("name");
const QString BandsKey = QStringLiteral("bands");
const QString IdxKey = QStringLiteral("idx");
const QString FreqKey = QStringLiteral("freq");
const QString GainKey = QStringLiteral("gain");
const QString WidthKey = QStringLiteral("width");
const QString ModeKey = QStringLiteral("mode");

struct FactoryBand
{
    float freq;
    BandModeValues::BandMode mode;
};

// Indexed by band number; setFactoryDefault copies each frequency and shape into the band of the
// same index.
constexpr FactoryBand FactoryCurve[EqPreset::BandCount] = {
    {25.0f, BandModeValues::LowShelf}, {100.0f, BandModeValues::Peak},        {1000.0f, BandModeValues::Peak},
    {10000.0f, BandModeValues::Peak},  {15000.0f, BandModeValues::HighShelf},
};

// Enters the given groups for the lifetime of the object.
class GroupScope
{
public:
    GroupScope(QSettings &settings, std::initializer_list<QString> groups)
        : m_settings(settings)
    {
        for (const QString &group : groups) {
            m_settings.beginGroup(group);
            // The count records how many groups were actually entered, so the destructor calls
            // endGroup exactly that many times.
            ++m_depth;
        }
    }
    ~GroupScope()
    {
        for (; m_depth > 0; --m_depth)
            m_settings.endGroup();
    }
    // A copy would end the same groups a second time.
    GroupScope(const GroupScope &) = delete;
    GroupScope &operator=(const GroupScope &) = delete;

private:
    QSettings &m_settings;
    int m_depth = 0;
};

} // namespace

bool EqBand::operator==(const EqBand &other) const
{
    // Floats are compared exactly, so a band re-read from text that rounded its value compares
    // unequal.
    return enabled == other.enabled && idx == other.idx && freq == other.freq && gain == other.gain
        && width == other.width && mode == other.mode;
}

bool EqPreset::operator==(const EqPreset &other) const
{
    return enabled == other.enabled && name == other.name && bands == other.bands;
}

void EqPreset::setFactoryDefault(const QString &presetName)
{
    enabled = true;
    name = SettingsStore::sanitizeKey(presetName);
    for (int i = 0; i < BandCount; ++i) {
        EqBand &band = bands[i];
        band.enabled = true;
        band.idx = i;
        band.freq = FactoryCurve[i].freq;
        band.gain = 0.0f;
        band.width = 1.0f;
        band.mode = FactoryCurve[i].mode;
    }
}

EqPreset EqPreset::readFrom(const QString &presetName, QSettings &settings)
{
    EqPreset preset;
    // Starting from the factory curve gives readFields a fallback for every key that the stored
    // group lacks.
    preset.setFactoryDefault(QString());
    GroupScope presets(settings, {SettingsStore::SchemaV2, EqGroups::Presets});
    const QStringList groups = settings.childGroups();
    const QString group = storedGroupName(groups, presetName);
    // storedGroupName may return a name that no group has, so the lookup is checked against the
    // listed child groups.
    if (!group.isEmpty() && groups.contains(group)) {
        // This scope is destroyed before 'presets', so the groups are left in reverse order of
        // entry.
        GroupScope scope(settings, {group});
        preset.readFields(settings);
        // The group is the preset's name; the stored "name" key may say otherwise. A group
        // that sanitising would change is saved again under the sanitised name.
        preset.name = SettingsStore::sanitizeKey(group);
    }
    return preset;
}

void EqPreset::writeTo(QSettings &settings) const
{
    const QString group = SettingsStore::sanitizeKey(name);
    if (group.isEmpty())
        return;
    {
        // The block closes the scope before sync, so the settings object is back at its starting
        // group when it is flushed.
        GroupScope scope(settings, {SettingsStore::SchemaV2, EqGroups::Presets, group});
        writeFields(settings);
    }
    settings.sync();
}

bool EqPreset::readSingleFrom(QSettings &settings)
{
    const QStringList names = SettingsStore::eqPresetNamesIn(settings);
    if (names.size() != 1)
        return false;
    *this = readFrom(names.front(), settings);
    return true;
}

EqPreset EqPreset::load(const QString &presetName)
{
    // The Access stays alive through the read, so the whole lookup happens under the store lock.
    SettingsStore::Access access{SettingsStore::Access::AtRoot{}};
    return readFrom(presetName, access.settings());
}

void EqPreset::save() const
{
    SettingsStore::Access access{SettingsStore::Access::AtRoot{}};
    writeTo(access.settings());
}

void EqPreset::readFields(QSettings &settings)
{
    // Each fallback is the record's current value, so a missing key leaves that field untouched.
    name = settings.value(NameKey, name).toString();
    enabled = settings.value(EnabledKey, enabled).toBool();
    readBands(settings);
}

void EqPreset::writeFields(QSettings &settings) const
{
    settings.setValue(EnabledKey, enabled);
    settings.setValue(NameKey, name);
    writeBands(settings);
}

void EqPreset::readBands(QSettings &settings)
{
    // Five entries whatever size is stored: a missing entry keeps the current band, entries
    // beyond the fifth are not read.
    settings.beginReadArray(BandsKey);
    for (int i = 0; i < BandCount; ++i) {
        settings.setArrayIndex(i);
        EqBand &band = bands[i];
        band.enabled = settings.value(EnabledKey, band.enabled).toBool();
        band.idx = settings.value(IdxKey, band.idx).toInt();
        band.freq = storedFloat(settings.value(FreqKey, band.freq), band.freq);
        band.gain = storedFloat(settings.value(GainKey, band.gain), band.gain);
        band.width = storedFloat(settings.value(WidthKey, band.width), band.width);
        // The number is cast without a range check, so an unknown shape number survives a read and
        // a later write unchanged.
        band.mode = static_cast<BandModeValues::BandMode>(settings.value(ModeKey, int(band.mode)).toInt());
    }
    settings.endArray();
}

void EqPreset::writeBands(QSettings &settings) const
{
    // The array size is always written as five, which matches the count readBands reads.
    settings.beginWriteArray(BandsKey, BandCount);
    for (int i = 0; i < BandCount; ++i) {
        settings.setArrayIndex(i);
        const EqBand &band = bands[i];
        settings.setValue(EnabledKey, band.enabled);
        settings.setValue(IdxKey, band.idx);
        settings.setValue(FreqKey, band.freq);
        settings.setValue(GainKey, band.gain);
        settings.setValue(WidthKey, band.width);
        settings.setValue(ModeKey, int(band.mode));
    }
    settings.endArray();
}

EqPreset EqPreset::loadCurrentFrom(const QString &deviceName, SubmixID submix, bool input,
                                   QSettings &settings)
{
    EqPreset preset;
    preset.setFactoryDefault(QString());
    GroupScope scope(
        settings,
        {SettingsStore::SchemaV2, EqGroups::Current, SettingsStore::currentEqKey(deviceName, submix, input)});
    // Unlike readFrom, the stored "name" key is kept here, and the empty name remains when the key
    // is absent.
    preset.readFields(settings);
    return preset;
}

void EqPreset::saveCurrentTo(const QString &deviceName, SubmixID submix, bool input, const EqPreset &preset,
                             QSettings &settings)
{
    {
        GroupScope scope(settings,
                         {SettingsStore::SchemaV2, EqGroups::Current,
                          SettingsStore::currentEqKey(deviceName, submix, input)});
        preset.writeFields(settings);
    }
    // Syncing after the scope ends flushes the current equaliser, which writeFields alone does not
    // do.
    settings.sync();
}

void registerEqMetaTypes()
{
    // These registrations let queued signals that carry these types be delivered between threads.
    qRegisterMetaType<EqBand>();
    qRegisterMetaType<EqPreset>();
    qRegisterMetaType<BandModeValues::BandMode>();
}

// Registered before any window connects a queued signal that carries them.
Q_CONSTRUCTOR_FUNCTION(registerEqMetaTypes)
