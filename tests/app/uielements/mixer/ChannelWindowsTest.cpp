// The mixer screen's channel windows: the output check every opener makes, the plug-in
// window's failure box, the T-FX and T-EQ windows, with the screen inside a frameless main
// window.
#include "MixerScreenTestSupport.h"

#include "uielements/equalizer/EqWindow.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/kit/ColorSliderMeter.h"
#include "uielements/kit/FileDialogs.h"
#include "uielements/voicefx/AppTFXWidget.h"
#include "uielements/voicefx/AppTFXWindow.h"
#include "uielements/windows/AppCustomWindow.h"

#include <QImage>
#include <QLineEdit>

using namespace mixertest;

namespace {

// What the next in-window box showed; the box is answered with its only button.
struct SeenBox
{
    // The box's header line.
    QString header;
    QString text;
    // The box's picture as an image, for comparison with the compiled-in resource.
    QImage picture;
    // Whether the main window counted as blocked while this box was up.
    bool mainWindowBlocked = false;
};

// Gives each test a 1200 by 800 main window with an empty content widget; makeScreenInWindow
// builds the mixer screen inside it.
class ChannelWindowsTest : public MixerScreenFixture
{
protected:
    void SetUp() override
    {
        MixerScreenFixture::SetUp();
        window = std::make_unique<AppCustomWindow>();
        window->setContent(new QWidget);
        window->resize(1200, 800);
        window->show();
    }
    void TearDown() override
    {
        // The base teardown runs before the window is destroyed.
        MixerScreenFixture::TearDown();
        window.reset();
    }

    // Replaces any earlier screen; processing events lets the shown screen settle before the
    // caller reloads settings.
    AppMixerScreen &makeScreenInWindow()
    {
        // The screen goes before the window (TearDown), so owning it here is safe.
        screen = std::make_unique<AppMixerScreen>(window->content());
        screen->show();
        QCoreApplication::processEvents();
        return *screen;
    }

    // Answers every box the screen shows while `action` runs, keeping what each showed.
    QList<SeenBox> boxesDuring(const std::function<void()> &action)
    {
        QList<SeenBox> seen;
        // action() runs synchronously and the list is returned after it, so the answers come from
        // this timer firing inside the event loop a running box spins.
        QTimer answerer;
        answerer.setInterval(5);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            for (QWidget *widget : QApplication::allWidgets()) {
                auto *dialog = qobject_cast<ColorDialog *>(widget);
                // Boxes not yet running or without a button are skipped and picked up on a later
                // tick.
                if (dialog == nullptr || !dialog->isRunning() || dialog->buttons().isEmpty())
                    continue;
                // Recorded before the answer, so the blocked state is the one seen while the box
                // was up.
                seen.append(
                    {dialog->header(), dialog->text(), dialog->picture().toImage(), window->isBlocked()});
                // A left-button release at (2, 2) on the box's first button dismisses it.
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(dialog->buttons().first(), &release);
            }
        });
        answerer.start();
        action();
        return seen;
    }

    std::unique_ptr<AppCustomWindow> window;
};

TEST_F(ChannelWindowsTest, ASubmixWithoutOutputRefusesTheWindowWithItsPicture)
{
    const struct
    {
        SubmixID submix;
        const char *mix;
        const char *picture;
    } cases[] = {
        {Submix::Stream, "Stream", "stream"},
        {Submix::Monitor, "Monitor", "monitor"},
        {Submix::VirtualMix1, "Virtual Mix 1", "vmix1"},
        {Submix::VirtualMix2, "Virtual Mix 2", "vmix2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mix);
        // Every submix starts with its own mix endpoint; the case's submix then loses its output.
        std::array<QString, Submix::Count> outputs
            = {mixEndpoint(0), mixEndpoint(1), mixEndpoint(2), mixEndpoint(3)};
        outputs[c.submix] = noOutput();
        writeLayout({{"Game", "Virtual input A"}}, outputs);
        // The selected submix is the one the refusal names.
        SettingsStore::setSelectedSubmix(c.submix);
        makeScreenInWindow().reloadFromSettings();

        const QString expectedPicture = QStringLiteral(":/resources/no_output_%1.png").arg(c.picture);
        EXPECT_EQ(AppMixerScreen::noOutputPicture(QString::fromLatin1(c.mix)), expectedPicture);
        const QList<SeenBox> seen
            = boxesDuring([&] { Q_EMIT strip(QStringLiteral("Game"))->olvaneButton->clicked(); });
        ASSERT_EQ(seen.size(), 1) << "only the refusal: the engine is not asked";
        EXPECT_EQ(seen[0].header, QStringLiteral("Plug-in window can't be shown."));
        EXPECT_EQ(seen[0].text,
                  QStringLiteral("Please select an output device instead of 'No Output' for %1 submix.")
                      .arg(QString::fromLatin1(c.mix)));
        const QImage picture(expectedPicture);
        ASSERT_FALSE(picture.isNull()) << "the picture is compiled in";
        EXPECT_EQ(seen[0].picture.convertToFormat(QImage::Format_ARGB32),
                  picture.convertToFormat(QImage::Format_ARGB32));
        // The refusal comes before any window exists, so nothing blocks.
        EXPECT_FALSE(window->isBlocked());

        // The Samples strip's buttons, the T-FX buttons and the T-EQ button make the same check.
        EXPECT_EQ(boxesDuring([&] { Q_EMIT screen->samplesStrip()->olvaneButton->clicked(); }).size(), 1);
        EXPECT_EQ(boxesDuring([&] { Q_EMIT strip(QStringLiteral("Game"))->tfxButton->clicked(); }).size(), 1);
        EXPECT_EQ(boxesDuring([&] { Q_EMIT screen->samplesStrip()->tfxButton->clicked(); }).size(), 1);
        EXPECT_EQ(boxesDuring([&] { Q_EMIT screen->teqButton->clicked(); }).size(), 1);
        // The check refuses before any window is made, so both pointers stay null.
        EXPECT_EQ(screen->eqWindow, nullptr);
        EXPECT_EQ(screen->tfxWindow, nullptr);
        EXPECT_FALSE(window->isBlocked());
        // Dropping the screen lets the next case build a fresh one from its rewritten layout.
        screen.reset();
    }
    // A text that names no submix falls to the last picture.
    EXPECT_EQ(AppMixerScreen::noOutputPicture(QString()), QStringLiteral(":/resources/no_output_vmix2.png"));
}

TEST_F(ChannelWindowsTest, APluginWindowTheEngineCannotShowIsReportedAndBlocksNothing)
{
    // The fixture gives the engine no plug-in module, so there is no instance to show.
    writeLayout({{"Game", "Virtual input A"}});
    makeScreenInWindow().reloadFromSettings();
    for (const auto &open : std::vector<std::function<void()>>{
             [&] { Q_EMIT strip(QStringLiteral("Game"))->olvaneButton->clicked(); },
             [&] { Q_EMIT screen->samplesStrip()->olvaneButton->clicked(); }}) {
        // Each opener yields exactly one failure box and no window.
        const QList<SeenBox> seen = boxesDuring(open);
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].header, QStringLiteral("Loading of Olvane effect has failed!"));
        EXPECT_EQ(seen[0].text, QStringLiteral("Application has ommited Olvane audio effect processing."));
        EXPECT_FALSE(window->isBlocked());
    }
}

// qobject_cast yields null when the screen holds no T-FX window or one of another type.
AppTFXWindow *openTfxWindow(AppChannelStripeElement *strip, AppMixerScreen &screen)
{
    Q_EMIT strip->tfxButton->clicked();
    return qobject_cast<AppTFXWindow *>(screen.tfxWindow.data());
}

TEST_F(ChannelWindowsTest, TheTfxWindowBlocksTheMainWindowUntilItClosesAndGoesInTheQueuedSlot)
{
    writeLayout({{"Game", "Virtual input A"}});
    SettingsStore::setSelectedSubmix(Submix::Monitor);
    makeScreenInWindow().reloadFromSettings();

    // The QPointer clears itself when the window is deleted, which lets the test see the deferred
    // deletion.
    QPointer<AppTFXWindow> tfx = openTfxWindow(strip(QStringLiteral("Game")), *screen);
    ASSERT_NE(tfx, nullptr);
    EXPECT_EQ(tfx->windowTitle(), QStringLiteral("Channel Name: Game (Monitor)"));
    EXPECT_EQ(tfx->widget()->channelKey(), QStringLiteral("Virtual input A"));
    EXPECT_TRUE(tfx->isVisible());
    EXPECT_TRUE(window->isBlocked());
    tfx->close();
    EXPECT_NE(tfx, nullptr) << "deleted in the queued slot, after its own close handling";
    QCoreApplication::processEvents();
    // Processing events ran the queued slot, which deleted the window.
    EXPECT_EQ(tfx, nullptr);
    EXPECT_EQ(screen->tfxWindow, nullptr);
    EXPECT_FALSE(window->isBlocked());

    // The Samples strip's window: "Samples" is both the name shown and the key.
    tfx = openTfxWindow(screen->samplesStrip(), *screen);
    ASSERT_NE(tfx, nullptr);
    EXPECT_EQ(tfx->windowTitle(), QStringLiteral("Channel Name: Samples (Monitor)"));
    EXPECT_EQ(tfx->widget()->channelKey(), QStringLiteral("Samples"));
    tfx->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(tfx, nullptr);
}

TEST_F(ChannelWindowsTest, ARestartClosesTheTfxWindowEvenDuringItsNameEditorADriverResetKeepsIt)
{
    writeLayout({{"Game", "Virtual input A"}});
    makeScreenInWindow().reloadFromSettings();
    QPointer<AppTFXWindow> tfx = openTfxWindow(strip(QStringLiteral("Game")), *screen);
    ASSERT_NE(tfx, nullptr);
    // The driver-reset path leaves the window open and the main window blocked.
    screen->onAudioMixerRestartRequired();
    QCoreApplication::processEvents();
    EXPECT_NE(tfx, nullptr) << "a driver's reset leaves the window open";
    EXPECT_TRUE(window->isBlocked());

    // A device going away restarts the audio while "Save as New" waits for a name.
    bool restartedDuringTheEditor = false;
    // A zero-delay timer fires only once an event loop runs, which the name editor opened by Save
    // as New provides; it notes that the editor's QLineEdit exists, then does a full restart.
    QTimer::singleShot(0, screen.get(), [&] {
        restartedDuringTheEditor = tfx && tfx->findChild<QLineEdit *>() != nullptr;
        screen->restartAudio();
    });
    Q_EMIT tfx->widget()->mainList.saveAsClicked();
    EXPECT_TRUE(restartedDuringTheEditor);
    // Up to 100 passes, stopping as soon as the window is gone.
    for (int i = 0; i < 100 && tfx; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(tfx, nullptr);
    EXPECT_EQ(screen->tfxWindow, nullptr);
    EXPECT_FALSE(window->isBlocked());
    EXPECT_TRUE(engine->isMixerRunning());
}

EqWindow *openEqWindow(AppMixerScreen &screen)
{
    Q_EMIT screen.teqButton->clicked();
    return qobject_cast<EqWindow *>(screen.eqWindow.data());
}

TEST_F(ChannelWindowsTest, TheEqWindowEditsTheSelectedOutputAndBlocksTheMainWindowWhileShown)
{
    writeLayout({{"Game", "Virtual input A"}});
    SettingsStore::setSelectedSubmix(Submix::VirtualMix1);
    makeScreenInWindow().reloadFromSettings();
    QPointer<EqWindow> eq = openEqWindow(*screen);
    ASSERT_NE(eq, nullptr);
    EXPECT_EQ(eq->windowTitle(), QStringLiteral("Channel Name: Submix Output (Virtual Mix 1)"));
    EXPECT_EQ(eq->eqScreen()->submix(), Submix::VirtualMix1);
    EXPECT_EQ(eq->eqScreen()->outputDevice(), mixEndpoint(Submix::VirtualMix1));
    // All three flags are off for the submix-output window.
    EXPECT_FALSE(eq->props.mmzEnable || eq->props.mxzEnable || eq->props.handleClose);
    EXPECT_TRUE(eq->isVisible());
    EXPECT_TRUE(window->isBlocked());

    // Closing hides it at once; the queued slot deletes it.
    eq->close();
    // Blocking ends at the close, before the window is deleted.
    EXPECT_FALSE(window->isBlocked());
    EXPECT_NE(eq, nullptr) << "deleted in the queued slot, after its own close handling";
    QCoreApplication::processEvents();
    EXPECT_EQ(eq, nullptr);
    EXPECT_EQ(screen->eqWindow, nullptr);
}

TEST_F(ChannelWindowsTest, TheEqWindowsMetersFollowItsOutputAndARestartClosesIt)
{
    simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, 0.5f);
    writeLayout({{"Game", "Virtual input A"}});
    makeScreenInWindow().reloadFromSettings();
    ASSERT_TRUE(engine->isMixerRunning());
    QPointer<EqWindow> eq = openEqWindow(*screen);
    ASSERT_NE(eq, nullptr);
    // The meter's reading before any levels are taken, as the baseline.
    const float silent = eq->eqScreen()->leftMeter()->value();
    capturedLevelDb(Submix::Stream);
    QCoreApplication::processEvents();
    // Taking the levels after the tone has been captured moves the engine's current levels into
    // the meters, the EQ window's included.
    screen->takeLevels();
    EXPECT_GT(eq->eqScreen()->leftMeter()->value(), silent + 20.0f)
        << "the tone, about -9 dB, on the edited output";
    EXPECT_GT(eq->eqScreen()->rightMeter()->value(), silent + 20.0f);

    // A driver's reset keeps it; a full restart (a device gone) closes it and unblocks, also
    // while its import dialog runs.
    screen->onAudioMixerRestartRequired();
    QCoreApplication::processEvents();
    EXPECT_NE(eq, nullptr);
    // Held for the test so the override of existingFile below applies here.
    FileDialogs::Replacement dialogs;
    bool restartedDuringTheDialog = false;
    // The import dialog's file request is answered by a full restart from inside it, then an empty
    // name, so no file is chosen.
    FileDialogs::existingFile = [&](const FileDialogs::Request &) {
        restartedDuringTheDialog = true;
        screen->restartAudio();
        return QString();
    };
    EqScreen *eqScreen = eq->eqScreen();
    // Choosing the Import entry in the preset combo opens that dialog.
    eqScreen->onPresetComboActivated(eqScreen->presetCombo()->findText(EqScreen::ImportTitle));
    EXPECT_TRUE(restartedDuringTheDialog);
    // Up to 100 passes, stopping once the window is deleted.
    for (int i = 0; i < 100 && eq; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(eq, nullptr);
    // The restart from within the dialog still removes the window and unblocks the main window.
    EXPECT_FALSE(window->isBlocked());
    EXPECT_TRUE(engine->isMixerRunning());
}

} // namespace
