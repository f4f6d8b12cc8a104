#pragma once

// The five-band equaliser record of a submix output: its bands, band shapes and the
// factory curve, and how one equaliser is kept in a settings group. The T-EQ window passes
// these records by value through queued signals, so all three are Qt meta-types.

#include "common/AudioTypes.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class QSettings;

// Group names of the equalisers below "V2": the presets ("eq_presets"/<sanitised name>) and the
// current equaliser of every output ("eq_presets_current"/<current-equaliser key>). They are part
// of the stored format.
namespace EqGroups {
inline const QString Presets = QStringLiteral("eq_presets");
inline const QString Current = QStringLiteral("eq_presets_current");
} // namespace EqGroups

namespace BandModeValues {
Q_NAMESPACE

// The shape of a band. Stored as its number; numbers outside the list are kept as they are.
enum BandMode : qint32 { LowShelf = 0, HighShelf = 1, Peak = 2 };
Q_ENUM_NS(BandMode)
} // namespace BandModeValues

struct EqBand
{
    bool enabled = true;
    qint32 idx = 0;
    float freq = 0.0f;
    float gain = 0.0f;
    float width = 0.0f;
    BandModeValues::BandMode mode = BandModeValues::Peak;

    bool operator==(const EqBand &other) const;
    bool operator!=(const EqBand &other) const { return !(*this == other); }
};

struct EqPreset
{
    static constexpr int BandCount = 5;

    bool enabled = true;
    QString name;
    std::array<EqBand, BandCount> bands{};

    // The factory curve (25, 100, 1000, 10000, 15000 Hz; flat) under the sanitised name.
    void setFactoryDefault(const QString &presetName);

    // The preset stored under V2/eq_presets/<sanitised name> of the settings object (the
    // store under its lock, or an opened file); the factory curve with an empty name when
    // absent. The name returned is the group name, not the stored "name" key.
    static EqPreset readFrom(const QString &presetName, QSettings &settings);
    // Writes V2/eq_presets/<sanitised name> and syncs; a record without a name writes nothing.
    void writeTo(QSettings &settings) const;
    // Replaces the record by the one preset the object holds; false, record unchanged,
    // when it holds none or several.
    bool readSingleFrom(QSettings &settings);

    // readFrom and writeTo on the store, under the store lock.
    static EqPreset load(const QString &presetName);
    void save() const;

    // The keys of one equaliser in the group the object is positioned at. Reading keeps the
    // record's current value for every missing key and reads five bands whatever size is
    // stored.
    void readFields(QSettings &settings);
    void writeFields(QSettings &settings) const;
    void readBands(QSettings &settings);
    void writeBands(QSettings &settings) const;

    // The current equaliser of an output (or, from old layouts, an input) in any settings
    // object, without the store lock. Loading starts from the factory curve with an empty
    // name and keeps the stored "name" key.
    static EqPreset loadCurrentFrom(const QString &deviceName, SubmixID submix, bool input,
                                    QSettings &settings);
    static void saveCurrentTo(const QString &deviceName, SubmixID submix, bool input, const EqPreset &preset,
                              QSettings &settings);

    bool operator==(const EqPreset &other) const;
    bool operator!=(const EqPreset &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(EqBand)
Q_DECLARE_METATYPE(EqPreset)

// Registers EqBand, EqPreset and BandModeValues::BandMode with Qt's meta-type system. Runs
// once at program start; calling it again is harmless.
void registerEqMetaTypes();
