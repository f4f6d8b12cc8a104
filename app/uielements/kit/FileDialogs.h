#pragma once

// The program's file dialogs, one replaceable function per kind. Screens call these, never
// QFileDialog; tests assign their own function to the kind they drive (and restore it with a
// FileDialogs::Replacement). Each default runs Qt's dialog with the caller's parent, caption,
// start folder and filter, in a local loop: the caller checks with a QPointer that it still
// exists when the call returns. An empty result means the user cancelled.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace FileDialogs {

struct Request
{
    Request() = default;
    Request(QWidget *parentWidget, const QString &dialogCaption = QString(),
            const QString &startFolder = QString(), const QString &nameFilter = QString())
        : parent(parentWidget)
        , caption(dialogCaption)
        , folder(startFolder)
        , filter(nameFilter)
    { }

    QWidget *parent = nullptr;
    QString caption;
    QString folder;
    QString filter; // "Icons (*.png *.ico)"; empty shows every file
    QString selectedFile; // the name the dialog starts with selected (a save's proposal)
};

using SingleFunction = std::function<QString(const Request &)>;
using ManyFunction = std::function<QStringList(const Request &)>;

// The replaceable functions.
extern SingleFunction existingFile;
extern ManyFunction existingFiles;
extern SingleFunction folder; // the request's filter is not used
extern SingleFunction saveFile; // adds the filter's suffix when the user typed none

// Qt's dialogs, the defaults of the functions above.
QString qtExistingFile(const Request &request);
QStringList qtExistingFiles(const Request &request);
QString qtFolder(const Request &request);
QString qtSaveFile(const Request &request);

// The path with the first suffix of the name filter ("VREL files (*.vrel)" gives ".vrel")
// appended when the file name has no suffix; unchanged otherwise, or when the filter names
// none ("*" or "*.*").
QString withFilterSuffix(const QString &path, const QString &nameFilter);

// Puts all four functions back to their values at its creation when it is destroyed.
class Replacement
{
public:
    Replacement();
    ~Replacement();
    Replacement(const Replacement &) = delete;
    Replacement &operator=(const Replacement &) = delete;

private:
    SingleFunction m_existingFile;
    ManyFunction m_existingFiles;
    SingleFunction m_folder;
    SingleFunction m_saveFile;
};

} // namespace FileDialogs
