#include "engine/AudioMixer.h"

#include "engine/AppVstScreen.h"
#include "engine/AudioMixerInput.h"
#include "engine/AudioOutputStages.h"
#include "engine/AudioSubmixOutput.h"

#include <algorithm>
#include <cmath>

namespace {
float saneVolumeDb(float db)
{
    return std::isnan(db) ? LevelMeter::SilenceDb
                          : std::clamp(db, LevelMeter::SilenceDb, AudioMixer::MaxVolumeDb);
}
} // namespace

AudioMixer::AudioMixer() = default;

// The engine stops the mixer before it deletes it; nothing is closed here.
AudioMixer::~AudioMixer()
{
    deleteDeviceObjects();
}

void AudioMixer::deleteDeviceObjects()
{
    // Outputs first: they refer to the inputs.
    m_outputs.clear();
    m_inputs.clear();
    m_outputStages.clear();
}

bool AudioMixer::setConfiguration(int ringCapacity, const QStringList &inputs, const QStringList &outputs,
                                  const QList<SubmixID> &submixes)
{
    // Open device objects would be deleted under their callbacks.
    if (m_running.load())
        return false;
    // Every output feeds one real submix; anything else would index past the per-submix
    // tables.
    if (submixes.size() < outputs.size())
        return false;
    // ... and no two outputs feed one submix: they would share its rings, plug-in instances
    // and effect chains from two device threads.
    for (qsizetype j = 0; j < outputs.size(); ++j) {
        if (!Submix::isValid(submixes.at(j)) || submixes.mid(0, j).contains(submixes.at(j)))
            return false;
    }

    deleteDeviceObjects();
    m_deviceIndex.clear();
    m_inputNames.clear();
    m_outputNames.clear();
    m_outputSubmixes.clear();
    m_ringCapacity = ringCapacity;

    for (qsizetype j = 0; j < inputs.size(); ++j) {
        m_inputNames.append(inputs.at(j));
        m_deviceIndex.insert(inputs.at(j), static_cast<int>(j));
    }
    // Outputs are entered after inputs: a name that is both ends up as the output.
    for (qsizetype j = 0; j < outputs.size(); ++j) {
        m_outputNames.append(outputs.at(j));
        m_outputSubmixes.append(submixes.at(j));
        m_deviceIndex.insert(outputs.at(j), static_cast<int>(static_cast<quint32>(j) | OutputIndexFlag));
    }

    QList<AudioMixerInput *> inputObjects;
    for (qsizetype j = 0; j < inputs.size(); ++j) {
        m_inputs.push_back(std::make_unique<AudioMixerInput>(ringCapacity));
        AudioOutputStages::installVoiceEffects(*m_inputs.back());
        inputObjects.append(m_inputs.back().get());
    }
    // The sample slot tables join the outputs with the sample pads.
    for (qsizetype j = 0; j < outputs.size(); ++j) {
        m_outputs.push_back(std::make_unique<AudioSubmixOutput>(
            submixes.at(j), inputObjects, slotTableFor(submixes.at(j), static_cast<int>(j))));
        installSamplesStage(*m_outputs.back());
        AudioOutputStages::installSamplesEffects(*m_outputs.back());
        m_outputStages.push_back(std::make_unique<AudioOutputStageSet>(ringCapacity));
        AudioOutputStages::attach(*m_outputs.back(), *m_outputStages.back());
    }
    return true;
}

void AudioMixer::getConfiguration(QStringList &inputs, QStringList &outputs, QList<SubmixID> &submixes) const
{
    if (!m_running.load())
        return;
    inputs = m_inputNames;
    outputs = m_outputNames;
    submixes = m_outputSubmixes;
}

void AudioMixer::start(AudioCallbacks *callbacks, VstWindowCallbacks *windowCallbacks)
{
    if (m_running.load())
        return;
    m_running.store(true);
    m_callbacks = callbacks;
    m_windowCallbacks = windowCallbacks;
    // Monitoring begins with each run: one asked for while stopped is ended on the device
    // objects it marked, so no output stays silenced for a monitor that is not running.
    disableMonitoring();
    m_monitoredOutput = Submix::None;
    // Capture devices open first, then the submix outputs, each with latencyMode(): an output
    // prepares the plug-in instances and effect chains that opening the inputs created.
    // Failures are reported per device and leave the mixer running.
    const int mode = latencyMode();
    for (size_t j = 0; j < m_inputs.size(); ++j)
        m_inputs[j]->openDevice(m_inputNames.at(static_cast<qsizetype>(j)), callbacks, mode);
    for (size_t j = 0; j < m_outputs.size(); ++j)
        m_outputs[j]->openDevice(m_outputNames.at(static_cast<qsizetype>(j)), callbacks, mode);
}

void AudioMixer::stop()
{
    if (!m_running.load())
        return;
    m_running.store(false);
    disableMonitoring();
    closePluginWindow();
    // The plug-in window closes, the outputs close, then the inputs with
    // their plug-in instances, all before the engine deletes JUCE's message manager; playing
    // samples are reported stopped. The configured names stay until the next configuration.
    // Outputs close before the inputs delete the plug-in instances the outputs process.
    for (auto &output : m_outputs)
        output->closeDevice();
    for (auto &input : m_inputs)
        input->closeDevice();
    deleteDeviceObjects();
    stopAllSamples();
}

int AudioMixer::latencyModeFromName(const QString &name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("ultra-low"))
        return UltraLow;
    if (lower == QLatin1String("medium"))
        return Medium;
    if (lower == QLatin1String("high"))
        return High;
    return Low;
}

void AudioMixer::setLatency(const QString &name)
{
    m_latencyMode.store(latencyModeFromName(name));
}

void AudioMixer::setLatencyMode(int mode)
{
    m_latencyMode.store(mode);
}

int AudioMixer::inputIndex(const QString &name) const
{
    const auto it = m_deviceIndex.constFind(name);
    if (it == m_deviceIndex.constEnd() || it.value() < 0)
        return -1;
    return it.value();
}

int AudioMixer::outputIndex(const QString &name) const
{
    const auto it = m_deviceIndex.constFind(name);
    if (it == m_deviceIndex.constEnd() || it.value() >= 0)
        return -1;
    return static_cast<int>(static_cast<quint32>(it.value()) & ~OutputIndexFlag);
}

AudioMixerInput *AudioMixer::input(int index) const
{
    if (index < 0 || index >= inputCount())
        return nullptr;
    return m_inputs[static_cast<size_t>(index)].get();
}

AudioSubmixOutput *AudioMixer::output(int index) const
{
    if (index < 0 || index >= outputCount())
        return nullptr;
    return m_outputs[static_cast<size_t>(index)].get();
}

void AudioMixer::muteChannel(SubmixID submix, const QString &name)
{
    if (AudioMixerInput *channel = Submix::isValid(submix) ? input(inputIndex(name)) : nullptr)
        channel->setMuted(submix, true);
}

void AudioMixer::unmuteChannel(SubmixID submix, const QString &name)
{
    if (AudioMixerInput *channel = Submix::isValid(submix) ? input(inputIndex(name)) : nullptr)
        channel->setMuted(submix, false);
}

void AudioMixer::setChannelVolume(SubmixID submix, const QString &name, float db)
{
    if (AudioMixerInput *channel = Submix::isValid(submix) ? input(inputIndex(name)) : nullptr)
        channel->setVolumeDb(submix, saneVolumeDb(db));
}

void AudioMixer::muteSamples(SubmixID submix)
{
    for (const auto &output : m_outputs) {
        if (output->submix() == submix)
            output->setSamplesMuted(true);
    }
}

void AudioMixer::unmuteSamples(SubmixID submix)
{
    for (const auto &output : m_outputs) {
        if (output->submix() == submix)
            output->setSamplesMuted(false);
    }
}

void AudioMixer::setSamplesVolume(SubmixID submix, float db)
{
    for (const auto &output : m_outputs) {
        if (output->submix() == submix)
            output->setSamplesVolumeDb(saneVolumeDb(db));
    }
}

void AudioMixer::setSubmixVolume(SubmixID submix, float db)
{
    for (const auto &output : m_outputs) {
        if (output->submix() == submix)
            output->setOutputVolumeDb(saneVolumeDb(db));
    }
}

int AudioMixer::lastOutputOf(SubmixID submix) const
{
    for (int j = outputCount() - 1; j >= 0; --j) {
        if (m_outputs[static_cast<size_t>(j)]->submix() == submix)
            return j;
    }
    return -1;
}

void AudioMixer::enableMonitoring(SubmixID submix)
{
    if (submix == Submix::Monitor)
        return;
    disableMonitoring();
    const int monitoredIndex = lastOutputOf(submix);
    const int monitorIndex = lastOutputOf(Submix::Monitor);
    if (monitoredIndex < 0 || monitorIndex < 0)
        return;
    m_monitoredOutput = monitoredIndex;
    AudioSubmixOutput &monitor = *m_outputs[static_cast<size_t>(monitorIndex)];
    AudioSubmixOutput &monitored = *m_outputs[static_cast<size_t>(monitoredIndex)];

    const juce::ScopedLock monitorLock(monitor.callbackLock());
    const juce::ScopedLock monitoredLock(monitored.callbackLock());
    monitor.beginMonitoring(submix, monitored.sampleSlots(), &monitored);
    monitored.setSilenced(true);
    monitored.prepareSamplesChain(monitor.blockLength());
}

void AudioMixer::disableMonitoring()
{
    if (m_monitoredOutput == Submix::None)
        return;
    const int monitorIndex = lastOutputOf(Submix::Monitor);
    AudioSubmixOutput *monitored = output(m_monitoredOutput);
    if (monitorIndex < 0 || monitored == nullptr)
        return;
    AudioSubmixOutput &monitor = *m_outputs[static_cast<size_t>(monitorIndex)];

    const juce::ScopedLock monitorLock(monitor.callbackLock());
    const juce::ScopedLock monitoredLock(monitored->callbackLock());
    monitor.endMonitoring();
    monitored->prepareSamplesChain(monitored->blockLength());
    monitored->setSilenced(false);
    m_monitoredOutput = Submix::None;
}
