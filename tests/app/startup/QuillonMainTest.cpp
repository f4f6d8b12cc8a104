#include "startup/QuillonMain.h"

#include "app/platform/SimulatorFixture.h"
#include "app/settings/SettingsTestFixture.h"
#include "app/uielements/mixer/PresetsTestSupport.h"
#include "app/uielements/windows/WindowTestSupport.h"
#include "common/AudioTypes.h"
#include "engine/AudioEngine.h"
#include "platform/SignalSink.h"
#include "platform/SignalSource.h"
#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "startup/CrashFilter.h"
#include "startup/ProcessSignals.h"
#include "startup/SessionPlatform.h"
#include "startup/SingleInstanceMarker.h"
#include "support/FileWrites.h"
#include "uielements/base/MessageBus.h"
#include "uielements/kit/AppComboBox.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorSliderMeter.h"
#include "uielements/mixer/AppChannelStripe.h"
#include "uielements/mixer/AppMixerScreen.h"
#include "uielements/mixer/AppMixerSetupScreen.h"
#include "uielements/shell/AppMainWindow.h"
#include "uielements/shell/AppStartupScreen.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cmath>
#include <csignal>
#include <exception>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString ExitCommand = QStringLiteral("future(0x10234126");
// An answer to a box: SIGTERM comes while it waits.
const QString RaiseSigterm = QStringLiteral("(SIGTERM)");

// Runs the program's entry in this process with its own store folder. Standard boxes are
// answered from a script (title -> button), and every box seen is recorded.
class QuillonMainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        QString error;
        ASSERT_TRUE(StravonSimulator::instance().applyScenario(manualSilentScenario(), &error))
            << error.toStdString();
        StravonSimulator::instance().clearAsioDriverCalls();
        // As main() does first.
        ProcessSignals::catchSignals();
        connect();
    }

    void connect()
    {
        m_boxPoll.setInterval(5);
        QObject::connect(&m_boxPoll, &QTimer::timeout, [this] { answerBox(); });
        m_boxPoll.start();
    }

    void answerBox()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const QString seen = box->windowTitle() + QStringLiteral(" / ") + box->text();
        const QString label = answers.value(box->windowTitle(), QStringLiteral("Ok"));
        if (label == RaiseSigterm) {
            // Left open: the signal is to end its loop.
            if (boxes.isEmpty() || boxes.last() != seen) {
                boxes.append(seen);
                ::raise(SIGTERM);
            }
            return;
        }
        boxes.append(seen);
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == label) {
                button->click();
                return;
            }
        }
        box->reject();
    }

    // Runs the entry; `whileRunning` runs once the main window is shown, and the loop ends
    // after it unless it ended the loop itself.
    int run(std::function<void(AppCustomWindow &, AppMainWindow &)> whileRunning = {},
            std::optional<QList<SettingsMigration::Migrator>> migrators = std::nullopt)
    {
        steps.clear();
        QuillonMainOptions options;
        options.migrators = std::move(migrators);
        options.onStep = [this, whileRunning](const QString &step) {
            steps.append(step);
            if (onStep)
                onStep(step);
            if (step != QLatin1String("main window"))
                return;
            QTimer::singleShot(0, [whileRunning] {
                AppCustomWindow *window = nullptr;
                for (QWidget *widget : QApplication::topLevelWidgets())
                    if (auto *frame = qobject_cast<AppCustomWindow *>(widget); frame && frame->mainWindow)
                        window = frame;
                if (window && whileRunning)
                    whileRunning(*window, *qobject_cast<AppMainWindow *>(window->content()));
                QCoreApplication::exit(0);
            });
        };
        char name[] = "TovaloQuillon";
        char *argv[] = {name, nullptr};
        return quillonMain(1, argv, options);
    }

    QString storeFile() const { return m_folder.filePath(QStringLiteral("Pellworth/TovaloQuillon.conf")); }

    // A separate view on the store's file.
    QSettings storeView() const { return QSettings(storeFile(), QSettings::IniFormat); }

    static void pump()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    QStringList steps;
    QStringList boxes;
    QMap<QString, QString> answers;
    // Called at every step of the entry, before the fixture's own handling.
    std::function<void(const QString &)> onStep;

private:
    QTemporaryDir m_folder;
    QTimer m_boxPoll;
};

bool neverMigrates(QSettings &)
{
    return false;
}

} // namespace

TEST_F(QuillonMainTest, ASecondInstanceIsRefusedAndAKilledFirstInstanceDoesNotBlockTheNextStart)
{
    QProcess first;
    first.setProgram(QStringLiteral(QUILLON_BIN_DIR "/TovaloQuillon"));
    first.start();
    ASSERT_TRUE(first.waitForStarted());
    // Running: it has taken the marker once it reports the hardware.
    QByteArray output;
    const QDeadlineTimer deadline(60000);
    while (!output.contains("Tovalo Stravon:") && !deadline.hasExpired()
           && first.state() == QProcess::Running) {
        first.waitForReadyRead(100);
        output += first.readAllStandardError();
    }
    ASSERT_TRUE(output.contains("Tovalo Stravon:")) << output.toStdString();

    EXPECT_EQ(run(), -1);
    EXPECT_EQ(boxes, QStringList({"Start App Error / Cannot start more than 1 instance of App."}));
    EXPECT_FALSE(steps.contains("store")) << "nothing else is created";
    EXPECT_TRUE(StravonSimulator::instance().asioDriverCalls().isEmpty()) << "no exit command";
    EXPECT_EQ(first.state(), QProcess::Running) << "the first instance is untouched";

    first.kill(); // SIGKILL: the marker stays behind
    ASSERT_TRUE(first.waitForFinished());
    // A child the first instance forked and has yet to end (the desktop bus's launcher trying
    // each folder of the path, say) still holds the marker for a moment; the next start waits
    // for it to go.
    const QDeadlineTimer childrenGone(10000);
    for (SingleInstanceMarker probe; !probe.take() && !childrenGone.hasExpired();)
        QThread::msleep(10);
    boxes.clear();
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_TRUE(steps.contains("event loop ended"));

    // And the marker of a cleanly ended run is gone too.
    EXPECT_EQ(run(), 0);
}

// A kill while a voice-effect or equaliser preset was being saved leaves the settings file's
// lock file behind: empty when it came just after the file appeared, else with the killed
// writer's PID (which the next start may be given again). The next start holds the
// single-instance marker before it opens the store, so such a lock is no live copy's: the store
// takes it over as it opens, and the start-up screen's first writes do not wait for it.
TEST_F(QuillonMainTest, AStartAfterAKillDuringASaveDoesNotWaitForTheLeftLock)
{
    const QString lock = storeFile() + QStringLiteral(".lock");
    const auto record = [](qint64 pid) {
        return QByteArray::number(pid) + '\n'
            + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n'
            + QSysInfo::machineHostName().toUtf8() + '\n';
    };
    QProcess killed;
    killed.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(killed.waitForStarted());
    const qint64 killedPid = killed.processId();
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished());

    const struct
    {
        const char *name;
        QByteArray contents;
    } cases[] = {
        {"empty", QByteArray()},
        {"the killed writer's PID", record(killedPid)},
        {"its PID given to this start", record(QCoreApplication::applicationPid())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(storeFile());
        QDir().mkpath(QFileInfo(lock).absolutePath());
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.contents);
        file.close();

        bool freeOnceStoreOpen = false;
        onStep = [&](const QString &step) {
            if (step != QLatin1String("store"))
                return;
            QLockFile nextWriter(lock);
            freeOnceStoreOpen = nextWriter.tryLock(0);
        };
        boxes.clear();
        EXPECT_EQ(run(), 0);
        onStep = {};
        EXPECT_TRUE(freeOnceStoreOpen) << "a write would wait for the left lock";
        EXPECT_TRUE(steps.contains("main window"));
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        EXPECT_FALSE(QFile::exists(lock));
        EXPECT_EQ(storeView().value(QStringLiteral("V2/app_settings/app_latency")).toString(), "Low")
            << "the first-run defaults are stored";
    }
}

TEST_F(QuillonMainTest, MigrationQuestion)
{
    struct Case
    {
        const char *name;
        bool withV2;
        QString answer;
        int result;
        QStringList shown;
    };
    const QString question
        = QStringLiteral("Migration / Detected one of the previous version of application's "
                         "settings.\nWould you like to migrate it?");
    const Case cases[] = {
        {"No keeps the old groups", false, "No", 0, {question}},
        {"a closed question keeps them", false, "", 0, {question}},
        {"Yes with nothing migrated but V2 present starts",
         true,
         "Yes",
         0,
         {question, "Migration Error / Can't migrate."}},
        {"Yes ending without V2 fails",
         false,
         "Yes",
         -1,
         {question, "Migration Error / Can't migrate.", "Migration Error / Migration failed."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QSettings store = storeView();
            store.clear();
            store.setValue(QStringLiteral("V1/currentScreen"), 2);
            if (c.withV2)
                store.setValue(QStringLiteral("V2/currentScreen"), 0);
            store.sync();
        }
        StravonSimulator::instance().clearAsioDriverCalls();
        boxes.clear();
        answers = {{QStringLiteral("Migration"), c.answer}};
        EXPECT_EQ(run({}, QList<SettingsMigration::Migrator>{neverMigrates}), c.result);
        EXPECT_EQ(boxes, c.shown);
        EXPECT_EQ(steps.contains("main window"), c.result == 0);
        EXPECT_EQ(steps.contains("engine"), c.result == 0);
        EXPECT_TRUE(steps.contains("store deleted"));
        EXPECT_TRUE(StravonSimulator::instance().asioDriverCalls().join(' ').contains(ExitCommand))
            << "the exit command is sent in every case";
        EXPECT_TRUE(storeView().childGroups().contains("V1")) << "nothing migrated, nothing lost";
    }

    // "No" asks again at the next start.
    boxes.clear();
    answers = {{QStringLiteral("Migration"), QStringLiteral("No")}};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(boxes, QStringList({question}));
}

TEST_F(QuillonMainTest, TeardownStopsTheMixerBeforeFreeingItAndEndsWithTheExitCommand)
{
    bool wasRunning = false;
    const int result = run([&wasRunning](AppCustomWindow &, AppMainWindow &) {
        AudioEngine::instance()->startMixer();
        wasRunning = AudioEngine::instance()->isMixerRunning();
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(wasRunning);
    EXPECT_EQ(AudioEngine::instance(), nullptr);
    EXPECT_EQ(SettingsStore::instance(), nullptr);

    const QStringList startUp
        = {"crash filter", "application", "single instance", "store",           "migration",
           "engine",       "hints",       "main window",     "event loop ended"};
    const QStringList teardown = {"mixer stopped", "mixer freed",     "engine deleted",
                                  "store deleted", "marker released", "exit command"};
    EXPECT_EQ(steps, startUp + teardown);

    // The exit command is the driver's last call: create, init, the command with 0, release.
    const QStringList calls = StravonSimulator::instance().asioDriverCalls();
    ASSERT_GE(calls.size(), 4);
    EXPECT_EQ(calls.mid(calls.size() - 4, 2), QStringList({"create", "init"}));
    EXPECT_TRUE(calls[calls.size() - 2].startsWith(ExitCommand + ", 0)")) << calls.join('\n').toStdString();
    EXPECT_EQ(calls.last(), "release");
}

TEST_F(QuillonMainTest, WithoutTheDeviceTheExitCommandIsSkippedSilently)
{
    const int result
        = run([](AppCustomWindow &, AppMainWindow &) { StravonSimulator::instance().setAttached(false); });
    StravonSimulator::instance().setAttached(true);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(steps.endsWith("exit command"));
    EXPECT_FALSE(StravonSimulator::instance().asioDriverCalls().join(' ').contains(ExitCommand));
}

TEST_F(QuillonMainTest, TheCrashFilterWritesTheCaptionAndTheTextBeforeTheProcessEnds)
{
    if (!CrashFilter::isAvailable())
        GTEST_SKIP() << "sanitizer builds leave the crash filter out";
    struct Case
    {
        const char *name;
        void (*crash)();
        int signal;
    };
    const Case cases[] = {
        {"a fatal signal", [] { ::raise(SIGSEGV); }, SIGSEGV},
        {"an exception nobody catches", [] { std::terminate(); }, SIGABRT},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(pipeEnds[1], STDERR_FILENO);
            CrashFilter::install();
            c.crash();
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        QByteArray output;
        char buffer[512];
        ssize_t got = 0;
        while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, got);
        ::close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(output, QByteArray(CrashFilter::Caption) + "\n" + CrashFilter::Text + "\n");
        EXPECT_TRUE(output.startsWith("Unexpected exception occured\nError: Tovalo Quillon has encountered"));
    }
}

// The main road through the real entry, as far as the screens stand: the start-up screen,
// Next, the setup screen with the default channels, "Start Mixing", the mixer screen; the
// hardware detached (the no-device screen alone) and attached again (the stored screen, the
// setup screen); the close question and a clean end.
TEST_F(QuillonMainTest, MainRoadFromTheStartupScreenToTheMixerScreenAndAClosedWindow)
{
    bool reachedEnd = false;
    const int result = run([&reachedEnd](AppCustomWindow &window, AppMainWindow &main) {
        ASSERT_TRUE(window.isVisible());
        ASSERT_NE(main.startupScreen(), nullptr);
        EXPECT_TRUE(main.startupScreen()->isVisible());
        pump();
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().intersects(window.geometry()))
            << "shown off-screen, then placed onto the primary screen";

        QTest::mouseClick(main.startupScreen()->nextButton(), Qt::LeftButton);
        pump();
        ASSERT_NE(main.mixerSetupScreen(), nullptr);
        EXPECT_TRUE(main.mixerSetupScreen()->isVisible());
        // The five default channels, each an item on the strip.
        QStringList stored;
        for (const ChannelSettings &channel : SettingsStore::loadCurrentMixerState().channels)
            stored.append(channel.name);
        EXPECT_EQ(stored.size(), 5);
        QStringList shownItems;
        for (const AppMixSetupScreenVirtualMixerItem *item :
             main.mixerSetupScreen()->mixItemContainer.mixItems()) {
            shownItems.append(item->name());
            EXPECT_TRUE(item->isVisible());
        }
        EXPECT_EQ(shownItems, stored);

        QTest::mouseClick(&main.mixerSetupScreen()->startButton, Qt::LeftButton);
        pump();
        ASSERT_NE(main.mixerScreen(), nullptr);
        EXPECT_TRUE(main.mixerScreen()->isVisible());
        EXPECT_FALSE(main.mixerSetupScreen()->isVisible());

        StravonSimulator::instance().setAttached(false);
        AudioEngine::instance()->updateStravonDeviceStatus();
        pump();
        EXPECT_TRUE(main.deviceScreen().isVisible());
        EXPECT_FALSE(main.mixerScreen()->isVisible());

        StravonSimulator::instance().setAttached(true);
        AudioEngine::instance()->updateStravonDeviceStatus();
        pump();
        // The device back: the stored screen, which after the start-up screen is the setup
        // screen; one more "Start Mixing" leads to the mixer screen again.
        EXPECT_FALSE(main.deviceScreen().isVisible());
        EXPECT_TRUE(main.mixerSetupScreen()->isVisible());
        EXPECT_FALSE(main.mixerScreen()->isVisible());
        QTest::mouseClick(&main.mixerSetupScreen()->startButton, Qt::LeftButton);
        pump();
        EXPECT_TRUE(main.mixerScreen()->isVisible());

        // Closing asks; "Yes" closes the window, which ends the loop.
        QString question;
        windowtest::whileRunning(
            [&question] {
                if (ColorDialog *dialog = windowtest::runningDialog())
                    question = dialog->header();
            },
            [] { windowtest::releaseDialogButton(QStringLiteral("Yes")); });
        window.close();
        EXPECT_EQ(question, "Are you sure you want to close the application?");
        EXPECT_FALSE(window.isVisible());
        reachedEnd = true;
    });
    EXPECT_TRUE(reachedEnd);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(steps.endsWith("exit command"));
}

namespace {

constexpr float ToneAmplitude = 0.5f;

// The RMS level in dB that the Stream mix endpoint received over the last 200 ms of 400 of
// the manual clock.
float streamLevelDb()
{
    SignalSink &sink = *StravonSimulator::instance().sink(StravonEndpoints::MixEndpoints[0]);
    sink.clearCapture();
    sink.captureToMemory(48 * 400 + 480);
    for (int t = 0; t < 400; t += 100)
        StravonSimulator::instance().clock().advance(std::chrono::milliseconds(100));
    const std::vector<float> samples = sink.capturedLeft();
    sink.setMeterOnly();
    if (samples.size() < 48 * 200)
        return -200.0f;
    double sum = 0.0;
    const size_t from = samples.size() - 48 * 200;
    for (size_t i = from; i < samples.size(); ++i)
        sum += double(samples[i]) * samples[i];
    const double rms = std::sqrt(sum / double(samples.size() - from));
    return rms > 1e-6 ? float(20.0 * std::log10(rms)) : -120.0f;
}

AppChannelStripeContainerItem *strip(AppMixerScreen &screen, const QString &name)
{
    for (AppChannelStripeContainerItem *item : screen.strips())
        if (item->name() == name)
            return item;
    return nullptr;
}

} // namespace

// The main road's sound, through the real entry on a fresh store: the default layout's Game
// channel (virtual input A, fed by a tone on "A - Channel Tovalo Quillon") reaches the Stream
// mix endpoint once the Stream destination is chosen on the mixer screen; its meter moves, its
// mute silences the endpoint; the hardware detached stops the mixer, attached again it leads
// back to the setup screen and from there to the mixer screen with sound.
TEST_F(QuillonMainTest, MainRoadCarriesTheDefaultToneToTheStreamMixEndpoint)
{
    StravonSimulator::instance()
        .source(StravonEndpoints::ChannelEndpoints[0])
        ->setSine(1000.0, ToneAmplitude);
    const float expected = 20.0f * std::log10(ToneAmplitude / std::sqrt(2.0f));
    bool reachedEnd = false;
    const int result = run([&reachedEnd, expected](AppCustomWindow &, AppMainWindow &main) {
        AudioEngine *engine = AudioEngine::instance();
        QTest::mouseClick(main.startupScreen()->nextButton(), Qt::LeftButton);
        pump();
        const auto startMixing = [&main] {
            QTest::mouseClick(&main.mixerSetupScreen()->startButton, Qt::LeftButton);
            pump();
        };
        startMixing();
        AppMixerScreen &mixer = *main.mixerScreen();
        ASSERT_TRUE(mixer.isVisible());

        // The destination list's choice, as the combo box posts it.
        mBus::Message(AppMixerScreen::mixerBus())
            << MixerCommand::SelectDestination << StravonEndpoints::MixEndpoints[0];
        ASSERT_TRUE(engine->isMixerRunning());
        EXPECT_NEAR(streamLevelDb(), expected, 0.2f);

        AppChannelStripeContainerItem *game = strip(mixer, "Game");
        ASSERT_NE(game, nullptr);
        const float meterBefore = game->leftMeter->value();
        QCoreApplication::processEvents();
        mixer.takeLevels();
        EXPECT_GT(game->leftMeter->value(), meterBefore) << "the Game strip's meter moves";

        QTest::mouseClick(game->muteButton, Qt::LeftButton);
        EXPECT_LT(streamLevelDb(), -90.0f);
        QTest::mouseClick(game->muteButton, Qt::LeftButton);
        EXPECT_NEAR(streamLevelDb(), expected, 0.2f);

        StravonSimulator::instance().setAttached(false);
        engine->updateStravonDeviceStatus();
        pump();
        EXPECT_TRUE(main.deviceScreen().isVisible());
        EXPECT_FALSE(mixer.isVisible());
        EXPECT_FALSE(engine->isMixerRunning());

        StravonSimulator::instance().setAttached(true);
        engine->updateStravonDeviceStatus();
        pump();
        EXPECT_FALSE(main.deviceScreen().isVisible());
        EXPECT_TRUE(main.mixerSetupScreen()->isVisible()) << "the stored screen";
        startMixing();
        EXPECT_TRUE(mixer.isVisible());
        EXPECT_TRUE(engine->isMixerRunning());
        EXPECT_NEAR(streamLevelDb(), expected, 0.2f);
        reachedEnd = true;
    });
    StravonSimulator::instance().source(StravonEndpoints::ChannelEndpoints[0])->setSilence();
    EXPECT_TRUE(reachedEnd);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(steps.contains("mixer stopped"));
}

// The screens store what they show, and a start on the mixer screen shows what is stored: it
// leaves the settings file as it is, however large, and so does the end. Each user action
// writes the file at most once.
TEST_F(QuillonMainTest, AStartOnTheMixerScreenWritesNothingAndEachActionAtMostOnce)
{
    // A first run leaves the store on the mixer screen, with the Stream submix on its endpoint.
    ASSERT_EQ(run([](AppCustomWindow &, AppMainWindow &main) {
                  QTest::mouseClick(main.startupScreen()->nextButton(), Qt::LeftButton);
                  pump();
                  QTest::mouseClick(&main.mixerSetupScreen()->startButton, Qt::LeftButton);
                  pump();
                  mBus::Message(AppMixerScreen::mixerBus())
                      << MixerCommand::SelectDestination << StravonEndpoints::MixEndpoints[0];
              }),
              0);

    FileWrites writes(storeFile());
    QStringList counted;
    int writesAtWindow = -1;
    onStep = [&](const QString &step) {
        if (step == QLatin1String("main window"))
            writesAtWindow = writes.count();
    };
    const int result = run([&](AppCustomWindow &, AppMainWindow &main) {
        // The mixer screen is rebuilt from the store at the start, behind the setup screen.
        ASSERT_NE(main.mixerScreen(), nullptr);
        ASSERT_TRUE(main.mixerSetupScreen() && main.mixerSetupScreen()->isVisible());
        AppMixerScreen &mixer = *main.mixerScreen();
        AppMixerSetupScreen &setup = *main.mixerSetupScreen();
        // Each action's writes, with what its events brought about.
        const auto action = [&](const char *name, const std::function<void()> &act) {
            const int before = writes.count();
            act();
            pump();
            counted.append(QStringLiteral("%1: %2").arg(name).arg(writes.count() - before));
        };
        action("start mixing", [&] { QTest::mouseClick(&setup.startButton, Qt::LeftButton); });
        ASSERT_TRUE(mixer.isVisible());
        // A reload makes the strips anew.
        const auto game = [&mixer] { return strip(mixer, "Game"); };
        ASSERT_NE(game(), nullptr);
        action("mute", [&] { QTest::mouseClick(game()->muteButton, Qt::LeftButton); });
        action("unmute", [&] { QTest::mouseClick(game()->muteButton, Qt::LeftButton); });
        action("switch the submix", [&] {
            Q_EMIT mixer.currentMixSelector->valueChanged(AppMixerScreen::submixText(Submix::Monitor));
        });
        action("switch back", [&] {
            Q_EMIT mixer.currentMixSelector->valueChanged(AppMixerScreen::submixText(Submix::Stream));
        });
        action("choose a destination",
               [&] { Q_EMIT mixer.destinationSelector->valueChanged(StravonEndpoints::MixEndpoints[1]); });
        action("the hardware unplugged and plugged in", [&] {
            StravonSimulator::instance().setAttached(false);
            AudioEngine::instance()->updateStravonDeviceStatus();
            pump();
            StravonSimulator::instance().setAttached(true);
            AudioEngine::instance()->updateStravonDeviceStatus();
        });
        action("a fader drag", [&] {
            for (float volume : {60.0f, 50.0f, 40.0f})
                mBus::Message(AppMixerScreen::mixerBus())
                    << MixerCommand::Volume << game()->name() << game()->devname() << volume;
            QTest::mouseRelease(game()->fader, Qt::LeftButton);
        });
        action("back to the setup screen",
               [&] { QTest::mouseClick(mixer.mixerSetupButton, Qt::LeftButton); });
        ASSERT_TRUE(setup.isVisible());
        QTest::mouseClick(&setup.manageButton, Qt::LeftButton);
        pump();
        presetstest::Responder responder(&setup.presetsDialog);
        responder.answer(AppPresetsDialog::RecallLabel);
        action("recall a preset", [&] {
            for (AppPresetListItem *item : setup.presetsDialog.list.factoryItems)
                if (item->name() == QLatin1String("Stravon"))
                    QTest::mouseClick(item, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            QTest::mouseClick(setup.presetsDialog.button(AppPresetsDialog::RecallLabel), Qt::LeftButton,
                              Qt::NoModifier, QPoint(5, 5));
        });
        EXPECT_EQ(responder.unexpected, 0);
        action("start mixing again", [&] { QTest::mouseClick(&setup.startButton, Qt::LeftButton); });
        EXPECT_TRUE(mixer.isVisible());
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(writesAtWindow, 0) << "the start";
    EXPECT_EQ(
        counted,
        QStringList({"start mixing: 0", "mute: 1", "unmute: 1", "switch the submix: 1", "switch back: 1",
                     "choose a destination: 1", "the hardware unplugged and plugged in: 0", "a fader drag: 1",
                     "back to the setup screen: 0", "recall a preset: 1", "start mixing again: 0"}));

    // And a start and end with nothing done.
    FileWrites quietRun(storeFile());
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(quietRun.count(), 0);
}

// A signal at any step of the start ends the program cleanly once that step is done: the steps
// still to come are skipped, the teardown runs, the store is left as it was and the marker goes.
TEST_F(QuillonMainTest, ASignalDuringTheStartEndsItCleanlyAfterItsStep)
{
    // The usual start: the mixer screen built behind the setup screen, the mixer running.
    ASSERT_EQ(run([](AppCustomWindow &, AppMainWindow &main) {
                  QTest::mouseClick(main.startupScreen()->nextButton(), Qt::LeftButton);
                  pump();
              }),
              0);
    const QByteArray stored = settingstest::readBytes(storeFile());
    ASSERT_FALSE(stored.isEmpty());

    const QStringList teardownAfterEngine = {"mixer stopped", "mixer freed", "engine deleted"};
    const QStringList teardown = {"store deleted", "marker released", "exit command"};
    struct Case
    {
        const char *step;
        int signal;
        QStringList startedSteps; // done before the start gave up
    };
    const QStringList toMarker = {"crash filter", "application", "single instance"};
    const QStringList toMigration = toMarker + QStringList{"store", "migration"};
    const QStringList toWindow = toMigration + QStringList{"engine", "hints", "main window"};
    const Case cases[] = {
        {"application", SIGTERM, toMarker}, {"single instance", SIGINT, toMarker},
        {"store", SIGHUP, toMigration},     {"migration", SIGTERM, toMigration},
        {"engine", SIGINT, toWindow},       {"hints", SIGHUP, toWindow},
        {"main window", SIGTERM, toWindow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        onStep = [&c](const QString &step) {
            if (step == QLatin1String(c.step))
                ::raise(c.signal);
        };
        EXPECT_EQ(run(), 0);
        const bool engineMade = c.startedSteps.contains("engine");
        EXPECT_EQ(steps,
                  c.startedSteps + QStringList{"ended by a signal"}
                      + (engineMade ? teardownAfterEngine : QStringList()) + teardown);
        EXPECT_EQ(settingstest::readBytes(storeFile()), stored);
        EXPECT_FALSE(QFile::exists(storeFile() + QStringLiteral(".lock")));
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    }
    onStep = {};

    // Nothing of it is left for the next start, which runs as usual.
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(steps.contains("event loop ended"));
    EXPECT_FALSE(steps.contains("ended by a signal"));
}

// A signal while the migration question waits ends the question and the start: the old
// settings stay as they were, to be asked about at the next start.
TEST_F(QuillonMainTest, ASignalWhileTheMigrationQuestionWaitsEndsTheStartAndMigratesNothing)
{
    {
        QSettings store = storeView();
        store.setValue(QStringLiteral("V1/currentScreen"), 2);
    }
    const QByteArray stored = settingstest::readBytes(storeFile());
    answers = {{QStringLiteral("Migration"), RaiseSigterm}};
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.value(0).startsWith("Migration / ")) << boxes.join('\n').toStdString();
    EXPECT_TRUE(steps.contains("ended by a signal"));
    EXPECT_FALSE(steps.contains("engine"));
    EXPECT_TRUE(steps.endsWith("exit command"));
    EXPECT_EQ(settingstest::readBytes(storeFile()), stored);
}

namespace {
// Whether the process has a handler for the signal: then its main() has begun.
bool catches(qint64 pid, int signal)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// The CPU time the process has used, in clock ticks.
qint64 cpuTicks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// Waits (bounded) until the process has used no CPU time for a while: it waits for input.
void waitUntilIdle(qint64 pid)
{
    const QDeadlineTimer deadline(30000);
    qint64 last = -1;
    for (int quiet = 0; quiet < 6 && !deadline.hasExpired();) {
        QThread::msleep(50);
        const qint64 now = cpuTicks(pid);
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
}
} // namespace

// The built program, ended by each signal while it starts: an old store holds it at the
// migration question, and the signal comes as soon as main() has begun, or once the program
// waits at the question. It exits with 0 and leaves the settings file as it was, with no lock
// beside it.
TEST_F(QuillonMainTest, TheProgramEndedByASignalWhileItStartsExitsCleanly)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString settingsFile = home.filePath(QStringLiteral(".config/Pellworth/TovaloQuillon.conf"));
    {
        QSettings old(settingsFile, QSettings::IniFormat);
        old.setValue(QStringLiteral("V1/currentScreen"), 2);
    }
    const QByteArray stored = settingstest::readBytes(settingsFile);
    ASSERT_FALSE(stored.isEmpty());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const struct
    {
        int signal;
        bool waiting;
    } cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}, {SIGHUP, true}};
    for (const auto &[signal, waiting] : cases) {
        SCOPED_TRACE(testing::Message()
                     << "signal " << signal << (waiting ? " at the question" : " at once"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setProgram(QStringLiteral(QUILLON_BIN_DIR "/TovaloQuillon"));
        program.start();
        ASSERT_TRUE(program.waitForStarted());
        const QDeadlineTimer handlersIn(60000);
        while (!catches(program.processId(), SIGTERM) && !handlersIn.hasExpired()
               && program.state() == QProcess::Running)
            QThread::msleep(1);
        ASSERT_TRUE(catches(program.processId(), SIGTERM)) << program.readAllStandardError().toStdString();
        if (waiting)
            waitUntilIdle(program.processId());
        ::kill(pid_t(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(60000)) << "still running after the signal";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAllStandardError().toStdString();
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(settingstest::readBytes(settingsFile), stored);
        EXPECT_FALSE(QFile::exists(settingsFile + QStringLiteral(".lock")));
    }
}

// A recording's save cut short (the program killed while it wrote) leaves its hidden temporary
// file in the application folder: the next start removes it, and nothing else.
TEST_F(QuillonMainTest, TheStartRemovesTheTemporaryFilesOfSavesCutShort)
{
    QTemporaryDir appFolder;
    {
        QSettings store = storeView();
        store.clear();
        store.setValue(QStringLiteral("V2/app_settings/app_folder"), appFolder.path());
    }
    const QStringList files = {QStringLiteral(".record_0001_temp5e1f00d.wav"),
                               QStringLiteral("record_0001.wav"), QStringLiteral(".notes.wav")};
    for (const QString &name : files) {
        QFile file(QDir(appFolder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(QDir(appFolder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({".notes.wav", "record_0001.wav"}));
}

TEST(SessionPlatformTest, AWaylandSessionWithXWaylandRunsOnX11UnlessAPlatformWasChosen)
{
    struct Case
    {
        const char *display;
        const char *wayland;
        const char *requested;
        const char *platform;
    };
    for (const Case &c :
         {Case{":0", "wayland-0", "", "xcb"}, Case{"", "wayland-0", "", ""}, Case{":0", "", "", ""},
          Case{":0", "wayland-0", "wayland", ""}, Case{":0", "wayland-0", "offscreen", ""}}) {
        SCOPED_TRACE(testing::Message() << c.display << " | " << c.wayland << " | " << c.requested);
        EXPECT_EQ(startup::platformForSession(c.display, c.wayland, c.requested), QByteArray(c.platform));
    }
}
