// The editor in a real window on the X server, driven through JUCE's own path (its timers, repaints and the
// window's paint) as a host runs it: after each step the pixels read back from the server must equal a fresh
// paint of the whole editor in the same state. A repaint rectangle beside what changed leaves pieces of earlier
// frames on screen, and a view switch that repaints only the children it shows leaves the other view's
// background; a single paint, as the screenshots make, shows neither.
#include "../../../tools/x11/WindowPixels.h"

#include "../../../bench/plugin/VoiceSignal.h"
#include "editor/PluginEditor.h"
#include "plugin/support/InjectedInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;

class EditorLiveWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        editor.reset (dynamic_cast<OlvaneAudioProcessorEditor*> (processor.createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        // The spectrum's peak display follows the real pointer: the window lies in the screen's bottom right
        // corner, where other tests' windows rarely go, and the pointer starts in the top left, outside it at
        // every scale. The injector keeps other tests from moving the pointer meanwhile.
        input = std::make_unique<testsupport::InjectedInput> (*editor);
        screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        window = std::make_unique<x11pixels::LiveWindow> (
            *editor, screen.getBottomRight() - editor->getBounds().getBottomRight());
        ASSERT_TRUE (window->isReadable()) << "no window, or the X server has no Composite extension";
        pointerTo (screen.getTopLeft());
        play (0.2, false);
    }

    void TearDown() override
    {
        input.reset();
        window.reset();
        editor.reset();
        processor.releaseResources();
    }

    // Runs the message loop for about the given time while blocks of the voice (or of silence) go through the
    // processor at their pace, so that the editor's and the spectrum's timers find new readings and frames.
    void play (double seconds, bool voiceOn)
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        const auto blocks = (int)(seconds * sampleRate / blockSize);
        for (int i = 0; i < blocks; ++i)
        {
            block.clear();
            if (voiceOn)
                for (int channel = 0; channel < 2; ++channel)
                    block.copyFrom (channel, 0, voice, channel, position, blockSize);
            position = (position + blockSize) % (voice.getNumSamples() - blockSize);
            processor.processBlock (block, midi);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
    }

    // The window as the server shows it against a fresh paint of the same state.
    ::testing::AssertionResult windowShowsFreshPaint (const juce::String& step)
    {
        window->flush();
        const auto shown = window->readBack();
        const auto fresh = window->freshPaint();
        if (shown.isNull())
            return ::testing::AssertionFailure() << step << ": the window's pixels could not be read";
        juce::Rectangle<int> area;
        // Anti-aliasing aside: an edge drawn under another clip may round a few steps apart. Anything left of an
        // earlier frame or view differs by far more (the spectrum's faintest layer, its ghost area, by 17).
        const auto differing = x11pixels::countDifferentPixels (shown, fresh, 4, &area);
        if (differing == 0)
            return ::testing::AssertionSuccess();

        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("olvane-live-window");
        folder.createDirectory();
        const auto name = juce::File::createLegalFileName (step).replaceCharacter (' ', '-');
        for (const auto& [suffix, image] : { std::pair { "window", shown }, std::pair { "fresh", fresh } })
        {
            juce::FileOutputStream out (folder.getChildFile (name + "-" + suffix + ".png"));
            if (out.openedOk())
                juce::PNGImageFormat().writeImageToStream (image, out);
        }
        auto failure = ::testing::AssertionFailure()
            << step << ": " << differing << " pixels differ from a fresh paint, within " << area.toString() << " of "
            << shown.getBounds().toString() << " (pictures in " << folder.getFullPathName() << ")";
        if (differing <= 8)
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    failure << "\n  (" << x << ", " << y << ") shown "
                            << shown.getPixelAt (x, y).toDisplayString (false) << ", fresh "
                            << fresh.getPixelAt (x, y).toDisplayString (false);
        return failure;
    }

    void pointerTo (juce::Point<int> onScreen)
    {
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (onScreen.toFloat());
    }

    // The real pointer over a point of a component; the window comes to the front first.
    void pointerOver (juce::Component& target, juce::Point<float> local)
    {
        editor->toFront (false);
        pointerTo (target.localPointToGlobal (local).toInt());
    }

    void switchView (bool pro)
    {
        input->click (pro ? (juce::Component&)editor->getProButton() : (juce::Component&)editor->getEasyButton());
        play (0.1, true);
        ASSERT_EQ (editor->isProViewShown(), pro);
    }

    void restoreStateWithView (bool pro)
    {
        OlvaneAudioProcessor source;
        source.isOn = pro;
        juce::MemoryBlock state;
        source.getStateInformation (state);
        processor.setStateInformation (state.getData(), (int)state.getSize());
        for (int i = 0; i < 100 && editor->isProViewShown() != pro; ++i)
            play (0.02, false);
        ASSERT_EQ (editor->isProViewShown(), pro);
    }

    OlvaneAudioProcessor processor;
    std::unique_ptr<OlvaneAudioProcessorEditor> editor;
    std::unique_ptr<x11pixels::LiveWindow> window;
    std::unique_ptr<testsupport::InjectedInput> input;
    juce::Rectangle<int> screen;
    const juce::AudioBuffer<float> voice = olvanebench::makeVoiceSignal (sampleRate, (int)sampleRate * 2);
    int position = 0;
};
} // namespace

TEST_F (EditorLiveWindowTest, EasyAndProWithSignalMouseAndViewSwitchesShowWhatAFreshPaintShows)
{
    play (1.0, true);
    EXPECT_TRUE (windowShowsFreshPaint ("easy with voice"));

    switchView (true);
    EXPECT_TRUE (windowShowsFreshPaint ("easy to pro"));
    play (1.0, true);
    EXPECT_TRUE (windowShowsFreshPaint ("pro with voice"));
    play (1.0, false);
    EXPECT_TRUE (windowShowsFreshPaint ("pro gone silent"));

    auto& spectrum = editor->getSpectrum();
    // Towards the spectrum's right end, the part of the window farthest from other tests' windows.
    pointerOver (spectrum, { 0.85f * (float)spectrum.getWidth(), 0.4f * (float)spectrum.getHeight() });
    play (1.0, true);
    EXPECT_TRUE (spectrum.isPeakModeOn());
    EXPECT_TRUE (windowShowsFreshPaint ("pro with the mouse over the spectrum"));
    play (0.6, false);
    EXPECT_TRUE (windowShowsFreshPaint ("pro with the mouse over the spectrum, silent"));
    pointerOver (*editor, { 0.5f * (float)editor->getWidth(), 0.57f * (float)editor->getHeight() });
    play (0.6, true);
    EXPECT_FALSE (spectrum.isPeakModeOn());
    EXPECT_TRUE (windowShowsFreshPaint ("pro with the mouse gone from the spectrum"));

    switchView (false);
    EXPECT_TRUE (windowShowsFreshPaint ("pro to easy"));
}

TEST_F (EditorLiveWindowTest, EveryScaleInBothViewsShowsWhatAFreshPaintShows)
{
    for (int index = 0; index < EditorScaleIndex::count; ++index)
    {
        const juce::String scale (EditorScaleIndex::menuTexts[(size_t)index]);
        editor->getWindowSizeMenu().setSelectedId (index + 1);
        play (0.5, true);
        ASSERT_EQ (editor->getWidth(), (int)(EditorScaleIndex::baseWidth * EditorScaleIndex::scales[(size_t)index]));
        EXPECT_TRUE (windowShowsFreshPaint ("easy at " + scale));
        switchView (true);
        play (0.5, true);
        EXPECT_TRUE (windowShowsFreshPaint ("pro at " + scale));
        switchView (false);
        EXPECT_TRUE (windowShowsFreshPaint ("pro to easy at " + scale));
    }
}

TEST_F (EditorLiveWindowTest, RestoredStatesAndPresetsThatChangeTheViewShowWhatAFreshPaintShows)
{
    switchView (true);
    play (0.5, true);
    restoreStateWithView (false);
    EXPECT_TRUE (windowShowsFreshPaint ("a restored state in the easy view"));
    restoreStateWithView (true);
    play (0.3, true);
    EXPECT_TRUE (windowShowsFreshPaint ("a restored state in the pro view"));

    // A preset with other settings moves the panels' knobs and the equaliser's curve over the spectrum.
    OlvaneAudioProcessor source;
    for (auto* parameter : source.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ranged != nullptr && ranged->getNumSteps() > 2 && !ranged->isBoolean())
            ranged->setValueNotifyingHost (0.35f);
    const auto preset = source.createPresetTree().createXml();
    ASSERT_NE (preset, nullptr);
    processor.loadPreset (*preset);
    play (0.3, true);
    EXPECT_TRUE (windowShowsFreshPaint ("a preset in the pro view"));
}
