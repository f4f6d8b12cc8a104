// The audio thread never waits on the editor: with the editor open in its busiest view and the message thread
// stalled, blocks keep being processed at their real-time pace, without allocating.
#include "editor/PluginEditor.h"
#include "plugin/support/InjectedInput.h"
#include "support/AllocationCounter.h"
#include "support/TestLabels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;
constexpr int blocksDue = 50; // 500 ms of blocks

void fillVoice (juce::AudioBuffer<float>& block, int offset)
{
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            const auto t = (float)(offset + i) / (float)sampleRate;
            block.setSample (channel, i,
                             0.2f * std::sin (2.0f * juce::MathConstants<float>::pi * 140.0f * t)
                                 + 0.05f * std::sin (2.0f * juce::MathConstants<float>::pi * 5200.0f * t));
        }
}
} // namespace

QUILLON_TEST_LABELS (EditorAudioThread, realtime);
QUILLON_TEST_LABELS (EditorOpenClose, realtime);

TEST (EditorAudioThread, BlocksKeepTheirPaceWhileTheMessageThreadStalls)
{
    OlvaneAudioProcessor processor;
    processor.isOn = true; // the spectrum and the panels' meters run
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    testsupport::DesktopWindow window (*editor);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    // A few blocks first, so that first-time work (the graph's buffers) is done.
    for (int i = 0; i < 4; ++i)
    {
        fillVoice (block, i * blockSize);
        processor.processBlock (block, midi);
    }

    std::atomic<int> processed { 0 };
    std::atomic<long> allocations { -1 };
    juce::WaitableEvent audioDone;
    std::thread audio (
        [&]
        {
            const ScopedAllocationCount count;
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < blocksDue; ++i)
            {
                std::this_thread::sleep_until (start + std::chrono::microseconds (10000 * i));
                fillVoice (block, (i + 4) * blockSize);
                processor.processBlock (block, midi);
                processed.fetch_add (1);
            }
            allocations = count.count();
            audioDone.signal();
        });

    // The message thread stalls: nothing of the editor (timers, repaints, asynchronous updates) runs until the
    // audio thread has gone through all the blocks due. A wait on the editor would stall it for the ten seconds.
    const auto finishedDuringStall = audioDone.wait (10000);
    const auto processedDuringStall = processed.load();
    audio.join();

    EXPECT_TRUE (finishedDuringStall);
    EXPECT_GE (processedDuringStall, 45);
    if (ScopedAllocationCount::available())
    {
        EXPECT_EQ (allocations.load(), 0);
    }

    // The editor catches up afterwards.
    auto& olvaneEditor = dynamic_cast<OlvaneAudioProcessorEditor&> (*editor);
    olvaneEditor.timerCallback();
    EXPECT_GT (olvaneEditor.getLevelMeter (4).level, -60.0f);
}

// Opening and closing the editor while another thread processes and automates parameters, as hosts do: nothing
// of a closed editor may be touched afterwards (AddressSanitizer and ThreadSanitizer builds check).
TEST (EditorOpenClose, FiftyTimesWhileAnotherThreadProcessesAndAutomates)
{
    OlvaneAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;
            auto* macro = processor.apvts.getParameter (ParameterId::olvane);
            auto* volume = processor.apvts.getParameter (ParameterId::volumeKnob);
            for (int i = 0; running.load(); ++i)
            {
                macro->setValueNotifyingHost ((float)(i % 20) / 20.0f);
                volume->setValueNotifyingHost ((float)(i % 7) / 7.0f);
                fillVoice (block, i * blockSize);
                processor.processBlock (block, midi);
                blocks.fetch_add (1);
                std::this_thread::yield();
            }
        });

    for (int round = 0; round < 50; ++round)
    {
        processor.isOn = round % 2 == 0;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        {
            testsupport::DesktopWindow window (*editor);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            dynamic_cast<OlvaneAudioProcessorEditor&> (*editor).timerCallback();
        }
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    running = false;
    audio.join();
    EXPECT_GT (blocks.load(), 0);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}
