#include "startup/QuillonMain.h"

#include "common/AppTextTable.h"
#include "engine/AudioEngine.h"
#include "engine/AudioMixer.h"
#include "engine/SampleFiles.h"
#include "platform/SimulatedAsioDriver.h"
#include "platform/StravonSimulator.h"
#include "settings/AppSettings.h"
#include "settings/SettingsStore.h"
#include "startup/CrashFilter.h"
#include "startup/ProcessSignals.h"
#include "startup/SingleInstanceMarker.h"
#include "uielements/base/AppHints.h"
#include "uielements/samplepads/AppSampleDialog.h"
#include "uielements/shell/AppMainWindow.h"
#include "uielements/windows/AppCustomWindow.h"
#include "uielements/windows/AppMessageBox.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <cstdio>
#include <memory>

namespace {

void showError(const QString &title, const QString &text)
{
    AppMessageBox box(nullptr);
    box.setTitle(title).setText(text);
    box.exec();
}

void reportHardware(bool present)
{
    std::fprintf(stderr, "Tovalo Stravon: %s\n", present ? "connected" : "not found");
}

// Asks whether to migrate "V0"/"V1" settings and does it. False when the store has no "V2"
// group afterwards: the program cannot start.
bool offerMigration(const QList<SettingsMigration::Migrator> &migrators)
{
    if (!SettingsMigration::storeHasOldSchema())
        return true;
    AppMessageBox question(nullptr);
    question.setTitle(QStringLiteral("Migration"))
        .setText(QStringLiteral(
            "Detected one of the previous version of application's settings.\nWould you like to migrate it?"))
        .addButton(QStringLiteral("Yes"), ColorStyle::light())
        .addButton(QStringLiteral("No"), ColorStyle::light());
    if (question.exec() != QLatin1String("Yes"))
        return true;

    bool migrated = false;
    {
        SettingsStore::Access access{SettingsStore::Access::AtRoot{}};
        migrated = SettingsMigration::runAll(migrators, access.settings());
        access.markWritten();
    }
    if (!migrated)
        showError(QStringLiteral("Migration Error"), QStringLiteral("Can't migrate."));

    if (!SettingsStore::rootGroups().contains(SettingsStore::SchemaV2)) {
        showError(QStringLiteral("Migration Error"), QStringLiteral("Migration failed."));
        return false;
    }
    return true;
}

} // namespace

int quillonMain(int argc, char **argv, const QuillonMainOptions &options)
{
    const auto step = [&options](const char *name) {
        if (options.onStep)
            options.onStep(QString::fromLatin1(name));
    };

    CrashFilter::install();
    step("crash filter");
    AppTextTable::useEnglish();

    std::unique_ptr<QApplication> ownApplication;
    if (!QCoreApplication::instance()) {
        ownApplication = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Tovalo Quillon"));
    }
    step("application");

    // A signal ends any event loop that runs from here on, a question's too; one that came
    // before a step is done ends the start after it (quittingEarly). exit, not quit: quit
    // would send the windows close events, and the main window would ask its close question
    // of a session that is ending.
    ProcessSignals processSignals;
    QObject::connect(&processSignals, &ProcessSignals::quitRequested, qApp,
                     [] { QCoreApplication::exit(0); });
    const auto quittingEarly = [&step] {
        if (!ProcessSignals::signalArrived())
            return false;
        step("ended by a signal");
        return true;
    };

    SingleInstanceMarker marker;
    if (!marker.take()) {
        showError(QStringLiteral("Start App Error"),
                  QStringLiteral("Cannot start more than 1 instance of App."));
        QCoreApplication::quit();
        step("start refused");
        return -1;
    }
    step("single instance");

    int result = -1;
    bool canStart = false;
    // A large store takes seconds to read: after a signal it is neither read nor asked about.
    if (!ProcessSignals::signalArrived()) {
        // The marker held, no other copy of the program writes the settings until it is released.
        SettingsStore::createInstance(SettingsStore::Writers::OnlyThisProcess);
        step("store");
        // A signal that came while the store was read skips the question.
        canStart = !ProcessSignals::signalArrived()
            && offerMigration(options.migrators ? *options.migrators : SettingsMigration::migrators());
        step("migration");
    }

    if (quittingEarly()) {
        result = 0;
    } else if (canStart) {
        AudioEngine *engine = AudioEngine::createInstance();
        step("engine");
        const QString scenarioError = StravonSimulator::instance().environmentScenarioError();
        if (!scenarioError.isEmpty())
            std::fprintf(stderr, "QUILLON_SIMULATION: %s\n", qPrintable(scenarioError));
        reportHardware(engine->isStravonDevicePresent());
        QObject::connect(engine, &AudioEngine::stravonDeviceStatusChanged, engine,
                         [engine] { reportHardware(engine->isStravonDevicePresent()); });

        AppHints::setEnabled(SettingsStore::loadAppSettings().app_hints);
        step("hints");

        // A recording's save cut short (the process killed while it wrote) leaves its temporary
        // file in the application folder, and nothing else would ever remove it.
        SampleFiles::removeLeftoverTakes(AppSampleDialog::recordingFolder());

        // The frame places itself onto the primary screen from far off-screen.
        auto *mainWindow = new AppMainWindow;
        QPointer<AppCustomWindow> window = new AppCustomWindow(nullptr, mainWindow, true);
        window->setHandleClose(true);
        window->update();
        window->storedGeometry = QRect(-1000000, -1000000, 1024, 768);
        window->move(-1000000, -1000000);
        window->show();
        step("main window");

        QApplication::setOverrideCursor(Qt::ArrowCursor);
        QApplication::changeOverrideCursor(Qt::ArrowCursor);
        const QThread::Priority priority = QThread::currentThread()->priority();
        // No effect under Linux's default scheduler; kept for the schedulers that honour it.
        QThread::currentThread()->setPriority(QThread::LowPriority);

        // The start is done: a signal that came during it ends the program here.
        if (quittingEarly()) {
            result = 0;
        } else {
            result = QApplication::exec();
            step("event loop ended");
        }

        // The window goes first: its screens may still call the engine while they close.
        delete window;
        QApplication::restoreOverrideCursor();
        if (priority != QThread::InheritPriority)
            QThread::currentThread()->setPriority(priority);

        if (engine->mixer()) {
            QMetaObject::invokeMethod(engine, "callStopMixer", Qt::BlockingQueuedConnection);
            step(engine->isMixerRunning() ? "mixer still running" : "mixer stopped");
            engine->takeMixer().reset();
            step("mixer freed");
        }
        AudioEngine::destroyInstance();
        step("engine deleted");
    }

    SettingsStore::destroyInstance();
    step("store deleted");
    marker.release();
    step("marker released");
    // Skipped without a word when no driver object can be made (no device).
    SimulatedAsioDriver::sendExitCommand();
    step("exit command");
    ownApplication.reset();
    return result;
}
