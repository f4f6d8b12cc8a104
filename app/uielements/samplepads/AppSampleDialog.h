#pragma once

// The editor of one sample pad, drawn over the mixer screen: the settings page (name, colour,
// mode, hotkey, and per mode the play style, looping and file, or the bleep style and file)
// and the record page (record, preview, name and save a new sample). The pad opens it and reads
// every value back when it signals closed; the editor never touches the store. The recording
// flow runs through one handler, recordScreenSwitcher, that takes every step as an event text:
// the record page's buttons, the click on the mixer screen's overlay and the engine's recording
// signals. GUI thread.
//
// Its definitions: AppSampleDialog.cpp (the pages: which elements each mode shows, their layout,
// painting and hover) and AppSampleRecording.cpp (the recording flow, the messages it shows and
// the mixer screen's parts it uses).

#include "common/AudioTypes.h"
#include "uielements/base/MessageBus.h"
#include "uielements/samplepads/AppSampleDialogWidgets.h"
#include "uielements/samplepads/AppSampleHotkeySelector.h"

#include <QRect>

#include <array>

class ColorNameInput;
class ColorSwitch;

// The recording flow's events with their texts, each named once; what sends each is listed
// beside it.
enum class RecordingEvent {
    RecordNew, // "Record New" of a file field; the recording's name dismissed
    Record, // play button in state record_start
    StopRecord, // play button in state record_stop
    PlayPreview, // play button in state play_start
    StopPreview, // play button in state play_stop; the engine's end of the preview
    RecProgress, // the engine's recording progress
    RecStopped, // the engine's end of the recording (its buffer full)
    Save, // "Save"
    SaveCompleted, // the engine's save result for this pad
    Delete, // "Delete"
    Cancel, // "Cancel"
    OuterClick, // a click on the mixer screen's overlay
    Count
};

inline const mBus::CommandNames<RecordingEvent, std::size_t(RecordingEvent::Count)> recordingEvents{{
    "record new",
    "record",
    "stop record",
    "play preview",
    "stop preview",
    "rec progress",
    "rec stopped",
    "save",
    "save completed",
    "delete",
    "cancel",
    "outter click",
}};

struct AppSampleDialogProperties : ColorStyle
{
    AppSampleDialogProperties() { negativeLightColors = ColorStyle::grey(); }
    QString name;
    int shadowIntensivity = 128;
    QString position;
};

class AppSampleDialog : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE
    QUILLON_KIT_PROPERTY(QString, name, Name)
    QUILLON_KIT_PROPERTY(int, shadowIntensivity, ShadowIntensivity)
    QUILLON_KIT_PROPERTY(QString, position, Position)

public:
    // SampleEditorMode: 0 to 2 the record page (idle, recording, recorded), 3 Sample pad,
    // 4 Bleep pad with the 1 kHz tone, 5 Bleep pad with a file.
    enum Mode { RecordIdle = 0, Recording = 1, Recorded = 2, SampleMode = 3, BleepTone = 4, BleepFile = 5 };

    // The elements the page flags switch, in flag order.
    enum Element {
        Title,
        PadNameCaption,
        NameInput,
        PadColorCaption,
        ColorSelector,
        PadModeCaption,
        HotkeyCaption,
        HotkeySelector,
        SampleModeButton,
        BleepModeButton,
        PlayStyleCaption,
        StopButton,
        PauseButton,
        ReplayButton,
        SampleFileCaption,
        SampleFileSelector,
        LoopingCaption,
        LoopSwitch,
        BleepStyleCaption,
        ToneButton,
        BleepSampleButton,
        BleepFileCaption,
        BleepFileSelector,
        PreviewCaption,
        FileNameCaption,
        RecordFileChooser,
        SaveButton,
        DeleteButton,
        RecordingTimer,
        PlayButton,
        CancelButton,
        StartRecordingCaption,
        ElementCount
    };

    static constexpr int Margin = 10;
    static constexpr int Radius = 5;
    static constexpr int Gap = 10; // between rows
    static constexpr int RowUnit = 12;
    static constexpr int Inset = 10; // of the title and the hotkey rows from the box's edges
    static constexpr int TitleHeight = 20;
    static constexpr int CaptionGap = 5; // between a caption and what it names
    static constexpr int ButtonRowHeight = 30;
    static constexpr int PlayButtonSize = 60;

    explicit AppSampleDialog(QWidget *parent = nullptr);
    ~AppSampleDialog() override;

    AppSampleDialogProperties props;

    // Children, in declaration order.
    ColorNameInput *const nameInput;
    AppSampleDialogColorSelector *const colorSelector;
    AppSampleHotkeySelector *const hotkeySelector;
    AppSampleDialogButton *const sampleModeButton;
    AppSampleDialogButton *const bleepModeButton;
    AppSampleDialogButton *const stopButton;
    AppSampleDialogButton *const pauseButton;
    AppSampleDialogButton *const replayButton;
    AppSampleDialogFileSelector *const sampleFileSelector;
    ColorSwitch *const loopSwitch;
    AppSampleDialogButton *const toneButton;
    AppSampleDialogButton *const bleepSampleButton;
    AppSampleDialogFileSelector *const bleepFileSelector;
    AppSampleDialogRecordFileChoser *const recordFileChooser;
    AppSampleDialogFileSelectorButton *const saveButton;
    AppSampleDialogFileSelectorButton *const deleteButton;
    AppSampleDialogTimer *const recordingTimer;
    AppSampleDialogPlayButton *const playButton;
    AppSampleDialogFileSelectorButton *const cancelButton;

    int mode() const { return m_mode; }
    // Sets the mode as it stands; updatePage makes it valid.
    void setMode(int mode) { m_mode = mode; }
    int savedMode() const { return m_savedMode; }
    void setSavedMode(int mode) { m_savedMode = mode; }

    // Sets the page flags for the mode (a mode outside 0 to 5 becomes 3) and each child's
    // visibility from its flag.
    void updatePage();
    // From the record page back to the settings page it was entered from: true when it left.
    bool leaveRecordPage();
    bool pageFlag(Element element) const { return m_flags[size_t(element)]; }
    // The child a flag shows, or null for a caption or the title.
    QWidget *childOf(Element element) const;
    // The rectangle an element is drawn or placed in.
    QRect elementRect(Element element) const { return m_rects[size_t(element)]; }
    QString titleText() const { return QStringLiteral("Sample ") + props.position; }

    static const QString NoOutputRecordingMessage;
    // The submix a display text of the mix selector names, or Submix::None.
    static SubmixID mixIndex(const QString &mixText);

    // The least height at which the tallest page (the Sample page, down to its loop switch)
    // ends a row's gap above the hotkey rows anchored to the bottom; a shorter editor lays them
    // over each other.
    static int heightNeeded(int width);
    // Where the editor goes in a host's area: the whole area, grown upward (never above the
    // host's top) to the height needed when the area is shorter.
    static QRect placedIn(const QRect &area);
    // The submix the mixer screen shows, or Submix::None.
    static SubmixID currentSubmix();
    // Shows a message with "Ok" in the mixer screen's message dialog and waits for it; does
    // nothing while that dialog is already showing.
    static void tell(const QString &text);
    // "The recording could not be saved as <path>: <reason>."
    static QString saveFailedMessage(const QString &path, const QString &reason);
    // Why a typed recording name is refused, or empty when it can be saved in the folder.
    static QString nameRefusal(const QString &name, const QString &folder);
    // The folder recordings go to: the stored application folder, or the first-run folder
    // when none is stored.
    static QString recordingFolder();

    // The latest recording progress report's time, 0 from the start of a take to its first.
    int recordedTime() const { return m_recordedMs; }
    // A take was handed to the engine to save, and its result has not come back yet.
    bool savePending() const { return m_savePending; }

    // The recording flow's state machine.
    void recordScreenSwitcher(RecordingEvent event);

public Q_SLOTS:
    // The same by the event's text; an unknown text is reported as a bus's unknown command
    // and does nothing.
    void recordScreenSwitcher(const QString &event);
    // "Record New" of either file field: refused while the shown submix plays to "No Output".
    void requestRecording();
    void recordProgressHandler(SubmixID submix, int recordedTimeInMS);
    // A click on the mixer screen's overlay while the editor is open.
    void onOuterClick();
    void onSaveCompleted(const QString &sampleId, const AudioSampleStatus &status, bool isSucceded);

Q_SIGNALS:
    void closed();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void changeMode(int mode);
    void connectRecordingFlow();
    void onPlayButtonClicked();
    void backToSettingsPage();
    void setOverlayIntensity(int intensity);
    void activateOverlay();
    void save();
    void layoutRects();
    void applyVisibility();

    std::array<QRect, ElementCount> m_rects;
    QRect m_box, m_shadow, m_content, m_modeArea, m_pageArea, m_bleepFileArea;
    std::array<bool, ElementCount> m_flags{};
    int m_mode = SampleMode;
    int m_savedMode = SampleMode;
    int m_recordedMs = 0;
    bool m_savePending = false;
    bool m_closeWhenSaved = false; // the overlay was clicked while the save was pending
    QString m_savingPath; // the file the pending or last save writes
};
