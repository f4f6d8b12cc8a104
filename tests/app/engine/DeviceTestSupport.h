#pragma once

// A mixer on the simulated hardware with a manual clock, and a stand-alone Olvane instance
// to make plug-in states from.

#include "common/AudioTypes.h"
#include "engine/AudioMixer.h"
#include "engine/AudioMixerInput.h"
#include "engine/AudioPluginHost.h"
#include "engine/AudioSubmixOutput.h"
#include "platform/StravonSimulator.h"

#include "SignalPathTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <QByteArray>

// Records the outputs that did not start, besides the levels.
class DeviceCallbacks : public RecordingCallbacks
{
public:
    void onAudioNotStarted(SubmixID submix, const QString &name) override
    {
        notStarted.append({submix, name});
    }
    QList<QPair<SubmixID, QString>> notStarted;
};

class SimulatedDeviceFixture : public SimulatorFixture
{
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        OlvanePluginModule::setModuleFileOverride({});
    }

    void TearDown() override
    {
        mixer.stop();
        OlvanePluginModule::setModuleFileOverride({});
        // The engine's own tests expect no message manager between tests. As the engine at
        // stop, JUCE's shut-down objects (its timer thread among them) go first, so that the
        // next message manager of this process starts with fresh ones.
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    void configure(const QStringList &inputs, const QStringList &outputs, const QList<SubmixID> &submixes)
    {
        ASSERT_TRUE(mixer.setConfiguration(14400, inputs, outputs, submixes));
    }

    DeviceCallbacks callbacks;
    AudioMixer mixer;
};

// A parameter of a hosted instance by its display name, or null.
inline juce::AudioProcessorParameter *parameterNamed(juce::AudioPluginInstance &instance,
                                                     const juce::String &name)
{
    for (auto *parameter : instance.getParameters()) {
        if (parameter->getName(1024) == name)
            return parameter;
    }
    return nullptr;
}

// The output gain in dB the instance's "Output" knob says.
inline float outputGainDb(juce::AudioPluginInstance &instance)
{
    auto *gain = parameterNamed(instance, "Output");
    return gain != nullptr ? gain->getText(gain->getValue(), 1024).getFloatValue() : 0.0f;
}

// A state block of Olvane with its four modules bypassed and the output gain at gainDb
// (-12 to 12), made by an instance of the module the program loads.
inline QByteArray olvaneState(float gainDb)
{
    OlvanePluginModule module;
    auto instance = module.createInstance(480);
    if (instance == nullptr)
        return {};
    for (const char *name : {"Gate Bypass", "DeEsser Bypass", "EQ Bypass", "Compressor Bypass"}) {
        if (auto *bypass = parameterNamed(*instance, name))
            bypass->setValueNotifyingHost(1.0f);
    }
    if (auto *gain = parameterNamed(*instance, "Output"))
        gain->setValueNotifyingHost((gainDb + 12.0f) / 24.0f);
    juce::MemoryBlock block;
    instance->getStateInformation(block);
    return QByteArray(static_cast<const char *>(block.getData()), static_cast<qsizetype>(block.getSize()));
}
