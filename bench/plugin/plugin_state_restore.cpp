// setStateInformation of the Olvane processor, as a host restores a project, for an ordinary state block and
// for crafted ones: a parameters element with 60000 attributes (650 KB) and 60000 levels of nesting behind a
// comment. Counter: ms_per_restore, the time of one restore including the work it posts to the message
// thread.
#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
juce::MemoryBlock blockAround (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int)text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock ordinaryState()
{
    OlvaneAudioProcessor processor;
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

juce::MemoryBlock manyAttributesState()
{
    juce::MemoryOutputStream attributes;
    for (int i = 0; i < 60000; ++i)
        attributes << " A" << i << "=\"" << i % 10 << "\"";
    return blockAround ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <SavingState2><PluginPreset OLVANE=\"0.5\"><Gate>"
                        "<GateParameters"
                        + attributes.toString() + "/></Gate></PluginPreset></SavingState2>");
}

juce::MemoryBlock hiddenNestingState()
{
    constexpr int levels = 60000;
    return blockAround ("<SavingState2><!--" + juce::String::repeatedString ("</a>", levels) + "-->"
                        + juce::String::repeatedString ("<a>", levels));
}

void restoreBenchmark (benchmark::State& state, juce::MemoryBlock (*makeBlock)())
{
    OlvaneAudioProcessor processor;
    const auto block = makeBlock();
    state.counters["bytes"] = (double)block.getSize();

    for (auto _ : state)
        processor.setStateInformation (block.getData(), (int)block.getSize());
}

void registerBenchmarks()
{
    const std::pair<const char*, juce::MemoryBlock (*)()> blocks[] = { { "ordinary", ordinaryState },
                                                                       { "attributes_60000", manyAttributesState },
                                                                       { "hidden_nesting_60000", hiddenNestingState } };
    for (const auto& [name, makeBlock] : blocks)
        benchmark::RegisterBenchmark ((juce::String ("setStateInformation/") + name).toRawUTF8(), restoreBenchmark,
                                      makeBlock)
            ->Unit (benchmark::kMillisecond);
}
} // namespace

int main (int argc, char** argv)
{
    // The processor creates its preset folder under Documents: keep that away from the user's own.
    const auto home = juce::File::createTempFile ("olvane-bench");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI juce;
        registerBenchmarks();
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    home.deleteRecursively();
    return 0;
}
