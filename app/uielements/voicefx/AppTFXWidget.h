#pragma once

// The voice-effect editor of one channel in one submix: four effect pages behind tabs
// (reverb, delay, telephone, voice changer), the main, reverb and delay preset menus, and the
// whole setting as a TFXState. Every change goes to the engine at once, all four effects in
// order; the setting and the open tab are loaded at construction and stored in the destructor
// (and whenever the mixer screen restarts the mixer under the open window).
//
// Its definitions: AppTFXWidget.cpp (controls, state, engine), AppTFXWidgetMenus.cpp (the preset
// menus' flows) and AppTFXWidgetLayout.cpp (geometry and background).
//
// GUI thread only. The preset flows wait in nested loops (the name editor, file dialogs, the
// import's error box); the widget may be deleted meanwhile, and each flow returns when it is.

#include "common/AudioTypes.h"
#include "settings/TFXRecords.h"
#include "uielements/voicefx/AppTFXButtons.h"
#include "uielements/voicefx/AppTFXKnob.h"
#include "uielements/voicefx/AppTFXTopMenu.h"
#include "uielements/voicefx/TfxPixmaps.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class ColorDialog;

class AppTFXWidget : public QWidget
{
    Q_OBJECT

public:
    enum Tab { ReverbTab = 0, DelayTab, TelephoneTab, VoiceFxTab };
    enum Menu { MainMenu = 0, ReverbMenu, DelayMenu };

    static constexpr QSize MinimumSize{609, 533};

    AppTFXWidget(SubmixID submix, const QString &channelKey, QWidget *parent = nullptr);
    ~AppTFXWidget() override;

    SubmixID submix() const { return m_submix; }
    QString channelKey() const { return m_channelKey; }
    int openTab() const { return m_openTab; }
    int voiceFxMode() const { return m_voiceFxMode; }
    int robotSize() const { return m_robotSize; }
    QRect backgroundRect() const { return m_backgroundRect; }
    QRect mainButtonRect() const { return m_mainButtonRect; }

    // Sends the four effects to the engine as the controls show them.
    void pushToEngine();
    // Stores the setting and the open tab, as the destructor does; the mixer screen calls it
    // before it pushes the stored settings after a restart, so the engine gets what is shown.
    void storeState() const;
    // Shows the controls of the open tab and voice mode.
    void updateControls();
    TFXState currentState() const;
    // Shows s (values clamped into the controls' ranges) and pushes it.
    void applyState(const TFXState &s);
    // A preset's four values into a page's knobs (clamped, reported to no one), then a push.
    void setReverbKnobs(const ReverbPresetValues &values);
    void setDelayKnobs(const DelayPresetValues &values);

    // Ends every nested loop a preset flow waits in (the name editor, a list's file dialog, the
    // import's error box); the flows then return without acting. The window's close calls it.
    void endNestedLoops();

    AppTFXTopMenuButton *menuButton(Menu menu);
    AppTFXTopMenuList *menuList(Menu menu);

private:
    // The picture set stays loaded while the widget lives (first: the controls take pictures).
    TfxPixmaps::Holder m_pictures;

public:
    // The controls, children of the widget.
    AppTFXTopMenuButton mainButton;
    AppTFXTopMenuList mainList;
    std::array<AppTFXTabButton, 4> tabs;
    std::array<AppTFXOnOffButton, 4> switches;
    std::array<AppTFXIcon, 4> logos;
    // Reverb and delay pages: caption, preset menu, four knob captions and knobs
    // (PREDELAY, DECAY, LOW-PASS, LEVEL; DELAY TIME, FEEDBACK, LOW-PASS, LEVEL).
    AppTFXLabel reverbCaption;
    AppTFXTopMenuButton reverbButton;
    AppTFXTopMenuList reverbList;
    std::array<AppTFXLabel, 4> reverbKnobCaptions;
    std::array<AppTFXKnob, 4> reverbKnobs;
    AppTFXLabel delayCaption;
    AppTFXTopMenuButton delayButton;
    AppTFXTopMenuList delayList;
    std::array<AppTFXLabel, 4> delayKnobCaptions;
    std::array<AppTFXKnob, 4> delayKnobs;
    // Telephone page.
    AppTFXLabel intensityCaption;
    AppTFXKnob telephoneKnob;
    // Voice-FX page: mode buttons and captions (pitch shift, disguise, robot), the two panels'
    // labels and sliders, the robot sizes (small, medium, large).
    std::array<AppTFXVoiceFxButton, 3> modeButtons;
    std::array<AppTFXLabel, 3> modeCaptions;
    AppTFXLabel pitchLabel;
    AppTFXLabel disguiseLabel;
    AppTFXCenteredSlider pitchSlider;
    AppTFXSlider disguiseSlider;
    std::array<AppTFXVoiceFxRobotButton, 3> robotButtons;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void connectMenu(Menu menu);
    void loadStoredState();
    void setMainChanged() { mainButton.setChanged(true); }
    void layoutControls();

    // The preset flows (AppTFXWidgetMenus.cpp).
    void openMenu(Menu menu);
    void choosePreset(Menu menu, const QString &name);
    void chooseFactoryPreset(Menu menu, const QString &name);
    void savePreset(Menu menu);
    void saveAsNewPreset(Menu menu);
    void resetPreset(Menu menu);
    void importPresets(Menu menu, const QStringList &files);
    void exportAllPresets(Menu menu, const QString &folder);
    void exportPreset(Menu menu, const QString &file, const QString &name);
    void renamePreset(Menu menu, const QString &oldName);
    void deletePreset(Menu menu, const QString &name);
    QStringList storedNames(Menu menu) const;
    // Runs a file action with the store's error messages shown in a box of this widget's window
    // while it is open (else handed to the strategy that was current, or logged).
    void withFileErrorsShown(const std::function<void()> &action);

    const SubmixID m_submix;
    const QString m_channelKey;
    int m_openTab = 0;
    int m_voiceFxMode = 0;
    int m_robotSize = 0;
    QRect m_backgroundRect;
    QRect m_mainButtonRect;
    // Deleted (and made anew) by endNestedLoops: a running name editor ends with it.
    std::unique_ptr<QObject> m_flowEnd;
    // The import's error box while it shows.
    QPointer<ColorDialog> m_errorDialog;
    bool m_loopsEnded = false;
};
