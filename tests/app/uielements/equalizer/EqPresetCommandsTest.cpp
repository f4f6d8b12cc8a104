// The T-EQ window's preset commands: naming, saving, renaming and deleting presets in the store,
// the entry menu of a preset, and the ".eqprst" files.
#include "app/uielements/equalizer/EqWindowTestSupport.h"
#include "engine/BandsFilterCore.h"
#include "engine/OutputEqBandCall.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <cmath>
#include <functional>

using namespace eqwindowtest;

namespace {

// The fixture builds on EqWindowFixture, which provides opening the window, choosing combo
// entries, typing names and storing presets.
class EqPresetCommandsTest : public EqWindowFixture
{
protected:
    // The names are read from the store on every call, so before/after comparisons reflect what
    // was actually stored and not what the combo shows.
    QStringList storedNames() const { return SettingsStore::eqPresetNames(); }

    // A preset file as the window exports it, holding "Imported" (band 3 at +4 dB), with edits
    // made before its checksum is written.
    QString presetFile(const QString &fileName, const std::function<void(QSettings &)> &edit = {})
    {
        // The QSettings lives in the inner block, so it is destroyed before the path is returned,
        // and its file can then be read back as raw bytes.
        const QString path = filePath(fileName);
        {
            QSettings file(path, QSettings::IniFormat);
            EqPreset preset = factory(QStringLiteral("Imported"));
            // bands[2] is band 3, because the keys in the file count bands from 1, as the band
            // lambda below shows.
            preset.bands[2].gain = 4.0f;
            file.beginGroup(QStringLiteral("V2/eq_presets/Imported"));
            preset.writeFields(file);
            file.endGroup();
            // The edits can add, remove or overwrite any key once the preset's fields have been
            // written.
            if (edit)
                edit(file);
            // The checksum is computed after the edits, so an edited file still passes the
            // checksum and tests only the validation of its content. The "one value edited" case
            // changes bytes after the checksum was written, which is why that file is refused.
            file.setValue(PresetFile::ChecksumKey, static_cast<qint32>(PresetFile::checksum(file)));
            file.sync();
        }
        return path;
    }

    // The bytes are written verbatim with no checksum. This serves empty, random and truncated
    // files, and a plain file that blocks a folder path.
    QString rawFile(const QString &fileName, const QByteArray &bytes)
    {
        const QString path = filePath(fileName);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    void importFrom(const QString &path)
    {
        // The open-file hook answers with path, so choosing the command reads that file without
        // showing any dialog.
        FileDialogs::existingFile = [path](const FileDialogs::Request &) { return path; };
        choose(QStringLiteral("Import Preset..."));
    }

    // What the filter bank makes of the preset last sent: every point of its response finite.
    bool sentEqualiserIsFinite() const
    {
        // Returning false when nothing was sent means a check for finite output also requires that
        // a preset was actually sent.
        if (presetCalls.empty())
            return false;
        BandsFilterCore core(48000.0f, true);
        core.initBands();
        // Each band call derived from the last sent preset is applied to a fresh 48000 Hz core.
        // Then every value of its response is tested.
        for (const OutputEqBandCall &call : OutputEqBandCall::forPreset(presetCalls.back().preset))
            core.setBand(call.band, call.enabled, call.filterType, call.frequency, call.width,
                         call.linearGain);
        for (const double db : core.response())
            if (!std::isfinite(db))
                return false;
        return true;
    }

    FileDialogs::Replacement dialogs;
};

} // namespace

TEST_F(EqPresetCommandsTest, UniqueNamesCountOnFromTheTrailingNumber)
{
    struct Case
    {
        QStringList stored;
        QString wanted;
        QString expected;
    };
    // A trailing number is raised past the highest taken one, and a name without one gets " 1".
    // "Mix07" becomes "Mix8", re-printed without the zero and without an added space. Names match
    // case-sensitively. An all-digit name beyond the 64-bit range comes out as "1".
    const Case cases[] = {
        {{}, QStringLiteral("Eq Preset 1"), QStringLiteral("Eq Preset 1")},
        {{QStringLiteral("Eq Preset 1")}, QStringLiteral("Eq Preset 1"), QStringLiteral("Eq Preset 2")},
        {{QStringLiteral("Eq Preset 1"), QStringLiteral("Eq Preset 2")},
         QStringLiteral("Eq Preset 1"),
         QStringLiteral("Eq Preset 3")},
        {{QStringLiteral("Warm")}, QStringLiteral("Warm"), QStringLiteral("Warm 1")},
        {{QStringLiteral("Warm"), QStringLiteral("Warm 1")},
         QStringLiteral("Warm"),
         QStringLiteral("Warm 2")},
        {{QStringLiteral("Mix07")}, QStringLiteral("Mix07"), QStringLiteral("Mix8")},
        {{QStringLiteral("Warm")}, QStringLiteral("warm"), QStringLiteral("warm")},
        {{QStringLiteral("99999999999999999999")},
         QStringLiteral("99999999999999999999"),
         QStringLiteral("1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wanted.toStdString());
        // The store is emptied before each case, so no case sees names from an earlier one.
        for (const QString &name : storedNames())
            SettingsStore::deleteEqPreset(name);
        for (const QString &name : c.stored)
            storePreset(name);
        EXPECT_EQ(makeUniquePresetName(c.wanted), c.expected);
    }
}

TEST_F(EqPresetCommandsTest, SaveAsNewProposesAFreeNameAndStoresTheEqualiserUnderTheTypedOne)
{
    storePreset(QStringLiteral("Eq Preset 1"));
    EqScreen &eq = open();
    eq.bandPanel(2)->gainKnob()->setValue(5.0f);
    choose(QStringLiteral("Save as New Preset"));
    // The line edit becomes editable and proposes the next free name after "Eq Preset 1".
    EXPECT_FALSE(lineEdit().isReadOnly());
    EXPECT_EQ(lineEdit().text(), QStringLiteral("Eq Preset 2"));

    // The slash is replaced by an underscore. The store, the current preset, the saved current
    // equaliser for Speakers/Stream and the combo selection all use the replaced name.
    typeName(QStringLiteral("a/b"));
    EXPECT_TRUE(storedNames().contains(QStringLiteral("a_b")));
    EXPECT_FLOAT_EQ(EqPreset::load(QStringLiteral("a_b")).bands[2].gain, 5.0f);
    EXPECT_EQ(eq.currentPreset().name, QStringLiteral("a_b"));
    EXPECT_EQ(SettingsStore::loadCurrentEq(Speakers, Submix::Stream, false).name, QStringLiteral("a_b"));
    EXPECT_EQ(combo().currentIndex(), entryOf(QStringLiteral("a_b")));
    EXPECT_TRUE(lineEdit().isReadOnly());
}

TEST_F(EqPresetCommandsTest, NamesOfEntriesAndEmptyNamesAreRefusedWithAProposal)
{
    storePreset(QStringLiteral("Warm"));
    open();
    const QStringList before = storedNames();
    struct Case
    {
        QString typed;
        QString proposal;
    };
    // The name of a command entry comes back unchanged as the proposal, a stored name gets the
    // next free one, and an empty name gets "Eq Preset 1". In every case nothing is stored.
    const Case cases[] = {{QStringLiteral("Save changes"), QStringLiteral("Save changes")},
                          {QStringLiteral("Warm"), QStringLiteral("Warm 1")},
                          {QString(), QStringLiteral("Eq Preset 1")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        choose(QStringLiteral("Save as New Preset"));
        lineEdit().clear();
        if (!c.typed.isEmpty())
            QTest::keyClicks(&lineEdit(), c.typed);
        QTest::keyClick(&lineEdit(), Qt::Key_Return);
        EXPECT_FALSE(lineEdit().isReadOnly());
        EXPECT_EQ(lineEdit().text(), c.proposal);
        EXPECT_EQ(storedNames(), before);
        // Resetting returns the line edit to read-only, so the next choice of the command starts
        // from the resting state.
        choose(QStringLiteral("Reset to default")); // back to the resting state
    }
}

// Keys as a user's keyboard sends them: to the window, which hands them to its focus widget.
TEST_F(EqPresetCommandsTest, ReturnOrTheLossOfFocusEndsANameTypedIntoTheWindow)
{
    storePreset(QStringLiteral("Warm"));
    EqScreen &eq = open();
    // The window must be active for key clicks sent to its handle to reach the focus widget.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const auto typeInWindow = [this](const QString &text) {
        for (const QChar c : text)
            QTest::keyClick(window->windowHandle(), c.toLatin1());
    };
    const auto returnInWindow = [this] { QTest::keyClick(window->windowHandle(), Qt::Key_Return); };
    // The spy shows whether typing or Return ever activated the entry whose name was typed.
    QSignalSpy chosen(&combo(), &EqComboBox::activated);

    // The name of an entry never runs the entry: a free name is proposed, and Return takes it.
    choose(QStringLiteral("Save as New Preset"));
    lineEdit().selectAll();
    typeInWindow(QStringLiteral("Warm"));
    EXPECT_EQ(lineEdit().text(), QStringLiteral("Warm"));
    returnInWindow();
    EXPECT_FALSE(lineEdit().isReadOnly());
    EXPECT_EQ(lineEdit().text(), QStringLiteral("Warm 1"));
    // The empty current name shows the preset "Warm" was not loaded when its name was typed.
    EXPECT_TRUE(eq.currentPreset().name.isEmpty()) << "\"Warm\" was not loaded";
    returnInWindow();
    EXPECT_TRUE(lineEdit().isReadOnly());
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Warm"), QStringLiteral("Warm 1")}));
    EXPECT_EQ(eq.currentPreset().name, QStringLiteral("Warm 1"));
    // The single activation is the choice made at the start; neither the typed "Warm" nor Return
    // activated an entry.
    EXPECT_EQ(chosen.size(), 1) << "only the choice of \"Save as New Preset\"";

    // Focus moving elsewhere in the window ends the name too.
    choose(QStringLiteral("Save as New Preset"));
    lineEdit().selectAll();
    typeInWindow(QStringLiteral("Cool"));
    // Moving the focus to the graph ends editing exactly as Return does: the name is stored and
    // becomes current.
    eq.graph()->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(lineEdit().isReadOnly());
    EXPECT_TRUE(storedNames().contains(QStringLiteral("Cool")));
    EXPECT_EQ(eq.currentPreset().name, QStringLiteral("Cool"));
}

TEST_F(EqPresetCommandsTest, SaveChangesOverwritesAStoredNameAndActsAsSaveAsNewOtherwise)
{
    storePreset(QStringLiteral("Warm"));
    EqScreen &eq = open();
    choose(QStringLiteral("Warm"));
    EXPECT_EQ(eq.currentPreset().name, QStringLiteral("Warm"));
    eq.bandPanel(1)->gainKnob()->setValue(-3.0f);
    choose(QStringLiteral("Save changes"));
    EXPECT_FLOAT_EQ(EqPreset::load(QStringLiteral("Warm")).bands[1].gain, -3.0f);
    EXPECT_EQ(combo().currentIndex(), entryOf(QStringLiteral("Warm")));
    EXPECT_TRUE(lineEdit().isReadOnly());

    // Reset keeps the name; a name no longer stored is saved as a new preset.
    SettingsStore::deleteEqPreset(QStringLiteral("Warm"));
    choose(QStringLiteral("Reset to default"));
    EXPECT_EQ(eq.currentPreset().name, QStringLiteral("Warm"));
    // Reset zeroes the gains but keeps the current name.
    EXPECT_FLOAT_EQ(eq.currentPreset().bands[1].gain, 0.0f);
    // With "Warm" no longer stored, Save changes behaves like Save as New: it proposes a name and
    // stores nothing until a name is accepted.
    choose(QStringLiteral("Save changes"));
    EXPECT_FALSE(lineEdit().isReadOnly());
    EXPECT_EQ(lineEdit().text(), QStringLiteral("Eq Preset 1"));
    EXPECT_TRUE(storedNames().isEmpty());
}

TEST_F(EqPresetCommandsTest, RenamingOrDeletingTheCurrentPresetKeepsTheEqualiserWithNoEntrySelected)
{
    // The second argument shows up as bands[2].gain, as the load of "Hot" checks.
    storePreset(QStringLiteral("Warm"), 2.0f);
    storePreset(QStringLiteral("Cold"), -2.0f);
    EqScreen &eq = open();
    choose(QStringLiteral("Warm"));
    const EqPreset current = eq.currentPreset();

    ASSERT_TRUE(openEntryMenu(QStringLiteral("Warm")));
    // The entry menu's actions are ordered Delete, Rename, Export, at indices 0, 1 and 2.
    eq.entryMenu()->actions().at(1)->trigger(); // "Rename"
    EXPECT_EQ(lineEdit().text(), QStringLiteral("Warm"));
    typeName(QStringLiteral("Hot"));
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Cold"), QStringLiteral("Hot")}));
    EXPECT_FLOAT_EQ(EqPreset::load(QStringLiteral("Hot")).bands[2].gain, 2.0f);
    // The equaliser, including its old name, is left as it was, and no combo entry is selected.
    EXPECT_EQ(eq.currentPreset(), current);
    EXPECT_EQ(combo().currentIndex(), -1);
    EXPECT_TRUE(lineEdit().isReadOnly());

    choose(QStringLiteral("Cold"));
    const EqPreset cold = eq.currentPreset();
    ASSERT_TRUE(openEntryMenu(QStringLiteral("Cold")));
    eq.entryMenu()->actions().at(0)->trigger(); // "Delete"
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("Hot")});
    EXPECT_EQ(eq.currentPreset(), cold);
    // Deleting leaves both the live equaliser and the saved current one equal to "Cold".
    EXPECT_EQ(SettingsStore::loadCurrentEq(Speakers, Submix::Stream, false), cold);
    EXPECT_EQ(combo().currentIndex(), -1);
}

TEST_F(EqPresetCommandsTest, OnlyTheRightStripOfAPresetEntryOpensItsMenu)
{
    storePreset(QStringLiteral("Warm"));
    EqScreen &eq = open();

    EXPECT_TRUE(openEntryMenu(QStringLiteral("Warm")));
    EXPECT_TRUE(eq.entryMenu()->isVisible());
    // Opening the menu records which preset its commands apply to.
    EXPECT_EQ(eq.pendingPresetName(), QStringLiteral("Warm"));
    // The next release there only clears the flag.
    eq.entryMenu()->hide();
    // releaseInList reports whether the screen consumed the release rather than passing it on to
    // the list.
    EXPECT_TRUE(releaseInList(QStringLiteral("Warm")));
    EXPECT_FALSE(eq.isMenuOpen());
    EXPECT_FALSE(eq.entryMenu()->isVisible());

    // A command entry's strip, or a preset entry further left: the release goes on to the list.
    EXPECT_FALSE(releaseInList(QStringLiteral("Reset to default")));
    EXPECT_FALSE(eq.isMenuOpen());
    // 40 puts the release further left on the entry, outside the strip.
    EXPECT_FALSE(releaseInList(QStringLiteral("Warm"), 40));
    EXPECT_FALSE(eq.isMenuOpen());
}

TEST_F(EqPresetCommandsTest, ExportWritesThePendingPresetAndSaysWhenItCouldNot)
{
    storePreset(QStringLiteral("Warm"), 3.0f);
    EqScreen &eq = open();
    FileDialogs::Request asked;
    QString answer = filePath(QStringLiteral("warm-copy"));
    FileDialogs::saveFile = [&](const FileDialogs::Request &request) {
        asked = request;
        // The hook records the request and appends the filter's suffix, so "warm-copy" becomes
        // "warm-copy.eqprst".
        return FileDialogs::withFilterSuffix(answer, request.filter);
    };
    BoxAnswerer boxes;
    ASSERT_TRUE(openEntryMenu(QStringLiteral("Warm")));
    eq.entryMenu()->actions().at(2)->trigger(); // "Export"
    EXPECT_EQ(asked.selectedFile, QStringLiteral("Warm"));
    EXPECT_EQ(asked.filter, QStringLiteral("All EQ preset files (*.eqprst)"));
    EXPECT_TRUE(boxes.titles.isEmpty());
    // The pending name is cleared once the export finishes.
    EXPECT_TRUE(eq.pendingPresetName().isEmpty());

    // The file brings the preset back.
    SettingsStore::deleteEqPreset(QStringLiteral("Warm"));
    importFrom(filePath(QStringLiteral("warm-copy.eqprst")));
    EXPECT_FLOAT_EQ(EqPreset::load(QStringLiteral("Warm")).bands[2].gain, 3.0f);

    // A folder that cannot be made: the window's own box, not the store's message.
    rawFile(QStringLiteral("plain-file"), "x");
    answer = filePath(QStringLiteral("plain-file/sub/warm"));
    ASSERT_TRUE(openEntryMenu(QStringLiteral("Warm")));
    eq.entryMenu()->actions().at(2)->trigger();
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Export Preset...")});
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Preset was not saved!")});
}

TEST_F(EqPresetCommandsTest, ExportAllWritesEveryPresetAndReportsFailuresInOneBox)
{
    for (const char *name : {"A", "Bad", "C", "D"})
        storePreset(QString::fromLatin1(name));
    open();
    const QString folder = filePath(QStringLiteral("all"));
    // Folders named like the target files make writing "Bad" and "D" fail, while "A" and "C" are
    // written. Both failures share one box.
    QDir().mkpath(folder + QStringLiteral("/Bad.eqprst"));
    QDir().mkpath(folder + QStringLiteral("/D.eqprst"));
    FileDialogs::folder = [folder](const FileDialogs::Request &) { return folder; };
    BoxAnswerer boxes;
    choose(QStringLiteral("Export All Presets..."));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/A.eqprst")).isFile());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/C.eqprst")).isFile());
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Export All Presets...")});
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Some presets were not saved!")});
    EXPECT_EQ(combo().currentIndex(), -1);
}

TEST_F(EqPresetCommandsTest, TheComboShowsTheCurrentPresetWhileAFileDialogOrItsBoxIsOpen)
{
    storePreset(QStringLiteral("Warm"));
    open();
    choose(QStringLiteral("Warm"));
    // "junk" makes the import fail and show its error box.
    const QString bad = rawFile(QStringLiteral("bad.eqprst"), "junk");
    QStringList shownByDialogs;
    FileDialogs::existingFile = [&](const FileDialogs::Request &) {
        shownByDialogs.append(combo().currentText());
        return bad;
    };
    FileDialogs::folder = [&](const FileDialogs::Request &) {
        shownByDialogs.append(combo().currentText());
        // The empty answer acts as a cancel, so the export-all command shows no box.
        return QString();
    };
    QStringList shownByBoxes;
    // An interval of 0 fires on every turn of the event loop, including the nested loop of a
    // running box. This samples the combo text while the box is open.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (ColorDialog *dialog : window->findChildren<ColorDialog *>())
            if (dialog->isRunning())
                shownByBoxes.append(combo().currentText());
    });
    watch.start(0);
    BoxAnswerer boxes;
    choose(QStringLiteral("Import Preset..."));
    choose(QStringLiteral("Export All Presets..."));
    EXPECT_EQ(shownByDialogs, (QStringList{QStringLiteral("Warm"), QStringLiteral("Warm")}));
    EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Import Preset...")});
    // The timer must have fired at least once while the box was running.
    ASSERT_FALSE(shownByBoxes.isEmpty());
    shownByBoxes.removeDuplicates();
    EXPECT_EQ(shownByBoxes, QStringList{QStringLiteral("Warm")});
    EXPECT_EQ(combo().currentText(), QStringLiteral("Warm"));
}

TEST_F(EqPresetCommandsTest, ImportedFilesAreRefusedOrStoredUnderAFreeNameAndTheOutputStaysFinite)
{
    storePreset(QStringLiteral("Warm"), 2.0f);
    storePreset(QStringLiteral("Imported"), -1.0f);
    const auto band = [](int i, const char *key) {
        // Band numbers in the keys count from 1.
        return QStringLiteral("V2/eq_presets/Imported/bands/%1/%2").arg(i + 1).arg(QLatin1String(key));
    };
    QByteArray random(4096, '\0');
    // The fixed seed makes the random bytes the same on every run.
    QRandomGenerator bytes(12345);
    for (char &c : random)
        c = char(bytes.bounded(256));
    // The bytes of a valid file are the basis for the edited and halved cases.
    const QByteArray whole = [&] {
        QFile file(presetFile(QStringLiteral("whole.eqprst")));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();

    enum Outcome { Refused, Imported };
    struct Case
    {
        const char *what;
        QString path;
        Outcome outcome;
    };
    const Case cases[] = {
        {"empty", rawFile(QStringLiteral("empty.eqprst"), {}), Refused},
        {"random bytes", rawFile(QStringLiteral("random.eqprst"), random), Refused},
        {"one value edited",
         rawFile(QStringLiteral("edited.eqprst"), QByteArray(whole).replace("gain=4", "gain=9")), Refused},
        {"cut in half", rawFile(QStringLiteral("half.eqprst"), whole.left(whole.size() / 2)), Refused},
        {"2 MiB",
         presetFile(QStringLiteral("big.eqprst"),
                    [](QSettings &f) { f.setValue("V2/padding", QString(2 * 1024 * 1024, 'x')); }),
         Refused},
        {"two presets",
         presetFile(QStringLiteral("two.eqprst"),
                    [](QSettings &f) { f.setValue("V2/eq_presets/Second/enabled", true); }),
         Refused},
        {"no preset",
         presetFile(QStringLiteral("none.eqprst"), [](QSettings &f) { f.remove("V2/eq_presets"); }), Refused},
        {"name with a slash",
         presetFile(QStringLiteral("slash.eqprst"),
                    [](QSettings &f) {
                        f.remove("V2/eq_presets");
                        f.setValue("V2/eq_presets/a/b/enabled", true);
                    }),
         Imported},
        {"name ..",
         presetFile(QStringLiteral("dots.eqprst"),
                    [](QSettings &f) {
                        f.remove("V2/eq_presets");
                        f.setValue("V2/eq_presets/../enabled", true);
                    }),
         Imported},
        {"idx 7 and -1",
         presetFile(QStringLiteral("idx.eqprst"),
                    [&](QSettings &f) {
                        f.setValue(band(0, "idx"), 7);
                        f.setValue(band(1, "idx"), -1);
                    }),
         Imported},
        {"NaN",
         presetFile(QStringLiteral("nan.eqprst"),
                    [&](QSettings &f) {
                        f.setValue(band(0, "freq"), QStringLiteral("nan"));
                        f.setValue(band(2, "gain"), QStringLiteral("nan"));
                    }),
         Imported},
        {"width 0",
         presetFile(QStringLiteral("width.eqprst"), [&](QSettings &f) { f.setValue(band(2, "width"), 0); }),
         Imported},
        {"frequency 0 and 30000",
         presetFile(QStringLiteral("freq.eqprst"),
                    [&](QSettings &f) {
                        f.setValue(band(1, "freq"), 0);
                        f.setValue(band(3, "freq"), 30000);
                    }),
         Imported},
        {"mode 9",
         presetFile(QStringLiteral("mode.eqprst"), [&](QSettings &f) { f.setValue(band(4, "mode"), 9); }),
         Imported},
    };

    EqScreen &eq = open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The snapshots are retaken per case, so a file whose preset is named "Imported" is shown
        // never to overwrite the stored "Imported".
        const QStringList before = storedNames();
        const EqPreset warm = EqPreset::load(QStringLiteral("Warm"));
        const EqPreset imported = EqPreset::load(QStringLiteral("Imported"));
        BoxAnswerer boxes;
        presetCalls.clear();
        importFrom(c.path);
        EXPECT_EQ(EqPreset::load(QStringLiteral("Warm")), warm);
        EXPECT_EQ(EqPreset::load(QStringLiteral("Imported")), imported);
        EXPECT_TRUE(lineEdit().isReadOnly());
        // A file counts as refused exactly when a box appeared.
        const bool refused = !boxes.titles.isEmpty();
        EXPECT_EQ(refused, c.outcome == Refused);
        if (refused) {
            EXPECT_EQ(boxes.titles, QStringList{QStringLiteral("Import Preset...")});
            EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Error during import!")});
            EXPECT_EQ(storedNames(), before);
            continue;
        }
        EXPECT_TRUE(boxes.titles.isEmpty());
        ASSERT_EQ(storedNames().size(), before.size() + 1);
        const QString name = eq.currentPreset().name;
        EXPECT_FALSE(before.contains(name));
        EXPECT_TRUE(storedNames().contains(name));
        EXPECT_EQ(combo().currentIndex(), entryOf(name));
        for (int i = 0; i < EqPreset::BandCount; ++i)
            EXPECT_EQ(eq.currentPreset().bands[size_t(i)].idx, i);
        EXPECT_TRUE(sentEqualiserIsFinite());
        // Deleting the imported name lets the next case start from the same stored names.
        SettingsStore::deleteEqPreset(name);
    }
}

TEST_F(EqPresetCommandsTest, AnImportedNameAlreadyStoredGetsTheNextFreeOneAndBecomesCurrent)
{
    storePreset(QStringLiteral("Imported"));
    EqScreen &eq = open();
    importFrom(presetFile(QStringLiteral("again.eqprst")));
    EXPECT_EQ(eq.currentPreset().name, QStringLiteral("Imported 1"));
    EXPECT_FLOAT_EQ(EqPreset::load(QStringLiteral("Imported 1")).bands[2].gain, 4.0f);
    // The renamed import becomes current, is saved as the current equaliser and is sent on.
    EXPECT_FLOAT_EQ(SettingsStore::loadCurrentEq(Speakers, Submix::Stream, false).bands[2].gain, 4.0f);
    EXPECT_FLOAT_EQ(presetCalls.back().preset.bands[2].gain, 4.0f);
}

// The window closed by a queued call (as the mixer screen's restart closes it) while a handler
// waits: each wait ends, the handler returns untouched and the screen goes afterwards.
TEST_F(EqPresetCommandsTest, ClosingWhileAHandlerWaitsEndsTheWaitCleanly)
{
    storePreset(QStringLiteral("Warm"));
    const QString bad = rawFile(QStringLiteral("bad.eqprst"), "junk");
    const QString unwritable = filePath(QStringLiteral("plain-file/sub/x.eqprst"));
    rawFile(QStringLiteral("plain-file"), "x");
    const QString folder = filePath(QStringLiteral("all"));
    QDir().mkpath(folder + QStringLiteral("/Warm.eqprst"));

    struct Case
    {
        const char *what;
        std::function<void()> replaceDialogs; // empty: Qt's own dialog
        std::function<void()> start;
    };
    // Closes the window from the next turn of whichever loop runs, noting whether a wait was on.
    bool closedDuringWait = false;
    // The queued call runs from whichever event loop turns next, which may be a file dialog's or a
    // box's nested loop. It records whether a QFileDialog exists or a ColorDialog is running at
    // that moment.
    const auto closeSoon = [this, &closedDuringWait] {
        QMetaObject::invokeMethod(
            window.get(),
            [this, &closedDuringWait] {
                bool running = !window->findChildren<QFileDialog *>().isEmpty();
                for (ColorDialog *dialog : window->findChildren<ColorDialog *>())
                    running = running || dialog->isRunning();
                closedDuringWait = running;
                window->close();
            },
            Qt::QueuedConnection);
    };
    const auto exportEntry = [this] {
        openEntryMenu(QStringLiteral("Warm"));
        screen().entryMenu()->actions().at(2)->trigger();
    };
    const auto importCommand = [this] { choose(QStringLiteral("Import Preset...")); };
    const auto exportAllCommand = [this] { choose(QStringLiteral("Export All Presets...")); };
    const Case cases[] = {
        {"import file dialog", {}, importCommand},
        {"import error box",
         [&] {
             FileDialogs::existingFile = [&](const FileDialogs::Request &) {
                 closeSoon();
                 return bad;
             };
         },
         importCommand},
        {"export file dialog", {}, exportEntry},
        {"export error box",
         [&] {
             FileDialogs::saveFile = [&](const FileDialogs::Request &) {
                 closeSoon();
                 return unwritable;
             };
         },
         exportEntry},
        {"export-all folder dialog", {}, exportAllCommand},
        {"export-all error box",
         [&] {
             FileDialogs::folder = [&](const FileDialogs::Request &) {
                 closeSoon();
                 return folder;
             };
         },
         exportAllCommand},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The hooks are reset to Qt's own dialogs because earlier cases replaced them.
        FileDialogs::existingFile = FileDialogs::qtExistingFile;
        FileDialogs::saveFile = FileDialogs::qtSaveFile;
        FileDialogs::folder = FileDialogs::qtFolder;
        open();
        // The QPointer becomes null once the screen is deleted.
        const QPointer<EqScreen> screen = window->eqScreen();
        QSignalSpy closed(window.get(), &AppCustomWindow::screenClosed);
        if (c.replaceDialogs)
            c.replaceDialogs();
        else
            closeSoon();
        closedDuringWait = false;
        c.start();
        EXPECT_TRUE(closedDuringWait);
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(window->isVisible());
        // Either no file dialog remains, or the screen that owned it is already gone.
        EXPECT_TRUE(window->findChildren<QFileDialog *>().isEmpty() || screen.isNull());
        EXPECT_TRUE(window->findChildren<ColorDialog *>().isEmpty());
        // Flushing deferred deletes lets the screen's pending deletion run, after which the
        // pointer must be null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(screen.isNull());
        // The closed window is destroyed before the next case opens one.
        window.reset();
    }
}

TEST_F(EqPresetCommandsTest, ClosingHidesTheEntryMenuAndThePopup)
{
    storePreset(QStringLiteral("Warm"));
    open();
    QPointer<QMenu> menu = screen().entryMenu();
    ASSERT_TRUE(openEntryMenu(QStringLiteral("Warm")));
    ASSERT_TRUE(menu->isVisible());
    // This is the combo's popup list, which must also be hidden by the close.
    QAbstractItemView *list = combo().view();
    window->close();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(list->isVisible());
}
