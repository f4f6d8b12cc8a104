// The voice-effect widget's preset menus: what each list action does to the controls, the
// store and the engine. The main menu holds whole settings, the reverb and delay menus the four
// values of their page.
//
// The name editor, the file dialogs and the import's error box run nested loops in which the
// window may be closed and the widget deleted: every flow checks after each of them that the
// widget is still there.

#include "uielements/voicefx/AppTFXWidget.h"

#include "settings/PresetFile.h"
#include "settings/SettingsStore.h"
#include "uielements/windows/AppCustomWindow.h"
#include "uielements/windows/AppMessageBox.h"

#include <QtDebug>

#include <algorithm>

namespace {

const QString FileErrorTitle = QStringLiteral("File Error");

// Whether a name the user typed must be asked for again: a user preset's name (case-insensitive
// for a new preset, case-sensitive for a rename), "Default Preset" on the main and delay menus,
// and a factory name on the reverb menu.
bool isTaken(AppTFXWidget::Menu menu, const QString &name, const QStringList &users,
             const QStringList &factory, Qt::CaseSensitivity cs)
{
    if (users.contains(name, cs))
        return true;
    if (menu == AppTFXWidget::ReverbMenu)
        return factory.contains(name, cs);
    return name == DefaultPresetName;
}

} // namespace

QStringList AppTFXWidget::storedNames(Menu menu) const
{
    switch (menu) {
    case ReverbMenu:
        return SettingsStore::reverbPresetNames();
    case DelayMenu:
        return SettingsStore::delayPresetNames();
    default:
        return SettingsStore::tfxPresetNames();
    }
}

void AppTFXWidget::openMenu(Menu menu)
{
    AppTFXTopMenuList *list = menuList(menu);
    list->show();
    list->raise();
    update();
}

void AppTFXWidget::choosePreset(Menu menu, const QString &name)
{
    menuButton(menu)->setText(name);
    if (menu == MainMenu) {
        // A preset that is no longer stored gives the defaults, under "Default Preset".
        TFXState state;
        SettingsStore::loadTFXPreset(name, state);
        applyState(state);
    } else if (menu == ReverbMenu) {
        ReverbPresetValues values;
        if (!SettingsStore::loadReverbPreset(name, values))
            values = {};
        setReverbKnobs(values);
    } else {
        DelayPresetValues values;
        if (!SettingsStore::loadDelayPreset(name, values))
            values = {};
        setDelayKnobs(values);
    }
}

void AppTFXWidget::chooseFactoryPreset(Menu menu, const QString &name)
{
    if (menu == MainMenu)
        return;
    menuButton(menu)->setText(name);
    if (menu == ReverbMenu)
        setReverbKnobs(SettingsStore::factoryReverbPresetValues(name));
    else
        setDelayKnobs(SettingsStore::factoryDelayPresetValues(name));
}

void AppTFXWidget::savePreset(Menu menu)
{
    AppTFXTopMenuButton *button = menuButton(menu);
    const QString name = button->text();
    if (name == DefaultPresetName)
        return;
    if (menu == MainMenu) {
        button->setChanged(false);
        SettingsStore::saveTFXPreset(name, currentState());
    } else if (menu == ReverbMenu) {
        if (reverbList.factoryPresets().contains(name, Qt::CaseSensitive))
            return;
        SettingsStore::saveReverbPreset(
            name,
            {reverbKnobs[0].value(), reverbKnobs[1].value(), reverbKnobs[2].value(), reverbKnobs[3].value()});
        button->setChanged(false);
    } else {
        // A factory name is saved as a user preset of that name.
        SettingsStore::saveDelayPreset(
            name,
            {delayKnobs[0].value(), delayKnobs[1].value(), delayKnobs[2].value(), delayKnobs[3].value()});
        button->setChanged(false);
    }
}

void AppTFXWidget::saveAsNewPreset(Menu menu)
{
    const QPointer<AppTFXWidget> alive(this);
    AppTFXTopMenuButton *button = menuButton(menu);
    AppTFXTopMenuList *list = menuList(menu);
    update();
    list->hide();

    QString text = button->text();
    for (;;) {
        QString proposal;
        if (menu == MainMenu)
            proposal = SettingsStore::uniqueTFXPresetName(text);
        else if (menu == ReverbMenu)
            proposal = SettingsStore::uniqueReverbPresetName(text, storedNames(menu));
        else
            proposal = SettingsStore::uniqueDelayPresetName(text, storedNames(menu));
        const NameEditorResult typed = runNameEditor(button, proposal, {m_flowEnd.get()});
        if (!alive || typed.outcome != NameEditorResult::Accepted)
            return;
        text = typed.name;
        if (!isTaken(menu, text, list->userPresets, list->factoryPresets(), Qt::CaseInsensitive))
            break;
    }

    list->userPresets.append(text);
    std::sort(list->userPresets.begin(), list->userPresets.end());
    button->setText(text);
    button->setChanged(false);
    if (menu == MainMenu)
        SettingsStore::saveTFXPreset(text, currentState());
    else if (menu == ReverbMenu)
        SettingsStore::saveReverbPreset(
            text,
            {reverbKnobs[0].value(), reverbKnobs[1].value(), reverbKnobs[2].value(), reverbKnobs[3].value()});
    else
        SettingsStore::saveDelayPreset(
            text,
            {delayKnobs[0].value(), delayKnobs[1].value(), delayKnobs[2].value(), delayKnobs[3].value()});
    pushToEngine();
}

void AppTFXWidget::resetPreset(Menu menu)
{
    menuButton(menu)->setText(DefaultPresetName);
    if (menu == MainMenu)
        applyState(TFXState{});
    else if (menu == ReverbMenu)
        setReverbKnobs({});
    else
        setDelayKnobs({});
}

void AppTFXWidget::withFileErrorsShown(const std::function<void()> &action)
{
    const QPointer<AppTFXWidget> alive(this);
    FileErrorMethod *previous = PresetFile::fileErrorMethod();
    const ErrorMsg errors([this, alive, previous](const QString &message) {
        AppCustomWindow *window = alive ? AppCustomWindow::owningWindow(this) : nullptr;
        if (window == nullptr || !window->isVisible() || m_loopsEnded) {
            // No window to show it in: never a box that outlives the window.
            if (previous != nullptr)
                previous->report(message);
            else
                qWarning().noquote() << FileErrorTitle + QLatin1String(":") << message;
            return;
        }
        AppMessageBox box(this);
        box.setTitle(FileErrorTitle).setText(message);
        m_errorDialog = box.dialog();
        box.exec();
        if (alive)
            m_errorDialog = nullptr;
    });
    action();
}

void AppTFXWidget::importPresets(Menu menu, const QStringList &files)
{
    const QPointer<AppTFXWidget> alive(this);
    bool imported = false;
    withFileErrorsShown([&] {
        if (menu == MainMenu)
            imported = SettingsStore::importTFXPresets(files);
        else if (menu == ReverbMenu)
            imported = SettingsStore::importReverbPresets(files);
        else
            imported = SettingsStore::importDelayPresets(files);
    });
    if (!alive || !imported)
        return;
    menuList(menu)->userPresets = storedNames(menu);
    update();
}

void AppTFXWidget::exportAllPresets(Menu menu, const QString &folder)
{
    withFileErrorsShown([&] {
        if (menu == MainMenu)
            SettingsStore::exportAllTFXPresets(folder);
        else if (menu == ReverbMenu)
            SettingsStore::exportAllReverbPresets(folder);
        else
            SettingsStore::exportAllDelayPresets(folder);
    });
}

void AppTFXWidget::exportPreset(Menu menu, const QString &file, const QString &name)
{
    withFileErrorsShown([&] {
        if (menu == MainMenu) {
            SettingsStore::exportTFXPreset(file, name);
        } else if (menu == ReverbMenu) {
            ReverbPresetValues values;
            SettingsStore::loadReverbPreset(name, values);
            SettingsStore::exportReverbPreset(file, name, values);
        } else {
            DelayPresetValues values;
            SettingsStore::loadDelayPreset(name, values);
            SettingsStore::exportDelayPreset(file, name, values);
        }
    });
}

void AppTFXWidget::renamePreset(Menu menu, const QString &oldName)
{
    const QPointer<AppTFXWidget> alive(this);
    AppTFXTopMenuButton *button = menuButton(menu);
    AppTFXTopMenuList *list = menuList(menu);
    update();
    list->hide();

    // The unchanged name is a user name too, so confirming it asks again.
    QString text = oldName;
    do {
        const NameEditorResult typed = runNameEditor(button, text, {m_flowEnd.get()});
        if (!alive || typed.outcome != NameEditorResult::Accepted)
            return;
        text = typed.name;
    } while (isTaken(menu, text, list->userPresets, list->factoryPresets(), Qt::CaseSensitive));

    if (menu == MainMenu)
        SettingsStore::renameTFXPreset(oldName, text);
    else if (menu == ReverbMenu)
        SettingsStore::renameReverbPreset(oldName, text);
    else
        SettingsStore::renameDelayPreset(oldName, text);
    list->userPresets = storedNames(menu);
    if (button->text() == oldName && list->userPresets.contains(text, Qt::CaseSensitive))
        button->setText(text);
    pushToEngine();
}

void AppTFXWidget::deletePreset(Menu menu, const QString &name)
{
    AppTFXTopMenuButton *button = menuButton(menu);
    AppTFXTopMenuList *list = menuList(menu);
    if (button->text() == name) {
        // The values stay; they belong to no preset now.
        button->setText(DefaultPresetName);
        button->setChanged(true);
    }
    if (menu == MainMenu) {
        list->userPresets.removeAll(name);
        SettingsStore::deleteTFXPreset(name);
    } else {
        if (menu == ReverbMenu)
            SettingsStore::deleteReverbPreset(name);
        else
            SettingsStore::deleteDelayPreset(name);
        list->userPresets = storedNames(menu);
    }
    pushToEngine();
}
