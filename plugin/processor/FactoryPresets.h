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

// The factory presets in the order the preset bar registers them. The list is empty until the preset texts are
// compiled into the plug-in.
std::vector<FactoryPreset> getOlvaneFactoryPresets();
