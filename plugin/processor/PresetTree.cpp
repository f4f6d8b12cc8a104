// The preset tree: writers that build "PluginPreset" and module elements from the processor, and the readers
// that apply them. The readers run on the message thread for the preset bars and on a host's thread for a
// state restore; the editor's part of a load always happens on the message thread.
#include "processor/Compressor.h"
#include "processor/Deesser.h"
#include "processor/Equalizer.h"
#include "processor/Gate.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
const juce::Identifier pluginPresetType { "PluginPreset" };
const juce::Identifier parameterMappingType { "ParameterMapping" };
const juce::Identifier idProperty { "id" };
const juce::Identifier startProperty { "Start" };
const juce::Identifier endProperty { "End" };
const juce::Identifier bypassProperty { "Bypass" };

const char* const moduleTags[] = { "Gate", "DeEsser", "Equalizer", "Compressor" };
const char* const offsetIds[]
    = { ParameterId::gateOffset, ParameterId::deEsserOffset, ParameterId::eqOffset, ParameterId::compressorOffset };

std::vector<juce::String> equalizerIds()
{
    return EqualizerSettings::getParameterIds().all;
}

// The first child element whose tag matches, letter case ignored.
const juce::XmlElement* findChild (const juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;
    return nullptr;
}

// A number from a preset: single precision, as the parameters hold it. Text that is no number, "nan", "inf"
// and values beyond single precision cannot be used: they read as missing and are counted in unusable.
std::optional<double> readNumber (const juce::String& text, int& unusable)
{
    auto rest = text.getCharPointer();
    const auto value = (double)(float)juce::CharacterFunctions::readDoubleValue (rest);
    if (!std::isfinite (value) || !rest.findEndOfWhitespace().isEmpty() || !text.containsAnyOf ("0123456789"))
    {
        ++unusable;
        return std::nullopt;
    }
    return value;
}

std::optional<double> readNumberAttribute (const juce::XmlElement& element, const juce::String& name, int& unusable)
{
    if (!element.hasAttribute (name))
        return std::nullopt;
    return readNumber (element.getStringAttribute (name), unusable);
}

// A value the preset always sets: a missing one reads as 0; an unusable one gives nothing (counted in unusable),
// so that its setting keeps its value.
std::optional<double> readNumberOrZero (const juce::XmlElement& element, const juce::String& name, int& unusable)
{
    if (!element.hasAttribute (name))
        return 0.0;
    return readNumber (element.getStringAttribute (name), unusable);
}

// Writes a plain value the way a parameter's value in the state tree does: clamped by the normalisation,
// snapped by the parameter, and the host told.
void writePlainValue (juce::RangedAudioParameter& parameter, double value)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 ((float)value));
}

float plainValue (juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}
} // namespace

//==============================================================================
juce::ValueTree OlvaneAudioProcessor::createPresetTree()
{
    juce::ValueTree preset (pluginPresetType);
    preset.appendChild (createGatePresetTree(), nullptr);
    preset.appendChild (createDeEsserPresetTree(), nullptr);
    preset.appendChild (createEqualizerPresetTree(), nullptr);
    preset.appendChild (createCompressorPresetTree(), nullptr);
    preset.setProperty (ParameterId::volumeKnob, (double)apvts.getRawParameterValue (ParameterId::volumeKnob)->load(),
                        nullptr);
    preset.setProperty (ParameterId::olvane, (double)apvts.getRawParameterValue (ParameterId::olvane)->load(), nullptr);
    return preset;
}

juce::ValueTree OlvaneAudioProcessor::createGatePresetTree()
{
    juce::ValueTree tree ("Gate");
    tree.appendChild (createGateParametersTree(), nullptr);
    tree.appendChild (createGateMappingsTree(), nullptr);
    return tree;
}

juce::ValueTree OlvaneAudioProcessor::createDeEsserPresetTree()
{
    juce::ValueTree tree ("DeEsser");
    tree.appendChild (createDeEsserParametersTree(), nullptr);
    tree.appendChild (createDeEsserMappingsTree(), nullptr);
    return tree;
}

juce::ValueTree OlvaneAudioProcessor::createEqualizerPresetTree()
{
    juce::ValueTree tree ("Equalizer");
    tree.appendChild (createEqualizerParametersTree(), nullptr);
    tree.appendChild (createEqualizerMappingsTree(), nullptr);
    return tree;
}

juce::ValueTree OlvaneAudioProcessor::createCompressorPresetTree()
{
    juce::ValueTree tree ("Compressor");
    tree.appendChild (createCompressorParametersTree(), nullptr);
    tree.appendChild (createCompressorMappingsTree(), nullptr);
    return tree;
}

namespace
{
template <typename Ids>
juce::ValueTree snappedParametersTree (juce::AudioProcessorValueTreeState& apvts, const char* type, const Ids& ids,
                                       const char* bypassId)
{
    juce::ValueTree tree (type);
    for (const auto& id : ids)
        if (auto* parameter = apvts.getParameter (id))
            tree.setProperty (id, (double)plainValue (*parameter), nullptr);
    tree.setProperty (bypassId, (double)apvts.getRawParameterValue (bypassId)->load(), nullptr);
    return tree;
}
} // namespace

juce::ValueTree OlvaneAudioProcessor::createGateParametersTree()
{
    return snappedParametersTree (apvts, "GateParameters", gateParameterIds, ParameterId::gateBypass);
}

juce::ValueTree OlvaneAudioProcessor::createDeEsserParametersTree()
{
    return snappedParametersTree (apvts, "DeEsserParameters", deEsserParameterIds, ParameterId::deEsserBypass);
}

juce::ValueTree OlvaneAudioProcessor::createCompressorParametersTree()
{
    return snappedParametersTree (apvts, "CompressorParameters", compressorParameterIds, ParameterId::compressorBypass);
}

juce::ValueTree OlvaneAudioProcessor::createEqualizerParametersTree()
{
    juce::ValueTree tree ("EqualizerParameters");
    for (const auto& id : equalizerIds())
        if (auto* value = apvts.getRawParameterValue (id))
            tree.setProperty (id, (double)value->load(), nullptr);
    tree.setProperty (ParameterId::eqBypass, (double)apvts.getRawParameterValue (ParameterId::eqBypass)->load(),
                      nullptr);
    return tree;
}

namespace
{
template <typename Ids>
juce::ValueTree mappingsTree (OlvaneAudioProcessor& processor, const char* type, const Ids& ids, const char* offsetId)
{
    juce::ValueTree tree (type);
    {
        const juce::ScopedLock lock (processor.mappingLock);
        for (const auto& id : ids)
            tree.appendChild (OlvaneAudioProcessor::createParameterMappingTree (processor.mappingRanges,
                                                                                processor.mappingEnabled, id),
                              nullptr);
    }
    tree.setProperty (offsetId, (double)processor.apvts.getRawParameterValue (offsetId)->load(), nullptr);
    return tree;
}
} // namespace

juce::ValueTree OlvaneAudioProcessor::createGateMappingsTree()
{
    return mappingsTree (*this, "GateMappings", gateParameterIds, ParameterId::gateOffset);
}

juce::ValueTree OlvaneAudioProcessor::createDeEsserMappingsTree()
{
    return mappingsTree (*this, "DeEsserMappings", deEsserParameterIds, ParameterId::deEsserOffset);
}

juce::ValueTree OlvaneAudioProcessor::createEqualizerMappingsTree()
{
    return mappingsTree (*this, "EqualizerMappings", equalizerIds(), ParameterId::eqOffset);
}

juce::ValueTree OlvaneAudioProcessor::createCompressorMappingsTree()
{
    return mappingsTree (*this, "CompressorMappings", compressorParameterIds, ParameterId::compressorOffset);
}

juce::ValueTree OlvaneAudioProcessor::createParameterMappingTree (const MappingRangeTable& ranges,
                                                                  const juce::HashMap<juce::String, bool>& enabled,
                                                                  const juce::String& id)
{
    const auto range = ranges.contains (id) ? ranges[id] : ModdedNormalisableRange<float> (0.0f, 1.0f);

    juce::ValueTree mapping (parameterMappingType);
    mapping.setProperty (idProperty, id, nullptr);
    mapping.setProperty (startProperty, (double)range.start, nullptr);
    mapping.setProperty (endProperty, (double)range.end, nullptr);
    mapping.setProperty (bypassProperty, enabled.contains (id) && enabled[id], nullptr);
    return mapping;
}

//==============================================================================
void OlvaneAudioProcessor::resetAllMappings()
{
    writeMappings (
        [] (MappingRangeTable& ranges, juce::HashMap<juce::String, bool>& enabled)
        {
            ranges.clear();
            Gate::addMappingRanges (ranges);
            Deesser::addMappingRanges (ranges);
            Equalizer::addMappingRanges (ranges);
            Compressor::addMappingRanges (ranges);
            for (MappingRangeTable::Iterator entry (ranges); entry.next();)
                enabled.set (entry.getKey(), false);
        });
}

void OlvaneAudioProcessor::resetModuleMappings (int module)
{
    writeMappings (
        [module] (MappingRangeTable& ranges, juce::HashMap<juce::String, bool>& enabled)
        {
            const auto disable = [&enabled] (const auto& ids)
            {
                for (const auto& id : ids)
                    enabled.set (id, false);
            };

            switch (module)
            {
            case gateModule:
                Gate::addMappingRanges (ranges);
                disable (gateParameterIds);
                break;
            case deEsserModule:
                Deesser::addMappingRanges (ranges);
                disable (deEsserParameterIds);
                break;
            case equalizerModule:
                Equalizer::addMappingRanges (ranges);
                for (const auto& parameter : EqualizerSettings::getParameters())
                    enabled.set (parameter->getParameterID(), false);
                break;
            case compressorModule:
                Compressor::addMappingRanges (ranges);
                disable (compressorParameterIds);
                break;
            default:
                break;
            }
        });
}

int OlvaneAudioProcessor::loadPreset (const juce::XmlElement& element)
{
    // Setting OLVANE here must not run the macro.
    const ScopedMacroMute mute (this, true);
    int unusable = 0;

    if (element.getTagName().equalsIgnoreCase (pluginPresetType.toString()))
    {
        resetAllMappings();

        for (const auto* tag : moduleTags)
            if (const auto* module = findChild (element, tag))
                unusable += loadModulePreset (*module);

        // A missing value gives 0, not the default; an unusable one leaves the parameter as it is.
        for (const auto* id : { ParameterId::volumeKnob, ParameterId::olvane })
            if (auto* parameter = apvts.getParameter (id))
                if (const auto value = readNumberOrZero (element, id, unusable))
                    writePlainValue (*parameter, *value);
        return unusable;
    }

    for (int module = 0; module < 4; ++module)
    {
        if (element.getTagName().equalsIgnoreCase (moduleTags[module]))
        {
            resetModuleMappings (module);
            return loadModulePreset (element);
        }
    }
    return unusable;
}

int OlvaneAudioProcessor::loadModulePreset (const juce::XmlElement& element)
{
    const auto tag = element.getTagName();
    int unusable = 0;

    if (const auto* mappings = findChild (element, tag + "Mappings"))
    {
        writeMappings (
            [mappings, &unusable] (MappingRangeTable& ranges, juce::HashMap<juce::String, bool>& enabledFlags)
            {
                for (auto* child : mappings->getChildIterator())
                {
                    if (child->getTagName() != parameterMappingType.toString())
                        continue;

                    // A missing Start or End gives 0; an unusable one keeps the table's value.
                    const auto id = child->getStringAttribute (idProperty);
                    const auto known = ranges.contains (id);
                    const auto start = (float)readNumberOrZero (*child, startProperty.toString(), unusable)
                                           .value_or (known ? (double)ranges[id].start : 0.0);
                    const auto end = (float)readNumberOrZero (*child, endProperty.toString(), unusable)
                                         .value_or (known ? (double)ranges[id].end : 0.0);
                    const auto enabled = child->hasAttribute (bypassProperty.toString())
                        && (bool)juce::var (child->getStringAttribute (bypassProperty));

                    ranges.set (id, ModdedNormalisableRange<float> (start, end, 0.0f, 1.0f, false));
                    enabledFlags.set (id, enabled);
                }
            });

        // At most one offset: the first the element carries, set without running the macro.
        for (const auto* offsetId : offsetIds)
        {
            const auto value = readNumberAttribute (*mappings, offsetId, unusable);
            if (!value.has_value())
                continue;
            if (auto* offset = apvts.getParameter (offsetId))
            {
                const ScopedMacroMute mute (this, false, offsetId);
                writePlainValue (*offset, *value);
            }
            break;
        }
    }

    // An element with more attributes than there are parameters is no preset's, and it is skipped: JUCE reaches
    // an attribute by its position only, so walking a long list would take time growing with its square.
    const auto* parameters = findChild (element, tag + "Parameters");
    if (parameters != nullptr && parameters->getNumAttributes() <= getParameters().size())
    {
        // The processor keeps listening: a new de-esser threshold relinks the de-esser times before the element's
        // own times, which follow it, are applied.
        for (int i = 0, count = parameters->getNumAttributes(); i < count; ++i)
        {
            auto* parameter = apvts.getParameter (parameters->getAttributeName (i));
            if (parameter == nullptr)
                continue;
            if (const auto value = readNumber (parameters->getAttributeValue (i), unusable))
                writePlainValue (*parameter, *value);
        }
    }

    moduleChangedBroadcaster.sendChangeMessage();
    presetChangedBroadcaster.sendChangeMessage();
    stateChangedBroadcaster.sendChangeMessage();

    // The editor's knobs and its one-knob setup window follow on the message thread; a load on another thread
    // leaves that part to it.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (auto* link = findEditorLink())
            syncEditorWithParameters (*link);
    }
    else
    {
        {
            const juce::ScopedLock lock (stateLock);
            pendingEditorState.editorNeedsSync = true;
        }
        editorStateCall.triggerAsyncUpdate();
    }
    return unusable;
}

void OlvaneAudioProcessor::syncEditorWithParameters (OlvaneEditorLink& link)
{
    // Knobs take their parameter's full range, continuous, and its value, without notifying anybody.
    const auto sync = [this] (juce::Slider* knob, const juce::String& id)
    {
        auto* parameter = apvts.getParameter (id);
        if (knob == nullptr || parameter == nullptr)
            return;
        const auto& range = parameter->getNormalisableRange();
        knob->setRange (range.start, range.end, 0.0);
        knob->setValue (plainValue (*parameter), juce::dontSendNotification);
    };

    for (const auto& id : gateParameterIds)
        sync (link.getGateKnobForParameter (id), id);
    for (const auto& id : deEsserParameterIds)
        sync (link.getDeEsserKnobForParameter (id), id);
    for (const auto& id : compressorParameterIds)
        sync (link.getCompressorKnobForParameter (id), id);

    link.mappingTablesLoaded();
}
