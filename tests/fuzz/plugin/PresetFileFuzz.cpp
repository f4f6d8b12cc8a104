// Arbitrary bytes as a preset file: decoded as the preset bars decode files, parsed, then applied as a whole
// preset and as a module preset; then the same bytes as a file through the readers of both preset bars.
#include "FuzzSupport.h"

#include "presets/MainPresetBrowser.h"
#include "presets/PresetBrowser.h"
#include "processor/StateBlock.h"

namespace
{
struct PresetBars
{
    PresetBars()
    {
        for (int module = 0; module < 4; ++module)
        {
            auto* bar = moduleBars.add (new PresetBrowser ("Fuzz", *fuzzsupport::fixture().processor));
            bar->copyPresetLists (fuzzsupport::fixture().processor->presetLibrary);
            bar->setModuleIndex (module);
        }
        wholeBar = std::make_unique<keffa_core::MainPresetBrowser> (*fuzzsupport::fixture().processor);
        file = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("olvane-fuzz-preset.xml");
    }

    juce::OwnedArray<PresetBrowser> moduleBars;
    std::unique_ptr<keffa_core::MainPresetBrowser> wholeBar;
    juce::File file;
};
} // namespace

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

    static PresetBars bars;
    if (bars.file.replaceWithData (data, size) || size == 0)
    {
        bars.wholeBar->loadPresetFile (bars.file);
        fixture.checkOutput();
        for (int module = 0; module < bars.moduleBars.size(); ++module)
        {
            auto* bar = bars.moduleBars[module];
            bar->loadModulePresetFile (bars.file, bar->getModuleTag());
            bar->loadModuleSection (bars.file, module % 2 == 0 ? juce::String() : bar->getModuleTag());
        }
        fixture.checkOutput();
        fixture.reset();
    }
    return 0;
}
