// The pad editor's recording flow: record the submix the mixer screen shows, preview the take,
// name it and have the engine write it into the application folder. Every step is an event text
// of recordScreenSwitcher.

#include "uielements/samplepads/AppSampleDialog.h"

#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "uielements/kit/ColorChannelChoosers.h"
#include "uielements/samplepads/PadHost.h"
#include "uielements/windows/AppBlockingFrame.h"

#include <QDir>
#include <QFileInfo>

const QString AppSampleDialog::NoOutputRecordingMessage
    = QStringLiteral("Please set an output destination before recording.");

namespace {

const QString RecordNew = QStringLiteral("record new");
const QString Record = QStringLiteral("record");
const QString StopRecord = QStringLiteral("stop record");
const QString PlayPreview = QStringLiteral("play preview");
const QString StopPreview = QStringLiteral("stop preview");
const QString RecProgress = QStringLiteral("rec progress");
const QString RecStopped = QStringLiteral("rec stopped");
const QString Save = QStringLiteral("save");
const QString SaveCompleted = QStringLiteral("save completed");
const QString Delete = QStringLiteral("delete");
const QString Cancel = QStringLiteral("cancel");
const QString OuterClick = QStringLiteral("outter click");

constexpr int OverlayEditing = 128;
constexpr int OverlayRecording = 192;

} // namespace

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

QString AppSampleDialog::saveFailedMessage(const QString &path)
{
    return QStringLiteral("The recording could not be saved as ") + path + QStringLiteral(".");
}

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
            [this] { recordScreenSwitcher(Save); });
    connect(deleteButton, &AppSampleDialogFileSelectorButton::clicked, this,
            [this] { recordScreenSwitcher(Delete); });
    connect(cancelButton, &AppSampleDialogFileSelectorButton::clicked, this,
            [this] { recordScreenSwitcher(Cancel); });
    connect(sampleFileSelector, &AppSampleDialogFileSelector::recordClicked, this,
            &AppSampleDialog::requestRecording);
    connect(bleepFileSelector, &AppSampleDialogFileSelector::recordClicked, this,
            &AppSampleDialog::requestRecording);
    connect(recordFileChooser, &AppSampleDialogRecordFileChoser::recordedSampleDismissed, this, [this] {
        // Back to the idle record page, still leading to the page the recording came from.
        const int saved = m_savedMode;
        recordScreenSwitcher(RecordNew);
        m_savedMode = saved;
    });

    AudioEngine *engine = AudioEngine::instance();
    if (engine == nullptr)
        return;
    // The recording signals come out of audio callbacks, and their slots call the engine: always
    // queued, never inside a callback.
    connect(engine, &AudioEngine::audioSampleRecordingProgress, this, &AppSampleDialog::recordProgressHandler,
            Qt::QueuedConnection);
    connect(
        engine, &AudioEngine::audioSampleRecordingStopped, this,
        [this](SubmixID, int) { recordScreenSwitcher(RecStopped); }, Qt::QueuedConnection);
    connect(
        engine, &AudioEngine::audioSamplePreviewPlaybackStopped, this,
        [this](SubmixID) { recordScreenSwitcher(StopPreview); }, Qt::QueuedConnection);
    connect(engine, &AudioEngine::audioSampleSaveOperationCompleted, this, &AppSampleDialog::onSaveCompleted,
            Qt::QueuedConnection);
}

void AppSampleDialog::onPlayButtonClicked()
{
    switch (playButton->state()) {
    case AppSampleDialogPlayButton::RecordStart:
        recordScreenSwitcher(Record);
        break;
    case AppSampleDialogPlayButton::RecordStop:
        recordScreenSwitcher(StopRecord);
        break;
    case AppSampleDialogPlayButton::PlayStart:
        recordScreenSwitcher(PlayPreview);
        break;
    case AppSampleDialogPlayButton::PlayStop:
        recordScreenSwitcher(StopPreview);
        break;
    default:
        playButton->setState(AppSampleDialogPlayButton::RecordStart);
        break;
    }
}

void AppSampleDialog::requestRecording()
{
    PadHost *screen = PadHost::instance();
    if (screen && screen->monitorDestinationText() == AppTextTable::text(AppTextTable::NoOutputKey)) {
        tell(NoOutputRecordingMessage);
        return;
    }
    recordScreenSwitcher(RecordNew);
}

void AppSampleDialog::recordProgressHandler(SubmixID, int recordedTimeInMS)
{
    recordScreenSwitcher(RecProgress);
    m_recordedMs = recordedTimeInMS;
}

void AppSampleDialog::onOuterClick()
{
    // Every editor ever opened listens to the one overlay: only the open one answers, or a
    // closed editor's "cancel" would discard the open one's take and hide the overlay under it.
    if (!isVisible())
        return;
    recordScreenSwitcher(OuterClick);
    nameInput->clearFocus();
    hotkeySelector->clearFocus();
}

void AppSampleDialog::onSaveCompleted(const QString &sampleId, const AudioSampleStatus &, bool isSucceded)
{
    if (sampleId != props.position)
        return;
    if (!isSucceded) {
        // The engine keeps the take: the user can fix the folder and save again. The pad's file
        // stays as it was.
        const QString path = recordFileChooser->props.path;
        tell(saveFailedMessage(path));
        return;
    }
    recordScreenSwitcher(SaveCompleted);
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
        const QPointer<AppSampleDialog> alive(this);
        tell(refusal);
        if (alive)
            recordFileChooser->startEditing();
        return;
    }
    const SubmixID submix = currentSubmix();
    AudioEngine *engine = AudioEngine::instance();
    if (!Submix::isValid(submix) || engine == nullptr)
        return;
    recordFileChooser->props.path += QStringLiteral(".wav");
    if (!QDir().mkpath(folder)) {
        tell(saveFailedMessage(recordFileChooser->props.path));
        return;
    }
    engine->saveRecordedSample(props.position, recordFileChooser->props.path);
}

void AppSampleDialog::recordScreenSwitcher(const QString &event)
{
    const SubmixID submix = currentSubmix();
    const bool known = Submix::isValid(submix);
    AudioEngine *engine = AudioEngine::instance();
    const QPointer<AppSampleDialog> alive(this);

    if (event == RecordNew) {
        m_savedMode = m_mode;
        m_mode = RecordIdle;
        playButton->setState(AppSampleDialogPlayButton::RecordStart);
        updatePage();
    } else if (event == Record) {
        m_recordedMs = 0;
        if (!known || engine == nullptr)
            return;
        engine->startRecording(submix);
        setOverlayIntensity(OverlayRecording);
        activateOverlay();
        raise();
        return;
    } else if (event == RecProgress) {
        if ((m_mode != RecordIdle && m_mode != Recording) || m_recordedMs != 0)
            return;
        playButton->setState(AppSampleDialogPlayButton::RecordStop);
        m_mode = Recording;
        updatePage();
        recordingTimer->setSeconds(0);
        recordingTimer->timer.start();
        raise();
    } else if (event == StopRecord || event == RecStopped) {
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
        recordFileChooser->setName(AppSampleDialogRecordFileChoser::nextRecordFileName(folder));
        recordFileChooser->props.path = QDir(folder).filePath(recordFileChooser->props.name);
        recordFileChooser->startEditing();
    } else if (event == PlayPreview) {
        if (known && engine != nullptr)
            engine->startPreview(submix);
        playButton->setState(AppSampleDialogPlayButton::PlayStop);
    } else if (event == StopPreview) {
        if (known && engine != nullptr)
            engine->stopPreview();
        playButton->setState(AppSampleDialogPlayButton::PlayStart);
    } else if (event == Save) {
        save();
        if (!alive)
            return;
    } else if (event == SaveCompleted) {
        if (m_savedMode != SampleMode && m_savedMode != BleepFile)
            return;
        AppSampleDialogFileSelector *selector
            = m_savedMode == SampleMode ? sampleFileSelector : bleepFileSelector;
        selector->setFilePath(recordFileChooser->props.path);
        selector->hideButtons();
        recordFileChooser->props.path.clear();
        recordFileChooser->update();
        if (m_mode >= RecordIdle && m_mode <= Recorded)
            backToSettingsPage();
        else
            m_mode = SampleMode;
        playButton->setState(AppSampleDialogPlayButton::RecordStart);
        updatePage();
    } else if (event == Delete || event == Cancel) {
        if (event == Cancel && known && engine != nullptr)
            engine->cancelRecording(submix);
        backToSettingsPage();
        playButton->setState(AppSampleDialogPlayButton::RecordStart);
        setOverlayIntensity(OverlayEditing);
        activateOverlay();
        raise();
    } else if (event == OuterClick) {
        if (m_mode == Recording) {
            setOverlayIntensity(OverlayRecording);
            activateOverlay();
            raise();
            return;
        }
        recordScreenSwitcher(Cancel);
        setOverlayIntensity(OverlayEditing);
        if (PadHost *screen = PadHost::instance())
            screen->blockingOverlay()->hide();
        hide();
        Q_EMIT closed();
        return;
    } else {
        return;
    }
    update();
}
