/*
 * Maps icon numbers to built-in resource paths and moves one channel or one submix between its
 * record and a settings group. Channels are kept under channels/<sanitised name> or under
 * "samples_channel", and submixes under submixes/<id>. Both sit below whatever group the caller
 * has already entered. Each reader or writer pairs its own beginGroup with endGroup, so the
 * settings object is left positioned where it was found. Readers fill missing keys with their own
 * fallbacks rather than the constructor defaults.
 */
#include "settings/ChannelSettings.h"

#include "common/AppTextTable.h"
#include "settings/SettingsPath.h"
#include "settings/SettingsStore.h"

#include <QSettings>

namespace {
// Indexed by icon number 1 to 17.
const std::array<QString, 17> builtInIcons = {
    QStringLiteral(":/resources/usb.png"),      QStringLiteral(":/resources/usbmic.png"),
    QStringLiteral(":/resources/antenna.png"),  QStringLiteral(":/resources/cube.png"),
    QStringLiteral(":/resources/discord.png"),  QStringLiteral(":/resources/ch_mic.png"),
    QStringLiteral(":/resources/dots.png"),     QStringLiteral(":/resources/hdmi.png"),
    QStringLiteral(":/resources/joystick.png"), QStringLiteral(":/resources/monitor.png"),
    QStringLiteral(":/resources/phones.png"),   QStringLiteral(":/resources/reset.png"),
    QStringLiteral(":/resources/samples.png"),  QStringLiteral(":/resources/settings.png"),
    QStringLiteral(":/resources/spotify.png"),  QStringLiteral(":/resources/teslaY.png"),
    QStringLiteral(":/resources/web.png"),
};

} // namespace

QString ChannelIcon::resourcePath(int iconID)
{
    // The cast makes a negative number huge, so one range test rejects it. For example -1 becomes
    // 4294967295, which is above 17 and gives the USB icon; 0 fails the lower bound and gives it
    // too.
    const auto number = static_cast<unsigned int>(iconID);
    if (number >= 1 && number <= builtInIcons.size())
        return builtInIcons[number - 1];
    return builtInIcons[0];
}

QString storedFloatText(float value)
{
    // The 'g' format switches to exponent form for very small or very large values, so 0.00001 is
    // stored as "1e-05".
    return QString::number(value, 'g', 6);
}

ChannelSettings ChannelSettings::readGroup(QSettings &settings, const QString &group)
{
    // The channel starts with constructor defaults, but every key read below passes its own
    // fallback, so those defaults survive only for the name and the custom icon path when keys are
    // absent.
    ChannelSettings channel;
    settings.beginGroup(group);
    channel.inputAudioDeviceName = settings.value(ChannelKeys::InputDevice, QString()).toString();
    channel.pathToCustomIcon = settings.value(ChannelKeys::CustomIconPath, QString()).toString();
    // The stored icon number is text (see writeGroup); toInt turns it back into a number, and a
    // missing key gives the USB icon.
    channel.iconID = settings.value(ChannelKeys::IconId, ChannelIcon::Usb).toInt();
    // An absent key yields a default-constructed, invalid QColor, which callers can tell apart
    // from the transparent constructor default.
    channel.color = settings.value(ChannelKeys::Color, QColor()).value<QColor>();
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        channel.volume[n]
            = storedFloat(settings.value(ChannelKeys::perSubmix(ChannelKeys::VolumePrefix, n)), 0.0f);
        channel.solo[n] = settings.value(ChannelKeys::perSubmix(ChannelKeys::SoloPrefix, n), false).toBool();
        channel.mute[n] = settings.value(ChannelKeys::perSubmix(ChannelKeys::MutePrefix, n), false).toBool();
        channel.linked[n]
            = settings.value(ChannelKeys::perSubmix(ChannelKeys::LinkedPrefix, n), false).toBool();
        channel.linkedDelta[n]
            = storedFloat(settings.value(ChannelKeys::perSubmix(ChannelKeys::LinkedDeltaPrefix, n)), 0.0f);
    }
    // Every key above is read relative to the group entered here; returning without this call
    // would leave later reads and writes nested inside the channel's group.
    settings.endGroup();
    return channel;
}

void ChannelSettings::writeGroup(QSettings &settings, const QString &group) const
{
    settings.beginGroup(group);
    // The name is written for the stored format, but readGroup never reads it back; readers take
    // the name from the group name or the device name instead.
    settings.setValue(ChannelKeys::Name, name);
    settings.setValue(ChannelKeys::InputDevice, inputAudioDeviceName);
    // The path only counts while the custom icon is chosen; keep the pair consistent.
    settings.setValue(ChannelKeys::CustomIconPath,
                      iconID == ChannelIcon::Custom ? pathToCustomIcon : QString());
    // The icon number is written as decimal text; readGroup converts it back with toInt.
    settings.setValue(ChannelKeys::IconId, QString::number(iconID));
    settings.setValue(ChannelKeys::Color, color);
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        // Volumes and linked deltas are written as short text, whereas SubmixSettings::writeTo
        // stores its volume as a float value.
        settings.setValue(ChannelKeys::perSubmix(ChannelKeys::VolumePrefix, n), storedFloatText(volume[n]));
        settings.setValue(ChannelKeys::perSubmix(ChannelKeys::SoloPrefix, n), solo[n]);
        settings.setValue(ChannelKeys::perSubmix(ChannelKeys::MutePrefix, n), mute[n]);
        settings.setValue(ChannelKeys::perSubmix(ChannelKeys::LinkedPrefix, n), linked[n]);
        settings.setValue(ChannelKeys::perSubmix(ChannelKeys::LinkedDeltaPrefix, n),
                          storedFloatText(linkedDelta[n]));
    }
    settings.endGroup();
}

ChannelSettings ChannelSettings::readFrom(QSettings &settings, const QString &name)
{
    ChannelSettings channel
        = readGroup(settings, LayoutGroups::Channels + QLatin1Char('/') + SettingsStore::sanitizeKey(name));
    // The name comes from the caller, so a stored "name" key that differs from the group is
    // ignored.
    channel.name = name;
    return channel;
}

ChannelSettings ChannelSettings::readSamplesChannel(QSettings &settings)
{
    ChannelSettings channel = readGroup(settings, LayoutGroups::SamplesChannel);
    channel.name = channel.inputAudioDeviceName;
    return channel;
}

void ChannelSettings::writeTo(QSettings &settings) const
{
    // This uses the same sanitising as readFrom, so a record written under a name is found again
    // by readFrom with that name.
    writeGroup(settings, LayoutGroups::Channels + QLatin1Char('/') + SettingsStore::sanitizeKey(name));
}

void ChannelSettings::writeSamplesChannelTo(QSettings &settings) const
{
    writeGroup(settings, LayoutGroups::SamplesChannel);
}

SubmixSettings::SubmixSettings()
    : outputAudioDeviceName(AppTextTable::text(AppTextTable::NoOutputKey))
{ }

SubmixSettings SubmixSettings::readFrom(QSettings &settings, SubmixID id)
{
    SubmixSettings submix;
    submix.id = id;
    settings.beginGroup(LayoutGroups::Submixes + QLatin1Char('/') + QString::number(id));
    submix.solo = settings.value(SubmixKeys::Solo, false).toBool();
    submix.mute = settings.value(SubmixKeys::Mute, false).toBool();
    submix.monitor = settings.value(SubmixKeys::Monitor, false).toBool();
    // A missing or unreadable volume becomes 0, not the channel default of 70.
    submix.volume = storedFloat(settings.value(SubmixKeys::Volume, 0.0f), 0.0f);
    submix.outputAudioDeviceName = settings.value(SubmixKeys::OutputDevice, QString()).toString();
    // Only submix Stream defaults to selected. With all groups absent, reading every id therefore
    // gives exactly one selected submix.
    submix.selected = settings.value(SubmixKeys::Selected, id == Submix::Stream).toBool();
    settings.endGroup();
    return submix;
}

void SubmixSettings::writeTo(QSettings &settings) const
{
    settings.beginGroup(LayoutGroups::Submixes + QLatin1Char('/') + QString::number(id));
    settings.setValue(SubmixKeys::Solo, solo);
    settings.setValue(SubmixKeys::Mute, mute);
    settings.setValue(SubmixKeys::Volume, volume);
    settings.setValue(SubmixKeys::Monitor, monitor);
    settings.setValue(SubmixKeys::OutputDevice, outputAudioDeviceName);
    settings.setValue(SubmixKeys::Selected, selected);
    settings.endGroup();
}
