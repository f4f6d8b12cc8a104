// The mixer bus's two nodes and the level rules: how faders, links, mute, solo and monitoring
// are stored and brought to the engine.

#include "uielements/mixer/AppMixerScreen.h"

#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "uielements/kit/AppComboBox.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/kit/ColorSliderMeter.h"
#include "uielements/mixer/AppChannelStripe.h"
#include "uielements/mixer/AppSampleChannel.h"
#include "uielements/samplepads/AppSamplePad.h"

#include <QPixmap>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

float clampVolume(float v)
{
    return std::clamp(v, 0.0f, 100.0f);
}

// A channel's level in submix n: a linked submix follows the Stream fader at its distance.
float effectiveVolume(const ChannelSettings &channel, SubmixID n)
{
    // A linked submix never stores its own level for the engine; it is derived from the Stream
    // fader minus the stored distance. For example, Stream at 60 with a delta of 10 gives 50. The
    // Stream submix itself always uses its own stored volume.
    if (n != Submix::Stream && channel.linked[n])
        return clampVolume(channel.volume[Submix::Stream] - channel.linkedDelta[n]);
    return channel.volume[n];
}

// Reads one field of a bus message. Fields must be read in the order the sender wrote them. The
// value is value-initialised before the stream fills it.
template <typename T> T read(QDataStream &stream)
{
    T value{};
    stream >> value;
    return value;
}

// Sets the shown state and repaints. The clicked handlers are what post bus messages, so this
// posts none of its own.
void setChecked(ColorLightButton *button, bool checked)
{
    button->props.checked = checked;
    button->update();
}

} // namespace

// The 0–100 fader position is divided by 70, so 70 maps to 0 dB, 35 to about -6 dB and 100 to
// about +3.1 dB. The result never drops below -100 dB, which also covers tiny positions whose
// logarithm would go lower.
float AppMixerScreen::volumeToDb(float volume)
{
    const float ratio = volume / 70.0f;
    // The negated comparison also catches negative and NaN ratios, not just zero, and sends them
    // to silence.
    if (!(ratio > 0.0f))
        return -100.0f;
    return std::max(-100.0f, 20.0f * std::log10(ratio));
}

// Linear search in creation order. If two strips share a name, the earlier one wins; the result is
// null when no strip matches.
AppChannelStripeContainerItem *AppMixerScreen::stripByName(const QString &name) const
{
    for (AppChannelStripeContainerItem *strip : m_strips) {
        if (strip->name() == name)
            return strip;
    }
    return nullptr;
}

// A Mute or Solo message (name, submix, on): the strip's button and fader show it and the store
// keeps it. Both nodes of the bus handle the message this way.
void AppMixerScreen::showAndStoreMuteOrSolo(MixerCommand command, QDataStream &stream)
{
    // The field order is name, submix, on, as the strip buttons' handlers in addChannel write it.
    const QString name = read<QString>(stream);
    const SubmixID submix = read<int>(stream);
    const bool on = read<bool>(stream);
    AppChannelStripeContainerItem *strip = stripByName(name);
    // A mute is drawn both on the button and on the fader, which greys itself. A solo is drawn
    // only on its button.
    if (command == MixerCommand::Mute) {
        if (strip != nullptr) {
            setChecked(strip->muteButton, on);
            strip->fader->muted = on;
            strip->fader->update();
        }
        // The store is written even when no strip by that name exists on screen.
        SettingsStore::setChannelMute(submix, name, on);
    } else {
        SettingsStore::setChannelSolo(submix, name, on);
        if (strip != nullptr)
            setChecked(strip->soloButton, on);
    }
}

// The same for the Samples strip: SamplesMute or SamplesSolo (submix, on).
void AppMixerScreen::showAndStoreSamplesMuteOrSolo(MixerCommand command, QDataStream &stream)
{
    const SubmixID submix = read<int>(stream);
    const bool on = read<bool>(stream);
    AppChannelStripeElement *samples = samplesStrip();
    if (command == MixerCommand::SamplesMute) {
        setChecked(samples->muteButton, on);
        samples->fader->muted = on;
        samples->fader->update();
        SettingsStore::setSamplesChannelMute(submix, on);
    } else {
        SettingsStore::setSamplesChannelSolo(submix, on);
        setChecked(samples->soloButton, on);
    }
}

// Same search as stripByName, but on the input device name, which stays fixed while the user may
// rename the channel.
AppChannelStripeContainerItem *AppMixerScreen::stripByDevice(const QString &device) const
{
    for (AppChannelStripeContainerItem *strip : m_strips) {
        if (strip->devname() == device)
            return strip;
    }
    return nullptr;
}

void AppMixerScreen::receive(QDataStream &stream)
{
    // A stream that does not start with a known command is dropped whole.
    const std::optional<MixerCommand> command = mixerCommands.read(stream);
    if (!command)
        return;
    switch (*command) {
    case MixerCommand::AddChannel: {
        // The name is read in its own statement because the order in which call arguments are
        // evaluated is unspecified; reading both fields inside the call could swap them.
        const QString name = read<QString>(stream);
        addChannel(name, read<QString>(stream));
        break;
    }
    case MixerCommand::DeleteAllChannels:
        deleteAllChannels();
        break;
    case MixerCommand::Name: {
        // The strip is found by device here, because the name is the field this message changes.
        const QString device = read<QString>(stream);
        const QString name = read<QString>(stream);
        if (AppChannelStripeContainerItem *strip = stripByDevice(device)) {
            strip->setName(name);
            strip->applyState();
        }
        break;
    }
    case MixerCommand::Color: {
        const QString name = read<QString>(stream);
        const QColor color = read<QColor>(stream);
        if (AppChannelStripeContainerItem *strip = stripByName(name)) {
            strip->setColor(color);
            strip->applyState();
        }
        break;
    }
    case MixerCommand::Icon: {
        const QString name = read<QString>(stream);
        const QPixmap icon = read<QPixmap>(stream);
        if (AppChannelStripeContainerItem *strip = stripByName(name))
            strip->setIcon(icon);
        break;
    }
    case MixerCommand::IconPath: {
        const QString name = read<QString>(stream);
        const QString path = read<QString>(stream);
        // An empty path leaves the icon that the preceding Icon message set.
        AppChannelStripeContainerItem *strip = path.isEmpty() ? nullptr : stripByName(name);
        if (strip != nullptr)
            strip->setIcon(SettingsStore::channelIcon(ChannelIcon::Custom, path));
        break;
    }
    case MixerCommand::Online: {
        const QString name = read<QString>(stream);
        const bool online = read<bool>(stream);
        if (AppChannelStripeContainerItem *strip = stripByName(name)) {
            // 1 shows the strip as online, 0 as offline.
            strip->setState(online ? 1 : 0);
            strip->applyState();
        }
        break;
    }
    case MixerCommand::SetSampleChannelName: {
        // As in AddChannel, the name is taken first so the two reads keep their order.
        const QString name = read<QString>(stream);
        samplesStrip()->setDevname(read<QString>(stream));
        samplesStrip()->setName(name);
        break;
    }
    case MixerCommand::Volume: {
        const QString name = read<QString>(stream);
        // The device field is skipped; the strip is found by name.
        read<QString>(stream);
        onVolume(name, read<float>(stream));
        break;
    }
    case MixerCommand::SamplesVolume:
        onSamplesVolume(read<float>(stream));
        break;
    case MixerCommand::VolumeRecall: {
        const QString name = read<QString>(stream);
        read<QString>(stream);
        const float value = read<float>(stream);
        // The ghost mark on the fader shows the Stream level that a linked submix follows.
        float stream0 = 0.0f;
        SettingsStore::channelVolume(Submix::Stream, name, stream0);
        // The loop does not stop at the first match, so every strip carrying this name is updated.
        for (AppChannelStripeContainerItem *strip : m_strips) {
            if (strip->name() != name)
                continue;
            strip->fader->setGhostValue(stream0);
            strip->fader->setValue(value);
        }
        break;
    }
    case MixerCommand::SamplesVolumeRecall: {
        const float value = read<float>(stream);
        float stream0 = 0.0f;
        SettingsStore::samplesChannelVolume(Submix::Stream, stream0);
        samplesStrip()->fader->setGhostValue(stream0);
        samplesStrip()->fader->setValue(value);
        applyChannelVolumes();
        break;
    }
    case MixerCommand::Mute:
    case MixerCommand::Solo:
        showAndStoreMuteOrSolo(*command, stream);
        break;
    case MixerCommand::SamplesMute:
    case MixerCommand::SamplesSolo:
        showAndStoreSamplesMuteOrSolo(*command, stream);
        break;
    case MixerCommand::Link: {
        const QString name = read<QString>(stream);
        onLink(name, read<bool>(stream));
        break;
    }
    case MixerCommand::SamplesLink:
        onSamplesLink(read<bool>(stream));
        break;
    case MixerCommand::Monitor:
        // The view node stores and applies monitoring here; the logic node leaves this command
        // alone.
        onMonitor(read<bool>(stream));
        break;
    case MixerCommand::SubmixVolume:
        // The view only moves the output fader; the logic node stores the value and tells the
        // engine.
        outputFader->setValue(read<float>(stream));
        break;
    case MixerCommand::SelectSubmix:
        selectSubmix(read<QString>(stream));
        break;
    case MixerCommand::SelectDestination:
        // The view shows the choice; the logic node then rebuilds the mixer's configuration for
        // it.
        destinationSelector->setCurrentText(read<QString>(stream));
        break;
    case MixerCommand::AddSubmix: {
        const QString text = read<QString>(stream);
        const QPixmap picture = read<QPixmap>(stream);
        AppComboBox::Item *item = currentMixSelector->addItem();
        item->setText(text);
        item->setPixmap(picture);
        break;
    }
    case MixerCommand::DeleteAllDestinations:
        destinationSelector->clear();
        break;
    case MixerCommand::AddDestination:
        destinationSelector->addItem()->setText(read<QString>(stream));
        break;
    case MixerCommand::VuMeterVal: {
        const QString device = read<QString>(stream);
        const QString side = read<QString>(stream);
        const float db = read<float>(stream);
        // Channel meters are addressed by device, so renaming a strip does not break the feed.
        if (AppChannelStripeContainerItem *strip = stripByDevice(device))
            setMeter(strip->leftMeter, strip->rightMeter, side, db);
        break;
    }
    case MixerCommand::SamplesVuMeterVal: {
        const QString side = read<QString>(stream);
        setMeter(samplesStrip()->leftMeter, samplesStrip()->rightMeter, side, read<float>(stream));
        break;
    }
    case MixerCommand::SubmixVuMeterVal: {
        const QString side = read<QString>(stream);
        setMeter(leftMeter, rightMeter, side, read<float>(stream));
        break;
    }
    // Count is not a real command; it is listed so the switch names every enumerator.
    case MixerCommand::Count:
        break;
    }
}

void AppMixerScreen::businessLogic::receive(QDataStream &stream)
{
    // Runs after the view node for the same message, so the widgets already show the change when
    // the engine is told.
    const std::optional<MixerCommand> command = mixerCommands.read(stream);
    if (!command)
        return;
    switch (*command) {
    case MixerCommand::Mute:
    case MixerCommand::Solo:
        screen->showAndStoreMuteOrSolo(*command, stream);
        // The whole mute and solo picture is re-sent, because one solo can change what every other
        // channel of that submix plays.
        screen->applyMuteSolo();
        break;
    case MixerCommand::SamplesMute:
    case MixerCommand::SamplesSolo:
        screen->showAndStoreSamplesMuteOrSolo(*command, stream);
        screen->applyMuteSolo();
        break;
    case MixerCommand::SubmixVolume: {
        const float value = read<float>(stream);
        {
            // The batch closes before the engine call below, so the store's write is finished and
            // its lock released first.
            SettingsStore::WriteBatch batch;
            SettingsStore::setSubmixVolume(screen->m_currentSubmix, value);
        }
        AudioEngine *engine = AudioEngine::instance();
        if (engine != nullptr && engine->isMixerRunning())
            engine->setSubmixVolume(screen->m_currentSubmix, volumeToDb(value));
        break;
    }
    case MixerCommand::SelectDestination:
        screen->applyMixConfiguration(read<QString>(stream));
        break;
    default: // the view's alone
        break;
    }
}

// Side strings other than "left" and "right" are ignored.
void AppMixerScreen::setMeter(ColorVUMeter *left, ColorVUMeter *right, const QString &side, float db)
{
    if (side == QLatin1String("left"))
        left->setValueDB(db);
    else if (side == QLatin1String("right"))
        right->setValueDB(db);
}

void AppMixerScreen::addChannel(const QString &name, const QString &device)
{
    // The strip goes into the container and into m_strips, so stripByName and stripByDevice can
    // find it.
    auto *strip = new AppChannelStripeContainerItem;
    stripContainer->insertItem(strip);
    m_strips.append(strip);
    strip->setDevname(device);
    strip->setName(name);

    // The handlers read the strip's name when they fire, so a later rename through the Name
    // message is picked up. The Volume fields (name, device, value) match what receive reads.
    connect(strip->fader, &AppSynchronizedSlider::valueChanged, this, [strip](float v) {
        mBus::Message(mixerBus()) << MixerCommand::Volume << strip->name() << strip->devname() << v;
    });
    connectFaderRelease(strip->fader);
    connect(strip->muteButton, &ColorLightButton::clicked, this, [this, strip] {
        // The submix sent is the one selected at click time; both nodes store the mute under it.
        mBus::Message(mixerBus()) << MixerCommand::Mute << strip->name() << m_currentSubmix
                                  << strip->muteButton->props.checked;
    });
    connect(strip->linkButton, &ColorLightButton::clicked, this, [strip] {
        mBus::Message(mixerBus()) << MixerCommand::Link << strip->name() << strip->linkButton->props.checked;
    });
    connect(strip->soloButton, &ColorLightButton::clicked, this, [this, strip] {
        mBus::Message(mixerBus()) << MixerCommand::Solo << strip->name() << m_currentSubmix
                                  << strip->soloButton->props.checked;
    });
    connect(strip->header, &AppChannelHeader::edit, this, &AppMixerScreen::postChannelSettings);
    connect(strip->olvaneButton, &ColorButton::clicked, this, [this, strip] { openOlvaneWindow(strip); });
    connect(strip->tfxButton, &ColorButton::clicked, this, [this, strip] { openTFXWindow(strip); });

    // The channel popup reports through the screen's shared message dialog.
    strip->header->settingsDialog()->setDial(m_messageDialog);
    strip->header->settingsDialog()->update();
}

void AppMixerScreen::deleteAllChannels()
{
    while (!m_strips.isEmpty()) {
        // Strips are taken from the end and removed from the container's item list at once. They
        // are hidden immediately and deleted later, so no strip is destroyed inside the handler
        // that caused the deletion.
        AppChannelStripeContainerItem *strip = m_strips.takeLast();
        stripContainer->items.removeAll(strip);
        strip->hide();
        // A device change may arrive while the strip's channel popup waits for the user: the
        // strip goes once the popup has closed and its header has reported the edit.
        if (strip->header->settingsDialog()->isRunning()) {
            connect(strip->header, &AppChannelHeader::edit, strip, &QObject::deleteLater);
        } else {
            strip->deleteLater();
        }
    }
    // The container relayouts once, after all items are gone.
    stripContainer->relayout();
}

void AppMixerScreen::postChannelSettings(AppChannelHeader *header)
{
    const QString name = header->name();
    // Name must go first: it is matched by device and renames the strip. The Icon, Color and
    // IconPath messages after it find the strip by the new name.
    mBus::Message(mixerBus()) << MixerCommand::Name << header->devname() << name;
    mBus::Message(mixerBus()) << MixerCommand::Icon << name << header->icon();
    mBus::Message(mixerBus()) << MixerCommand::Color << name << header->color();
    // IconPath comes after Icon, so a custom icon path replaces the icon just set, and an empty
    // path keeps it.
    mBus::Message(mixerBus()) << MixerCommand::IconPath << name
                              << header->settingsDialog()->props.selectedIcon;
}

void AppMixerScreen::selectSubmix(const QString &text)
{
    samplePad->setCurrentMix(text);
    SubmixID selected = Submix::Stream;
    // The display text is matched against each submix's text. Unknown text falls back to Stream
    // without storing a selection.
    for (SubmixID i = Submix::Stream; i < Submix::Count; ++i) {
        if (text == submixText(i)) {
            selected = i;
            SettingsStore::setSelectedSubmix(i);
            break;
        }
    }
    m_currentSubmix = selected;
    // Levels gathered for the previous submix are dropped before the meters follow the new one.
    clearLevelMaps();
    setChecked(monitorButton, SettingsStore::isSubmixMonitored(selected));
    const MixerState state = SettingsStore::loadCurrentMixerState();
    outputFader->setValue(state.submixes[selected].volume);
    for (AppChannelStripeContainerItem *strip : std::as_const(m_strips)) {
        bool linked = false;
        SettingsStore::channelLinked(selected, strip->name(), linked);
        // The link buttons and fader modes depend on whether the selected submix is Stream, so
        // they are set after m_currentSubmix changes.
        setStripSubmixMode(strip, linked);
    }
    bool samplesLinked = false;
    SettingsStore::samplesChannelLinked(selected, samplesLinked);
    setStripSubmixMode(samplesStrip(), samplesLinked);
    // The mixer is reconfigured for the output stored for this submix.
    applyMixConfiguration(state.submixes[selected].outputAudioDeviceName);
    currentMixSelector->setCurrentText(text);
    // The monitor button is hidden while the Monitor submix itself is shown.
    monitorButton->setVisible(text != submixText(Submix::Monitor));
    update();
}

// Stores one fader step for a named channel or, with samples set, for the Samples strip; the
// lambdas pick the matching store calls.
void AppMixerScreen::storeFaderStep(AppChannelStripeElement *strip, bool samples, const QString &name,
                                    float v)
{
    auto volumeOf = [&](SubmixID n) {
        float value = 0.0f;
        samples ? SettingsStore::samplesChannelVolume(n, value)
                : SettingsStore::channelVolume(n, name, value);
        return value;
    };
    auto linkedIn = [&](SubmixID n) {
        bool linked = false;
        samples ? SettingsStore::samplesChannelLinked(n, linked)
                : SettingsStore::channelLinked(n, name, linked);
        return linked;
    };
    auto setVolume = [&](SubmixID n, float value) {
        samples ? SettingsStore::setSamplesChannelVolume(n, value)
                : SettingsStore::setChannelVolume(n, name, value);
    };
    auto setDelta = [&](SubmixID n, float value) {
        samples ? SettingsStore::setSamplesChannelLinkedDelta(n, value)
                : SettingsStore::setChannelLinkedDelta(n, name, value);
    };

    {
        // One step's writes reach the disk together, with one flush.
        SettingsStore::WriteBatch batch;
        const SubmixID n = m_currentSubmix;
        // Moving Stream drags every linked submix along at its stored distance. For example, with
        // Monitor linked at delta 10 and Stream moved to 80, Monitor becomes 70; with Stream at 5,
        // Monitor clamps to 0.
        if (n == Submix::Stream) {
            strip->fader->setValue(v);
            setVolume(Submix::Stream, v);
            for (SubmixID k = Submix::Monitor; k < Submix::Count; ++k) {
                if (!linkedIn(k))
                    continue;
                float delta = 0.0f;
                samples ? SettingsStore::samplesChannelLinkedDelta(k, delta)
                        : SettingsStore::channelLinkedDelta(k, name, delta);
                setVolume(k, clampVolume(v - delta));
            }
        } else {
            // Moving a linked submix keeps the link but records a new distance from Stream. For
            // example, Stream at 60 and the fader at 45 store a delta of 15.
            if (linkedIn(n)) {
                const float s0 = volumeOf(Submix::Stream);
                setDelta(n, s0 - v);
                strip->fader->setGhostValue(s0);
            }
            setVolume(n, v);
        }
    }
    // The engine calls take the engine lock, which never nests inside the store's.
    applyChannelVolumes();
    // The strip is redrawn from its state after the store and the engine are in line.
    strip->applyState();
}

void AppMixerScreen::onVolume(const QString &name, float value)
{
    if (AppChannelStripeContainerItem *strip = stripByName(name))
        storeFaderStep(strip, false, name, value);
}

void AppMixerScreen::onSamplesVolume(float value)
{
    storeFaderStep(samplesStrip(), true, QString(), value);
}

// Linking records the current distance, so the level does not jump. For example, Stream at 70 and
// this submix at 55 store a delta of 15, and effectiveVolume still yields 55.
void AppMixerScreen::onLink(const QString &name, bool on)
{
    const SubmixID n = m_currentSubmix;
    for (AppChannelStripeContainerItem *strip : std::as_const(m_strips)) {
        if (strip->name() != name)
            continue;
        // Every strip carrying the name is updated, as in VolumeRecall.
        strip->fader->linked = on;
        float s0 = 0.0f, vn = 0.0f;
        {
            SettingsStore::WriteBatch batch;
            SettingsStore::setChannelLinked(n, name, on);
            SettingsStore::channelVolume(Submix::Stream, name, s0);
            SettingsStore::channelVolume(n, name, vn);
            SettingsStore::setChannelLinkedDelta(n, name, s0 - vn);
        }
        strip->fader->setGhostValue(s0);
        strip->applyState();
    }
    applyChannelVolumes();
}

// Same rule as onLink, for the Samples strip.
void AppMixerScreen::onSamplesLink(bool on)
{
    const SubmixID n = m_currentSubmix;
    AppChannelStripeElement *strip = samplesStrip();
    strip->fader->linked = on;
    float s0 = 0.0f, vn = 0.0f;
    {
        SettingsStore::WriteBatch batch;
        SettingsStore::setSamplesChannelLinked(n, on);
        SettingsStore::samplesChannelVolume(Submix::Stream, s0);
        SettingsStore::samplesChannelVolume(n, vn);
        SettingsStore::setSamplesChannelLinkedDelta(n, s0 - vn);
    }
    strip->fader->setGhostValue(s0);
    strip->applyState();
    applyChannelVolumes();
}

// Sends every channel's and the Samples strip's level for every submix from a fresh store
// snapshot, not just the one that changed. Nothing is sent while the engine does not exist.
void AppMixerScreen::applyChannelVolumes()
{
    AudioEngine *engine = AudioEngine::instance();
    if (engine == nullptr)
        return;
    const MixerState state = SettingsStore::loadCurrentMixerState();
    for (const ChannelSettings &channel : state.channels) {
        // Linked submixes get their derived level; Stream is sent on its own line from its stored
        // volume.
        for (SubmixID n = Submix::Monitor; n < Submix::Count; ++n)
            engine->setChannelVolume(n, channel.inputAudioDeviceName,
                                     volumeToDb(effectiveVolume(channel, n)));
        engine->setChannelVolume(Submix::Stream, channel.inputAudioDeviceName,
                                 volumeToDb(channel.volume[Submix::Stream]));
    }
    for (SubmixID n = Submix::Monitor; n < Submix::Count; ++n)
        engine->setSamplesVolume(n, volumeToDb(effectiveVolume(state.samplesChannel, n)));
    engine->setSamplesVolume(Submix::Stream, volumeToDb(state.samplesChannel.volume[Submix::Stream]));
}

// Recomputes every submix's mute and solo picture from the store and sends it to the engine.
void AppMixerScreen::applyMuteSolo()
{
    AudioEngine *engine = AudioEngine::instance();
    if (engine == nullptr)
        return;
    const MixerState state = SettingsStore::loadCurrentMixerState();
    const bool monitoring = std::any_of(state.submixes.begin(), state.submixes.end(),
                                        [](const SubmixSettings &submix) { return submix.monitor; });
    for (SubmixID j = Submix::Stream; j < Submix::Count; ++j) {
        // While monitoring, the Monitor output plays the monitored submix: its own switches stay.
        if (j == Submix::Monitor && monitoring)
            continue;
        // A submix is in solo mode when any channel or the Samples strip is soloed in it.
        const bool soloMode = state.samplesChannel.solo[j]
            || std::any_of(state.channels.begin(), state.channels.end(),
                           [j](const ChannelSettings &channel) { return channel.solo[j]; });
        for (const ChannelSettings &channel : state.channels) {
            // In solo mode, mute flags are ignored: only soloed sources play. For example, with A
            // soloed and B not, B is muted and A plays even if A's mute flag is set.
            const bool muted = soloMode ? !channel.solo[j] : channel.mute[j];
            if (muted)
                engine->muteChannel(j, channel.inputAudioDeviceName);
            else
                engine->unmuteChannel(j, channel.inputAudioDeviceName);
        }
        const bool samplesMuted = soloMode ? !state.samplesChannel.solo[j] : state.samplesChannel.mute[j];
        if (samplesMuted)
            engine->muteSamples(j);
        else
            engine->unmuteSamples(j);
    }
}

// Only non-Stream submixes can link to Stream. On Stream, the fader is plain, unlinked and without
// a link button.
void AppMixerScreen::setStripSubmixMode(AppChannelStripeElement *strip, bool linked)
{
    if (m_currentSubmix != Submix::Stream) {
        strip->fader->setMode(AppSynchronizedSlider::Linkable);
        setChecked(strip->linkButton, linked);
        strip->linkButton->show();
        strip->fader->linked = linked;
    } else {
        strip->fader->linked = false;
        strip->fader->setMode(AppSynchronizedSlider::Plain);
        setChecked(strip->linkButton, false);
        strip->linkButton->hide();
    }
    strip->fader->update();
    strip->applyState();
}

void AppMixerScreen::onMonitor(bool on)
{
    AudioEngine *engine = AudioEngine::instance();
    // Switching off clears the monitored submix in the store, stops monitoring in a running
    // engine, and restores the Monitor output's own switches.
    if (!on) {
        SettingsStore::clearSubmixMonitor();
        if (engine != nullptr && engine->isMixerRunning())
            engine->disableMonitoring();
        applyMuteSolo();
    } else {
        const QString noOutput = AppTextTable::text(AppTextTable::NoOutputKey);
        QString shown, monitor;
        SettingsStore::submixOutputDevice(m_currentSubmix, shown);
        SettingsStore::submixOutputDevice(Submix::Monitor, monitor);
        // Monitoring is refused when either the shown submix or the Monitor submix plays to the
        // "No Output" text; the button is then turned back off.
        if (shown == noOutput || monitor == noOutput) {
            // The dialog call may return after the screen is gone; the guard keeps the code from
            // touching a deleted object.
            const QPointer<AppMixerScreen> alive(this);
            m_messageDialog->tell(MonitoringRefusedText);
            if (!alive)
                return;
            setChecked(monitorButton, false);
        } else {
            // The monitored submix is stored first, so applyMuteSolo sees monitoring and leaves
            // the Monitor output's switches alone.
            SettingsStore::setMonitoredSubmix(m_currentSubmix);
            if (engine != nullptr && engine->isMixerRunning())
                engine->enableMonitoring(m_currentSubmix);
            applyMuteSolo();
        }
    }
    // The output meters drop to their minimum, since what they follow has changed.
    leftMeter->setValue(leftMeter->props.min);
    rightMeter->setValue(rightMeter->props.min);
}
