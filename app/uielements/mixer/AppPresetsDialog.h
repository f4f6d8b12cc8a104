#pragma once

// The mixer presets dialog: an overlay over the mixer setup screen that lists the stored
// mixer presets ("Factory Presets" and "User Presets") and saves the current mixer as a new
// preset, recalls, replaces, renames, deletes, exports (".vrel" files) and imports them.
//
// The dialog runs on a message bus of its own with two nodes: GuiLogic, the view node (item
// lists, selection, button states, questions, the inline rename), then BusinessLogic, the
// logic node (store calls, file dialogs, export and import, the setup screen's reload).
// Widgets post messages; handlers may post further ones, which are delivered at once.
//
// Questions, messages, file dialogs and the inline editor run local event loops inside the
// handler that opened them. The dialog may be destroyed meanwhile, and its nodes with it: the
// bus then skips them, and each handler checks that its dialog still exists after every wait
// before it touches anything of it. GUI thread only.
//
// Files: AppPresetsDialog.cpp (the widget: construction, layout, painting, the boxes),
// AppPresetsDialogBus.cpp (the two nodes' handling of the bus commands).

#include "uielements/kit/ColorButtons.h"
#include "uielements/kit/ColorDialog.h"
#include "uielements/kit/ColorStyle.h"
#include "uielements/kit/WaitCursor.h"
#include "uielements/mixer/AppPresetsList.h"
#include "uielements/mixer/MixerBusCommands.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QDataStream;

// What a recall asks of the mixer setup screen's logic: forget the channel looks it
// remembers, refresh its device tiles and rebuild the screen from the stored settings.
class PresetRecallTarget
{
public:
    virtual void clearDeviceRecords() = 0;
    virtual void refreshDevices() = 0;
    virtual void loadFromSettings() = 0;

protected:
    ~PresetRecallTarget() = default;
};

class AppPresetsDialog : public QWidget
{
    Q_OBJECT
    QUILLON_COLOR_STYLE

public:
    // The preset kinds and the factory preset names.
    static const QString FactoryKind; // "factory"
    static const QString UserKind; // "user"
    static const QStringList FactoryPresetNames; // "Default", "Stravon"
    // The text buttons' labels, which PresetsCommand::ButtonClick carries.
    static const QString CreateNewLabel;
    static const QString RecallLabel;
    static const QString ReplaceLabel;
    static const QString RenameLabel;
    static const QString DeleteLabel;
    static const QString ExportSelectedLabel;
    static const QString ExportAllLabel;
    static const QString ImportLabel;

    // The view node: item lists, selection, button states, confirmations, inline rename.
    class GuiLogic : public mBus::Node
    {
    public:
        explicit GuiLogic(AppPresetsDialog *dialog);
        void receive(QDataStream &stream) override;
        // Counts the selected rows and sets every button's active flag.
        void updateButtons();

        AppPresetsDialog *const dialog;
        bool busy = false; // while the inline editor runs
        unsigned selectedCount = 0;
        bool factorySelected = false;

    private:
        void countSelected();
        void addToList(const QString &kind, const QString &name);
        void deletePreset(const QString &kind, const QString &name);
        void renamePreset(const QString &kind, const QString &oldName, const QString &newName);
        void selectPreset(const QString &kind, const QString &name);
        void externalSelectPreset(const QString &kind, const QString &name, bool selected);
        void createNew();
        void recall();
        void replace();
        void rename();
        void deleteSelected();
    };

    // The logic node: store calls, file dialogs, export and import, the setup screen's reload.
    class BusinessLogic : public mBus::Node
    {
    public:
        explicit BusinessLogic(AppPresetsDialog *dialog);
        void receive(QDataStream &stream) override;

        AppPresetsDialog *const dialog;

    private:
        void exportPresets(bool selectedOnly);
        void exportFile(const QString &name, const QString &path);
        void chooseImportFiles();
        void importFile(const QString &path);
    };

    explicit AppPresetsDialog(QWidget *parent = nullptr);
    ~AppPresetsDialog() override;

    ColorStyle props;
    // Layout constants (no properties).
    float panelWidthFactor = 0.7f;
    float panelHeightFactor = 0.7f;
    int gap = 10; // also the panel's corner radius
    int buttonHeight = 30;
    int buttonWidth = 150;

    AppPresetsList list;
    ColorButton createNewButton;
    ColorButton closeButton;
    ColorButton recallButton;
    ColorButton replaceButton;
    ColorButton renameButton;
    ColorButton deleteButton;
    ColorButton exportSelectedButton;
    ColorButton exportAllButton;
    ColorButton importButton;
    // Every question and message of the dialog is shown in it.
    ColorDialog colorDialog;

    // The setup screen's logic; null until the setup screen sets it after building the dialog.
    PresetRecallTarget *setupLogic = nullptr;

    GuiLogic &gui() { return m_gui; }
    BusinessLogic &logic() { return m_logic; }
    mBus::Bus &bus() { return m_bus; }

    // Sends one message: the command followed by its fields. The dialog may be gone when it
    // returns.
    template <typename... Fields> void post(PresetsCommand command, const Fields &...fields)
    {
        mBus::Message message(m_bus);
        message << command;
        (message << ... << fields);
    }

    // Deletes every row and fills both lists again from the stored preset names.
    void reloadList();

    // The standard boxes in the colour dialog: filled and shown without waiting (the
    // screenshot program shows them so), and run modally. A question is answered yes when
    // runQuestion returns true (the action button, number 2).
    void prepareMessage(const QString &text);
    void prepareQuestion(const QString &text, const QString &action);
    void runMessage(const QString &text);
    bool runQuestion(const QString &text, const QString &action);

    // The button of a text button's label, or null.
    ColorButton *button(const QString &label);

    QRect panelRect() const { return m_panelRect; }
    QRect titleRect() const { return m_titleRect; }
    QRect separatorRect() const { return m_separatorRect; }

public Q_SLOTS:
    // Raises the dialog above its siblings and shows it; it stays up until the close cross or
    // a confirmed Recall hides it.
    void exec();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int createNewWidth() const;
    void onItemClicked(AppPresetListItem *item, const QString &kind);
    void postStoredNames();

    // Held from a confirmed Recall until the setup screen has reloaded the recalled layout.
    std::unique_ptr<kit::WaitCursor> m_recallCursor;

    QRect m_panelRect;
    QRect m_createNewRect;
    QRect m_closeRect;
    QRect m_titleRect;
    QRect m_listRect;
    QRect m_recallRect;
    QRect m_replaceRect;
    QRect m_renameRect;
    QRect m_deleteRect;
    QRect m_exportSelectedRect;
    QRect m_separatorRect;
    QRect m_exportAllRect;
    QRect m_importRect;

    // Last, so that the nodes leave the bus before the widgets they use go.
    mBus::Bus m_bus{presetsCommands.texts()};
    GuiLogic m_gui{this};
    BusinessLogic m_logic{this};

    friend class GuiLogic;
    friend class BusinessLogic;
};
