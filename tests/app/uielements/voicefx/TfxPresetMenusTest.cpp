// The voice-effect window's preset menus: the name checks of Save as New and Rename, the
// proposals, save, reset and delete, imports of bad files, and closing the window while a flow
// waits in a nested loop.
#include "TfxWindowTestSupport.h"

#include "settings/PresetFile.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/kit/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QRandomGenerator>
#include <QTest>

#include <sys/stat.h>

using namespace tfxtest;

namespace {

using Menu = AppTFXWidget::Menu;

// Adds nothing to TfxStoreTest; it gives this group of tests a name of its own.
class TfxPresetMenusTest : public TfxStoreTest
{
};

// Collects file errors instead of a box.
struct ErrorLog : FileErrorMethod
{
    // Messages are kept in the order they arrive, and the tests compare the whole list, so an
    // extra message or a missing one fails the check.
    void report(const QString &message) override { messages << message; }
    QStringList messages;
};

QStringList stored(Menu menu)
{
    // Any menu other than reverb and delay reads the names of whole presets.
    switch (menu) {
    case AppTFXWidget::ReverbMenu:
        return SettingsStore::reverbPresetNames();
    case AppTFXWidget::DelayMenu:
        return SettingsStore::delayPresetNames();
    default:
        return SettingsStore::tfxPresetNames();
    }
}

void storeMine()
{
    // Stores a preset named Mine in each of the three stores. The Rename cases start from it, and
    // the Save as New cases test names against it.
    SettingsStore::saveTFXPreset(QStringLiteral("Mine"), TFXState{});
    SettingsStore::saveReverbPreset(QStringLiteral("Mine"), {1, 2, 300, 0.5f});
    SettingsStore::saveDelayPreset(QStringLiteral("Mine"), {100, 0.2f, 3000, 0.5f});
}

} // namespace

TEST_F(TfxPresetMenusTest, NamesTypedInSaveAsNewAndRenameAreAskedAgainOrStored)
{
    enum Action { SaveAsNew, Rename };
    struct Case
    {
        Menu menu;
        Action action;
        const char *typed;
        bool askedAgain;
    };
    // Each case types a name. askedAgain means the flow is expected to propose a second time;
    // otherwise the name is stored. In Save as New, any casing of Mine is asked again, but in
    // Rename only the exact "Mine" is. The cases pin, per menu, whether Default Preset and the
    // factory names are refused.
    const Case cases[] = {
        {AppTFXWidget::MainMenu, SaveAsNew, "mine", true},
        {AppTFXWidget::MainMenu, SaveAsNew, "Default Preset", true},
        {AppTFXWidget::MainMenu, SaveAsNew, "Fresh", false},
        {AppTFXWidget::ReverbMenu, SaveAsNew, "MINE", true},
        {AppTFXWidget::ReverbMenu, SaveAsNew, "hall", true},
        {AppTFXWidget::ReverbMenu, SaveAsNew, "Default Preset", false},
        {AppTFXWidget::DelayMenu, SaveAsNew, "mine", true},
        {AppTFXWidget::DelayMenu, SaveAsNew, "Default Preset", true},
        {AppTFXWidget::DelayMenu, SaveAsNew, "Warm", false},
        {AppTFXWidget::MainMenu, Rename, "Mine", true},
        {AppTFXWidget::MainMenu, Rename, "Default Preset", true},
        {AppTFXWidget::MainMenu, Rename, "mine", false},
        {AppTFXWidget::ReverbMenu, Rename, "Mine", true},
        {AppTFXWidget::ReverbMenu, Rename, "Hall", true},
        {AppTFXWidget::ReverbMenu, Rename, "hall", false},
        {AppTFXWidget::ReverbMenu, Rename, "Default Preset", false},
        {AppTFXWidget::DelayMenu, Rename, "Default Preset", true},
        {AppTFXWidget::DelayMenu, Rename, "Warm", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("menu %1, %2 \"%3\"")
                         .arg(c.menu)
                         .arg(c.action == SaveAsNew ? "save as new" : "rename")
                         .arg(QString::fromUtf8(c.typed))
                         .toStdString());
        // Every store is emptied before each case so no case sees another's results. The ternary
        // chain picks the delete call for each menu's store.
        for (Menu menu : {AppTFXWidget::MainMenu, AppTFXWidget::ReverbMenu, AppTFXWidget::DelayMenu})
            for (const QString &name : stored(menu))
                menu == AppTFXWidget::MainMenu         ? void(SettingsStore::deleteTFXPreset(name))
                    : menu == AppTFXWidget::ReverbMenu ? void(SettingsStore::deleteReverbPreset(name))
                                                       : void(SettingsStore::deleteDelayPreset(name));
        storeMine();
        AppTFXWidget widget(0, Channel);
        widget.resize(AppTFXWidget::MinimumSize);
        widget.show();
        // The menu's page shows.
        const int tab = c.menu == AppTFXWidget::DelayMenu ? AppTFXWidget::DelayTab : AppTFXWidget::ReverbTab;
        QTest::mouseClick(&widget.tabs[size_t(tab)], Qt::LeftButton, {}, QPoint(10, 10));
        const QStringList before = stored(c.menu);

        // The typed name, then Escape if asked again.
        EditorAnswers answers(widget, {QString::fromUtf8(c.typed), std::nullopt});
        AppTFXTopMenuList *list = widget.menuList(c.menu);
        if (c.action == SaveAsNew)
            Q_EMIT list->saveAsClicked();
        else
            Q_EMIT list->renameClicked(QStringLiteral("Mine"));
        // One proposal means the typed name was taken. Two mean the flow asked again and the
        // queued Escape ended it.
        EXPECT_EQ(answers.proposals.size(), c.askedAgain ? 2 : 1);
        if (c.askedAgain) {
            EXPECT_EQ(stored(c.menu), before) << "Escape leaves the store as it was";
            continue;
        }
        // The stored name must match the typed one exactly, including case.
        EXPECT_TRUE(stored(c.menu).contains(QString::fromUtf8(c.typed), Qt::CaseSensitive));
        // Save as New adds beside Mine, while Rename replaces it, so Mine remains only after Save
        // as New.
        EXPECT_EQ(stored(c.menu).contains(QStringLiteral("Mine")), c.action == SaveAsNew);
        // The list's user rows must follow the store, in the same order.
        EXPECT_EQ(list->userPresets, stored(c.menu));
    }
}

TEST_F(TfxPresetMenusTest, SaveAsNewProposesTheMenusBaseNumberedWhenTaken)
{
    AppTFXWidget widget(0, Channel);
    widget.resize(AppTFXWidget::MinimumSize);
    widget.show();
    QTest::mouseClick(&widget.tabs[AppTFXWidget::DelayTab], Qt::LeftButton, {}, QPoint(10, 10));
    // Runs a choice, then opens Save as New with an Escape answer and returns the first name
    // proposed. QList::value gives an empty string if nothing was proposed.
    const auto proposalAfter = [&widget](const std::function<void()> &choose) {
        choose();
        EditorAnswers answers(widget, {std::nullopt});
        Q_EMIT widget.delayList.saveAsClicked();
        return answers.proposals.value(0);
    };

    // After choosing any factory delay preset, the proposal is the menu's base name, Delay.
    for (const QString &factory : SettingsStore::factoryDelayPresetNames()) {
        SCOPED_TRACE(factory.toStdString());
        EXPECT_EQ(proposalAfter([&] { Q_EMIT widget.delayList.factoryClicked(factory); }),
                  QStringLiteral("Delay"));
    }
    // Once a user preset named Delay exists, the proposal becomes Delay 1. This holds whatever is
    // chosen next: a user preset, a factory one, or a reset on the main menu.
    SettingsStore::saveDelayPreset(QStringLiteral("Delay"), {});
    widget.delayList.userPresets = SettingsStore::delayPresetNames();
    EXPECT_EQ(proposalAfter([&] { Q_EMIT widget.delayList.changed(QStringLiteral("Delay")); }),
              QStringLiteral("Delay 1"));
    EXPECT_EQ(proposalAfter([&] { Q_EMIT widget.delayList.factoryClicked(QStringLiteral("Warm")); }),
              QStringLiteral("Delay 1"));
    EXPECT_EQ(proposalAfter([&] { Q_EMIT widget.mainList.defaultClicked(); }), QStringLiteral("Delay 1"));

    // The main menu's base for "Default Preset".
    EditorAnswers answers(widget, {std::nullopt});
    Q_EMIT widget.mainList.saveAsClicked();
    EXPECT_EQ(answers.proposals, QStringList{QStringLiteral("VFX Preset")});
}

TEST_F(TfxPresetMenusTest, AWholePresetIsStoredUnchangedAndChoosingItClearsTheFlag)
{
    AppTFXWidget widget(0, Channel);
    widget.resize(AppTFXWidget::MinimumSize);
    widget.show();
    // Moving a reverb knob marks the main button as changed before the save.
    widget.reverbKnobs[1].setValue(4000.0f);
    ASSERT_TRUE(widget.mainButton.isChanged());
    {
        EditorAnswers answers(widget, {QStringLiteral("Set")});
        Q_EMIT widget.mainList.saveAsClicked();
    }
    TFXState saved;
    ASSERT_TRUE(SettingsStore::loadTFXPreset(QStringLiteral("Set"), saved));
    // The preset is stored with its changed flag off and its own name, even though the widget was
    // marked changed when it was saved.
    EXPECT_FALSE(saved.presetChanged);
    EXPECT_EQ(saved.presetName, QStringLiteral("Set"));
    EXPECT_EQ(saved.reverbDecay, 4000.0f);
    EXPECT_EQ(widget.mainList.userPresets, QStringList{QStringLiteral("Set")});

    widget.reverbKnobs[1].setValue(100.0f);
    EXPECT_TRUE(widget.mainButton.isChanged());
    // Choosing Set clears the flag, restores the stored decay of 4000 to the knob and pushes it to
    // the engine.
    Q_EMIT widget.mainList.changed(QStringLiteral("Set"));
    EXPECT_FALSE(widget.mainButton.isChanged());
    EXPECT_EQ(widget.reverbKnobs[1].value(), 4000.0f);
    EXPECT_EQ(engine.last("reverb").values[1], 4000.0f);

    // Save over it, and a preset that is gone gives the defaults.
    widget.reverbKnobs[1].setValue(10.0f);
    // Save writes over the shown preset: the decay of 10 replaces 4000 in the store and the flag
    // clears.
    Q_EMIT widget.mainList.saveClicked();
    EXPECT_FALSE(widget.mainButton.isChanged());
    ASSERT_TRUE(SettingsStore::loadTFXPreset(QStringLiteral("Set"), saved));
    EXPECT_EQ(saved.reverbDecay, 10.0f);
    // A name that is not in the store falls back to the default preset. Knob 2 is then compared
    // against its default value.
    Q_EMIT widget.mainList.changed(QStringLiteral("Gone"));
    EXPECT_EQ(widget.mainButton.text(), DefaultPresetName);
    EXPECT_EQ(widget.reverbKnobs[2].value(), 20.0f);
}

TEST_F(TfxPresetMenusTest, SaveRefusesReservedNamesPerMenu)
{
    AppTFXWidget widget(0, Channel);
    // While the factory preset Hall is shown, Save leaves the reverb store empty. Save on the main
    // menu, right after construction, stores nothing either.
    Q_EMIT widget.reverbList.factoryClicked(QStringLiteral("Hall"));
    Q_EMIT widget.reverbList.saveClicked();
    EXPECT_TRUE(SettingsStore::reverbPresetNames().isEmpty());
    Q_EMIT widget.mainList.saveClicked();
    EXPECT_TRUE(SettingsStore::tfxPresetNames().isEmpty());

    // A factory delay name is saved as a user preset of that name.
    Q_EMIT widget.delayList.factoryClicked(QStringLiteral("Slapback"));
    widget.delayKnobs[3].setValue(0.9f);
    ASSERT_TRUE(widget.delayButton.isChanged());
    Q_EMIT widget.delayList.saveClicked();
    EXPECT_FALSE(widget.delayButton.isChanged());
    DelayPresetValues values;
    ASSERT_TRUE(SettingsStore::loadDelayPreset(QStringLiteral("Slapback"), values));
    EXPECT_FLOAT_EQ(values.level, 0.9f);
}

TEST_F(TfxPresetMenusTest, DeletingTheShownReverbPresetKeepsTheKnobs)
{
    storeMine();
    AppTFXWidget widget(0, Channel);
    Q_EMIT widget.reverbList.changed(QStringLiteral("Mine"));
    // Both flags are cleared first, so the checks after the delete show that the delete set them.
    widget.mainButton.setChanged(false);
    widget.reverbButton.setChanged(false);
    ASSERT_FALSE(widget.mainButton.isChanged());
    ASSERT_EQ(widget.reverbKnobs[2].value(), 300.0f);

    Q_EMIT widget.reverbList.deleteClicked(QStringLiteral("Mine"));
    EXPECT_EQ(widget.reverbButton.text(), DefaultPresetName);
    EXPECT_TRUE(widget.reverbButton.isChanged());
    EXPECT_TRUE(widget.mainButton.isChanged());
    // The delete changes the name and the flags but leaves the knobs and the engine at 300.
    EXPECT_EQ(widget.reverbKnobs[2].value(), 300.0f);
    EXPECT_TRUE(SettingsStore::reverbPresetNames().isEmpty());
    EXPECT_TRUE(widget.reverbList.userPresets.isEmpty());
    EXPECT_EQ(engine.last("reverb").values[2], 300.0f);
}

TEST_F(TfxPresetMenusTest, ResetOnTheDelayMenuPushesTheClampedMinima)
{
    storeMine();
    AppTFXWidget widget(0, Channel);
    Q_EMIT widget.delayList.changed(QStringLiteral("Mine"));
    // The flag is set beforehand so the test can show that the reset leaves it on.
    widget.delayButton.setChanged(true);
    ASSERT_EQ(engine.last("delay").values[0], 100.0f);
    const size_t from = engine.calls.size();
    Q_EMIT widget.delayList.defaultClicked();
    // kindsFrom(from) sees only the calls made after the reset, not those from choosing Mine.
    EXPECT_EQ(engine.kindsFrom(from), FourInOrder);
    EXPECT_EQ(engine.last("delay").values, (std::vector<float>{1, 0, 20, 0}));
    EXPECT_EQ(widget.delayButton.text(), DefaultPresetName);
    EXPECT_TRUE(widget.delayButton.isChanged()) << "the delay menu's own flag stays";
}

TEST_F(TfxPresetMenusTest, RenamingMovesTheShownNameOnlyForTheShownPreset)
{
    storeMine();
    SettingsStore::saveReverbPreset(QStringLiteral("Other"), {});
    AppTFXWidget widget(0, Channel);
    widget.resize(AppTFXWidget::MinimumSize);
    widget.show();
    Q_EMIT widget.reverbList.changed(QStringLiteral("Mine"));
    {
        EditorAnswers answers(widget, {QStringLiteral("Renamed")});
        // Renaming a preset that is not shown leaves the button's text alone.
        Q_EMIT widget.reverbList.renameClicked(QStringLiteral("Other"));
    }
    EXPECT_EQ(widget.reverbButton.text(), QStringLiteral("Mine"));
    {
        EditorAnswers answers(widget, {QStringLiteral("Booth")});
        // Renaming the shown preset moves the button's text to the new name.
        Q_EMIT widget.reverbList.renameClicked(QStringLiteral("Mine"));
    }
    EXPECT_EQ(widget.reverbButton.text(), QStringLiteral("Booth"));
    EXPECT_EQ(widget.reverbList.userPresets,
              (QStringList{QStringLiteral("Booth"), QStringLiteral("Renamed")}));
}

TEST_F(TfxPresetMenusTest, ImportsOfBadFilesGiveTheStoresMessageAndChangeNothingElse)
{
    // A good reverb preset file to start from.
    SettingsStore::saveReverbPreset(QStringLiteral("Source"), {10, 1000, 5000, 0.5f});
    // Exporting Source gives the checksummed bytes the bad cases are built from. Source is then
    // deleted, so importing the good file adds it back. Kept is a preset every case must leave
    // unchanged.
    const QString good = filePath("good.revprst");
    ASSERT_TRUE(SettingsStore::exportReverbPreset(good, QStringLiteral("Source"), {10, 1000, 5000, 0.5f}));
    SettingsStore::deleteReverbPreset(QStringLiteral("Source"));
    SettingsStore::saveReverbPreset(QStringLiteral("Kept"), {1, 2, 300, 0.5f});
    QFile goodFile(good);
    ASSERT_TRUE(goodFile.open(QIODevice::ReadOnly));
    const QByteArray goodBytes = goodFile.readAll();
    goodFile.close();

    // A checksummed file with any values, written as an export writes it.
    const auto written
        = [this](const QString &name, const QString &preset, const ReverbPresetValues &values) {
              const QString path = filePath(name);
              PresetFile file = PresetFile::openForWrite(path);
              EXPECT_TRUE(file);
              QSettings &settings = *file.settings();
              settings.beginGroup(SettingsStore::SchemaV2);
              settings.beginGroup(QStringLiteral("vfx_reverb"));
              settings.beginGroup(preset);
              values.writeTo(settings);
              settings.endGroup();
              settings.endGroup();
              settings.endGroup();
              EXPECT_TRUE(PresetFile::finishWrite(file));
              return path;
          };
    // Writes the bytes exactly as given, with no checksum added.
    const auto raw = [this](const QString &name, const QByteArray &bytes) {
        QFile file(filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return filePath(name);
    };
    QByteArray random(4096, '\0');
    // A fixed seed gives the same random bytes on every run.
    QRandomGenerator generator(49);
    for (char &byte : random)
        byte = char(generator.bounded(256));
    QByteArray edited = goodBytes;
    // One value changed under an unchanged checksum is expected to be reported as corrupted, not
    // as unreadable.
    edited.replace("decay=1000", "decay=1001");
    QByteArray big = goodBytes;
    // Two MiB of padding push the file past the size the expected message refuses.
    big.append(QByteArray(2 * 1024 * 1024, ';'));

    struct Case
    {
        const char *name;
        QString path;
        QString message; // empty: a clean import
        QStringList added; // the names the import adds
    };
    const Case cases[] = {
        {"empty", raw("empty.revprst", {}), PresetFile::importFailedMessage(filePath("empty.revprst")), {}},
        {"random bytes",
         raw("random.revprst", random),
         PresetFile::cantReadMessage(filePath("random.revprst")),
         {}},
        {"one value edited",
         raw("edited.revprst", edited),
         PresetFile::corruptedMessage(filePath("edited.revprst")),
         {}},
        {"cut in half",
         raw("half.revprst", goodBytes.left(goodBytes.size() / 2)),
         PresetFile::cantReadMessage(filePath("half.revprst")),
         {}},
        {"2 MiB",
         raw("big.revprst", big),
         QStringLiteral("File is too large for a preset: ") + filePath("big.revprst"),
         {}},
        {"out-of-range values",
         written("range.revprst", QStringLiteral("Loud"), {1e9f, -5, 1e7f, 40}),
         {},
         {QStringLiteral("Loud")}},
        // A "/" nests: the file holds a preset "a" with a group of its own inside.
        {"named with /",
         written("slash.revprst", QStringLiteral("a/b"), {5, 5, 500, 0.5f}),
         {},
         {QStringLiteral("a")}},
        {"named ..",
         written("dots.revprst", QStringLiteral(".."), {5, 5, 500, 0.5f}),
         {},
         {QStringLiteral("..")}},
        {"the good file", good, {}, {QStringLiteral("Source")}},
    };
    // Each case imports one path into a fresh widget, then checks the messages and the store's
    // names. The names are sorted on both sides so their order does not matter, and Kept must
    // still hold its values.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList before = SettingsStore::reverbPresetNames();
        ErrorLog errors;
        AppTFXWidget widget(0, Channel);
        Q_EMIT widget.reverbList.importClicked({c.path});
        if (c.message.isEmpty())
            EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join('\n').toStdString();
        else
            EXPECT_EQ(errors.messages, QStringList{c.message});
        QStringList expected = before + c.added;
        expected.sort();
        QStringList after = SettingsStore::reverbPresetNames();
        after.sort();
        EXPECT_EQ(after, expected);
        ReverbPresetValues kept;
        ASSERT_TRUE(SettingsStore::loadReverbPreset(QStringLiteral("Kept"), kept));
        EXPECT_EQ(kept, (ReverbPresetValues{1, 2, 300, 0.5f}));
        // An import that adds a preset must also put its name in the list's user rows.
        if (!c.added.isEmpty()) {
            EXPECT_TRUE(widget.reverbList.userPresets.contains(c.added.first()));
        }
    }

    // Out-of-range values show clamped.
    AppTFXWidget widget(0, Channel);
    // Loud was stored as written, and showing it clamps each knob. For example, 1e9 shows as 2000,
    // -5 as 0, 1e7 as 20000 and 40 as 1.
    Q_EMIT widget.reverbList.changed(QStringLiteral("Loud"));
    EXPECT_EQ(widget.reverbKnobs[0].value(), 2000.0f);
    EXPECT_EQ(widget.reverbKnobs[1].value(), 0.0f);
    EXPECT_EQ(widget.reverbKnobs[2].value(), 20000.0f);
    EXPECT_EQ(widget.reverbKnobs[3].value(), 1.0f);
}

// Closing the window from a queued call, as the mixer screen's restart does, while a flow waits
// in a nested loop: the loop ends, the flow returns, the window goes and the state is stored.
TEST_F(TfxPresetMenusTest, ClosingTheWindowDuringAFlowsNestedLoopEndsItCleanly)
{
    // The file dialogs are replaced for the whole test. The file dialog case then puts back Qt's
    // own chooser, so a real nested loop runs.
    FileDialogs::Replacement dialogs;
    struct Case
    {
        const char *name;
        // Starts the flow; returns when it does.
        std::function<void(AppTFXWidget &)> start;
        // True while the flow's nested loop shows.
        std::function<bool(AppTFXWidget &)> waiting;
    };
    // A small file the import is expected to refuse, so the error box opens.
    const QString bad = filePath("bad.vfxprst");
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[V2]\nbroken=1\nfileCksum=1\n");
    }
    // The import row comes after the user presets, so its index grows with their count: with no
    // user presets it is row 3.
    const auto importRow = [](AppTFXWidget &w) {
        return w.mainList.visibleRowRect(3 + int(w.mainList.userPresets.size())).center();
    };
    const Case cases[] = {
        {"the name editor", [](AppTFXWidget &w) { Q_EMIT w.mainList.saveAsClicked(); },
         [](AppTFXWidget &w) { return w.findChild<QLineEdit *>() != nullptr; }},
        {"the import's file dialog",
         [importRow](AppTFXWidget &w) {
             FileDialogs::existingFiles = FileDialogs::qtExistingFiles;
             w.mainList.show();
             releaseAt(&w.mainList, importRow(w));
         },
         [](AppTFXWidget &w) { return w.mainList.findChild<QFileDialog *>() != nullptr; }},
        {"the import's error box", [bad](AppTFXWidget &w) { Q_EMIT w.mainList.importClicked({bad}); },
         [](AppTFXWidget &w) {
             const auto *dialog = w.window()->findChild<ColorDialog *>();
             return dialog != nullptr && dialog->isRunning();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<AppTFXWindow> window = new AppTFXWindow(0, QStringLiteral("Game"), Channel);
        // As the mixer screen does: the window deleted on its queued report.
        QObject::connect(window, &AppCustomWindow::screenClosed, window, &QObject::deleteLater,
                         Qt::QueuedConnection);
        window->show();
        AppTFXWidget *widget = window->widget();
        // A changed knob whose value must still be stored when the window closes in the middle of
        // the flow.
        widget->reverbKnobs[0].setValue(321.0f);

        bool sawLoop = false;
        QTimer watcher;
        watcher.setInterval(1);
        // Polls every millisecond, which also works from inside the flow's nested loop. The first
        // time the loop shows, it queues one close, so the close runs from within that loop.
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            if (sawLoop || !window || !c.waiting(*widget))
                return;
            sawLoop = true;
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        });
        watcher.start();
        // Blocks until the flow returns, which needs the queued close to end its loop.
        c.start(*widget);
        watcher.stop();
        EXPECT_TRUE(sawLoop);
        // Up to 100 passes let the queued deleteLater run. The QPointer ends the loop as soon as
        // the window is gone.
        for (int i = 0; i < 100 && window; ++i)
            QCoreApplication::processEvents();
        EXPECT_TRUE(window.isNull());
        // The knob's value reached the stored state, no preset was saved by the interrupted flow,
        // and no top-level box is left open.
        EXPECT_EQ(storedState().reverbPredelay, 321.0f);
        EXPECT_TRUE(SettingsStore::tfxPresetNames().isEmpty());
        for (QWidget *top : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<QMessageBox *>(top), nullptr) << "no box left behind";
    }
}

// Every file that cannot be imported is refused in a box in the window: an empty file opens
// cleanly but holds nothing, and a named pipe is refused unopened (opening it would wait for a
// writer, and the window with it).
TEST_F(TfxPresetMenusTest, TheImportsErrorBoxShowsInTheWindow)
{
    const QString missing = filePath("missing.delprst");
    const QString empty = filePath("empty.vfxprst");
    {
        QFile file(empty);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString fifo = filePath("fifo.vfxprst");
    // mkfifo makes a named pipe at the path. Opening it for reading would wait for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case
    {
        AppTFXWidget::Menu menu;
        QString path;
        QString text;
    };
    const Case cases[] = {
        {AppTFXWidget::DelayMenu, missing, PresetFile::cantOpenMessage(missing)},
        {AppTFXWidget::MainMenu, empty, PresetFile::importFailedMessage(empty)},
        {AppTFXWidget::MainMenu, fifo, PresetFile::cantOpenMessage(fifo)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        AppTFXWindow window(0, QStringLiteral("Game"), Channel);
        window.show();
        QString header;
        QString text;
        QTimer answerer;
        answerer.setInterval(1);
        // Once the error box is running, the answerer records its header and text, then finishes
        // it with 1 so the import's call can return.
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto *dialog = window.findChild<ColorDialog *>();
            if (dialog == nullptr || !dialog->isRunning())
                return;
            header = dialog->header();
            text = dialog->text();
            dialog->finish(1);
        });
        answerer.start();
        // The box is expected to belong to the window, since the answerer looks for it among the
        // window's children.
        Q_EMIT window.widget()->menuList(c.menu)->importClicked({c.path});
        EXPECT_EQ(header, QStringLiteral("File Error"));
        EXPECT_EQ(text, c.text);
    }
    // Neither the empty file nor the pipe added a preset to the main store.
    EXPECT_TRUE(SettingsStore::tfxPresetNames().isEmpty());
}
