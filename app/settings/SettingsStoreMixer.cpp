// The current mixer layout, the mixer presets and their order, adding and removing channels,
// and the factory presets.

#include "common/Palette.h"
#include "settings/MixerState.h"
#include "settings/SettingsPath.h"
#include "settings/SettingsStore.h"

#include <QSettings>

namespace {
using LayoutGroups::CurrentSettings;
using LayoutGroups::MixerPresets;
using LayoutGroups::MixerPresetsOrder;
using LayoutGroups::OrderEntryName;

const QString FactoryDefault = QStringLiteral("Default");
const QString FactoryStravon = QStringLiteral("Stravon");

// Settings arrays of names: "size" and one group per entry, from "1", holding "name".
QStringList readNameArray(QSettings &settings, const QString &array)
{
    QStringList names;
    const int size = beginReadStoredArray(settings, array);
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        names.append(settings.value(OrderEntryName).toString());
    }
    settings.endArray();
    return names;
}

void writeNameArray(QSettings &settings, const QString &array, const QStringList &names)
{
    settings.remove(array);
    settings.beginWriteArray(array, static_cast<int>(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(OrderEntryName, names.at(i));
    }
    settings.endArray();
}

// Reads the layout in the settings object's current group (the current layout or a preset).
MixerState readLayout(QSettings &settings)
{
    MixerState state;
    for (SubmixID n = 0; n < Submix::Count; ++n)
        state.submixes[static_cast<size_t>(n)] = SubmixSettings::readFrom(settings, n);
    const QStringList order = SettingsStore::readChannelsOrder(settings);
    for (const QString &entry : order)
        state.channels.append(ChannelSettings::readFrom(settings, entry));
    state.samplesChannel = ChannelSettings::readSamplesChannel(settings);
    return state;
}

// Writes channels, the channel order (one entry per channel, as given), submixes and Samples
// channel into the current group. Existing channel groups are left alone.
void writeLayout(QSettings &settings, const MixerState &state, const QStringList &orderNames)
{
    for (const ChannelSettings &channel : state.channels)
        channel.writeTo(settings);
    SettingsStore::writeChannelsOrder(orderNames, settings);
    for (const SubmixSettings &submix : state.submixes)
        submix.writeTo(settings);
    state.samplesChannel.writeSamplesChannelTo(settings);
}

} // namespace

bool SettingsStore::layoutIsWhole(QSettings &settings)
{
    const QString device = QLatin1Char('/') + ChannelKeys::InputDevice;
    if (!settings.contains(LayoutGroups::SamplesChannel + device))
        return false;
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        if (!settings.contains(LayoutGroups::Submixes + QLatin1Char('/') + QString::number(n)
                               + QLatin1Char('/') + SubmixKeys::OutputDevice))
            return false;
    }
    const QStringList order = SettingsStore::readChannelsOrder(settings);
    for (const QString &entry : order) {
        if (!settings.contains(LayoutGroups::Channels + QLatin1Char('/') + SettingsStore::sanitizeKey(entry)
                               + device))
            return false;
    }
    return true;
}

namespace {
// Removes a preset's group and every order entry of exactly that name, in the settings object
// at "V2"; the caller syncs.
void removePreset(SettingsStore::Access &access, const QString &name)
{
    // An empty key would remove every preset.
    const QString key = SettingsStore::sanitizeKey(name);
    if (!key.isEmpty()) {
        access.enter(MixerPresets);
        access.remove(key);
        access.leave();
    }
    QStringList presets = readNameArray(access.settings(), MixerPresetsOrder);
    presets.removeAll(name);
    writeNameArray(access.settings(), MixerPresetsOrder, presets);
    access.markWritten();
}

// Writes a preset's layout and then lists it, in the settings object at "V2"; both reach the
// disk with the caller's one sync, so a crash never leaves a listed preset half written.
void writePreset(SettingsStore::Access &access, const QString &key, const MixerState &state,
                 const QStringList &channelOrder)
{
    QSettings &settings = access.settings();
    access.enter(MixerPresets);
    access.enter(key);
    writeLayout(settings, state, channelOrder);
    access.leave();
    access.leave();
    QStringList presets = readNameArray(settings, MixerPresetsOrder);
    if (!presets.contains(key)) {
        presets.append(key);
        writeNameArray(settings, MixerPresetsOrder, presets);
    }
    access.markWritten();
}

QStringList channelNames(const MixerState &state, bool sanitised)
{
    QStringList names;
    for (const ChannelSettings &channel : state.channels)
        names.append(sanitised ? SettingsStore::sanitizeKey(channel.name) : channel.name);
    return names;
}

ChannelSettings factoryChannel(const QString &name, const QString &device, int iconID, const QColor &color)
{
    ChannelSettings channel;
    channel.name = name;
    channel.inputAudioDeviceName = device;
    channel.iconID = iconID;
    channel.color = color;
    return channel;
}
} // namespace

QStringList SettingsStore::readChannelsOrder(QSettings &settings)
{
    return readNameArray(settings, LayoutGroups::ChannelsOrder);
}

void SettingsStore::writeChannelsOrder(const QStringList &names, QSettings &settings)
{
    writeNameArray(settings, LayoutGroups::ChannelsOrder, names);
}

// ---- Current layout -------------------------------------------------------------------

MixerState SettingsStore::loadCurrentMixerState()
{
    Access access{CurrentSettings};
    return readLayout(access.settings());
}

void MixerState::saveAsCurrent() const
{
    if (channels.isEmpty())
        return;
    SettingsStore::Access access{CurrentSettings};
    QSettings &settings = access.settings();
    settings.remove(LayoutGroups::ChannelsOrder);
    settings.remove(LayoutGroups::Channels);
    writeLayout(settings, *this, channelNames(*this, false));
    access.markWritten();
}

bool SettingsStore::hasCurrentSettings()
{
    Access access{CurrentSettings};
    return !access.childGroups().isEmpty();
}

void SettingsStore::writeDefaultSubmixes()
{
    Access access{CurrentSettings};
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        SubmixSettings submix;
        submix.id = n;
        submix.volume = 70.0f;
        submix.selected = n == Submix::Stream;
        submix.writeTo(access.settings());
    }
    access.markWritten();
}

bool SettingsStore::addChannel(const QString &name, const QString &inputAudioDeviceName, const QColor &color,
                               int iconID, const QString &customIconPath, int position)
{
    // An empty name would address the whole "channels" group.
    if (sanitizeKey(name).isEmpty())
        return false;
    Access access{CurrentSettings};
    QSettings &settings = access.settings();
    if (channelNameTaken(name))
        return false;

    ChannelSettings channel;
    channel.name = name;
    channel.inputAudioDeviceName = inputAudioDeviceName;
    channel.color = color;
    channel.iconID = iconID;
    channel.pathToCustomIcon = customIconPath;
    channel.writeTo(settings);

    QStringList order = readChannelsOrder(settings);
    // Positions past the end append, like -1.
    if (position < 0 || position > order.size())
        order.append(name);
    else
        order.insert(position, name);
    writeChannelsOrder(order, settings);
    access.markWritten();
    return access.sync();
}

void SettingsStore::removeChannel(const QString &name)
{
    Access access{CurrentSettings};
    QSettings &settings = access.settings();
    // An empty key would remove every channel.
    const QString key = sanitizeKey(name);
    if (!key.isEmpty()) {
        access.enter(LayoutGroups::Channels);
        access.remove(key);
        access.leave();
    }
    QStringList order = readChannelsOrder(settings);
    const QString lowered = name.toLower();
    for (int i = 0; i < order.size(); ++i) {
        if (order.at(i).toLower() == lowered) {
            order.removeAt(i);
            break;
        }
    }
    writeChannelsOrder(order, settings);
    access.markWritten();
}

// ---- Mixer presets --------------------------------------------------------------------

MixerState SettingsStore::loadMixerPreset(const QString &name)
{
    Access access{MixerPresets, sanitizeKey(name)};
    return readLayout(access.settings());
}

void SettingsStore::saveMixerPreset(const QString &name, const MixerState &state)
{
    const QString key = sanitizeKey(name);
    // An empty name would write the layout straight into "mixer_presets".
    if (key.isEmpty())
        return;
    Access access;
    writePreset(access, key, state, channelNames(state, true));
}

void SettingsStore::saveCurrentAsMixerPreset(const QString &name)
{
    // The old preset goes and the new one comes with one write of the file.
    Access access;
    const MixerState state = loadCurrentMixerState();
    const QString key = sanitizeKey(name);
    removePreset(access, name);
    if (!key.isEmpty())
        writePreset(access, key, state, channelNames(state, true));
}

bool SettingsStore::mixerPresetIsWhole(const QString &name)
{
    const QString key = sanitizeKey(name);
    if (key.isEmpty())
        return false;
    // Looks up the layout's keys alone: listing the presets' groups would read every key of
    // every preset, once per preset of a list.
    Access access{MixerPresets, key};
    return SettingsStore::layoutIsWhole(access.settings());
}

bool SettingsStore::applyMixerPreset(const QString &name)
{
    // A preset that is not whole would write a layout with holes: no Samples channel, a
    // submix without its output.
    if (!mixerPresetIsWhole(name))
        return false;
    const MixerState state = loadMixerPreset(name);
    state.saveAsCurrent();
    return true;
}

void SettingsStore::renameMixerPreset(const QString &oldName, const QString &newName)
{
    // Equal names would delete the preset; an empty one would address every preset.
    if (oldName == newName || sanitizeKey(oldName).isEmpty() || sanitizeKey(newName).isEmpty())
        return;

    Access access;
    QSettings &settings = access.settings();
    // Nothing changes, the preset bearing the new name included, unless oldName is listed.
    if (!readNameArray(settings, MixerPresetsOrder).contains(oldName))
        return;

    const MixerState state = loadMixerPreset(oldName);
    deleteMixerPreset(newName);

    QStringList presets = readNameArray(settings, MixerPresetsOrder);
    const auto index = presets.indexOf(oldName);
    if (index < 0)
        return;
    presets[index] = newName;
    writeNameArray(settings, MixerPresetsOrder, presets);

    access.enter(MixerPresets);
    access.remove(sanitizeKey(oldName));
    access.enter(sanitizeKey(newName));
    writeLayout(settings, state, channelNames(state, false));
    access.markWritten();
}

void SettingsStore::deleteMixerPreset(const QString &name)
{
    Access access;
    removePreset(access, name);
}

QStringList SettingsStore::mixerPresetNames()
{
    Access access;
    QStringList names = readNameArray(access.settings(), MixerPresetsOrder);
    // A preset that is not whole (cut short by a crash of an earlier version) is not offered.
    names.removeIf([](const QString &name) { return !mixerPresetIsWhole(name); });
    return names;
}

void SettingsStore::writeFactoryMixerPresets()
{
    // Both presets and the current layout reach the disk together.
    Access access;
    const QColor stravonGreen = Palette::Green;

    MixerState state;
    state.samplesChannel
        = factoryChannel(SamplesChannelName, SamplesChannelName, ChannelIcon::Samples, stravonGreen);
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        SubmixSettings &submix = state.submixes[static_cast<size_t>(n)];
        submix.outputAudioDeviceName = StravonEndpoints::MixEndpoints[static_cast<size_t>(n)];
        submix.volume = 70.0f;
    }

    const QList<ChannelSettings> virtualChannels = {
        factoryChannel(QStringLiteral("Game"), StravonEndpoints::virtualInputName(0), ChannelIcon::Joystick,
                       Palette::Crimson),
        factoryChannel(QStringLiteral("Chat"), StravonEndpoints::virtualInputName(1), ChannelIcon::Discord,
                       Palette::Orange),
        factoryChannel(QStringLiteral("Music"), StravonEndpoints::virtualInputName(2), ChannelIcon::Spotify,
                       Palette::Amber),
        factoryChannel(QStringLiteral("Browser"), StravonEndpoints::virtualInputName(3), ChannelIcon::Web,
                       Palette::Lavender),
        factoryChannel(QStringLiteral("System"), StravonEndpoints::virtualInputName(4), ChannelIcon::Monitor,
                       Palette::Sky),
    };

    state.channels = virtualChannels;
    saveMixerPreset(FactoryDefault, state);
    applyMixerPreset(FactoryDefault);

    state.channels
        = {factoryChannel(FactoryStravon, StravonEndpoints::HardwareInput, ChannelIcon::Usb, stravonGreen)};
    state.channels.append(virtualChannels);
    saveMixerPreset(FactoryStravon, state);
}
