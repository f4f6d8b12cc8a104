// The editor's cost: the message thread's CPU time while the editor is on screen (under an X server; Xvfb in
// CI) and an audio thread processes a voice-like signal in real time at 48000 Hz in 480-sample blocks.
// The busiest case is the Pro view at 100% with the mouse over the spectrum, which then draws its peak hold
// too. Every view and scale is measured; the figure is the median of the runs, as a share of one core.
//
//   build/bin/bench_plugin_editor_cost [--seconds 10] [--runs 5] [--only pro-100]
//
// Under callgrind, the instructions the message thread runs while measuring are the stable figure (the setup
// is left out):
//   valgrind --tool=callgrind --collect-atstart=no --separate-threads=yes \
//     build/bin/bench_plugin_editor_cost --seconds 5 --runs 1 --only pro-100
#include "VoiceSignal.h"
#include "editor/PluginEditor.h"
#include "x11/WindowManagerAtoms.h"

#include <valgrind/callgrind.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace juce
{
// JUCE's own loop step (juce_events, Linux): with false it waits in poll() until a message or an X event
// arrives.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;

// Runs the message loop the way a host's run loop does, waiting for events instead of polling:
// MessageManager::runDispatchLoopUntil wakes every millisecond when idle, which would cost the thread about
// 3% of a core by itself. The editor's timers fire at least every 41 ms, so the loop ends at most that late.
void runMessageLoopFor (double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}
constexpr int blockSize = 480;

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double)now.tv_sec + (double)now.tv_nsec * 1.0e-9;
}

// One run: the editor on the desktop, the audio thread running, the message loop measured for the given time.
double measureRun (bool pro, int scaleIndex, double seconds)
{
    OlvaneAudioProcessor processor;
    processor.isOn = pro;
    processor.editorScale = scaleIndex;
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    std::unique_ptr<OlvaneAudioProcessorEditor> editor (
        dynamic_cast<OlvaneAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);

    std::atomic<bool> running { true };
    std::thread audio (
        [&processor, &running]
        {
            const auto voice = olvanebench::makeVoiceSignal (sampleRate, (int)sampleRate * 2);
            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;
            auto due = std::chrono::steady_clock::now();
            for (int position = 0; running.load(); position = (position + blockSize) % voice.getNumSamples())
            {
                for (int channel = 0; channel < 2; ++channel)
                    block.copyFrom (channel, 0, voice, channel, position, blockSize);
                processor.processBlock (block, midi);
                due += std::chrono::microseconds (10000);
                std::this_thread::sleep_until (due);
            }
        });

    // Settle: the asynchronous scale, the first paints and the first spectrum frames.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (1000);
    if (pro)
    {
        const auto spectrum = editor->getSpectrum().getScreenBounds();
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (spectrum.getCentre().toFloat());
    }
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);

    CALLGRIND_TOGGLE_COLLECT;
    const auto startWall = juce::Time::getMillisecondCounterHiRes();
    const auto start = threadCpuSeconds();
    runMessageLoopFor (seconds);
    const auto used = threadCpuSeconds() - start;
    const auto wallSeconds = (juce::Time::getMillisecondCounterHiRes() - startWall) / 1000.0;
    CALLGRIND_TOGGLE_COLLECT;

    running = false;
    audio.join();
    editor.reset();
    return 100.0 * used / wallSeconds;
}
} // namespace

int main (int argc, char** argv)
{
    double seconds = 10.0;
    int runs = 5;
    juce::String only;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String option (argv[i]), value (argv[i + 1]);
        if (option == "--seconds")
            seconds = juce::jmax (0.5, value.getDoubleValue());
        else if (option == "--runs")
            runs = juce::jmax (1, value.getIntValue());
        else if (option == "--only")
            only = value;
    }

    // Without an X server JUCE puts the editor on no desktop and draws nothing: the figures would measure an
    // editor nobody sees.
    if (!internWindowManagerAtoms())
    {
        const auto* display = std::getenv ("DISPLAY");
        std::cerr << "bench_plugin_editor_cost needs an X server, and "
                  << (display != nullptr && *display != 0
                          ? "the display \"" + std::string (display) + "\" does not open"
                          : std::string ("DISPLAY is not set"))
                  << " (source tools/display.sh to start Xvfb)." << std::endl;
        return 1;
    }
    // The processor creates its preset folder under Documents: keep that away from the user's own.
    const auto home = juce::File::createTempFile ("olvane-bench-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const SharedDefaultLook defaultLook;

    std::cout << "view   scale  message thread, % of one core (median of " << runs << " x " << seconds << " s)\n";
    for (auto pro : { true, false })
        for (int scale = 0; scale < EditorScaleIndex::count; ++scale)
        {
            const juce::String scaleText (EditorScaleIndex::menuTexts[(size_t)scale]);
            const auto name = juce::String (pro ? "pro-" : "easy-") + scaleText.dropLastCharacters (1);
            if (only.isNotEmpty() && name != only)
                continue;
            std::vector<double> figures;
            for (int run = 0; run < runs; ++run)
                figures.push_back (measureRun (pro, scale, seconds));
            std::sort (figures.begin(), figures.end());
            std::cout << (pro ? "Pro    " : "Easy   ") << scaleText.paddedRight (' ', 6) << " "
                      << juce::String (figures[figures.size() / 2], 2) << "  (min " << juce::String (figures.front(), 2)
                      << ", max " << juce::String (figures.back(), 2) << ")" << std::endl;
        }
    home.deleteRecursively();
    return 0;
}
