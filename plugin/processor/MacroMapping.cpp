#include "processor/MacroMapping.h"

#include "processor/PluginProcessor.h"

#include <cmath>

//==============================================================================
MacroMappingPublisher::MacroMappingPublisher()
{
    owned = std::make_unique<MacroMappingSnapshot>();
    current.store (owned.get());
}

MacroMappingPublisher::~MacroMappingPublisher()
{
    jassert (activeReaders.load() == 0);
}

void MacroMappingPublisher::publish (std::unique_ptr<MacroMappingSnapshot> snapshot)
{
    if (snapshot == nullptr)
        return;

    current.store (snapshot.get());
    retired.push_back (std::move (owned));
    owned = std::move (snapshot);

    // A reader that entered before the swap may still walk a retired snapshot; one that enters later sees the
    // new one. With nobody inside, no reader can hold a retired snapshot any more.
    if (activeReaders.load() == 0)
        retired.clear();
}

MacroMappingPublisher::Reader::Reader (MacroMappingPublisher& owner) : publisher (owner)
{
    publisher.activeReaders.fetch_add (1);
    snapshot = publisher.current.load();
}

MacroMappingPublisher::Reader::~Reader()
{
    publisher.activeReaders.fetch_sub (1);
}

//==============================================================================
namespace
{
const juce::String macroId { ParameterId::olvane };

struct ModuleOfParameter
{
    int module = -1;
    const char* offsetId = nullptr;
};

// The first of the four module prefixes that the ID contains decides its module.
ModuleOfParameter moduleOf (const juce::String& id)
{
    if (id.contains ("GATE_"))
        return { gateModule, ParameterId::gateOffset };
    if (id.contains ("EQ_"))
        return { equalizerModule, ParameterId::eqOffset };
    if (id.contains ("DEESSER_"))
        return { deEsserModule, ParameterId::deEsserOffset };
    if (id.contains ("COMPRESSOR_"))
        return { compressorModule, ParameterId::compressorOffset };
    return {};
}

bool followsMacroKind (juce::RangedAudioParameter* parameter)
{
    return dynamic_cast<juce::AudioParameterFloat*> (parameter) != nullptr
        || dynamic_cast<juce::AudioParameterInt*> (parameter) != nullptr
        || dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr;
}

bool isMessageThread()
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->currentThreadHasLockedMessageManager();
}

struct MacroMute
{
    const void* processor = nullptr;
    bool macroKnob = false;
    juce::String offsetId;
    bool everyOffset = false;
};
thread_local MacroMute macroMute; // each thread its own

void setWithGesture (juce::RangedAudioParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    parameter.setValue (normalised);
    parameter.sendValueChangedMessageToListeners (normalised);
    parameter.endChangeGesture();
}
} // namespace

ScopedMacroMute::ScopedMacroMute (const void* processor, bool macroKnob, const juce::String& offsetId, bool everyOffset)
    : savedProcessor (macroMute.processor), savedMacroKnob (macroMute.macroKnob), savedOffsetId (macroMute.offsetId),
      savedEveryOffset (macroMute.everyOffset)
{
    const auto nested = savedProcessor == processor;
    macroMute.processor = processor;
    macroMute.macroKnob = macroKnob || (nested && savedMacroKnob);
    macroMute.offsetId = offsetId;
    macroMute.everyOffset = everyOffset || (nested && savedEveryOffset);
}

ScopedMacroMute::~ScopedMacroMute()
{
    macroMute.processor = savedProcessor;
    macroMute.macroKnob = savedMacroKnob;
    macroMute.offsetId = savedOffsetId;
    macroMute.everyOffset = savedEveryOffset;
}

bool ScopedMacroMute::isMuted (const void* processor, const juce::String& changedParameterId)
{
    if (macroMute.processor != processor)
        return false;
    return (macroMute.macroKnob && changedParameterId == macroId)
        || (macroMute.offsetId.isNotEmpty() && changedParameterId == macroMute.offsetId)
        || (macroMute.everyOffset && changedParameterId != macroId && changedParameterId.isNotEmpty());
}

//==============================================================================
OlvaneEditorLink* OlvaneAudioProcessor::findEditorLink()
{
    return isMessageThread() ? dynamic_cast<OlvaneEditorLink*> (getActiveEditor()) : nullptr;
}

std::unique_ptr<MacroMappingSnapshot> OlvaneAudioProcessor::makeMappingSnapshot()
{
    auto snapshot = std::make_unique<MacroMappingSnapshot>();

    for (MappingRangeTable::Iterator entry (mappingRanges); entry.next();)
    {
        const auto id = entry.getKey();
        if (mappingEnabled.contains (id) && (!mappingEnabled[id] || id.contains ("OLVANE_OFFSET")))
            continue;

        auto* parameter = apvts.getParameter (id);
        if (parameter == nullptr || !followsMacroKind (parameter))
            continue;

        MacroTarget target;
        target.id = id;
        target.parameter = parameter;
        target.range = entry.getValue();
        const auto module = moduleOf (id);
        target.module = module.module;
        target.moduleOffset = module.offsetId != nullptr ? apvts.getParameter (module.offsetId) : nullptr;
        snapshot->targets.push_back (std::move (target));
    }
    return snapshot;
}

void OlvaneAudioProcessor::publishMappings()
{
    const juce::ScopedLock lock (mappingLock);
    macroMappings.publish (makeMappingSnapshot());
}

void OlvaneAudioProcessor::writeMappings (
    const std::function<void (MappingRangeTable& ranges, juce::HashMap<juce::String, bool>& enabled)>& write)
{
    const juce::ScopedLock lock (mappingLock);
    write (mappingRanges, mappingEnabled);
    publishMappings();
}

void OlvaneAudioProcessor::applyMacro (const juce::String& changedParameterId)
{
    if (ScopedMacroMute::isMuted (this, changedParameterId))
        return;

    const auto onMessageThread = isMessageThread();
    // The editor writes the tables directly; on its thread the macro picks its writes up at once.
    if (onMessageThread)
        publishMappings();

    // The macro moves its parameters whether an editor is open or not, so that the sound never depends on a
    // window; an open editor's knobs follow on the message thread only.
    auto* link = onMessageThread ? findEditorLink() : nullptr;
    auto* macro = apvts.getParameter (macroId);
    const auto macroMoved = changedParameterId == macroId && macro != nullptr;

    const MacroMappingPublisher::Reader snapshot (macroMappings);
    for (const auto& target : snapshot->targets)
    {
        auto position = target.moduleOffset != nullptr ? target.moduleOffset->getValue() : 0.0f;

        if (macroMoved && target.moduleOffset != nullptr)
        {
            position = macro->getValue();
            setWithGesture (*target.moduleOffset, position);
        }

        if (link != nullptr)
        {
            juce::Slider* knob = nullptr;
            if (target.module == gateModule)
                knob = link->getGateKnobForParameter (target.id);
            else if (target.module == deEsserModule)
                knob = link->getDeEsserKnobForParameter (target.id);
            else if (target.module == compressorModule)
                knob = link->getCompressorKnobForParameter (target.id);
            if (knob != nullptr)
                knob->setValue (knob->proportionOfLengthToValue (position), juce::dontSendNotification);
        }

        // A range from a preset file may be wide enough to overflow; such a value never reaches a parameter.
        const auto plain = target.range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, position));
        if (!std::isfinite (plain))
            continue;
        const auto normalised = target.parameter->convertTo0to1 (plain);
        if (!std::isfinite (normalised))
            continue;
        target.parameter->setValue (normalised);
        target.parameter->sendValueChangedMessageToListeners (normalised);
    }

    // Off the message thread this may run inside a host's own parameter callback, where a wrapper takes no
    // further parameter reports (JUCE's VST3 wrapper drops them); the next block reports the values again.
    if (!onMessageThread && !snapshot->targets.empty())
        mappedValuesUnreported.store (true);
}

void OlvaneAudioProcessor::reportMappedValuesToHost()
{
    if (!mappedValuesUnreported.exchange (false))
        return;

    // Only the listeners hear it again; the values are those already set, so the macro must not run on them.
    const ScopedMacroMute mute (this, true, {}, true);
    const MacroMappingPublisher::Reader snapshot (macroMappings);
    for (const auto& target : snapshot->targets)
    {
        if (target.moduleOffset != nullptr)
            target.moduleOffset->sendValueChangedMessageToListeners (target.moduleOffset->getValue());
        target.parameter->sendValueChangedMessageToListeners (target.parameter->getValue());
    }
}

void OlvaneAudioProcessor::linkDeesserTimes()
{
    auto* threshold = apvts.getParameter (ParameterId::deEsserThreshold);
    auto* attack = apvts.getParameter (ParameterId::deEsserAttack);
    auto* release = apvts.getParameter (ParameterId::deEsserRelease);
    if (threshold == nullptr || attack == nullptr || release == nullptr)
        return;

    // A threshold of -18 dB puts the attack, and one of -15 dB the release, at half its range.
    static const auto attackSkew = std::log (0.5f) / std::log (0.7f);
    static const auto releaseSkew = std::log (0.5f) / std::log (0.75f);

    const auto t = threshold->convertFrom0to1 (threshold->getValue());
    const juce::NormalisableRange<float> attackRange (0.0f, 50.0f, 1.0f, attackSkew);
    const juce::NormalisableRange<float> releaseRange (0.0f, 100.0f, 1.0f, releaseSkew);

    setWithGesture (*attack, attackRange.convertTo0to1 ((t + 60.0f) * 50.0f / 60.0f));
    setWithGesture (*release, releaseRange.convertTo0to1 ((t + 60.0f) * 100.0f / 60.0f));
}

void OlvaneAudioProcessor::refreshAll()
{
    presetChangedBroadcaster.sendChangeMessage();
    applyMacro ({});
    linkDeesserTimes();
}
