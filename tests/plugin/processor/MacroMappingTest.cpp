// The macro knob: which parameters follow it and when, the de-esser time link, and the mapping tables changing
// under a macro that runs on another thread.
#include "PresetTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/TestLabels.h"

#include <map>
#include <random>
#include <thread>
#include <vector>

namespace
{
struct GestureCounter : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    std::map<int, int> begins, ends;
};

int indexOf (OlvaneAudioProcessor& processor, const juce::String& id)
{
    return processor.apvts.getParameter (id)->getParameterIndex();
}
} // namespace

QUILLON_TEST_LABELS (MacroMapping, realtime);

// The threshold is mapped linearly over the module position. The expectations below imply that the
// gate offset is twice the OLVANE position minus one, and that the position equals (offset + 1) /
// 2.
TEST (MacroMapping, MovesEnabledParametersWithTheEditorOpenOrClosed)
{
    EditableProcessor processor;
    processor.setMapping (ParameterId::gateThreshold, -40.0f, -10.0f, true);

    // Position 0.3 gives an offset of 2 * 0.3 - 1 = -0.4 and a threshold of -40 + 30 * 0.3 = -31.
    processor.set (ParameterId::olvane, 0.3f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateOffset), -0.4f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -31.0f);

    auto* editor = processor.openEditor();
    ASSERT_NE (editor, nullptr);
    // With the editor open, the same rule holds: 0.75 gives an offset of 0.5 and a threshold of
    // -40 + 22.5 = -17.5.
    processor.set (ParameterId::olvane, 0.75f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateOffset), 0.5f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -17.5f);
    // The threshold knob shows the module's position; modules without an enabled parameter keep theirs.
    EXPECT_DOUBLE_EQ (editor->gateKnobs[0].getValue(), 0.75);
    // Neither the compressor nor the equaliser has an enabled mapping here, so OLVANE leaves their
    // offsets at 0. It does not write 2 * 0.75 - 1 = 0.5 to them.
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorOffset), 0.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::eqOffset), 0.0f);

    processor.closeEditor();
    // After the editor closes, position 0 still gives an offset of -1 and the bottom of the range,
    // -40.
    processor.set (ParameterId::olvane, 0.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateOffset), -1.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -40.0f);
}

TEST (MacroMapping, AnOffsetMovesItsModuleAndRewritesTheOthers)
{
    EditableProcessor processor;
    processor.setMapping (ParameterId::gateThreshold, -40.0f, -10.0f, true);
    processor.setMapping (ParameterId::compressorRatio, 2.0f, 6.0f, true);
    processor.openEditor();

    // Offset 0 is position 0.5, so the ratio lands in the middle of 2..6, at 4.
    processor.set (ParameterId::compressorOffset, 0.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorRatio), 4.0f);

    // This hand-set ratio is lost at the next gate offset change. Moving one module's offset
    // writes the mapped parameters of every module from that module's own offset, so the ratio
    // goes back to 4 while the compressor offset stays 0.
    processor.set (ParameterId::compressorRatio, 9.0f); // by hand
    processor.set (ParameterId::gateOffset, 1.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -10.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorOffset), 0.0f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::compressorRatio), 4.0f);
}

TEST (MacroMapping, ChoicesSnapBoolsStayAndTheEmptyIdLeavesOffsets)
{
    EditableProcessor processor;
    processor.setMapping ("EQ_BAND_TYPE_0", 0.0f, 4.0f, true);
    processor.setMapping (ParameterId::eqBypassSwitch, 0.0f, 1.0f, true);
    processor.setMapping ("FFT_BYPASS", 0.0f, 1.0f, true);
    processor.openEditor();

    processor.set (ParameterId::eqOffset, 0.2f); // position 0.6: 2.4 gives index 2
    EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_TYPE_0"), 2.0f);
    processor.set (ParameterId::eqOffset, 0.3f); // position 0.65: 2.6 gives index 3
    EXPECT_FLOAT_EQ (processor.value ("EQ_BAND_TYPE_0"), 3.0f);
    // Both booleans have enabled 0..1 mappings, yet they stay 0 at position 0.65. Only numeric and
    // choice parameters follow.
    EXPECT_FLOAT_EQ (processor.value (ParameterId::eqBypassSwitch), 0.0f);
    EXPECT_FLOAT_EQ (processor.value ("FFT_BYPASS"), 0.0f);

    // Position 0.5 gives an equaliser offset of 2 * 0.5 - 1 = 0.
    processor.set (ParameterId::olvane, 0.5f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::eqOffset), 0.0f);
    processor.set (ParameterId::eqOffset, 0.6f);
    {
        // OLVANE changes, the offsets do not follow: only a change of OLVANE itself moves them.
        const ScopedMacroMute mute (&processor, true);
        processor.set (ParameterId::olvane, 0.9f);
    }
    // An empty id does not rewrite the offsets. Without that rule the equaliser offset would
    // become 2 * 0.9 - 1 = 0.8 instead of keeping 0.6.
    processor.applyMacro ({});
    EXPECT_FLOAT_EQ (processor.value (ParameterId::eqOffset), 0.6f);
}

TEST (MacroMapping, EntryWithoutFlagFollowsAndOffsetsNeverFollow)
{
    EditableProcessor processor;
    {
        // The tables are written directly under the mapping lock, bypassing setMapping. This sets
        // up the two states that setMapping would not produce.
        const juce::ScopedLock lock (processor.mappingLock);
        processor.mappingRanges.set (ParameterId::gateAttack, ModdedNormalisableRange<float> (10.0f, 20.0f));
        // An entry with a range but no flag still follows the macro, as the test name states.
        processor.mappingEnabled.remove (ParameterId::gateAttack);
        // An offset parameter gets its own enabled range here. The test expects offsets never to
        // follow such an entry.
        processor.mappingRanges.set (ParameterId::eqOffset, ModdedNormalisableRange<float> (-1.0f, -1.0f));
        processor.mappingEnabled.set (ParameterId::eqOffset, true);
    }
    processor.openEditor();

    processor.set (ParameterId::gateOffset, 0.0f);
    // Position 0.2 gives a gate offset of -0.6, and the attack becomes 10 + 10 * 0.2 = 12. The
    // equaliser offset stays 0; it becomes neither -0.6 nor -1 from its own -1..-1 range.
    processor.set (ParameterId::olvane, 0.2f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateOffset), -0.6f);
    EXPECT_NEAR (processor.value (ParameterId::gateAttack), 12.0f, 1.0e-4f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::eqOffset), 0.0f);
}

TEST (MacroMapping, OverflowingRangeNeverReachesAParameter)
{
    EditableProcessor processor;
    // The span of 6e38 exceeds the float maximum of about 3.4e38. Computing start plus span times
    // position directly would give infinity, so the test requires a finite value in both plain and
    // normalised form.
    processor.setMapping (ParameterId::compressorThreshold, -3.0e38f, 3.0e38f, true);
    processor.openEditor();
    processor.set (ParameterId::compressorOffset, 0.5f);
    EXPECT_TRUE (std::isfinite (processor.value (ParameterId::compressorThreshold)));
    EXPECT_TRUE (std::isfinite (processor.apvts.getParameter (ParameterId::compressorThreshold)->getValue()));
}

TEST (MacroMapping, DeesserTimesFollowTheThresholdEachInOneGesture)
{
    struct Row
    {
        float threshold, attack, release;
    };
    const Row rows[] = { { -60, 0, 0 },   { -48, 2, 2 },   { -36, 8, 11 }, { -30, 13, 19 },
                         { -18, 25, 42 }, { -12, 32, 58 }, { -6, 41, 78 }, { 0, 50, 100 } };

    // The de-esser time link runs from the threshold alone, with no mapping and no editor.
    EditableProcessor processor; // no editor needed
    GestureCounter gestures;
    processor.addListener (&gestures);
    const auto attack = indexOf (processor, ParameterId::deEsserAttack);
    const auto release = indexOf (processor, ParameterId::deEsserRelease);

    int writes = 0;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.threshold);
        // A different threshold is written first, so the row's own value is always a change from
        // the current one. Each of the two writes counts, which is why writes grows by 2.
        processor.set (ParameterId::deEsserThreshold, row.threshold == -18 ? -17.0f : -59.0f);
        processor.set (ParameterId::deEsserThreshold, row.threshold);
        writes += 2;
        EXPECT_FLOAT_EQ (processor.value (ParameterId::deEsserAttack), row.attack);
        EXPECT_FLOAT_EQ (processor.value (ParameterId::deEsserRelease), row.release);
        // Every threshold write, including the preparatory one, gives exactly one begin and one
        // end on the attack and on the release.
        EXPECT_EQ (gestures.begins[attack], writes);
        EXPECT_EQ (gestures.ends[attack], writes);
        EXPECT_EQ (gestures.begins[release], writes);
        EXPECT_EQ (gestures.ends[release], writes);
    }
    processor.removeListener (&gestures);
}

TEST (MacroMapping, OffsetWritesByTheMacroAreGestures)
{
    EditableProcessor processor;
    processor.setMapping (ParameterId::gateThreshold, -40.0f, -10.0f, true);
    processor.setMapping (ParameterId::gateRange, -40.0f, -10.0f, true);
    processor.openEditor();
    GestureCounter gestures;
    processor.addListener (&gestures);

    // Two gate parameters are mapped, and position 0.8 moves the gate offset. That offset write
    // must come in balanced begin/end pairs, at least one of each.
    processor.set (ParameterId::olvane, 0.8f);
    const auto offset = indexOf (processor, ParameterId::gateOffset);
    EXPECT_GE (gestures.begins[offset], 1);
    EXPECT_EQ (gestures.begins[offset], gestures.ends[offset]);
    // The mapped parameters themselves are written without a gesture.
    EXPECT_EQ (gestures.begins[indexOf (processor, ParameterId::gateThreshold)], 0);
    processor.removeListener (&gestures);
}

// A host moves the knob on its own thread while the message thread replaces the tables again and again.
TEST (MacroMapping, TablesReplacedWhileTheMacroRunsElsewhere)
{
    EditableProcessor processor;
    processor.openEditor();
    const auto presets = getOlvaneFactoryPresets();
    ASSERT_FALSE (presets.empty());

    std::atomic<bool> stop { false };
    std::thread automation (
        [&]
        {
            // The fixed seed makes the automation sequence repeat from run to run.
            std::mt19937 random (7);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            auto* macro = processor.apvts.getParameter (ParameterId::olvane);
            auto* offset = processor.apvts.getParameter (ParameterId::eqOffset);
            while (!stop.load())
            {
                // The automation thread writes OLVANE and the equaliser offset as fast as it can,
                // racing against the preset loads below.
                macro->setValueNotifyingHost (value (random));
                offset->setValueNotifyingHost (value (random));
            }
        });

    // For 700 ms this thread cycles through the factory presets, loading each one and refreshing
    // every parameter. Each load replaces the mapping tables while the macro runs.
    const auto until = juce::Time::getMillisecondCounter() + 700;
    for (size_t i = 0; juce::Time::getMillisecondCounter() < until; ++i)
    {
        const auto& preset = presets[i % presets.size()];
        // A preset that does not parse as XML is skipped, and the refresh still runs.
        if (auto xml = juce::parseXML (juce::String::fromUTF8 ((const char*)preset.data, (int)preset.size)))
            processor.loadPreset (*xml);
        processor.refreshAll();
    }
    stop.store (true);
    automation.join();

    // After the race, no parameter may hold NaN or infinity.
    for (auto* parameter : processor.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue()));
}

// A host that delivers parameter changes on its audio thread runs the macro and the time link there.
TEST (MacroMapping, MacroOnAnAudioThreadAllocatesNothing)
{
    // When the allocation counter cannot hook the allocator, the test skips rather than passing on
    // a count it cannot take.
    if (!ScopedAllocationCount::available())
        GTEST_SKIP() << "the sanitizer owns the allocator";

    EditableProcessor processor;
    processor.setMapping (ParameterId::gateThreshold, -40.0f, -10.0f, true);
    // The de-esser threshold and a choice parameter are mapped as well. This way the time link and
    // the choice snapping also run inside the counted loop.
    processor.setMapping (ParameterId::deEsserThreshold, -48.0f, -20.0f, true);
    processor.setMapping ("EQ_BAND_TYPE_4", 0.0f, 1.0f, true);
    processor.openEditor();

    long allocations = -1;
    std::thread audio (
        [&]
        {
            auto* macro = processor.apvts.getParameter (ParameterId::olvane);
            auto* deEsser = processor.apvts.getParameter (ParameterId::deEsserThreshold);
            macro->setValueNotifyingHost (0.1f); // first use of this thread's own state
            // Only the 40 writes in the loop are counted. The warm-up write above falls outside
            // the scope.
            ScopedAllocationCount count;
            for (int i = 0; i < 20; ++i)
            {
                macro->setValueNotifyingHost ((float)i / 20.0f);
                deEsser->setValueNotifyingHost ((float)(i % 7) / 7.0f);
            }
            allocations = count.count();
        });
    audio.join();

    EXPECT_EQ (allocations, 0);
    // The last macro write is 19 / 20 = 0.95, so the gate offset ends at -1 + 2 * 0.95 = 0.9.
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateOffset), -1.0f + 2.0f * 0.95f);
}

// A module preset without mappings (as the desktop program's equaliser files are) resets the module's mappings;
// the macro on a host thread must see the reset, not the tables before it.
TEST (MacroMapping, HostThreadSeesMappingsResetByAModulePreset)
{
    EditableProcessor processor;
    processor.setMapping (ParameterId::gateThreshold, -40.0f, -10.0f, true);
    processor.openEditor();

    // This gate preset sets a threshold of -50 and carries no mapping entries, so loading it
    // clears the gate's mappings.
    const auto gatePreset = juce::parseXML ("<Gate><GateParameters GATE_THRESHOLD=\"-50\"/></Gate>");
    processor.loadPreset (*gatePreset);
    ASSERT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -50.0f);

    // If the host thread still saw the old -40..-10 mapping, position 0.75 would move the
    // threshold to -17.5.
    std::thread host ([&] { processor.set (ParameterId::olvane, 0.75f); });
    host.join();
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -50.0f);
}

// Off the message thread, while the audio callback holds the callback lock, the macro moves its parameters
// whether or not an editor was ever open, and goes on after it closed.
TEST (MacroMapping, HostThreadMacroGoesOnWhenTheEditorCloses)
{
    EditableProcessor processor;
    processor.setMapping (ParameterId::gateThreshold, -40.0f, -10.0f, true);
    const auto moveOnHostThreadWhileCallbackLockIsBusy = [&processor] (float position)
    {
        // The calling thread holds the callback lock until the host thread finishes. If the macro
        // path waited on that lock, the join below would never return.
        const juce::ScopedLock busy (processor.getCallbackLock());
        std::thread host ([&] { processor.set (ParameterId::olvane, position); });
        host.join();
    };

    // Position 0.5 gives -40 + 30 * 0.5 = -25, even though no editor has been opened.
    moveOnHostThreadWhileCallbackLockIsBusy (0.5f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -25.0f);

    processor.openEditor();
    moveOnHostThreadWhileCallbackLockIsBusy (0.75f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -17.5f);

    processor.closeEditor();
    // Position 0.25 gives a threshold of -32.5 and an offset of 2 * 0.25 - 1 = -0.5.
    moveOnHostThreadWhileCallbackLockIsBusy (0.25f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -32.5f);
    EXPECT_FLOAT_EQ (processor.value (ParameterId::gateOffset), -0.5f);
}

namespace
{
// Hears parameter changes as a VST3 wrapper does: JUCE's drops every report made inside its own parameter
// callback (hostCallback, set here around the host's automation as the wrapper sets it). Lock-free and without
// allocation, as a wrapper's audio-thread side is.
struct WrapperLikeListener : public juce::AudioProcessorListener
{
    // Each slot starts at -1, meaning nothing has been heard. The vector is sized once, because
    // atomics cannot be copied when it grows.
    explicit WrapperLikeListener (int numParameters) : heard ((size_t)numParameters)
    {
        for (auto& value : heard)
            value.store (-1.0f);
    }
    // A report is dropped when it comes while this thread's flag is set, or when its index is out
    // of range.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (!hostCallback && juce::isPositiveAndBelow (index, (int)heard.size()))
            heard[(size_t)index].store (value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { }

    // The flag is per thread, so setting it on the audio thread does not hide reports made on any
    // other thread.
    static thread_local bool hostCallback;
    std::vector<std::atomic<float>> heard; // the last normalised value reported per index, -1: none
};
thread_local bool WrapperLikeListener::hostCallback = false;
} // namespace

// A host automates OLVANE on its audio thread, inside its parameter callback, then runs a block: the mapped
// parameters take the same values with the editor open and closed, the host hears the values the parameters
// hold, and the audio thread allocates nothing and never waits for the mapping lock, which another thread holds.
TEST (MacroMapping, AutomationGivesTheSameValuesWithTheEditorOpenOrClosed)
{
    // The last position is 0.8, and the offset and threshold expectations below are derived from
    // it.
    const float automation[] = { 0.1f, 0.9f, 0.35f, 0.6f, 0.05f, 0.8f };
    const char* const mapped[]
        = { ParameterId::gateThreshold, ParameterId::compressorRatio, "EQ_BAND_TYPE_0", ParameterId::deEsserThreshold };

    // The values are kept per mode, with index 0 for the editor closed and 1 for open, and
    // compared at the end.
    std::map<juce::String, float> valuesByMode[2];
    for (const auto editorOpen : { false, true })
    {
        SCOPED_TRACE (editorOpen ? "editor open" : "editor closed");
        EditableProcessor processor;
        processor.setMapping (ParameterId::gateThreshold, -40.0f, -10.0f, true);
        processor.setMapping (ParameterId::compressorRatio, 2.0f, 6.0f, true);
        processor.setMapping ("EQ_BAND_TYPE_0", 0.0f, 4.0f, true);
        processor.setMapping (ParameterId::deEsserThreshold, -48.0f, -20.0f, true);
        // The processor is prepared so that processBlock can run on the audio thread.
        processor.prepareToPlay (48000.0, 480);
        if (editorOpen)
            processor.openEditor();
        WrapperLikeListener host ((int)processor.getParameters().size());
        processor.addListener (&host);

        long allocations = -1;
        {
            // The test thread holds the mapping lock for the whole audio run. Any wait for it on
            // the audio thread would hang the join.
            const juce::ScopedLock mappingsBusy (processor.mappingLock);
            std::thread audio (
                [&]
                {
                    juce::AudioBuffer<float> buffer (2, 480);
                    buffer.clear();
                    juce::MidiBuffer midi;
                    auto* macro = processor.apvts.getParameter (ParameterId::olvane);
                    macro->setValueNotifyingHost (0.0f); // first use of this thread's own state
                    // One block runs before counting starts, so first-call setup in processBlock
                    // is not counted.
                    processor.processBlock (buffer, midi);
                    ScopedAllocationCount count;
                    for (const auto position : automation)
                    {
                        // The flag is set only around the automation write, as a wrapper's
                        // parameter callback would be. A change reported inside it is lost, so the
                        // mapped values must also be reported outside it.
                        WrapperLikeListener::hostCallback = true;
                        macro->setValueNotifyingHost (position);
                        WrapperLikeListener::hostCallback = false;
                        processor.processBlock (buffer, midi);
                    }
                    allocations = count.count();
                });
            audio.join();
        }
        // Without the allocation counter, the allocation check is dropped, but the values are
        // still compared.
        if (ScopedAllocationCount::available())
            EXPECT_EQ (allocations, 0);

        for (const auto* id : mapped)
        {
            SCOPED_TRACE (id);
            auto* parameter = processor.apvts.getParameter (id);
            valuesByMode[editorOpen ? 1 : 0][id] = processor.value (id);
            // The last normalised value the host heard for each mapped parameter must match the
            // value that parameter holds.
            EXPECT_FLOAT_EQ (host.heard[(size_t)parameter->getParameterIndex()].load(), parameter->getValue());
        }
        auto* gateOffset = processor.apvts.getParameter (ParameterId::gateOffset);
        // The heard value of 0.8 is the normalised gate offset for position 0.8, and the threshold
        // is -40 + 30 * 0.8 = -16.
        EXPECT_FLOAT_EQ (host.heard[(size_t)gateOffset->getParameterIndex()].load(), 0.8f);
        EXPECT_FLOAT_EQ (processor.value (ParameterId::gateThreshold), -40.0f + 30.0f * 0.8f);
        processor.removeListener (&host);
    }
    // Opening the editor must not change any mapped value: the closed and open runs must agree
    // exactly.
    EXPECT_EQ (valuesByMode[0], valuesByMode[1]);
}
