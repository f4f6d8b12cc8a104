#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// One compiled-in factory preset: its name and its XML text.
struct FactoryPreset
{
    juce::String name;
    const void* data = nullptr;
    size_t size = 0;
};

// The factory presets in the order the preset bar registers them. Their texts are written by
// tools/make_factory_presets.py into plugin/resources and compiled in.
std::vector<FactoryPreset> getOlvaneFactoryPresets();
