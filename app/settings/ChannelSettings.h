#pragma once

// The two records of a mixer layout: one input channel and one submix, with the readers and
// writers that move them between a record and a settings group.

#include "common/AudioTypes.h"

#include <QColor>
#include <QString>

#include <array>

class QSettings;

// Key names inside a channel group and a submix group. They are part of the stored format
// (store, ".vrel" files and backups).
namespace ChannelKeys {
inline const QString Name = QStringLiteral("name");
inline const QString InputDevice = QStringLiteral("inputAudioDeviceName");
inline const QString CustomIconPath = QStringLiteral("pathToCustomIcon");
inline const QString IconId = QStringLiteral("iconID");
inline const QString Color = QStringLiteral("color");
// Per-submix keys take the submix number as suffix: volume_0 .. volume_3.
inline const QString VolumePrefix = QStringLiteral("volume_");
inline const QString SoloPrefix = QStringLiteral("solo_");
inline const QString MutePrefix = QStringLiteral("mute_");
inline const QString LinkedPrefix = QStringLiteral("linked_");
inline const QString LinkedDeltaPrefix = QStringLiteral("linked_delta_");

inline QString perSubmix(const QString &prefix, SubmixID id)
{
    return prefix + QString::number(id);
}
} // namespace ChannelKeys

namespace SubmixKeys {
inline const QString Solo = QStringLiteral("solo");
inline const QString Mute = QStringLiteral("mute");
inline const QString Volume = QStringLiteral("volume");
inline const QString OutputDevice = QStringLiteral("outputAudioDeviceName");
inline const QString Selected = QStringLiteral("selected");
inline const QString Monitor = QStringLiteral("monitor");
} // namespace SubmixKeys

// Group names of the mixer layouts below "V2", and of the members of one layout group (the
// current layout or one mixer preset).
namespace LayoutGroups {
inline const QString CurrentSettings = QStringLiteral("current_settings");
inline const QString MixerPresets = QStringLiteral("mixer_presets");
inline const QString MixerPresetsOrder = QStringLiteral("mixer_presets_order");

inline const QString Channels = QStringLiteral("channels");
inline const QString SamplesChannel = QStringLiteral("samples_channel");
inline const QString Submixes = QStringLiteral("submixes");
inline const QString ChannelsOrder = QStringLiteral("channels_order");
// The key of one entry of a stored array of names (the order lists): one group per entry, from
// "1", holding the name under it.
inline const QString OrderEntryName = QStringLiteral("name");
} // namespace LayoutGroups

// Channel icon numbers; 0 is the user's own picture file.
namespace ChannelIcon {
constexpr int Custom = 0;
constexpr int Usb = 1;
constexpr int UsbMic = 2;
constexpr int Antenna = 3;
constexpr int Cube = 4;
constexpr int Discord = 5;
constexpr int ChannelMic = 6;
constexpr int Dots = 7;
constexpr int Hdmi = 8;
constexpr int Joystick = 9;
constexpr int Monitor = 10;
constexpr int Phones = 11;
constexpr int Reset = 12;
constexpr int Samples = 13;
constexpr int Settings = 14;
constexpr int Spotify = 15;
constexpr int TeslaY = 16;
constexpr int Web = 17;

// The resource path of a built-in icon. Numbers are compared as unsigned, so 1, every number
// above 17 and every negative number give the plain USB icon; 0 (the custom picture, which
// has no resource) gives it too.
QString resourcePath(int iconID);
} // namespace ChannelIcon

// The float text form of "volume_<n>" and "linked_delta_<n>": six significant digits,
// trailing zeros dropped (70 -> "70", 63.25 -> "63.25", 0.1234567 -> "0.123457").
QString storedFloatText(float value);

// One mixer channel. The per-submix arrays are indexed by SubmixID.
struct ChannelSettings
{
    QString name;
    QString inputAudioDeviceName;
    QString pathToCustomIcon;
    int iconID = ChannelIcon::Usb;
    // Valid and fully transparent; a channel read from a group without "color" holds an
    // invalid colour instead.
    QColor color = QColor(Qt::transparent);
    std::array<float, Submix::Count> volume{70.0f, 70.0f, 70.0f, 70.0f};
    std::array<bool, Submix::Count> solo{};
    std::array<bool, Submix::Count> mute{};
    std::array<bool, Submix::Count> linked{};
    std::array<float, Submix::Count> linkedDelta{};

    // Readers and writers work below the current group of the settings object they are
    // given (the store's, inside a SettingsStore::Access, or an export file's) and take no
    // lock. Readers read channels/<sanitised name> (resp. "samples_channel"); missing keys
    // give the reader defaults (volume 0, invalid colour), not the constructor defaults.
    static ChannelSettings readFrom(QSettings &settings, const QString &name);
    // The Samples channel's name is its input device name.
    static ChannelSettings readSamplesChannel(QSettings &settings);

    // Writers do not sync. The custom icon path is written only while iconID is 0.
    void writeTo(QSettings &settings) const;
    void writeSamplesChannelTo(QSettings &settings) const;

private:
    static ChannelSettings readGroup(QSettings &settings, const QString &group);
    void writeGroup(QSettings &settings, const QString &group) const;
};

// One submix.
struct SubmixSettings
{
    SubmixSettings();

    SubmixID id = Submix::Stream;
    bool solo = false;
    bool mute = false;
    float volume = 0.0f;
    // The display text of "String::No Output"; a submix read from a group without the key
    // holds empty text instead.
    QString outputAudioDeviceName;
    bool selected = false;
    bool monitor = false;

    // Reads submixes/<id> below the current group. A missing "selected" reads as true for
    // submix 0 only, so a fresh layout has exactly one selected submix.
    static SubmixSettings readFrom(QSettings &settings, SubmixID id);

    // Writes submixes/<id> below the current group; the caller syncs, once for a whole layout.
    void writeTo(QSettings &settings) const;
};
