/*
 * Drives one sample pad. It loads the pad's stored record into its editor dialog, asks the engine
 * to load the file, tracks a Loading, Ready or Playing state for each submix and shows the current
 * mix's. It paints the frame, the name, the play circle, the spinner and the progress pie. A
 * sample plays on a release over the play circle, while a Bleep sounds for as long as a mouse
 * press or the hotkey holds it, the holds kept as bits in m_bleepHolds. Closing the editor saves
 * the record and reloads the file when a playback field changed, and the engine's answers come
 * back through onLoaded, onProgress, onStopped and onRecorded.
 */
#include "uielements/samplepads/AppSample.h"

#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "engine/SampleFiles.h"
#include "settings/SamplePadSettings.h"
#include "settings/SettingsStore.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorChannelChoosers.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/kit/NarrowFont.h"
#include "uielements/samplepads/PadHost.h"
#include "uielements/windows/AppBlockingFrame.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QSemaphore>

#include <algorithm>
#include <memory>

const QString AppSample::ToneFile = QStringLiteral(":/resources/sounds/bleep_1k.wav");
const QString AppSample::NoOutputMessage
    = QStringLiteral("Please set an output destination to be able to hear the sample.");

namespace {

// Both edges count: a point on the rectangle's right or bottom pixel is inside.
bool containsInclusive(const QRect &rect, const QPoint &point)
{
    return point.x() >= rect.left() && point.x() <= rect.right() && point.y() >= rect.top()
        && point.y() <= rect.bottom();
}

// The first selected of Stop, Pause and Repeat wins; with none selected, the style is Stop.
int playStyleOf(const AppSampleDialog &editor)
{
    if (editor.stopButton->props.selected)
        return int(SamplePlayStyle::Stop);
    if (editor.pauseButton->props.selected)
        return int(SamplePlayStyle::Pause);
    if (editor.replayButton->props.selected)
        return int(SamplePlayStyle::Repeat);
    return int(SamplePlayStyle::Stop);
}

} // namespace

AppSample::AppSample()
    : kit::HoverWidget(nullptr)
    , m_submenu(QStringLiteral(":/resources/submenu.png"))
    , m_editor(new AppSampleDialog(this))
{
    kit::registerColorSet();
    // "Unassigned" and names like "Sad Trombone" fit the 60 px label only in the narrow face.
    kit::useNarrowFont(this);
    // No hotkey is active until loadSettings sets the code from the record.
    m_hotkey.code = SamplePadSettings::NoHotkey;
    // The Ready branch of setState resets the per-mix states only when the pad was Loading.
    setState(Ready);
    m_refreshTimer.setTimerType(Qt::PreciseTimer);
    m_refreshTimer.setInterval(props.refreshPeriod);
    // While loading, each timeout repaints and every paint advances the spinner by one frame;
    // while a sample plays, the timeout repaints the progress pie.
    connect(&m_refreshTimer, &QTimer::timeout, this, &AppSample::refresh);
    // Closing the editor is what saves it: saveSettings compares the edit with the stored record.
    connect(m_editor, &AppSampleDialog::closed, this, &AppSample::saveSettings);
    connect(&m_hotkey, &AppSampleHotkey::triggered, this, &AppSample::onHotkeyTriggered);
}

AppSample::~AppSample()
{
    // The editor lives over the mixer screen while it is open; it goes with its pad.
    delete m_editor.data();
}

int AppSample::modeOf(const SamplePadSettings &record)
{
    if (record.is_sample)
        return AppSampleDialog::SampleMode;
    // A record that is not a sample is a Bleep. It is the built-in tone exactly when its path
    // equals ToneFile; otherwise it is a Bleep from a file.
    return record.file_path == ToneFile ? AppSampleDialog::BleepTone : AppSampleDialog::BleepFile;
}

bool AppSample::isSampleMode() const
{
    const int m = mode();
    // Any mode other than the two Bleep modes counts as sample mode.
    return m != AppSampleDialog::BleepTone && m != AppSampleDialog::BleepFile;
}

bool AppSample::assigned() const
{
    // The tone needs no file. A sample or a Bleep file counts as assigned once its selector holds
    // a path, whether or not it loaded. An unknown mode never does.
    switch (mode()) {
    case AppSampleDialog::BleepTone:
        return true;
    case AppSampleDialog::SampleMode:
        return !m_editor->sampleFileSelector->filePath().isEmpty();
    case AppSampleDialog::BleepFile:
        return !m_editor->bleepFileSelector->filePath().isEmpty();
    default:
        return false;
    }
}

void AppSample::setStateValue(int state)
{
    // Unlike setState, this touches neither the timer nor the per-mix states.
    m_state = state;
    refresh();
}

void AppSample::setState(int state)
{
    // Loading marks every submix as loading. Ready clears them only when leaving Loading, so going
    // from Playing to Ready keeps the other submixes' states. Playing restarts the progress at 0
    // and stops the timer, which trigger restarts for samples.
    switch (state) {
    case Loading:
        m_mixStates.fill(Loading);
        m_spinnerIndex = 0;
        m_refreshTimer.start(props.refreshPeriod);
        break;
    case Ready:
        if (m_state == Loading) {
            m_mixStates.fill(Ready);
            m_refreshTimer.stop();
        }
        break;
    case Playing:
        m_refreshTimer.stop();
        m_progress = 0.0f;
        break;
    default:
        break;
    }
    m_state = state;
    refresh();
}

void AppSample::refresh()
{
    if (m_editor) {
        m_editor->setPosition(m_padId);
        m_editor->update();
    }
    update();
}

void AppSample::loadSettings(const QString &padId)
{
    m_padId = padId;
    SamplePadSettings record;
    SettingsStore::loadSamplePad(padId, record);
    m_name = record.name;
    AppSampleDialog &editor = *m_editor;
    editor.colorSelector->setSelectedColor(record.color);
    editor.setName(record.name);
    editor.nameInput->setText(record.name);

    // The page, the file selector and the mode buttons follow the stored mode: a sample's path
    // goes to the sample selector, and both Bleep kinds go to the Bleep selector.
    const int mode = modeOf(record);
    editor.setMode(mode);
    if (mode == AppSampleDialog::SampleMode) {
        editor.sampleFileSelector->setFilePath(record.file_path);
        editor.sampleFileSelector->hideButtons();
        editor.sampleModeButton->select();
    } else if (mode == AppSampleDialog::BleepTone) {
        editor.bleepFileSelector->setFilePath(record.file_path);
        editor.bleepModeButton->select();
        editor.toneButton->select();
    } else {
        editor.bleepFileSelector->setFilePath(record.file_path);
        editor.bleepFileSelector->hideButtons();
        editor.bleepModeButton->select();
        editor.bleepSampleButton->select();
    }
    editor.updatePage();

    // An unknown stored style selects Stop, the same fallback as playStyleOf.
    switch (record.play_style) {
    case SamplePlayStyle::Pause:
        editor.pauseButton->select();
        break;
    case SamplePlayStyle::Repeat:
        editor.replayButton->select();
        break;
    default:
        editor.stopButton->select();
        break;
    }
    editor.loopSwitch->setChecked(record.loop);

    editor.hotkeySelector->setHotkey(record.hotkey);
    editor.hotkeySelector->setModifier(record.modifier);
    // The code is the key and modifier bits ORed together; the pad's hotkey object is then added
    // to the shared hotkey list.
    m_hotkey.code = record.hotkey | record.modifier;
    AppSampleHotkeys::instance()->addHotkey(&m_hotkey);

    // A load from storage keeps any failure in m_pendingFailure for the next play attempt instead
    // of telling it at once.
    m_loadAfterEdit = false;
    m_pendingFailure.clear();
    requestLoad(record.file_path);
    if (AudioEngine *engine = AudioEngine::instance()) {
        int style = int(record.play_style);
        // Any stored value outside 0..2 is sent to the engine as 0.
        if (style < 0 || style > 2)
            style = 0;
        engine->setSamplePlayStyle(padId, style, record.loop);
    }
    refresh();
}

void AppSample::requestLoad(const QString &filePath)
{
    AudioEngine *engine = AudioEngine::instance();
    if (engine == nullptr)
        return;
    // The pad's old sound is unloaded at once, even when the new load must wait.
    engine->unloadSample(m_padId);
    m_loadingFile = filePath;
    // Only one load per pad is out at a time. A second request only records the newest path, and
    // onLoaded asks for it when the outstanding answer comes.
    if (m_loadInFlight) {
        m_loadWaiting = true;
        return;
    }
    // m_loadInFlight is set even when the pad waits behind the editor; onLoaded's editor branch
    // clears it before asking again.
    m_loadInFlight = true;
    // The engine answers an id's loads in the order they were asked and refuses an id it holds:
    // while loads of the editor's chosen file are out, the pad's own waits for their answers.
    m_editorAnswersFirst = m_editor
        ? m_editor->sampleFileSelector->pendingLoads() + m_editor->bleepFileSelector->pendingLoads()
        : 0;
    if (m_editorAnswersFirst > 0) {
        m_loadWaiting = true;
        return;
    }
    engine->loadSample(m_padId, filePath);
}

void AppSample::readEditorInto(SamplePadSettings &record) const
{
    const AppSampleDialog &editor = *m_editor;
    record.name = editor.nameInput->text();
    record.color = editor.colorSelector->selectedColor();
    const int mode = editor.mode();
    record.is_sample = mode == AppSampleDialog::SampleMode;
    record.loop = editor.loopSwitch->isChecked();
    // An unknown mode stores an empty path; if the engine refuses it, onLoaded treats the pad as
    // unassigned.
    if (mode == AppSampleDialog::BleepTone)
        record.file_path = ToneFile;
    else if (mode == AppSampleDialog::SampleMode)
        record.file_path = editor.sampleFileSelector->filePath();
    else if (mode == AppSampleDialog::BleepFile)
        record.file_path = editor.bleepFileSelector->filePath();
    else
        record.file_path.clear();
    record.play_style = SamplePlayStyle(playStyleOf(editor));
    record.hotkey = editor.hotkeySelector->hotkey();
    record.modifier = editor.hotkeySelector->modifier();
}

void AppSample::saveSettings()
{
    SamplePadSettings old;
    SettingsStore::loadSamplePad(m_padId, old);
    // Starting from the stored record keeps any field that the editor does not show.
    SamplePadSettings record = old;
    readEditorInto(record);
    m_name = record.name;
    // The hotkey does not touch playback: a change of it alone is no change.
    const bool changed = old.name != record.name || old.color != record.color
        || old.is_sample != record.is_sample || old.loop != record.loop || old.file_path != record.file_path
        || old.play_style != record.play_style;
    // The record is saved even when nothing changed, so an edit of the hotkey alone is stored
    // without a reload.
    SettingsStore::saveSamplePad(m_padId, record);
    // A change stops the pad on every submix and reloads its file. m_loadAfterEdit makes a failure
    // show at once rather than on the next play attempt.
    if (changed) {
        m_bleepHolds = 0;
        stopEverywhere();
        setState(Loading);
        m_loadAfterEdit = true;
        m_pendingFailure.clear();
        requestLoad(record.file_path);
    }
    // The new hotkey code takes effect whether or not playback changed.
    m_hotkey.code = record.hotkey | record.modifier;
    refresh();
}

void AppSample::stopEverywhere()
{
    AudioEngine *engine = AudioEngine::instance();
    if (engine == nullptr)
        return;
    std::array<bool, Submix::Count> playing{};
    {
        // Every submix is stopped, and its status read, while the engine's lock is held.
        QMutexLocker lock(&engine->engineLock());
        for (SubmixID submix = 0; submix < Submix::Count; ++submix)
            engine->stopSample(m_padId, submix);
        for (SubmixID submix = 0; submix < Submix::Count; ++submix) {
            AudioSampleStatus status;
            engine->getSampleStatus(m_padId, submix, status);
            playing[size_t(submix)] = status.playing;
        }
    }
    int left = int(std::count(playing.begin(), playing.end(), true));
    if (left == 0)
        return;
    // The engine stops at once, so this is only reached on a wrong answer: then the engine's
    // own stopped reports end the wait, and the bound keeps the screen from freezing. They come
    // from an audio thread, which only releases the semaphore.
    const auto stopped = std::make_shared<QSemaphore>();
    const QString id = m_padId;
    // The lambda copies the semaphore's shared pointer, the id and the flags, so a report arriving
    // after this returns still finds them alive. Only submixes that were still playing count.
    const QMetaObject::Connection watch = connect(
        engine, &AudioEngine::audioSamplePlaybackStopped, engine,
        [stopped, id, playing](const QString &sampleId, const AudioSampleStatus &, SubmixID submix) {
            if (sampleId == id && Submix::isValid(submix) && playing[size_t(submix)])
                stopped->release();
        },
        Qt::DirectConnection);
    const QDeadlineTimer deadline(StopWaitMs);
    // Each report takes one slot until all the remaining ones are counted or StopWaitMs runs out.
    // Past the deadline, tryAcquire gets 0 ms and the loop ends.
    while (left > 0 && stopped->tryAcquire(1, int(deadline.remainingTime())))
        --left;
    disconnect(watch);
}

void AppSample::setCurrentMix(const QString &mixText)
{
    // The shown mix's state is parked in its slot and the new mix's state is brought out. A pad
    // Playing on one submix therefore shows that other submix's slot elsewhere and Playing again
    // on return; names that map to no valid submix are skipped both ways.
    const SubmixID shown = AppSampleDialog::mixIndex(m_currentMix);
    if (Submix::isValid(shown))
        m_mixStates[size_t(shown)] = m_state;
    m_currentMix = mixText;
    const SubmixID next = AppSampleDialog::mixIndex(mixText);
    if (Submix::isValid(next))
        m_state = m_mixStates[size_t(next)];
    refresh();
}

bool AppSample::outputCheck()
{
    PadHost *screen = PadHost::instance();
    // While a message dialog runs, nothing is stacked on top of it and the pad may play.
    if (screen == nullptr || screen->messageDialog()->isRunning())
        return true;
    // A failure kept from a load is told once, on the next play attempt, and that attempt is
    // refused.
    if (!m_pendingFailure.isEmpty()) {
        const QString failure = m_pendingFailure;
        m_pendingFailure.clear();
        AppSampleDialog::tell(failure);
        return false;
    }
    // With an output set, the pad may play; with none, the user is told and the attempt is
    // refused.
    if (screen->monitorDestinationText() != AppTextTable::text(AppTextTable::NoOutputKey))
        return true;
    AppSampleDialog::tell(NoOutputMessage);
    return false;
}

bool AppSample::trigger()
{
    // There is no trigger while loading or while the editor is visible; returning false tells
    // holdBleep not to record a hold.
    if (m_state == Loading || (m_editor && m_editor->isVisible()))
        return false;
    PadHost *screen = PadHost::instance();
    // Without a mixer screen, the sample is triggered on Submix::None.
    const SubmixID submix = screen ? AppSampleDialog::mixIndex(screen->currentMixText()) : Submix::None;
    m_refreshTimer.stop();
    m_progress = 0.0f;
    // The state is set directly, without setState, so the per-mix slots stay untouched until the
    // mix changes.
    m_state = Playing;
    refresh();
    const QPointer<AppSample> alive(this);
    if (AudioEngine *engine = AudioEngine::instance())
        engine->triggerSample(m_padId, submix);
    // The stop the trigger may report runs inside it; the pad is still ours.
    if (alive && isSampleMode())
        m_refreshTimer.start(props.refreshPeriod);
    return true;
}

void AppSample::holdBleep(Hold source)
{
    // With a hold already on, another source only adds its bit and nothing is triggered again. For
    // example, with the hotkey held, a mouse press sets both bits, and releasing either one leaves
    // the other holding the sound.
    if (m_bleepHolds != 0) {
        m_bleepHolds |= source;
        return;
    }
    PadHost *screen = PadHost::instance();
    const SubmixID submix = screen ? AppSampleDialog::mixIndex(screen->currentMixText()) : Submix::None;
    if (trigger()) {
        m_bleepHolds = source;
        // The submix recorded is the one current at the press, so the last release stops the sound
        // there even if the mix changed meanwhile.
        m_bleepSubmix = submix;
    }
}

void AppSample::releaseBleep(Hold source)
{
    // A release from a source that holds nothing does nothing.
    if ((m_bleepHolds & source) == 0)
        return;
    m_bleepHolds &= ~source;
    if (m_bleepHolds != 0)
        return;
    // Stopped, not pressed once more: a press toggles, and the sound may have been stopped
    // meanwhile without a report (an edit, the mixer's stop).
    if (AudioEngine *engine = AudioEngine::instance())
        engine->stopSample(m_padId, m_bleepSubmix);
    // The bleep's submix slot turns Ready. The shown state turns Ready only if it still shows
    // Playing for that same submix, or when there is no mixer screen.
    if (Submix::isValid(m_bleepSubmix))
        m_mixStates[size_t(m_bleepSubmix)] = Ready;
    PadHost *screen = PadHost::instance();
    if (m_state == Playing
        && (screen == nullptr || AppSampleDialog::mixIndex(screen->currentMixText()) == m_bleepSubmix))
        setState(Ready);
}

void AppSample::setPressed(bool pressed)
{
    m_pressed = pressed;
    refresh();
}

void AppSample::onHotkeyTriggered(bool pressed)
{
    // alive is checked after each call that could leave the pad deleted.
    const QPointer<AppSample> alive(this);
    if (pressed) {
        if (!outputCheck() || !alive)
            return;
        if (isSampleMode())
            trigger();
        else
            holdBleep(HotkeyHold);
        if (alive)
            setPressed(true);
        return;
    }
    // For a sample, a hotkey release only clears the pressed look, since the sample already
    // started on the press.
    if (!isSampleMode())
        releaseBleep(HotkeyHold);
    if (alive)
        setPressed(false);
}

void AppSample::mousePressEvent(QMouseEvent *event)
{
    // Presses are always accepted, even outside the play circle, so the parent never receives
    // them.
    event->accept();
    if (m_state == Loading || !containsInclusive(m_playRect, event->position().toPoint()))
        return;
    // A sample only shows the pressed look here; it plays on the release over the play circle.
    if (isSampleMode()) {
        setPressed(true);
        return;
    }
    const QPointer<AppSample> alive(this);
    // A Bleep starts on the press itself, once the output check passes.
    if (!outputCheck() || !alive)
        return;
    holdBleep(MouseHold);
    if (alive)
        setPressed(true);
}

void AppSample::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QPoint at = event->position().toPoint();
    if (!isSampleMode()) {
        // A Bleep sounds from its press to that press's release, wherever the pointer went; a
        // release without such a press starts nothing that no release would stop.
        const bool held = (m_bleepHolds & MouseHold) != 0;
        releaseBleep(MouseHold);
        if (held || containsInclusive(m_playRect, at))
            setPressed(false);
        else if (containsInclusive(m_pencilRect, at))
            openEditor();
        return;
    }
    // A sample plays on any release over the play circle, and a release over the pencil opens the
    // editor.
    if (containsInclusive(m_playRect, at)) {
        const QPointer<AppSample> alive(this);
        if (!outputCheck() || !alive)
            return;
        trigger();
        if (alive)
            setPressed(false);
    } else if (containsInclusive(m_pencilRect, at)) {
        openEditor();
    }
}

void AppSample::openEditor()
{
    PadHost *screen = PadHost::instance();
    if (screen == nullptr || m_editor == nullptr)
        return;
    // The overlay dims and blocks the mixer screen behind the editor, at intensity 128.
    AppBlockingFrame *overlay = screen->blockingOverlay();
    overlay->intensity = 128;
    overlay->update();
    overlay->activate();
    m_editor->setParent(screen);
    // The screen's resize and the overlay's click are connected only once per pad. Both
    // connections use the editor as their context, so they end with it.
    if (!m_editorConnected) {
        m_editorConnected = true;
        const QPointer<AppSampleDialog> editor = m_editor;
        connect(screen, &PadHost::resized, m_editor, [editor, screen] {
            if (editor)
                editor->setGeometry(AppSampleDialog::placedIn(screen->padEditorArea()));
        });
        connect(overlay, &AppBlockingFrame::clicked, m_editor, &AppSampleDialog::onOuterClick);
    }
    // Each opening places the editor again and leaves its record page.
    m_editor->setGeometry(AppSampleDialog::placedIn(screen->padEditorArea()));
    m_editor->leaveRecordPage();
    m_editor->raise();
    m_editor->show();
}

QString AppSample::failureText(const QString &filePath) const
{
    // The probe's reason explains a file it rejects, while a file the probe accepts but the engine
    // refused gets "It could not be loaded." For example, a path ending in beep.wav yields 'Pad
    // <id>: "beep.wav" can't be used as a sample.' followed by the reason.
    const SampleFiles::ProbeResult probe = SampleFiles::probe(filePath);
    const QString reason = probe.ok ? QStringLiteral("It could not be loaded.") : probe.reason;
    return QStringLiteral("Pad %1: \"%2\" can't be used as a sample. %3")
        .arg(m_padId, QFileInfo(filePath).fileName(), reason);
}

void AppSample::onLoaded(bool ok)
{
    // Only the answer to the pad's latest request speaks for its file; the editor's own loads
    // report their failures themselves.
    if (m_editorAnswersFirst > 0) {
        // An answer to the editor's load: the pad stays loading, and asks for its own file once
        // the last of them came, after the editor has taken that answer too.
        if (--m_editorAnswersFirst == 0) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_loadInFlight = false;
                    m_loadWaiting = false;
                    requestLoad(m_loadingFile);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    bool own = false;
    // An answer while a load is out is the pad's own; when a newer path is waiting, the answer
    // only starts that load.
    if (m_loadInFlight) {
        m_loadInFlight = false;
        if (m_loadWaiting) {
            // This answer is for a file asked before the one the pad wants now.
            m_loadWaiting = false;
            requestLoad(m_loadingFile);
            return;
        }
        own = true;
    }
    // A successful load makes the pad Ready and sets its engine play style. A sample gets the
    // editor's style and loop; a Bleep gets Stop with loop on, so it sounds until released.
    if (ok) {
        setState(Ready);
        if (AudioEngine *engine = AudioEngine::instance()) {
            if (isSampleMode())
                engine->setSamplePlayStyle(m_padId, playStyleOf(*m_editor),
                                           m_editor->loopSwitch->isChecked());
            else
                engine->setSamplePlayStyle(m_padId, int(SamplePlayStyle::Stop), true);
        }
        if (own)
            m_pendingFailure.clear();
        return;
    }
    // Failures of loads the pad did not ask for are dropped.
    if (!own)
        return;
    if (m_loadingFile.isEmpty()) {
        // Nothing to load: the pad is ready, unassigned.
        m_loadAfterEdit = false;
        setState(Ready);
        return;
    }
    const QString failure = failureText(m_loadingFile);
    if (m_loadAfterEdit) {
        // Told at once, and the pad is usable again; its triggers reach an engine without a sound.
        m_loadAfterEdit = false;
        setState(Ready);
        AppSampleDialog::tell(failure);
    } else {
        m_pendingFailure = failure;
    }
}

void AppSample::onProgress(SubmixID submix, const AudioSampleStatus &status)
{
    PadHost *screen = PadHost::instance();
    // Progress reported for submixes other than the shown mix is dropped.
    if (screen == nullptr || submix != AppSampleDialog::mixIndex(screen->currentMixText()))
        return;
    // Example: 1500 ms into a 6000 ms sample gives 0.25; a zero duration gives 0.
    m_progress = status.durationMs > 0 ? float(status.positionMs) / float(status.durationMs) : 0.0f;
}

void AppSample::onStopped(const AudioSampleStatus &status, SubmixID submix)
{
    if (!Submix::isValid(submix))
        return;
    // The submix's slot turns Ready, and the timer stops, even when another mix is shown.
    m_mixStates[size_t(submix)] = Ready;
    m_refreshTimer.stop();
    // A Bleep loops for as long as it is held: any stop silences it.
    const bool bleep = !isSampleMode();
    if (bleep && submix == m_bleepSubmix)
        m_bleepHolds = 0;
    // The shown state returns to Ready when the report says the sound has stopped. For a sample
    // this also needs the sound not to be looping; a looping sample stays Playing.
    if (!status.playing && (!status.loop || bleep)) {
        setState(Ready);
        refresh();
    }
}

void AppSample::onRecorded(const AudioSampleStatus &, bool)
{
    // A finished recording leaves the pad Ready.
    setState(Ready);
}

void AppSample::hoverChanged(bool)
{
    // Leaving the pad drops the pressed look, so a press is not left drawn.
    if (!isHovered())
        m_pressed = false;
    refresh();
}

void AppSample::resizeEvent(QResizeEvent *event)
{
    const QRect r = rect();
    const int border = props.frameBorder;
    // The frame is inset by frameBorder on each side, and the name band is textSize tall above the
    // bottom radius. The play circle is centred horizontally with its top 20 % of the frame height
    // down, so a 100-px-high frame puts it 20 px below the frame's top.
    m_frameRect = r.adjusted(border, border, -border, -border);
    m_nameRect = QRect(
        QPoint(m_frameRect.left() + props.frameRadius,
               m_frameRect.bottom() - props.textSize - props.frameRadius),
        QPoint(m_frameRect.right() - props.frameRadius, m_frameRect.bottom() - props.frameRadius - 1));
    m_playRect
        = QRect(m_frameRect.left() + (m_frameRect.width() / 2 - props.circleSize / 2),
                m_frameRect.top() + int(m_frameRect.height() * 0.2), props.circleSize, props.circleSize);
    // The pencil is a 15 px square placed 2 * frameBorder from the top-left corner; idRect takes
    // its height.
    m_pencilRect = QRect(2 * border, 2 * border, 15, 15);
    QWidget::resizeEvent(event);
}

QRect AppSample::idRect() const
{
    const int side = m_pencilRect.height();
    // The id box is two pencil heights wide and one high, level with the pencil, with its right
    // edge 2 * frameBorder from the widget's right: 30 x 15 with the 15 px pencil.
    return QRect(width() - 2 * props.frameBorder - 2 * side, 2 * props.frameBorder, 2 * side, side);
}

int AppSample::nextSpinnerFrame() const
{
    const int next = m_spinnerIndex + 1;
    // Returns the 1-based number of the frame that paint shows next, wrapping after the last one.
    // With more than one frame, index 0 gives 2 and the last index gives 1.
    return next >= SpinnerFrames ? 1 : next + 1;
}

bool AppSample::event(QEvent *event)
{
    // Tooltip requests get a hint for the play circle or the pencil; for any other spot the base
    // class decides.
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent *>(event)->pos();
        if (containsInclusive(m_playRect, at))
            kit::applyHintTooltip(this, QStringLiteral("mixerScreen/sample/play"));
        else if (containsInclusive(m_pencilRect, at))
            kit::applyHintTooltip(this, QStringLiteral("mixerScreen/sample/pencil"));
    }
    return kit::HoverWidget::event(event);
}

void AppSample::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Only the background is filled without antialiasing; everything drawn after it is
    // antialiased.
    painter.fillRect(rect(), props.backgroundColor);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const bool hovered = isHovered();
    const bool isAssigned = assigned();
    const float ratio = kit::devicePixelRatio(this);

    PaintRoundedRect frame;
    frame.rect = m_frameRect;
    frame.radius = props.frameRadius;
    frame.brush = Qt::NoBrush;
    frame.pen = QPen(props.baseColors.pick(hovered), props.frameThickness);
    frame.draw(painter);

    // An unassigned pad shows "Unassigned" instead of its name, and shows its grey circle and icon
    // only while hovered.
    PaintText label(isAssigned ? m_name : QStringLiteral("Unassigned"));
    label.rect = m_nameRect;
    label.color = props.textColors.pick(hovered);
    label.bold = true;
    label.pixelSize = props.textSize;
    label.elide = true;
    label.growHeight = true;
    label.draw(painter, true);

    // The icons sit 2 px to the right of the circle; the spinner does not.
    const QRect picture = m_playRect.translated(2, 0);
    if (!isAssigned && hovered) {
        PaintEllipse circle(m_playRect);
        circle.color = Palette::Grey34;
        circle.draw(painter);
        PaintPixmap submenu(m_submenu);
        submenu.rect = picture;
        submenu.scale = 0.6f;
        submenu.draw(painter, ratio, true);
    }
    if (isAssigned) {
        PaintEllipse circle(m_playRect);
        circle.color = m_editor->colorSelector->selectedColor();
        circle.draw(painter);
        if (m_state == Loading) {
            // Each paint while loading shows the next frame.
            m_spinnerIndex = m_spinnerIndex + 1 >= SpinnerFrames ? 0 : m_spinnerIndex + 1;
            PaintPixmap spinner(QPixmap(QStringLiteral(":/resources/spinner%1.png").arg(m_spinnerIndex + 1)));
            spinner.rect = m_playRect;
            spinner.scale = 0.8f;
            spinner.color = Palette::Black;
            spinner.tint = true;
            spinner.draw(painter, ratio, true);
        } else {
            PaintPixmap sign(isSampleMode() ? m_submenu : QPixmap(QStringLiteral(":/resources/bleep.png")));
            sign.rect = picture;
            sign.scale = 0.6f;
            sign.draw(painter, ratio, true);
            if (m_state == Playing) {
                // A Bleep has no end to run to: while it sounds its pie is whole.
                const float shown = isSampleMode() ? m_progress : 1.0f;
                PaintEllipse pie(m_playRect.adjusted(-2, -2, 2, 2));
                pie.kind = PaintEllipse::Pie;
                pie.angle = 0.0f;
                // The pie sweeps back from angle 0 by the played share: 0.25 gives -0.25 * 360 *
                // 16 = -1440.
                pie.span = -shown * 360.0f * 16.0f;
                pie.color = Palette::withAlpha(Palette::Black, 128);
                pie.draw(painter);
            }
        }
        // A pressed pad darkens its circle with half-transparent black.
        if (m_pressed)
            painter.fillRect(m_playRect, Palette::withAlpha(Palette::Black, 128));
    }
    if (hovered)
        kit::drawPicture(painter, this, QPixmap(QStringLiteral(":/resources/pencil.png")), m_pencilRect, 1.0f,
                         props.baseColors.regular);

    PaintText id(m_padId);
    id.rect = idRect();
    id.color = props.textColors.pick(hovered);
    id.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The id's text size is chosen to fit its box.
    id.fitPixelSize = true;
    id.draw(painter, true);
}
