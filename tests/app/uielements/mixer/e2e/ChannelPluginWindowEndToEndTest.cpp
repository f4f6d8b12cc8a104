// The OLVANE buttons of the mixer screen with the real engine and the built Olvane.vst3: the
// plug-in's own editor opens beside the main window, which stays blocked until it closes; the
// state saved at the close comes back with the next reload. And the main window after every
// kind of channel window has come and gone. JUCE windows need an X server (tools/display.sh).
#include "app/uielements/mixer/MixerScreenTestSupport.h"

#include "engine/AppVstScreen.h"
#include "support/LiveWindow.h"
#include "uielements/equalizer/EqWindow.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/voicefx/AppTFXWindow.h"
#include "uielements/windows/AppCustomWindow.h"

#include <QMetaObject>
#include <QThread>

#include <type_traits>

using namespace mixertest;

namespace {

const QString GameDevice = QStringLiteral("Virtual input A");

class ChannelPluginWindowEndToEndTest : public MixerScreenFixture
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "JUCE windows need an X server (DISPLAY)";
        MixerScreenFixture::SetUp();
        OlvanePluginModule::setModuleFileOverride({});
        window = std::make_unique<AppCustomWindow>();
        window->setContent(new QWidget);
        window->resize(1200, 800);
        window->show();
        writeLayout({{"Game", GameDevice}});
        screen = std::make_unique<AppMixerScreen>(window->content());
        screen->show();
        screen->reloadFromSettings();
        ASSERT_TRUE(engine->isMixerRunning());
        ASSERT_TRUE(onEngineThread([this] { return gameInstance() != nullptr; }))
            << "Olvane.vst3 next to the test program: build Olvane_VST3";
    }
    void TearDown() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        MixerScreenFixture::TearDown();
        window.reset();
    }

    template <typename Function> std::invoke_result_t<Function> onEngineThread(Function function)
    {
        std::invoke_result_t<Function> result{};
        QMetaObject::invokeMethod(
            engine, [&] { result = function(); }, Qt::BlockingQueuedConnection);
        return result;
    }

    // [engine thread] The first continuous parameter of the Game channel's instance: the
    // wrapper adds switches of its own (bypass, programme) that a state does not carry.
    juce::AudioProcessorParameter *continuousParameter() const
    {
        for (juce::AudioProcessorParameter *parameter : gameInstance()->getParameters())
            if (!parameter->isBoolean() && !parameter->isDiscrete())
                return parameter;
        return nullptr;
    }

    // [engine thread] The Game channel's instance in Stream.
    juce::AudioPluginInstance *gameInstance() const
    {
        AudioMixer *mixer = engine->mixer();
        const int index = mixer != nullptr ? mixer->inputIndex(GameDevice) : -1;
        return index >= 0 ? mixer->input(index)->pluginInstance(Submix::Stream) : nullptr;
    }

    // Presses the plug-in window's close button and waits for the screen to hear of it.
    void closePluginWindow()
    {
        ASSERT_TRUE(onEngineThread([this] {
            AppVstScreen *pluginWindow = engine->mixer()->pluginWindow();
            if (pluginWindow == nullptr)
                return false;
            pluginWindow->closeButtonPressed();
            return true;
        }));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->isBlocked(); }, 10000));
    }

    std::unique_ptr<AppCustomWindow> window;
};

TEST_F(ChannelPluginWindowEndToEndTest, OlvaneOpensItsOwnEditorBesideTheBlockedMainWindow)
{
    const QPoint expected = window->pluginWindowPosition();
    Q_EMIT strip(QStringLiteral("Game"))->olvaneButton->clicked();
    EXPECT_TRUE(window->isBlocked());
    EXPECT_EQ(engine->getVstWindowTitle(), QStringLiteral("Channel Name: Game (Stream)"));

    struct Seen
    {
        bool ownEditor = false;
        QSize content;
        QPoint position;
    };
    const Seen seen = onEngineThread([this] {
        Seen s;
        AppVstScreen *pluginWindow = engine->mixer()->pluginWindow();
        if (pluginWindow == nullptr)
            return s;
        juce::Component *content = pluginWindow->getContentComponent();
        s.ownEditor = dynamic_cast<juce::AudioProcessorEditor *>(content) != nullptr
            && dynamic_cast<juce::GenericAudioProcessorEditor *>(content) == nullptr;
        if (content != nullptr)
            s.content = QSize(content->getWidth(), content->getHeight());
        s.position = QPoint(pluginWindow->getScreenPosition().x, pluginWindow->getScreenPosition().y);
        return s;
    });
    EXPECT_TRUE(seen.ownEditor) << "Olvane's own editor, not a generic one";
    EXPECT_EQ(seen.content, QSize(1280, 640)) << "the editor at its default 100%";
    EXPECT_EQ(seen.position, expected);

    closePluginWindow();
    QByteArray state;
    SettingsStore::loadOlvaneState(GameDevice, Submix::Stream, state);
    EXPECT_FALSE(state.isEmpty()) << "closing saves the instance's state";
}

TEST_F(ChannelPluginWindowEndToEndTest, AParameterChangedInTheWindowSurvivesARestart)
{
    Q_EMIT strip(QStringLiteral("Game"))->olvaneButton->clicked();
    ASSERT_TRUE(window->isBlocked());
    // A parameter moved away from where it was, as the editor would move it.
    const float changed = onEngineThread([this] {
        juce::AudioProcessorParameter *parameter = continuousParameter();
        if (parameter == nullptr)
            return -1.0f;
        const float value = parameter->getValue() < 0.5f ? 0.75f : 0.25f;
        parameter->setValueNotifyingHost(value);
        return parameter->getValue();
    });
    ASSERT_GE(changed, 0.0f) << "Olvane has continuous parameters";
    closePluginWindow();

    screen->restartAudio();
    ASSERT_TRUE(engine->isMixerRunning());
    const float restored = onEngineThread([this] {
        juce::AudioProcessorParameter *parameter
            = gameInstance() != nullptr ? continuousParameter() : nullptr;
        return parameter != nullptr ? parameter->getValue() : -2.0f;
    });
    EXPECT_NEAR(restored, changed, 1e-4f);

    // The Samples strip's button opens the Samples channel's window the same way.
    Q_EMIT screen->samplesStrip()->olvaneButton->clicked();
    EXPECT_TRUE(window->isBlocked());
    EXPECT_EQ(engine->getVstWindowTitle(), QStringLiteral("Channel Name: Samples (Stream)"));
    closePluginWindow();
}

TEST_F(ChannelPluginWindowEndToEndTest, TheMainWindowShowsAFreshPaintAfterEveryChannelWindowCameAndWent)
{
    const auto settle = [] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    // A refusal box shown and answered: Virtual Mix 2 selected with "No Output".
    SettingsStore::setSubmixOutputDevice(Submix::VirtualMix2, noOutput());
    SettingsStore::setSelectedSubmix(Submix::VirtualMix2);
    QTimer::singleShot(0, [] {
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *dialog = qobject_cast<ColorDialog *>(widget); dialog && dialog->isRunning()) {
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(dialog->buttons().first(), &release);
            }
    });
    Q_EMIT strip(QStringLiteral("Game"))->tfxButton->clicked();
    ASSERT_EQ(screen->tfxWindow, nullptr);
    SettingsStore::setSelectedSubmix(Submix::Stream);
    settle();

    // A T-FX window opened and closed.
    Q_EMIT strip(QStringLiteral("Game"))->tfxButton->clicked();
    ASSERT_NE(screen->tfxWindow, nullptr);
    settle();
    screen->tfxWindow->close();
    settle();
    ASSERT_EQ(screen->tfxWindow, nullptr);

    // A T-EQ window opened, its meters fed, closed.
    Q_EMIT screen->teqButton->clicked();
    auto *eq = qobject_cast<EqWindow *>(screen->eqWindow.data());
    ASSERT_NE(eq, nullptr);
    for (int i = 0; i < 3; ++i) {
        eq->eqScreen()->setOutputLevels(-12.0f - float(i), -15.0f);
        settle();
    }
    eq->close();
    settle();
    ASSERT_EQ(screen->eqWindow, nullptr);

    // The plug-in window opened and closed.
    Q_EMIT strip(QStringLiteral("Game"))->olvaneButton->clicked();
    ASSERT_TRUE(window->isBlocked());
    closePluginWindow();
    settle();

    // The title bar and the content; the transparent margin around them holds no picture.
    EXPECT_EQ(livewindow::stalePixels(*window, 0, window->frameRect(windowgeometry::TitleBarAndContent)), 0);
}

} // namespace
