/*
 * Implements the replaceable dialog functions on top of one QFileDialog runner. Each default
 * shapes a dialog from the Request, runs it in a local loop, and reduces the selection to what its
 * kind returns. The four function variables start out pointing at those defaults. Replacement
 * copies them when it is built and writes the copies back when it is destroyed. Saving also passes
 * the path through withFilterSuffix.
 */
#include "uielements/kit/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

namespace FileDialogs {

// Until something assigns another function, every caller gets Qt's dialog.
SingleFunction existingFile = qtExistingFile;
ManyFunction existingFiles = qtExistingFiles;
SingleFunction folder = qtFolder;
SingleFunction saveFile = qtSaveFile;

namespace {

// Runs a dialog of the given mode and returns its selection with the chosen name filter;
// nothing when it was cancelled or destroyed with its parent meanwhile.
QStringList runDialog(const Request &request, QFileDialog::FileMode mode, QFileDialog::AcceptMode accept,
                      QString *chosenFilter = nullptr)
{
    // Held by a QPointer because exec() runs a local loop in which the parent, and the dialog with
    // it, may be deleted; the pointer then reads null.
    QPointer<QFileDialog> dialog = new QFileDialog(request.parent, request.caption, request.folder);
    if (!request.filter.isEmpty())
        dialog->setNameFilter(request.filter);
    dialog->setViewMode(QFileDialog::Detail);
    dialog->setFileMode(mode);
    dialog->setAcceptMode(accept);
    if (mode == QFileDialog::Directory)
        dialog->setOption(QFileDialog::ShowDirsOnly);
    if (!request.selectedFile.isEmpty())
        dialog->selectFile(request.selectedFile);
    // QDialog::exec ends its loop when the dialog goes with its parent.
    const int result = dialog->exec();
    // The dialog went with its parent, so return empty without touching it or writing
    // *chosenFilter.
    if (!dialog)
        return {};
    QStringList selected;
    if (result == QDialog::Accepted)
        selected = dialog->selectedFiles();
    // The filter is reported even on cancel; qtSaveFile then ignores it because the path is empty.
    if (chosenFilter)
        *chosenFilter = dialog->selectedNameFilter();
    delete dialog;
    return selected;
}

} // namespace

QString qtExistingFile(const Request &request)
{
    // value(0) turns a cancelled or destroyed dialog's empty list into an empty string.
    return runDialog(request, QFileDialog::ExistingFile, QFileDialog::AcceptOpen).value(0);
}

QStringList qtExistingFiles(const Request &request)
{
    return runDialog(request, QFileDialog::ExistingFiles, QFileDialog::AcceptOpen);
}

QString qtFolder(const Request &request)
{
    Request folderRequest = request;
    folderRequest.filter.clear();
    return runDialog(folderRequest, QFileDialog::Directory, QFileDialog::AcceptOpen).value(0);
}

QString qtSaveFile(const Request &request)
{
    QString chosenFilter;
    const QString path
        = runDialog(request, QFileDialog::AnyFile, QFileDialog::AcceptSave, &chosenFilter).value(0);
    if (path.isEmpty())
        return path;
    // An empty selected filter falls back to the request's own filter.
    return withFilterSuffix(path, chosenFilter.isEmpty() ? request.filter : chosenFilter);
}

QString withFilterSuffix(const QString &path, const QString &nameFilter)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    // Captures the extension after the first "*.": "Images (*.png *.jpg)" gives "png", so "out"
    // becomes "out.png"; "*.*" finds no match because the group excludes '*'.
    static const QRegularExpression firstPattern(QStringLiteral("\\*\\.([^\\s;()*?]+)"));
    const QRegularExpressionMatch match = firstPattern.match(nameFilter);
    if (!match.hasMatch())
        return path;
    return path + QLatin1Char('.') + match.captured(1);
}

Replacement::Replacement()
    : m_existingFile(existingFile)
    , m_existingFiles(existingFiles)
    , m_folder(folder)
    , m_saveFile(saveFile)
{ }

// Restores the snapshot and undoes any assignment made while this object lived; nested
// Replacements must end in reverse order to leave the earliest values.
Replacement::~Replacement()
{
    existingFile = m_existingFile;
    existingFiles = m_existingFiles;
    folder = m_folder;
    saveFile = m_saveFile;
}

} // namespace FileDialogs
