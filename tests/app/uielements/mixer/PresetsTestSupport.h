#pragma once

// The presets dialog over a shown 1040 x 640 parent on a fresh store, a scripted answerer of
// its boxes and inline editor, and a recorder of the commands on its bus.

#include "app/settings/SettingsTestFixture.h"

#include "settings/MixerState.h"
#include "settings/SettingsStore.h"
#include "uielements/kit/FileDialogs.h"
#include "uielements/mixer/AppPresetsDialog.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace presetstest {

// Answers the dialog's boxes and edits in its inline editor, in the order scripted. A box
// without a scripted answer gets its first button ("Cancel" or "Ok"), an editor without a
// scripted edit gets Escape; both count as unexpected.
class Responder : public QObject
{
public:
    using Edit = std::function<void(QLineEdit *)>;

    explicit Responder(AppPresetsDialog *dialog)
        : m_dialog(dialog)
    {
        dialog->colorDialog.installEventFilter(this);
        m_tick.setInterval(0);
        QObject::connect(&m_tick, &QTimer::timeout, this, [this] { editIfOpen(); });
        m_tick.start();
    }

    void answer(const QString &label) { m_answers.push_back(label); }
    void edit(Edit action) { m_edits.push_back(std::move(action)); }

    QStringList texts; // the text of every box shown, in order
    int unexpected = 0;
    std::function<void()> whileBoxShown; // runs once, in the next box's loop

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The box's loop runs right after it is shown: answer it from there.
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] { answerBox(); });
        return false;
    }

private:
    void answerBox()
    {
        if (!m_dialog || !m_dialog->colorDialog.isRunning())
            return;
        ColorDialog &box = m_dialog->colorDialog;
        texts.append(box.text());
        if (whileBoxShown) {
            const std::function<void()> action = std::move(whileBoxShown);
            whileBoxShown = nullptr;
            action();
            if (!m_dialog)
                return;
        }
        QString label;
        if (m_answers.empty()) {
            ++unexpected;
        } else {
            label = m_answers.front();
            m_answers.pop_front();
        }
        int number = 1;
        for (const ColorDialogButton *button : box.buttons())
            if (button->label == label)
                number = button->index;
        box.finish(number);
    }

    void editIfOpen()
    {
        if (!m_dialog)
            return;
        for (const QList<AppPresetListItem *> *items :
             {&m_dialog->list.factoryItems, &m_dialog->list.userItems})
            for (AppPresetListItem *item : *items) {
                QLineEdit *editor = item->editor();
                if (!editor || editor == m_lastEditor)
                    continue;
                m_lastEditor = editor;
                if (m_edits.empty()) {
                    ++unexpected;
                    QTest::keyClick(editor, Qt::Key_Escape);
                    return;
                }
                const Edit action = std::move(m_edits.front());
                m_edits.pop_front();
                action(editor);
                return;
            }
    }

    QPointer<AppPresetsDialog> m_dialog;
    QPointer<QLineEdit> m_lastEditor;
    QTimer m_tick;
    std::deque<QString> m_answers;
    std::deque<Edit> m_edits;
};

// Appended to the dialog's bus: the commands delivered, in order.
class CommandRecorder : public mBus::Node
{
public:
    void receive(QDataStream &stream) override
    {
        if (const std::optional<PresetsCommand> command = presetsCommands.read(stream))
            commands.append(*command);
    }
    QList<PresetsCommand> commands;
};

class PresetsDialogTest : public settingstest::StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        SettingsStore::writeDefaultSubmixes();
    }

    void TearDown() override
    {
        responder.reset();
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StoreTest::TearDown();
    }

    // Stores the presets (the current layout under each name) and opens the dialog.
    AppPresetsDialog &open(const QStringList &presets = {})
    {
        for (const QString &name : presets)
            SettingsStore::saveCurrentAsMixerPreset(name);
        host = std::make_unique<QWidget>();
        host->resize(1040, 640);
        dialog = new AppPresetsDialog(host.get());
        dialog->setGeometry(host->rect());
        host->show();
        dialog->exec();
        responder = std::make_unique<Responder>(dialog);
        mBus::attach(&recorder, dialog->bus());
        return *dialog;
    }

    QStringList rows(const QString &kind) const
    {
        QStringList names;
        const auto &items
            = kind == AppPresetsDialog::FactoryKind ? dialog->list.factoryItems : dialog->list.userItems;
        for (const AppPresetListItem *item : items)
            names.append(item->name());
        return names;
    }
    QStringList userRows() const { return rows(AppPresetsDialog::UserKind); }

    AppPresetListItem *row(const QString &name) const
    {
        for (const auto *items : {&dialog->list.factoryItems, &dialog->list.userItems})
            for (AppPresetListItem *item : *items)
                if (item->name() == name)
                    return item;
        return nullptr;
    }

    QStringList selectedRows() const
    {
        QStringList names;
        for (const auto *items : {&dialog->list.factoryItems, &dialog->list.userItems})
            for (const AppPresetListItem *item : *items)
                if (item->selected)
                    names.append(item->name());
        return names;
    }

    void click(const QString &name, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        AppPresetListItem *item = row(name);
        ASSERT_NE(item, nullptr) << name.toStdString();
        QTest::mouseClick(item, Qt::LeftButton, modifiers, QPoint(5, 5));
    }

    // Selects exactly these rows: Control-clicks clear the selection, a plain click selects the
    // first row, Control-clicks add the others.
    void select(const QStringList &names)
    {
        for (const QString &name : selectedRows())
            click(name, Qt::ControlModifier);
        for (int i = 0; i < names.size(); ++i)
            click(names[i], i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }

    void pressButton(const QString &label)
    {
        ColorButton *button = dialog->button(label);
        ASSERT_NE(button, nullptr) << label.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    }

    bool active(const QString &label) { return dialog->button(label)->props.active; }

    std::unique_ptr<QWidget> host;
    AppPresetsDialog *dialog = nullptr;
    std::unique_ptr<Responder> responder;
    CommandRecorder recorder;
    FileDialogs::Replacement fileDialogs;
};

} // namespace presetstest
