// The pad editor's recording flow: record the submix the mixer screen shows, preview the take,
// name it and have the engine write it into the application folder. Every step is an event text
// of recordScreenSwitcher.

#include "uielements/samplepads/AppSampleDialog.h"

#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "engine/AudioMixer.h"
#include "uielements/kit/ColorChannelChoosers.h"
#include "uielements/samplepads/PadHost.h"
#include "uielements/windows/AppBlockingFrame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>

// Shown instead of starting a recording when the monitor's destination is the no-output text.
const QString AppSampleDialog::NoOutputRecordingMessage
    = QStringLiteral("Please set an output destination before recording.");

namespace {

using Event = RecordingEvent;

// Overlay intensities written to the screen's blocking overlay: the first while the editor is
// open, the second while a take is recording.
constexpr int OverlayEditing = 128;
constexpr int OverlayRecording = 192;

// Makes the folder and the parents it lacks: empty when it is there, else the system's reason
// (Qt's own mkpath says only that it failed).
QString makeFolder(const QString &folder)
{
    // Walks the absolute path from the root. For "/a/b/c" it checks "/a", "/a/b" and "/a/b/c" in
    // turn and creates each one that is missing, with mode 0777 less the process umask.
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    QString at;
    for (const QString &part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at += QLatin1Char('/') + part;
        if (QFileInfo(at).isDir())
            continue;
        if (::mkdir(QFile::encodeName(at).constData(), 0777) != 0) {
            // Something that is not a folder stands where one should be.
            const int error = errno == EEXIST ? ENOTDIR : errno;
            return QString::fromLocal8Bit(std::strerror(error));
        }
    }
    // Empty means every level exists as a folder.
    return QString();
}

} // namespace

// Compares against each submix's display text in id order; text matching none, including an empty
// text, gives Submix::None.
SubmixID AppSampleDialog::mixIndex(const QString &mixText)
{
    for (SubmixID submix = 0; submix < Submix::Count; ++submix)
        if (mixText == PadHost::submixText(submix))
            return submix;
    return Submix::None;
}

SubmixID AppSampleDialog::currentSubmix()
{
    PadHost *screen = PadHost::instance();
    return screen ? mixIndex(screen->currentMixText()) : Submix::None;
}

void AppSampleDialog::tell(const QString &text)
{
    PadHost::tell(text);
}

// For the reason "No such file or directory" it yields "The recording could not be saved as
// /f/x.wav: No such file or directory."
QString AppSampleDialog::saveFailedMessage(const QString &path, const QString &reason)
{
    // The system's words come without a full stop, the engine's own sentences with one.
    const QString end = reason.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral(".");
    return QStringLiteral("The recording could not be saved as ") + path + QStringLiteral(": ") + reason
        + end;
}

// The checks run in order: separators, then the two dot names, then an existing file of the same
// name with ".wav". An empty result means the name is accepted.
QString AppSampleDialog::nameRefusal(const QString &name, const QString &folder)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QStringLiteral("A recording's name can't contain \"/\" or \"\\\".");
    if (name == QStringLiteral(".") || name == QStringLiteral(".."))
        return QStringLiteral("\"%1\" can't be used as a recording's name.").arg(name);
    const QString file = name + QStringLiteral(".wav");
    if (QFileInfo::exists(QDir(folder).filePath(file)))
        return QStringLiteral("\"%1\" already exists in the application folder. Please choose another name.")
            .arg(file);
    return QString();
}

QString AppSampleDialog::recordingFolder()
{
    return AppSampleDialogRecordFileChoser::applicationFolder();
}

void AppSampleDialog::connectRecordingFlow()
{
    connect(playButton, &AppSampleDialogPlayButton::clicked, this, &AppSampleDialog::onPlayButtonClicked);
    connect(saveButton, &AppSampleDialogFileSelectorButton::clicked, this,
            [this] { recordScreenSwitcher(Event::Save); });
    connect(deleteButton, &AppSampleDialogFileSelectorButton::clicked, this,
            [this] { recordScreenSwitcher(Event::Delete); });
    connect(cancelButton, &AppSampleDialogFileSelectorButton::clicked, this,
            [this] { recordScreenSwitcher(Event::Cancel); });
    connect(sampleFileSelector, &AppSampleDialogFileSelector::recordClicked, this,
            &AppSampleDialog::requestRecording);
    connect(bleepFileSelector, &AppSampleDialogFileSelector::recordClicked, this,
            &AppSampleDialog::requestRecording);
    connect(recordFileChooser, &AppSampleDialogRecordFileChoser::recordedSampleDismissed, this, [this] {
        // Back to the idle record page, still leading to the page the recording came from.
        const int saved = m_savedMode;
        recordScreenSwitcher(Event::RecordNew);
        m_savedMode = saved;
    });

    // Without an engine only the buttons are wired, and no recording, preview or save signal ever
    // arrives.
    AudioEngine *engine = AudioEngine::instance();
    if (engine == nullptr)
        return;
    // The recording signals come out of audio callbacks, and their slots call the engine: always
    // queued, never inside a callback.
    connect(engine, &AudioEngine::audioSampleRecordingProgress, this, &AppSampleDialog::recordProgressHandler,
            Qt::QueuedConnection);
    connect(
        engine, &AudioEngine::audioSampleRecordingStopped, this,
        [this](SubmixID, int) { recordScreenSwitcher(Event::RecStopped); }, Qt::QueuedConnection);
    connect(
        engine, &AudioEngine::audioSamplePreviewPlaybackStopped, this,
        [this](SubmixID) { recordScreenSwitcher(Event::StopPreview); }, Qt::QueuedConnection);
    connect(engine, &AudioEngine::audioSampleSaveOperationCompleted, this, &AppSampleDialog::onSaveCompleted,
            Qt::QueuedConnection);
}

void AppSampleDialog::onPlayButtonClicked()
{
    // Maps the button's shown state to the event it stands for; any other state resets the button
    // to RecordStart.
    switch (playButton->state()) {
    case AppSampleDialogPlayButton::RecordStart:
        recordScreenSwitcher(Event::Record);
        break;
    case AppSampleDialogPlayButton::RecordStop:
        recordScreenSwitcher(Event::StopRecord);
        break;
    case AppSampleDialogPlayButton::PlayStart:
        recordScreenSwitcher(Event::PlayPreview);
        break;
    case AppSampleDialogPlayButton::PlayStop:
        recordScreenSwitcher(Event::StopPreview);
        break;
    default:
        playButton->setState(AppSampleDialogPlayButton::RecordStart);
        break;
    }
}

void AppSampleDialog::requestRecording()
{
    PadHost *screen = PadHost::instance();
    // Without a screen the check is skipped and recording proceeds.
    if (screen && screen->monitorDestinationText() == AppTextTable::text(AppTextTable::NoOutputKey)) {
        tell(NoOutputRecordingMessage);
        return;
    }
    recordScreenSwitcher(Event::RecordNew);
}

void AppSampleDialog::recordProgressHandler(SubmixID, int recordedTimeInMS)
{
    // Runs before the time is stored. RecProgress acts only while m_recordedMs is 0, which Record
    // sets, so only the first progress of a take switches to the recording page.
    recordScreenSwitcher(Event::RecProgress);
    m_recordedMs = recordedTimeInMS;
}

void AppSampleDialog::onOuterClick()
{
    // Every editor ever opened listens to the one overlay: only the open one answers, or a
    // closed editor's "cancel" would discard the open one's take and hide the overlay under it.
    if (!isVisible())
        return;
    recordScreenSwitcher(Event::OuterClick);
    nameInput->clearFocus();
    hotkeySelector->clearFocus();
}

void AppSampleDialog::onSaveCompleted(const QString &sampleId, const AudioSampleStatus &, bool isSucceded)
{
    // The save signal reaches every editor, and only the one whose pad position matches takes it.
    if (sampleId != props.position)
        return;
    m_savePending = false;
    // Reading and clearing at once keeps a later save from inheritance of an outer click made
    // during this one.
    const bool closeNow = std::exchange(m_closeWhenSaved, false);
    // The name field may have been edited meanwhile: the file is the one the save was given.
    recordFileChooser->props.path = m_savingPath;
    if (!isSucceded) {
        // The engine keeps the take: the user can fix the folder and save again. The pad's file
        // stays as it was.
        QString reason = QStringLiteral("The mixer is not running.");
        if (AudioEngine *engine = AudioEngine::instance()) {
            QMutexLocker lock(&engine->engineLock());
            if (AudioMixer *mixer = engine->mixer())
                reason = mixer->saveFailure();
        }
        tell(saveFailedMessage(m_savingPath, reason));
        return;
    }
    // alive turns null if the dialog is destroyed during the switch, so the deferred close runs
    // only on a live, shown editor.
    const QPointer<AppSampleDialog> alive(this);
    recordScreenSwitcher(Event::SaveCompleted);
    // A click on the overlay that came while the take was being saved closes the editor now.
    if (closeNow && alive && isVisible())
        onOuterClick();
}

void AppSampleDialog::setOverlayIntensity(int intensity)
{
    PadHost *screen = PadHost::instance();
    if (screen == nullptr)
        return;
    screen->blockingOverlay()->intensity = intensity;
    screen->blockingOverlay()->update();
}

void AppSampleDialog::activateOverlay()
{
    if (PadHost *screen = PadHost::instance())
        screen->blockingOverlay()->activate();
}

void AppSampleDialog::backToSettingsPage()
{
    recordingTimer->timer.stop();
    // Only the record pages, RecordIdle to Recorded taken as one contiguous range of modes, return
    // to the page saved when recording began.
    if (m_mode >= RecordIdle && m_mode <= Recorded) {
        m_mode = m_savedMode;
        updatePage();
    }
}

void AppSampleDialog::save()
{
    recordFileChooser->finishEditing();
    const QString name = recordFileChooser->props.name;
    const QString folder = recordingFolder();
    const QString refusal = nameRefusal(name, folder);
    if (!refusal.isEmpty()) {
        // tell waits for the message dialog, so the editor may be gone when it returns; it reopens
        // the name field for a new try only if it is still alive.
        const QPointer<AppSampleDialog> alive(this);
        tell(refusal);
        if (alive)
            recordFileChooser->startEditing();
        return;
    }
    const SubmixID submix = currentSubmix();
    AudioEngine *engine = AudioEngine::instance();
    // Without a valid submix or an engine nothing is saved and no message is shown.
    if (!Submix::isValid(submix) || engine == nullptr)
        return;
    // The path, set to folder plus proposed name when the take stopped, gets its extension only
    // now: "/f/take1" becomes "/f/take1.wav".
    recordFileChooser->props.path += QStringLiteral(".wav");
    const QString folderFault = makeFolder(folder);
    if (!folderFault.isEmpty()) {
        tell(saveFailedMessage(recordFileChooser->props.path, folderFault));
        return;
    }
    // Kept apart from the chooser so onSaveCompleted reports and uses the path the engine was
    // given, even if the name was edited meanwhile.
    m_savingPath = recordFileChooser->props.path;
    m_savePending = true;
    engine->saveRecordedSample(props.position, m_savingPath);
}

void AppSampleDialog::recordScreenSwitcher(const QString &event)
{
    // Event texts that do not name a RecordingEvent are reported rather than ignored in silence.
    if (const std::optional<RecordingEvent> known = recordingEvents.find(event))
        recordScreenSwitcher(*known);
    else
        mBus::reportUnknownCommand(event);
}

void AppSampleDialog::recordScreenSwitcher(RecordingEvent event)
{
    const SubmixID submix = currentSubmix();
    const bool known = Submix::isValid(submix);
    AudioEngine *engine = AudioEngine::instance();
    const QPointer<AppSampleDialog> alive(this);

    if (m_savePending) {
        // The engine has the take to save: nothing may discard or replace it before the save
        // has ended, and a click on the overlay closes the editor once it has.
        switch (event) {
        case Event::RecordNew:
        case Event::Record:
        case Event::Save:
        case Event::Delete:
        case Event::Cancel:
            return;
        case Event::OuterClick:
            m_closeWhenSaved = true;
            return;
        default:
            break;
        }
    }

    switch (event) {
    case Event::RecordNew:
        // The page left is stored so backToSettingsPage and SaveCompleted can return to it.
        m_savedMode = m_mode;
        m_mode = RecordIdle;
        playButton->setState(AppSampleDialogPlayButton::RecordStart);
        updatePage();
        break;
    case Event::Record:
        // Zeroed before the checks, so the next progress signal counts as the first of this take.
        m_recordedMs = 0;
        if (!known || engine == nullptr)
            return;
        // The page does not change here; it switches to Recording only when the first progress
        // signal arrives.
        engine->startRecording(submix);
        setOverlayIntensity(OverlayRecording);
        activateOverlay();
        raise();
        return;
    case Event::RecProgress:
        if ((m_mode != RecordIdle && m_mode != Recording) || m_recordedMs != 0)
            return;
        playButton->setState(AppSampleDialogPlayButton::RecordStop);
        m_mode = Recording;
        updatePage();
        recordingTimer->setSeconds(0);
        recordingTimer->timer.start();
        raise();
        break;
    case Event::StopRecord:
    // Both the user's stop and the engine's stopped signal come here. The mode check makes the
    // second one a no-op: after StopRecord the mode is Recorded, so a queued RecStopped returns at
    // once.
    case Event::RecStopped: {
        if (m_mode != Recording || !known || engine == nullptr)
            return;
        engine->stopRecording(submix);
        playButton->setState(AppSampleDialogPlayButton::PlayStart);
        m_mode = Recorded;
        updatePage();
        setOverlayIntensity(OverlayEditing);
        activateOverlay();
        recordingTimer->timer.stop();
        raise();
        update();
        const QString folder = recordingFolder();
        // Proposes the next free name in the folder; the path stays without an extension until
        // save.
        recordFileChooser->setName(AppSampleDialogRecordFileChoser::nextRecordFileName(folder));
        recordFileChooser->props.path = QDir(folder).filePath(recordFileChooser->props.name);
        recordFileChooser->startEditing();
        break;
    }
    case Event::PlayPreview:
        // The button switches state even when no submix or engine is there to play.
        if (known && engine != nullptr)
            engine->startPreview(submix);
        playButton->setState(AppSampleDialogPlayButton::PlayStop);
        break;
    case Event::StopPreview:
        if (known && engine != nullptr)
            engine->stopPreview();
        playButton->setState(AppSampleDialogPlayButton::PlayStart);
        break;
    case Event::Save:
        save();
        // save can wait in a message dialog during which the editor may be destroyed; returning
        // skips touching a dead object.
        if (!alive)
            return;
        break;
    case Event::SaveCompleted: {
        // The saved file becomes a pad's file only when recording was started from the sample or
        // bleep page.
        if (m_savedMode != SampleMode && m_savedMode != BleepFile)
            return;
        AppSampleDialogFileSelector *selector
            = m_savedMode == SampleMode ? sampleFileSelector : bleepFileSelector;
        selector->setFilePath(recordFileChooser->props.path);
        selector->hideButtons();
        recordFileChooser->props.path.clear();
        recordFileChooser->update();
        // Still on a record page: go back to the saved page; otherwise the editor is put on the
        // sample page.
        if (m_mode >= RecordIdle && m_mode <= Recorded)
            backToSettingsPage();
        else
            m_mode = SampleMode;
        playButton->setState(AppSampleDialogPlayButton::RecordStart);
        updatePage();
        break;
    }
    case Event::Delete:
    case Event::Cancel:
        // Only Cancel makes the engine drop the take; Delete just leaves the record pages.
        if (event == Event::Cancel && known && engine != nullptr)
            engine->cancelRecording(submix);
        backToSettingsPage();
        playButton->setState(AppSampleDialogPlayButton::RecordStart);
        setOverlayIntensity(OverlayEditing);
        activateOverlay();
        raise();
        break;
    case Event::OuterClick:
        // During a recording an outer click does not close the editor; it brings the recording
        // overlay back in front.
        if (m_mode == Recording) {
            setOverlayIntensity(OverlayRecording);
            activateOverlay();
            raise();
            return;
        }
        // Closing first cancels any take, then hides the overlay and the editor and emits closed;
        // the return skips update on the hidden editor.
        recordScreenSwitcher(Event::Cancel);
        sampleFileSelector->forgetClearedPath();
        bleepFileSelector->forgetClearedPath();
        setOverlayIntensity(OverlayEditing);
        if (PadHost *screen = PadHost::instance())
            screen->blockingOverlay()->hide();
        hide();
        Q_EMIT closed();
        return;
    // Count is not a real event and does nothing.
    case Event::Count:
        return;
    }
    update();
}
