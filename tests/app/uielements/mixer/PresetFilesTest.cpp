// Export and import of mixer presets through the dialog: the file dialogs replaced, real files
// in temporary folders, the real store.

#include "PresetsTestSupport.h"

#include "settings/PresetFile.h"
#include "settings/SettingsImporter.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using presetstest::PresetsDialogTest;

namespace {

// Routes the dialog's folder and file choices to the chosenFolder and chosenFiles fields, and
// builds real preset files in a temporary folder by saving, exporting and deleting presets through
// the store.
class PresetFilesTest : public PresetsDialogTest
{
protected:
    void SetUp() override
    {
        PresetsDialogTest::SetUp();
        ASSERT_TRUE(files.isValid());
        // Each folder request must come from the presets dialog; an empty chosenFolder stands for
        // a cancelled dialog, which the last part of ExportAllAndSelected relies on.
        FileDialogs::folder = [this](const FileDialogs::Request &request) {
            EXPECT_EQ(request.parent, dialog);
            return chosenFolder;
        };
        // Imports must offer the .vrel filter; the hook returns chosenFiles as given, including
        // paths that do not exist.
        FileDialogs::existingFiles = [this](const FileDialogs::Request &request) {
            EXPECT_EQ(request.filter, "VREL files (*.vrel)");
            return chosenFiles;
        };
    }

    QStringList filesIn(const QString &folder) const
    {
        // Only files, sorted by name, so the expected lists can be written in alphabetical order.
        return QDir(folder).entryList(QDir::Files, QDir::Name);
    }

    // Makes these channels the current layout.
    static void setChannels(const QStringList &channels)
    {
        // Removes every current channel first so the layout holds exactly the given channels; each
        // added one gets its own name with " (USB)" as device and the same fixed color.
        for (const ChannelSettings &channel : SettingsStore::loadCurrentMixerState().channels)
            SettingsStore::removeChannel(channel.name);
        for (const QString &channel : channels)
            SettingsStore::addChannel(channel, channel + " (USB)", QColor(1, 2, 3), 2, QString(), -1);
    }

    // A ".vrel" file of a preset as the store exports it, with these channels; the preset is
    // not left in the store. The current layout keeps the channels.
    QString presetFile(const QString &name, const QStringList &channels)
    {
        // The name must be new, because the preset is deleted again at the end and would otherwise
        // take an existing preset with it.
        EXPECT_FALSE(SettingsStore::mixerPresetNames().contains(name));
        setChannels(channels);
        SettingsStore::saveCurrentAsMixerPreset(name);
        // The counter gives each call its own file, so two calls with the same preset name, as
        // with "Mine" in ImportOutcomes, produce two separate files.
        const QString fileName = QStringLiteral("file%1.vrel").arg(++m_files);
        EXPECT_TRUE(SettingsStore::exportMixerPreset(name, files.path(), fileName));
        // Deleting leaves the preset only in the file, so importing it later meets no conflict
        // unless the test creates the name again.
        SettingsStore::deleteMixerPreset(name);
        return files.filePath(fileName);
    }

    QStringList storedChannels(const QString &preset) const
    {
        QStringList names;
        for (const ChannelSettings &channel : SettingsStore::loadMixerPreset(preset).channels)
            names.append(channel.name);
        return names;
    }

    QTemporaryDir files;
    QString chosenFolder;
    QStringList chosenFiles;

private:
    int m_files = 0;
};

TEST_F(PresetFilesTest, ExportAllAndSelected)
{
    // The factory presets are written so Export All is seen to leave them out: only the user
    // presets A, B and C become files.
    SettingsStore::writeFactoryMixerPresets();
    open({"A", "B", "C"});
    QTemporaryDir all;
    chosenFolder = all.path();
    pressButton("Export All...");
    EXPECT_EQ(filesIn(all.path()), (QStringList{"A.vrel", "B.vrel", "C.vrel"}));

    QTemporaryDir some;
    chosenFolder = some.path();
    select({"A", "C"});
    pressButton("Export Selected...");
    EXPECT_EQ(filesIn(some.path()), (QStringList{"A.vrel", "C.vrel"}));

    // The file holds the preset under its name.
    QString name;
    // Reading the exported file back confirms it carries the preset name C inside, not just as its
    // file name.
    ImportResult imported = SettingsImporter::importFile(some.filePath("C.vrel"));
    ASSERT_TRUE(imported.ok());
    EXPECT_TRUE(SettingsStore::mixerPresetNameInFile(*imported.settings(), name));
    EXPECT_EQ(name, "C");

    // A cancelled folder dialog exports nothing.
    QTemporaryDir none;
    // An empty chosenFolder makes the hook report a cancelled dialog; the none folder must stay
    // empty and no box may have appeared.
    chosenFolder.clear();
    pressButton("Export All...");
    EXPECT_TRUE(filesIn(none.path()).isEmpty());
    EXPECT_EQ(responder->unexpected, 0);
}

TEST_F(PresetFilesTest, AnExistingFileIsOverwrittenOnlyWhenConfirmed)
{
    // Both files are exports of a preset named "Other", so the name found in B afterwards shows it
    // was overwritten, while A must keep its old bytes.
    QFile::copy(presetFile("Other", {}), files.filePath("A.vrel"));
    QFile::copy(presetFile("Other", {}), files.filePath("B.vrel"));
    open({"A", "B"});
    chosenFolder = files.path();
    const QByteArray oldA = [&] {
        QFile file(files.filePath("A.vrel"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    // Answers are consumed in box order: Export All reaches A first, as the first box text shows,
    // so A is cancelled and B overwritten.
    responder->answer("Cancel");
    responder->answer("Overwrite");
    pressButton("Export All...");
    ASSERT_EQ(responder->texts.size(), 2);
    EXPECT_EQ(responder->texts[0],
              "File \"" + files.filePath("A.vrel") + "\" already exists.\nDo you want to overwrite it?");

    QFile a(files.filePath("A.vrel"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), oldA) << "Cancel skips only that preset";
    ImportResult b = SettingsImporter::importFile(files.filePath("B.vrel"));
    QString name;
    ASSERT_TRUE(b.ok());
    ASSERT_TRUE(SettingsStore::mixerPresetNameInFile(*b.settings(), name));
    EXPECT_EQ(name, "B");
    EXPECT_EQ(responder->unexpected, 0);
}

TEST_F(PresetFilesTest, AFolderThatCannotBeWrittenShowsItsPath)
{
    open({"A"});
    // A plain file where the folder should be: nothing can be created below it.
    QFile blocker(files.filePath("blocker"));
    // An empty plain file named blocker makes blocker/presets impossible to create.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    chosenFolder = files.filePath("blocker/presets");
    responder->answer("Ok");
    pressButton("Export All...");
    // The error names the full target path, folder plus the preset's file name, and the single Ok
    // answer dismisses it.
    EXPECT_EQ(responder->texts, QStringList{"Can't open file " + chosenFolder + "/A.vrel"});
    EXPECT_EQ(responder->unexpected, 0);
}

TEST_F(PresetFilesTest, ImportOutcomes)
{
    // The preset is exported first and one entry of the file is then changed through QSettings
    // outside the store, which the import reports as modified by an external application.
    const QString tampered = presetFile("Fresh", {"Mic"});
    {
        QSettings file(tampered, QSettings::IniFormat);
        file.setValue("V2/mixer_presets/Fresh/channels_order/size", 7);
    }
    const QString noName = files.filePath("noname.vrel");
    {
        // Written through PresetFile with nothing but a channel-order size, so the file is well
        // formed but holds no preset name.
        PresetFile file = PresetFile::openForWrite(noName);
        ASSERT_TRUE(file);
        file->setValue("V2/mixer_presets/Fresh/channels_order/size", 0);
        ASSERT_TRUE(PresetFile::finishWrite(file));
    }
    // Exported before the factory presets are written further down, since presetFile requires the
    // name not to be stored yet and its delete would otherwise remove the factory Default.
    const QString factoryName = presetFile("Default", {"Mic"});
    const QString mineCancelled = presetFile("Mine", {"Mic"});
    const QString mineImported = presetFile("Mine", {"Mic"});
    const QString backup = files.filePath("backup.vrel");
    // A full settings backup is rejected like any file that is not a preset.
    ASSERT_TRUE(SettingsStore::backupTo(files.path(), "backup.vrel"));
    // Bytes that open and read fine but are no settings file.
    const QString randomBytes = files.filePath("random.vrel");
    {
        QFile file(randomBytes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(4096, '\0');
        // Filled from a fixed-seed linear congruential sequence, using each state's top byte, so
        // the same 4096 bytes are written on every run.
        quint32 state = 46;
        for (char &byte : bytes) {
            state = state * 1664525u + 1013904223u;
            byte = char(state >> 24);
        }
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    SettingsStore::writeFactoryMixerPresets();
    const QStringList defaultChannels = storedChannels("Default");
    // The current layout is reduced to Kept before open creates Mine and Last, which the next
    // check confirms for Mine.
    setChannels({"Kept"});
    open({"Mine", "Last"});
    ASSERT_EQ(storedChannels("Mine"), QStringList{"Kept"});

    struct Case
    {
        QString path;
        QStringList answers;
        QString text;
        QStringList rowsAfter;
        QStringList storedAfter;
    };
    // Default and Stravon, present after writeFactoryMixerPresets, lead the stored order but are
    // never among the user rows.
    const QStringList start{"Default", "Stravon", "Mine", "Last"};
    const QList<Case> cases{
        {tampered,
         {"Ok"},
         "Import failed: file was modified by external application",
         {"Mine", "Last"},
         start},
        {files.filePath("missing.vrel"), {"Ok"}, "Import failed: can't open file.", {"Mine", "Last"}, start},
        {noName,
         {"Ok"},
         "Import failed: preset file is damaged or has unknown format.",
         {"Mine", "Last"},
         start},
        {backup,
         {"Ok"},
         "Import failed: preset file is damaged or has unknown format.",
         {"Mine", "Last"},
         start},
        {randomBytes,
         {"Ok"},
         "Import failed: preset file is damaged or has unknown format.",
         {"Mine", "Last"},
         start},
        {factoryName,
         {"Ok"},
         "Importing of the preset with the factory preset name is not allowed.",
         {"Mine", "Last"},
         start},
        {mineCancelled,
         {"Cancel"},
         "Preset \"Mine\" is already in list.\nAre you sure you want import it?\nAll data will be replaced.",
         {"Mine", "Last"},
         start},
        {mineImported,
         {"Import"},
         "Preset \"Mine\" is already in list.\nAre you sure you want import it?\nAll data will be replaced.",
         {"Mine", "Last"},
         {"Default", "Stravon", "Last", "Mine"}},
    };
    // Cases run in order against the same dialog and store; every case but the last leaves both
    // unchanged, which is why they all expect the start list and only the confirmed import moves
    // Mine to the end of the stored order.
    for (const Case &c : cases) {
        responder->texts.clear();
        // The answers are queued before the button is pressed, one for each box the case expects.
        for (const QString &answer : c.answers)
            responder->answer(answer);
        chosenFiles = {c.path};
        pressButton("Import...");
        EXPECT_EQ(responder->texts, QStringList{c.text}) << c.path.toStdString();
        EXPECT_EQ(userRows(), c.rowsAfter) << c.text.toStdString();
        EXPECT_EQ(SettingsStore::mixerPresetNames(), c.storedAfter) << c.text.toStdString();
    }
    // Kept was replaced by Mic, the channel the Mine preset had when its file was exported.
    EXPECT_EQ(storedChannels("Mine"), QStringList{"Mic"}) << "confirmed: the file's data replaced it";
    EXPECT_EQ(storedChannels("Default"), defaultChannels) << "the factory preset stays";
    EXPECT_EQ(responder->unexpected, 0);
}

TEST_F(PresetFilesTest, SeveralFilesAreImportedOneAfterTheOther)
{
    // The last presetFile call leaves the current layout with no channels, so Mine, created by
    // open afterwards, has none, unlike the Mine file with Game.
    chosenFiles = {presetFile("One", {"Mic"}), presetFile("Mine", {"Game"}), files.filePath("missing.vrel"),
                   presetFile("Two", {})};
    open({"Mine"}); // without channels
    // Cancel answers the conflict box for Mine and Ok the error for the missing file; One and Two
    // import without a box and are appended in file order.
    responder->answer("Cancel");
    responder->answer("Ok");
    pressButton("Import...");
    ASSERT_EQ(responder->texts.size(), 2) << "each file with its own boxes";
    EXPECT_TRUE(responder->texts[0].startsWith("Preset \"Mine\" is already in list."));
    EXPECT_EQ(responder->texts[1], "Import failed: can't open file.");
    EXPECT_EQ(userRows(), (QStringList{"Mine", "One", "Two"}));
    EXPECT_EQ(SettingsStore::mixerPresetNames(), (QStringList{"Mine", "One", "Two"}));
    EXPECT_EQ(storedChannels("One"), QStringList{"Mic"});
    EXPECT_TRUE(storedChannels("Mine").isEmpty());
    EXPECT_EQ(responder->unexpected, 0);
}

TEST_F(PresetFilesTest, ANameFromAFileIsTheSanitisedOneEverywhere)
{
    // A preset listed under a name with separators, as older settings may hold it.
    SettingsStore::saveCurrentAsMixerPreset("Live/Chat");
    {
        // The order entry is written directly through the raw settings so the list holds the name
        // with its separator.
        SettingsStore::Access access;
        QSettings &settings = access.settings();
        settings.beginWriteArray("mixer_presets_order", 1);
        settings.setArrayIndex(0);
        settings.setValue("name", "Live/Chat");
        settings.endArray();
        access.markWritten();
    }
    const QString file = files.filePath("legacy.vrel");
    // Exporting with an explicit file name works, because the separator then sits only in the
    // preset data, not in the path.
    ASSERT_TRUE(SettingsStore::exportMixerPreset("Live/Chat", files.path(), "legacy.vrel"));
    open();
    ASSERT_EQ(userRows(), QStringList{"Live/Chat"});

    // Exporting it under its own name would leave the chosen folder: the store refuses.
    QTemporaryDir out;
    chosenFolder = out.path();
    responder->answer("Ok");
    pressButton("Export All...");
    // Export All builds the path from the preset name, so the separator would need a Live
    // subfolder; the store refuses it and the folder stays empty.
    EXPECT_EQ(responder->texts, QStringList{"Can't open file " + out.path() + "/Live/Chat.vrel"});
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());

    // Imported, it is listed, stored and exported as "Live_Chat".
    SettingsStore::deleteMixerPreset("Live/Chat");
    ASSERT_TRUE(SettingsStore::mixerPresetNames().isEmpty());
    dialog->reloadList();
    chosenFiles = {file};
    pressButton("Import...");
    EXPECT_EQ(userRows(), QStringList{"Live_Chat"});
    EXPECT_EQ(SettingsStore::mixerPresetNames(), QStringList{"Live_Chat"});
    pressButton("Export All...");
    // The sanitised name is also the export file name, now directly inside the chosen folder.
    EXPECT_EQ(filesIn(out.path()), QStringList{"Live_Chat.vrel"});
    EXPECT_EQ(responder->unexpected, 0);
}

} // namespace
