// The engine's sample commands: loading a pad's file and saving the recording, on the engine
// thread.

#include "engine/AudioEngine.h"

#include "engine/AudioMixer.h"
#include "engine/SampleFiles.h"

void AudioEngine::callLoadSampleToMixer(QString sampleId, QString filePath)
{
    // Decoding needs no lock; only the registration does, so the GUI is not held up while a
    // long file is read.
    std::shared_ptr<juce::AudioBuffer<float>> decoded = SampleFiles::decode(filePath);
    runWithEngineLock([this, sampleId, decoded] {
        AudioMixer *mixer = m_mixer.load();
        bool ok = false;
        if (mixer != nullptr && decoded != nullptr)
            ok = mixer->addDecodedSample(sampleId,
                                         std::make_unique<juce::AudioBuffer<float>>(std::move(*decoded)));
        Q_EMIT audioSampleLoaded(sampleId, ok);
    });
}

void AudioEngine::callSaveRecordedSampleToFileOffload(QString sampleId, QString filepath)
{
    runWithEngineLock([this, sampleId, filepath] {
        AudioMixer *mixer = m_mixer.load();
        AudioSampleStatus status;
        const bool ok = mixer != nullptr && mixer->saveRecording(sampleId, filepath, status);
        Q_EMIT audioSampleSaveOperationCompleted(sampleId, status, ok);
    });
}
