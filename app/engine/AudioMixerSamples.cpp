// The mixer's sample pad operations: loaded samples, their slots per submix, the pad press
// with its play styles, and the recording with its preview and saving.

#include "engine/AudioMixer.h"

#include "engine/AudioSubmixOutput.h"
#include "engine/SampleFiles.h"

#include <QStringList>

void AudioMixer::installSamplesStage(AudioSubmixOutput &output)
{
    SubmixStages stages = output.stages();
    stages.samples = &m_samplesStage;
    stages.recorder = &m_samplesStage;
    output.setStages(stages);
}

SampleSlotTable *AudioMixer::slotTableFor(SubmixID submix, int outputPosition)
{
    // Only the first output of a submix renders its table: the pad operations lock that
    // output alone, so a second output rendering the same slots would race it.
    if (!Submix::isValid(submix))
        return nullptr;
    const int first = firstOutputOf(submix);
    if (first >= 0 && first != outputPosition)
        return nullptr;
    return &m_sampleSlots[static_cast<size_t>(submix)];
}

AudioSubmixOutput *AudioMixer::monitoringOutput() const
{
    for (const auto &candidate : m_outputs) {
        if (candidate->isMonitoring())
            return candidate.get();
    }
    return nullptr;
}

void AudioMixer::underRenderLock(AudioSubmixOutput &target, const std::function<void()> &change)
{
    // While another output renders this one, its lock guards what this one's callback would
    // use; the Monitor output's lock comes first.
    AudioSubmixOutput *monitor = target.isMonitoredElsewhere() ? monitoringOutput() : nullptr;
    const juce::ScopedLock first(monitor != nullptr ? monitor->callbackLock() : target.callbackLock());
    const juce::ScopedLock second(target.callbackLock());
    change();
}

void AudioMixer::withSlotTable(SubmixID submix, const std::function<void(SampleSlotTable &)> &change)
{
    SampleSlotTable &table = m_sampleSlots[static_cast<size_t>(submix)];
    AudioSubmixOutput *renderer = output(firstOutputOf(submix));
    if (renderer == nullptr) {
        // Nothing renders it.
        change(table);
        return;
    }
    underRenderLock(*renderer, [&] { change(table); });
}

bool AudioMixer::isSampleLoaded(const QString &sampleId) const
{
    return m_loadedSamples.find(sampleId) != m_loadedSamples.end();
}

const juce::AudioBuffer<float> *AudioMixer::loadedSample(const QString &sampleId) const
{
    const auto it = m_loadedSamples.find(sampleId);
    return it != m_loadedSamples.end() ? it->second.get() : nullptr;
}

bool AudioMixer::loadSample(const QString &sampleId, const QString &filePath)
{
    if (isSampleLoaded(sampleId))
        return false;
    std::unique_ptr<juce::AudioBuffer<float>> buffer = SampleFiles::decode(filePath);
    if (buffer == nullptr)
        return false;
    registerSample(sampleId, std::move(buffer));
    return true;
}

bool AudioMixer::addDecodedSample(const QString &sampleId, std::unique_ptr<juce::AudioBuffer<float>> buffer)
{
    if (buffer == nullptr || isSampleLoaded(sampleId))
        return false;
    registerSample(sampleId, std::move(buffer));
    return true;
}

void AudioMixer::registerSample(const QString &sampleId, std::unique_ptr<juce::AudioBuffer<float>> buffer,
                                AudioSampleStatus *status)
{
    if (buffer == nullptr)
        return;
    // A second registration under one id replaces the first instead of leaking it.
    unloadSample(sampleId);

    SampleSlot slot;
    slot.buffer = buffer.get();
    slot.sampleId = sampleId;
    if (status != nullptr)
        *status = sampleStatusOf(slot);
    m_loadedSamples[sampleId] = std::move(buffer);
    for (SubmixID submix = 0; submix < Submix::Count; ++submix)
        withSlotTable(submix, [&](SampleSlotTable &table) { table.insert(sampleId, slot); });
}

void AudioMixer::unloadSample(const QString &sampleId)
{
    const auto it = m_loadedSamples.find(sampleId);
    if (it == m_loadedSamples.end())
        return;
    // No callback may hold the slots when the buffer goes.
    for (SubmixID submix = 0; submix < Submix::Count; ++submix)
        withSlotTable(submix, [&](SampleSlotTable &table) { table.remove(sampleId); });
    m_loadedSamples.erase(it);
}

void AudioMixer::setSamplePlayStyle(const QString &sampleId, int playStyle, bool loop)
{
    if (!isSampleLoaded(sampleId))
        return;
    // "repeat" restarts on every press and never loops.
    const bool looping = playStyle == 2 ? false : loop;
    for (SubmixID submix = 0; submix < Submix::Count; ++submix) {
        withSlotTable(submix, [&](SampleSlotTable &table) {
            const auto slot = table.find(sampleId);
            if (slot == table.end())
                return;
            slot->playStyle = playStyle;
            slot->loop = looping;
        });
    }
}

void AudioMixer::stopSample(const QString &sampleId, SubmixID submix)
{
    if (!isSampleLoaded(sampleId) || !Submix::isValid(submix) || firstOutputOf(submix) < 0)
        return;
    withSlotTable(submix, [&](SampleSlotTable &table) {
        const auto slot = table.find(sampleId);
        if (slot == table.end())
            return;
        slot->playing = false;
        slot->position = 0;
        slot->lastReportedPosition = 0;
    });
}

bool AudioMixer::getSampleStatus(const QString &sampleId, SubmixID submix, AudioSampleStatus &status)
{
    status = AudioSampleStatus();
    if (!isSampleLoaded(sampleId) || !Submix::isValid(submix) || firstOutputOf(submix) < 0)
        return false;
    bool found = false;
    withSlotTable(submix, [&](SampleSlotTable &table) {
        const auto slot = table.constFind(sampleId);
        if (slot == table.constEnd())
            return;
        status = sampleStatusOf(*slot);
        found = true;
    });
    return found;
}

void AudioMixer::triggerSample(const QString &sampleId, SubmixID submix)
{
    if (!isSampleLoaded(sampleId) || !Submix::isValid(submix) || firstOutputOf(submix) < 0)
        return;
    withSlotTable(submix, [&](SampleSlotTable &table) {
        const auto slot = table.find(sampleId);
        if (slot != table.end())
            applySampleTrigger(sampleId, *slot, submix);
    });
}

void AudioMixer::applySampleTrigger(const QString &sampleId, SampleSlot &slot, SubmixID submix)
{
    switch (slot.playStyle) {
    case 0: // "stop": press plays from the start, the next press stops
        slot.position = 0;
        slot.lastReportedPosition = 0;
        break;
    case 1: // "pause": press resumes where it stopped, the next press pauses
        slot.lastReportedPosition = slot.position;
        break;
    case 2: // "repeat": every press starts again
        slot.position = 0;
        slot.lastReportedPosition = 0;
        slot.playing = true;
        return;
    default:
        return;
    }
    if (!slot.playing) {
        slot.playing = true;
        return;
    }
    slot.playing = false;
    // Reported for the submix the press named, also while another output renders it.
    if (m_callbacks != nullptr)
        m_callbacks->onSamplePlaybackStopped(sampleId, sampleStatusOf(slot), submix);
}

void AudioMixer::stopAllSamples()
{
    // The outputs are gone: nothing renders the tables any more.
    const QStringList ids = m_sampleSlots[Submix::Stream].keys();
    for (SubmixID submix = 0; submix < Submix::Count; ++submix) {
        SampleSlotTable &table = m_sampleSlots[static_cast<size_t>(submix)];
        for (const QString &id : ids) {
            SampleSlot &slot = table[id];
            if (!slot.playing)
                continue;
            slot.playing = false;
            slot.position = 0;
            slot.lastReportedPosition = 0;
            if (m_callbacks != nullptr)
                m_callbacks->onSamplePlaybackStopped(id, sampleStatusOf(slot), submix);
        }
    }
}

void AudioMixer::detachRecording(bool recorder, bool preview)
{
    for (const auto &target : m_outputs) {
        underRenderLock(*target, [&] {
            if (recorder && target->recorder() == &m_recording)
                target->setRecorder(nullptr);
            if (preview && target->preview() == &m_recording)
                target->setPreview(nullptr);
        });
    }
    if (preview)
        m_recording.playing = false;
}

bool AudioMixer::startRecording(SubmixID submix)
{
    AudioSubmixOutput *target = Submix::isValid(submix) ? output(firstOutputOf(submix)) : nullptr;
    if (target == nullptr)
        return false;
    // A recorder still attached to another output would have two callbacks append to one
    // buffer, and a running preview would read what is being overwritten.
    detachRecording(true, true);
    m_recording.buffer = m_recordingBuffer.get();
    m_recording.position = 0;
    m_recording.lastReportedPosition = 0;
    m_recording.sampleId.clear();
    m_recordingSubmix = submix;
    underRenderLock(*target, [&] { target->setRecorder(&m_recording); });
    return true;
}

void AudioMixer::stopRecording(SubmixID submix)
{
    AudioSubmixOutput *target = Submix::isValid(submix) ? output(firstOutputOf(submix)) : nullptr;
    if (target == nullptr)
        return;
    underRenderLock(*target, [&] {
        if (target->recorder() == &m_recording)
            target->setRecorder(nullptr);
    });
}

void AudioMixer::cancelRecording(SubmixID submix)
{
    AudioSubmixOutput *target = Submix::isValid(submix) ? output(firstOutputOf(submix)) : nullptr;
    if (target == nullptr)
        return;
    underRenderLock(*target, [&] {
        if (target->recorder() == &m_recording)
            target->setRecorder(nullptr);
        m_recording.position = 0;
        m_recording.lastReportedPosition = 0;
    });
}

void AudioMixer::startPreview(SubmixID submix)
{
    AudioSubmixOutput *target = Submix::isValid(submix) ? output(firstOutputOf(submix)) : nullptr;
    if (target == nullptr)
        return;
    // One preview at a time: an earlier one on another output lets go of the recording
    // before its fields change. A running recording stops too (keeping what it holds): its
    // output's callback would append to the buffer and move the positions the preview reads.
    detachRecording(true, true);
    m_recording.buffer = m_recordingBuffer.get();
    m_recordingSubmix = submix;
    underRenderLock(*target, [&] {
        m_recording.playStyle = 0;
        m_recording.lastReportedPosition = 0;
        m_recording.playing = true;
        target->setPreview(&m_recording);
    });
}

void AudioMixer::stopPreview()
{
    AudioSubmixOutput *target
        = Submix::isValid(m_recordingSubmix) ? output(firstOutputOf(m_recordingSubmix)) : nullptr;
    if (target == nullptr)
        return;
    underRenderLock(*target, [&] {
        m_recording.playing = false;
        if (target->preview() == &m_recording)
            target->setPreview(nullptr);
    });
}

bool AudioMixer::saveRecording(const QString &sampleId, const QString &filePath, AudioSampleStatus &status)
{
    status = AudioSampleStatus();
    // Saving reads the buffer and consumes the recording without any output's lock: no
    // callback may still append to it or play it.
    detachRecording(true, true);
    const int length = m_recording.position;
    m_saveFailure.clear();
    if (length <= 0) {
        m_saveFailure = QStringLiteral("There is no recording to save.");
        return false;
    }

    // The file holds the recording as it was made; a failed write keeps the recording, the
    // pad's current sample and any earlier file at the path.
    if (!SampleFiles::writeWav(filePath, *m_recordingBuffer, length, &m_saveFailure))
        return false;

    auto sample = std::make_unique<juce::AudioBuffer<float>>(2, length);
    sample->copyFrom(0, 0, *m_recordingBuffer, 0, 0, length);
    sample->copyFrom(1, 0, *m_recordingBuffer, 1, 0, length);
    // The pad's copy fades in and out over 10 ms so it starts and ends without a click.
    if (length > SampleTiming::FadeSamples) {
        sample->applyGainRamp(0, SampleTiming::FadeSamples, 0.0f, 1.0f);
        sample->applyGainRamp(length - SampleTiming::FadeSamples, SampleTiming::FadeSamples, 1.0f, 0.0f);
    }
    m_recording.position = 0;
    m_recording.lastReportedPosition = 0;
    registerSample(sampleId, std::move(sample), &status);
    return true;
}
