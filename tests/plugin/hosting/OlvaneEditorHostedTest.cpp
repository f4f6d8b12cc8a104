// The built bundle's editor as a VST3 host shows it (embedded in a host window under Xvfb), driven with XTest
// mouse and key events at the positions of the editor's layout at 100%.
#include "../processor/ParameterTable.h"
#include "XTestInput.h"
#include "support/PluginHost.h"
#include "x11/WindowManagerAtoms.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
void pump (int milliseconds = 60)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Pumps until the condition holds, for at most three seconds.
bool settle (const std::function<bool()>& condition)
{
    for (int i = 0; i < 100 && !condition(); ++i)
        pump (30);
    return condition();
}

int parameterIndex (const char* id)
{
    for (size_t i = 0; i < parameterTable.size(); ++i)
        if (juce::String (parameterTable[i].id) == id)
            return (int)i;
    return -1;
}

float plainValue (juce::AudioPluginInstance& instance, const char* id)
{
    const auto& row = parameterTable[(size_t)parameterIndex (id)];
    auto* parameter = instance.getParameters()[parameterIndex (id)];
    return row.start + parameter->getValue() * (row.end - row.start);
}

// The plug-in's own state inside the host's VST3 state, and back.
std::unique_ptr<juce::XmlElement> pluginState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize());
    if (hostXml == nullptr)
        return nullptr;
    juce::MemoryBlock component;
    if (auto* element = hostXml->getChildByName ("IComponent");
        element == nullptr || !component.fromBase64Encoding (element->getAllSubText()))
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int)component.getSize());
}

void setPluginState (juce::AudioPluginInstance& instance, const juce::XmlElement& state)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);
    auto hostXml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int)hostState.getSize());
    ASSERT_NE (hostXml, nullptr);
    juce::MemoryBlock component;
    juce::AudioProcessor::copyXmlToBinary (state, component);
    auto* element = hostXml->getChildByName ("IComponent");
    ASSERT_NE (element, nullptr);
    element->deleteAllTextElements();
    element->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock newHostState;
    juce::AudioProcessor::copyXmlToBinary (*hostXml, newHostState);
    instance.setStateInformation (newHostState.getData(), (int)newHostState.getSize());
}

// The first element anywhere below root with the attribute, or null.
juce::XmlElement* findWithAttribute (juce::XmlElement& root, const juce::String& attribute,
                                     const juce::String& value = {})
{
    if (root.hasAttribute (attribute) && (value.isEmpty() || root.getStringAttribute (attribute) == value))
        return &root;
    for (auto* child : root.getChildIterator())
        if (auto* found = findWithAttribute (*child, attribute, value))
            return found;
    return nullptr;
}

float rmsDb (const juce::AudioBuffer<float>& buffer)
{
    return juce::Decibels::gainToDecibels (buffer.getRMSLevel (0, 0, buffer.getNumSamples()), -100.0f);
}

// The instance's output level for a steady tone, after the output gain has settled.
float outputLevel (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer (2, 480);
    juce::MidiBuffer midi;
    for (int block = 0; block < 20; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 480; ++i)
                buffer.setSample (channel, i, 0.1f * std::sin (0.0575f * (float)(block * 480 + i)));
        instance.processBlock (buffer, midi);
    }
    return rmsDb (buffer);
}

// A host window holding the plug-in's editor.
struct HostWindow
{
    explicit HostWindow (juce::AudioPluginInstance& instance)
    {
        editor.reset (instance.createEditorIfNeeded());
        if (editor == nullptr)
            return;
        editor->setTopLeftPosition (20, 20);
        editor->addToDesktop (0);
        editor->setVisible (true);
        settle ([this] { return editor->getWidth() > 0 && editor->isShowing(); });
        pump (300);
    }
    ~HostWindow() { editor.reset(); }

    // A point of the editor's layout (in pixels of the 1280 x 640 window) on the screen.
    juce::Point<int> at (int x, int y) const { return editor->getScreenPosition() + juce::Point<int> (x, y); }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// Layout points at 100%: the macro knob's centre, the "Pro" button, the output knob in the Pro view, and the
// visible part of the window-size menu.
const juce::Point<int> macroKnobCentre { 448 + 192, 153 + 192 };
const juce::Point<int> proButtonCentre { 84 + 22, 15 + 9 };
const juce::Point<int> proVolumeKnobCentre { 1120 + 37, 454 + 37 };
const juce::Point<int> windowSizeMenuPoint { 1250, 3 + 16 };
} // namespace

TEST (OlvaneEditorHosted, OpensAndIsDrivenWithTheMouseAndKeyboard)
{
    const PrivateXServer display;
    ASSERT_TRUE (display.isRunning()) << "Xvfb could not be started";
    XTestInput input;
    if (!input.available())
        GTEST_SKIP() << "no X server with XTest, or its input held by another test for a minute";

    testsupport::PluginHost host;
    auto instance = host.createInstance (48000.0, 480);
    ASSERT_NE (instance, nullptr) << host.error();
    instance->prepareToPlay (48000.0, 480);

    // A state with the gate threshold mapped to the macro, from -60 to 0 dB.
    auto state = pluginState (*instance);
    ASSERT_NE (state, nullptr);
    auto* mapping = findWithAttribute (*state, "id", "GATE_THRESHOLD");
    ASSERT_NE (mapping, nullptr);
    mapping->setAttribute ("Bypass", 1);
    mapping->setAttribute ("Start", -60.0);
    mapping->setAttribute ("End", 0.0);
    setPluginState (*instance, *state);
    pump();

    HostWindow window (*instance);
    ASSERT_NE (window.editor, nullptr);
    EXPECT_EQ (window.editor->getWidth(), 1280);
    EXPECT_EQ (window.editor->getHeight(), 640);

    // An upward drag on the macro knob turns OLVANE up, and the mapped threshold follows.
    const auto macroBefore = plainValue (*instance, "OLVANE");
    const auto thresholdBefore = plainValue (*instance, "GATE_THRESHOLD");
    input.drag (window.at (macroKnobCentre.x, macroKnobCentre.y), { 0, -120 });
    EXPECT_TRUE (settle ([&] { return plainValue (*instance, "OLVANE") > macroBefore + 0.05f; }))
        << plainValue (*instance, "OLVANE");
    const auto macro = plainValue (*instance, "OLVANE");
    EXPECT_TRUE (
        settle ([&] { return std::abs (plainValue (*instance, "GATE_THRESHOLD") - (-60.0f + 60.0f * macro)) < 0.5f; }))
        << "threshold " << plainValue (*instance, "GATE_THRESHOLD") << " before " << thresholdBefore << " macro "
        << macro;

    // "Pro" shows the Pro view, and the state says so.
    input.click (window.at (proButtonCentre.x, proButtonCentre.y));
    EXPECT_TRUE (settle (
        [&]
        {
            auto now = pluginState (*instance);
            return now != nullptr && findWithAttribute (*now, "isOn") != nullptr
                && findWithAttribute (*now, "isOn")->getIntAttribute ("isOn") == 1;
        }));

    // A drag on the output knob moves VOLUME_KNOB, and the output level by the same number of dB.
    const auto volumeBefore = plainValue (*instance, "VOLUME_KNOB");
    const auto levelBefore = outputLevel (*instance);
    input.drag (window.at (proVolumeKnobCentre.x, proVolumeKnobCentre.y), { 0, 60 });
    EXPECT_TRUE (settle ([&] { return std::abs (plainValue (*instance, "VOLUME_KNOB") - volumeBefore) > 1.0f; }));
    const auto volumeChange = plainValue (*instance, "VOLUME_KNOB") - volumeBefore;
    EXPECT_NEAR (outputLevel (*instance) - levelBefore, volumeChange, 0.2f) << "volume moved " << volumeChange;

    instance->releaseResources();
}

TEST (OlvaneEditorHosted, OpensAtTheStoredScaleAndTheMenuResizesTheHostWindow)
{
    const PrivateXServer display;
    ASSERT_TRUE (display.isRunning()) << "Xvfb could not be started";
    XTestInput input;
    if (!input.available())
        GTEST_SKIP() << "no X server with XTest, or its input held by another test for a minute";

    testsupport::PluginHost host;
    auto instance = host.createInstance (48000.0, 480);
    ASSERT_NE (instance, nullptr) << host.error();

    auto state = pluginState (*instance);
    ASSERT_NE (state, nullptr);
    auto* mode = findWithAttribute (*state, "editorScale");
    ASSERT_NE (mode, nullptr);
    mode->setAttribute ("editorScale", 3);
    setPluginState (*instance, *state);
    pump();

    HostWindow window (*instance);
    ASSERT_NE (window.editor, nullptr);
    EXPECT_TRUE (settle ([&] { return window.editor->getWidth() == 1920; })) << window.editor->getWidth();
    EXPECT_EQ (window.editor->getHeight(), 960);

    // At 150% the menu's visible part starts at 0.96 W; a click opens it on "150%", three steps up reach "50%".
    input.click (window.at ((int)(0.96 * 1920) + 20, 20));
    pump (300);
    for (int step = 0; step < 3; ++step)
        input.keyUp();
    input.keyReturn();
    EXPECT_TRUE (settle ([&] { return window.editor->getWidth() == 896; })) << window.editor->getWidth();
    EXPECT_EQ (window.editor->getHeight(), 448);
}

// The bundle unloaded and loaded again with its editor opened in between (AddressSanitizer checks the rest).
TEST (OlvaneEditorHosted, ReloadedTwentyTimesWithItsEditorOpened)
{
    internWindowManagerAtoms();
    ignoreErrorsAboutVanishedWindows();
    for (int round = 0; round < 20; ++round)
    {
        testsupport::PluginHost host;
        auto instance = host.createInstance (48000.0, 480);
        ASSERT_NE (instance, nullptr) << host.error();
        HostWindow window (*instance);
        ASSERT_NE (window.editor, nullptr);
        EXPECT_EQ (window.editor->getWidth(), 1280);
    }
}

// The editor opened and closed fifty times while another thread processes and automates parameters, as a host
// does (AddressSanitizer checks that nothing of a closed editor is touched).
TEST (OlvaneEditorHosted, OpenedAndClosedFiftyTimesBesideAutomation)
{
    // Before JUCE opens the display: the atoms a window manager would create, which a bare Xvfb lacks.
    internWindowManagerAtoms();
    // The bundle's JUCE and the host's each have their connection: a window one closes can vanish
    // between two requests of the other.
    ignoreErrorsAboutVanishedWindows();
    testsupport::PluginHost host;
    auto instance = host.createInstance (48000.0, 480);
    ASSERT_NE (instance, nullptr) << host.error();
    instance->prepareToPlay (48000.0, 480);

    std::atomic<bool> running { true };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 480);
            juce::MidiBuffer midi;
            auto* macro = instance->getParameters()[parameterIndex ("OLVANE")];
            auto* volume = instance->getParameters()[parameterIndex ("VOLUME_KNOB")];
            for (int block = 0; running.load(); ++block)
            {
                macro->setValueNotifyingHost ((float)(block % 20) / 20.0f);
                volume->setValueNotifyingHost ((float)(block % 7) / 7.0f);
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < 480; ++i)
                        buffer.setSample (channel, i, 0.1f * std::sin (0.0575f * (float)(block * 480 + i)));
                instance->processBlock (buffer, midi);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });

    for (int round = 0; round < 50; ++round)
    {
        HostWindow window (*instance);
        ASSERT_NE (window.editor, nullptr);
    }

    running = false;
    audio.join();
    instance->releaseResources();
}
