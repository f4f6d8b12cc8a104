// The settings screen over the real store and the real engine on the simulated hardware, the
// mixer screen as the window it belongs to; the file dialogs are replaced, the files are real.

#include "MixerScreenTestSupport.h"

#include "support/TestLabels.h"

#include "settings/AppSettings.h"
#include "uielements/base/AppHints.h"
#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/FileDialogs.h"
#include "uielements/mixer/AppMixerSetupScreen.h"
#include "uielements/mixer/AppPresetsList.h"
#include "uielements/mixer/AppSettingsScreen.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyleOptionViewItem>

QUILLON_TEST_LABELS(AppSettingsScreenTest, gui);

using namespace mixertest;

namespace {

// Every key of the store with its value as text.
QMap<QString, QString> storeDump()
{
    // The dump reads every key from the store's root. Values that convert to a string list are
    // joined with '|', so a plain string becomes a one-item list and dumps unchanged.
    SettingsStore::Access access{SettingsStore::Access::AtRoot{}};
    QSettings &settings = access.settings();
    QMap<QString, QString> dump;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        const QVariant value = settings.value(key);
        dump.insert(key,
                    value.canConvert<QStringList>() ? value.toStringList().join(u'|') : value.toString());
    }
    return dump;
}

QStringList stripNames(const AppMixerScreen &screen)
{
    QStringList names;
    // The names come in the order the screen keeps its strips.
    for (const AppChannelStripeContainerItem *strip : screen.strips())
        names.append(strip->name());
    return names;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // This is true only if the file opened and every byte was written. Truncate replaces any
    // earlier content.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
}

class AppSettingsScreenTest : public MixerScreenFixture
{
protected:
    void SetUp() override
    {
        MixerScreenFixture::SetUp();
        ASSERT_TRUE(files.isValid());
        // The hints state is process-wide and tests change it, so it is saved here and put back in
        // TearDown.
        m_hintsBefore = AppHints::isEnabled();
        // The file dialogs are replaced by the test. An empty chosenFile acts as a cancelled
        // dialog, and each request must carry the backup filter.
        FileDialogs::existingFile = [this](const FileDialogs::Request &request) {
            EXPECT_EQ(request.filter, AppSettingsScreen::BackupFilter);
            return chosenFile;
        };
        // As Qt's save dialog does: the filter's suffix goes on a name typed without one.
        FileDialogs::saveFile = [this](const FileDialogs::Request &request) {
            EXPECT_EQ(request.filter, AppSettingsScreen::BackupFilter);
            // The suffix is added here, so choosing "x" yields "x.tovalo", which the backup test
            // relies on.
            return chosenFile.isEmpty() ? QString()
                                        : FileDialogs::withFilterSuffix(chosenFile, request.filter);
        };
        FileDialogs::folder = [this](const FileDialogs::Request &request) {
            // The folder the browse dialog starts from is recorded for the test to check.
            browsedFrom = request.folder;
            return chosenFile;
        };
        writeLayout({{"Game", "Virtual input A"}, {"Chat", "Virtual input B"}});
        makeScreen();
    }

    void TearDown() override
    {
        // Deleting a QPointer's null target does nothing, so a dialog already destroyed during the
        // test is skipped.
        delete dialog.data();
        setup.reset();
        AppHints::setEnabled(m_hintsBefore);
        MixerScreenFixture::TearDown();
    }

    static void storeAppSettings(const std::function<void(AppSettings &)> &change)
    {
        // Load, change, save: only the field the lambda touches differs from the stored settings.
        AppSettings settings = SettingsStore::loadAppSettings();
        change(settings);
        SettingsStore::saveAppSettings(settings);
    }

    // The dialog as the side menu builds it: a child of the mixer screen's window, shown.
    AppSettingsScreen &open()
    {
        // Any earlier dialog goes first, so dialog and findChild always mean the new one. Showing
        // it makes it read the store again.
        delete dialog.data();
        dialog = new AppSettingsScreen(screen.get());
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }

    void selectLatency(const QString &text)
    {
        // An unknown text gives findText -1, which clears the selection.
        dialog->latencyBox->setCurrentIndex(dialog->latencyBox->findText(text));
    }

    void setAttached(bool attached)
    {
        // The engine only notices attachment changes through this status update. Then the test
        // waits up to 5 s for the dialog to hide while detached and show again when attached.
        simulator().setAttached(attached);
        engine->updateStravonDeviceStatus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog && dialog->isVisible() == attached; }, 5000));
    }

    // Paints one item of the latency list as the open list does.
    QImage paintLatencyItem(int row)
    {
        QComboBox *box = dialog->latencyBox;
        // The option is cleared of selection and focus so the item paints plainly, and the only
        // white pixels come from the check mark. The black fill keeps the mark distinguishable.
        QStyleOptionViewItem option;
        option.initFrom(box->view());
        option.rect = QRect(0, 0, 80, 24);
        option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        QImage image(option.rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        box->itemDelegate()->paint(&painter, option, box->model()->index(row, 0));
        return image;
    }

    QTemporaryDir files;
    QString chosenFile;
    QString browsedFrom;
    QPointer<AppSettingsScreen> dialog;
    std::unique_ptr<AppMixerSetupScreen> setup;

private:
    bool m_hintsBefore = false;
};

// Whether any pixel of the square at the item's left edge is white: the check mark.
bool hasCheckMark(const QImage &item)
{
    // Only the square at the left edge is scanned, as high as the item: 24 by 24 for the 80 by 24
    // item.
    for (int y = 0; y < item.height(); ++y)
        for (int x = 0; x < item.height(); ++x)
            if (item.pixelColor(x, y) == QColor(Qt::white))
                return true;
    return false;
}

TEST_F(AppSettingsScreenTest, TheStoredLatencyIsSelectedWithItsCheckMark)
{
    storeAppSettings([](AppSettings &s) { s.app_latency = QStringLiteral("Low"); });
    QComboBox *box = open().latencyBox;
    // Low is the second of the four latency items.
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_EQ(box->currentText(), "Low");
    EXPECT_EQ(box->count(), 4);
    EXPECT_TRUE(hasCheckMark(paintLatencyItem(1)));
    for (int row : {0, 2, 3})
        EXPECT_FALSE(hasCheckMark(paintLatencyItem(row))) << box->itemText(row).toStdString();
}

TEST_F(AppSettingsScreenTest, AnUnknownLatencyKeepsThePlaceholderAndIsSavedUnchanged)
{
    storeAppSettings([](AppSettings &s) { s.app_latency = QStringLiteral("Turbo"); });
    QComboBox *box = open().latencyBox;
    // An unknown stored key selects nothing and leaves the "Latency" placeholder. Save must then
    // keep "Turbo" rather than blanking it.
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->placeholderText(), "Latency");
    click(dialog->saveButton);
    EXPECT_EQ(SettingsStore::loadAppSettings().app_latency, "Turbo");
    // Save also closes the dialog.
    EXPECT_FALSE(dialog && dialog->isVisible());
}

TEST_F(AppSettingsScreenTest, TheHintsSwitchActsAtOnceButOnlySaveStoresIt)
{
    storeAppSettings([](AppSettings &s) { s.app_hints = false; });
    AppHints::setEnabled(false);
    open();
    EXPECT_FALSE(dialog->hintsSwitch->isChecked());
    EXPECT_FALSE(AppHints::isEnabled());
    // Toggling the switch takes effect at once, but closing without Save stores nothing, so
    // reopening shows the stored false.
    click(dialog->hintsSwitch);
    EXPECT_TRUE(AppHints::isEnabled()) << "hints show before Save";
    click(dialog->closeButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(SettingsStore::loadAppSettings().app_hints) << "the next start keeps the stored value";
    EXPECT_FALSE(open().hintsSwitch->isChecked());

    click(dialog->askCloseSwitch);
    click(dialog->hintsSwitch);
    click(dialog->saveButton);
    const AppSettings stored = SettingsStore::loadAppSettings();
    EXPECT_TRUE(stored.app_hints);
    EXPECT_FALSE(stored.app_ask_close);
}

TEST_F(AppSettingsScreenTest, SaveWhileStoppedSetsTheLatencyOnTheEngine)
{
    // The mixer is stopped here. Save must apply the mode without starting it.
    ASSERT_FALSE(engine->isMixerRunning());
    open();
    selectLatency(QStringLiteral("High"));
    click(dialog->saveButton);
    EXPECT_EQ(SettingsStore::loadAppSettings().app_latency, "High");
    EXPECT_EQ(engine->mixer()->latencyMode(), AudioMixer::High);
    EXPECT_FALSE(engine->isMixerRunning()) << "nothing starts the mixer";
}

TEST_F(AppSettingsScreenTest, SaveWhileRunningRestartsTheMixerInTheNewMode)
{
    // A sine on the first channel endpoint makes the running mixer audible, so the level check
    // proves sound resumes after the restart.
    simulator().source(StravonEndpoints::ChannelEndpoints[0])->setSine(1000.0, 0.5f);
    screen->reloadFromSettings();
    ASSERT_TRUE(engine->isMixerRunning());
    ASSERT_GT(capturedLevelDb(Submix::Stream), -12.0f);
    ASSERT_EQ(engine->mixer()->latencyMode(), AudioMixer::Low);
    open();
    selectLatency(QStringLiteral("High"));
    click(dialog->saveButton);
    // The running mixer only takes a latency when it starts: the restart went through.
    EXPECT_TRUE(engine->isMixerRunning());
    EXPECT_EQ(engine->mixer()->latencyMode(), AudioMixer::High);
    EXPECT_GT(capturedLevelDb(Submix::Stream), -12.0f) << "the game sounds again";
}

TEST_F(AppSettingsScreenTest, SaveFromAnotherWindowStillRestartsTheMixer)
{
    screen->reloadFromSettings();
    ASSERT_TRUE(engine->isMixerRunning());
    QWidget elsewhere;
    // The dialog's parent holds no mixer screen, so findMixerScreen is null. The restart must
    // still reach the engine.
    dialog = new AppSettingsScreen(&elsewhere);
    dialog->show();
    ASSERT_EQ(dialog->findMixerScreen(), nullptr);
    selectLatency(QStringLiteral("Medium"));
    click(dialog->saveButton);
    EXPECT_TRUE(engine->isMixerRunning()) << "the mixer screen of the run started it again";
    EXPECT_EQ(engine->mixer()->latencyMode(), AudioMixer::Medium);
}

TEST_F(AppSettingsScreenTest, BrowseStoresNothingBeforeSave)
{
    storeAppSettings([](AppSettings &s) { s.app_folder = QStringLiteral("/home/me/Quillon"); });
    open();
    EXPECT_EQ(dialog->folderField->text(), "/home/me/Quillon");
    // The long name makes the field elide with "…". A cursor at 0 keeps the field showing the
    // start of the path.
    chosenFile
        = files.filePath(QStringLiteral("a rather long folder name that the field cuts at its right end"));
    click(dialog->browseButton);
    EXPECT_EQ(browsedFrom, "/home/me/Quillon");
    EXPECT_EQ(dialog->displayedFolder(), chosenFile);
    EXPECT_TRUE(dialog->folderField->text().endsWith(QStringLiteral("…")))
        << dialog->folderField->text().toStdString();
    EXPECT_EQ(dialog->folderField->cursorPosition(), 0);
    EXPECT_EQ(SettingsStore::loadAppSettings().app_folder, "/home/me/Quillon");

    // An empty choice is a cancelled dialog: the previous choice stays, and only Save stores it.
    chosenFile.clear(); // cancelled: the choice stays
    click(dialog->browseButton);
    EXPECT_EQ(
        dialog->displayedFolder(),
        files.filePath(QStringLiteral("a rather long folder name that the field cuts at its right end")));
    click(dialog->saveButton);
    EXPECT_EQ(SettingsStore::loadAppSettings().app_folder, dialog->editedSettings().app_folder);
    EXPECT_TRUE(SettingsStore::loadAppSettings().app_folder.endsWith(QStringLiteral("right end")));
}

TEST_F(AppSettingsScreenTest, ABackupRestoresTheStoreAsItWas)
{
    // The folder is pointed at the temporary dir so the dump compares with the real folder in it.
    storeAppSettings([this](AppSettings &s) { s.app_folder = files.path(); });
    const QMap<QString, QString> before = storeDump();
    open();
    chosenFile = files.filePath(QStringLiteral("x"));
    click(dialog->backupButton);
    ASSERT_TRUE(QFile::exists(files.filePath(QStringLiteral("x.tovalo"))));

    // The store is changed on two fronts, a setting and a channel removal, so the restore has to
    // bring back both.
    storeAppSettings([](AppSettings &s) { s.app_latency = QStringLiteral("Medium"); });
    SettingsStore::removeChannel(QStringLiteral("Chat"));
    ASSERT_NE(storeDump(), before);
    chosenFile = files.filePath(QStringLiteral("x.tovalo"));
    BoxAnswerer answerer;
    click(dialog->restoreButton);
    EXPECT_TRUE(answerer.titles.isEmpty()) << answerer.texts.join(u' ').toStdString();
    EXPECT_EQ(storeDump(), before);
    // "Low" is the latency of the store as it was before the changes, shown again after the
    // restore.
    EXPECT_EQ(dialog->latencyBox->currentText(), "Low") << "the controls show the restored store";
}

TEST_F(AppSettingsScreenTest, AFileThatIsNoWholeBackupIsRefusedAndTheStoreStays)
{
    screen->reloadFromSettings();
    ASSERT_TRUE(engine->isMixerRunning());
    open();
    chosenFile = files.filePath(QStringLiteral("good"));
    click(dialog->backupButton);
    const QString good = files.filePath(QStringLiteral("good.tovalo"));
    ASSERT_TRUE(QFile::exists(good));

    QFile original(good);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray backup = original.readAll();
    const QString tampered = files.filePath(QStringLiteral("tampered.tovalo"));
    // These are three files a restore must refuse: a real backup with an extra group appended, a
    // preset export, and the same preset renamed with the backup suffix.
    ASSERT_TRUE(writeFile(tampered, backup + "\n[V2]\nextra=1\n"));
    ASSERT_TRUE(
        SettingsStore::exportMixerPreset(QStringLiteral("Default"), files.path(), QStringLiteral("p.vrel")));
    const QString preset = files.filePath(QStringLiteral("p.vrel"));
    const QString renamed = files.filePath(QStringLiteral("p.tovalo"));
    ASSERT_TRUE(QFile::copy(preset, renamed));

    const QMap<QString, QString> before = storeDump();
    for (const QString &path : {tampered, preset, renamed}) {
        SCOPED_TRACE(path.toStdString());
        BoxAnswerer answerer;
        chosenFile = path;
        click(dialog->restoreButton);
        ASSERT_EQ(answerer.titles, QStringList{"System Restore..."});
        EXPECT_EQ(answerer.texts, QStringList{"Error during restore!"});
        // Each refusal shows one error box and leaves both the store and the running mixer
        // untouched.
        EXPECT_EQ(storeDump(), before);
        EXPECT_TRUE(engine->isMixerRunning()) << "a refused restore leaves the mixer alone";
    }
}

TEST_F(AppSettingsScreenTest, ABackupThatCannotBeWrittenShowsTheBackupBox)
{
    open();
    // A folder that is a file: the store cannot make it.
    ASSERT_TRUE(writeFile(files.filePath(QStringLiteral("plain file")), "x"));
    chosenFile = files.filePath(QStringLiteral("plain file/x"));
    BoxAnswerer answerer;
    click(dialog->backupButton);
    EXPECT_EQ(answerer.titles, QStringList{"System Backup..."});
    EXPECT_EQ(answerer.texts, QStringList{"Error during backup!"});
}

TEST_F(AppSettingsScreenTest, ARestoreOfAnotherStoreReloadsTheScreensAndRestartsTheMixer)
{
    // The other store: three channels, a preset of its own, the High latency.
    writeLayout({{"Game", "Virtual input A"}, {"Music", "Virtual input C"}, {"Aux", "Virtual input F"}});
    SettingsStore::saveCurrentAsMixerPreset(QStringLiteral("Evening"));
    storeAppSettings([](AppSettings &s) { s.app_latency = QStringLiteral("High"); });
    // The other store is saved to a file and its dump kept, before this run's store is made
    // different.
    ASSERT_TRUE(SettingsStore::backupTo(files.path(), QStringLiteral("other.tovalo")));
    const QMap<QString, QString> other = storeDump();

    // The store of this run, with the mixer running on it.
    SettingsStore::deleteMixerPreset(QStringLiteral("Evening"));
    storeAppSettings([](AppSettings &s) { s.app_latency = QStringLiteral("Low"); });
    writeLayout({{"Chat", "Virtual input B"}});
    simulator().source(StravonEndpoints::ChannelEndpoints[5])->setSine(1000.0, 0.5f);
    screen->reloadFromSettings();
    ASSERT_TRUE(engine->isMixerRunning());
    // With only Chat on B, the sine on endpoint 5 is not heard. After the restore, the Aux channel
    // on F carries it.
    ASSERT_LT(capturedLevelDb(Submix::Stream), -100.0f);
    setup = std::make_unique<AppMixerSetupScreen>();
    ASSERT_EQ(AppMixerSetupScreen::instance(), setup.get());
    const auto presetRows = [this] {
        // Rows removed with deleteLater are only gone after deferred deletes are delivered, so
        // this runs before the names are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList names;
        for (const AppPresetListItem *item : setup->presetsDialog.list.userItems)
            names.append(item->name());
        return names;
    };
    ASSERT_FALSE(presetRows().contains("Evening"));

    open();
    chosenFile = files.filePath(QStringLiteral("other.tovalo"));
    BoxAnswerer answerer;
    click(dialog->restoreButton);
    EXPECT_TRUE(answerer.titles.isEmpty());
    // A successful restore matches the other store exactly and reloads the strips and the presets
    // list. It also drops input B and restarts the mixer in High mode.
    EXPECT_EQ(storeDump(), other);
    EXPECT_EQ(stripNames(*screen), (QStringList{"Game", "Music", "Aux"}));
    EXPECT_TRUE(presetRows().contains("Evening"));
    EXPECT_TRUE(engine->isMixerRunning());
    EXPECT_EQ(input("Virtual input B"), nullptr);
    EXPECT_GT(capturedLevelDb(Submix::Stream), -12.0f) << "the restored Aux channel on F sounds";
    EXPECT_EQ(engine->mixer()->latencyMode(), AudioMixer::High);
    EXPECT_EQ(dialog->latencyBox->currentText(), "High");
}

TEST_F(AppSettingsScreenTest, CancelInTheRestoreDialogStillRefreshesTheControls)
{
    open();
    EXPECT_EQ(dialog->latencyBox->currentText(), "Low");
    storeAppSettings([](AppSettings &s) {
        s.app_latency = QStringLiteral("Medium");
        s.app_ask_close = false;
    });
    // The restore dialog is cancelled, yet the controls still reload from the store changed above.
    chosenFile.clear();
    click(dialog->restoreButton);
    EXPECT_EQ(dialog->latencyBox->currentText(), "Medium");
    EXPECT_FALSE(dialog->askCloseSwitch->isChecked());
}

TEST_F(AppSettingsScreenTest, WhileTheHardwareIsAwayTheDialogWaitsHiddenWithItsEdits)
{
    dialog = new AppSettingsScreen(screen.get());
    std::optional<int> ran;
    bool returnedEarly = false;
    // run() does not return until the dialog ends. This timer fires inside it, edits, detaches and
    // reattaches the hardware, then saves.
    QTimer::singleShot(0, [&] {
        selectLatency(QStringLiteral("Ultra-Low"));
        click(dialog->hintsSwitch);
        const bool hints = dialog->hintsSwitch->isChecked();
        setAttached(false);
        // If run had already returned while the dialog was hidden, ran would hold a value here.
        returnedEarly = ran.has_value();
        setAttached(true);
        EXPECT_EQ(dialog->latencyBox->currentText(), "Ultra-Low");
        EXPECT_EQ(dialog->hintsSwitch->isChecked(), hints);
        EXPECT_EQ(dialog->editedSettings().app_latency, "Ultra-Low");
        click(dialog->saveButton);
    });
    // Save ends the run with a value, which is what ran records.
    ran = dialog->run();
    EXPECT_FALSE(returnedEarly) << "hiding ended the modal run";
    ASSERT_TRUE(ran.has_value());
    EXPECT_EQ(SettingsStore::loadAppSettings().app_latency, "Ultra-Low");
}

TEST_F(AppSettingsScreenTest, TheRunEndsWhenItsWindowGoes)
{
    dialog = new AppSettingsScreen(screen.get());
    // Destroying the mixer screen takes its child dialog with it. The run then returns no value,
    // and the QPointer turns null.
    QTimer::singleShot(0, [this] { screen.reset(); });
    EXPECT_FALSE(dialog->run().has_value());
    EXPECT_TRUE(dialog.isNull());
}

TEST_F(AppSettingsScreenTest, TheMixerScreenIsFoundInTheWindowItLivesIn)
{
    QWidget window;
    auto *content = new QWidget(&window);
    // The screen is nested one level down inside the window. Lookup from the window itself or from
    // a sibling child both find it.
    screen->setParent(content);
    auto *other = new QWidget(&window);
    other->setWindowTitle(QStringLiteral("AppMixerSetupScreen"));
    const AppSettingsScreen fromWindow(&window);
    EXPECT_EQ(fromWindow.findMixerScreen(), screen.get());
    const AppSettingsScreen fromAChild(other);
    EXPECT_EQ(fromAChild.findMixerScreen(), screen.get());
    screen->setParent(nullptr);
    // A dialog without a parent has no window to search, so it finds nothing.
    const AppSettingsScreen alone;
    EXPECT_EQ(alone.findMixerScreen(), nullptr);
}

TEST_F(AppSettingsScreenTest, EscapeEndsTheRunAndANewShowReadsTheStoreAgain)
{
    dialog = new AppSettingsScreen(screen.get());
    QTimer::singleShot(0, [this] {
        selectLatency(QStringLiteral("High"));
        // Escape ends the run with a value but saves nothing. The next show reads "Low" from the
        // store again, dropping the High edit.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    ASSERT_TRUE(dialog->run().has_value());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(SettingsStore::loadAppSettings().app_latency, "Low");
    dialog->show();
    EXPECT_EQ(dialog->latencyBox->currentText(), "Low");
}

TEST_F(AppSettingsScreenTest, TheLayoutFollowsTheColumn)
{
    const AppSettingsScreen::Layout &r = open().layout();
    // The 321-wide column sits at (480 - 321) / 2 = 79 after truncation. Halves are 155 wide with
    // an 11 gap, and the 77-wide browse and latency boxes align at 400 - 77 = 323.
    EXPECT_EQ(dialog->size(), QSize(480, 480));
    // Column 321 wide, centred; halves 155, quarters 77.
    EXPECT_EQ(r.folderBlock, QRect(79, 45, 321, 95));
    EXPECT_EQ(dialog->browseButton->geometry(), QRect(323, 109, 77, 31));
    // The field ends 10 short of the browse button: 323 - 10 - 79 = 234.
    EXPECT_EQ(dialog->folderField->geometry(), QRect(79, 109, 234, 31));
    EXPECT_EQ(r.folderLabel, QRect(79, 73, 321, 31));
    EXPECT_EQ(dialog->backupButton->geometry(), QRect(79, 159, 155, 31));
    EXPECT_EQ(dialog->restoreButton->geometry(), QRect(245, 159, 155, 31));
    EXPECT_EQ(dialog->latencyBox->geometry(), QRect(323, 224, 77, 31));
    // Switches are 40 wide and right-aligned to the column, at 400 - 40 = 360. Save is centred at
    // (480 - 155) / 2 = 162.
    EXPECT_EQ(dialog->askCloseSwitch->geometry(), QRect(360, 280, 40, 20));
    EXPECT_EQ(dialog->hintsSwitch->geometry(), QRect(360, 325, 40, 20));
    EXPECT_EQ(dialog->saveButton->geometry(), QRect(162, 397, 155, 38));
    EXPECT_EQ(dialog->closeButton->geometry(), QRect(435, 2, 40, 40));
}

// The dialog's pixels after a run of changes, each with its partial repaints, equal a fresh
// paint of the same state.
TEST_F(AppSettingsScreenTest, AfterChangesTheWindowShowsWhatAFullPaintDraws)
{
    // Pixels that differ between the window's pixels and a fresh paint of the dialog. The
    // rounded corners are see-through: what lies there is the window system's, not ours.
    const auto differing = [this] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QImage shown
            = dialog->screen()->grabWindow(dialog->winId()).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage painted = dialog->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        if (shown.size() != painted.size())
            return -1;
        int count = 0;
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                if (qAlpha(painted.pixel(x, y)) == 255 && shown.pixel(x, y) != painted.pixel(x, y))
                    ++count;
        return count;
    };
    open();
    // Opening and closing the latency popup adds its own repaints to the ones being checked.
    dialog->latencyBox->showPopup();
    QCoreApplication::processEvents();
    selectLatency(QStringLiteral("Medium"));
    dialog->latencyBox->hidePopup();
    click(dialog->askCloseSwitch);
    click(dialog->hintsSwitch);
    chosenFile = files.filePath(QStringLiteral("recordings"));
    click(dialog->browseButton);
    EXPECT_EQ(differing(), 0) << "after the controls changed";
    // Detaching hides the dialog and attaching shows it again. Its pixels must still match a fresh
    // paint.
    setAttached(false);
    setAttached(true);
    EXPECT_EQ(differing(), 0) << "after hidden and shown again";
}

} // namespace
