// The module panels on a running processor: injected mouse input on the panels reaches the processed sound.
#include "editor/ModulePanels.h"
#include "processor/PluginProcessor.h"
#include "support/InjectedInput.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Counts gesture begins and ends per parameter index. The other two callbacks are required
// overrides and do nothing. A std::map reads 0 for an index that never had a gesture.
struct GestureCounter : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }
    std::map<int, int> begins, ends;
};

class RunningProcessor
{
public:
    // Stereo in and out at 48 kHz in blocks of 512, prepared at construction so play can call
    // processBlock directly; the destructor releases it.
    RunningProcessor()
    {
        processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }
    ~RunningProcessor() { processor.releaseResources(); }

    // Plays a 1 kHz sine of the given level for the given time and returns the last block's output RMS in dB.
    float play (float levelDb, double seconds)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // The peak is the level's gain times the square root of 2, so the sine's RMS equals the
        // requested level: -40 dB gives a peak of 0.01414 and an RMS of 0.01.
        const auto amplitude = juce::Decibels::decibelsToGain (levelDb) * std::sqrt (2.0f);
        // The block count rounds up. 0.5 s is 24000 / 512 = 46.9, so 47 blocks; 1 / sampleRate is
        // one sample, so a single block.
        const auto blocks = (int)std::ceil (seconds * sampleRate / blockSize);
        for (int block = 0; block < blocks; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = amplitude
                    * (float)std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double)(phase + i)
                                       / sampleRate);
                buffer.setSample (0, i, sample);
                buffer.setSample (1, i, sample);
            }
            // phase carries across blocks and across calls, so the tone continues without a jump
            // when play is called again.
            phase += blockSize;
            // The buffer is refilled before each block and processed in place, so only the last
            // block's output remains to be measured.
            processor.processBlock (buffer, midi);
        }
        // Only channel 0 is measured, and silence is clamped to -200 dB in place of minus
        // infinity.
        return juce::Decibels::gainToDecibels (buffer.getRMSLevel (0, 0, blockSize), -200.0f);
    }

    float plain (const juce::String& id)
    {
        auto* parameter = processor.apvts.getParameter (id);
        // Converts the 0 to 1 value back to the parameter's own units, such as dB.
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    OlvaneAudioProcessor processor;
    juce::int64 phase = 0;
};
} // namespace

TEST (ModulePanelsEndToEnd, ThresholdDragOnTheGatePanelIsOneGestureAndGatesTheTone)
{
    RunningProcessor running;
    auto& processor = running.processor;
    // Set before the panel is built.
    processor.gateEditorAdvanced = true;
    GateEditor panel (processor);
    panel.setSize (345, 384);
    testsupport::DesktopWindow window (panel);
    testsupport::InjectedInput input (panel);
    GestureCounter gestures;
    processor.addListener (&gestures);

    // The default threshold (-58 dB) lets a -40 dB tone through.
    const auto open = running.play (-40.0f, 0.5);
    EXPECT_NEAR (open, -40.0f, 1.5f);

    auto& threshold = *panel.getKnobForParameter (ParameterId::gateThreshold);
    // A drag of 200 pixels upward from the knob's centre must lift the threshold above -30 dB,
    // over the -40 dB tone. The whole drag must count as exactly one gesture begin and one end.
    input.drag (threshold, threshold.getLocalBounds().getCentre().toFloat(), { 0.0f, -200.0f });
    const auto index = processor.apvts.getParameter (ParameterId::gateThreshold)->getParameterIndex();
    EXPECT_GT (running.plain (ParameterId::gateThreshold), -30.0f);
    EXPECT_EQ (gestures.begins[index], 1);
    EXPECT_EQ (gestures.ends[index], 1);

    // Above the tone the gate closes to its range (-12 dB).
    const auto gated = running.play (-40.0f, 1.0);
    // Once the threshold is above the tone, the output drops by the gate range: the gated level
    // minus the open level is close to that range's value.
    EXPECT_NEAR (gated - open, running.plain (ParameterId::gateRange), 1.5f);
    // gestures is declared after running and is destroyed first, so it must be removed from the
    // processor's listeners before then.
    processor.removeListener (&gestures);
}

TEST (ModulePanelsEndToEnd, BypassClickOnTheCompressorPanelBypassesFromTheNextBlock)
{
    RunningProcessor running;
    auto& processor = running.processor;
    CompressorEditor panel (processor);
    panel.setSize (345, 384);
    testsupport::DesktopWindow window (panel);
    testsupport::InjectedInput input (panel);
    // Module 3 is taken as the compressor; the test cannot go on without it.
    auto* compressor = processor.getModuleProcessor (3);
    ASSERT_NE (compressor, nullptr);

    // 0.05 s is 2400 / 512, so 5 blocks, enough for the compressor to have processed audio.
    running.play (-20.0f, 0.05);
    EXPECT_FALSE (compressor->bypassed.load());
    input.click (panel.bypassButton);
    // The click sets the bypass parameter at once, but the module's bypassed flag is set only by
    // the next processed block.
    EXPECT_EQ (running.plain (ParameterId::compressorBypass), 1.0f);
    running.play (-20.0f, 1.0 / sampleRate); // one block
    EXPECT_TRUE (compressor->bypassed.load());

    input.click (panel.bypassButton);
    running.play (-20.0f, 1.0 / sampleRate);
    EXPECT_FALSE (compressor->bypassed.load());
}

TEST (ModulePanelsEndToEnd, AmountKnobDragMovesTheOffsetAndTheMappedThresholdFollows)
{
    RunningProcessor running;
    auto& processor = running.processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    {
        const juce::ScopedLock lock (processor.mappingLock);
        processor.mappingRanges.set (ParameterId::compressorThreshold, ModdedNormalisableRange<float> (-40.0f, -10.0f));
        processor.mappingEnabled.set (ParameterId::compressorThreshold, true);
    }
    processor.publishMappings();

    // Set before the panel is built.
    processor.compressorEditorAdvanced = false;
    CompressorEditor panel (processor);
    panel.setSize (345, 384);
    testsupport::DesktopWindow window (panel);
    testsupport::InjectedInput input (panel);

    auto& knob = panel.amountKnob->getKnob();
    const auto before = running.plain (ParameterId::compressorOffset);
    // The knob's bounds reach past the amount knob's left edge; its centre lies at a third of the component.
    const auto centre = panel.amountKnob->getLocalBounds().getCentre().withX (panel.amountKnob->getWidth() / 3);
    input.drag (*panel.amountKnob, centre.toFloat(), { 0.0f, -100.0f });
    const auto offset = running.plain (ParameterId::compressorOffset);
    EXPECT_GT (offset, before + 0.2f);
    // The knob shows the offset in the parameter's own units.
    EXPECT_FLOAT_EQ ((float)knob.getValue(), offset);

    const auto position = processor.apvts.getParameter (ParameterId::compressorOffset)->getValue();
    // With the mapping from -40 to -10, the threshold is -40 plus 30 times the offset's 0 to 1
    // value: 0.75 gives -17.5 dB.
    EXPECT_NEAR (running.plain (ParameterId::compressorThreshold), -40.0f + 30.0f * position, 0.02f);
    // The processor is told about the editor while it still exists, before the unique_ptr deletes
    // it at the end of the scope.
    processor.editorBeingDeleted (editor.get());
}
