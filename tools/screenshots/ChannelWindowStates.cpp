// The main window as the mixer screen's channel windows leave it: the refusal box of a submix
// that plays to "No Output", one for each submix's picture, and the mixer screen blocked behind
// an open T-FX window and behind an open T-EQ window. The screen runs on the real engine over the
// simulated hardware.

#include "ScreenshotBackends.h"
#include "ScreenshotRegistry.h"

#include "common/AppTextTable.h"
#include "common/Palette.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/mixer/AppChannelStripe.h"
#include "uielements/mixer/AppMixerScreen.h"
#include "uielements/windows/AppCustomWindow.h"
#include "uielements/windows/AppMessageBox.h"

#include <QApplication>
#include <QVBoxLayout>

#include <iterator>

namespace {

const QSize MainWindowSize(1054, 684);
// The screen's content in the main window's frame.
const QSize ScreenSize(1040, 640);

// Three channels on the virtual inputs; the selected submix plays to "No Output" when asked.
void writeLayout(SubmixID selected, bool noOutput)
{
    const struct
    {
        const char *name;
        QColor color;
        int icon;
    } channels[] = {{"Game", Palette::Emerald, ChannelIcon::Joystick},
                    {"Chat", Palette::Blue, ChannelIcon::Discord},
                    {"Music", Palette::Amber, ChannelIcon::Spotify}};
    MixerState state;
    for (size_t i = 0; i < std::size(channels); ++i) {
        ChannelSettings channel;
        channel.name = QString::fromLatin1(channels[i].name);
        channel.inputAudioDeviceName = QStringLiteral("Virtual input %1").arg(QChar(u'A' + int(i)));
        channel.color = channels[i].color;
        channel.iconID = channels[i].icon;
        state.channels.append(channel);
    }
    for (SubmixID j = 0; j < Submix::Count; ++j) {
        state.submixes[j].id = j;
        state.submixes[j].volume = 70.0f;
        state.submixes[j].outputAudioDeviceName = noOutput && j == selected
            ? AppTextTable::text(AppTextTable::NoOutputKey)
            : StravonEndpoints::MixEndpoints[size_t(j)];
        state.submixes[j].selected = j == selected;
    }
    state.samplesChannel.name = SamplesChannelName;
    state.samplesChannel.inputAudioDeviceName = SamplesChannelName;
    state.saveAsCurrent();
}

std::unique_ptr<QWidget> buildMainWindow(SubmixID selected, bool noOutput)
{
    screenshots::ensureBackends();
    writeLayout(selected, noOutput);
    // As in the program: the screen fills the main window's content, which names the window.
    auto *content = new QWidget;
    content->setWindowTitle(AppCustomWindow::MainWindowTitle);
    content->setMinimumSize(ScreenSize);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *screen = new AppMixerScreen(content);
    layout->addWidget(screen);
    auto window = std::make_unique<AppCustomWindow>();
    window->setContent(content);
    screen->reloadFromSettings();
    return window;
}

AppMixerScreen &screenOf(QWidget &widget)
{
    return *static_cast<AppCustomWindow &>(widget).content()->findChild<AppMixerScreen *>();
}

// Keeps a box alive as long as its window.
class BoxKeeper : public QObject
{
public:
    explicit BoxKeeper(QWidget *parent)
        : QObject(parent)
        , box(parent)
    { }
    AppMessageBox box;
};

const screenshots::Registrar channelWindowStates([] {
    const std::pair<SubmixID, const char *> refusals[] = {{Submix::Stream, "stream"},
                                                          {Submix::Monitor, "monitor"},
                                                          {Submix::VirtualMix1, "vmix1"},
                                                          {Submix::VirtualMix2, "vmix2"}};
    for (const auto &[submix, stem] : refusals) {
        const SubmixID which = submix;
        screenshots::add({QStringLiteral("mixer"), QStringLiteral("no_output_%1").arg(QLatin1String(stem)),
                          MainWindowSize, [which] { return buildMainWindow(which, true); },
                          [which](QWidget &widget) {
                              auto *keeper = new BoxKeeper(&screenOf(widget));
                              AppMixerScreen::prepareNoOutputBox(keeper->box, which);
                              keeper->box.showInWindow();
                              QApplication::processEvents();
                          }});
    }
    screenshots::add({QStringLiteral("mixer"), QStringLiteral("blocked_by_tfx_window"), MainWindowSize,
                      [] { return buildMainWindow(Submix::Stream, false); },
                      [](QWidget &widget) {
                          AppMixerScreen &screen = screenOf(widget);
                          Q_EMIT screen.strips().first()->tfxButton->clicked();
                          QApplication::processEvents();
                      }});
    screenshots::add({QStringLiteral("mixer"), QStringLiteral("blocked_by_eq_window"), MainWindowSize,
                      [] { return buildMainWindow(Submix::Stream, false); },
                      [](QWidget &widget) {
                          Q_EMIT screenOf(widget).teqButton->clicked();
                          QApplication::processEvents();
                      }});
});

} // namespace
