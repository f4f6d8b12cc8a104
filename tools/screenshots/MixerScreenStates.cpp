// The mixer screen at its three sizes: six channels on Stream, Virtual Mix 1 with links, a strip
// offline, monitoring on, the destination list open, the monitoring refusal and the box of an
// output that did not start. The screen runs on the real engine over the simulated hardware
// (a manual clock, so the meters show the levels set here).

#include "ScreenshotBackends.h"
#include "ScreenshotRegistry.h"

#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "engine/AudioPluginHost.h"
#include "platform/StravonSimulator.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "uielements/kit/AppComboBox.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/kit/ColorMenu.h"
#include "uielements/mixer/AppMixerScreen.h"
#include "uielements/samplepads/AppSample.h"
#include "uielements/samplepads/AppSamplePad.h"
#include "uielements/windows/AppBlockingFrame.h"
#include "uielements/windows/AppMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

namespace {

// System output registered once by ensureBackends. writeLayout stores it as the output of the
// second submix (outputs[1]), and the box of the output that did not start names it in its header.
const QString Speakers = QStringLiteral("Speakers (USB Audio)");
// Nothing in this file registers this device with the simulator. In the StripOffline look the Mic
// strip's input names it, so that strip has no device behind it.
const QString AbsentMicrophone = QStringLiteral("Microphone (USB Audio)");

// One strip's stored settings plus the meter levels setMeters sends for it. Table order is strip
// order, so writeLayout's indices 1, 2, 3 and 5 are Chat, Music, Browser and Mic.
struct ChannelLook
{
    const char *name;
    const char *device;
    QColor color;
    int icon;
    float left, right; // meter levels in dB
};

const ChannelLook Channels[] = {
    {"Game", "Virtual input A", QColor(78, 185, 108), ChannelIcon::Joystick, -9.0f, -11.0f},
    {"Chat", "Virtual input B", QColor(88, 101, 242), ChannelIcon::Discord, -18.0f, -17.0f},
    {"Music", "Virtual input C", QColor(30, 215, 96), ChannelIcon::Spotify, -14.0f, -15.0f},
    {"Browser", "Virtual input D", QColor(255, 201, 9), ChannelIcon::Web, -26.0f, -24.0f},
    {"System", "Virtual input E", QColor(160, 160, 160), ChannelIcon::Monitor, -100.0f, -100.0f},
    {"Mic", "Virtual input F", QColor(238, 53, 36), ChannelIcon::ChannelMic, -4.0f, -4.0f},
};

// Each value becomes one screenshot per size. MonitoringOn, StripOffline and VirtualMix1Links
// change the stored layout in writeLayout. DestinationsOpen, Refusal, NotStarted and PadEditorOpen
// act on the built screen in finish. Stream uses the plain layout.
enum class Look {
    Stream,
    VirtualMix1Links,
    StripOffline,
    MonitoringOn,
    DestinationsOpen,
    Refusal,
    NotStarted,
    PadEditorOpen
};

// The shared store and engine, and a system output of this screen's own, once per run.
void ensureBackends()
{
    screenshots::ensureBackends();
    // A function-local static is initialized once per process, so the Speakers device is added on
    // the first call only, however many screens are built.
    static const bool speakersAdded = StravonSimulator::instance().addSystemDevice(Speakers, false, 48000);
    Q_UNUSED(speakersAdded);
}

void writeLayout(Look look)
{
    // Built from scratch for each screen and saved as current at the end, so the
    // reloadFromSettings call in buildScreen reads exactly this layout.
    MixerState state;
    for (const ChannelLook &look_ : Channels) {
        ChannelSettings channel;
        channel.name = QString::fromLatin1(look_.name);
        channel.inputAudioDeviceName = QString::fromLatin1(look_.device);
        channel.color = look_.color;
        channel.iconID = look_.icon;
        state.channels.append(channel);
    }
    // Volume arrays hold one value per submix, indexed by SubmixID, so each strip can sit at a
    // different level in each mix.
    state.channels[1].volume = {55.0f, 60.0f, 45.0f, 70.0f};
    state.channels[2].volume = {40.0f, 30.0f, 62.0f, 70.0f};
    state.channels[3].mute[Submix::Stream] = true;
    state.channels[3].mute[Submix::VirtualMix1] = true;
    state.channels[5].solo[Submix::VirtualMix1] = look == Look::VirtualMix1Links;
    if (look == Look::StripOffline)
        state.channels[5].inputAudioDeviceName = AbsentMicrophone;
    // For each linked channel the Virtual Mix 1 level is written as its Stream level less the
    // stored delta of 20, so the pair agrees with linkedDelta from the start.
    if (look == Look::VirtualMix1Links) {
        for (int i : {0, 2}) {
            ChannelSettings &channel = state.channels[i];
            channel.linked[Submix::VirtualMix1] = true;
            channel.linkedDelta[Submix::VirtualMix1] = 20.0f;
            channel.volume[Submix::VirtualMix1] = channel.volume[Submix::Stream] - 20.0f;
        }
    }
    // Output per submix index: Speakers for the second, and the simulator's mix endpoint at the
    // same index for the others.
    const std::array<QString, Submix::Count> outputs
        = {StravonEndpoints::MixEndpoints[0], Speakers, StravonEndpoints::MixEndpoints[2],
           StravonEndpoints::MixEndpoints[3]};
    for (SubmixID j = 0; j < Submix::Count; ++j) {
        state.submixes[j].id = j;
        state.submixes[j].volume = j == Submix::Stream ? 64.0f : 70.0f;
        state.submixes[j].outputAudioDeviceName = outputs[j];
        // Exactly one submix is selected: Virtual Mix 1 in the links look, Stream in every other
        // look.
        state.submixes[j].selected
            = j == (look == Look::VirtualMix1Links ? Submix::VirtualMix1 : Submix::Stream);
        // Monitoring is switched on only on the Stream submix, and only in the MonitoringOn look.
        state.submixes[j].monitor = look == Look::MonitoringOn && j == Submix::Stream;
    }
    state.samplesChannel.name = SamplesChannelName;
    state.samplesChannel.inputAudioDeviceName = SamplesChannelName;
    state.samplesChannel.volume = {60.0f, 70.0f, 70.0f, 70.0f};
    state.saveAsCurrent();
}

// Sends a left press and then a release at (5, 5) in the widget's coordinates. The global position
// is mapped from the widget, so it matches where the widget is shown.
void release(QWidget *widget)
{
    const QPointF at(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent up(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
}

// The meters as a running mix would set them.
void setMeters()
{
    // Each channel gets a left and a right level on the mixer bus, addressed by the same device
    // string writeLayout gives that channel's input.
    mBus::Bus &bus = AppMixerScreen::mixerBus();
    for (const ChannelLook &look : Channels) {
        mBus::Message(bus) << MixerCommand::VuMeterVal << QString::fromLatin1(look.device) << "left"
                           << look.left;
        mBus::Message(bus) << MixerCommand::VuMeterVal << QString::fromLatin1(look.device) << "right"
                           << look.right;
    }
    mBus::Message(bus) << MixerCommand::SamplesVuMeterVal << "left" << -21.0f;
    mBus::Message(bus) << MixerCommand::SamplesVuMeterVal << "right" << -22.0f;
    mBus::Message(bus) << MixerCommand::SubmixVuMeterVal << "left" << -7.0f;
    mBus::Message(bus) << MixerCommand::SubmixVuMeterVal << "right" << -8.0f;
}

// Order matters: the backends exist first, the layout is saved before reloadFromSettings reads it,
// and the meters are sent once the screen has loaded its strips.
std::unique_ptr<QWidget> buildScreen(Look look)
{
    ensureBackends();
    writeLayout(look);
    auto screen = std::make_unique<AppMixerScreen>();
    screen->reloadFromSettings();
    setMeters();
    return screen;
}

void finish(Look look, QWidget &widget)
{
    auto &screen = static_cast<AppMixerScreen &>(widget);
    // Levels are sent again just before the grab, so the meters drawn are the ones set in this
    // file.
    setMeters();
    if (look == Look::DestinationsOpen) {
        release(screen.destinationSelector->button());
        // Lets the click's effects, including opening the list, run before its popup is looked up.
        QApplication::processEvents();
        // The list opens as a window of its own, which a grab of the screen would leave out. It is
        // copied into a translucent label at the same place over the screen, then hidden.
        if (ColorMenu::Menu *popup = screen.destinationSelector->button()->popup()) {
            auto *picture = new QLabel(&screen);
            picture->setAttribute(Qt::WA_TranslucentBackground);
            picture->setPixmap(popup->grab());
            picture->setGeometry(QRect(screen.mapFromGlobal(popup->geometry().topLeft()), popup->size()));
            picture->show();
            popup->hide();
        }
    } else if (look == Look::Refusal) {
        // Reuses the screen's own message dialog, cleared first so only the refusal text and one
        // Ok button appear.
        ColorDialog &dialog = *screen.messageDialog();
        dialog.clear();
        dialog.setText(AppMixerScreen::MonitoringRefusedText);
        dialog.addButton(QStringLiteral("Ok"), ColorStyle::light());
        dialog.relayout();
        dialog.raise();
        dialog.show();
    } else if (look == Look::NotStarted) {
        // As the message box draws itself in the main window: over the overlay, unshaded.
        screen.blockingOverlay()->activate();
        // A new dialog parented to the screen, so it is deleted with it. It covers the whole
        // screen rect with no shade over the overlay.
        auto *dialog = new ColorDialog(&screen);
        dialog->setGeometry(screen.rect());
        dialog->setShadowIntensivity(0);
        dialog->setHeader(QStringLiteral("Can't start audio for \"") + Speakers + QStringLiteral("\" on \"")
                          + AppMixerScreen::submixText(Submix::Monitor) + QStringLiteral("\" submix."));
        dialog->setText(QStringLiteral(
            "The following steps may help:\n\n 1. Try to change the sampling rate of the device to some "
            "other "
            "value.\n 2. Try to change Latency (Buffer Suze) to some other value in the application "
            "settings.\n\n Please don't forget to restart the application after that change!"));
        dialog->addButton(QStringLiteral("Ok"), AppMessageBox::defaultButtonColors());
        dialog->relayout();
        dialog->raise();
        dialog->show();
    } else if (look == Look::PadEditorOpen) {
        // Opens the editor of the first pad in the first bank.
        screen.samplePad->bank(0)[0]->openEditor();
    }
    // Runs pending events so every change above is applied before the grab.
    QApplication::processEvents();
}

// Registers every look at each of the three sizes, 24 states in all, named like "stream_982x565"
// in the "mixer" area.
const screenshots::Registrar mixerScreenStates([] {
    const std::pair<Look, const char *> looks[] = {
        {Look::Stream, "stream"},
        {Look::VirtualMix1Links, "virtual_mix_1_links"},
        {Look::StripOffline, "strip_offline"},
        {Look::MonitoringOn, "monitoring_on"},
        {Look::DestinationsOpen, "destinations_open"},
        {Look::Refusal, "monitoring_refused"},
        {Look::NotStarted, "audio_not_started"},
        {Look::PadEditorOpen, "pad_editor_open"},
    };
    const QSize sizes[] = {QSize(982, 565), QSize(1040, 640), QSize(1600, 640)};
    for (const auto &[look, name] : looks) {
        for (const QSize &size : sizes) {
            // Copied into a plain variable because a lambda cannot capture a structured binding
            // before C++20.
            const Look which = look;
            screenshots::add(
                {QStringLiteral("mixer"),
                 QStringLiteral("%1_%2x%3").arg(QLatin1String(name)).arg(size.width()).arg(size.height()),
                 size, [which] { return buildScreen(which); },
                 [which](QWidget &widget) { finish(which, widget); }});
        }
    }
});

} // namespace
