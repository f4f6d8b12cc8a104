// The facades the screens call on the GUI thread: each holds the engine lock while it acts on
// the mixer, or invokes a command slot on the engine thread.
#include "engine/AudioEngine.h"

#include "engine/AudioMixer.h"
#include "engine/OutputEqBandCall.h"
#include "settings/EqRecords.h"

#include <QMetaObject>
#include <QMutexLocker>

namespace {
// What a tap read gives without a mixer.
const juce::AudioBuffer<float> &emptyTap()
{
    // A function-local static is built once and lives to program exit, so the reference handed out
    // stays valid after the call. A default-constructed juce::AudioBuffer has no channels and no
    // samples.
    static const juce::AudioBuffer<float> empty;
    return empty;
}
} // namespace

void AudioEngine::enableMonitoring(SubmixID submix)
{
    // The monitoring slot never takes the engine lock, so waiting for it here is safe.
    QMutexLocker locker(&m_engineLock);
    // The blocking connection waits until the engine thread has run the slot, so monitoring has
    // changed by the time this returns. Holding the engine lock through that wait keeps every
    // other facade out meanwhile. The call must come from a thread other than the engine object's
    // thread, or the blocking connection would wait for itself.
    QMetaObject::invokeMethod(
        this, [this, submix] { callEnableMonitoring(submix); }, Qt::BlockingQueuedConnection);
}

void AudioEngine::disableMonitoring()
{
    QMutexLocker locker(&m_engineLock);
    // The same blocking hand-off as enableMonitoring. The member-function form is enough because
    // the slot takes no arguments.
    QMetaObject::invokeMethod(this, &AudioEngine::callDisableMonitoring, Qt::BlockingQueuedConnection);
}

void AudioEngine::muteChannel(SubmixID submix, const QString &channel)
{
    QMutexLocker locker(&m_engineLock);
    // m_mixer is an atomic pointer and is null when no mixer exists. In that case the call changes
    // nothing and reports nothing, and every other facade below follows the same rule.
    if (AudioMixer *mixer = m_mixer.load())
        mixer->muteChannel(submix, channel);
}

void AudioEngine::unmuteChannel(SubmixID submix, const QString &channel)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->unmuteChannel(submix, channel);
}

void AudioEngine::setChannelVolume(SubmixID submix, const QString &channel, float db)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->setChannelVolume(submix, channel, db);
}

void AudioEngine::muteSamples(SubmixID submix)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->muteSamples(submix);
}

void AudioEngine::unmuteSamples(SubmixID submix)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->unmuteSamples(submix);
}

void AudioEngine::setSamplesVolume(SubmixID submix, float db)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->setSamplesVolume(submix, db);
}

void AudioEngine::setSubmixVolume(SubmixID submix, float db)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->setSubmixVolume(submix, db);
}

void AudioEngine::setVoiceFx(SubmixID submix, const QString &channel, bool on, int mode, float pitch,
                             float intensity, int robotSize)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->setVoiceFx(submix, channel, on, mode, pitch, intensity, robotSize);
}

void AudioEngine::setTelephoneFx(SubmixID submix, const QString &channel, bool on, float intensity)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->setTelephoneFx(submix, channel, on, intensity);
}

void AudioEngine::setReverbFx(SubmixID submix, const QString &channel, bool on, float predelay, float decay,
                              float lowpass, float level)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->setReverbFx(submix, channel, on, predelay, decay, lowpass, level);
}

void AudioEngine::setDelayFx(SubmixID submix, const QString &channel, bool on, float time, float feedback,
                             float lowpass, float level)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->setDelayFx(submix, channel, on, time, feedback, lowpass, level);
}

void AudioEngine::setOutputEq(SubmixID submix, const QString &outputDevice, const EqPreset &preset)
{
    QMutexLocker locker(&m_engineLock);
    AudioMixer *mixer = m_mixer.load();
    if (!mixer)
        return;
    // forPreset turns the whole preset into one call per band. The engine lock is held across the
    // entire loop, so no other facade call can land between two bands of the same preset.
    for (const OutputEqBandCall &call : OutputEqBandCall::forPreset(preset)) {
        mixer->setOutputEqBand(submix, outputDevice, call.band, call.enabled, call.filterType, call.frequency,
                               call.width, call.linearGain);
    }
}

void AudioEngine::setOutputEqBand(SubmixID submix, const QString &outputDevice, const EqBand &band)
{
    // When forBand yields nothing for this band, the method returns and the equaliser stays as it
    // was.
    const std::optional<OutputEqBandCall> call = OutputEqBandCall::forBand(band);
    if (!call)
        return;
    // This delegates to the unpacked overload below, so the band gets that overload's width check
    // and its locking.
    setOutputEqBand(submix, outputDevice, call->band, call->enabled, call->filterType, call->frequency,
                    call->width, call->linearGain);
}

void AudioEngine::setOutputEqBand(SubmixID submix, const QString &outputDevice, int band, bool enabled,
                                  int filterType, float frequency, float width, float linearGain)
{
    // Written as a negated comparison so that a NaN width is rejected too, because any comparison
    // with NaN is false. A width of 0.005 or NaN returns here; 0.02 goes on. The check comes
    // before the lock, so a rejected call never waits for it.
    if (!(width > 0.01f))
        return;
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->setOutputEqBand(submix, outputDevice, band, enabled, filterType, frequency, width, linearGain);
}

const juce::AudioBuffer<float> &AudioEngine::readSpectrumTap(SubmixID submix, const QString &name)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        return mixer->readSpectrumTap(submix, name);
    // Without a mixer, the caller gets the shared empty buffer rather than a dangling reference.
    return emptyTap();
}

void AudioEngine::enableSpectrumTap(SubmixID submix, const QString &name)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->enableSpectrumTap(submix, name);
}

void AudioEngine::disableSpectrumTap(SubmixID submix, const QString &name)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->disableSpectrumTap(submix, name);
}

void AudioEngine::loadSample(const QString &sampleId, const QString &filePath)
{
    QMutexLocker locker(&m_engineLock);
    // The queued call returns at once, and the engine lock is held only while the call is posted.
    // The lambda holds its own copies of both strings, so they outlive this frame. The result
    // arrives later through the audioSampleLoaded signal emitted by callLoadSampleToMixer.
    QMetaObject::invokeMethod(
        this, [this, sampleId, filePath] { callLoadSampleToMixer(sampleId, filePath); },
        Qt::QueuedConnection);
}

void AudioEngine::unloadSample(const QString &sampleId)
{
    QMutexLocker locker(&m_engineLock);
    // Unlike loading, unloading acts at once on the calling thread.
    if (AudioMixer *mixer = m_mixer.load())
        mixer->unloadSample(sampleId);
}

void AudioEngine::triggerSample(const QString &sampleId, SubmixID submix)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->triggerSample(sampleId, submix);
}

void AudioEngine::stopSample(const QString &sampleId, SubmixID submix)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->stopSample(sampleId, submix);
}

void AudioEngine::setSamplePlayStyle(const QString &sampleId, int playStyle, bool loop)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->setSamplePlayStyle(sampleId, playStyle, loop);
}

bool AudioEngine::getSampleStatus(const QString &sampleId, SubmixID submix, AudioSampleStatus &status)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        return mixer->getSampleStatus(sampleId, submix, status);
    // The status is cleared so that a caller ignoring the false return reads defaults, not
    // leftovers from an earlier query.
    status = AudioSampleStatus{};
    return false;
}

bool AudioEngine::startRecording(SubmixID submix)
{
    QMutexLocker locker(&m_engineLock);
    AudioMixer *mixer = m_mixer.load();
    // The && short-circuits, so without a mixer the result is false and startRecording is never
    // called.
    return mixer && mixer->startRecording(submix);
}

void AudioEngine::stopRecording(SubmixID submix)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->stopRecording(submix);
}

void AudioEngine::cancelRecording(SubmixID submix)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->cancelRecording(submix);
}

void AudioEngine::startPreview(SubmixID submix)
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->startPreview(submix);
}

void AudioEngine::stopPreview()
{
    QMutexLocker locker(&m_engineLock);
    if (AudioMixer *mixer = m_mixer.load())
        mixer->stopPreview();
}

void AudioEngine::saveRecordedSample(const QString &sampleId, const QString &filePath)
{
    QMutexLocker locker(&m_engineLock);
    // Queued like loadSample, so it returns before anything is written. The outcome, with the
    // slot's status, comes back through audioSampleSaveOperationCompleted.
    QMetaObject::invokeMethod(
        this, [this, sampleId, filePath] { callSaveRecordedSampleToFileOffload(sampleId, filePath); },
        Qt::QueuedConnection);
}

bool AudioEngine::showOlvaneWindow(SubmixID submix, const QString &channelName, const QString &deviceName,
                                   int x, int y)
{
    // The slot takes the engine lock itself.
    bool shown = false;
    // Capturing by reference is sound only because the blocking connection keeps this frame alive
    // until the lambda has finished. The lambda's bool result is written into `shown`. Taking the
    // engine lock here would make the slot's own lock wait on this thread while this thread waits
    // on the slot.
    QMetaObject::invokeMethod(
        this, [&] { return callShowOlvaneWindow(submix, channelName, deviceName, x, y); },
        Qt::BlockingQueuedConnection, &shown);
    return shown;
}

void AudioEngine::setOlvaneParams(SubmixID submix, const QString &deviceName, const QByteArray &state)
{
    // No engine lock is taken here, because callSetOlvaneParams takes it on the engine thread. The
    // blocking wait keeps the referenced deviceName and state alive until the slot has used them.
    QMetaObject::invokeMethod(
        this, [&] { callSetOlvaneParams(submix, deviceName, state); }, Qt::BlockingQueuedConnection);
}
