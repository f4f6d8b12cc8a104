// The voice-effect window in its frame: each tab, each voice mode, a tall window, the main
// list with an item panel open, Save as New's name editor, and the Samples channel's window.
// Each state stores the setting it shows under a channel of its own before the window loads it.

#include "ScreenshotRegistry.h"

#include "settings/SettingsStore.h"
#include "settings/TFXRecords.h"
#include "uielements/voicefx/AppTFXWidget.h"
#include "uielements/voicefx/AppTFXWindow.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

// The window's size for a widget of 609 x 533 (its frame adds 14 x 44).
const QSize WindowSize(623, 577);

// Gives the tab the window opens on and the voice mode the example state enables. The defaults are
// the reverb tab with pitch shift.
struct Shown
{
    int tab = AppTFXWidget::ReverbTab;
    // Voice mode: 0 pitch shift, 1 disguise, 2 robot.
    int mode = 0;
};

// Builds a full effect state: reverb on with the Hall factory values, the Long Decay delay values,
// and fixed telephone and voice values. One voice mode flag is set from mode; a mode outside 0 to
// 2 sets none.
TFXState exampleState(int mode)
{
    TFXState s;
    s.reverbOn = true;
    s.reverbPresetName = QStringLiteral("Hall");
    // Knob values are taken from the named factory preset, so the preset name and the values
    // agree.
    const ReverbPresetValues hall = SettingsStore::factoryReverbPresetValues(s.reverbPresetName);
    s.reverbPredelay = hall.predelay;
    s.reverbDecay = hall.decay;
    s.reverbLowpass = hall.lowpass;
    s.reverbLevel = hall.level;
    s.delayPreset = QStringLiteral("Long Decay");
    const DelayPresetValues decay = SettingsStore::factoryDelayPresetValues(s.delayPreset);
    s.delayTime = decay.delayTime;
    s.delayFeedback = decay.feedback;
    s.delayLowpass = decay.lowpass;
    s.delayLevel = decay.level;
    s.telephoneIntencity = 0.6f;
    s.voiceFxOn = true;
    s.voiceFxPitchShift = 4.0f;
    s.voiceFxIntencity = 0.35f;
    s.voiceFxPitchShiftEnable = mode == 0;
    s.voiceFxDisguiseEnable = mode == 1;
    s.voiceFxRobotVoiceEnable = mode == 2;
    s.voiceFxLevelSmall = false;
    s.voiceFxLevelMedium = true;
    return s;
}

// The store is created only if missing, so it stays shared with earlier states of the run. The
// state and tab are saved for this submix and channel, then the window is constructed with the
// same submix and channel. Defaults are submix 0 and name Game.
std::unique_ptr<AppTFXWindow> window(const QString &channel, Shown shown, SubmixID submix = 0,
                                     const QString &name = QStringLiteral("Game"))
{
    if (!SettingsStore::instance())
        SettingsStore::createInstance();
    SettingsStore::saveCurrentTFXState(submix, channel, exampleState(shown.mode));
    SettingsStore::saveTFXTab(submix, channel, unsigned(shown.tab));
    return std::make_unique<AppTFXWindow>(submix, name, channel);
}

// The offscreen pointer may rest over the frame when the window shows: no hover then.
void unhovered(QWidget &widget)
{
    auto &frame = static_cast<AppCustomWindow &>(widget);
    // Clears the frame's drag states and repaints, so the grab shows the frame without hover.
    frame.clearDragStates();
    frame.update();
}

AppTFXWidget &widgetOf(QWidget &window)
{
    return *static_cast<AppTFXWindow &>(window).widget();
}

// Sends a left-button release with no press before it; at is in the widget's own coordinates.
void release(QWidget *widget, QPoint at)
{
    QMouseEvent event(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Sends a move with no buttons held; at is in the widget's own coordinates.
void moveOver(QWidget *widget, QPoint at)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

const screenshots::Registrar voiceFxWindowStates([] {
    // Six states: one for each tab, and for the voice tab one for each mode. The state name also
    // makes up the channel.
    const std::tuple<const char *, Shown> pages[] = {
        {"window-reverb", {AppTFXWidget::ReverbTab, 0}},
        {"window-delay", {AppTFXWidget::DelayTab, 0}},
        {"window-telephone", {AppTFXWidget::TelephoneTab, 0}},
        {"window-voice-pitch-shift", {AppTFXWidget::VoiceFxTab, 0}},
        {"window-voice-disguise", {AppTFXWidget::VoiceFxTab, 1}},
        {"window-voice-robot", {AppTFXWidget::VoiceFxTab, 2}},
    };
    for (const auto &[name, shown] : pages) {
        // state is a local QString captured by value. shown goes through an init-capture, as
        // capturing a structured binding directly is not allowed before C++20.
        const QString state = QString::fromLatin1(name);
        screenshots::add({QStringLiteral("voicefx"), state, WindowSize,
                          [state, shown = shown] { return window(QStringLiteral("shot ") + state, shown); },
                          unhovered});
    }

    // The same widget on the delay tab, in a window 844 px tall, 267 px more than the usual 577.
    screenshots::add({QStringLiteral("voicefx"), QStringLiteral("window-tall"), QSize(623, 844),
                      [] {
                          return window(QStringLiteral("shot tall"), {AppTFXWidget::DelayTab, 0});
                      },
                      unhovered});

    screenshots::add({QStringLiteral("voicefx"), QStringLiteral("window-main-list-item-panel"), WindowSize,
                      [] {
                          if (!SettingsStore::instance())
                              SettingsStore::createInstance();
                          // Saves three user presets before the window is built, so the main list
                          // has user rows.
                          for (const char *preset : {"Booth Talk", "Late Night", "Radio Host"})
                              SettingsStore::saveTFXPreset(QString::fromLatin1(preset), exampleState(0));
                          return window(QStringLiteral("shot list"), {AppTFXWidget::ReverbTab, 0});
                      },
                      [](QWidget &frame) {
                          unhovered(frame);
                          AppTFXWidget &widget = widgetOf(frame);
                          AppTFXTopMenuList &list = widget.mainList;
                          // The list is shown and raised directly rather than opened through the
                          // main button.
                          list.show();
                          list.raise();
                          // The first user row is the fourth: after Save, Save as New and Reset.
                          release(&list, list.dotsRect(3).center());
                          // Moves to the centre of the panel read after the release, so the panel
                          // is drawn with the pointer over it.
                          moveOver(&list, list.panelRect().center());
                      }});

    screenshots::add({QStringLiteral("voicefx"), QStringLiteral("window-save-as-new"), WindowSize,
                      [] {
                          return window(QStringLiteral("shot save as"), {AppTFXWidget::ReverbTab, 0});
                      },
                      [](QWidget &frame) {
                          unhovered(frame);
                          AppTFXWidget &widget = widgetOf(frame);
                          // The suggested name comes from uniqueTFXPresetName with
                          // DefaultPresetName. The editor is shown, and the frame is activated
                          // before focus so the selection draws active.
                          QLineEdit *editor = makeNameEditor(
                              &widget.mainButton, SettingsStore::uniqueTFXPresetName(DefaultPresetName));
                          editor->show();
                          frame.activateWindow();
                          editor->setFocus();
                          editor->selectAll();
                      }});

    screenshots::add({QStringLiteral("voicefx"), QStringLiteral("window-samples"), WindowSize,
                      [] {
                          // Uses submix 1 instead of 0, with channel and name both "Samples".
                          return window(QStringLiteral("Samples"), {AppTFXWidget::VoiceFxTab, 2}, 1,
                                        QStringLiteral("Samples"));
                      },
                      unhovered});
});

} // namespace
