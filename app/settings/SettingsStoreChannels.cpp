// Channel, Samples channel and submix values of the current layout; channel renaming and
// reordering.

#include "common/RegularFile.h"
#include "settings/ChannelSettings.h"
#include "settings/SettingsPath.h"
#include "settings/SettingsStore.h"

#include <QPixmap>

namespace {
using LayoutGroups::CurrentSettings;

// An empty name would address the "channels" group itself: the per-channel accessors refuse it.
bool isChannelName(const QString &channel)
{
    return !channel.isEmpty();
}

SettingsStore::Access channelAccess(const QString &channel)
{
    // The path is current_settings/channels/<sanitised name>. Every per-channel accessor below
    // builds it here, so reads and writes sanitise a name the same way.
    return SettingsStore::Access{CurrentSettings, LayoutGroups::Channels,
                                 SettingsStore::sanitizeKey(channel)};
}

QString submixGroup(SubmixID submix)
{
    // Submix groups are named by the decimal id, e.g. submix 2 lives in group "2".
    return QString::number(submix);
}

bool sameIgnoringCase(const QString &a, const QString &b)
{
    // Compares lowercased copies, so "Game" and "GAME" count as the same name.
    return a.toLower() == b.toLower();
}

// The index of the first order entry that names the channel in any letter case, or -1.
int orderIndexOf(const QStringList &order, const QString &channel)
{
    for (int i = 0; i < order.size(); ++i) {
        if (sameIgnoringCase(order.at(i), channel))
            return i;
    }
    return -1;
}

// Inside "current_settings": whether a channel other than exceptChannel bears the name in any
// letter case, by group or by order entry.
bool nameTakenHere(QSettings &settings, const QString &name, const QString &exceptChannel)
{
    // Group names are read between beginGroup and endGroup so the settings object is back in its
    // starting group before the channel order is read from it.
    settings.beginGroup(LayoutGroups::Channels);
    QStringList groups = settings.childGroups();
    settings.endGroup();
    QStringList order = SettingsStore::readChannelsOrder(settings);

    // Removes the channel being renamed from both lists, once each, so a rename that only changes
    // letter case (Game to GAME) is not refused as taken by the channel itself.
    if (!exceptChannel.isEmpty()) {
        groups.removeOne(SettingsStore::sanitizeKey(exceptChannel));
        const int own = orderIndexOf(order, exceptChannel);
        if (own >= 0)
            order.removeAt(own);
    }
    const QString key = SettingsStore::sanitizeKey(name);
    for (const QString &group : std::as_const(groups)) {
        if (sameIgnoringCase(group, key))
            return true;
    }
    for (const QString &entry : std::as_const(order)) {
        // Order entries hold unsanitised names, so each one is sanitised first; two names that
        // sanitise to the same key collide.
        if (sameIgnoringCase(SettingsStore::sanitizeKey(entry), key))
            return true;
    }
    return false;
}
} // namespace

// ---- Channel values -------------------------------------------------------------------

void SettingsStore::channelVolume(SubmixID submix, const QString &channel, float &volume)
{
    // An empty name reads as 0 and its writes are dropped, as in every per-channel accessor here.
    if (!isChannelName(channel)) {
        volume = 0.0f;
        return;
    }
    Access access = channelAccess(channel);
    // storedFloat is given 0.0f as the fallback used when no value is stored for this submix.
    volume = storedFloat(access.value(ChannelKeys::perSubmix(ChannelKeys::VolumePrefix, submix)), 0.0f);
}

void SettingsStore::setChannelVolume(SubmixID submix, const QString &channel, float volume)
{
    if (!isChannelName(channel))
        return;
    Access access = channelAccess(channel);
    // Volume and linked delta are stored as storedFloatText through setJournaledValue and parsed
    // back with storedFloat; mute, solo and linked are plain bools written with setValue.
    access.setJournaledValue(ChannelKeys::perSubmix(ChannelKeys::VolumePrefix, submix),
                             storedFloatText(volume));
}

void SettingsStore::setChannelMute(SubmixID submix, const QString &channel, bool mute)
{
    if (!isChannelName(channel))
        return;
    Access access = channelAccess(channel);
    // perSubmix gives each submix its own key, so muting a channel on one submix leaves the others
    // unchanged.
    access.setValue(ChannelKeys::perSubmix(ChannelKeys::MutePrefix, submix), mute);
}

void SettingsStore::setChannelSolo(SubmixID submix, const QString &channel, bool solo)
{
    if (!isChannelName(channel))
        return;
    Access access = channelAccess(channel);
    access.setValue(ChannelKeys::perSubmix(ChannelKeys::SoloPrefix, submix), solo);
}

void SettingsStore::channelLinked(SubmixID submix, const QString &channel, bool &linked)
{
    if (!isChannelName(channel)) {
        linked = false;
        return;
    }
    Access access = channelAccess(channel);
    linked = access.value(ChannelKeys::perSubmix(ChannelKeys::LinkedPrefix, submix), false).toBool();
}

void SettingsStore::setChannelLinked(SubmixID submix, const QString &channel, bool linked)
{
    if (!isChannelName(channel))
        return;
    Access access = channelAccess(channel);
    access.setValue(ChannelKeys::perSubmix(ChannelKeys::LinkedPrefix, submix), linked);
}

void SettingsStore::channelLinkedDelta(SubmixID submix, const QString &channel, float &delta)
{
    if (!isChannelName(channel)) {
        delta = 0.0f;
        return;
    }
    Access access = channelAccess(channel);
    delta = storedFloat(access.value(ChannelKeys::perSubmix(ChannelKeys::LinkedDeltaPrefix, submix)), 0.0f);
}

void SettingsStore::setChannelLinkedDelta(SubmixID submix, const QString &channel, float delta)
{
    if (!isChannelName(channel))
        return;
    Access access = channelAccess(channel);
    access.setJournaledValue(ChannelKeys::perSubmix(ChannelKeys::LinkedDeltaPrefix, submix),
                             storedFloatText(delta));
}

void SettingsStore::channelIconSettings(const QString &channel, int &iconID, QString &customIconPath)
{
    if (!isChannelName(channel)) {
        customIconPath.clear();
        // With no channel the icon falls back to Usb, the same default used when no IconId is
        // stored.
        iconID = ChannelIcon::Usb;
        return;
    }
    Access access = channelAccess(channel);
    customIconPath = access.value(ChannelKeys::CustomIconPath, QString()).toString();
    // setChannelIconId and setChannelCustomIcon write the id as text; toInt turns it back into a
    // number.
    iconID = access.value(ChannelKeys::IconId, ChannelIcon::Usb).toInt();
}

void SettingsStore::setChannelIconId(const QString &channel, int iconID)
{
    // The custom icon comes only with its file (setChannelCustomIcon).
    if (iconID == ChannelIcon::Custom)
        return;
    if (!isChannelName(channel))
        return;
    Access access = channelAccess(channel);
    // Picking a built-in icon clears the custom path, so a later read never pairs an old file with
    // a non-custom id.
    access.setValue(ChannelKeys::CustomIconPath, QString());
    access.setValue(ChannelKeys::IconId, QString::number(iconID));
}

void SettingsStore::setChannelCustomIcon(const QString &channel, const QString &path)
{
    if (!isChannelName(channel))
        return;
    Access access = channelAccess(channel);
    access.setValue(ChannelKeys::CustomIconPath, path);
    // Path and Custom id are written together; setChannelIconId refuses Custom, so this method is
    // the only one here that stores it.
    access.setValue(ChannelKeys::IconId, QString::number(ChannelIcon::Custom));
}

void SettingsStore::setChannelColor(const QString &channel, const QColor &color)
{
    if (!isChannelName(channel))
        return;
    Access access = channelAccess(channel);
    access.setValue(ChannelKeys::Color, color);
}

void SettingsStore::setChannelInputDevice(const QString &channel, const QString &device)
{
    if (!isChannelName(channel))
        return;
    Access access = channelAccess(channel);
    access.setValue(ChannelKeys::InputDevice, device);
}

bool SettingsStore::channelExists(const QString &channel)
{
    Access access{CurrentSettings, LayoutGroups::Channels};
    // Matches sanitised group names exactly, with letter case counting, unlike channelNameTaken,
    // which ignores case and also checks order entries.
    return access.childGroups().contains(sanitizeKey(channel));
}

bool SettingsStore::channelNameTaken(const QString &name, const QString &exceptChannel)
{
    Access access{CurrentSettings};
    // An empty exceptChannel excludes nothing, so every existing channel counts.
    return nameTakenHere(access.settings(), name, exceptChannel);
}

namespace {
// The largest custom icon file read; a larger one shows as no picture.
constexpr qint64 MaxIconFileBytes = 16 * 1024 * 1024;
} // namespace

QPixmap SettingsStore::channelIcon(int iconID, const QString &customIconPath)
{
    if (iconID == ChannelIcon::Custom) {
        // A picture the user picked: a regular file only, opened without waiting.
        QByteArray bytes;
        QPixmap picture;
        // Any status other than Ok, a file over 16 MiB included, leaves the pixmap null, as does
        // data that fails to decode.
        if (RegularFile::read(customIconPath, MaxIconFileBytes, bytes) == RegularFile::Status::Ok)
            picture.loadFromData(bytes);
        return picture;
    }
    return QPixmap(ChannelIcon::resourcePath(iconID));
}

// ---- Samples channel ------------------------------------------------------------------

namespace {
SettingsStore::Access samplesAccess()
{
    // The Samples channel has one fixed group, so its accessors need no name check.
    return SettingsStore::Access{CurrentSettings, LayoutGroups::SamplesChannel};
}
} // namespace

void SettingsStore::samplesChannelVolume(SubmixID submix, float &volume)
{
    Access access = samplesAccess();
    volume = storedFloat(access.value(ChannelKeys::perSubmix(ChannelKeys::VolumePrefix, submix)), 0.0f);
}

void SettingsStore::setSamplesChannelVolume(SubmixID submix, float volume)
{
    Access access = samplesAccess();
    access.setJournaledValue(ChannelKeys::perSubmix(ChannelKeys::VolumePrefix, submix),
                             storedFloatText(volume));
}

void SettingsStore::setSamplesChannelMute(SubmixID submix, bool mute)
{
    Access access = samplesAccess();
    access.setValue(ChannelKeys::perSubmix(ChannelKeys::MutePrefix, submix), mute);
}

void SettingsStore::setSamplesChannelSolo(SubmixID submix, bool solo)
{
    Access access = samplesAccess();
    access.setValue(ChannelKeys::perSubmix(ChannelKeys::SoloPrefix, submix), solo);
}

void SettingsStore::samplesChannelLinked(SubmixID submix, bool &linked)
{
    Access access = samplesAccess();
    linked = access.value(ChannelKeys::perSubmix(ChannelKeys::LinkedPrefix, submix), false).toBool();
}

void SettingsStore::setSamplesChannelLinked(SubmixID submix, bool linked)
{
    Access access = samplesAccess();
    access.setValue(ChannelKeys::perSubmix(ChannelKeys::LinkedPrefix, submix), linked);
}

void SettingsStore::samplesChannelLinkedDelta(SubmixID submix, float &delta)
{
    Access access = samplesAccess();
    delta = storedFloat(access.value(ChannelKeys::perSubmix(ChannelKeys::LinkedDeltaPrefix, submix)), 0.0f);
}

void SettingsStore::setSamplesChannelLinkedDelta(SubmixID submix, float delta)
{
    Access access = samplesAccess();
    access.setJournaledValue(ChannelKeys::perSubmix(ChannelKeys::LinkedDeltaPrefix, submix),
                             storedFloatText(delta));
}

// ---- Submixes -------------------------------------------------------------------------

void SettingsStore::setSubmixVolume(SubmixID submix, float volume)
{
    // Unlike channel volumes, the submix volume goes to setJournaledValue as a raw float, not as
    // storedFloatText.
    Access access{CurrentSettings, LayoutGroups::Submixes, submixGroup(submix)};
    access.setJournaledValue(SubmixKeys::Volume, volume);
}

void SettingsStore::submixOutputDevice(SubmixID submix, QString &device)
{
    Access access{CurrentSettings, LayoutGroups::Submixes, submixGroup(submix)};
    // Yields an empty string when no output device is stored.
    device = access.value(SubmixKeys::OutputDevice, QString()).toString();
}

void SettingsStore::setSubmixOutputDevice(SubmixID submix, const QString &device)
{
    Access access{CurrentSettings, LayoutGroups::Submixes, submixGroup(submix)};
    access.setValue(SubmixKeys::OutputDevice, device);
}

bool SettingsStore::isSubmixMonitored(SubmixID submix)
{
    // Ids outside the valid range answer false without reading the store.
    if (!Submix::isValid(submix))
        return false;
    Access access{CurrentSettings, LayoutGroups::Submixes, submixGroup(submix)};
    return access.value(SubmixKeys::Monitor, false).toBool();
}

namespace {
// Sets the flag on the given submix and clears it on the other three (on all four for an
// id outside 0 to 3).
void setExclusiveFlag(const QString &key, SubmixID submix)
{
    SettingsStore::Access access{CurrentSettings, LayoutGroups::Submixes};
    // Keys are written relative to the submixes group as "<id>/<key>", e.g. "2/<key>" is true and
    // the others false when submix 2 is chosen.
    for (SubmixID n = 0; n < Submix::Count; ++n)
        access.setValue(submixGroup(n) + QLatin1Char('/') + key, n == submix);
}
} // namespace

void SettingsStore::clearSubmixMonitor()
{
    // Relies on Submix::None matching no id from 0 to Count - 1, so every monitor flag is written
    // false.
    setExclusiveFlag(SubmixKeys::Monitor, Submix::None);
}

void SettingsStore::setMonitoredSubmix(SubmixID submix)
{
    setExclusiveFlag(SubmixKeys::Monitor, submix);
}

SubmixID SettingsStore::selectedSubmix()
{
    Access access{CurrentSettings, LayoutGroups::Submixes};
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        // Returns the first submix whose flag is set; when none is set, Stream is the fallback.
        if (access.value(submixGroup(n) + QLatin1Char('/') + SubmixKeys::Selected, false).toBool())
            return n;
    }
    return Submix::Stream;
}

void SettingsStore::setSelectedSubmix(SubmixID submix)
{
    setExclusiveFlag(SubmixKeys::Selected, submix);
}

// ---- Renaming and reordering ----------------------------------------------------------

bool SettingsStore::renameChannel(const QString &oldName, const QString &newName)
{
    // An empty name would address the whole "channels" group.
    if (sanitizeKey(oldName).isEmpty() || sanitizeKey(newName).isEmpty())
        return false;

    // One Access at current_settings is held for the whole rename, so the check, the rewrite and
    // the order update all run under it.
    Access access{CurrentSettings};
    QSettings &settings = access.settings();
    // oldName is excluded from the check, so changing only the letter case is allowed.
    if (nameTakenHere(settings, newName, oldName))
        return false;

    // Read before the group is removed below; afterwards its values would be gone.
    ChannelSettings channel = ChannelSettings::readFrom(settings, oldName);
    channel.name = newName;

    // Removed before the rewrite, so A/B renamed to A_B ends as one group holding A_B.
    access.enter(LayoutGroups::Channels);
    access.remove(sanitizeKey(oldName));
    access.leave();
    settings.sync();

    channel.writeTo(settings);

    QStringList order = readChannelsOrder(settings);
    // Matched ignoring case, so an order entry stored as "game" is replaced when oldName is
    // "Game".
    const int index = orderIndexOf(order, oldName);
    if (index >= 0)
        order[index] = newName;
    writeChannelsOrder(order, settings);
    access.markWritten();
    return access.sync();
}

void SettingsStore::swapChannelOrder(int first, int second)
{
    Access access{CurrentSettings};
    QStringList order = readChannelsOrder(access.settings());
    // Both positions must lie in the current order, e.g. an order of 3 names accepts 0 to 2;
    // anything else changes nothing.
    const auto inRange = [&order](int position) { return position >= 0 && position < order.size(); };
    if (!inRange(first) || !inRange(second))
        return;
    order.swapItemsAt(first, second);
    writeChannelsOrder(order, access.settings());
    // Only marked as written; unlike renameChannel, nothing is synced here.
    access.markWritten();
}
