// Arbitrary bytes as a preset file: decoded as the preset bars decode files, parsed, then applied as a whole
// preset and as a module preset.
#include "FuzzSupport.h"

#include "processor/StateBlock.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& fixture = fuzzsupport::fixture();
    const auto text = juce::String::createStringFromData (data, (int)juce::jmin (size, (size_t)(1 << 20)));
    if (const auto xml = parsePresetXml (text))
    {
        fixture.processor->loadPreset (*xml);
        fixture.checkOutput();
        fixture.processor->loadModulePreset (*xml);
        fixture.checkOutput();
    }
    fixture.reset();
    return 0;
}
