/*
 * Drives real Qt file dialogs from inside their own modal loop and checks what FileDialogs
 * returns. whenOpen queues a zero-delay timer before the blocking call, and the timer finds the
 * dialog among the parent's children once the dialog's loop runs. The act then accepts, rejects or
 * deletes the parent. The last test checks the suffix rule directly, with no dialog.
 */
#include "uielements/kit/FileDialogs.h"

#include <QFileDialog>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Acts on the file dialog once its loop runs.
void whenOpen(QWidget *parent, std::function<void(QFileDialog *)> act)
{
    // The timer can only fire inside an event loop, which here is the dialog's own loop, started
    // by the FileDialogs call made after whenOpen. Qt drops the timer if parent is deleted before
    // it fires.
    QTimer::singleShot(0, parent, [parent, act] {
        auto *dialog = parent->findChild<QFileDialog *>();
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

} // namespace

TEST(FileDialogs, QtsSaveDialogUsesTheRequestAndAddsTheFiltersSuffix)
{
    QTemporaryDir folder;
    QWidget parent;
    QStringList filters;
    QString start;
    whenOpen(&parent, [&](QFileDialog *dialog) {
        filters = dialog->nameFilters();
        start = dialog->directory().absolutePath();
        dialog->selectFile(folder.filePath("preset"));
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept, as its Save button runs it
    });
    // The request fields are parent, title, start folder and filter, as the checks below confirm.
    // The typed "preset" has no suffix, so the filter's ".vrel" is appended.
    const QString chosen = FileDialogs::saveFile({&parent, "Export", folder.path(), "VREL files (*.vrel)"});
    EXPECT_EQ(chosen, folder.filePath("preset.vrel"));
    EXPECT_EQ(filters, QStringList({"VREL files (*.vrel)"}));
    EXPECT_EQ(start, QDir(folder.path()).absolutePath());
    // After the call returns, no dialog is left among the parent's children.
    EXPECT_EQ(parent.findChild<QFileDialog *>(), nullptr);
}

TEST(FileDialogs, ACancelledOrOrphanedDialogGivesNothing)
{
    QWidget parent;
    whenOpen(&parent, [](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_TRUE(FileDialogs::existingFile({&parent, QString(), QString(), "Icons (*.png *.ico)"}).isEmpty());

    // The parent goes while the dialog waits (a screen reloaded meanwhile).
    auto *doomed = new QWidget;
    QPointer<QWidget> watched(doomed);
    // The timer's context is the doomed parent itself. Deleting it while the dialog waits must
    // still end the call with an empty list.
    whenOpen(doomed, [doomed](QFileDialog *) { delete doomed; });
    EXPECT_TRUE(FileDialogs::existingFiles({doomed, QString(), QString(), QString()}).isEmpty());
    // The QPointer proves the parent really went, so the empty result comes from the orphaned path
    // and not from a plain cancel.
    EXPECT_TRUE(watched.isNull());
}

TEST(FileDialogs, AReplacementIsUndoneWithItsScope)
{
    {
        // While restore lives, FileDialogs::folder can be reassigned. Once it leaves scope, the
        // real dialog is back, as the call below shows.
        FileDialogs::Replacement restore;
        FileDialogs::folder = [](const FileDialogs::Request &) { return QString("/replaced"); };
        EXPECT_EQ(FileDialogs::folder({}), "/replaced");
    }
    QWidget parent;
    whenOpen(&parent, [](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_TRUE(FileDialogs::folder({&parent, QString(), QString(), QString()}).isEmpty());
}

TEST(FileDialogs, ASaveNameWithoutSuffixGetsTheFilters)
{
    const struct
    {
        const char *path;
        const char *filter;
        const char *result;
    } cases[] = {
        {"/tmp/preset", "VREL files (*.vrel)", "/tmp/preset.vrel"},
        {"/tmp/preset.vrel", "VREL files (*.vrel)", "/tmp/preset.vrel"},
        {"/tmp/backup.old", "Tovalo settings backup files (*.tovalo)", "/tmp/backup.old"},
        {"/tmp/icon", "Icons (*.png *.ico)", "/tmp/icon.png"},
        {"/tmp/any", "All files (*)", "/tmp/any"},
        {"/tmp/any", "All files (*.*)", "/tmp/any"},
        {"/tmp/my.folder/preset", "VREL files (*.vrel)", "/tmp/my.folder/preset.vrel"},
    };
    // The table covers the suffix rule. A name with any extension is kept, even when it differs
    // from the filter's. With several patterns the first one, "*.png", is used. "*" and "*.*" add
    // nothing. A dot in a folder name does not count as an extension.
    for (const auto &c : cases)
        EXPECT_EQ(FileDialogs::withFilterSuffix(c.path, c.filter), c.result) << c.path << " " << c.filter;
}
