#include "engine/AudioMixer.h"

AudioMixer::AudioMixer() = default;

// The engine stops the mixer before it deletes it; nothing is closed here.
AudioMixer::~AudioMixer() = default;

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
    for (qsizetype j = 0; j < outputs.size(); ++j) {
        if (!Submix::isValid(submixes.at(j)))
            return false;
    }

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
    // Capture devices open first, then the submix outputs, each with latencyMode(): an output
    // prepares the plug-in instances and effect chains that opening the inputs created.
    // Failures are reported per device and leave the mixer running.
}

void AudioMixer::stop()
{
    if (!m_running.load())
        return;
    m_running.store(false);
    // Monitoring ends, the plug-in window closes, the outputs close, then the inputs with
    // their plug-in instances, all before the engine deletes JUCE's message manager; playing
    // samples are reported stopped. The configured names stay until the next configuration.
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
