#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The XML of a state block, or null when the block is too short, carries another magic, has a length of 0 or
// less, or holds text that is no valid UTF-8 or does not parse.
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);

// Preset or state text parsed; null when it is no valid UTF-8, does not parse, or holds markup that no preset
// holds and the parser cannot take safely: a DOCTYPE, an entity reference other than the predefined and numeric
// ones, nesting deeper than a preset's, tens of thousands of attributes, or a processing instruction after the
// declaration. Every reader of outside XML text goes through it.
std::unique_ptr<juce::XmlElement> parsePresetXml (const juce::String& text);
