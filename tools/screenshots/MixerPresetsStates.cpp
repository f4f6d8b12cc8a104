// The mixer presets dialog over a stand-in of the mixer setup screen (1040 x 640): the lists
// with a selected and a hovered row, the inline editor, the overwrite question and an import
// refusal.

#include "ScreenshotRegistry.h"

#include "settings/SettingsStore.h"
#include "uielements/PaintPrimitives.h"
#include "uielements/mixer/AppPresetsDialog.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QPainter>

namespace {

// Every presets state is registered at this size.
const QSize ScreenSize(1040, 640);

// Paints a little of what the setup screen shows, so the dimming is visible, and keeps the
// presets dialog covering it.
class SetupScreenStandIn : public QWidget
{
public:
    // The store is created if needed, every mixer preset is deleted, and the factory ones are
    // written again before five presets are saved from the current state, so each build starts
    // from the same lists. The dialog is a child of this page and is exec'd in the constructor.
    SetupScreenStandIn()
    {
        if (!SettingsStore::instance())
            SettingsStore::createInstance();
        for (const QString &name : SettingsStore::mixerPresetNames())
            SettingsStore::deleteMixerPreset(name);
        SettingsStore::writeFactoryMixerPresets();
        for (const char *name :
             {"Streaming evening", "Podcast with guests", "User Preset 3", "Game night", "Late chat"})
            SettingsStore::saveCurrentAsMixerPreset(QString::fromUtf8(name));
        dialog = new AppPresetsDialog(this);
        dialog->exec();
    }
    // The dialog goes before the store is destroyed, so the next state's constructor creates a new
    // store.
    ~SetupScreenStandIn() override
    {
        delete dialog;
        SettingsStore::destroyInstance();
    }

    AppPresetsDialog *dialog;

protected:
    // Keeps the dialog covering the whole page.
    void resizeEvent(QResizeEvent *) override { dialog->setGeometry(rect()); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(24, 24, 24));
        PaintText title(QStringLiteral("Mixer Setup"));
        title.rect = QRect(20, 10, 400, 30);
        title.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        title.pixelSize = 22;
        title.color = QColor(160, 160, 160);
        title.draw(painter, true);
        const QColor tiles[]
            = {QColor(156, 204, 86), QColor(78, 185, 108), QColor(238, 53, 36), QColor(90, 140, 220)};
        // Four tiles, 120 px wide on a 130-px step, at x 20, 150, 280 and 410.
        for (int i = 0; i < 4; ++i) {
            PaintRoundedRect tile;
            tile.rect = QRect(20 + i * 130, 60, 120, 160);
            tile.radius = 5;
            tile.brush = QBrush(tiles[i]);
            tile.draw(painter);
        }
    }
};

AppPresetsDialog &dialogOf(QWidget &widget)
{
    return *static_cast<SetupScreenStandIn &>(widget).dialog;
}

std::unique_ptr<QWidget> screen()
{
    return std::make_unique<SetupScreenStandIn>();
}

// Hover is cleared on every user row, then row 1 is selected and row 3 gets an enter event; this
// relies on at least four user rows, which the constructor's five saved presets provide.
void selectAndHover(QWidget &widget)
{
    AppPresetsDialog &dialog = dialogOf(widget);
    for (AppPresetListItem *item : dialog.list.userItems)
        item->setHovered(false);
    dialog.list.userItems.at(1)->selected = true;
    dialog.gui().updateButtons();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(dialog.list.userItems.at(3), &enter);
}

// busy is set before updateButtons, so the buttons reflect the editing state when row 2's editor
// opens.
void editing(QWidget &widget)
{
    AppPresetsDialog &dialog = dialogOf(widget);
    AppPresetListItem *item = dialog.list.userItems.at(2);
    item->selected = true;
    dialog.gui().busy = true;
    dialog.gui().updateButtons();
    item->openEditor();
}

// Row 0 is selected first, so the buttons match a selected preset under the question; colorDialog
// is raised and shown to put the prepared question over the dialog.
void overwriteQuestion(QWidget &widget)
{
    AppPresetsDialog &dialog = dialogOf(widget);
    dialog.list.userItems.at(0)->selected = true;
    dialog.gui().updateButtons();
    dialog.prepareQuestion(
        QStringLiteral("File \"/home/user/Presets/Streaming evening.vrel\" already exists.\n"
                       "Do you want to overwrite it?"),
        QStringLiteral("Overwrite"));
    dialog.colorDialog.raise();
    dialog.colorDialog.show();
}

// No row is selected here; the prepared message alone is shown on colorDialog.
void importRefusal(QWidget &widget)
{
    AppPresetsDialog &dialog = dialogOf(widget);
    dialog.prepareMessage(
        QStringLiteral("Importing of the preset with the factory preset name is not allowed."));
    dialog.colorDialog.raise();
    dialog.colorDialog.show();
}

// Four states, all built by screen() and each differing only in its step.
const screenshots::Registrar mixerPresetsStates([] {
    const QString area = QStringLiteral("mixer");
    screenshots::add({area, QStringLiteral("presets-selected-hovered"), ScreenSize, screen, selectAndHover});
    screenshots::add({area, QStringLiteral("presets-rename"), ScreenSize, screen, editing});
    screenshots::add(
        {area, QStringLiteral("presets-overwrite-question"), ScreenSize, screen, overwriteQuestion});
    screenshots::add({area, QStringLiteral("presets-import-refused"), ScreenSize, screen, importRefusal});
});

} // namespace
