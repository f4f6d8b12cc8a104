/*
 * Builds and drives the voice-effect panel for one submix and channel: four tabs, each with an
 * on/off switch and its own knobs or sliders, plus three preset menus. The constructor builds the
 * controls, wires them, loads the stored state, pushes it to the engine and sets what is shown.
 * Every user change marks the main preset changed and calls pushToEngine. pushToEngine first
 * updates which controls are visible, then sends every effect's values to
 * TfxEngineCalls::current(). Values move through TFXState: currentState reads them from the
 * controls, applyState sets them quietly, and the destructor stores them together with the open
 * tab. endNestedLoops ends pending dialogs and replaces m_flowEnd.
 */
#include "uielements/voicefx/AppTFXWidget.h"

#include "settings/SettingsStore.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/kit/NarrowFont.h"
#include "uielements/voicefx/TfxColours.h"
#include "uielements/voicefx/TfxEngineCalls.h"
#include "uielements/voicefx/TfxPixmaps.h"

#include <QSignalBlocker>

namespace {

// The minimum is set before the maximum. A knob's setMaximum also sets its wheel step from the
// range, and any report these calls cause is dropped.
template <typename Control> void setRange(Control &control, float minimum, float maximum)
{
    const QSignalBlocker quiet(&control);
    control.setMinimum(minimum);
    control.setMaximum(maximum);
}

// Sets a control's value without reporting the change.
template <typename Control> void setQuietly(Control &control, float value)
{
    const QSignalBlocker quiet(&control);
    control.setValue(value);
}

// Switches use setOn rather than setValue, hence their own quiet setter.
void setOnQuietly(AppTFXOnOffButton &power, bool on)
{
    const QSignalBlocker quiet(&power);
    power.setOn(on);
}

// The index of the first flag set, else the last index.
int firstSet(const std::array<bool, 3> &flags)
{
    // Example: {false, true, true} gives 1, and all false gives 2.
    return flags[0] ? 0 : (flags[1] ? 1 : 2);
}

} // namespace

AppTFXWidget::AppTFXWidget(SubmixID submix, const QString &channelKey, QWidget *parent)
    : QWidget(parent)
    , m_submix(submix)
    , m_channelKey(channelKey)
    , m_flowEnd(std::make_unique<QObject>())
{
    setMinimumSize(MinimumSize);
    // The captions' fixed rectangles (100 x 18 for "REVERB PRESET" at the smallest size) need
    // a narrow face; DejaVu, Lato and Liberation Sans run a third wider.
    kit::useNarrowFont(this);
    // The order matters: controls must have parents and ranges before values are loaded, and
    // loading must come before the push that uses them.
    buildControls();
    connectControls();
    loadStoredState();
    // Pushed again because loadStoredState sets m_openTab only after applyState has already pushed
    // with the previous tab.
    pushToEngine();
    updateControls();
}

AppTFXWidget::~AppTFXWidget()
{
    // The current state and open tab are saved on every destruction.
    storeState();
}

void AppTFXWidget::storeState() const
{
    SettingsStore::saveCurrentTFXState(m_submix, m_channelKey, currentState());
    SettingsStore::saveTFXTab(m_submix, m_channelKey, unsigned(m_openTab));
}

void AppTFXWidget::buildControls()
{
    // adopt reparents and shows a child; control also gives it a hint text and makes it active,
    // and caption makes a bold label.
    const auto adopt = [this](QWidget &child) {
        child.setParent(this);
        child.show();
    };
    const auto control = [&adopt](TfxControl &child, const char *hint) {
        adopt(child);
        child.setHint(QString::fromLatin1(hint));
        child.setActive(true);
    };
    const auto caption = [&adopt](AppTFXLabel &label, const char *text) {
        adopt(label);
        label.setText(QString::fromLatin1(text));
        label.setBold();
    };

    control(mainButton, "T-FX/main preset menu");

    const std::array<const char *, 4> tabTexts{"Reverb", "Delay", "Telephone", "Voice FX"};
    const std::array<QColor, 4> tabColours{TfxColours::reverb(), TfxColours::delay(), TfxColours::telephone(),
                                           TfxColours::voiceFx()};
    const std::array<const char *, 4> tabHints{"T-FX/reverb tab", "T-FX/delay tab", "T-FX/telephone tab",
                                               "T-FX/voice fx tab"};
    const std::array<const char *, 4> switchHints{"T-FX/reverb status", "T-FX/delay status",
                                                  "T-FX/telephone status", "T-FX/voice fx status"};
    const std::array<TfxPixmaps::Index, 4> logoPictures{TfxPixmaps::LogoReverb, TfxPixmaps::LogoDelay,
                                                        TfxPixmaps::LogoTelephone, TfxPixmaps::LogoVoiceFx};
    for (size_t i = 0; i < 4; ++i) {
        control(tabs[i], tabHints[i]);
        tabs[i].setText(QString::fromLatin1(tabTexts[i]));
        tabs[i].setColor(tabColours[i]);
        // Only the first tab starts selected, until the stored tab is loaded.
        tabs[i].setSelected(i == 0);
        adopt(logos[i]);
        logos[i].setPixmap(TfxPixmaps::get(logoPictures[i]));
    }
    // The switches lie inside their tabs, above them.
    for (size_t i = 0; i < 4; ++i) {
        control(switches[i], switchHints[i]);
        // Switches start off without reporting; the stored state sets them later.
        setOnQuietly(switches[i], false);
        // Raised over the sibling tabs they overlap.
        switches[i].raise();
    }

    caption(reverbCaption, "REVERB PRESET");
    control(reverbButton, "T-FX/reverb preset selector");
    caption(delayCaption, "DELAY PRESET");
    control(delayButton, "T-FX/delay preset menu");

    const std::array<const char *, 4> reverbNames{"PREDELAY", "DECAY", "LOW-PASS", "LEVEL"};
    const std::array<const char *, 4> reverbHints{"T-FX/reverb predelay knob", "T-FX/reverb decay knob",
                                                  "T-FX/reverb low-pass knob", "T-FX/reverb level knob"};
    // Each pair is the minimum and maximum for the knob of the same index in reverbNames.
    const std::array<std::pair<float, float>, 4> reverbRanges{{{0, 2000}, {0, 8000}, {20, 20000}, {0, 1}}};
    const std::array<const char *, 4> delayNames{"DELAY TIME", "FEEDBACK", "LOW-PASS", "LEVEL"};
    const std::array<const char *, 4> delayHints{"T-FX/delay time knob", "T-FX/delay feedback",
                                                 "T-FX/delay low-pass", "T-FX/delay level"};
    const std::array<std::pair<float, float>, 4> delayRanges{{{1, 2000}, {0, 1}, {20, 20000}, {0, 1}}};
    for (size_t i = 0; i < 4; ++i) {
        caption(reverbKnobCaptions[i], reverbNames[i]);
        control(reverbKnobs[i], reverbHints[i]);
        setRange(reverbKnobs[i], reverbRanges[i].first, reverbRanges[i].second);
        caption(delayKnobCaptions[i], delayNames[i]);
        control(delayKnobs[i], delayHints[i]);
        setRange(delayKnobs[i], delayRanges[i].first, delayRanges[i].second);
    }

    caption(intensityCaption, "INTENSITY");
    control(telephoneKnob, "T-FX/telephone intensity");
    setRange(telephoneKnob, 0, 1);

    const std::array<TfxPixmaps::Index, 3> modePictures{TfxPixmaps::VoicePitch, TfxPixmaps::VoiceDisguise,
                                                        TfxPixmaps::VoiceRobot};
    const std::array<const char *, 3> modeHints{
        "T-FX/voice fx mode - pitch shift", "T-FX/voice fx mode - disguise", "T-FX/voice fx mode - robot"};
    const std::array<const char *, 3> modeTexts{"PITCH SHIFT", "VOICE DISGUISE", "ROBOT VOICE"};
    const std::array<const char *, 3> sizeTexts{"Small", "Medium", "Large"};
    for (size_t i = 0; i < 3; ++i) {
        control(modeButtons[i], modeHints[i]);
        modeButtons[i].setPixmap(TfxPixmaps::get(modePictures[i]));
        caption(modeCaptions[i], modeTexts[i]);
        modeCaptions[i].setColor(TfxColours::voiceFx());
        control(robotButtons[i], "T-FX/robot size toggle");
        robotButtons[i].setText(QString::fromLatin1(sizeTexts[i]));
    }
    for (auto [label, text] :
         {std::pair{&pitchLabel, "Pitch"}, std::pair{&disguiseLabel, "Disguise Intensity"}}) {
        adopt(*label);
        label->setText(QString::fromLatin1(text));
        label->setColor(TfxColours::white());
        label->setAlignLeft();
    }
    control(pitchSlider, "T-FX/pitch shift slider");
    {
        const QSignalBlocker quiet(&pitchSlider);
        // Blocked so setting R = 12, a range of -12 to +12, reports nothing.
        pitchSlider.setRange(12);
    }
    control(disguiseSlider, "T-FX/disguise intensity slider");
    setRange(disguiseSlider, 0, 1);

    // The lists start hidden, above everything else once shown.
    const std::array<std::tuple<AppTFXTopMenuList *, int, const char *>, 3> lists{{
        {&mainList, 12, "Voice FX preset files (*.vfxprst)"},
        {&reverbList, 9, "Reverb preset files (*.revprst)"},
        {&delayList, 9, "Delay preset files (*.delprst)"},
    }};
    // Each list is parented to this widget but kept hidden until its menu opens, with its own row
    // count and file filter.
    for (const auto &[list, rows, filter] : lists) {
        list->setParent(this);
        list->hide();
        list->visibleRows = rows;
        list->setFileFilter(QString::fromLatin1(filter));
    }
    // User names come from the settings store. Only the reverb and delay lists get factory names,
    // so the main list has no factory rows.
    mainList.userPresets = SettingsStore::tfxPresetNames();
    reverbList.setFactoryPresets(SettingsStore::factoryReverbPresetNames());
    reverbList.userPresets = SettingsStore::reverbPresetNames();
    delayList.setFactoryPresets(SettingsStore::factoryDelayPresetNames());
    delayList.userPresets = SettingsStore::delayPresetNames();
}

void AppTFXWidget::connectControls()
{
    // Every menu gets the same set of handlers, each bound to its own Menu value.
    for (Menu menu : {MainMenu, ReverbMenu, DelayMenu})
        connectMenu(menu);

    for (int i = 0; i < 4; ++i) {
        connect(&tabs[size_t(i)], &TfxToggleButton::changed, this, [this, i] {
            // A tab change is not a preset change, since the open tab is stored apart from
            // TFXState.
            m_openTab = i;
            pushToEngine();
        });
    }
    for (int i = 0; i < 3; ++i) {
        connect(&modeButtons[size_t(i)], &TfxToggleButton::changed, this, [this, i] {
            m_voiceFxMode = i;
            setMainChanged();
            pushToEngine();
        });
        connect(&robotButtons[size_t(i)], &TfxToggleButton::changed, this, [this, i] {
            m_robotSize = i;
            setMainChanged();
            pushToEngine();
        });
    }

    // A generic lambda, so each control type connects its own changed signal.
    const auto pushOnChange = [this](auto *control) {
        connect(control, &std::remove_pointer_t<decltype(control)>::changed, this, [this] {
            setMainChanged();
            pushToEngine();
        });
    };
    for (AppTFXOnOffButton &power : switches)
        pushOnChange(&power);
    for (size_t i = 0; i < 4; ++i) {
        pushOnChange(&reverbKnobs[i]);
        // A reverb knob change also marks the reverb preset edited, on top of marking the main
        // preset changed.
        connect(&reverbKnobs[i], &TfxValueControl::changed, this, [this] { reverbButton.setChanged(true); });
        pushOnChange(&delayKnobs[i]);
        connect(&delayKnobs[i], &TfxValueControl::changed, this, [this] { delayButton.setChanged(true); });
    }
    pushOnChange(&telephoneKnob);
    pushOnChange(&pitchSlider);
    pushOnChange(&disguiseSlider);

    // A new name on the reverb or delay menu changes the whole setting.
    connect(&reverbButton, &AppTFXTopMenuButton::valueChanged, this, &AppTFXWidget::setMainChanged);
    connect(&delayButton, &AppTFXTopMenuButton::valueChanged, this, &AppTFXWidget::setMainChanged);
}

void AppTFXWidget::connectMenu(Menu menu)
{
    AppTFXTopMenuList *list = menuList(menu);
    // Every lambda captures menu, so each handler knows which button and list it serves.
    connect(menuButton(menu), &AppTFXTopMenuButton::clicked, this, [this, menu] { openMenu(menu); });
    connect(list, &AppTFXTopMenuList::changed, this,
            [this, menu](const QString &name) { choosePreset(menu, name); });
    connect(list, &AppTFXTopMenuList::factoryClicked, this,
            [this, menu](const QString &name) { chooseFactoryPreset(menu, name); });
    connect(list, &AppTFXTopMenuList::saveClicked, this, [this, menu] { savePreset(menu); });
    connect(list, &AppTFXTopMenuList::saveAsClicked, this, [this, menu] { saveAsNewPreset(menu); });
    connect(list, &AppTFXTopMenuList::defaultClicked, this, [this, menu] { resetPreset(menu); });
    connect(list, &AppTFXTopMenuList::importClicked, this,
            [this, menu](const QStringList &files) { importPresets(menu, files); });
    connect(list, &AppTFXTopMenuList::exportClicked, this,
            [this, menu](const QString &folder) { exportAllPresets(menu, folder); });
    connect(list, &AppTFXTopMenuList::exportOneClicked, this,
            [this, menu](const QString &file, const QString &name) { exportPreset(menu, file, name); });
    connect(list, &AppTFXTopMenuList::renameClicked, this,
            [this, menu](const QString &name) { renamePreset(menu, name); });
    connect(list, &AppTFXTopMenuList::deleteClicked, this,
            [this, menu](const QString &name) { deletePreset(menu, name); });
}

void AppTFXWidget::loadStoredState()
{
    TFXState state;
    // If a state was loaded but its preset name is not, case-sensitively, among the stored preset
    // names, the name falls back to DefaultPresetName. If loading fails, a default TFXState is
    // applied.
    if (SettingsStore::loadCurrentTFXState(m_submix, m_channelKey, state)
        && !SettingsStore::tfxPresetNames().contains(state.presetName, Qt::CaseSensitive))
        state.presetName = DefaultPresetName;
    applyState(state);

    int tab = 0;
    // A tab that fails to load or lies outside 1 to 3 becomes 0.
    if (!SettingsStore::loadTFXTab(m_submix, m_channelKey, tab) || tab < 1 || tab > 3)
        tab = 0;
    m_openTab = tab;
}

AppTFXTopMenuButton *AppTFXWidget::menuButton(Menu menu)
{
    // Any value other than ReverbMenu or DelayMenu maps to the main menu.
    return menu == ReverbMenu ? &reverbButton : (menu == DelayMenu ? &delayButton : &mainButton);
}

AppTFXTopMenuList *AppTFXWidget::menuList(Menu menu)
{
    return menu == ReverbMenu ? &reverbList : (menu == DelayMenu ? &delayList : &mainList);
}

void AppTFXWidget::pushToEngine()
{
    // Visibility is refreshed first, so every push also brings the shown controls up to date.
    updateControls();
    TfxEngineCalls &engine = TfxEngineCalls::current();
    engine.setReverbFx(m_submix, m_channelKey, switches[ReverbTab].isOn(), reverbKnobs[0].value(),
                       reverbKnobs[1].value(), reverbKnobs[2].value(), reverbKnobs[3].value());
    engine.setDelayFx(m_submix, m_channelKey, switches[DelayTab].isOn(), delayKnobs[0].value(),
                      delayKnobs[1].value(), delayKnobs[2].value(), delayKnobs[3].value());
    engine.setTelephoneFx(m_submix, m_channelKey, switches[TelephoneTab].isOn(), telephoneKnob.value());
    // Any mode or size other than the first two is the last one.
    const int mode = m_voiceFxMode == 0 || m_voiceFxMode == 1 ? m_voiceFxMode : 2;
    const int size = m_robotSize == 0 || m_robotSize == 1 ? m_robotSize : 2;
    engine.setVoiceFx(m_submix, m_channelKey, switches[VoiceFxTab].isOn(), mode, pitchSlider.value(),
                      disguiseSlider.value(), size);
    // Repaints the widget itself after the child controls change.
    update();
}

void AppTFXWidget::updateControls()
{
    for (int i = 0; i < 4; ++i)
        tabs[size_t(i)].setSelected(i == m_openTab);

    const auto showAll = [](bool shown, std::initializer_list<QWidget *> widgets) {
        for (QWidget *widget : widgets)
            widget->setVisible(shown);
    };
    for (int page = 0; page < 4; ++page)
        logos[size_t(page)].setVisible(page == m_openTab);
    const bool reverb = m_openTab == ReverbTab;
    const bool delay = m_openTab == DelayTab;
    showAll(reverb, {&reverbCaption, &reverbButton});
    showAll(delay, {&delayCaption, &delayButton});
    for (size_t i = 0; i < 4; ++i) {
        showAll(reverb, {&reverbKnobCaptions[i], &reverbKnobs[i]});
        showAll(delay, {&delayKnobCaptions[i], &delayKnobs[i]});
    }
    showAll(m_openTab == TelephoneTab, {&intensityCaption, &telephoneKnob});

    const bool voice = m_openTab == VoiceFxTab;
    for (size_t i = 0; i < 3; ++i)
        modeButtons[i].setVisible(voice);
    if (voice) {
        // Mode checks and size selections are refreshed only while the Voice FX tab is open.
        for (int i = 0; i < 3; ++i)
            modeButtons[size_t(i)].setChecked(i == m_voiceFxMode);
        // Here any size other than 1 or 2 selects the first button.
        const int size = m_robotSize == 1 ? 1 : (m_robotSize == 2 ? 2 : 0);
        for (int i = 0; i < 3; ++i)
            robotButtons[size_t(i)].setSelected(i == size);
    }
    const bool pitch = voice && m_voiceFxMode == 0;
    const bool disguise = voice && m_voiceFxMode == 1;
    // Any mode other than 0 or 1 counts as robot.
    const bool robot = voice && !pitch && !disguise;
    showAll(pitch, {&modeCaptions[0], &pitchLabel, &pitchSlider});
    showAll(disguise, {&modeCaptions[1], &disguiseLabel, &disguiseSlider});
    modeCaptions[2].setVisible(robot);
    for (AppTFXVoiceFxRobotButton &size : robotButtons)
        size.setVisible(robot);
}

TFXState AppTFXWidget::currentState() const
{
    TFXState s;
    s.presetName = mainButton.text();
    s.presetChanged = mainButton.isChanged();
    s.reverbOn = switches[ReverbTab].isOn();
    s.reverbPresetName = reverbButton.text();
    s.reverbPresetChanged = reverbButton.isChanged();
    s.reverbPredelay = reverbKnobs[0].value();
    s.reverbDecay = reverbKnobs[1].value();
    s.reverbLowpass = reverbKnobs[2].value();
    s.reverbLevel = reverbKnobs[3].value();
    s.delayOn = switches[DelayTab].isOn();
    s.delayPreset = delayButton.text();
    s.delayPresetChanged = delayButton.isChanged();
    s.delayTime = delayKnobs[0].value();
    s.delayFeedback = delayKnobs[1].value();
    s.delayLowpass = delayKnobs[2].value();
    s.delayLevel = delayKnobs[3].value();
    s.telephoneOn = switches[TelephoneTab].isOn();
    s.telephoneIntencity = telephoneKnob.value();
    s.voiceFxOn = switches[VoiceFxTab].isOn();
    // The mode flags come from the buttons' checked states, not from m_voiceFxMode.
    s.voiceFxPitchShiftEnable = modeButtons[0].isChecked();
    s.voiceFxDisguiseEnable = modeButtons[1].isChecked();
    s.voiceFxRobotVoiceEnable = modeButtons[2].isChecked();
    s.voiceFxPitchShift = pitchSlider.value();
    s.voiceFxIntencity = disguiseSlider.value();
    s.voiceFxLevelSmall = robotButtons[0].isSelected();
    s.voiceFxLevelMedium = robotButtons[1].isSelected();
    s.voiceFxLevelLarge = robotButtons[2].isSelected();
    return s;
}

void AppTFXWidget::applyState(const TFXState &s)
{
    {
        // The changed flags come from the record, not from the controls' reports.
        const QSignalBlocker quietMain(&mainButton);
        const QSignalBlocker quietReverb(&reverbButton);
        const QSignalBlocker quietDelay(&delayButton);
        // The blockers end before the setChanged calls below, which must take effect.
        mainButton.setText(s.presetName);
        reverbButton.setText(s.reverbPresetName);
        delayButton.setText(s.delayPreset);
    }
    reverbButton.setChanged(s.reverbPresetChanged);
    delayButton.setChanged(s.delayPresetChanged);

    setOnQuietly(switches[ReverbTab], s.reverbOn);
    setOnQuietly(switches[DelayTab], s.delayOn);
    setOnQuietly(switches[TelephoneTab], s.telephoneOn);
    setOnQuietly(switches[VoiceFxTab], s.voiceFxOn);
    const std::array<float, 4> reverb{s.reverbPredelay, s.reverbDecay, s.reverbLowpass, s.reverbLevel};
    const std::array<float, 4> delay{s.delayTime, s.delayFeedback, s.delayLowpass, s.delayLevel};
    for (size_t i = 0; i < 4; ++i) {
        setQuietly(reverbKnobs[i], reverb[i]);
        setQuietly(delayKnobs[i], delay[i]);
    }
    setQuietly(telephoneKnob, s.telephoneIntencity);

    const std::array<bool, 3> modes{s.voiceFxPitchShiftEnable, s.voiceFxDisguiseEnable,
                                    s.voiceFxRobotVoiceEnable};
    const std::array<bool, 3> sizes{s.voiceFxLevelSmall, s.voiceFxLevelMedium, s.voiceFxLevelLarge};
    for (size_t i = 0; i < 3; ++i) {
        // These calls are not blocked, unlike the knob and slider setters.
        modeButtons[i].setChecked(modes[i]);
        robotButtons[i].setSelected(sizes[i]);
    }
    setQuietly(pitchSlider, s.voiceFxPitchShift);
    setQuietly(disguiseSlider, s.voiceFxIntencity);
    // The first set flag wins, and with none set the mode is robot and the size is large.
    m_voiceFxMode = firstSet(modes);
    m_robotSize = firstSet(sizes);

    // Set after every other control, so the flag ends at the record's value whatever the steps
    // above reported.
    mainButton.setChanged(s.presetChanged);
    pushToEngine();
}

void AppTFXWidget::setReverbKnobs(const ReverbPresetValues &values)
{
    const std::array<float, 4> v{values.predelay, values.decay, values.lowpass, values.level};
    // Values are set quietly and pushed once. Neither the reverb button nor the main preset is
    // marked changed here.
    for (size_t i = 0; i < 4; ++i)
        setQuietly(reverbKnobs[i], v[i]);
    pushToEngine();
}

void AppTFXWidget::setDelayKnobs(const DelayPresetValues &values)
{
    const std::array<float, 4> v{values.delayTime, values.feedback, values.lowpass, values.level};
    for (size_t i = 0; i < 4; ++i)
        setQuietly(delayKnobs[i], v[i]);
    pushToEngine();
}

void AppTFXWidget::endNestedLoops()
{
    // m_loopsEnded stays set from here on.
    m_loopsEnded = true;
    // Replacing the object destroys the old one, which emits its destroyed signal; a runNameEditor
    // given it in endsWith then ends as Gone.
    m_flowEnd = std::make_unique<QObject>();
    for (Menu menu : {MainMenu, ReverbMenu, DelayMenu})
        menuList(menu)->endOpenDialog();
    // The box then answers nothing.
    delete m_errorDialog.data();
}
