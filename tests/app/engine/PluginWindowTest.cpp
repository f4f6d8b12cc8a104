// The plug-in window: its look at the monitor's DPI, placement and move requests, and how the
// mixer and the engine open, replace and close it, saving the instance's state. JUCE windows
// need an X server (tools/test.sh starts Xvfb).
#include "DeviceTestSupport.h"

#include "common/AppTextTable.h"
#include "engine/AppVstScreen.h"
#include "engine/AudioEngine.h"
#include "settings/SettingsStore.h"
#include "support/TestLabels.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>

#include <atomic>
#include <chrono>

namespace juce {
// Declared here so the tests can pump JUCE's queue themselves; with true it returns false when
// nothing is pending, which lets pumpJuce sleep instead of spinning.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace {
// The one input of the mixer tests; stored plug-in states are keyed by this name and the submix.
const QString ChannelA = QStringLiteral("Virtual input A");
// The Stream mix endpoint, used as the one output and, in NothingToShowReturnsFalse, as a name
// that is no input.
const QString StreamMix = StravonEndpoints::MixEndpoints[Submix::Stream];
// Saved before a close or a stop, so that any other stored value afterwards proves the window
// saved the instance's state.
const QByteArray Sentinel("not saved");

// Only checks that DISPLAY is set, not that a server answers on it.
bool haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

// Serves JUCE's messages (timers, X11 events) on this thread for a while.
void pumpJuce(int ms)
{
    // The deadline is fixed once, so the loop serves messages for about `ms` however many of them
    // arrive.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        // Pending messages are dispatched back to back; only an empty queue costs a 2 ms sleep.
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            QThread::msleep(2);
    }
}

// The load's result is ignored: a missing entry gives back whatever loadOlvaneState leaves in the
// empty array.
QByteArray storedState(const QString &device, SubmixID submix)
{
    QByteArray state;
    SettingsStore::loadOlvaneState(device, submix, state);
    return state;
}

// Counts the window's close reports, to show that the close button asks the owner exactly once.
struct CloseRecorder : VstWindowCallbacks
{
    void onVstWindowClose() override { ++closes; }
    int closes = 0;
};

// A fixed 400 by 300 editor, from which the window sizes in the DPI test follow: 300 plus the
// title bar gives 345 at scale 1.5 and 330 at 1.0.
class SizedEditor : public juce::AudioProcessorEditor
{
public:
    explicit SizedEditor(juce::AudioProcessor &processor)
        : juce::AudioProcessorEditor(processor)
    {
        setSize(400, 300);
    }
    void paint(juce::Graphics &g) override { g.fillAll(juce::Colours::darkgrey); }
};

// A processor with a fixed state block, with or without an editor.
class TestProcessor : public juce::AudioProcessor
{
public:
    explicit TestProcessor(bool withEditor)
        : m_withEditor(withEditor)
    { }
    const juce::String getName() const override { return "Test"; }
    void prepareToPlay(double, int) override { }
    void releaseResources() override { }
    void processBlock(juce::AudioBuffer<float> &, juce::MidiBuffer &) override { }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor *createEditor() override
    {
        // Without an editor createEditor returns null, and openPluginWindow must then refuse to
        // open a window.
        return m_withEditor ? new SizedEditor(*this) : nullptr;
    }
    bool hasEditor() const override { return m_withEditor; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override { }
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String &) override { }
    // Ten bytes with no terminator, so the stored state compares equal to QByteArray("test
    // state").
    void getStateInformation(juce::MemoryBlock &block) override { block.append("test state", 10); }
    void setStateInformation(const void *, int) override { }

private:
    bool m_withEditor;
};

// Windows on this thread, which plays JUCE's message thread.
class PluginWindowTest : public ::testing::Test
{
protected:
    // Creating the message manager here makes this thread JUCE's message thread for the test; the
    // settings store must exist before a window can save state, and the primary display's user
    // area serves the placement checks.
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "JUCE windows need an X server (DISPLAY)";
        juce::MessageManager::getInstance();
        SettingsStore::createInstance();
        workArea = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    }
    void TearDown() override
    {
        // The window goes first: its deletion saves the state and needs the message manager, which
        // is deleted last. The DPI source is reset so that a later test does not inherit a fake
        // one.
        window.reset();
        AppVstScreen::setDpiSource({});
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    AppVstScreen &open(int x, int y, const QString &device = QStringLiteral("Mic"),
                       SubmixID submix = Submix::Stream)
    {
        // The editor is created before the window is built, so the window has one to show.
        processor.createEditorIfNeeded();
        window = std::make_unique<AppVstScreen>("Channel Name: Mic (Stream)", &recorder, &processor, x, y,
                                                device, submix);
        return *window;
    }

    TestProcessor processor{true};
    CloseRecorder recorder;
    std::unique_ptr<AppVstScreen> window;
    juce::Rectangle<int> workArea;
};

QUILLON_TEST_LABELS(PluginWindowTest, gui);

// 144 DPI over 96 gives scale 1.5, and the 30-pixel title bar and close button at scale 1.0 become
// 45. The title text is 15 high at 1.0 and 22 at 1.5 (22.5 cut down); its width leaves 54 pixels
// for the button area at 1.5, that is 36 at 1.0, as the 200 - 36 = 164 of the next test shows.
TEST_F(PluginWindowTest, At144DpiTheTitleBarAndButtonAre45PixelsAndTheTextImage22)
{
    // A fake DPI source, so the sizes do not depend on the monitor the test runs on.
    AppVstScreen::setDpiSource([](const AppVstScreen &) { return 144.0; });
    AppVstScreen &w = open(100, 100);
    EXPECT_FLOAT_EQ(w.scale(), 1.5f);
    EXPECT_EQ(w.getTitleBarHeight(), 45);
    ASSERT_NE(w.getCloseButton(), nullptr);
    EXPECT_EQ(w.getCloseButton()->getWidth(), 45);
    EXPECT_EQ(w.getCloseButton()->getHeight(), 45);
    EXPECT_EQ(w.getCloseButton()->getRight(), w.getWidth());
    // The editor keeps its size below the title bar.
    EXPECT_EQ(w.getWidth(), 400);
    EXPECT_EQ(w.getHeight(), 345);

    const juce::Image text = AppVstScreenLookAndFeel::renderTitleText(w.getName(), w.getWidth(), 1.5f);
    EXPECT_EQ(text.getHeight(), 22);
    EXPECT_EQ(text.getWidth(), 400 - 54);
    EXPECT_EQ(AppVstScreenLookAndFeel::renderIcon(1.5f, juce::Colour(34, 34, 34)).getWidth(), 45);

    // The monitor goes back to 96 DPI: the timer rescales.
    AppVstScreen::setDpiSource([](const AppVstScreen &) { return 96.0; });
    // 450 ms gives the window's timer time to see the new DPI; the height then drops to 300 + 30.
    pumpJuce(450);
    EXPECT_FLOAT_EQ(w.scale(), 1.0f);
    EXPECT_EQ(w.getTitleBarHeight(), 30);
    EXPECT_EQ(w.getCloseButton()->getWidth(), 30);
    EXPECT_EQ(w.getHeight(), 330);
}

TEST_F(PluginWindowTest, TitleTextIsDrawnInWhiteAndElidedWhenTooLong)
{
    // A title far wider than 200 pixels: the image keeps the width of 200 - 36 and the text in it
    // is cut short.
    const juce::Image text = AppVstScreenLookAndFeel::renderTitleText(
        "Channel Name: " + juce::String::repeatedString("Microphone ", 20) + "(Stream)", 200, 1.0f);
    ASSERT_EQ(text.getWidth(), 164);
    ASSERT_EQ(text.getHeight(), 15);
    int lit = 0;
    for (int y = 0; y < text.getHeight(); ++y) {
        for (int x = 0; x < text.getWidth(); ++x) {
            const juce::Colour c = text.getPixelAt(x, y);
            // Only mostly opaque pixels count; anti-aliased edges are left out. Red equal to blue
            // rules out a coloured tint, and more than 50 such pixels shows the elided text was
            // drawn at all.
            if (c.getAlpha() > 128) {
                ++lit;
                EXPECT_EQ(c.getRed(), c.getBlue());
            }
        }
    }
    EXPECT_GT(lit, 50);
}

TEST_F(PluginWindowTest, AWindowMostlyOffItsMonitorMovesBack)
{
    struct Case
    {
        int visibleWidth;
        bool movesBack;
    };
    const juce::Rectangle<int> work(0, 0, 1000, 800);
    for (const Case &c :
         {Case{10, true}, Case{19, true}, Case{20, false}, Case{25, false}, Case{100, false}}) {
        SCOPED_TRACE(c.visibleWidth);
        // 100 by 100 pixels, 101 counted each way: 10 visible columns hold 11 of them.
        const juce::Rectangle<int> window(work.getRight() - c.visibleWidth, 0, 100, 100);
        EXPECT_EQ(AppVstScreen::isMostlyOffMonitor(work, window), c.movesBack);
    }
    // A window wholly outside the work area always counts as off its monitor.
    EXPECT_TRUE(AppVstScreen::isMostlyOffMonitor(work, {2000, 2000, 100, 100}));

    AppVstScreen &w = open(100, 100);
    const int width = w.getWidth();
    // 10 % on screen: the next placement that checks the monitor moves it to its position.
    w.setTopLeftPosition(workArea.getRight() - width / 10, 100);
    // Both placements pass the same arguments, so only the share on screen decides: a tenth of the
    // width moves the window to (50, 60), a quarter leaves it.
    w.updatePlacement(50, 60, false, true, true, false);
    EXPECT_EQ(w.getScreenPosition(), juce::Point<int>(50, 60));
    // 25 %: it stays.
    w.setTopLeftPosition(workArea.getRight() - width / 4, 100);
    w.updatePlacement(50, 60, false, true, true, false);
    EXPECT_EQ(w.getScreenPosition(), juce::Point<int>(workArea.getRight() - width / 4, 100));
}

TEST_F(PluginWindowTest, MergedMoveRequestsKeepTheLastPositionAndTheWishToMove)
{
    AppVstScreen &w = open(100, 100);
    // Both requests land before the timer runs: the window takes the last position (300, 200) but
    // keeps the first request's wish to move, so it moves though the last request said false.
    w.setMoveRequest(10, 20, true);
    w.setMoveRequest(300, 200, false);
    pumpJuce(450);
    EXPECT_EQ(w.getScreenPosition(), juce::Point<int>(300, 200));

    // Requests that do not ask to move leave a window that is on its monitor where it is.
    w.setMoveRequest(500, 400, false);
    w.setMoveRequest(600, 500, false);
    pumpJuce(450);
    EXPECT_EQ(w.getScreenPosition(), juce::Point<int>(300, 200));
}

TEST_F(PluginWindowTest, CloseButtonAsksTheOwnerAndDeletionSavesTheState)
{
    ASSERT_TRUE(SettingsStore::saveOlvaneState(QStringLiteral("Mic"), Submix::VirtualMix1, Sentinel));
    AppVstScreen &w = open(100, 100, QStringLiteral("Mic"), Submix::VirtualMix1);
    // Pressing the button only reports to the owner: the stored state is still the sentinel.
    // Deleting the window saves the processor's state and removes its editor.
    w.closeButtonPressed();
    EXPECT_EQ(recorder.closes, 1);
    EXPECT_EQ(storedState(QStringLiteral("Mic"), Submix::VirtualMix1), Sentinel);
    window.reset();
    EXPECT_EQ(storedState(QStringLiteral("Mic"), Submix::VirtualMix1), QByteArray("test state"));
    // The editor went with the window: the next request makes a new one.
    EXPECT_EQ(processor.getActiveEditor(), nullptr);
}

// Counts the closing reports of the mixer.
class WindowCallbacks : public DeviceCallbacks
{
public:
    void onVstWindowClose() override { ++closes; }
    int closes = 0;
};

// One input, ChannelA, feeding one output on Stream; the fixture fails at once if no plug-in
// instance was hosted for that pair.
class MixerPluginWindowTest : public SimulatedDeviceFixture
{
protected:
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "JUCE windows need an X server (DISPLAY)";
        SimulatedDeviceFixture::SetUp();
        SettingsStore::createInstance();
        AppTextTable::useEnglish();
        configure({ChannelA}, {StreamMix}, {Submix::Stream});
        mixer.start(&windowCallbacks, &recorder);
        if (mixer.input(0)->pluginInstance(Submix::Stream) == nullptr)
            GTEST_FAIL() << "Olvane.vst3 next to the test program: build Olvane_VST3";
    }
    void TearDown() override
    {
        // SetUp skipped before starting the base fixture, so its TearDown must not run either.
        if (!haveDisplay())
            return;
        // JUCE's timer thread and the X connection go with the message manager, as at every
        // mixer stop of the engine.
        mixer.stop();
        juce::DeletedAtShutdown::deleteAll();
        SimulatedDeviceFixture::TearDown();
    }

    WindowCallbacks windowCallbacks;
    CloseRecorder recorder;
};

QUILLON_TEST_LABELS(MixerPluginWindowTest, gui);

TEST_F(MixerPluginWindowTest, NothingToShowReturnsFalse)
{
    // No output plays Virtual Mix 1, so its Samples channel has no instance.
    EXPECT_FALSE(mixer.showPluginWindow(Submix::VirtualMix1, SamplesChannelName, SamplesChannelName, 0, 0));
    EXPECT_FALSE(
        mixer.showPluginWindow(Submix::Stream, QStringLiteral("Mic"), QStringLiteral("Nobody"), 0, 0));
    EXPECT_FALSE(mixer.showPluginWindow(Submix::Stream, QStringLiteral("Stream"), StreamMix, 0, 0));
    EXPECT_FALSE(mixer.showPluginWindow(Submix::None, QStringLiteral("Mic"), ChannelA, 0, 0));
    // An instance that offers no editor opens no window.
    TestProcessor editorless(false);
    EXPECT_FALSE(mixer.openPluginWindow(QStringLiteral("t"), &editorless, 0, 0, ChannelA, Submix::Stream));
    EXPECT_FALSE(mixer.hasPluginWindow());
    EXPECT_TRUE(mixer.pluginWindowTitle().isEmpty());
}

TEST_F(MixerPluginWindowTest, SecondRequestRaisesTheOpenWindowAnotherInstanceReplacesIt)
{
    ASSERT_TRUE(mixer.showPluginWindow(Submix::Stream, QStringLiteral("Mic"), ChannelA, 100, 100));
    AppVstScreen *first = mixer.pluginWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mixer.pluginWindowTitle(), juce::String("Channel Name: Mic (Stream)"));

    // The same instance again: the open window is kept, raised and moved to the new position, not
    // rebuilt.
    ASSERT_TRUE(mixer.showPluginWindow(Submix::Stream, QStringLiteral("Mic"), ChannelA, 200, 150));
    EXPECT_EQ(mixer.pluginWindow(), first);
    EXPECT_EQ(first->getScreenPosition(), juce::Point<int>(200, 150));

    // The Samples channel of Stream: the open window closes first and keeps its state.
    ASSERT_TRUE(SettingsStore::saveOlvaneState(ChannelA, Submix::Stream, Sentinel));
    // A different instance replaces the window: the old one is deleted first, saving ChannelA's
    // state and dropping its editor, without a close report.
    ASSERT_TRUE(
        mixer.showPluginWindow(Submix::Stream, QStringLiteral("Samples"), SamplesChannelName, 100, 100));
    // Output 0 is the only output, so its Samples instance is the one the Stream Samples channel
    // names.
    EXPECT_EQ(mixer.pluginWindow()->instance(), mixer.output(0)->samplesInstance());
    const QByteArray saved = storedState(ChannelA, Submix::Stream);
    EXPECT_NE(saved, Sentinel);
    EXPECT_FALSE(saved.isEmpty());
    EXPECT_EQ(mixer.input(0)->pluginInstance(Submix::Stream)->getActiveEditor(), nullptr);
    // Replacing is no close the screens hear of: the overlay stays for the new window.
    EXPECT_EQ(windowCallbacks.closes, 0);

    // Stopping the mixer closes it, saving the Samples state, and reports once.
    ASSERT_TRUE(SettingsStore::saveOlvaneState(SamplesChannelName, Submix::Stream, Sentinel));
    // Stopping with a window open deletes it, saving the Samples state, and reports the single
    // close counted.
    mixer.stop();
    EXPECT_FALSE(mixer.hasPluginWindow());
    EXPECT_TRUE(mixer.pluginWindowTitle().isEmpty());
    EXPECT_NE(storedState(SamplesChannelName, Submix::Stream), Sentinel);
    EXPECT_EQ(windowCallbacks.closes, 1);
}

QUILLON_TEST_LABELS(EnginePluginWindowTest, gui);

// The window through the engine: its thread is JUCE's message thread while the mixer runs.
TEST(EnginePluginWindowTest, OpensFollowsMoveRequestsAndSavesOnEveryClose)
{
    if (!haveDisplay())
        GTEST_SKIP() << "JUCE windows need an X server (DISPLAY)";
    // No message manager may exist yet, since the engine's thread must become JUCE's message
    // thread when the mixer starts.
    ASSERT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    SimulationScenario scenario = SimulationScenario::defaults();
    // No sources, a manual clock and no system devices: the run depends on nothing outside the
    // test.
    scenario.sources.clear();
    scenario.clock = SimulatorClock::Mode::Manual;
    scenario.systemDevices = false;
    ASSERT_TRUE(StravonSimulator::instance().applyScenario(scenario));
    OlvanePluginModule::setModuleFileOverride({});
    SettingsStore::createInstance();
    AppTextTable::useEnglish();

    AudioEngine *engine = AudioEngine::createInstance();
    ASSERT_NE(engine, nullptr);
    // Atomic because the direct connection runs the lambda on the thread that emits, which is the
    // engine's.
    std::atomic<int> closing{0};
    QObject::connect(
        engine, &AudioEngine::vstWindowIsAboutToClose, engine, [&] { ++closing; }, Qt::DirectConnection);
    // Reads the window on the engine's thread, which owns it while the mixer runs; (-1, -1) means
    // no window.
    const auto windowPosition = [&] {
        juce::Point<int> position(-1, -1);
        QMetaObject::invokeMethod(
            engine,
            [&] {
                if (AppVstScreen *window = engine->mixer()->pluginWindow())
                    position = window->getScreenPosition();
            },
            Qt::BlockingQueuedConnection);
        return position;
    };

    ASSERT_TRUE(engine->setMixerConfiguration({ChannelA}, {StreamMix}, {Submix::Stream}));
    engine->startMixer();
    ASSERT_TRUE(SettingsStore::saveOlvaneState(ChannelA, Submix::Stream, Sentinel));
    ASSERT_TRUE(engine->showOlvaneWindow(Submix::Stream, QStringLiteral("Mic"), ChannelA, 120, 80))
        << "Olvane.vst3 next to the test program: build Olvane_VST3";
    EXPECT_EQ(engine->getVstWindowTitle(), QStringLiteral("Channel Name: Mic (Stream)"));
    EXPECT_EQ(windowPosition(), juce::Point<int>(120, 80));

    engine->setVstWindowMoveRequest(300, 250, true);
    // The move is applied later by the window's timer, so the position is polled for up to three
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (windowPosition() != juce::Point<int>(300, 250) && std::chrono::steady_clock::now() < deadline)
        QThread::msleep(20);
    EXPECT_EQ(windowPosition(), juce::Point<int>(300, 250));

    // The close button.
    QMetaObject::invokeMethod(
        engine, [&] { engine->mixer()->pluginWindow()->closeButtonPressed(); }, Qt::BlockingQueuedConnection);
    EXPECT_EQ(closing.load(), 1);
    EXPECT_TRUE(engine->getVstWindowTitle().isEmpty());
    const QByteArray saved = storedState(ChannelA, Submix::Stream);
    EXPECT_NE(saved, Sentinel);
    EXPECT_FALSE(saved.isEmpty());
    // A move request after the close reaches no window.
    engine->setVstWindowMoveRequest(10, 10, true);

    // Stopping the mixer with the window open.
    ASSERT_TRUE(SettingsStore::saveOlvaneState(ChannelA, Submix::VirtualMix2, Sentinel));
    ASSERT_TRUE(engine->showOlvaneWindow(Submix::VirtualMix2, QStringLiteral("Mic"), ChannelA, 50, 50));
    EXPECT_EQ(engine->getVstWindowTitle(), QStringLiteral("Channel Name: Mic (Virtual Mix 2)"));
    // Stopping with the window open counts as a second close and saves the Virtual Mix 2 state;
    // after the stop no window can be shown.
    engine->stopMixer();
    EXPECT_EQ(closing.load(), 2);
    EXPECT_NE(storedState(ChannelA, Submix::VirtualMix2), Sentinel);
    EXPECT_FALSE(engine->showOlvaneWindow(Submix::Stream, QStringLiteral("Mic"), ChannelA, 0, 0));
    AudioEngine::destroyInstance();
}
} // namespace
