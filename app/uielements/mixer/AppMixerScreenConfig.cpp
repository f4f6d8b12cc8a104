// The mixer screen's configuration routines: the screen rebuilt from the store, and the one
// place where the engine's mixer is reconfigured, stopped and started.

#include "uielements/mixer/AppMixerScreen.h"

#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "settings/AppSettings.h"
#include "settings/EqRecords.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "uielements/kit/AppComboBox.h"
#include "uielements/mixer/MixConfiguration.h"
#include "uielements/voicefx/AppTFXWidget.h"
#include "uielements/voicefx/AppTFXWindow.h"
#include "uielements/voicefx/ApplyStoredTfxState.h"

#include <QPixmap>

namespace {

// This text serves as the name of the "no output" destination, so it is compared with stored
// device names and always counts as present, unlike a real output.
QString noOutputName()
{
    return AppTextTable::text(AppTextTable::NoOutputKey);
}

// The first present device whose cleaned name equals the stored one's and that no other
// channel holds, or empty. Twin devices (two identical microphones) clean to one name: a
// channel whose device is away must not move onto its twin's.
QString namesake(const QString &stored, const QStringList &present, const QStringList &held = {})
{
    // The stored name is cleaned once, and each present device is cleaned as it is tested. Matches
    // are taken in the order of present, so the first matching device wins. With the default empty
    // held, every present device can match, which is how submix outputs are searched.
    const QString cleaned = AudioEngine::cleanDeviceName(stored);
    for (const QString &device : present) {
        if (!held.contains(device) && AudioEngine::cleanDeviceName(device) == cleaned)
            return device;
    }
    return {};
}

} // namespace

// Rebuilds the screen from the store in three stages: devices that came back under another name
// are rewritten, the destinations and channel strips are recreated over the mixer bus, and the
// selected submix's volumes are recalled. The store is read again after each stage that can write
// to it, so each stage works from the stored layout and not from a stale copy.
void AppMixerScreen::reloadFromSettings()
{
    QStringList inputs, outputs;
    AudioEngine::getAudioDeviceNames(inputs, outputs);
    // channels is a copy taken before any repair. Strip names, colours and icons come from it, but
    // the device each strip uses comes from placements.
    MixerState state = SettingsStore::loadCurrentMixerState();
    const QList<ChannelSettings> channels = state.channels;
    const QString noOutput = noOutputName();

    // Where each channel's strip is: its device, or the namesake that took the place of one
    // that is away. The devices found under another name are stored with one write.
    struct Placement
    {
        QString device;
        bool online = false;
    };
    QList<Placement> placements;
    {
        // The batch lives only inside this block, so every rewritten device is stored before the
        // state is loaded again below.
        SettingsStore::WriteBatch batch;
        for (SubmixID j = Submix::Stream; j < Submix::Count; ++j) {
            const QString stored = state.submixes[j].outputAudioDeviceName;
            // Only an output that is away is searched for a namesake. If none is found, the stored
            // name stays as it is and the output remains away.
            if (stored == noOutput || outputs.contains(stored))
                continue;
            const QString present = namesake(stored, outputs);
            if (!present.isEmpty())
                SettingsStore::setSubmixOutputDevice(j, present);
        }

        // held starts with every channel's stored device. Example: channels A and B store devices
        // D1 and D2, and both clean to one name. If D1 is away and D2 is present, D2 is already
        // held, so A stays offline instead of sharing B's device.
        QStringList held;
        for (const ChannelSettings &channel : channels)
            held.append(channel.inputAudioDeviceName);
        for (const ChannelSettings &channel : channels) {
            Placement placement{channel.inputAudioDeviceName};
            // A virtual input counts as online even though it is not in inputs. It is recognised
            // by containing the prefix, compared case-insensitively.
            if (placement.device.toLower().contains(StravonEndpoints::VirtualInputPrefix.toLower())
                || inputs.contains(placement.device)) {
                placement.online = true;
            } else {
                const QString present = namesake(placement.device, inputs, held);
                if (!present.isEmpty()) {
                    placement = {present, true};
                    // The namesake is marked as held so that a later channel cannot also claim it.
                    held.append(present);
                    SettingsStore::setChannelInputDevice(channel.name, present);
                }
            }
            // placements gets one entry per channel, in channel order, and is read below by the
            // same index.
            placements.append(placement);
        }
    }

    // The destination list is rebuilt with the no-output entry first, then the present outputs in
    // the order the engine reported them. Outputs that are away are not listed here.
    mBus::Message(mixerBus()) << MixerCommand::DeleteAllDestinations;
    mBus::Message(mixerBus()) << MixerCommand::AddDestination << noOutput;
    for (const QString &output : std::as_const(outputs))
        mBus::Message(mixerBus()) << MixerCommand::AddDestination << output;

    // This reload picks up the devices written by the batch. If several submixes are selected, the
    // last one wins; if none is selected, Stream stays current.
    state = SettingsStore::loadCurrentMixerState();
    m_currentSubmix = Submix::Stream;
    for (SubmixID j = Submix::Stream; j < Submix::Count; ++j) {
        if (!state.submixes[j].selected)
            continue;
        m_currentSubmix = j;
        mBus::Message(mixerBus()) << MixerCommand::SubmixVuMeterVal << "left" << -100.0f;
        mBus::Message(mixerBus()) << MixerCommand::SubmixVuMeterVal << "right" << -100.0f;
        mBus::Message(mixerBus()) << MixerCommand::SubmixVolume << state.submixes[j].volume;
    }

    // The old strips go only after the destinations and the submix volume are set. The new strips
    // are then created in stored channel order.
    mBus::Message(mixerBus()) << MixerCommand::DeleteAllChannels;

    for (qsizetype i = 0; i < channels.size(); ++i) {
        const ChannelSettings &channel = channels[i];
        // device differs from channel.inputAudioDeviceName when a namesake replaced an away
        // device, so the strip and its meters follow the present device.
        const auto &[device, online] = placements[i];
        // AddChannel names the strip it creates; a Name message, which finds its strip by device,
        // would rename another channel's strip on the same device.
        mBus::Message(mixerBus()) << MixerCommand::AddChannel << channel.name << device;
        mBus::Message(mixerBus()) << MixerCommand::Color << channel.name << channel.color;
        mBus::Message(mixerBus()) << MixerCommand::Online << channel.name << online;

        QPixmap icon;
        // An iconID of 0 asks for the custom icon at pathToCustomIcon. An empty pixmap there falls
        // back to the bundled missing-icon image.
        if (channel.iconID == 0) {
            icon = SettingsStore::channelIcon(0, channel.pathToCustomIcon);
            if (icon.size().isEmpty())
                icon = QPixmap(QStringLiteral(":/resources/icon_missing.png"));
        } else {
            icon = SettingsStore::channelIcon(channel.iconID, QString());
        }
        mBus::Message(mixerBus()) << MixerCommand::Icon << channel.name << icon;
        // Meters are addressed by device, not by channel name, so strips that share a device share
        // one reset.
        mBus::Message(mixerBus()) << MixerCommand::VuMeterVal << device << "left" << -100.0f;
        mBus::Message(mixerBus()) << MixerCommand::VuMeterVal << device << "right" << -100.0f;
    }

    state = SettingsStore::loadCurrentMixerState();
    mBus::Message(mixerBus()) << MixerCommand::SetSampleChannelName << state.samplesChannel.name
                              << state.samplesChannel.inputAudioDeviceName;

    // shown is fixed before SelectSubmix is sent, so the recall below stays on the submix chosen
    // here whatever that message's handling does to m_currentSubmix.
    const SubmixID shown = m_currentSubmix;
    mBus::Message(mixerBus()) << MixerCommand::SelectSubmix << submixText(state.submixes[shown].id);

    // The selection handler may have rewritten devices: recall from the stored layout.
    state = SettingsStore::loadCurrentMixerState();
    for (const ChannelSettings &channel : std::as_const(state.channels))
        mBus::Message(mixerBus()) << MixerCommand::VolumeRecall << channel.name
                                  << channel.inputAudioDeviceName << channel.volume[shown];
    mBus::Message(mixerBus()) << MixerCommand::SamplesVolumeRecall << state.samplesChannel.volume[shown];
    clearLevelMaps();
}

// Makes destination the output of the selected submix and rebuilds the engine's mixer only when
// the wanted devices differ from the running ones. It then pushes volumes, mute and solo, EQ and
// plugin states, whether or not a restart happened.
void AppMixerScreen::applyMixConfiguration(QString destination)
{
    AudioEngine *engine = AudioEngine::instance();
    QStringList presentInputs, presentOutputs;
    AudioEngine::getAudioDeviceNames(presentInputs, presentOutputs);
    const QString noOutput = noOutputName();

    // An output that is away keeps its place in the store, as an input does: its submix plays
    // nowhere meanwhile, the selector shows it offline, and the engine watches for its return,
    // which restarts the mixer onto it.
    showDestination(destination, destination == noOutput || presentOutputs.contains(destination));

    MixerState state = SettingsStore::loadCurrentMixerState();
    SubmixID selected = Submix::Stream;
    // Every selected submix receives destination, and selected ends up as the last of them, or
    // Stream if none is selected. The in-memory state is changed as well, so the wanted
    // configuration sees the new output without reloading.
    for (SubmixID j = Submix::Stream; j < Submix::Count; ++j) {
        SubmixSettings &submix = state.submixes[j];
        if (submix.selected) {
            selected = j;
            SettingsStore::setSelectedSubmix(j);
            submix.outputAudioDeviceName = destination;
            SettingsStore::setSubmixOutputDevice(j, destination);
        }
    }
    const WantedMixConfiguration wanted = wantedMixConfiguration(state, presentInputs, presentOutputs);
    const QStringList &inputs = wanted.devices.inputs;
    const QStringList &outputs = wanted.devices.outputs;

    // running stays empty unless there is an engine with a mixer that is running. The engine lock
    // is held only while the running configuration is read.
    MixDevices running;
    if (engine != nullptr) {
        QMutexLocker locker(&engine->engineLock());
        if (engine->mixer() != nullptr && engine->isMixerRunning())
            engine->getMixerConfiguration(running.inputs, running.outputs, running.submixes);
    }
    // The comparison is made against a fresh load, which already includes the destination written
    // above.
    const bool changed
        = mixConfigurationDiffers(wanted.devices, running, SettingsStore::loadCurrentMixerState());

    // The mixer is stopped before it is reconfigured, and the watched away devices are replaced
    // together with the configuration.
    if (changed && engine != nullptr) {
        if (engine->mixer() != nullptr && engine->isMixerRunning())
            engine->stopMixer();
        // Waits for the engine thread, which takes the engine lock: never called holding it.
        engine->setMixerConfiguration(inputs, outputs, wanted.devices.submixes);
        engine->setWatchedDevices(wanted.watchedInputs, wanted.watchedOutputs);
    }

    // Meters are reset for the wanted inputs even when nothing changed.
    resetMeters(inputs);

    if (!outputs.isEmpty() && engine != nullptr) {
        // The connection is made once and then kept in m_levelConnection, which prevents duplicate
        // connections. Because it is queued, level updates run on this object's thread.
        if (!m_levelConnection)
            m_levelConnection = connect(engine, &AudioEngine::audioDeviceLevelUpdated, this,
                                        &AppMixerScreen::onAudioDeviceLevelUpdated, Qt::QueuedConnection);
        // A start happens only after a change and only on a stopped mixer. An unchanged
        // configuration leaves the mixer exactly as it was.
        if (changed && engine->isStravonDevicePresent() && !engine->isMixerRunning()) {
            engine->setLatency(SettingsStore::loadAppSettings().app_latency);
            engine->startMixer();
            // Volumes are set only for submixes whose output is among the wanted outputs,
            // converted from stored volume to dB.
            for (const QString &output : std::as_const(outputs)) {
                for (SubmixID k = Submix::Stream; k < Submix::Count; ++k) {
                    if (state.submixes[k].outputAudioDeviceName == output)
                        engine->setSubmixVolume(k, volumeToDb(state.submixes[k].volume));
                }
            }
            // Monitoring is enabled again after the start for each submix whose monitor flag is
            // set.
            for (SubmixID k = Submix::Stream; k < Submix::Count; ++k) {
                if (state.submixes[k].monitor)
                    engine->enableMonitoring(k);
            }
        }
    }

    // Every recall here uses the volumes of the selected submix.
    for (const ChannelSettings &channel : std::as_const(state.channels))
        mBus::Message(mixerBus()) << MixerCommand::VolumeRecall << channel.name
                                  << channel.inputAudioDeviceName << channel.volume[selected];
    const ChannelSettings &samples = state.samplesChannel;
    mBus::Message(mixerBus()) << MixerCommand::SamplesVolumeRecall << samples.volume[selected];
    mBus::Message(mixerBus()) << MixerCommand::SamplesMute << selected << samples.mute[selected];
    mBus::Message(mixerBus()) << MixerCommand::SamplesSolo << selected << samples.solo[selected];

    // For each wanted input, only the first channel on that device gets mute and solo messages.
    // The break skips later channels that share the device.
    for (const QString &device : std::as_const(inputs)) {
        for (const ChannelSettings &channel : std::as_const(state.channels)) {
            if (channel.inputAudioDeviceName != device)
                continue;
            mBus::Message(mixerBus())
                << MixerCommand::Mute << channel.name << selected << channel.mute[selected];
            mBus::Message(mixerBus())
                << MixerCommand::Solo << channel.name << selected << channel.solo[selected];
            break;
        }
    }

    applyMuteSolo();
    applyChannelVolumes();

    if (engine != nullptr) {
        // The voice-effect window keeps its setting to itself until it goes; a restart under an
        // open (or closing) window would bring back what was stored before it opened.
        if (auto *tfx = qobject_cast<AppTFXWindow *>(tfxWindow.data()); tfx != nullptr && tfx->widget())
            tfx->widget()->storeState();
        // EQ is loaded per submix and is keyed by that submix's output name.
        for (SubmixID k = Submix::Stream; k < Submix::Count; ++k) {
            const QString &output = state.submixes[k].outputAudioDeviceName;
            engine->setOutputEq(k, output, SettingsStore::loadCurrentEq(output, k, false));
        }
        // Plugin state is set only when the store has one for the device and submix. The stored
        // voice-effect state is applied for each pair regardless.
        for (const ChannelSettings &channel : std::as_const(state.channels)) {
            for (SubmixID m = Submix::Stream; m < Submix::Count; ++m) {
                QByteArray pluginState;
                if (SettingsStore::loadOlvaneState(channel.inputAudioDeviceName, m, pluginState))
                    engine->setOlvaneParams(m, channel.inputAudioDeviceName, pluginState);
                applyStoredTfxState(m, channel.inputAudioDeviceName);
            }
        }
        // The samples channel gets the same per-submix plugin and voice-effect application as the
        // channels.
        for (SubmixID l = Submix::Stream; l < Submix::Count; ++l) {
            QByteArray pluginState;
            if (SettingsStore::loadOlvaneState(samples.inputAudioDeviceName, l, pluginState))
                engine->setOlvaneParams(l, samples.inputAudioDeviceName, pluginState);
            applyStoredTfxState(l, samples.inputAudioDeviceName);
        }
    }

    clearLevelMaps();
    metrics.recompute();
    update();
}

// Keeps at most one away output listed. Example: the selector holds an offline "Headset" and a
// present "Speakers" is chosen. "Headset" is removed, "Speakers" is found with its flag already
// correct, and it becomes current.
void AppMixerScreen::showDestination(const QString &destination, bool present)
{
    // Only the output of the submix on screen is listed while away.
    for (const AppComboBox::Item *item : destinationSelector->items()) {
        if (item->offline && item->text != destination) {
            const QString gone = item->text; // the item goes with the call
            destinationSelector->removeItem(gone);
            // At most one offline item is removed per call, and the loop ends as soon as it has
            // removed one.
            break;
        }
    }
    AppComboBox::Item *shown = nullptr;
    for (AppComboBox::Item *item : destinationSelector->items()) {
        if (item->text == destination)
            shown = item;
    }
    // An item is added only for an away destination that is not listed. A present destination is
    // expected to be in the list already.
    if (!present && !shown)
        shown = destinationSelector->addItem();
    // The text and the offline flag are written only when the flag has to change.
    if (shown && shown->offline != !present) {
        shown->text = destination;
        shown->setOffline(!present);
    }
    destinationSelector->setCurrentText(destination);
}

// Sets the submix, input and samples meters to the same floor value used by every other reset
// here.
void AppMixerScreen::resetMeters(const QStringList &inputs)
{
    mBus::Message(mixerBus()) << MixerCommand::SubmixVuMeterVal << "left" << -100.0f;
    mBus::Message(mixerBus()) << MixerCommand::SubmixVuMeterVal << "right" << -100.0f;
    for (const QString &device : inputs) {
        mBus::Message(mixerBus()) << MixerCommand::VuMeterVal << device << "left" << -100.0f;
        mBus::Message(mixerBus()) << MixerCommand::VuMeterVal << device << "right" << -100.0f;
    }
    mBus::Message(mixerBus()) << MixerCommand::SamplesVuMeterVal << "left" << -100.0f;
    mBus::Message(mixerBus()) << MixerCommand::SamplesVuMeterVal << "right" << -100.0f;
}

// Recalls the selected submix without touching devices or strips. Unlike the reload path, it does
// not read the store again after SelectSubmix.
void AppMixerScreen::recallSelectedSubmix()
{
    const MixerState state = SettingsStore::loadCurrentMixerState();
    m_currentSubmix = Submix::Stream;
    for (SubmixID i = Submix::Stream; i < Submix::Count; ++i) {
        if (!state.submixes[i].selected)
            continue;
        m_currentSubmix = i;
        mBus::Message(mixerBus()) << MixerCommand::SubmixVuMeterVal << "left" << -100.0f;
        mBus::Message(mixerBus()) << MixerCommand::SubmixVuMeterVal << "right" << -100.0f;
        mBus::Message(mixerBus()) << MixerCommand::SubmixVolume << state.submixes[i].volume;
    }
    // Level maps are cleared before the meters are reset here, whereas the reload path clears them
    // last.
    clearLevelMaps();
    for (const ChannelSettings &channel : state.channels) {
        mBus::Message(mixerBus()) << MixerCommand::VuMeterVal << channel.inputAudioDeviceName << "left"
                                  << -100.0f;
        mBus::Message(mixerBus()) << MixerCommand::VuMeterVal << channel.inputAudioDeviceName << "right"
                                  << -100.0f;
    }
    const SubmixID shown = m_currentSubmix;
    mBus::Message(mixerBus()) << MixerCommand::SelectSubmix << submixText(state.submixes[shown].id);
    for (const ChannelSettings &channel : state.channels)
        mBus::Message(mixerBus()) << MixerCommand::VolumeRecall << channel.name
                                  << channel.inputAudioDeviceName << channel.volume[shown];
    mBus::Message(mixerBus()) << MixerCommand::SamplesVolumeRecall << state.samplesChannel.volume[shown];
}
