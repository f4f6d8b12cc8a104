#pragma once

// One sample pad of the mixer screen: a 92 x 102 tile with the pad's name, colour, id and play
// state. It plays its sound into the submix the mixer screen shows (Sample pads on release,
// Bleep pads while held), owns its hotkey and its editor, and keeps one display state per
// submix. The pad grid (AppSamplePad) hands it the engine's results. GUI thread only.

#include "common/AudioTypes.h"
#include "uielements/kit/HoverWidget.h"
#include "uielements/samplepads/AppSampleDialog.h"
#include "uielements/samplepads/AppSampleHotkeys.h"
#include "uielements/samplepads/PadEditorStyle.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <array>

struct SamplePadSettings;

struct AppSampleProperties : ColorStyle
{
    int frameBorder = 4;
    int frameRadius = 12;
    int frameThickness = 2;
    int circleSize = 50;
    int textSize = 10;
    int refreshPeriod = 50;
};

class AppSample : public kit::HoverWidget
{
    Q_OBJECT
    Q_PROPERTY(int state READ state WRITE setStateValue)
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(int, frameBorder, FrameBorder)
    QUILLON_KIT_PROPERTY(int, frameRadius, FrameRadius)
    QUILLON_KIT_PROPERTY(int, frameThickness, FrameThickness)
    QUILLON_KIT_PROPERTY(int, circleSize, CircleSize)
    QUILLON_KIT_PROPERTY(int, textSize, TextSize)
    QUILLON_KIT_PROPERTY(int, refreshPeriod, RefreshPeriod)

public:
    enum State { Loading = 0, Ready = 1, Playing = 2 };

    static constexpr int Width = 92;
    static constexpr int Height = 102;
    static constexpr int SpinnerFrames = 12;
    // After an edit the sample is stopped in every submix; the engine stops it at once, so
    // this bound on waiting for its stopped report is only reached when something is wrong.
    static constexpr int StopWaitMs = 200;
    static const QString ToneFile; // ":/resources/sounds/bleep_1k.wav"
    static const QString NoOutputMessage;

    AppSample();
    ~AppSample() override;

    AppSampleProperties props;

    // The editor mode a stored record gives: 3 Sample, 4 Bleep with the tone, 5 Bleep with a file.
    static int modeOf(const SamplePadSettings &record);

    int state() const { return m_state; }
    // Stores the state as the property system writes it: none of setState's side effects.
    void setStateValue(int state);
    void setState(int state);

    // (Re)loads the pad from the store and hands its sound to the engine.
    void loadSettings(const QString &padId);
    // The editor was dismissed: stores the record; reloads the sound when playback changed.
    void saveSettings();
    void setCurrentMix(const QString &mixText);
    // One press towards the engine; false when the pad let none through (loading, editor open).
    bool trigger();
    void refresh();
    void openEditor();

    // The pad grid's engine results for this pad.
    void onProgress(SubmixID submix, const AudioSampleStatus &status);
    void onStopped(const AudioSampleStatus &status, SubmixID submix);
    void onLoaded(bool ok);
    void onRecorded(const AudioSampleStatus &status, bool ok);

    QString padId() const { return m_padId; }
    QString name() const { return m_name; }
    bool assigned() const;
    int mode() const { return m_editor ? m_editor->mode() : AppSampleDialog::SampleMode; }
    bool isSampleMode() const;
    float progress() const { return m_progress; }
    // The fraction of the shown submix's playback drawn by the pie (0 to 1).
    void setProgress(float progress) { m_progress = progress; }
    bool pressed() const { return m_pressed; }
    // A Bleep sound started by a press that has not been released yet.
    bool bleepHeld() const { return m_bleepHolds != 0; }
    int spinnerIndex() const { return m_spinnerIndex; }
    int mixState(SubmixID submix) const { return m_mixStates[size_t(submix)]; }
    QString currentMix() const { return m_currentMix; }
    AppSampleDialog *editor() const { return m_editor; }
    AppSampleHotkey &hotkey() { return m_hotkey; }
    QTimer &refreshTimer() { return m_refreshTimer; }
    QRect frameRect() const { return m_frameRect; }
    QRect playRect() const { return m_playRect; }
    QRect nameRect() const { return m_nameRect; }
    QRect pencilRect() const { return m_pencilRect; }
    QRect idRect() const;
    // The picture the next paint in the loading state draws (1 to 12).
    int nextSpinnerFrame() const;
    // The failure of the stored file's load, told at the pad's next press (empty: none).
    QString pendingFailure() const { return m_pendingFailure; }

public Q_SLOTS:
    void onHotkeyTriggered(bool pressed);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hoverChanged(bool hovered) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // False, after telling the user, when the shown submix plays to "No Output" or a stored file
    // failed to load; the action then ends.
    bool outputCheck();
    // What holds a Bleep: the mouse, the hotkey, or both.
    enum Hold { MouseHold = 1, HotkeyHold = 2 };

    void stopEverywhere();
    void requestLoad(const QString &filePath);
    // A Bleep press from one source: the first hold starts the sound.
    void holdBleep(Hold source);
    // Its release: the last hold stops the sound, wherever the press ends.
    void releaseBleep(Hold source);
    void readEditorInto(SamplePadSettings &record) const;
    QString failureText(const QString &filePath) const;
    void setPressed(bool pressed);

    int m_state = Loading;
    AppSampleHotkey m_hotkey;
    QString m_name;
    QPixmap m_submenu;
    std::array<int, 4> m_mixStates{};
    QString m_currentMix;
    int m_spinnerIndex = 0;
    QPointer<AppSampleDialog> m_editor;
    QRect m_frameRect, m_playRect, m_nameRect, m_pencilRect;
    QTimer m_refreshTimer;
    float m_progress = 0.0f;
    QString m_padId;
    bool m_editorConnected = false;
    bool m_pressed = false;
    int m_bleepHolds = 0; // Hold bits
    SubmixID m_bleepSubmix = Submix::None; // where the held Bleep sounds
    // One load of the pad's own file is with the engine at a time: the engine refuses an id it
    // still holds, so a load asked meanwhile waits for that answer and then replaces it.
    bool m_loadInFlight = false;
    bool m_loadWaiting = false; // m_loadingFile is to be loaded once the answer in flight came
    int m_editorAnswersFirst = 0; // answers to the editor's loads that the pad's load waits for
    bool m_loadAfterEdit = false; // the pending load follows an edit: a failure is told at once
    QString m_loadingFile;
    QString m_pendingFailure;
};
