#pragma once

// The model of the mixer setup screen (AppMixerSetupScreen::Logic): which devices are offered
// as tiles, how each device's channel looked (so that a removed and re-added channel gets its
// name, colour and icon back), the tiles' used look and the channel items' online state, and
// every channel the user adds, inserts or removes, written to the store at once. On this
// screen a channel is known by its input device name (devname), in the store by its display
// name. GUI thread only.

#include "uielements/mixer/AppPresetsDialog.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>

class AppMixerSetupScreen;
class AppMixSetupScreenDevice;
class AppMixSetupScreenDeviceContainer;
class AppMixSetupScreenMixItemContainer;
class AppMixSetupScreenVirtualMixerItem;

// A device's remembered channel look.
struct AppMixerSetupScreenDeviceRecord
{
    QString name;
    QString devname; // the key
    QPixmap icon;
    QColor color;
    bool online = false;
    int iconID = 1;
    QString pathToCustomIcon;
};

class AppMixerSetupScreenLogic : public PresetRecallTarget
{
public:
    using DeviceRecord = AppMixerSetupScreenDeviceRecord;

    static const QColor DefaultChannelColor; // (156, 204, 86, 255)
    static const QColor DeviceTileColor; // (105, 105, 105, 255)
    static constexpr int UsedTileAlpha = 128;

    // The picture and icon number a device gets by its name: a virtual input the cube (4),
    // a name with "mic" in any case the microphone (2), anything else the USB plug (1).
    struct IconChoice
    {
        QString resource;
        int iconID;
    };
    static IconChoice iconFor(const QString &devname);
    // The six built-in virtual inputs, "Virtual input A" to "F".
    static QList<DeviceRecord> builtInVirtualInputs();

    QList<DeviceRecord> virtualInputs;
    QList<DeviceRecord> deviceRecords;
    AppMixSetupScreenDeviceContainer *deviceContainer = nullptr;
    AppMixSetupScreenMixItemContainer *mixItemContainer = nullptr;
    AppMixerSetupScreen *screen = nullptr;

    void markUsedDevices();
    bool hasMixItem(const QString &devname);
    AppMixSetupScreenVirtualMixerItem *findMixItem(const QString &devname) const;
    AppMixSetupScreenDevice *findDeviceTile(const QString &devname) const;
    bool hasDeviceRecord(const QString &devname) const;
    DeviceRecord deviceRecord(const QString &devname) const;
    void storeDeviceRecord(const DeviceRecord &record);
    void refreshDeviceRecord(const QString &devname);
    DeviceRecord recordFromMixItem(const AppMixSetupScreenVirtualMixerItem *item) const;
    DeviceRecord recordFromDeviceTile(const AppMixSetupScreenDevice *tile) const;
    void addVirtualInput(const DeviceRecord &record);
    void addDeviceTile(const DeviceRecord &record);
    void removeDeviceTile(const QString &devname);

    void refreshDevices() override;
    void loadFromSettings() override;
    // A preset recall replaces the whole layout: the looks remembered from the old one go,
    // so that none of them returns on a device of the recalled layout.
    void clearDeviceRecords() override;

    void addChannel(const QString &devname, bool notify);
    void insertChannelAt(const QString &devname, int index);
    void removeChannel(const QString &devname);
    void resetChannelNamesIcons();
    void onChannelEdited(const QString &devname);

    // The channel items, the add tile left out.
    QList<AppMixSetupScreenVirtualMixerItem *> mixItems() const;
    QList<AppMixSetupScreenDevice *> deviceTiles() const;

private:
    // addChannel and insertChannelAt: index -1 appends.
    void createChannel(const QString &devname, int index, bool notify);
    void emitConfigurationUpdated();
    bool isVirtualInput(const QString &devname) const;
};
