// The presets dialog's lists, selection, button states and its Create New, Recall, Replace,
// Rename and Delete flows, against the real store.

#include "PresetsTestSupport.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include "uielements/PaintPrimitives.h"

#include <limits>

using presetstest::PresetsDialogTest;

namespace {

// Every dialog button label in one list, so each test can check the active state of all of them,
// not just the ones it expects to change.
const QStringList AllButtons{"Create New...",      "Recall",        "Replace",  "Rename", "Delete",
                             "Export Selected...", "Export All...", "Import..."};

// Channel names in the state's stored order, for comparing a whole layout in one assertion.
QStringList channelNames(const MixerState &state)
{
    QStringList names;
    for (const ChannelSettings &channel : state.channels)
        names.append(channel.name);
    return names;
}

// Records, in order, each callback the dialog makes on its recall target.
class RecordingSetupLogic : public PresetRecallTarget
{
public:
    void clearDeviceRecords() override { calls.append(QStringLiteral("clear")); }
    void refreshDevices() override { calls.append(QStringLiteral("refresh")); }
    void loadFromSettings() override { calls.append(QStringLiteral("load")); }
    QStringList calls;
};

} // namespace

TEST_F(PresetsDialogTest, ListsStoredPresetsByKindAndStartsWithMatchingButtons)
{
    open();
    EXPECT_TRUE(rows("factory").isEmpty());
    EXPECT_TRUE(userRows().isEmpty());
    for (const QString &label : AllButtons)
        EXPECT_EQ(active(label), label == "Create New..." || label == "Import...") << label.toStdString();
    EXPECT_TRUE(dialog->closeButton.props.active);
    // Destroys the dialog so that the next open() builds a fresh one, which reads the store again.
    host.reset();

    SettingsStore::writeFactoryMixerPresets();
    open({"Mine", "default"});
    EXPECT_EQ(rows("factory"), (QStringList{"Default", "Stravon"}));
    // "default" stays a user preset because it does not match the factory "Default" exactly.
    EXPECT_EQ(userRows(), (QStringList{"Mine", "default"})); // kinds are case-sensitive
    EXPECT_TRUE(active("Export All..."));
    EXPECT_FALSE(active("Recall"));
}

// A plain click on an unselected row leaves only that row selected. On a selected row it clears
// the selection when one or two rows are selected, and narrows it to the clicked row when three
// are. Control toggles the clicked row alone.
TEST_F(PresetsDialogTest, SelectionRule)
{
    open({"A", "B", "C", "D"});
    click("A");
    click("B");
    EXPECT_EQ(selectedRows(), QStringList{"B"}) << "a plain click leaves the clicked row alone";
    click("B");
    EXPECT_TRUE(selectedRows().isEmpty()) << "a plain click on the only selected row clears it";

    select({"A", "B"});
    EXPECT_EQ(selectedRows(), (QStringList{"A", "B"}));
    click("A");
    EXPECT_TRUE(selectedRows().isEmpty()) << "one of two selected rows";

    select({"A", "B", "C"});
    click("B");
    EXPECT_EQ(selectedRows(), QStringList{"B"}) << "one of three selected rows";

    select({"A", "C"});
    click("C", Qt::ControlModifier);
    EXPECT_EQ(selectedRows(), QStringList{"A"}) << "Control toggles one row";
}

// Traced from the table: Recall needs exactly one row of either kind. Replace and Rename need
// exactly one user row. Delete and Export Selected need only user rows. Any factory row leaves
// just Create New and Export All. Import is active only with nothing selected.
TEST_F(PresetsDialogTest, ButtonStates)
{
    SettingsStore::writeFactoryMixerPresets();
    open({"A", "B"});
    struct Case
    {
        QStringList selection;
        QStringList activeButtons;
    };
    const QList<Case> cases{
        {{}, {"Create New...", "Export All...", "Import..."}},
        {{"A"},
         {"Create New...", "Recall", "Replace", "Rename", "Delete", "Export Selected...", "Export All..."}},
        {{"A", "B"}, {"Create New...", "Delete", "Export Selected...", "Export All..."}},
        {{"Default"}, {"Create New...", "Recall", "Export All..."}},
        {{"Default", "A"}, {"Create New...", "Export All..."}},
        {{"Default", "Stravon"}, {"Create New...", "Export All..."}},
    };
    for (const Case &c : cases) {
        select(c.selection);
        // Guards the button checks: if select() had picked other rows, those checks would test the
        // wrong case.
        ASSERT_EQ(selectedRows(), c.selection);
        for (const QString &label : AllButtons)
            EXPECT_EQ(active(label), c.activeButtons.contains(label))
                << label.toStdString() << " with " << c.selection.join(", ").toStdString();
    }

    // While the inline editor runs every button, the close cross included, is inactive and
    // rows ignore clicks.
    select({"A"});
    // The handler runs once the inline editor opens. While it is open, every button is inactive
    // and a click on B does not change the selection. Escape ends the edit without renaming.
    responder->edit([this](QLineEdit *editor) {
        for (const QString &label : AllButtons)
            EXPECT_FALSE(active(label)) << label.toStdString();
        EXPECT_FALSE(dialog->closeButton.props.active);
        click("B");
        EXPECT_EQ(selectedRows(), QStringList{"A"});
        QTest::keyClick(editor, Qt::Key_Escape);
    });
    pressButton("Rename");
    // Ending the edit clears busy and makes the buttons active again.
    EXPECT_FALSE(dialog->gui().busy);
    EXPECT_TRUE(dialog->closeButton.props.active);
    EXPECT_TRUE(active("Rename"));
    EXPECT_EQ(responder->unexpected, 0);
}

// A new name takes one more than the highest number in user presets named exactly "User Preset N".
// Leading zeros still parse (007 gives 8). Names with extra text, another case or a minus sign do
// not count, nor does a number beyond qint64. When the highest is qint64's maximum, the lowest
// free number is used: with max, 1 and 2 the result is 3.
TEST_F(PresetsDialogTest, CreateNewNumbersAboveTheHighestUserPreset)
{
    struct Case
    {
        QStringList userPresets;
        QString expected;
    };
    const QString max = QString::number(std::numeric_limits<qint64>::max());
    const QList<Case> cases{
        {{}, "User Preset 1"},
        {{"User Preset 2", "User Preset 9", "My User Preset 12"}, "User Preset 10"},
        {{"User Preset 007"}, "User Preset 8"},
        {{"User Preset 3x", "user preset 5", "User Preset -4"}, "User Preset 1"},
        {{"User Preset 99999999999"}, "User Preset 100000000000"},
        // Beyond 64 bits a name does not count; at the largest number the lowest free one is taken.
        {{"User Preset 99999999999999999999", "User Preset 4"}, "User Preset 5"},
        {{"User Preset " + max, "User Preset 1", "User Preset 2"}, "User Preset 3"},
    };
    for (const Case &c : cases) {
        // host.reset() only destroys the dialog, so the store is emptied here to keep one case's
        // presets out of the next.
        for (const QString &name : SettingsStore::mixerPresetNames())
            SettingsStore::deleteMixerPreset(name);
        SettingsStore::writeFactoryMixerPresets();
        open(c.userPresets);
        // Return accepts the proposed name as it stands.
        responder->edit([](QLineEdit *editor) { QTest::keyClick(editor, Qt::Key_Return); });
        pressButton("Create New...");
        EXPECT_EQ(userRows().last(), c.expected) << c.userPresets.join(", ").toStdString();
        EXPECT_EQ(SettingsStore::mixerPresetNames().last(), c.expected);
        // The new name is stored once, not twice.
        EXPECT_EQ(SettingsStore::mixerPresetNames().count(c.expected), 1);
        host.reset();
    }
}

// Create New replaces the selection with the new row and opens its editor with the whole proposed
// name selected. The dialog is busy until the edit ends.
TEST_F(PresetsDialogTest, CreateNewEndsWithTheNewRowSelectedAndItsEditorOpen)
{
    open({"User Preset 2", "Other"});
    click("Other");
    responder->edit([this](QLineEdit *editor) {
        EXPECT_EQ(editor->text(), "User Preset 3");
        EXPECT_EQ(editor->selectedText(), "User Preset 3");
        EXPECT_EQ(editor->parentWidget(), row("User Preset 3"));
        EXPECT_EQ(selectedRows(), QStringList{"User Preset 3"});
        EXPECT_TRUE(dialog->gui().busy);
        QTest::keyClick(editor, Qt::Key_Return);
    });
    pressButton("Create New...");
    EXPECT_EQ(userRows(), (QStringList{"User Preset 2", "Other", "User Preset 3"}));
    EXPECT_EQ(SettingsStore::mixerPresetNames(), userRows());
    // Keeping the proposed name posts no rename.
    EXPECT_FALSE(recorder.commands.contains(PresetsCommand::RenamePreset));
    EXPECT_EQ(row("User Preset 3")->editor(), nullptr);

    // A typed name renames the new preset in the list and the store.
    responder->edit([](QLineEdit *editor) {
        editor->clear();
        QTest::keyClicks(editor, "Evening");
        QTest::keyClick(editor, Qt::Key_Return);
    });
    pressButton("Create New...");
    EXPECT_EQ(userRows(), (QStringList{"User Preset 2", "Other", "User Preset 3", "Evening"}));
    EXPECT_EQ(SettingsStore::mixerPresetNames(), userRows());
    EXPECT_EQ(responder->unexpected, 0);
}

// With Control, the existing selection is kept and each selected row is edited in turn, ending
// with the new one. Here "Other" is renamed to "Other 2", and the new row is offered "User Preset
// 1", since no user preset has that form, and becomes "Fresh". Both end selected.
TEST_F(PresetsDialogTest, CreateNewWithControlKeepsTheSelectionAndEditsEachRowInTurn)
{
    open({"Other", "Last"});
    click("Other");
    QStringList edited;
    for (const char *text : {"Other 2", "Fresh"})
        responder->edit([&edited, text](QLineEdit *editor) {
            edited.append(editor->text());
            editor->setText(text);
            QTest::keyClick(editor, Qt::Key_Return);
        });
    QTest::mouseClick(&dialog->createNewButton, Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_EQ(edited, (QStringList{"Other", "User Preset 1"}));
    EXPECT_EQ(userRows(), (QStringList{"Other 2", "Last", "Fresh"}));
    EXPECT_EQ(SettingsStore::mixerPresetNames(), userRows());
    EXPECT_EQ(selectedRows(), (QStringList{"Other 2", "Fresh"}));
    EXPECT_EQ(responder->unexpected, 0);
}

TEST_F(PresetsDialogTest, Rename)
{
    SettingsStore::writeFactoryMixerPresets();
    open({"Alpha", "Beta"});
    const QStringList stored = SettingsStore::mixerPresetNames();
    click("Alpha");

    // To its own name: nothing is posted.
    responder->edit([](QLineEdit *editor) {
        editor->setText("Alpha");
        QTest::keyClick(editor, Qt::Key_Return);
    });
    pressButton("Rename");
    EXPECT_FALSE(recorder.commands.contains(PresetsCommand::RenamePreset));

    // To a factory preset's name, or another user preset's: refused with a message.
    for (const QString &taken : {QStringLiteral("Default"), QStringLiteral("Beta")}) {
        responder->edit([taken](QLineEdit *editor) {
            editor->setText(taken);
            QTest::keyClick(editor, Qt::Key_Return);
        });
        // Queues the button that dismisses the refusal message.
        responder->answer("Ok");
        pressButton("Rename");
        // Both a factory name and another user preset's name are refused, and the list and store
        // stay as they were.
        EXPECT_EQ(responder->texts.last(), "\"" + taken + "\" is already present in presets list");
        EXPECT_EQ(userRows(), (QStringList{"Alpha", "Beta"}));
        EXPECT_EQ(SettingsStore::mixerPresetNames(), stored);
    }

    // Escape, and leaving an empty field, keep the old name and end the edit.
    responder->edit([](QLineEdit *editor) {
        editor->setText("Gamma");
        QTest::keyClick(editor, Qt::Key_Escape);
    });
    pressButton("Rename");
    responder->edit([](QLineEdit *editor) {
        editor->clear();
        // Return does nothing on an empty field; only the focus-out ends the edit, keeping
        // "Alpha".
        QTest::keyClick(editor, Qt::Key_Return); // not confirmable: the editor stays
        EXPECT_TRUE(editor->isVisible());
        QFocusEvent focusOut(QEvent::FocusOut, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(editor, &focusOut);
    });
    pressButton("Rename");
    EXPECT_EQ(userRows(), (QStringList{"Alpha", "Beta"}));
    EXPECT_EQ(SettingsStore::mixerPresetNames(), stored);
    EXPECT_FALSE(dialog->gui().busy);
    EXPECT_TRUE(active("Create New..."));

    // A new name renames the row in place and the preset in the store.
    responder->edit([](QLineEdit *editor) {
        editor->setText("Alpha 2");
        QTest::keyClick(editor, Qt::Key_Return);
    });
    pressButton("Rename");
    EXPECT_EQ(userRows(), (QStringList{"Alpha 2", "Beta"}));
    // A rename keeps the preset's place in the store, after the two factory presets.
    EXPECT_EQ(SettingsStore::mixerPresetNames(), (QStringList{"Default", "Stravon", "Alpha 2", "Beta"}));
    EXPECT_EQ(selectedRows(), QStringList{"Alpha 2"});
    EXPECT_EQ(responder->unexpected, 0);
}

// Cancel deletes nothing. After confirming, only B is left, so the selection is empty: Delete goes
// inactive and Import comes back. For one row the question quotes its name instead of speaking of
// selected presets.
TEST_F(PresetsDialogTest, DeleteAsksAndRemovesRowsAndStoredPresets)
{
    open({"A", "B", "C", "D"});
    select({"A", "C", "D"});
    responder->answer("Cancel");
    pressButton("Delete");
    EXPECT_EQ(responder->texts.last(), "Are you sure you want to delete selected presets?");
    EXPECT_EQ(userRows().size(), 4);

    responder->answer("Delete");
    pressButton("Delete");
    EXPECT_EQ(userRows(), QStringList{"B"});
    EXPECT_EQ(SettingsStore::mixerPresetNames(), QStringList{"B"});
    EXPECT_FALSE(active("Delete"));
    EXPECT_TRUE(active("Import..."));

    click("B");
    responder->answer("Delete");
    pressButton("Delete");
    EXPECT_EQ(responder->texts.last(), "Are you sure you want to delete \"B\"?");
    EXPECT_TRUE(userRows().isEmpty());
    EXPECT_TRUE(SettingsStore::mixerPresetNames().isEmpty());
    EXPECT_EQ(responder->unexpected, 0);
}

// Replacing overwrites A with the current settings (here the Mic channel) and moves A to the end
// of the store's order. The list keeps A in its place, still selected, and the dialog stays open.
TEST_F(PresetsDialogTest, ReplaceStoresThePresetAgainAtTheEnd)
{
    open({"A", "B", "C"});
    SettingsStore::addChannel("Mic", "Microphone (USB)", QColor(1, 2, 3), 2, QString(), -1);
    click("A");
    responder->answer("Cancel");
    pressButton("Replace");
    EXPECT_EQ(responder->texts.last(),
              "Are you sure you want to replace \"A\"?\nIt will be overwritten with the curent settings.");
    EXPECT_EQ(SettingsStore::mixerPresetNames(), (QStringList{"A", "B", "C"}));
    // A was created by open() with no channels, so the cancelled replace left it unchanged.
    EXPECT_TRUE(SettingsStore::loadMixerPreset("A").channels.isEmpty());

    responder->answer("Replace");
    pressButton("Replace");
    EXPECT_EQ(SettingsStore::mixerPresetNames(), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(channelNames(SettingsStore::loadMixerPreset("A")), QStringList{"Mic"});
    EXPECT_EQ(userRows(), (QStringList{"A", "B", "C"})) << "the list keeps its place";
    EXPECT_EQ(selectedRows(), QStringList{"A"});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(responder->unexpected, 0);
}

TEST_F(PresetsDialogTest, Recall)
{
    // The preset holds Mic and Game; Game is then removed so the current state differs from it.
    SettingsStore::addChannel("Mic", "Microphone (USB)", QColor(1, 2, 3), 2, QString(), -1);
    SettingsStore::addChannel("Game", "A - Channel Tovalo Quillon", QColor(4, 5, 6), 4, QString(), -1);
    SettingsStore::saveCurrentAsMixerPreset("Two channels");
    SettingsStore::removeChannel("Game");
    open();
    RecordingSetupLogic setup;
    // The dialog keeps a plain pointer; the recorder outlives every use within this test.
    dialog->setupLogic = &setup;
    click("Two channels");

    // Cancel leaves the layout and the dialog, and still reloads the setup screen.
    responder->answer("Cancel");
    pressButton("Recall");
    EXPECT_EQ(responder->texts.last(),
              "Are you sure you want to recall \"Two channels\"?\nCurrent settings will be lost.");
    EXPECT_EQ(channelNames(SettingsStore::loadCurrentMixerState()), QStringList{"Mic"});
    EXPECT_TRUE(dialog->isVisible());
    // Even a cancelled recall calls the target with clear, load, refresh, load, while the state
    // stays at Mic only.
    EXPECT_EQ(setup.calls, (QStringList{"clear", "load", "refresh", "load"}));

    setup.calls.clear();
    responder->answer("Recall");
    // Confirming restores both channels, hides the dialog and clears the selection, with the same
    // call sequence.
    pressButton("Recall");
    EXPECT_EQ(channelNames(SettingsStore::loadCurrentMixerState()), (QStringList{"Mic", "Game"}));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_EQ(setup.calls, (QStringList{"clear", "load", "refresh", "load"}));
    EXPECT_EQ(responder->unexpected, 0);
}

// Each reload records the cursor shape (-1 if none), whether the question and the dialog are
// visible, and whether the host has painted since the question went. Both reloads must see the
// wait cursor, neither window, and a repaint already done.
TEST_F(PresetsDialogTest, RecallClosesItsQuestionFirstAndWaitsUnderTheWaitCursor)
{
    SettingsStore::saveCurrentAsMixerPreset("Saved");
    open();
    // What the screen looks like each time the setup screen reloads.
    struct Reload : PresetRecallTarget
    {
        AppPresetsDialog *dialog = nullptr;
        int *hostPaints = nullptr;
        QStringList seen;
        void clearDeviceRecords() override { }
        void refreshDevices() override { }
        void loadFromSettings() override
        {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            seen.append(QStringLiteral("cursor %1, question %2, dialog %3, repainted %4")
                            .arg(cursor ? int(cursor->shape()) : -1)
                            .arg(dialog->colorDialog.isVisible())
                            .arg(dialog->isVisible())
                            .arg(*hostPaints > 0));
        }
    } reload;
    int hostPaints = 0;
    reload.dialog = dialog;
    reload.hostPaints = &hostPaints;
    dialog->setupLogic = &reload;
    // The host's paints once the question is gone.
    struct PaintCounter : QObject
    {
        AppPresetsDialog *dialog;
        int *count;
        PaintCounter(AppPresetsDialog *d, int *c)
            : dialog(d)
            , count(c)
        { }
        // Counts a host paint only while the question is hidden, so "repainted 1" shows that the
        // host drew itself without the question before the reload ran.
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !dialog->colorDialog.isVisible())
                ++*count;
            return false;
        }
    } counter(dialog, &hostPaints);
    // Flushes the paints pending from open() before counting starts; with no question showing,
    // those would otherwise count.
    QCoreApplication::processEvents();
    host->installEventFilter(&counter);

    click("Saved");
    responder->answer("Recall");
    pressButton("Recall");
    const QString during
        = QStringLiteral("cursor %1, question 0, dialog 0, repainted 1").arg(int(Qt::WaitCursor));
    EXPECT_EQ(reload.seen, (QStringList{during, during}));
    // The cursor outlasts the handler: the reloads the recall queued run under it, then it goes.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    host->removeEventFilter(&counter);
    EXPECT_EQ(responder->unexpected, 0);
}

TEST_F(PresetsDialogTest, RecallOfAPresetWithoutChannelsKeepsTheLayout)
{
    // A preset with no channel.
    SettingsStore::saveCurrentAsMixerPreset("Empty"); // the default submixes, no channel
    SettingsStore::addChannel("Mic", "Microphone (USB)", QColor(1, 2, 3), 2, QString(), -1);
    const QStringList before = channelNames(SettingsStore::loadCurrentMixerState());
    open();
    click("Empty");
    responder->answer("Recall");
    pressButton("Recall");
    // Recalling a preset without channels leaves the current channels as they were, yet still
    // closes the dialog.
    EXPECT_EQ(channelNames(SettingsStore::loadCurrentMixerState()), before);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(responder->unexpected, 0);
}

TEST_F(PresetsDialogTest, CloseCrossHidesAndKeepsListsAndSelection)
{
    open({"A", "B"});
    click("B");
    QTest::mouseClick(&dialog->closeButton, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(dialog->isVisible());
    // Showing the dialog again keeps the rows and the selection that the close cross left.
    dialog->exec();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(selectedRows(), QStringList{"B"});
}

TEST_F(PresetsDialogTest, ReloadListRebuildsRowsFromTheStore)
{
    open({"A", "B"});
    click("A");
    SettingsStore::deleteMixerPreset("A");
    SettingsStore::writeFactoryMixerPresets();
    // Rebuilding from the store drops A, adds the factory rows and clears the selection, so the
    // buttons match an empty selection.
    dialog->reloadList();
    EXPECT_EQ(rows("factory"), (QStringList{"Default", "Stravon"}));
    EXPECT_EQ(userRows(), QStringList{"B"});
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_TRUE(active("Import..."));
    EXPECT_FALSE(active("Recall"));
}

TEST_F(PresetsDialogTest, ClosingTheParentWhileTheDialogWaitsLeavesNothingBehind)
{
    // A question.
    open({"A"});
    click("A");
    // The host is destroyed while the delete question is showing; the question is asked once and
    // nothing is deleted.
    responder->whileBoxShown = [this] { host.reset(); };
    pressButton("Delete");
    EXPECT_EQ(responder->texts.size(), 1);
    EXPECT_EQ(SettingsStore::mixerPresetNames(), QStringList{"A"});

    // The inline editor.
    open();
    click("A");
    // The host is destroyed while the editor holds a new name; the store keeps "A".
    responder->edit([this](QLineEdit *editor) {
        editor->setText("B");
        host.reset();
    });
    pressButton("Rename");
    EXPECT_EQ(SettingsStore::mixerPresetNames(), QStringList{"A"});

    // A file dialog.
    open();
    // The folder picker destroys the host before it returns a folder, and no exported file may
    // appear there.
    FileDialogs::folder = [this](const FileDialogs::Request &) {
        host.reset();
        return QDir::tempPath();
    };
    pressButton("Export All...");
    EXPECT_FALSE(QFileInfo::exists(QDir::tempPath() + "/A.vrel"));
}

TEST_F(PresetsDialogTest, Geometry)
{
    open();
    // The panel's inner margin is 10. "Create New..." sits at 166,106, ten in from the panel's
    // corner. The close cross ends 10 before the panel's right edge at 884, so it starts at 854.
    EXPECT_EQ(dialog->panelRect(), QRect(156, 96, 728, 448));
    // "Create New..." is 100 wide, or as wide as its label needs in the system font.
    const QRect createNew = dialog->createNewButton.geometry();
    EXPECT_EQ(createNew.topLeft(), QPoint(166, 106));
    EXPECT_EQ(createNew.height(), 20);
    EXPECT_GE(createNew.width(), 100);
    QFont label = dialog->createNewButton.font();
    label.setUnderline(true);
    EXPECT_GE(dialog->createNewButton.labelRect().width(),
              QFontMetrics(fitFontPixelSize(label, 15)).horizontalAdvance("Create New..."));
    EXPECT_EQ(dialog->closeButton.geometry(), QRect(854, 106, 20, 20));
    EXPECT_EQ(dialog->titleRect(), QRect(createNew.right() + 11, 106, 854 - 10 - createNew.right() - 11, 20));
    // The list starts 10 below the 20-high top row (106 + 20 + 10 = 136). It ends 10 before the
    // button column (166 + 548 + 10 = 724) and 10 above the panel's bottom (136 + 398 + 10 = 544).
    EXPECT_EQ(dialog->list.geometry(), QRect(166, 136, 548, 398));
    const int x = 724;
    EXPECT_EQ(dialog->recallButton.geometry(), QRect(x, 136, 150, 30));
    // The buttons are 30 high, 10 apart: Recall, Replace, Rename and Delete at 136, 176, 216 and
    // 256, then Export Selected at 296. The 2-high separator follows at 336, and Export All comes
    // 10 below it at 348.
    EXPECT_EQ(dialog->exportSelectedButton.geometry(), QRect(x, 296, 150, 30));
    EXPECT_EQ(dialog->separatorRect(), QRect(x, 336, 150, 2));
    EXPECT_EQ(dialog->exportAllButton.geometry(), QRect(x, 348, 150, 30));
    EXPECT_EQ(dialog->importButton.geometry(), QRect(x, 388, 150, 30));
    EXPECT_EQ(dialog->colorDialog.geometry(), dialog->rect());

    // The button column keeps its size and needs a panel at least 332 high to end with the list.
    for (const int height : {474, 475}) {
        dialog->resize(1040, height);
        const int panelHeight = dialog->panelRect().height();
        // Import's bottom is 321 below the panel's top (388 - 96 + 30 - 1), and the list's bottom
        // is height - 11. So Import ends within the list only when 321 ≤ height - 11, that is
        // height ≥ 332.
        EXPECT_EQ(panelHeight, height == 474 ? 331 : 332);
        EXPECT_EQ(dialog->importButton.size(), QSize(150, 30));
        EXPECT_EQ(dialog->importButton.geometry().bottom() <= dialog->list.geometry().bottom(),
                  panelHeight >= 332);
        EXPECT_EQ(dialog->list.geometry().bottom(), dialog->panelRect().bottom() - 10);
    }
}

TEST_F(PresetsDialogTest, PaintsTheDimmedScreenThePanelAndTheTitle)
{
    open();
    QImage image(dialog->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    dialog->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // A tolerance of 1 absorbs rounding when the half-black shade is blended onto white.
    const auto near = [](QRgb pixel, int grey) { return std::abs(qRed(pixel) - grey) <= 1; };
    EXPECT_TRUE(near(image.pixel(5, 5), 127)) << "half-black shade over white";
    // 160,300 lies in the panel's margin, left of the list, so only the panel ground shows there.
    EXPECT_EQ(QColor(image.pixel(160, 300)), QColor(34, 34, 34)) << "panel";
    // 800,336 is inside the separator's rect at x 724 to 873.
    EXPECT_TRUE(near(image.pixel(800, 336), 51)) << "separator";
    bool titleDrawn = false;
    const QRect title = dialog->titleRect();
    // Any pixel in the title rect that differs from the panel ground shows that the title was
    // drawn.
    for (int x = title.left(); x <= title.right() && !titleDrawn; ++x)
        for (int y = title.top(); y <= title.bottom() && !titleDrawn; ++y)
            titleDrawn = QColor(image.pixel(x, y)) != QColor(34, 34, 34);
    EXPECT_TRUE(titleDrawn);
}
