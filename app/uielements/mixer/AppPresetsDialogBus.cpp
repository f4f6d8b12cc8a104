// The presets dialog's two bus nodes: the view's handling of each command (rows, selection,
// questions, the inline rename) and the logic's (store calls, file dialogs, export and import).

#include "uielements/mixer/AppPresetsDialog.h"

#include "settings/PresetFile.h"
#include "settings/SettingsImporter.h"
#include "settings/SettingsStore.h"
#include "uielements/kit/FileDialogs.h"

#include <QDataStream>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>

#include <limits>

namespace {

// createNew builds names from this prefix plus a number, and the pattern in userPresetNumber
// spells the same text, so the two have to change together.
const QString NewPresetPrefix = QStringLiteral("User Preset ");
// Added to every exported file name; exportFile cuts the same suffix back off to split the path
// into folder and file.
const QString PresetSuffix = QStringLiteral(".vrel");
const QString ImportFilter = QStringLiteral("VREL files (*.vrel)");

const QString DamagedFileText
    = QStringLiteral("Import failed: preset file is damaged or has unknown format.");

// Wraps a preset name or path in double quotes for the question and message boxes.
QString quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The preset number of a name "User Preset <digits>", or nothing for any other name and for
// numbers beyond 64 bits.
std::optional<qint64> userPresetNumber(const QString &name)
{
    // Compiled once and anchored, so the whole name must match: "User Preset 3b" and "My User
    // Preset 3" give nothing, while "User Preset 007" gives 7. Twenty digits fit the pattern, but
    // toLongLong then sets ok to false.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("User Preset ([0-9]+)")));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = match.captured(1).toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

QStringList namesOf(const QList<AppPresetListItem *> &items)
{
    QStringList names;
    for (const AppPresetListItem *item : items)
        names.append(item->name());
    return names;
}

// Exact, case-sensitive comparison; with duplicate names only the first row is returned. Callers
// use it both to fetch a row and to test for a name.
AppPresetListItem *firstNamed(const QList<AppPresetListItem *> &items, const QString &name)
{
    for (AppPresetListItem *item : items)
        if (item->name() == name)
            return item;
    return nullptr;
}

} // namespace

// GuiLogic

AppPresetsDialog::GuiLogic::GuiLogic(AppPresetsDialog *owner)
    : dialog(owner)
{ }

// Rebuilds selectedCount and factorySelected from the rows' own flags. factorySelected is set if
// any factory row is selected. Methods that read either value call this first.
void AppPresetsDialog::GuiLogic::countSelected()
{
    selectedCount = 0;
    factorySelected = false;
    for (const AppPresetListItem *item : std::as_const(dialog->list.factoryItems))
        if (item->selected) {
            ++selectedCount;
            factorySelected = true;
        }
    for (const AppPresetListItem *item : std::as_const(dialog->list.userItems))
        if (item->selected)
            ++selectedCount;
}

void AppPresetsDialog::GuiLogic::updateButtons()
{
    countSelected();
    AppPresetsDialog &d = *dialog;
    // Recall takes exactly one row of either kind. Replace and rename take exactly one user row.
    // Delete and export-selected take one or more rows, none of them factory. Import needs nothing
    // selected. While busy, set during an inline rename, every button is off, Close included.
    const bool oneUser = selectedCount == 1 && !factorySelected && !busy;
    const bool someUser = selectedCount >= 1 && !factorySelected && !busy;
    const std::pair<ColorButton *, bool> states[] = {
        {&d.recallButton, selectedCount == 1 && !busy},
        {&d.replaceButton, oneUser},
        {&d.renameButton, oneUser},
        {&d.deleteButton, someUser},
        {&d.exportSelectedButton, someUser},
        {&d.exportAllButton, !d.list.userItems.isEmpty() && !busy},
        {&d.importButton, selectedCount == 0 && !busy},
        {&d.createNewButton, !busy},
        {&d.closeButton, !busy},
    };
    for (const auto &[button, active] : states) {
        button->props.active = active;
        button->update();
    }
}

void AppPresetsDialog::GuiLogic::receive(QDataStream &stream)
{
    // Runs for every message, including ones this node does not handle or cannot read, so the
    // buttons follow any change another handler made to the rows.
    updateButtons();
    const std::optional<PresetsCommand> command = presetsCommands.read(stream);
    if (!command)
        return;
    QString kind, name;
    switch (*command) {
    case PresetsCommand::AddToList:
        stream >> kind >> name;
        addToList(kind, name);
        break;
    case PresetsCommand::AddPreset:
        stream >> kind >> name;
        // The view does not add a row here; it reposts the request as AddToList with the same kind
        // and name, and the row appears when that command is handled.
        dialog->post(PresetsCommand::AddToList, kind, name);
        break;
    case PresetsCommand::DeletePreset:
        stream >> kind >> name;
        deletePreset(kind, name);
        break;
    case PresetsCommand::RenamePreset: {
        QString newName;
        stream >> kind >> name >> newName;
        renamePreset(kind, name, newName);
        break;
    }
    case PresetsCommand::SelectPreset:
        stream >> kind >> name;
        selectPreset(kind, name);
        break;
    case PresetsCommand::ExternalSelectPreset: {
        bool selected = false;
        stream >> kind >> name >> selected;
        externalSelectPreset(kind, name, selected);
        break;
    }
    case PresetsCommand::ButtonClick: {
        QString label;
        stream >> label;
        // Only the five labels that act on rows are handled here. Export and import clicks are
        // left to the BusinessLogic node, which also reloads devices on Recall.
        if (label == CreateNewLabel)
            createNew();
        else if (label == RecallLabel)
            recall();
        else if (label == ReplaceLabel)
            replace();
        else if (label == RenameLabel)
            rename();
        else if (label == DeleteLabel)
            deleteSelected();
        break;
    }
    default: // the logic's alone
        break;
    }
}

void AppPresetsDialog::GuiLogic::addToList(const QString &kind, const QString &name)
{
    AppPresetsDialog *d = dialog;
    QList<AppPresetListItem *> *items = kind == FactoryKind ? &d->list.factoryItems
        : kind == UserKind                                  ? &d->list.userItems
                                                            : nullptr;
    // A kind that is neither factory nor user is dropped without creating a row.
    if (!items)
        return;
    auto *item = new AppPresetListItem;
    item->setName(name);
    item->setParent(&d->list);
    item->show();
    // The row's kind is captured with it, so the dialog learns which section a click came from
    // without searching both lists.
    connect(item, &AppPresetListItem::clicked, d, [d, item, kind] { d->onItemClicked(item, kind); });
    items->append(item);
    d->list.relayout();
    updateButtons();
}

void AppPresetsDialog::GuiLogic::deletePreset(const QString &kind, const QString &name)
{
    AppPresetsDialog *d = dialog;
    QList<AppPresetListItem *> *items = kind == FactoryKind ? &d->list.factoryItems
        : kind == UserKind                                  ? &d->list.userItems
                                                            : nullptr;
    AppPresetListItem *item = items ? firstNamed(*items, name) : nullptr;
    if (!item)
        return;
    // The row leaves its list before relayout and updateButtons so neither still counts it. Its
    // deletion is deferred to the event loop. With a duplicate name only the first row goes.
    items->removeOne(item);
    item->hide();
    item->deleteLater();
    d->list.relayout();
    updateButtons();
}

void AppPresetsDialog::GuiLogic::renamePreset(const QString &kind, const QString &oldName,
                                              const QString &newName)
{
    AppPresetsDialog *d = dialog;
    // Both lists are checked before the kind, so a taken name is refused with a message even for
    // an unknown kind, and the row keeps its old name.
    if (firstNamed(d->list.factoryItems, newName) || firstNamed(d->list.userItems, newName)) {
        d->runMessage(quoted(newName) + QStringLiteral(" is already present in presets list"));
        return;
    }
    const QList<AppPresetListItem *> &items = kind == FactoryKind ? d->list.factoryItems : d->list.userItems;
    // The list is picked first and the kind checked afterwards, so an unknown kind never renames a
    // user row.
    if (kind != FactoryKind && kind != UserKind)
        return;
    if (AppPresetListItem *item = firstNamed(items, oldName)) {
        item->setName(newName);
        item->update();
    }
    updateButtons();
}

void AppPresetsDialog::GuiLogic::selectPreset(const QString &kind, const QString &name)
{
    AppPresetsDialog *d = dialog;
    countSelected();
    // With Ctrl held no row is cleared, so a multi-selection built by Ctrl-clicks stays; only the
    // buttons are refreshed.
    if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) {
        updateButtons();
        return;
    }
    for (const auto &[listKind, items] :
         {std::pair{FactoryKind, &d->list.factoryItems}, std::pair{UserKind, &d->list.userItems}}) {
        for (AppPresetListItem *item : std::as_const(*items)) {
            // Every other row in both sections is cleared. The named row is set only when more
            // than one row was selected; otherwise its flag stays as it was. Example: rows A and B
            // selected, a plain click on A leaves A selected and clears B.
            if (kind == listKind && item->name() == name) {
                if (selectedCount > 1)
                    item->selected = true;
            } else {
                item->selected = false;
            }
            item->update();
        }
    }
    updateButtons();
}

void AppPresetsDialog::GuiLogic::externalSelectPreset(const QString &kind, const QString &name, bool selected)
{
    AppPresetsDialog *d = dialog;
    const QList<AppPresetListItem *> &items = kind == FactoryKind ? d->list.factoryItems : d->list.userItems;
    if (kind != FactoryKind && kind != UserKind)
        return;
    if (AppPresetListItem *item = firstNamed(items, name)) {
        item->selected = selected;
        item->update();
    }
    // SelectPreset is posted with the selection flag as an extra argument after the row's own flag
    // has been set.
    d->post(PresetsCommand::SelectPreset, kind, name, selected);
}

void AppPresetsDialog::GuiLogic::createNew()
{
    const QPointer<AppPresetsDialog> alive(dialog); // the nodes go with it
    AppPresetsDialog *d = dialog;
    const QStringList userNames = namesOf(d->list.userItems);
    // Starting at 0 makes the first name "User Preset 1". With "User Preset 2" and "User Preset 9"
    // present, the new name is "User Preset 10"; gaps are never filled.
    qint64 highest = 0;
    for (const QString &name : userNames)
        if (const std::optional<qint64> number = userPresetNumber(name))
            highest = std::max(highest, *number);
    // One above the highest number; should that not exist, the lowest number still free.
    QString newName;
    // highest + 1 would overflow at the largest qint64. In that case the loop counts up from 1
    // over user and factory names; the empty check forces at least one pass.
    if (highest < std::numeric_limits<qint64>::max()) {
        newName = NewPresetPrefix + QString::number(highest + 1);
    } else {
        const QStringList taken = userNames + namesOf(d->list.factoryItems);
        for (qint64 number = 1; newName.isEmpty() || taken.contains(newName); ++number)
            newName = NewPresetPrefix + QString::number(number);
    }
    // Three steps in order: AddPreset makes the logic save the current settings under the new name
    // and the view add its row; the row is then selected; and a Rename click opens the inline
    // editor on it. Each post may close the dialog, hence the checks between them.
    d->post(PresetsCommand::AddPreset, UserKind, newName);
    if (!alive)
        return;
    d->post(PresetsCommand::ExternalSelectPreset, UserKind, newName, true);
    if (!alive)
        return;
    d->post(PresetsCommand::ButtonClick, RenameLabel);
}

void AppPresetsDialog::GuiLogic::recall()
{
    const QPointer<AppPresetsDialog> alive(dialog); // the nodes go with it
    AppPresetsDialog *d = dialog;
    QString kind;
    AppPresetListItem *chosen = nullptr;
    for (const auto &[listKind, items] :
         {std::pair{FactoryKind, &d->list.factoryItems}, std::pair{UserKind, &d->list.userItems}}) {
        // The first selected row wins, factory rows before user rows. The Recall button is active
        // only with exactly one selected row.
        for (AppPresetListItem *item : std::as_const(*items))
            if (!chosen && item->selected) {
                chosen = item;
                kind = listKind;
            }
    }
    if (!chosen)
        return;
    // Held weakly because the modal question may delete the row before it is deselected below.
    const QPointer<AppPresetListItem> item(chosen);
    const QString name = chosen->name();
    const bool confirmed = d->runQuestion(QStringLiteral("Are you sure you want to recall ") + quoted(name)
                                              + QStringLiteral("?\nCurrent settings will be lost."),
                                          RecallLabel);
    if (!alive || !confirmed)
        return;
    // The question and the dialog leave the screen before the layout is rebuilt, and the
    // wait cursor shows over the whole rebuild (the button's handler ends it).
    d->hide();
    d->m_recallCursor = std::make_unique<kit::WaitCursor>(d);
    // The logic applies the stored preset under this name. The row is deselected afterwards so a
    // second recall needs a new choice.
    d->post(PresetsCommand::ApplyPreset, kind, name);
    if (!alive)
        return;
    if (item) {
        item->selected = false;
        item->update();
    }
    updateButtons();
}

void AppPresetsDialog::GuiLogic::replace()
{
    const QPointer<AppPresetsDialog> alive(dialog); // the nodes go with it
    AppPresetsDialog *d = dialog;
    AppPresetListItem *chosen = nullptr;
    for (AppPresetListItem *item : std::as_const(d->list.userItems))
        if (item->selected) {
            chosen = item;
            break;
        }
    if (!chosen)
        return;
    const QString name = chosen->name();
    const bool confirmed
        = d->runQuestion(QStringLiteral("Are you sure you want to replace ") + quoted(name)
                             + QStringLiteral("?\nIt will be overwritten with the curent settings."),
                         ReplaceLabel);
    if (!alive || !confirmed)
        return;
    // LoadPreset makes the logic save the current settings under this name, which overwrites the
    // preset's stored contents.
    d->post(PresetsCommand::LoadPreset, UserKind, name);
}

void AppPresetsDialog::GuiLogic::rename()
{
    const QPointer<AppPresetsDialog> alive(dialog); // the nodes go with it
    // The rows are collected first and held weakly, because each editName runs a local loop during
    // which rows can be deleted. A deleted row is skipped.
    QList<QPointer<AppPresetListItem>> selected;
    for (AppPresetListItem *item : std::as_const(dialog->list.userItems))
        if (item->selected)
            selected.append(item);
    for (const QPointer<AppPresetListItem> &item : selected) {
        if (!alive)
            return;
        if (!item)
            continue;
        const QString oldName = item->name();
        // busy disables every button while the editor is open, so no other command can act on the
        // rows in the middle of an edit.
        busy = true;
        updateButtons();
        const QString text = item->editName();
        if (!alive)
            return;
        busy = false;
        updateButtons();
        // Escape, an unacceptable text or an unchanged text all return the old name, so nothing is
        // posted for them.
        if (text != oldName)
            dialog->post(PresetsCommand::RenamePreset, UserKind, oldName, text);
    }
}

void AppPresetsDialog::GuiLogic::deleteSelected()
{
    const QPointer<AppPresetsDialog> alive(dialog); // the nodes go with it
    AppPresetsDialog *d = dialog;
    // The names are read before the question, so the deletion covers exactly the rows that were
    // selected when it was asked.
    const QStringList names = [d] {
        QStringList selected;
        for (const AppPresetListItem *item : std::as_const(d->list.userItems))
            if (item->selected)
                selected.append(item->name());
        return selected;
    }();
    if (!names.isEmpty()) {
        // One name is quoted in the question; two or more get the plural wording.
        const QString subject = names.size() == 1 ? quoted(names.first()) + QLatin1Char('?')
                                                  : QStringLiteral("selected presets?");
        const bool confirmed
            = d->runQuestion(QStringLiteral("Are you sure you want to delete ") + subject, DeleteLabel);
        if (!alive)
            return;
        if (confirmed) {
            for (const QString &name : names) {
                d->post(PresetsCommand::DeletePreset, UserKind, name);
                if (!alive)
                    return;
            }
            selectedCount = 0;
        }
    }
    updateButtons();
}

// BusinessLogic

AppPresetsDialog::BusinessLogic::BusinessLogic(AppPresetsDialog *owner)
    : dialog(owner)
{ }

void AppPresetsDialog::BusinessLogic::receive(QDataStream &stream)
{
    const std::optional<PresetsCommand> command = presetsCommands.read(stream);
    if (!command)
        return;
    QString kind, name, path;
    switch (*command) {
    // Both commands save the current settings under the name; LoadPreset is how replace overwrites
    // an existing preset.
    case PresetsCommand::AddPreset:
    case PresetsCommand::LoadPreset:
        stream >> kind >> name;
        SettingsStore::saveCurrentAsMixerPreset(name);
        break;
    case PresetsCommand::DeletePreset:
        stream >> kind >> name;
        SettingsStore::deleteMixerPreset(name);
        break;
    case PresetsCommand::RenamePreset: {
        QString newName;
        stream >> kind >> name >> newName;
        // The store's names are checked again here, so a rename to a name the store already holds
        // is skipped even if no row shows it.
        if (!SettingsStore::mixerPresetNames().contains(newName))
            SettingsStore::renameMixerPreset(name, newName);
        break;
    }
    case PresetsCommand::ApplyPreset:
        stream >> kind >> name;
        SettingsStore::applyMixerPreset(name);
        break;
    case PresetsCommand::ButtonClick: {
        QString label;
        stream >> label;
        if (label == ExportAllLabel || label == ExportSelectedLabel) {
            exportPresets(label == ExportSelectedLabel);
        } else if (label == ImportLabel) {
            chooseImportFiles();
        } else if (label == RecallLabel && dialog->setupLogic) {
            dialog->setupLogic->clearDeviceRecords();
            dialog->setupLogic->loadFromSettings();
        }
        break;
    }
    case PresetsCommand::ExportFile:
        stream >> name >> path;
        exportFile(name, path);
        break;
    case PresetsCommand::ImportFile:
        stream >> path;
        importFile(path);
        break;
    default: // the view's alone
        break;
    }
}

void AppPresetsDialog::BusinessLogic::exportPresets(bool selectedOnly)
{
    const QPointer<AppPresetsDialog> alive(dialog); // the nodes go with it
    FileDialogs::Request request;
    request.parent = dialog;
    const QString folder = FileDialogs::folder(request);
    // An empty folder means the folder dialog was cancelled, and nothing is exported.
    if (!alive || folder.isEmpty())
        return;
    QStringList names;
    // Names are gathered before posting because each export may ask a question. Example: preset
    // "Live" and folder "/home/x" give "/home/x/Live.vrel".
    for (const AppPresetListItem *item : std::as_const(dialog->list.userItems))
        if (!selectedOnly || item->selected)
            names.append(item->name());
    for (const QString &name : names) {
        dialog->post(PresetsCommand::ExportFile, name, folder + QLatin1Char('/') + name + PresetSuffix);
        if (!alive)
            return;
    }
}

void AppPresetsDialog::BusinessLogic::exportFile(const QString &name, const QString &path)
{
    const QPointer<AppPresetsDialog> alive(dialog); // the nodes go with it
    const QFileInfo target(path);
    if (target.exists()) {
        const bool overwrite
            = dialog->runQuestion(QStringLiteral("File ") + quoted(path)
                                      + QStringLiteral(" already exists.\nDo you want to overwrite it?"),
                                  QStringLiteral("Overwrite"));
        if (!alive || !overwrite)
            return;
    }
    // The file is named after the preset inside the chosen folder; a name holding a path
    // separator is not split into folders here, so that the store refuses it as it stands.
    const QString fileName = name + PresetSuffix;
    const QString suffix = QLatin1Char('/') + fileName;
    // For name "a/b" and path "/x/a/b.vrel" this gives folder "/x" and file "a/b.vrel", where
    // QFileInfo would have split it into "/x/a" and "b.vrel".
    const QString folder = path.endsWith(suffix) ? path.chopped(suffix.size()) : target.path();
    const QString file = path.endsWith(suffix) ? fileName : target.fileName();
    const QString text = QStringLiteral("Can't open file ") + folder + QLatin1Char('/') + file;
    // The store's own message is not shown: the box names the file the user asked for.
    const ErrorMsg errors([alive, text](const QString &) {
        if (alive)
            alive->runMessage(text);
    });
    SettingsStore::exportMixerPreset(name, folder, file);
}

void AppPresetsDialog::BusinessLogic::chooseImportFiles()
{
    const QPointer<AppPresetsDialog> alive(dialog); // the nodes go with it
    FileDialogs::Request request;
    request.parent = dialog;
    request.filter = ImportFilter;
    // The picker offers only .vrel files; every chosen path is posted as its own ImportFile
    // command.
    const QStringList paths = FileDialogs::existingFiles(request);
    for (const QString &path : paths) {
        if (!alive)
            return;
        dialog->post(PresetsCommand::ImportFile, path);
    }
}

void AppPresetsDialog::BusinessLogic::importFile(const QString &path)
{
    const QPointer<AppPresetsDialog> alive(dialog); // the nodes go with it
    // The result owns the temporary store and empties it when it goes.
    const ImportResult result = SettingsImporter::importFile(path);
    if (!result.ok()) {
        // A file that was read but holds no settings at all opened fine: it is damaged or of
        // another kind, which "can't open" would misstate.
        dialog->runMessage(result.modified()
                               ? QStringLiteral("Import failed: file was modified by external application")
                               : result.malformed() ? DamagedFileText
                                                    : QStringLiteral("Import failed: can't open file."));
        return;
    }
    QString name;
    if (!result.settings() || !SettingsStore::mixerPresetNameInFile(*result.settings(), name)) {
        dialog->runMessage(DamagedFileText);
        return;
    }
    // The question for a user duplicate comes before the factory check, so a name in both lists is
    // asked about and then refused anyway.
    const bool inUser = firstNamed(dialog->list.userItems, name) != nullptr;
    const bool inFactory = firstNamed(dialog->list.factoryItems, name) != nullptr;
    bool confirmed = false;
    if (inUser) {
        confirmed
            = dialog->runQuestion(QStringLiteral("Preset ") + quoted(name)
                                      + QStringLiteral(" is already in list.\nAre you sure you want import "
                                                       "it?\nAll data will be replaced."),
                                  QStringLiteral("Import"));
        if (!alive)
            return;
    }
    if (inFactory) {
        dialog->runMessage(
            QStringLiteral("Importing of the preset with the factory preset name is not allowed."));
        return;
    }
    if (inUser && !confirmed)
        return;
    // A new name gets its row before the store is written, so the row exists once the import
    // succeeds.
    if (!inUser) {
        dialog->post(PresetsCommand::AddToList, UserKind, name);
        if (!alive)
            return;
    }
    // On failure the row added above is taken back; the DeletePreset post also makes the logic's
    // receive delete that name from the store. A name that was already listed keeps its row.
    if (!SettingsStore::importMixerPreset(*result.settings())) {
        if (!inUser)
            dialog->post(PresetsCommand::DeletePreset, UserKind, name);
        if (alive)
            dialog->runMessage(DamagedFileText);
    }
}
