/*
 * Keeps the model behind the setup screen: remembered DeviceRecords, one per device name, holding
 * the look a channel of that device gets; the virtual inputs; and the two tile containers it
 * edits. A channel is built from a device tile, a virtual input or a remembered record, stored
 * through SettingsStore and shown as a mix item; removing one first remembers its look so a later
 * re-add restores it. refreshDevices rebuilds the device strip from the engine's input list, and
 * markUsedDevices, run after changes, hides the add menu once every online device has a channel.
 */
#include "uielements/mixer/AppMixerSetupScreenLogic.h"

#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "uielements/mixer/AppMixSetupScreenTiles.h"
#include "uielements/mixer/AppMixerSetupScreen.h"

#include <QSet>

// DefaultChannelColor is the color of a new or reset channel; DeviceTileColor is the gray of a
// device tile, its alpha lowered to UsedTileAlpha while a channel uses the device.
const QColor AppMixerSetupScreenLogic::DefaultChannelColor(156, 204, 86, 255);
const QColor AppMixerSetupScreenLogic::DeviceTileColor(105, 105, 105, 255);

namespace {

const QString CubePicture = QStringLiteral(":/resources/cube.png");

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

// Hides the widget and deletes it once control is back in the event loop: a drag or a
// header's handler may still be running on it.
void retire(QWidget *widget)
{
    widget->hide();
    widget->deleteLater();
}

// The stored names, the list uniqueName must avoid.
QStringList storedChannelNames()
{
    QStringList names;
    for (const ChannelSettings &channel : SettingsStore::loadCurrentMixerState().channels)
        names.append(channel.name);
    return names;
}

} // namespace

AppMixerSetupScreenLogic::IconChoice AppMixerSetupScreenLogic::iconFor(const QString &devname)
{
    // Virtual inputs are tested first, so one whose name holds "mic" still gets the cube;
    // otherwise "mic" in any case anywhere in the name, as in "USB Microphone" or "DynaMIC", picks
    // the USB mic picture.
    if (AudioEngine::isVirtualInputName(devname))
        return {CubePicture, ChannelIcon::Cube};
    if (devname.contains(QLatin1String("mic"), Qt::CaseInsensitive))
        return {QStringLiteral(":/resources/usbmic.png"), ChannelIcon::UsbMic};
    return {QStringLiteral(":/resources/usb.png"), ChannelIcon::Usb};
}

QList<AppMixerSetupScreenDeviceRecord> AppMixerSetupScreenLogic::builtInVirtualInputs()
{
    QList<DeviceRecord> inputs;
    // Six inputs, "Virtual input A" to "F", each with name equal to devname, online, with the cube
    // picture.
    for (const char letter : {'A', 'B', 'C', 'D', 'E', 'F'}) {
        DeviceRecord record;
        record.name = record.devname = QStringLiteral("Virtual input ") + QLatin1Char(letter);
        record.icon = QPixmap(CubePicture);
        record.color = DefaultChannelColor;
        record.online = true;
        record.iconID = ChannelIcon::Cube;
        inputs.append(record);
    }
    return inputs;
}

QList<AppMixSetupScreenVirtualMixerItem *> AppMixerSetupScreenLogic::mixItems() const
{
    // With the container pointer null the lists are empty, so every lookup below finds nothing.
    return mixItemContainer ? mixItemContainer->mixItems() : QList<AppMixSetupScreenVirtualMixerItem *>();
}

QList<AppMixSetupScreenDevice *> AppMixerSetupScreenLogic::deviceTiles() const
{
    return deviceContainer ? deviceContainer->tiles() : QList<AppMixSetupScreenDevice *>();
}

bool AppMixerSetupScreenLogic::isVirtualInput(const QString &devname) const
{
    for (const DeviceRecord &input : virtualInputs)
        if (input.devname == devname)
            return true;
    return false;
}

void AppMixerSetupScreenLogic::emitConfigurationUpdated()
{
    if (screen)
        Q_EMIT screen->mixerConfigurationUpdated();
}

void AppMixerSetupScreenLogic::markUsedDevices()
{
    if (!deviceContainer || !mixItemContainer)
        return;
    QSet<QString> used;
    for (const AppMixSetupScreenVirtualMixerItem *item : mixItems())
        used.insert(item->devname());
    // An empty mix starts with allUsed false, so the add menu stays available with no channels;
    // any online tile or online virtual input without a channel also clears it, while offline
    // tiles never count. E.g. two online tiles, one with a channel: allUsed is false and the menu
    // shows.
    bool allUsed = !used.isEmpty();
    for (const AppMixSetupScreenDevice *tile : deviceTiles())
        if (tile->state() == ChannelState::Online && !used.contains(tile->devname()))
            allUsed = false;
    for (const DeviceRecord &input : std::as_const(virtualInputs))
        if (input.online && !used.contains(input.devname))
            allUsed = false;
    AppMixSetupScreenVirtualMixerAddButton *button = mixItemContainer->addButton;
    button->allDevicesUsed = allUsed;
    button->addMenu.hidden = allUsed;
    button->update();
    button->addMenu.update();
}

bool AppMixerSetupScreenLogic::hasMixItem(const QString &devname)
{
    // A miss also refreshes the add button's state before returning false, so createChannel's
    // check updates the menu.
    if (findMixItem(devname))
        return true;
    markUsedDevices();
    return false;
}

AppMixSetupScreenVirtualMixerItem *AppMixerSetupScreenLogic::findMixItem(const QString &devname) const
{
    for (AppMixSetupScreenVirtualMixerItem *item : mixItems())
        if (item->devname() == devname)
            return item;
    return nullptr;
}

AppMixSetupScreenDevice *AppMixerSetupScreenLogic::findDeviceTile(const QString &devname) const
{
    for (AppMixSetupScreenDevice *tile : deviceTiles())
        if (tile->devname() == devname)
            return tile;
    return nullptr;
}

bool AppMixerSetupScreenLogic::hasDeviceRecord(const QString &devname) const
{
    for (const DeviceRecord &record : deviceRecords)
        if (record.devname == devname)
            return true;
    return false;
}

AppMixerSetupScreenDeviceRecord AppMixerSetupScreenLogic::deviceRecord(const QString &devname) const
{
    for (const DeviceRecord &record : deviceRecords)
        if (record.devname == devname)
            return record;
    // A miss yields a record with the default color and the picture iconFor picks, but no name or
    // devname set; createChannel tells a hit by comparing devname.
    DeviceRecord empty;
    empty.color = DefaultChannelColor;
    const IconChoice icon = iconFor(devname);
    empty.icon = QPixmap(icon.resource);
    empty.iconID = icon.iconID;
    return empty;
}

void AppMixerSetupScreenLogic::storeDeviceRecord(const DeviceRecord &record)
{
    // At most one record per devname: the old one goes and the new one is appended, so the list
    // ends with the latest stored.
    for (qsizetype i = 0; i < deviceRecords.size(); ++i) {
        if (deviceRecords[i].devname == record.devname) {
            deviceRecords.removeAt(i);
            break;
        }
    }
    deviceRecords.append(record);
}

void AppMixerSetupScreenLogic::clearDeviceRecords()
{
    deviceRecords.clear();
}

AppMixerSetupScreenDeviceRecord
AppMixerSetupScreenLogic::recordFromMixItem(const AppMixSetupScreenVirtualMixerItem *item) const
{
    DeviceRecord record;
    record.name = item->name();
    record.devname = item->devname();
    record.color = item->color();
    record.icon = item->icon();
    record.online = item->state() == ChannelState::Online;
    // The item holds only a pixmap, so the icon number and custom path come from the store's
    // settings for the channel name.
    SettingsStore::channelIconSettings(record.name, record.iconID, record.pathToCustomIcon);
    return record;
}

AppMixerSetupScreenDeviceRecord
AppMixerSetupScreenLogic::recordFromDeviceTile(const AppMixSetupScreenDevice *tile) const
{
    DeviceRecord record;
    record.name = tile->name();
    record.devname = tile->devname();
    record.color = tile->color();
    record.icon = tile->icon();
    record.online = tile->state() == ChannelState::Online;
    // A remembered record's icon number and path win; only a device never remembered asks the
    // store, by the tile's name.
    if (hasDeviceRecord(record.devname)) {
        const DeviceRecord remembered = deviceRecord(record.devname);
        record.iconID = remembered.iconID;
        record.pathToCustomIcon = remembered.pathToCustomIcon;
    } else {
        SettingsStore::channelIconSettings(record.name, record.iconID, record.pathToCustomIcon);
    }
    return record;
}

void AppMixerSetupScreenLogic::refreshDeviceRecord(const QString &devname)
{
    // The current look is taken from the mix item first, then the device tile, then a virtual
    // input; an unknown devname leaves the records as they are.
    if (const AppMixSetupScreenVirtualMixerItem *item = findMixItem(devname)) {
        storeDeviceRecord(recordFromMixItem(item));
        return;
    }
    if (const AppMixSetupScreenDevice *tile = findDeviceTile(devname)) {
        storeDeviceRecord(recordFromDeviceTile(tile));
        return;
    }
    for (const DeviceRecord &input : std::as_const(virtualInputs)) {
        if (input.devname == devname) {
            storeDeviceRecord(input);
            return;
        }
    }
}

void AppMixerSetupScreenLogic::addVirtualInput(const DeviceRecord &record)
{
    // The remembered record is always replaced, but the list gets an entry only the first time a
    // devname comes, so a reload adds no duplicate and the list entry keeps its first values.
    storeDeviceRecord(record);
    if (!isVirtualInput(record.devname))
        virtualInputs.append(record);
}

void AppMixerSetupScreenLogic::addDeviceTile(const DeviceRecord &record)
{
    // A devname that already has a tile is left alone.
    if (!deviceContainer || findDeviceTile(record.devname))
        return;
    auto *tile = deviceContainer->insertItem(new AppMixSetupScreenDevice);
    tile->setName(record.name);
    tile->setDevname(record.devname);
    tile->setIcon(record.icon);
    tile->setColor(DeviceTileColor);
    tile->setState(ChannelState::Online);
    // A channel of this device exists: it comes back Online and the new tile is dimmed as used.
    if (AppMixSetupScreenVirtualMixerItem *item = findMixItem(record.devname)) {
        item->setState(ChannelState::Online);
        tile->setColor(withAlpha(DeviceTileColor, UsedTileAlpha));
    }
    deviceContainer->relayout();
    if (mixItemContainer)
        mixItemContainer->relayout();
}

void AppMixerSetupScreenLogic::removeDeviceTile(const QString &devname)
{
    if (!deviceContainer)
        return;
    if (AppMixSetupScreenDevice *tile = findDeviceTile(devname)) {
        deviceContainer->items.removeOne(tile);
        retire(tile);
        deviceContainer->relayout();
    }
    // The device's channel stays in the strip but turns Offline.
    if (AppMixSetupScreenVirtualMixerItem *item = findMixItem(devname))
        item->setState(ChannelState::Offline);
    deviceContainer->relayout();
}

void AppMixerSetupScreenLogic::refreshDevices()
{
    QStringList inputs;
    QStringList outputs;
    AudioEngine::getAudioDeviceNames(inputs, outputs);
    // Every detected input's tile is dropped and rebuilt, so it shows the remembered look; then
    // tiles of devices no longer detected go, turning their channels Offline. E.g. inputs A and B
    // with tiles A and C: A is rebuilt, B added, C removed and its channel set Offline.
    for (const QString &input : std::as_const(inputs))
        removeDeviceTile(input);
    for (const QString &input : std::as_const(inputs)) {
        DeviceRecord record;
        if (hasDeviceRecord(input)) {
            record = deviceRecord(input);
        } else {
            record.name = record.devname = input;
            record.color = DefaultChannelColor;
            const IconChoice icon = iconFor(input);
            record.icon = QPixmap(icon.resource);
            record.iconID = icon.iconID;
        }
        record.online = true;
        addDeviceTile(record);
        if (AppMixSetupScreenVirtualMixerItem *item = findMixItem(input))
            item->setState(ChannelState::Online);
    }
    QStringList gone;
    for (const AppMixSetupScreenDevice *tile : deviceTiles())
        if (!inputs.contains(tile->devname()))
            gone.append(tile->devname());
    for (AppMixSetupScreenVirtualMixerItem *item : mixItems())
        if (isVirtualInput(item->devname()))
            item->setState(ChannelState::Online);
    for (const QString &devname : std::as_const(gone))
        removeDeviceTile(devname);
    markUsedDevices();
}

void AppMixerSetupScreenLogic::addChannel(const QString &devname, bool notify)
{
    // Passes index -1; unlike insertChannelAt, the caller chooses whether
    // mixerConfigurationUpdated is emitted, loadFromSettings passing false.
    createChannel(devname, -1, notify);
}

void AppMixerSetupScreenLogic::insertChannelAt(const QString &devname, int index)
{
    createChannel(devname, index, true);
}

void AppMixerSetupScreenLogic::createChannel(const QString &devname, int index, bool notify)
{
    if (!mixItemContainer || hasMixItem(devname))
        return;

    DeviceRecord candidate;
    bool fromTile = false;
    if (AppMixSetupScreenDevice *tile = findDeviceTile(devname)) {
        // The tile is recolored to the default for the copy, so the record carries the channel
        // color rather than the tile gray; the tile then gets its former color at the used alpha.
        const QColor former = tile->color();
        tile->setColor(DefaultChannelColor);
        candidate = recordFromDeviceTile(tile);
        tile->setColor(withAlpha(former, UsedTileAlpha));
        fromTile = true;
    } else {
        for (const DeviceRecord &input : std::as_const(virtualInputs)) {
            if (input.devname == devname) {
                candidate = input;
                SettingsStore::channelIconSettings(candidate.name, candidate.iconID,
                                                   candidate.pathToCustomIcon);
                break;
            }
        }
    }

    const DeviceRecord remembered = deviceRecord(devname);
    // Neither a tile nor a virtual input: the channel comes from the remembered record alone and
    // starts Offline; with nothing remembered its devname stays unset and the check below returns.
    if (candidate.devname.isEmpty()) {
        candidate.name = remembered.name;
        candidate.color = remembered.color;
        candidate.icon = remembered.icon;
        candidate.iconID = remembered.iconID;
        candidate.pathToCustomIcon = remembered.pathToCustomIcon;
        candidate.devname = remembered.devname;
        candidate.online = false;
    } else if (remembered.devname == devname) {
        // The remembered look wins, the picture file with its icon number: the source's file
        // comes from a stored channel, which is gone once the channel was removed.
        candidate.name = remembered.name;
        candidate.color = remembered.color;
        candidate.icon = remembered.icon;
        candidate.iconID = remembered.iconID;
        candidate.pathToCustomIcon = remembered.pathToCustomIcon;
    } else if (fromTile) {
        // A device seen for the first time: store the number of the picture the item shows.
        candidate.iconID = iconFor(devname).iconID;
        candidate.pathToCustomIcon.clear();
    }
    if (candidate.devname.isEmpty())
        return;

    // The store keys channels by name: a name that another channel holds gets a free one, so
    // no channel is shown that is never stored. The channel of this very device (a reload)
    // keeps its own.
    bool storeIt = true;
    const MixerState stored = SettingsStore::loadCurrentMixerState();
    // storeIt turns false when a stored channel already has this name on this device: the item is
    // shown and the store left as it is.
    for (const ChannelSettings &channel : stored.channels) {
        if (channel.name == candidate.name && channel.inputAudioDeviceName == devname)
            storeIt = false;
    }
    if (storeIt && SettingsStore::channelNameTaken(candidate.name))
        candidate.name = SettingsStore::uniqueName(storedChannelNames(), candidate.name);

    auto *item = new AppMixSetupScreenVirtualMixerItem;
    item->setName(candidate.name);
    item->setDevname(candidate.devname);
    item->setColor(candidate.color);
    item->setIcon(candidate.icon);
    item->setState(candidate.online ? ChannelState::Online : ChannelState::Offline);
    // The item is inserted before storing, so a refusal below removes it again.
    mixItemContainer->insertItem(item, index);

    if (storeIt
        && !SettingsStore::addChannel(candidate.name, candidate.devname, candidate.color, candidate.iconID,
                                      candidate.pathToCustomIcon, index)) {
        // Not stored (a name the store's rules refuse): the item would never be mixed.
        mixItemContainer->items.removeOne(item);
        retire(item);
        mixItemContainer->relayout();
        markUsedDevices();
        return;
    }

    // refreshDevices rebuilds the tiles, which now find the new item, bring it Online and dim.
    markUsedDevices();
    refreshDevices();
    if (notify)
        emitConfigurationUpdated();
}

void AppMixerSetupScreenLogic::removeChannel(const QString &devname)
{
    // The look is remembered before the item goes, so a re-add restores it, and the tile returns
    // to full alpha. The store is told by the item's shown name, its key for channels; the signal
    // is emitted even when no item matched.
    refreshDeviceRecord(devname);
    for (AppMixSetupScreenDevice *tile : deviceTiles())
        if (tile->devname() == devname)
            tile->setColor(withAlpha(tile->color(), 255));
    if (AppMixSetupScreenVirtualMixerItem *item = findMixItem(devname)) {
        SettingsStore::removeChannel(item->name());
        mixItemContainer->items.removeOne(item);
        retire(item);
        mixItemContainer->relayout();
    }
    markUsedDevices();
    emitConfigurationUpdated();
}

void AppMixerSetupScreenLogic::loadFromSettings()
{
    // All items are retired first; each stored channel is then added with notify false, and one
    // emission follows at the end.
    if (mixItemContainer) {
        for (AppMixSetupScreenVirtualMixerItem *item : mixItems()) {
            mixItemContainer->items.removeOne(item);
            retire(item);
        }
        mixItemContainer->relayout();
    }

    QStringList inputs;
    QStringList outputs;
    AudioEngine::getAudioDeviceNames(inputs, outputs);
    const MixerState state = SettingsStore::loadCurrentMixerState();

    const QString noOutput = AppTextTable::text(AppTextTable::NoOutputKey);
    for (SubmixID submix = 0; submix < Submix::Count; ++submix) {
        const QString output = state.submixes[submix].outputAudioDeviceName;
        // An output not among the current ones is matched by AudioEngine::cleanDeviceName of both
        // names, the first match rewritten into the store; "No Output" is left alone.
        if (output == noOutput || outputs.contains(output))
            continue;
        const QString cleaned = AudioEngine::cleanDeviceName(output);
        for (const QString &candidate : std::as_const(outputs)) {
            if (AudioEngine::cleanDeviceName(candidate) == cleaned) {
                SettingsStore::setSubmixOutputDevice(submix, candidate);
                break;
            }
        }
    }

    // Devices that stored channels hold: a channel whose device is away is never moved onto
    // one of them (twin devices clean to one name).
    QStringList held;
    for (const ChannelSettings &channel : state.channels)
        held.append(channel.inputAudioDeviceName);
    for (const ChannelSettings &channel : state.channels) {
        DeviceRecord record;
        record.name = channel.name;
        record.devname = channel.inputAudioDeviceName;
        record.color = channel.color;
        record.iconID = channel.iconID;
        record.pathToCustomIcon = channel.pathToCustomIcon;
        const bool virtualInput = AudioEngine::isVirtualInputName(record.devname);
        record.online = virtualInput || inputs.contains(record.devname);
        if (!record.online) {
            const QString cleaned = AudioEngine::cleanDeviceName(record.devname);
            for (const QString &input : std::as_const(inputs)) {
                // An away device may be replaced by an input with the same cleaned name that no
                // channel holds, the store then updated to it. E.g. channels X and Y, X's device
                // away and input Z cleaning like X: if Y holds Z, X stays Offline; otherwise X
                // takes Z and Z joins held.
                if (!held.contains(input) && AudioEngine::cleanDeviceName(input) == cleaned) {
                    record.devname = input;
                    held.append(input);
                    record.online = true;
                    SettingsStore::setChannelInputDevice(record.name, input);
                    break;
                }
            }
        }
        // A custom picture missing or of empty size falls back to the cube.
        if (record.iconID != ChannelIcon::Custom) {
            record.icon = SettingsStore::channelIcon(record.iconID);
        } else {
            record.icon = QPixmap(record.pathToCustomIcon);
            if (record.icon.isNull() || record.icon.size().isEmpty())
                record.icon = QPixmap(CubePicture);
        }
        // Stored before addChannel, so createChannel's remembered record carries the stored name,
        // color and icon.
        storeDeviceRecord(record);
        if (virtualInput)
            addVirtualInput(record);
        addChannel(record.devname, false);
    }

    // Tiles of used devices are dimmed, the rest set back to full alpha.
    for (AppMixSetupScreenDevice *tile : deviceTiles())
        tile->setColor(withAlpha(tile->color(), findMixItem(tile->devname()) ? UsedTileAlpha : 255));
    if (deviceContainer)
        deviceContainer->relayout();
    emitConfigurationUpdated();
}

void AppMixerSetupScreenLogic::resetChannelNamesIcons()
{
    // The store refuses a name another channel holds, so the channels first step aside to
    // free names; then each takes its device's name, a second channel of one device the
    // name made unique.
    const MixerState state = SettingsStore::loadCurrentMixerState();
    QStringList current;
    for (const ChannelSettings &channel : state.channels)
        current.append(channel.name);
    QStringList taken = current;
    QStringList parked;
    // E.g. channels "Voice" on devA and "devA" on devB: renaming "Voice" to devA at once would
    // clash. Both first park under temporary names T1 and T2; then channel 0 takes devA, blocked
    // only by T2, and channel 1 takes devB, blocked by devA.
    for (qsizetype i = 0; i < state.channels.size(); ++i) {
        const QString temporary = SettingsStore::uniqueName(taken, QStringLiteral("Channel being reset"));
        taken.append(temporary);
        // A refused rename parks the channel under its current name, and the second pass renames
        // from whatever name it is parked under.
        if (SettingsStore::renameChannel(current[i], temporary))
            parked.append(temporary);
        else
            parked.append(current[i]);
    }
    QStringList finalNames;
    for (qsizetype i = 0; i < state.channels.size(); ++i) {
        const QString devname = state.channels[i].inputAudioDeviceName;
        // A channel with no device name wants its current name back.
        const QString wanted = devname.isEmpty() ? current[i] : devname;
        // Blocking holds the names already given plus the parked names of channels still to come,
        // not this channel's own.
        QStringList blocking = finalNames;
        for (qsizetype j = i + 1; j < parked.size(); ++j)
            blocking.append(parked[j]);
        QString name = SettingsStore::uniqueName(blocking, wanted);
        // A refused rename leaves the channel under its parked name, which is the name color and
        // icon are then set on.
        if (!SettingsStore::renameChannel(parked[i], name))
            name = parked[i];
        finalNames.append(name);
        SettingsStore::setChannelColor(name, DefaultChannelColor);
        SettingsStore::setChannelIconId(name, iconFor(devname).iconID);
    }

    for (AppMixSetupScreenDevice *tile : deviceTiles()) {
        tile->setName(tile->devname());
        tile->setIcon(QPixmap(iconFor(tile->devname()).resource));
    }
    for (AppMixSetupScreenVirtualMixerItem *item : mixItems()) {
        // The item shows the name the store gave its channel.
        QString name = item->devname();
        // The first stored channel of the item's device gives the name.
        for (qsizetype i = 0; i < state.channels.size(); ++i) {
            if (state.channels[i].inputAudioDeviceName == item->devname()) {
                name = finalNames[i];
                break;
            }
        }
        item->setName(name);
        item->setIcon(QPixmap(iconFor(item->devname()).resource));
        item->setColor(DefaultChannelColor);
    }
    // Both record lists are reset too, so a later re-add shows the defaults; a record takes its
    // item's name when a channel exists, its devname otherwise.
    for (QList<DeviceRecord> *records : {&virtualInputs, &deviceRecords}) {
        for (DeviceRecord &record : *records) {
            const AppMixSetupScreenVirtualMixerItem *item = findMixItem(record.devname);
            record.name = item ? item->name() : record.devname;
            record.color = DefaultChannelColor;
            const IconChoice icon = iconFor(record.devname);
            record.icon = QPixmap(icon.resource);
            record.iconID = icon.iconID;
            record.pathToCustomIcon.clear();
        }
    }
    markUsedDevices();
}

void AppMixerSetupScreenLogic::onChannelEdited(const QString &devname)
{
    // The edited look is remembered first; the tile mirrors name and icon only when both tile and
    // item exist.
    refreshDeviceRecord(devname);
    AppMixSetupScreenDevice *tile = findDeviceTile(devname);
    const AppMixSetupScreenVirtualMixerItem *item = findMixItem(devname);
    if (tile && item) {
        tile->setName(item->name());
        tile->setIcon(item->icon());
    }
    markUsedDevices();
}
