// The T-EQ window's preset commands: the combo's command entries, naming a new preset or a
// renamed one, the entry menu of a preset (Delete, Rename, Export) and the ".eqprst" files.
//
// Handlers that wait (file dialogs, message boxes) keep a QPointer to the screen and return
// untouched when the screen is gone or closing after the wait.

#include "uielements/equalizer/EqScreen.h"

#include "settings/PresetFile.h"
#include "settings/SettingsImporter.h"
#include "settings/SettingsStore.h"
#include "uielements/kit/FileDialogs.h"
#include "uielements/windows/AppMessageBox.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>

// Returns wanted unchanged when no stored preset has that name; otherwise it counts up a trailing
// number until the name is free. For example, with "Bass" and "Bass 1" stored, "Bass" gives "Bass
// 2", and "Bass 3" gives "Bass 4".
QString makeUniquePresetName(const QString &wanted)
{
    QStringList names = SettingsStore::eqPresetNames();
    names.removeDuplicates();
    if (!names.contains(wanted))
        return wanted;
    // The lazy stem leaves every trailing digit to the second group: "Mix12" splits into "Mix" and
    // "12", and "Mix" into "Mix" and "". DotMatchesEverything lets a name that holds a line break
    // still match.
    static const QRegularExpression stemAndDigits(QStringLiteral("^(.*?)(\\d*)$"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = stemAndDigits.match(wanted);
    QString stem = match.captured(1);
    QString digits = match.captured(2);
    // A name without a number gets a space and starts from 0, so the first candidate is "<name>
    // 1".
    if (digits.isEmpty()) {
        stem += QLatin1Char(' ');
        digits = QStringLiteral("0");
    }
    bool converted = false;
    qint64 n = digits.toLongLong(&converted);
    // A digit run too long for qint64 fails to convert and counts as 0. For example, "x" followed
    // by twenty nines gives the stem "x" and the candidate "x1".
    n = (converted ? n : 0) + 1;
    QString candidate = stem + QString::number(n);
    while (names.contains(candidate))
        candidate = stem + QString::number(++n);
    return candidate;
}

// exec runs a nested event loop, so callers recheck their QPointer to the screen after calling
// this.
void EqScreen::showBox(const QString &title, const QString &text)
{
    AppMessageBox box(this);
    box.setTitle(title).setText(text);
    box.exec();
}

// Only opens the combo's text for editing with the name filled in. The edit's end decides what the
// name is used for.
void EqScreen::proposeName(const QString &name)
{
    m_combo->setEditableState();
    m_combo->ownLineEdit()->setText(name);
}

// The preset is saved before the combo is refilled, so that its name is among the refilled
// entries.
void EqScreen::storeAsNamedPreset()
{
    m_current.save();
    saveCurrent();
    fillPresetCombo();
    loadPreset(QString());
}

void EqScreen::onPresetComboActivated(int index)
{
    // Any activation ends an edit the combo's text may have been in.
    m_combo->setReadOnlyState();
    if (index < 0)
        return;
    const QVariant data = m_combo->itemData(index, Qt::UserRole);
    // Only entries that carry a PresetNameCommand act; any other entry is ignored.
    if (!data.canConvert<PresetNameCommand>())
        return;
    const PresetNameCommand entry = data.value<PresetNameCommand>();
    switch (entry.command) {
    case PresetNameCommand::LoadPreset:
        loadPreset(entry.name);
        saveCurrent();
        break;
    case PresetNameCommand::ResetToDefault:
        // Resets the values but keeps the current preset's name.
        m_current.setFactoryDefault(m_current.name);
        saveCurrent();
        loadPreset(QString());
        break;
    case PresetNameCommand::SaveChanges:
        // Overwrites the stored preset of that name in place; no new name is asked for.
        if (SettingsStore::eqPresetNames().contains(m_current.name)) {
            m_current.save();
            saveCurrent();
            selectPresetInCombo();
            break;
        }
        // A name that is not stored is saved as a new preset.
        [[fallthrough]];
    case PresetNameCommand::SaveAsNewPreset:
        // Nothing is stored yet: the unique name is only proposed, and the edit's end stores it.
        proposeName(makeUniquePresetName(NewPresetName));
        break;
    case PresetNameCommand::ExportAllPresets:
        // The combo went to this entry; while the dialog and its box wait it shows the current
        // preset.
        selectPresetInCombo();
        exportAllPresets();
        break;
    case PresetNameCommand::ImportPreset:
        selectPresetInCombo();
        importPreset();
        break;
    default:
        break;
    }
}

void EqScreen::exportAllPresets()
{
    // The file dialog waits in its own loop; the pointer tells whether the screen survived it.
    const QPointer<EqScreen> self(this);
    FileDialogs::Request request;
    request.parent = this;
    const QString folder = FileDialogs::folder(request);
    if (!goesOn(self))
        return;
    if (!folder.isEmpty()) {
        bool failed = false;
        {
            // Silences the store's messages for each preset; one box reports any failure after the
            // loop. The braces end the silence before that box.
            const NoErrorMsg silent;
            const QStringList names = SettingsStore::eqPresetNames();
            for (const QString &name : names) {
                const EqPreset preset = EqPreset::load(name);
                // A failure is recorded and the loop goes on, so the other presets are still
                // written, each as "<name>.<FileSuffix>" in the chosen folder.
                if (!SettingsStore::exportEqPreset(preset, folder, name + QLatin1Char('.') + FileSuffix))
                    failed = true;
            }
        }
        if (failed) {
            showBox(ExportAllTitle, ExportAllFailedText);
            if (!goesOn(self))
                return;
        }
    }
    selectPresetInCombo();
}

void EqScreen::importPreset()
{
    const QPointer<EqScreen> self(this);
    FileDialogs::Request request;
    request.parent = this;
    request.filter = FileFilter;
    const QString path = FileDialogs::existingFile(request);
    if (!goesOn(self))
        return;
    // An empty path means the dialog was cancelled: only the combo's selection is restored.
    if (!path.isEmpty()) {
        bool imported = false;
        {
            // A preset file is a few hundred bytes; a large one is refused unread.
            const ImportResult result = SettingsImporter::importFile(path, MaxImportBytes);
            EqPreset preset;
            // The file must be read, hold settings and yield one preset; otherwise nothing of
            // m_current is changed and the failure box is shown.
            if (result.ok() && result.settings() && preset.readSingleFrom(*result.settings())) {
                m_current.enabled = preset.enabled;
                // An imported name that is already stored gets a number, so the import never
                // overwrites an existing preset.
                m_current.name = makeUniquePresetName(preset.name);
                m_current.bands = withBandPositions(preset).bands;
                imported = true;
            }
        }
        if (imported) {
            storeAsNamedPreset();
        } else {
            showBox(ImportTitle, ImportFailedText);
            if (!goesOn(self))
                return;
        }
    }
    selectPresetInCombo();
}

void EqScreen::onPresetNameEdited()
{
    // Making the text read-only takes its focus, which reports the end of an edit once more.
    if (m_combo->ownLineEdit()->isReadOnly())
        return;
    // The name is sanitised before every check, so the checks and the store see the same text.
    const QString name = SettingsStore::sanitizeKey(m_combo->ownLineEdit()->text());
    if (name.isEmpty()) {
        proposeName(makeUniquePresetName(NewPresetName));
        return;
    }
    // An exact, case-sensitive match with any combo entry reopens the edit with a numbered
    // variant. For example, "Rock" becomes "Rock 1" if "Rock" is stored.
    if (m_combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) {
        proposeName(makeUniquePresetName(name));
        return;
    }
    // A pending name here means the edit began with Rename from the entry menu, so the old name is
    // renamed instead of a new preset being stored.
    if (!m_pendingName.isEmpty()) {
        if (!SettingsStore::renameEqPreset(m_pendingName, name)) {
            proposeName(makeUniquePresetName(name));
            return;
        }
        m_pendingName.clear();
        m_combo->setReadOnlyState();
        fillPresetCombo();
        loadPreset(QString());
        selectPresetInCombo();
        saveCurrent();
        return;
    }
    m_current.name = name;
    // Read-only is set before storing, so the repeated end-of-edit report stops at the guard
    // above.
    m_combo->setReadOnlyState();
    storeAsNamedPreset();
}

void EqScreen::deletePreset()
{
    m_combo->hidePopup();
    // m_pendingName is set only when the entry menu was opened on a stored preset; without it
    // there is nothing to delete.
    if (m_pendingName.isEmpty())
        return;
    SettingsStore::deleteEqPreset(m_pendingName);
    m_pendingName.clear();
    fillPresetCombo();
    loadPreset(QString());
    saveCurrent();
}

void EqScreen::startRename()
{
    m_combo->hidePopup();
    if (m_pendingName.isEmpty())
        return;
    // m_pendingName stays set, which makes the end of this edit a rename.
    proposeName(m_pendingName);
}

void EqScreen::exportPreset()
{
    m_combo->hidePopup();
    if (m_pendingName.isEmpty())
        return;
    const QPointer<EqScreen> self(this);
    // Copied before the dialog's wait, because showing the list again clears m_pendingName.
    const QString name = m_pendingName;
    FileDialogs::Request request;
    request.parent = this;
    request.filter = FileFilter;
    // The preset's name is offered as the file name.
    request.selectedFile = name;
    const QString path = FileDialogs::saveFile(request);
    if (!goesOn(self))
        return;
    if (!path.isEmpty()) {
        const EqPreset preset = EqPreset::load(name);
        const QFileInfo file(path);
        bool reported = false;
        bool written = false;
        {
            // The store's own message is not shown; the window's box says it.
            const ErrorMsg errors([&reported](const QString &) { reported = true; });
            // The store takes a folder and a file name, so the chosen path is split.
            written = SettingsStore::exportEqPreset(preset, file.absolutePath(), file.fileName());
        }
        // The store can report an error even when it returns true; either case counts as a
        // failure.
        if (!written || reported) {
            showBox(ExportTitle, ExportFailedText);
            if (!goesOn(self))
                return;
        }
    }
    selectPresetInCombo();
    // Cleared on every return path that still has a screen, including a cancelled dialog.
    m_pendingName.clear();
}

bool EqScreen::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *list = m_combo->view();
    // Only the popup list's viewport is filtered; every other event passes through.
    if (list == nullptr || watched != list->viewport())
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Show) {
        // Each opening of the list starts without a chosen entry or an open menu.
        m_pendingName.clear();
        m_menuOpen = false;
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    const auto *release = static_cast<QMouseEvent *>(event);
    QWidget *viewport = list->viewport();
    const QPoint at = release->position().toPoint();
    // Only a left release inside the last EntryMenuArea pixels at the viewport's right edge opens
    // the entry menu; anything else is an ordinary click.
    if (release->button() != Qt::LeftButton || viewport->rect().right() - at.x() >= EntryMenuArea)
        return QWidget::eventFilter(watched, event);
    QModelIndex entry = list->indexAt(at);
    if (!entry.isValid())
        entry = list->currentIndex();
    const QVariant data = entry.data(Qt::UserRole);
    if (!entry.isValid() || !data.canConvert<PresetNameCommand>())
        return QWidget::eventFilter(watched, event);
    const PresetNameCommand command = data.value<PresetNameCommand>();
    // Command entries such as Save or Import have no entry menu; only stored presets do.
    if (command.command != PresetNameCommand::LoadPreset)
        return QWidget::eventFilter(watched, event);
    m_pendingName = command.name;
    // A second release in the strip while the menu flag is set only resets the flag. Either way
    // the release is swallowed, so the combo does not select the entry.
    if (m_menuOpen) {
        m_menuOpen = false;
        return true;
    }
    m_menuOpen = true;
    // The menu opens at the viewport's right edge, level with the top of the entry's row.
    m_menu->popup(viewport->mapToGlobal(QPoint(viewport->rect().right(), list->visualRect(entry).top())));
    return true;
}
