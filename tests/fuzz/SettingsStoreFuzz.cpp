// Fuzzes the program's own settings file (~/.config/Pellworth/TovaloQuillon.conf) and the
// journal of fader writes beside it with arbitrary contents: the store opens the file and
// replays the journal, migrates old layouts as after the user's "Yes", and
// every reader the program runs on its stored settings reads what it finds: application
// settings, the current layout and its channels, submixes, mixer presets, sample pads,
// equaliser presets and current equalisers, voice-effect presets and channel states, plug-in
// states. Then one setting is saved and the store opened again, as at the next start.
//
// Checked on every input: every listed record loads and every number read is finite; a saved
// setting reads back after the restart.
//
// The input is the settings file, optionally followed by JournalMark, one mode byte and the
// journal. Mode 0 takes the journal as it is; mode 1 puts a header that belongs to the
// settings file before it; mode 2 does that and also gives every record that the bytes frame
// its right checksum, so that the fuzzer reaches the reading of the records themselves.

#include "SettingsFuzzSupport.h"

#include "settings/AppSettings.h"
#include "settings/ChannelSettings.h"
#include "settings/EqRecords.h"
#include "settings/MixerState.h"
#include "settings/SamplePadSettings.h"
#include "settings/SettingsJournal.h"
#include "settings/SettingsMigration.h"
#include "settings/SettingsStore.h"
#include "settings/TFXRecords.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>

using settingsfuzz::check;
using settingsfuzz::checkFinite;
using settingsfuzz::checkRecord;

namespace {

const QByteArray JournalMark = QByteArrayLiteral("\0JOURNAL\0");

// Gives every record framed by "TQJR" and a length that fits the checksum of its length and
// payload.
void repairRecordChecksums(QByteArray &journal)
{
    const QByteArray magic = QByteArrayLiteral("TQJR");
    for (qsizetype pos = journal.indexOf(magic, SettingsJournal::HeaderSize); pos >= 0;
         pos = journal.indexOf(magic, pos + 1)) {
        if (journal.size() - pos < 12)
            break;
        const quint32 length = qFromLittleEndian<quint32>(journal.constData() + pos + 4);
        if (length > quint32(SettingsJournal::MaxPayload) || qsizetype(length) > journal.size() - pos - 12)
            continue;
        const quint32 crc
            = qToLittleEndian(SettingsJournal::crc32(journal.constData() + pos + 4, 4 + length));
        std::memcpy(journal.data() + pos + 8 + length, &crc, sizeof crc);
    }
}

void splitInput(const uint8_t *data, size_t size, QByteArray &settings, QByteArray &journal)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype mark = input.indexOf(JournalMark);
    if (mark < 0 || mark + JournalMark.size() >= input.size()) {
        settings = input;
        return;
    }
    settings = input.left(mark);
    const int mode = static_cast<unsigned char>(input.at(mark + JournalMark.size())) % 3;
    journal = input.mid(mark + JournalMark.size() + 1);
    if (mode == 0)
        return;
    journal.prepend(SettingsJournal::encodeHeader(SettingsJournal::baseFileOf(settings)));
    if (mode == 2)
        repairRecordChecksums(journal);
}

void readChannel(const QString &channel)
{
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        float value = 0.0f;
        SettingsStore::channelVolume(n, channel, value);
        checkFinite(value, "a channel volume that is no number");
        SettingsStore::channelLinkedDelta(n, channel, value);
        checkFinite(value, "a link offset that is no number");
        bool linked = false;
        SettingsStore::channelLinked(n, channel, linked);

        TFXState state;
        if (SettingsStore::loadCurrentTFXState(n, channel, state))
            checkRecord(state);
        int tab = 0;
        SettingsStore::loadTFXTab(n, channel, tab);
    }
    int iconID = 0;
    QString customIconPath;
    SettingsStore::channelIconSettings(channel, iconID, customIconPath);
    ChannelIcon::resourcePath(iconID);
    SettingsStore::channelExists(channel);
}

void readLayoutAndPresets()
{
    SettingsStore::hasCurrentSettings();
    const MixerState current = SettingsStore::loadCurrentMixerState();
    checkRecord(current);
    for (const ChannelSettings &channel : current.channels)
        readChannel(channel.name);
    for (SubmixID n = 0; n < Submix::Count; ++n) {
        float value = 0.0f;
        SettingsStore::samplesChannelVolume(n, value);
        checkFinite(value, "a Samples channel volume that is no number");
        SettingsStore::samplesChannelLinkedDelta(n, value);
        checkFinite(value, "a Samples channel link offset that is no number");
        SettingsStore::isSubmixMonitored(n);

        // What the engine asks for each output.
        QString device;
        SettingsStore::submixOutputDevice(n, device);
        checkRecord(SettingsStore::loadCurrentEq(device, n, false));
        QByteArray block;
        SettingsStore::loadOlvaneState(device, n, block);
    }
    SettingsStore::selectedSubmix();

    for (const QString &name : SettingsStore::mixerPresetNames())
        checkRecord(SettingsStore::loadMixerPreset(name));
}

void readPresetsAndPads()
{
    for (const QString &pad : SamplePads::allPadKeys()) {
        SamplePadSettings settings;
        SettingsStore::loadSamplePad(pad, settings);
    }
    for (const QString &name : SettingsStore::eqPresetNames())
        checkRecord(EqPreset::load(name));
    for (const QString &name : SettingsStore::tfxPresetNames()) {
        TFXState state;
        check(SettingsStore::loadTFXPreset(name, state), "a listed voice-effect preset does not load");
        checkRecord(state);
    }
    for (const QString &name : SettingsStore::delayPresetNames()) {
        DelayPresetValues values;
        check(SettingsStore::loadDelayPreset(name, values), "a listed delay preset does not load");
        checkRecord(values);
    }
    for (const QString &name : SettingsStore::reverbPresetNames()) {
        ReverbPresetValues values;
        check(SettingsStore::loadReverbPreset(name, values), "a listed reverb preset does not load");
        checkRecord(values);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    settingsfuzz::initialise(argc, argv, "settings_store_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray settings;
    QByteArray journal;
    splitInput(data, size, settings, journal);
    settingsfuzz::reopenStoreWith(settings, journal);

    // The start: the migration when old layouts are present, then the screens' readers.
    if (SettingsMigration::storeHasOldSchema())
        SettingsMigration::migrateStore();
    SettingsStore::rootGroups();
    AppSettings app = SettingsStore::loadAppSettings();
    SettingsStore::currentScreen();
    readLayoutAndPresets();
    readPresetsAndPads();

    // A change the user makes, then the next start.
    app.app_hints = !app.app_hints;
    SettingsStore::saveAppSettings(app);
    SettingsStore::destroyInstance();
    SettingsStore::createInstance();
    check(SettingsStore::loadAppSettings().app_hints == app.app_hints, "a saved setting was lost at restart");

    SettingsStore::destroyInstance();
    settingsfuzz::removeLeftovers();
    return 0;
}
